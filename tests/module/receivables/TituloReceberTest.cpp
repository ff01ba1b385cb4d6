// The receivable-title row on the demo database: a new title's defaults, what is stored, the rules
// before a title is stored (each refusal in its order), the reimbursement ceiling, the emission
// window and what happens after a save. Both clocks stand at 10/03/2025 09:00; the record screen
// is a fake that records what the rules call.

#include "module/receivables/TituloReceber.h"

#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Dialogs.h"
#include "tests/module/foundation/ModuleTestDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace quira;
using namespace quira::receivables;
namespace M = quira::receivables::MensagensTituloReceber;

namespace {

// Dates as the fields read them: wall-clock readings, whatever the machine's time zone.
const QDateTime Agora = makeDateTime(QDate(2025, 3, 10), QTime(9, 0));

// Takes the day before the month, as the dates are written in the messages: dia(14, 3) is
// 14/03/2025. The result carries no time of day, so comparing a stored date with it also shows
// that the hours were dropped.
QDateTime dia(int d, int m, int y = 2025)
{
    return makeDateTime(QDate(y, m, d));
}

// The record screen as the rules see it: every call is recorded, answers are set by the test.
class TelaFalsa : public TelaTituloReceberDetalhe {
public:
    // Keeps a reference to the row and not a copy, so the dataset must outlive the screen. The
    // parameter query is only prepared here: it stays closed, and :codigo_empresa has to be bound
    // before it is opened.
    explicit TelaFalsa(db::Dataset& linha) : linha_(linha)
    {
        parametro_.SetDatabaseName(DataBaseName);
        parametro_.SQL().Assign({QStringLiteral("select /*PRG #4050*/ * from (select * from quira_fin.parametros"),
                                 QStringLiteral(" where codigo_empresa = :codigo_empresa)")});
    }

    bool Showing() const override { return mostrando; }
    void DBEdit11Exit() override { chamadas << QStringLiteral("DBEdit11Exit"); }
    void verifica_conta_contabil(double codigoEmpenho) override
    {
        chamadas << QStringLiteral("verifica_conta_contabil %1").arg(codigoEmpenho);
    }
    ContaContabilEmpenho contaContabil() const override { return conta; }
    // The call is recorded before the refusal, so a refused check is counted too. When refusing,
    // it shows its own message and then throws EAbort, which means the test has to script that
    // dialog beforehand.
    void ValidaContaCorrente() override
    {
        chamadas << QStringLiteral("ValidaContaCorrente");
        if (recusaConta) {
            ui::MessageDlg(QStringLiteral("Conta corrente inválida ou não pertence ao banco informado!"), ui::mtError,
                           ui::mbOKOnly);
            throw EAbort();
        }
    }
    db::Query& Q_Parametro() override { return parametro_; }
    int plano_contas_unificado() const override { return plano; }
    // Read from the same row the rules work on, so a test that sets CODIGO_EMPRESA has also
    // changed what the screen shows; the two can't drift apart.
    QString empresaEditada() const override { return linha_.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsString(); }
    QString objetoCustoEditado() const override
    {
        return linha_.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->AsString();
    }
    void fechaDataEmissao() override { chamadas << QStringLiteral("fechaDataEmissao"); }
    void fechaEmpresa() override { chamadas << QStringLiteral("fechaEmpresa"); }
    void mostraPainelCorrespondente(bool visivel) override
    {
        chamadas << QStringLiteral("mostraPainelCorrespondente %1").arg(visivel);
    }
    void habilitaOrigem(const QString& valor, bool habilitada) override
    {
        chamadas << QStringLiteral("habilitaOrigem %1 %2").arg(valor).arg(habilitada);
    }
    void setOldBanco(double banco) override { oldBanco = banco; }
    void setOldConta(double conta) override { oldConta = conta; }

    // Matches the whole recorded text, arguments included: a call with arguments is found only as
    // "habilitaOrigem D 0", not as "habilitaOrigem". Flags are recorded as 0 or 1.
    int vezes(const QString& chamada) const { return int(chamadas.count(chamada)); }

    QStringList chamadas;
    bool mostrando = true;
    bool recusaConta = false;
    // 1 makes the rules refuse an account with the text for the unified chart of accounts, 0 with
    // the one for the other plan. Some cost object refusals also depend on it.
    int plano = 1;
    ContaContabilEmpenho conta;
    // Starts at -1, which no test expects from the rules, so a value still at -1 shows that the
    // setter was never called; a title without a bank gives 0.
    double oldBanco = -1;
    double oldConta = -1;

private:
    db::Dataset& linha_;
    db::Query parametro_;
};

class TituloReceberTest : public ::testing::Test {
protected:
    // The clocks, the trace and the update statements are in place before the rules are attached,
    // and the rules before a test opens the query. The count of the demo's titles comes last, as
    // the baseline that later counts are compared with.
    void SetUp() override
    {
        // A failure in the dialog script, which may surface deep inside a save, is turned into a
        // failure of the running test with its text.
        ui::SetScriptFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        Clock::setFixed(Agora);
        banco.setServerNow(Agora);
        // Every statement sent to the database is kept from here on, including those of the
        // fixture's own helpers. A test that looks at the trace of a single step clears it just
        // before that step.
        banco.sql().setTrace([this](const QString& s) { rastro << s; });
        ConfiguraUpd_Titulo_Receber(upd);
        q.SetDatabaseName(DataBaseName);
        // The left joins keep a title whose customer, issuer, agent or index is missing. CHECK is
        // a constant 0 and no column of the table, so marking a row changes nothing that could be
        // stored. The key parameter limits the result to one title at most.
        q.SQL().Assign({
            QStringLiteral("SELECT /*PRG #4049*/ T.*, T.SEQUENCIAL_TITULO_RECEBER CHAVE, 0 \"CHECK\","),
            QStringLiteral("       ET.CODIGO_ESPECIE, ET.DESCRICAO DESCRICAO_ESPECIE_TITULO,"),
            QStringLiteral("       C.RAZAO_SOCIAL DESCRICAO_TITULO, EC.TIPO TIPO_COBRANCA,"),
            QStringLiteral("       C.RAZAO_SOCIAL DESCRICAO_SITUACAO_APROVACAO,"),
            QStringLiteral("       T.USUARIO_APROVACAO USUARIO_APROVA, T.DATA_APROVACAO DATA_APROVA,"),
            QStringLiteral("       C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, CE.RAZAO_SOCIAL EMITENTE,"),
            QStringLiteral("       R.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE, I.CIFRA CIFRA_MOEDA_NACIONAL"),
            QStringLiteral("  FROM QUIRA_FIN.TITULO_RECEBER T"),
            QStringLiteral("  LEFT JOIN QUIRA_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"),
            QStringLiteral("  LEFT JOIN QUIRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"),
            QStringLiteral("  LEFT JOIN QUIRA_FIN.CLIENTE CE ON CE.CODIGO_CLIENTE = T.CODIGO_CLIENTE_EMITENTE"),
            QStringLiteral("  LEFT JOIN QUIRA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = T.CODIGO_REPRESENTANTE"),
            QStringLiteral("  LEFT JOIN QUIRA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA"),
            QStringLiteral("  LEFT JOIN QUIRA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE"),
            QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
        });
        // With cached updates a post stays in memory, and only ApplyUpdates sends it, through the
        // statements in upd. The tests rely on this gap: a row can be posted twice and still be
        // inserted once.
        q.SetCachedUpdates(true);
        q.SetUpdateObject(&upd);
        regras.liga(q);
        demo = titulos();
    }

    // Verify reports the scripted messages that were never shown. The trace callback holds this
    // fixture and writes to rastro, which is destroyed before the database, so it is removed here.
    // The fixed clock is global and would otherwise reach the next test.
    void TearDown() override
    {
        dialogos->Verify();
        banco.sql().setTrace({});
        Clock::reset();
    }

    // The query is closed first so that the new key takes effect. The key -1 matches no title and
    // gives an empty dataset, ready for an Append.
    void abre(double chave)
    {
        q.Close();
        q.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(chave);
        q.Open();
    }

    db::Field* f(const char* nome) { return q.FieldByName(QLatin1String(nome)); }

    // A new title that every rule accepts: MERCADO BOA VISTA, services revenue, 100,00 due on a
    // Friday.
    void novoTitulo()
    {
        // Append runs the rules for a new title, so the values set below replace or complete the
        // defaults. The row is left unposted: a test can still change a field before grava runs
        // the save rules.
        abre(-1);
        q.Append();
        f("NUMERO_TITULO")->SetAsString(QStringLiteral("TESTE 1"));
        f("CODIGO_CLIENTE")->SetAsInteger(201);
        // The name is typed along with the code because the check for an inactive customer depends
        // on both; a code without a name passes it.
        f("RAZAO_SOCIAL_CLIENTE")->SetAsString(QStringLiteral("MERCADO BOA VISTA LTDA"));
        f("CODIGO_EMPENHO")->SetAsInteger(3102);
        f("ID_ESPECIE_COBRANCA")->SetAsInteger(2);
        // 14/03/2025 is a Friday, so the weekend rule leaves it alone and the row is posted once.
        f("DATA_VENCIMENTO_ORIGINAL")->SetAsDateTime(dia(14, 3));
        f("DATA_VENCIMENTO")->SetAsDateTime(dia(14, 3));
        f("VALOR")->SetAsFloat(100);
    }

    // The record screen's save: post, apply and commit in one transaction.
    void grava()
    {
        // The post comes first because the save rules run there and may refuse before anything is
        // applied. The cached changes are marked as done only after the commit. On a failure the
        // transaction is rolled back and the exception passed on, with the row left as it was, so
        // the tests can look at its state and then cancel it themselves.
        db::Database& d = banco.dataBase();
        d.StartTransaction();
        try {
            q.Post();
            q.ApplyUpdates();
            d.Commit();
        } catch (...) {
            d.Rollback();
            throw;
        }
        q.CommitUpdates();
    }

    // Reads through a query of its own, so the answer comes from the database and not from the row
    // being edited in q. It returns the first column of the first row; a null column can be told
    // from a value with isNull.
    QVariant valor(const QString& sql)
    {
        db::Query c;
        c.SetDatabaseName(DataBaseName);
        c.SQL().SetText(sql);
        c.Open();
        return c.Fields(0)->Value();
    }
    int contagem(const QString& sql) { return valor(sql).toInt(); }
    int demo = 0;   // the demo's titles, as titulos() counts them
    // The demo's titles for the slips on pre-printed forms (collection species 91) are not counted.
    int titulos()
    {
        // A comparison with null is not true in SQL, so without NVL a title that has no collection
        // species would drop out of the count. With it the null becomes 0, which differs from 91,
        // and the title is counted.
        return contagem(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER WHERE NVL(ID_ESPECIE_COBRANCA, 0) <> 91"));
    }
    // Goes straight to the database, past the rules and the cached query. A row that is already
    // open in q doesn't show the change until it is opened again.
    void executa(const QString& sql)
    {
        db::Query c;
        c.SetDatabaseName(DataBaseName);
        c.SQL().SetText(sql);
        c.ExecSQL();
    }
    // Adds one for each traced statement that contains both words. The name of the transport
    // document's link table ends in the title table's name, so it is excluded explicitly;
    // otherwise a link row would pass for a second title.
    int inserts() const
    {
        int n = 0;
        for (const QString& s : rastro)
            n += s.contains(QLatin1String("INSERT"), Qt::CaseInsensitive) && s.contains(QLatin1String("TITULO_RECEBER"))
                 && !s.contains(QLatin1String("CTE_TITULO_RECEBER"), Qt::CaseInsensitive);
        return n;
    }

    // The order of these members matters: the database is made first and destroyed last, the
    // screen needs the query, and the rules need both the list state and the screen.
    test::ModuleTestDatabase banco{true};
    ui::TScopedDialogs dialogos;
    QStringList rastro;
    db::UpdateSql upd;
    db::Query q;
    EstadoListaTituloReceber lista;
    TelaFalsa tela{q};
    RegrasTituloReceber regras{lista, &tela};
};

TEST_F(TituloReceberTest, NewTitleTakesItsDefaults)
{
    // Expected outcome per list state: no company filter gives company 1, a filter of 2 gives
    // company 2, and with the supplier advance flag the company is still filled but DBEdit11Exit
    // isn't called.
    struct Caso {
        double filtro;
        bool doAdiantamento;
        int empresa;
        int chamadasDBEdit11Exit;
    };
    for (const Caso& c : {Caso{0, false, 1, 1}, Caso{2, false, 2, 1}, Caso{0, true, 1, 0}}) {
        SCOPED_TRACE(c.filtro);
        lista.empresaFiltro = c.filtro;
        lista.AdiantamentoFornecedorDetalhe = c.doAdiantamento;
        tela.chamadas.clear();
        // Drawing a number uses it up, so the title appended next gets the following one: if this
        // call returns 1000, the title's key is 1001. Nothing else may draw from the sequence
        // between this line and the Append.
        const double esperada = ProximoSequencial(QStringLiteral("QUIRA_FIN.SQ_TITULO_RECEBER")) + 1;
        abre(-1);
        q.Append();
        EXPECT_EQ(f("CHAVE")->AsFloat(), esperada);
        EXPECT_EQ(f("CODIGO_EMPRESA")->AsInteger(), c.empresa);
        EXPECT_EQ(f("CODIGO_EMPRESA_LOCAL")->AsInteger(), c.empresa);
        EXPECT_EQ(tela.vezes(QStringLiteral("DBEdit11Exit")), c.chamadasDBEdit11Exit);
        EXPECT_EQ(f("ORIGEM")->AsString(), QStringLiteral("D"));
        EXPECT_EQ(f("MANUAL")->AsInteger(), 1);
        EXPECT_EQ(f("SITUACAO_APROVACAO")->AsString(), QStringLiteral("P"));
        EXPECT_EQ(f("DESCRICAO_SITUACAO_APROVACAO")->AsString(), QStringLiteral("Pendente"));
        EXPECT_EQ(f("CODIGO_INDICE")->AsInteger(), 1);
        EXPECT_EQ(f("DATA_EMISSAO")->AsDateTime(), dia(10, 3));
        // The species of the greatest code: TIT, the payables' own, since they share the register.
        EXPECT_EQ(f("CODIGO_ESPECIE")->AsString(), QStringLiteral("TIT"));
        EXPECT_EQ(f("DESCRICAO_ESPECIE_TITULO")->AsString(), QString::fromUtf8("Título"));
        EXPECT_EQ(f("VALOR_FECHAMENTO_CAMBIO")->AsFloat(), 0.0);
        // Checked apart from the value, because the default has to be a real zero and not an empty
        // field that merely reads as zero.
        EXPECT_FALSE(f("VALOR_FECHAMENTO_CAMBIO")->IsNull());
        EXPECT_EQ(f("CIFRA_MOEDA_NACIONAL")->AsString(), QStringLiteral("R$"));
        EXPECT_EQ(f("NUMERO_TITULO_BANCO")->AsString(), QStringLiteral("."));
        // Drops the unsaved row, so the next case starts from an empty dataset again.
        q.Cancel();
    }
}

TEST_F(TituloReceberTest, StoredTitleTakesTheDatabaseDefaultsAndTheStatementsRules)
{
    novoTitulo();
    const double chave = f("CHAVE")->AsFloat();
    f("ORIGEM")->SetAsString(QStringLiteral("P"));
    // Two days before the fixed clock, and so inside the emission window, but with a time of day.
    // The stored value is expected to be 08/03/2025 without the 15:42.
    f("DATA_EMISSAO")->SetAsDateTime(makeDateTime(QDate(2025, 3, 8), QTime(15, 42)));
    grava();

    // Opened again because q still holds what was typed; only a fresh read shows what the
    // statement and the database made of it. The bank number, for instance, was "." in the new row
    // and comes back null, and MANUAL went from 1 to 0.
    abre(chave);
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(f("SITUACAO_APROVACAO")->AsString(), QStringLiteral("P"));
    EXPECT_EQ(f("USUARIO_CRIACAO")->AsString(), QStringLiteral("QUIRA"));
    EXPECT_EQ(f("DATA_CRIACAO")->AsDateTime(), Agora);
    EXPECT_TRUE(f("NUMERO_TITULO_BANCO")->IsNull());
    EXPECT_EQ(f("MANUAL")->AsInteger(), 0);
    EXPECT_EQ(f("DATA_EMISSAO")->AsDateTime(), dia(8, 3));
    // None of these was filled in, yet each has to come back as 0 and not as null. The field's
    // name is printed on a failure, since the loop would otherwise hide which one it was.
    for (const char* nulo : {"MULTA", "MORA_DIARIA", "DESCONTO", "VALOR_RECEBIDO", "COMISSAO", "TERMO_RESPONSABILIDADE",
                             "ABATIMENTO", "DESPESAS", "NUMERO_COBRANCA", "VALOR_LUCRO_PERDA"}) {
        EXPECT_FALSE(f(nulo)->IsNull()) << nulo;
        EXPECT_EQ(f(nulo)->AsFloat(), 0.0) << nulo;
    }
    EXPECT_EQ(f("SEQUENCIAL_ESPECIE_TITULO")->AsInteger(), 12);
    EXPECT_EQ(inserts(), 1);
}

TEST_F(TituloReceberTest, UpdateKeepsTheColumnsItDoesNotWrite)
{
    // Gives the three columns known values first. Without them, a column the update leaves alone
    // would keep whatever the demo holds, and the checks below would prove less.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET ABATIMENTO = 5, ID_CONTRATO = 7, SEQUENCIAL_ROMANEIO = 8 "
                           "WHERE SEQUENCIAL_TITULO_RECEBER = 2"));
    abre(2);
    q.Edit();
    // From here to MANUAL the typed values must not reach the table: ABATIMENTO is typed as 50 and
    // has to be read back as 5, ID_CONTRATO as 70 and read back as 7. Only the amount and the
    // title number that follow are expected to change.
    f("DATA_BAIXA")->SetAsDateTime(dia(1, 9, 2024));
    f("ABATIMENTO")->SetAsFloat(50);
    f("ID_CONTRATO")->SetAsInteger(70);
    f("SEQUENCIAL_ROMANEIO")->SetAsInteger(80);
    f("MANUAL")->SetAsInteger(0);
    f("VALOR")->SetAsFloat(2200);
    f("NUMERO_TITULO")->SetAsString(QStringLiteral("000851/02-A"));
    grava();

    abre(2);
    EXPECT_EQ(f("VALOR")->AsFloat(), 2200.0);
    EXPECT_EQ(f("NUMERO_TITULO")->AsString(), QStringLiteral("000851/02-A"));
    EXPECT_EQ(f("DATA_BAIXA")->AsDateTime(), dia(30, 8, 2024));
    EXPECT_EQ(f("ABATIMENTO")->AsFloat(), 5.0);
    EXPECT_EQ(f("ID_CONTRATO")->AsInteger(), 7);
    EXPECT_EQ(f("SEQUENCIAL_ROMANEIO")->AsInteger(), 8);
    EXPECT_EQ(f("MANUAL")->AsInteger(), 1);
}

TEST_F(TituloReceberTest, DeleteRemovesTheRowByItsOldKey)
{
    abre(9);
    // The steps are written out because grava begins with a Post, and a deletion has no row being
    // edited to post.
    db::Database& d = banco.dataBase();
    d.StartTransaction();
    q.Delete();
    q.ApplyUpdates();
    d.Commit();
    q.CommitUpdates();
    // The total shows that exactly one title went, and the next check that it was the right one.
    EXPECT_EQ(titulos(), demo - 1);
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 9")), 0);
}

TEST_F(TituloReceberTest, MarkOnlyPostsRunNoRule)
{
    // As every mark of the list sets it: no rule, nothing called, nothing written, flag cleared.
    abre(1);
    // Raised before Edit so that the rules on entering the edit are skipped as well. The post has
    // to lower it again, or the next real save would run without its rules.
    lista.vSelecao = true;
    q.Edit();
    tela.chamadas.clear();
    rastro.clear();
    f("CHECK")->SetAsInteger(1);
    q.Post();
    EXPECT_TRUE(tela.chamadas.isEmpty()) << tela.chamadas.join(u';').toStdString();
    EXPECT_TRUE(rastro.isEmpty()) << rastro.join(u'\n').toStdString();
    EXPECT_FALSE(lista.vSelecao);
    // The recorded calls were cleared after Edit and can't tell what happened there. The untouched
    // -1 does: the edit didn't hand the old bank to the screen.
    EXPECT_EQ(tela.oldBanco, -1);

    // Without the flag, a post that changes only the mark skips the save rules.
    q.CancelUpdates();
    // The mark posted above is still cached and is discarded before another title is opened. This
    // time the flag is down, so the edit rules do run, which the old bank 341 shows below, while
    // the post still skips the account checks.
    abre(2);
    q.Edit();
    f("CHECK")->SetAsInteger(1);
    q.Post();
    EXPECT_EQ(tela.vezes(QStringLiteral("ValidaContaCorrente")), 0);
    EXPECT_FALSE(tela.chamadas.contains(QStringLiteral("verifica_conta_contabil 3102")));
    EXPECT_EQ(tela.oldBanco, 341);
}

TEST_F(TituloReceberTest, OriginChoicesOnEdit)
{
    abre(4);   // invoiced
    q.Edit();
    // The whole list is compared, so the order of the calls counts and an extra one fails. The
    // trailing 0 means disabled: the invoiced title loses all six origins, while the manual one
    // below keeps D and P.
    EXPECT_EQ(tela.chamadas, (QStringList{"habilitaOrigem D 0", "habilitaOrigem P 0", "habilitaOrigem F 0", "habilitaOrigem T 0",
                                          "habilitaOrigem A 0", "habilitaOrigem O 0"}));
    q.Cancel();
    tela.chamadas.clear();
    abre(1);   // manual
    q.Edit();
    EXPECT_EQ(tela.chamadas,
              (QStringList{"habilitaOrigem F 0", "habilitaOrigem T 0", "habilitaOrigem A 0", "habilitaOrigem O 0"}));
}

// One refusal: how to bring an otherwise accepted title to it, and the dialog that must appear.
// The name becomes part of the test's name, so it has to be unique and made of letters and digits.
struct Recusa {
    const char* nome;
    bool edita;   // on title 1 instead of a new title
    // Receives the query, the screen and a way to run SQL as arguments, because the cases are
    // built before any fixture exists and so can't capture one.
    std::function<void(db::Query&, TelaFalsa&, std::function<void(const QString&)>)> prepara;
    ui::TMsgDlgType tipo;
    QString texto;
};

// Joins the fixture with the parameter, so every case gets its own database, screen and rules, and
// a parameter changed in the database by one case isn't seen by the next.
class RecusaTest : public TituloReceberTest, public ::testing::WithParamInterface<Recusa> {};

void campo(db::Query& q, const char* nome, const QVariant& v)
{
    q.FieldByName(QLatin1String(nome))->SetValue(v);
}

// Each case changes only what its refusal needs, so the checks that come earlier in the save still
// pass. A new check placed before another one can change which text a case meets.
INSTANTIATE_TEST_SUITE_P(
    EmOrdem, RecusaTest,
    ::testing::Values(
        Recusa{"OrigemFaturamento", false,
               [](db::Query& q, TelaFalsa&, auto) { campo(q, "ORIGEM", QStringLiteral("F")); }, ui::mtInformation,
               M::OrigemFaturamento},
        Recusa{"DespesaPlanoUnificado", false, [](db::Query& q, TelaFalsa&, auto) { campo(q, "CODIGO_EMPENHO", 4101); },
               ui::mtError, M::GrupoContaContabil},
        Recusa{"DespesaEmpenhos", false,
               [](db::Query& q, TelaFalsa& t, auto) {
                   // The same account 4101 as in the case above. Only the plan differs, and with
                   // it the text: the refusal stands under both plans.
                   campo(q, "CODIGO_EMPENHO", 4101);
                   t.plano = 0;
               },
               ui::mtError, M::GrupoEmpenho},
        Recusa{"ObjetoCustoObrigatorioPlanoUnificado", false,
               [](db::Query& q, TelaFalsa& t, auto sql) {
                   // With the unified plan, making the cost object mandatory isn't enough by
                   // itself: the account must also bring the values set in conta. The next case,
                   // with plan 0, is refused without them.
                   sql(QStringLiteral("UPDATE QUIRA_FIN.PARAMETROS SET OBRIGATORIO_OBJETO_CUSTO = 1"));
                   campo(q, "CODIGO_EMPENHO", 3101);
                   t.conta = {1, 2, 11};
               },
               ui::mtCustom, M::ObjetoCustoObrigatorio},
        Recusa{"ObjetoCustoObrigatorioEmpenhos", false,
               [](db::Query&, TelaFalsa& t, auto sql) {
                   sql(QStringLiteral("UPDATE QUIRA_FIN.PARAMETROS SET OBRIGATORIO_OBJETO_CUSTO = 1"));
                   t.plano = 0;
               },
               ui::mtCustom, M::ObjetoCustoObrigatorio},
        Recusa{"ObjetoCustoInativo", false,
               [](db::Query& q, TelaFalsa& t, auto) {
                   campo(q, "CODIGO_EMPENHO", 3101);
                   campo(q, "CODIGO_OBJETO_CUSTO", 3);
                   t.conta = {1, 2, 11};
               },
               ui::mtError, M::ObjetoCustoNaoPermitido},
        Recusa{"ObjetoCustoSemRateio", false,
               [](db::Query& q, TelaFalsa& t, auto) {
                   // Cost object 2 is refused for account 3101, while cost object 1 passes with
                   // the same account and the same conta in RulesThatLetATitleThrough. The case
                   // before this one uses cost object 3, which is refused as inactive.
                   campo(q, "CODIGO_EMPENHO", 3101);
                   campo(q, "CODIGO_OBJETO_CUSTO", 2);
                   t.conta = {1, 2, 11};
               },
               ui::mtError, M::ObjetoCustoNaoPermitido},
        Recusa{"ObjetoCustoVazio", false,
               [](db::Query& q, TelaFalsa& t, auto) {
                   // The cost object is left empty here and the parameter isn't raised. The title
                   // is refused all the same, but with the text for a cost object that isn't
                   // permitted instead of the one for a mandatory field.
                   campo(q, "CODIGO_EMPENHO", 3101);
                   t.conta = {1, 2, 11};
               },
               ui::mtError, M::ObjetoCustoNaoPermitido},
        Recusa{"ContaContabilComFilhas", false, [](db::Query& q, TelaFalsa&, auto) { campo(q, "CODIGO_EMPENHO", 3100); },
               ui::mtError, M::ContaContabilInvalida},
        Recusa{"ContaContabilDeOutraEmpresa", false,
               [](db::Query& q, TelaFalsa&, auto) { campo(q, "CODIGO_EMPENHO", 3201); }, ui::mtError,
               M::ContaContabilInvalida},
        Recusa{"ClienteInativo", true,
               [](db::Query& q, TelaFalsa&, auto) {
                   // Code and name are changed together, since an inactive customer is refused
                   // only when the name is filled in too.
                   campo(q, "CODIGO_CLIENTE", 202);
                   campo(q, "RAZAO_SOCIAL_CLIENTE", QStringLiteral("DISTRIBUIDORA HORIZONTE LTDA"));
               },
               ui::mtError, M::ClienteInativo},
        Recusa{"EmitenteInativo", false,
               [](db::Query& q, TelaFalsa&, auto) {
                   campo(q, "CODIGO_CLIENTE_EMITENTE", 202);
                   campo(q, "EMITENTE", QStringLiteral("DISTRIBUIDORA HORIZONTE LTDA"));
               },
               ui::mtError, M::EmitenteInativo},
        Recusa{"AgenteInativo", true,
               [](db::Query& q, TelaFalsa&, auto sql) {
                   // The agent is made inactive in the database before its code is typed, so the
                   // rule finds it inactive when the title is saved.
                   sql(QStringLiteral("UPDATE QUIRA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 16"));
                   campo(q, "CODIGO_REPRESENTANTE", 2);
                   campo(q, "RAZAO_SOCIAL_REPRESENTANTE", QStringLiteral("PAULO MENDES"));
               },
               ui::mtError, M::AgenteInativo},
        Recusa{"ContaCorrente", false, [](db::Query&, TelaFalsa& t, auto) { t.recusaConta = true; }, ui::mtError,
               QStringLiteral("Conta corrente inválida ou não pertence ao banco informado!")}),
    [](const ::testing::TestParamInfo<Recusa>& info) { return std::string(info.param.nome); });

TEST_P(RecusaTest, ShowsItsTextAndLeavesTheRowAsTyped)
{
    const Recusa& r = GetParam();
    if (r.edita) {
        abre(1);
        q.Edit();
    } else {
        novoTitulo();
    }
    // dsEdit for the cases on title 1 and dsInsert for the others. A refused post must leave the
    // row in this same state, so that the user can correct it and save again.
    const db::DataSetState estado = q.State();
    r.prepara(q, tela, [this](const QString& sql) { executa(sql); });
    // Taken after the preparation, so it holds the values that lead to the refusal. The rules must
    // not change them on their way to the message.
    const QVariantList digitado = q.FieldValues(QStringLiteral("CODIGO_CLIENTE;CODIGO_EMPENHO;ORIGEM;VALOR")).toList();
    // Amount and customer of title 1 as the database has them, joined into one text. Cases that
    // insert a new title check it as well, to show that no other row was touched.
    const QString antes = valor(QStringLiteral("SELECT VALOR || '|' || CODIGO_CLIENTE FROM QUIRA_FIN.TITULO_RECEBER "
                                               "WHERE SEQUENCIAL_TITULO_RECEBER = 1"))
                              .toString();
    // Scripted before the save because the dialog appears inside the post; the last argument is
    // the answer it gets.
    dialogos->ExpectMessage(r.tipo, r.texto, 1);
    EXPECT_THROW(grava(), EAbort);
    EXPECT_EQ(q.State(), estado);
    EXPECT_EQ(q.FieldValues(QStringLiteral("CODIGO_CLIENTE;CODIGO_EMPENHO;ORIGEM;VALOR")).toList(), digitado);
    EXPECT_EQ(titulos(), demo);
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR || '|' || CODIGO_CLIENTE FROM QUIRA_FIN.TITULO_RECEBER "
                                   "WHERE SEQUENCIAL_TITULO_RECEBER = 1"))
                  .toString(),
              antes);
}

TEST_F(TituloReceberTest, RulesThatLetATitleThrough)
{
    // The head company's account serves its branch; a customer code of 0 or without a name, and a
    // cost object the account is apportioned to, pass; without a cost centre the cost object goes.
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
    };
    const Caso casos[] = {
        {"BranchTitleOnHeadAccount", [this] { f("CODIGO_EMPRESA")->SetAsInteger(2); }},
        {"InactiveCustomerWithoutName",
         [this] {
             f("CODIGO_CLIENTE")->SetAsInteger(202);
             f("RAZAO_SOCIAL_CLIENTE")->Clear();
         }},
        {"IssuerCodeZero",
         [this] {
             f("CODIGO_CLIENTE_EMITENTE")->SetAsInteger(0);
             f("EMITENTE")->SetAsString(QStringLiteral("DISTRIBUIDORA HORIZONTE LTDA"));
         }},
        {"LinkedActiveCostObject",
         [this] {
             // The accepted counterpart of the cost object refusals: the same account and conta
             // values, with a cost object that is both active and linked to the account.
             f("CODIGO_EMPENHO")->SetAsInteger(3101);
             f("CODIGO_OBJETO_CUSTO")->SetAsInteger(1);
             tela.conta = {1, 2, 11};
         }},
        {"NoCostCentreClearsTheCostObject", [this] { f("CODIGO_OBJETO_CUSTO")->SetAsInteger(2); }},
    };
    // Grows by one with each case, because each saved title stays in the table: the first case
    // expects demo + 1, the fifth demo + 5.
    int esperados = demo;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The screen is shared by all the cases. Without this reset, the last one would inherit
        // the conta of the case before it, and its cost object would be judged instead of cleared.
        tela.conta = {};
        novoTitulo();
        const double chave = f("CHAVE")->AsFloat();
        c.prepara();
        ASSERT_NO_THROW(grava());
        EXPECT_EQ(titulos(), ++esperados);
        if (QLatin1String(c.nome) == QLatin1String("NoCostCentreClearsTheCostObject")) {
            // The row was typed with cost object 2 and an empty conta. The save must succeed and
            // still leave the column null, which only a read from the database can show.
            EXPECT_TRUE(valor(QStringLiteral("SELECT CODIGO_OBJETO_CUSTO FROM QUIRA_FIN.TITULO_RECEBER "
                                             "WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                                  .arg(chave))
                            .isNull());
        }
    }
}

TEST_F(TituloReceberTest, ReimbursementCeilingOfTheDemoAdvance)
{
    abre(11);
    q.Edit();
    // The highest amount that passes. The other reimbursements come to 600,00, so 300,00 makes
    // 900,00; with the 100,00 compensated that is 1000,00, exactly the advance. Reaching the
    // ceiling is allowed, exceeding it isn't.
    f("VALOR")->SetAsFloat(300.00);
    ASSERT_NO_THROW(grava());
    EXPECT_EQ(lista.id_adiantamento_fornecedor, 0);

    for (int modo : {0, 1}) {
        // The mode changes only the text: with 0 the message first names the advance's date, with
        // 1 it starts at the sum. The refusal itself is the same.
        lista.telaAdiantamentoFornecedor = modo;
        const QString resto = QStringLiteral("A somatória dos ressarcimentos: 900,01 com valor compensado :100,00, ultrapassa "
                                             "o valor do adiantamento:1000,00. Por Favor, verifique!");
        dialogos->ExpectMessage(ui::mtCustom,
                                modo == 1 ? resto
                                          : QStringLiteral("Este título pertence a um Adiantamento de Fornecedores do dia "
                                                           "03/02/2025.")
                                                + resto,
                                1);
        q.Edit();
        // One cent more: 600,00 + 300,01 = 900,01, and with 100,00 compensated 1000,01, which is
        // above 1000,00.
        f("VALOR")->SetAsFloat(300.01);
        EXPECT_THROW(grava(), EAbort);
        EXPECT_EQ(q.State(), db::dsEdit);
        // After a refusal the list state keeps the advance's number; after a save that passes, it
        // is 0 again.
        EXPECT_EQ(lista.id_adiantamento_fornecedor, 1);
        // Cancel leaves the edit and CancelUpdates empties the cache, so the second mode starts
        // from the stored 300,00.
        q.Cancel();
        q.CancelUpdates();
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 11")).toDouble(),
              300.0);

    // A title that reimburses nothing is never held to the ceiling.
    novoTitulo();
    // Five times the amount of the advance above, so it would be refused if the ceiling were
    // applied to it.
    f("VALOR")->SetAsFloat(5000);
    ASSERT_NO_THROW(grava());
    EXPECT_EQ(lista.id_adiantamento_fornecedor, 0);
}

TEST_F(TituloReceberTest, EmissionWindow)
{
    const QString recusa = QStringLiteral("Data de Emissão não permitida!") + QChar(13)
                         + QStringLiteral(" Informe uma data entre 05/03/2025 e 10/03/2025");
    novoTitulo();
    // The first day of the window, which is included. The last day, 10/03/2025, is the default
    // emission date and is accepted by every other test that saves a new title without changing
    // it.
    f("DATA_EMISSAO")->SetAsDateTime(dia(5, 3));
    ASSERT_NO_THROW(grava());
    EXPECT_EQ(tela.vezes(QStringLiteral("fechaDataEmissao")), 1);

    // The days just outside each end, 4 before the start and 11 after the end. Both get the same
    // text, with both limits in it.
    for (int d : {4, 11}) {
        SCOPED_TRACE(d);
        novoTitulo();
        f("DATA_EMISSAO")->SetAsDateTime(dia(d, 3));
        dialogos->ExpectMessage(ui::mtWarning, recusa, 1, QStringLiteral("Atenção"));
        EXPECT_THROW(grava(), EAbort);
        EXPECT_EQ(q.State(), db::dsInsert);
        q.Cancel();
        q.CancelUpdates();
    }

    // An edit is never held to the window.
    abre(1);
    q.Edit();
    f("DATA_EMISSAO")->SetAsDateTime(dia(1, 1, 2020));
    EXPECT_NO_THROW(grava());

    // Without the parameter, or at 0, any date goes.
    for (const char* sql : {"UPDATE QUIRA_FIS.PARAMETRO_CONTABIL SET VALOR_N = 0", "DELETE FROM QUIRA_FIS.PARAMETRO_CONTABIL"}) {
        SCOPED_TRACE(sql);
        executa(QLatin1String(sql));
        novoTitulo();
        // The very day that was refused above, now accepted. The two statements run one after the
        // other on the same database, so the second removes the parameter that the first set to 0.
        f("DATA_EMISSAO")->SetAsDateTime(dia(4, 3));
        EXPECT_FALSE(regras.habilitarDataEmissao(q));
        EXPECT_NO_THROW(grava());
    }
}

TEST_F(TituloReceberTest, DueDateMovedOffTheWeekendIsStoredOnce)
{
    // The due day typed, the day stored, and how often the save rules run. Saturday the 15th and
    // Sunday the 16th both move to Monday the 17th, and the moved date is posted again, so the
    // rules run twice; Friday the 14th stays and they run once.
    struct Caso {
        int vencimento;
        int guardado;
        int regras;
    };
    for (const Caso& c : {Caso{15, 17, 2}, Caso{16, 17, 2}, Caso{14, 14, 1}}) {
        SCOPED_TRACE(c.vencimento);
        novoTitulo();
        const double chave = f("CHAVE")->AsFloat();
        f("DATA_VENCIMENTO")->SetAsDateTime(dia(c.vencimento, 3));
        tela.chamadas.clear();
        rastro.clear();
        grava();
        EXPECT_EQ(valor(QStringLiteral("SELECT TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') FROM QUIRA_FIN.TITULO_RECEBER "
                                       "WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                            .arg(chave))
                      .toString(),
                  QStringLiteral("%1/03/2025").arg(c.guardado));
        EXPECT_EQ(tela.vezes(QStringLiteral("ValidaContaCorrente")), c.regras);
        // Even when the rules run twice there is one INSERT: the second post changes the row still
        // waiting in the cache, and ApplyUpdates sends it once with its final date.
        EXPECT_EQ(inserts(), 1);
        EXPECT_EQ(tela.oldBanco, 0);
    }
}

TEST_F(TituloReceberTest, LinkRowsAfterSave)
{
    const QString ctes = QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIS.CTE_TITULO_RECEBER WHERE ID_CTE = 77");
    // The rows the rules write draw their keys from the sequence (the demo's own links lie below it).
    const QString relacoes = QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE ID_RELACIONAMENTO_TITULO_RECEB >= 1000");

    // No context: nothing.
    novoTitulo();
    grava();
    EXPECT_EQ(contagem(ctes), 0);
    EXPECT_EQ(contagem(relacoes), 0);

    // A transport document: one row, also after a second save.
    lista.cte = true;
    lista.id_cte = 77;
    novoTitulo();
    // Kept because the same title is saved again several times below, each time to see whether its
    // link row is added, repeated or updated.
    const double chave = f("CHAVE")->AsFloat();
    grava();
    EXPECT_EQ(contagem(ctes), 1);
    abre(chave);
    q.Edit();
    f("VALOR")->SetAsFloat(150);
    grava();
    EXPECT_EQ(contagem(ctes), 1);
    // Switched off so that the saves that follow are governed by the order and invoice context
    // alone.
    lista.cte = false;

    // An order-and-invoice context inserts the missing row, then updates it.
    ContextoExternoTitulo contexto;
    contexto.pedidoNota = true;
    contexto.sequencialPedido = 55;
    contexto.sequencialNotaSaida = 66;
    regras.setContexto(&contexto);
    abre(chave);
    q.Edit();
    // No field of the title was changed. The save still has to write the link row, which depends
    // on the context and not on a change in the title.
    grava();
    EXPECT_EQ(valor(QStringLiteral("SELECT SEQUENCIAL_PEDIDO || '/' || SEQUENCIAL_NOTA_SAIDA FROM "
                                   "QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                        .arg(chave))
                  .toString(),
              QStringLiteral("55/66"));
    // The context is changed after it was handed over, and the next save uses the new order
    // number: the rules hold a pointer to it. The existing link row is updated, so the count stays
    // at 1.
    contexto.sequencialPedido = 56;
    q.Edit();
    grava();
    EXPECT_EQ(contagem(relacoes), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT SEQUENCIAL_PEDIDO FROM QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE ID_RELACIONAMENTO_TITULO_RECEB >= 1000")).toInt(), 56);
    // The context is a local variable and the rules live longer than this test's body, so the
    // pointer is taken back before it goes out of scope.
    regras.setContexto(nullptr);
}

TEST_F(TituloReceberTest, NewTitleOfAnInvoiceContextIsStoredWithItsLinkRow)
{
    // The link row is written after the post, before the new title reaches the database.
    struct Caso {
        bool avulsa;
        const char* esperado;
    };
    ContextoExternoTitulo contexto;
    contexto.sequencialPedido = 55;
    contexto.sequencialNotaSaida = 66;
    regras.setContexto(&contexto);
    // The first case has an order and an invoice and gives "55/66". In the second, the stand-alone
    // invoice, the order number 55 is still in the context but must not be stored: the null joins
    // as empty text and leaves "/66".
    for (const Caso& c : {Caso{false, "55/66"}, Caso{true, "/66"}}) {
        SCOPED_TRACE(c.esperado);
        contexto.pedidoNota = !c.avulsa;
        contexto.notaAvulsa = c.avulsa;
        lista.avulsa = c.avulsa;
        novoTitulo();
        // The key is assigned at Append, so it is known before the row is in the database. That is
        // what lets the link row name its title ahead of the insert.
        const double chave = f("CHAVE")->AsFloat();
        ASSERT_NO_THROW(grava());
        EXPECT_EQ(valor(QStringLiteral("SELECT SEQUENCIAL_PEDIDO || '/' || SEQUENCIAL_NOTA_SAIDA FROM "
                                       "QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                            .arg(chave))
                      .toString(),
                  QLatin1String(c.esperado));
    }
    EXPECT_EQ(titulos(), demo + 2);
    regras.setContexto(nullptr);
}

TEST_F(TituloReceberTest, DataReplicationClosesTheCompany)
{
    novoTitulo();
    grava();
    EXPECT_EQ(tela.vezes(QStringLiteral("fechaEmpresa")), 0);
    // Changed between two saves so that each setting is seen once. The calls aren't cleared, so
    // the total of 1 at the end belongs to the second title alone.
    executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET UTILIZA_REPLICACAO_DADOS = 1"));
    novoTitulo();
    grava();
    EXPECT_EQ(tela.vezes(QStringLiteral("fechaEmpresa")), 1);
}

} // namespace
