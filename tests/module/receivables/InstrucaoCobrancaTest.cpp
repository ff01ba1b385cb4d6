// Collection instructions on the demo database: how a code's complement is typed, who may give a
// code, the instruction screen's insert and return relation, the removal of a return's own
// instructions, the fine and daily interest after a species change, and the title record
// screen's instruction query. Both clocks stand at 10/03/2025 09:00.

#include "module/receivables/InstrucaoCobranca.h"

#include "database/Database.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/MemoryDataset.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/db/sqlite/SqliteEngine.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "tests/module/receivables/InstrucaoTestSupport.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quira;
using namespace quira::receivables;
using quira::test::Agora;
using quira::test::Sessao;
namespace M = quira::receivables::MensagensInstrucao;

namespace {

// Gives each test scripted dialogs and a stopped clock. A test announces the dialogs it expects
// before the call that raises them, and TearDown checks the script, so a dialog that was announced
// but not shown is noticed too.
class InstrucaoCobrancaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Turns a failure reported by the dialog script into a failure of the running test, with
        // its text. The handler is global, which is why TearDown replaces it with an empty one.
        ui::SetScriptFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        Clock::setFixed(Agora);
    }
    void TearDown() override
    {
        // Verify runs first, while the failure handler is still installed, so that what it finds
        // is reported against this test.
        dialogos->Verify();
        // The fixed time is global as well; left in place it would carry over into tests that
        // expect the real clock.
        Clock::reset();
        ui::SetScriptFailureHandler({});
    }
    ui::TScopedDialogs dialogos;
};

// ---------------------------------------------------------------------------------------------

TEST_F(InstrucaoCobrancaTest, ComplementRuleSetsMaskReadOnlyDefaultEnabledAndColour)
{
    // The rule acts on a field and on the edit bound to it, so the test needs a real form, a
    // one-row dataset and a data source between them.
    auto* form = ui::TForm::Create<ui::TForm>(&ui::Application(), QStringLiteral("F_Complemento"));
    db::MemoryDataset linha;
    linha.AddField(QStringLiteral("COMPLEMENTO"), db::FieldType::String, 30);
    linha.CreateDataSet();
    linha.Append();
    db::DataSource fonte;
    fonte.SetDataSet(&linha);
    auto* caixa = new ui::TDBEdit(form, QStringLiteral("DBEdit2"));
    caixa->SetDataSource(&fonte);
    caixa->SetDataField(QStringLiteral("COMPLEMENTO"));
    db::Field* f = linha.FieldByName(QStringLiteral("COMPLEMENTO"));

    // One row per pair of complement flag and kind. The flag is a QVariant so that a null can be
    // tested next to 0, 1 and 2.
    struct Caso {
        QVariant flag;
        const char* tipo;
        const char* valor;     // what the field holds after the rule ("" for what was typed)
        bool habilitada;
        const char* mascara;
        bool somenteLeitura;
    };
    // Only flag 1 opens the complement. With 0, 2 or null the field gets "." and the edit is
    // disabled, whatever the kind. With flag 1, kinds N, C and X keep what was typed, D adds a
    // date mask, and V writes "." and makes the field read-only while the edit stays enabled.
    const Caso casos[] = {
        {0, "N", ".", false, "", false},    {0, "D", ".", false, "", false},    {0, "C", ".", false, "", false},
        {0, "V", ".", false, "", false},    {0, "X", ".", false, "", false},    {QVariant(), "D", ".", false, "", false},
        {2, "N", ".", false, "", false},    {1, "N", "", true, "", false},      {1, "C", "", true, "", false},
        {1, "X", "", true, "", false},      {1, "D", "", true, "99/99/0000", false}, {1, "V", ".", true, "", true},
    };
    for (const Caso& c : casos) {
        const QString rotulo = QStringLiteral("flag %1 kind %2").arg(c.flag.toString(), QLatin1String(c.tipo));
        // Undoes the read-only state a V row leaves behind, so that the text can be set again and
        // rows can be added or reordered freely.
        f->SetReadOnly(false);
        f->SetAsString(QStringLiteral("typed"));
        AplicaRegraComplemento(*f, *caixa, c.flag, QString::fromLatin1(c.tipo));
        // An empty valor means the rule must leave the text alone, so "typed" is expected instead
        // of an empty string.
        EXPECT_EQ(f->AsString(), *c.valor ? QString::fromLatin1(c.valor) : QStringLiteral("typed")) << rotulo.toStdString();
        EXPECT_EQ(caixa->Enabled(), c.habilitada) << rotulo.toStdString();
        EXPECT_EQ(caixa->Color(), c.habilitada ? ui::clWindow : ui::clMenu) << rotulo.toStdString();
        // The mask is checked on both the edit and the field, since the rule has to keep the two
        // in step.
        EXPECT_EQ(caixa->EditMask(), QString::fromLatin1(c.mascara)) << rotulo.toStdString();
        EXPECT_EQ(f->EditMask(), QString::fromLatin1(c.mascara)) << rotulo.toStdString();
        EXPECT_EQ(f->ReadOnly(), c.somenteLeitura) << rotulo.toStdString();
    }

    // A date code's mask does not survive the next code.
    AplicaRegraComplemento(*f, *caixa, 1, QStringLiteral("D"));
    // Confirms that the mask is really there; otherwise the checks after the switch to N would
    // pass without showing that it was cleared.
    ASSERT_EQ(caixa->EditMask(), QStringLiteral("99/99/0000"));
    AplicaRegraComplemento(*f, *caixa, 1, QStringLiteral("N"));
    EXPECT_TRUE(caixa->EditMask().isEmpty());
    EXPECT_TRUE(f->EditMask().isEmpty());
    // The form is released while linha and fonte still exist, because the edit created on it is
    // bound to them.
    delete form;
}

TEST_F(InstrucaoCobrancaTest, PermissionZeroOrNullRefusesTheCodeNamingUserAndInstruction)
{
    Sessao caixa(QStringLiteral("CAIXA"));
    const QString recusa = QStringLiteral("Operação não permitida! Usuário: \"CAIXA\", não tem permissão na instrução de "
                                          "cobrança: \"Protestar\".  Por favor, verifique");
    // Compares the message builder with the full literal once, so the dialogs below can expect the
    // same text, double space included.
    ASSERT_EQ(M::SemPermissao(QStringLiteral("CAIXA"), QStringLiteral("Protestar")), recusa);

    // Each refusal needs its own expectation, set before the call. The lookup shows the message
    // and then throws EAbort, so the caller gets no instruction back.
    dialogos->ExpectMessage(ui::mtInformation, recusa, ui::mrOk);
    EXPECT_THROW(BuscaInstrucaoCobranca(QStringLiteral("9")), EAbort);   // permission 0
    // The same row is then set to NULL and finally deleted. Zero, null and no row lead to the same
    // refusal, so a right has to be granted explicitly.
    caixa.executa(QStringLiteral("UPDATE QUIRA_FIN.INSTRUCAO_COBRANCA_USUARIO SET PERMISSAO = NULL "
                                 "WHERE USUARIO = 'CAIXA' AND CODIGO_INSTRUCAO_COBRANCA = 9"));
    dialogos->ExpectMessage(ui::mtInformation, recusa, ui::mrOk);
    EXPECT_THROW(BuscaInstrucaoCobranca(QStringLiteral("9")), EAbort);
    caixa.executa(QStringLiteral("DELETE FROM QUIRA_FIN.INSTRUCAO_COBRANCA_USUARIO WHERE USUARIO = 'CAIXA' AND CODIGO_INSTRUCAO_COBRANCA = 9"));
    dialogos->ExpectMessage(ui::mtInformation, recusa, ui::mrOk);
    EXPECT_THROW(BuscaInstrucaoCobranca(QStringLiteral("9")), EAbort);   // no row at all

    // Permissions 1 and 2 allow.
    EXPECT_EQ(BuscaInstrucaoCobranca(QStringLiteral("1")).descricao, QStringLiteral("Abatimento"));
    const InstrucaoCobranca naoProtestar = BuscaInstrucaoCobranca(QStringLiteral("8"));
    // The permission value comes back with the instruction, so a caller can still tell 2 from 1
    // although both allow the code.
    EXPECT_EQ(naoProtestar.permissaoUsuario.toInt(), 2);
    EXPECT_EQ(naoProtestar.tipoComplemento, QStringLiteral("X"));
}

TEST_F(InstrucaoCobrancaTest, OneCodeLookupTrimsTheCodeAndRefusesAnUnknownOne)
{
    Sessao quira;
    // The blanks around the 9 are removed before the search; without that the code would not
    // match.
    const InstrucaoCobranca protestar = BuscaInstrucaoCobranca(QStringLiteral(" 9 "));
    EXPECT_EQ(protestar.descricao, QStringLiteral("Protestar"));
    EXPECT_EQ(protestar.geraRemessa.toInt(), 1);
    EXPECT_EQ(protestar.temComplemento.toInt(), 1);
    EXPECT_EQ(protestar.tipoComplemento, QStringLiteral("N"));

    // An unknown code has its own text and the error icon, while a missing permission is shown as
    // information. Both end in EAbort.
    dialogos->ExpectMessage(ui::mtError, QStringLiteral("Instrução cobrança inválida !"), ui::mrOk);
    EXPECT_THROW(BuscaInstrucaoCobranca(QStringLiteral("999")), EAbort);
    // QUIRA may not give code 10.
    dialogos->ExpectMessageContaining(QStringLiteral("\"QUIRA\", não tem permissão na instrução de cobrança: \"Sustar Protesto\""),
                                      ui::mrOk);
    EXPECT_THROW(BuscaInstrucaoCobranca(QStringLiteral("10")), EAbort);
}

TEST_F(InstrucaoCobrancaTest, InsertStoresTheSessionUidTheDateAloneAndTheAccountOrNull)
{
    // A database user with an id of its own, so that uid is not a default.
    const QString arquivo = test::makeTempDir() + QStringLiteral("/instrucao.db");
    {
        // The inner block closes this connection before the session opens the same file. The user
        // has to be created first, since the session logs in as it.
        auto c = database::openDatabase(arquivo, {}, true);
        db::sqlite::createDatabaseUser(*c, QStringLiteral("QUIRA"), QStringLiteral("senha de teste"));
    }
    Sessao quira(QStringLiteral("QUIRA"), arquivo);
    // Guards the uid checks below: with an id of 0, a stored default could not be told from the
    // session's own id.
    ASSERT_GT(quira.embutida().userId(), 0);
    // Creates account 5, so that the second insert can name an account that exists.
    quira.executa(QStringLiteral("INSERT INTO QUIRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, SEQUENCIAL_AGENCIA, "
                                 "NUMERO_CONTA, NOME) VALUES (5, 1, 1, '5555', 'Conta cinco')"));

    NovaInstrucaoTitulo linha;
    linha.codigoInstrucao = 1;
    linha.sequencialTitulo = 4;
    // The time 14:30 is dropped by date(), and the stored value is expected at 00:00:00.
    linha.data = QDateTime(QDate(2025, 3, 10), QTime(14, 30)).date();
    linha.complemento = ComplementoValor(150.5);
    linha.observacao = QStringLiteral("Abatimento combinado");
    // The account is not set on this first row and must be stored as null. The call returns the
    // new row's key, which the later queries use.
    const double semConta = InsereInstrucaoTitulo(linha);
    linha.contaCorrente = 5;
    const double comConta = InsereInstrucaoTitulo(linha);
    // The key rises by exactly one between two inserts, so an insert takes a single number.
    EXPECT_EQ(comConta, semConta + 1);

    // Joins the columns into one text, so that one comparison covers the row. NVL spells out a
    // missing account as the word null, because an empty piece would be hard to see between the
    // bars.
    const QString linhas = QStringLiteral(
        "SELECT CODIGO_INSTRUCAO_COBRANCA || '|' || SEQUENCIAL_TITULO_RECEBER || '|' || TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI:SS') || '|' || "
        "USUARIO || '|' || COMPLEMENTO || '|' || OBSERVACAO || '|' || NVL(TO_CHAR(SEQ_CONTA_CORRENTE), 'null') || '|' || USUARIO_CRIACAO "
        "FROM QUIRA_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO_RECEBER = %1");
    // USUARIO holds the numeric session id while USUARIO_CRIACAO holds the login name, so the two
    // are expected in different forms.
    const QString uid = QString::number(quira.embutida().userId());
    EXPECT_EQ(quira.texto(linhas.arg(semConta)),
              QStringLiteral("1|4|10/03/2025 00:00:00|%1|150,50|Abatimento combinado|null|QUIRA").arg(uid));
    EXPECT_EQ(quira.texto(linhas.arg(comConta)),
              QStringLiteral("1|4|10/03/2025 00:00:00|%1|150,50|Abatimento combinado|5|QUIRA").arg(uid));

    // The relation block records one pair per call.
    RelacionaInstrucaoDevolucao(31, semConta);
    // Counts the whole table, which shows that one call writes one row. The next count is narrowed
    // to return 31 and both keys, which shows that the right pairs were stored.
    EXPECT_EQ(quira.numero(QStringLiteral("SELECT COUNT(*) FROM QUIRA_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO")), 1);
    RelacionaInstrucaoDevolucao(31, comConta);
    EXPECT_EQ(quira.numero(QStringLiteral("SELECT COUNT(*) FROM QUIRA_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO WHERE ID_DEVOLUCAO_PEDIDO = 31 "
                                          "AND SEQUENCIAL_INSTRUCAO_RECEBER IN (%1, %2)").arg(semConta).arg(comConta)),
              2);

    // An over-long complement is refused and nothing is written.
    const qint64 antes = quira.numero(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.INSTRUCAO_TITULO"));
    // 31 characters, one more than the 30 given to the COMPLEMENTO field in the first test.
    linha.complemento = QString(31, u'9');
    EXPECT_ANY_THROW(InsereInstrucaoTitulo(linha));
    // The count is taken before and after, since an exception alone would not prove that no row
    // was left behind.
    EXPECT_EQ(quira.numero(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.INSTRUCAO_TITULO")), antes);
}

TEST_F(InstrucaoCobrancaTest, AnAmountComplementHasTheDecimalCommaAndNoThousandSeparators)
{
    // The text has a fixed form whatever the size of the amount: two decimals, a comma and no
    // separator, so 1234567.5 becomes 1234567,50.
    EXPECT_EQ(ComplementoValor(1500.75), QStringLiteral("1500,75"));
    EXPECT_EQ(ComplementoValor(1234567.5), QStringLiteral("1234567,50"));
    // The binary sum is slightly above 0.3, and rounding to two decimals hides the excess.
    EXPECT_EQ(ComplementoValor(0.1 + 0.2), QStringLiteral("0,30"));
}

TEST_F(InstrucaoCobrancaTest, RemovalTakesOnlyTheInstructionsThisShowingInsertedAndTheBankHasNot)
{
    Sessao quira;
    // Order 70 has titles 4 (A) and 5 (B); title 12 belongs to another order.
    for (const auto& [id, titulo, pedido] : {std::tuple{501, 4, 70}, std::tuple{502, 5, 70}, std::tuple{503, 12, 71}})
        quira.executa(QStringLiteral("INSERT INTO QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO_TITULO_RECEB, "
                                     "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO) VALUES (%1, %2, %3)")
                          .arg(id)
                          .arg(titulo)
                          .arg(pedido));
    // One structure is reused for the inserts below. Only title and code change between them, so
    // the order of these assignments decides which title a row belongs to.
    NovaInstrucaoTitulo linha;
    linha.codigoInstrucao = 7;
    linha.data = QDate(2025, 3, 10);
    linha.complemento = ComplementoValor(300);
    linha.observacao = QStringLiteral(".");

    // On A: a protest the bank received, and an instruction of another return.
    linha.sequencialTitulo = 4;
    linha.codigoInstrucao = 9;
    const double protesto = InsereInstrucaoTitulo(linha);
    // A remittance number marks the row as sent to the bank. Its key is also not registered below,
    // so removal has two reasons to leave it alone.
    quira.executa(QStringLiteral("UPDATE QUIRA_FIN.INSTRUCAO_TITULO SET SEQUENCIAL_REMESSA = 1 WHERE SEQUENCIAL_INSTRUCAO_RECEBER = %1").arg(protesto));
    linha.codigoInstrucao = 7;
    // Same title and code as the row inserted next, but not registered. It survives only because
    // removal goes by the registered keys and not by title or code.
    const double outraDevolucao = InsereInstrucaoTitulo(linha);

    // This showing: one on A, one on B, one on the other order's title, and one on B that the
    // bank has already answered.
    InstrucoesDaDevolucao desta;
    // The title is still 4 here. Registering a key is a separate step after the insert; an
    // instruction that skips it is not removed.
    const double emA = InsereInstrucaoTitulo(linha);
    desta.Registra(emA);
    linha.sequencialTitulo = 5;
    const double emB = InsereInstrucaoTitulo(linha);
    desta.Registra(emB);
    linha.sequencialTitulo = 12;
    const double outroPedido = InsereInstrucaoTitulo(linha);
    desta.Registra(outroPedido);
    linha.sequencialTitulo = 5;
    const double respondida = InsereInstrucaoTitulo(linha);
    // A return number alone is enough to protect the row, even though it is registered and its
    // title is in order 70.
    quira.executa(QStringLiteral("UPDATE QUIRA_FIN.INSTRUCAO_TITULO SET SEQUENCIAL_RETORNO = 1 WHERE SEQUENCIAL_INSTRUCAO_RECEBER = %1").arg(respondida));
    desta.Registra(respondida);

    // Four keys are registered and two go: emA and emB. outroPedido belongs to order 71, and
    // respondida has the bank's answer.
    EXPECT_EQ(desta.RemoveDoPedido(70), 2);
    auto existe = [&](double chave) {
        return quira.numero(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO_RECEBER = %1").arg(chave)) == 1;
    };
    EXPECT_FALSE(existe(emA));
    EXPECT_FALSE(existe(emB));
    EXPECT_TRUE(existe(protesto));
    EXPECT_TRUE(existe(outraDevolucao));
    EXPECT_TRUE(existe(outroPedido));
    EXPECT_TRUE(existe(respondida));
    // Removed keys leave the list and the others stay in the order they were registered, so a
    // later call can still consider them.
    EXPECT_EQ(desta.Chaves(), (QList<double>{outroPedido, respondida}));
    // The demo's own instructions on title 4 stay too.
    EXPECT_TRUE(existe(3));
    // Nothing removable is left for this order. A repeated call returns 0 and is not an error.
    EXPECT_EQ(desta.RemoveDoPedido(70), 0);

    // Inside a caller's transaction (begun on another Database of the session) the caller decides:
    // rolled back, the instructions are still this showing's to remove.
    InstrucoesDaDevolucao outra;
    linha.sequencialTitulo = 4;
    // A fresh list and a fresh row keep the transaction check apart from the keys left over above.
    const double emA2 = InsereInstrucaoTitulo(linha);
    outra.Registra(emA2);
    // A second Database object attached to the same connection stands for the caller, so the
    // removal must notice a transaction that it did not start.
    db::Database chamador(QStringLiteral("CHAMADOR"));
    chamador.Attach(&quira.sql());
    chamador.StartTransaction();
    EXPECT_EQ(outra.RemoveDoPedido(70), 1);
    // The rollback brings the deleted row back. Had the first call dropped the key from its list
    // at once, the row could no longer be removed through it.
    chamador.Rollback();
    ASSERT_TRUE(existe(emA2));
    // The second call finds the same key again and returns 1. With no outer transaction open, the
    // deletion now stays.
    EXPECT_EQ(outra.RemoveDoPedido(70), 1);
    EXPECT_FALSE(existe(emA2));
}

TEST_F(InstrucaoCobrancaTest, FineAndDailyInterestAfterASpeciesChange)
{
    Sessao quira;
    // Title 7: typed in (origin 'D'), value 1000, no bank. Species 10 collects through Bradesco.
    quira.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET VALOR = 1000, MULTA = 7, MORA_DIARIA = 0.5 WHERE SEQUENCIAL_TITULO_RECEBER = 7"));
    quira.executa(QStringLiteral("INSERT INTO QUIRA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_BANCO, "
                                 "PERCENTUAL_MORA_DIARIA, MULTA) VALUES (10, 'COBRANCA BRADESCO', 'CO', 237, 0.033, 2)"));
    // Differs from species 10 in its type, CA instead of CO, so a different result can only come
    // from the type.
    quira.executa(QStringLiteral("INSERT INTO QUIRA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_BANCO, "
                                 "PERCENTUAL_MORA_DIARIA, MULTA) VALUES (11, 'CARTEIRA BRADESCO', 'CA', 237, 0.033, 2)"));
    auto numeroDe = [&](const char* coluna) {
        const db::Value v = quira.sql().queryValue(
            QStringLiteral("SELECT %1 FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 7").arg(QLatin1String(coluna)));
        // A whole number such as 20 may arrive as an integer and 0.033 as a floating value, so
        // both forms are turned into double.
        return v.type == db::ValueType::Integer ? double(v.i) : v.f;
    };
    auto valores = [&] { return std::pair{numeroDe("MULTA"), numeroDe("MORA_DIARIA")}; };

    struct Caso {
        const char* nome;
        // Holds a piece of SQL with its own quotes, so that NULL can be written as well as a text.
        // The same piece goes into both settings.
        const char* configuracao;   // CALCULO_MORA and CALCULO_MULTA
        const char* titulo;         // a change to title 7 before the update
        double especie;
        double multa;
        double mora;
    };
    // With METODO_C the fine becomes 2 % of 1000 = 20 and the daily interest takes the species'
    // rate 0.033 as it is. With empty settings it is the other way round: the fine stays at the
    // rate 2 and the interest becomes 1000 x 0.033 / 100 = 0.33. The last five rows each break one
    // condition and keep 7 and 0.5.
    const Caso casos[] = {
        {"both METODO_C", "'METODO_C'", "", 10, 20, 0.033},
        {"both lower case", "'metodo_c'", "", 10, 20, 0.033},
        {"both empty", "NULL", "", 10, 2, 0.33},
        {"origin P", "'METODO_C'", "ORIGEM = 'P'", 10, 7, 0.5},
        {"species CA", "'METODO_C'", "", 11, 7, 0.5},
        {"the title's own bank", "'METODO_C'", "CODIGO_BANCO = 237", 10, 7, 0.5},
        {"unknown species", "'METODO_C'", "", 99, 7, 0.5},
        {"liquidated title", "'METODO_C'", "DATA_BAIXA = TO_DATE('01/03/2025', 'DD/MM/YYYY')", 10, 7, 0.5},
    };
    for (const Caso& c : casos) {
        // Restores the columns that a case may change, so that an origin, bank or settlement date
        // from one row does not decide the next.
        quira.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET MULTA = 7, MORA_DIARIA = 0.5, ORIGEM = 'D', CODIGO_BANCO = NULL, "
                                     "DATA_BAIXA = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 7"));
        quira.executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET CALCULO_MORA = %1, CALCULO_MULTA = %1").arg(QLatin1String(c.configuracao)));
        // An empty text means no extra change; putting it into the statement would leave SET with
        // nothing to set.
        if (*c.titulo)
            quira.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET %1 WHERE SEQUENCIAL_TITULO_RECEBER = 7").arg(QLatin1String(c.titulo)));
        AtualizaMultaMoraEspecie(7, c.especie);
        const auto [multa, mora] = valores();
        // Fine and interest are checked together, which shows that a refused update leaves both
        // columns alone.
        EXPECT_NEAR(multa, c.multa, 1e-9) << c.nome;
        EXPECT_NEAR(mora, c.mora, 1e-9) << c.nome;
    }

    // The species' rate goes over unchanged, to its last digit, on either engine.
    quira.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET MULTA = 7, MORA_DIARIA = 0.5, ORIGEM = 'D', CODIGO_BANCO = NULL, "
                                 "DATA_BAIXA = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 7"));
    quira.executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET CALCULO_MORA = 'METODO_C', CALCULO_MULTA = 'METODO_C'"));
    AtualizaMultaMoraEspecie(7, 10);
    // Compares text instead of a rounded number, so an extra digit from binary conversion would
    // show. TO_CHAR writes 0.033 with a decimal comma and no leading zero.
    EXPECT_EQ(quira.texto(QStringLiteral("SELECT TO_CHAR(MULTA) || '|' || TO_CHAR(MORA_DIARIA) FROM QUIRA_FIN.TITULO_RECEBER "
                                         "WHERE SEQUENCIAL_TITULO_RECEBER = 7")),
              QStringLiteral("20|,033"));

    // A setting that cannot be read counts as empty.
    quira.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET MULTA = 7, MORA_DIARIA = 0.5, ORIGEM = 'D', CODIGO_BANCO = NULL, "
                                 "DATA_BAIXA = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 7"));
    // Removes the settings row itself, which is a different state from a row holding NULL, but
    // must give the same 2 and 0.33.
    quira.executa(QStringLiteral("DELETE FROM QUIRA.CONFIG_QUIRA"));
    AtualizaMultaMoraEspecie(7, 10);
    EXPECT_NEAR(valores().first, 2, 1e-9);
    EXPECT_NEAR(valores().second, 0.33, 1e-9);

    // The caller's transaction holds the update.
    quira.executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET MULTA = 7, MORA_DIARIA = 0.5 WHERE SEQUENCIAL_TITULO_RECEBER = 7"));
    // The update runs inside a transaction opened here. The settings row is still missing, so 2 is
    // again the expected fine.
    quira.base().StartTransaction();
    AtualizaMultaMoraEspecie(7, 10);
    EXPECT_NEAR(valores().first, 2, 1e-9);
    quira.base().Rollback();
    // The old values return after the rollback, which shows that the routine did not commit on its
    // own.
    EXPECT_NEAR(valores().first, 7, 1e-9);
    EXPECT_NEAR(valores().second, 0.5, 1e-9);
}

TEST_F(InstrucaoCobrancaTest, InstructionQueryOrdersByCreationShowsTheLatestEndorserAndTheBanksAnswer)
{
    Sessao quira;
    db::Query Q_Instrucao;
    db::UpdateSql Upd_Instrucao;
    // Fills the SELECT and the insert, modify and delete statements, so the test exercises the
    // same query and update pair that the routine sets up.
    ConfiguraQ_Instrucao(Q_Instrucao, Upd_Instrucao);
    EXPECT_TRUE(Q_Instrucao.SQL().Text().contains(QStringLiteral("/*PRG #4050*/")));
    for (const QString& sql : {Upd_Instrucao.InsertSQL().Text(), Upd_Instrucao.ModifySQL().Text(), Upd_Instrucao.DeleteSQL().Text()})
        EXPECT_TRUE(sql.contains(QStringLiteral("/*PRG #4050*/"))) << sql.toStdString();

    // Title 12: two rows created at the same moment (key order) after an older one.
    const QString insere = QStringLiteral(
        "INSERT INTO QUIRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER, "
        "DATA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO) VALUES (%1, 8, 12, TO_DATE('%2', 'DD/MM/YYYY HH24:MI'), 0, '.', 'obs %1', "
        "TO_DATE('%2', 'DD/MM/YYYY HH24:MI'))");
    // 52 goes in before 50 with the same moment, and the oldest row, 60, goes in last. Neither
    // insertion order nor key alone gives the expected 60, 50, 52.
    quira.executa(insere.arg(52).arg(QStringLiteral("09/03/2025 10:00")));
    quira.executa(insere.arg(50).arg(QStringLiteral("09/03/2025 10:00")));
    quira.executa(insere.arg(60).arg(QStringLiteral("01/03/2025 08:00")));
    // Row 50 endorsed by ANA and then BIA, approved once.
    const QString aprova = QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_INSTRUCAO_RECEBER, "
                                          "TIPO, USUARIO, DATA) VALUES (%1, 50, '%2', '%3', TO_DATE('%4', 'DD/MM/YYYY HH24:MI'))");
    // ANA has the higher key but the earlier time, and BIA the lower key with the later time.
    // Expecting BIA shows that the date picks the endorser and not the key.
    quira.executa(aprova.arg(902).arg(QStringLiteral("V"), QStringLiteral("ANA"), QStringLiteral("09/03/2025 10:00")));
    quira.executa(aprova.arg(901).arg(QStringLiteral("V"), QStringLiteral("BIA"), QStringLiteral("10/03/2025 08:00")));
    // Type A is an approval and V an endorsement. This row is later than both endorsements, so a
    // query that mixed the types would show CAIO as endorser.
    quira.executa(aprova.arg(903).arg(QStringLiteral("A"), QStringLiteral("CAIO"), QStringLiteral("10/03/2025 08:30")));

    Q_Instrucao.ParamByName(QStringLiteral("SEQUENCIAL")).SetAsFloat(12);
    Q_Instrucao.Open();
    QStringList chaves;
    for (Q_Instrucao.First(); !Q_Instrucao.Eof(); Q_Instrucao.Next())
        chaves << Q_Instrucao.FieldByName(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"))->AsString();
    EXPECT_EQ(chaves, (QStringList{QStringLiteral("60"), QStringLiteral("50"), QStringLiteral("52")}));
    // ASSERT, because the lambda below reads whichever row is current; after a failed search the
    // checks would look at the wrong row.
    ASSERT_TRUE(Q_Instrucao.Locate(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), 50));
    auto f = [&](const char* nome) { return Q_Instrucao.FieldByName(QLatin1String(nome))->AsString(); };
    EXPECT_EQ(f("USUARIO_VISTO"), QStringLiteral("BIA"));
    EXPECT_EQ(f("DATA_VISTO"), QStringLiteral("10/03/2025 08:00:00"));
    EXPECT_EQ(f("USUARIO_APROVACAO"), QStringLiteral("CAIO"));
    EXPECT_EQ(f("DATA_APROVACAO"), QStringLiteral("10/03/2025 08:30:00"));
    EXPECT_EQ(f("DESCRICAO"), QStringLiteral("Nao Protestar"));
    // The rows were inserted with user number 0, and the query turns that number into the login
    // name.
    EXPECT_EQ(f("USERNAME"), QStringLiteral("QUIRA"));
    ASSERT_TRUE(Q_Instrucao.Locate(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), 52));
    // Row 52 has no endorsement. It still appears in the result, with an empty endorser, so a
    // missing match does not drop the instruction.
    EXPECT_TRUE(Q_Instrucao.FieldByName(QStringLiteral("USUARIO_VISTO"))->IsNull());

    ASSERT_TRUE(Q_Instrucao.Locate(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"), 50));
    // The tab's delete takes an endorsed instruction too; its endorsements stay as history.
    Q_Instrucao.Delete();
    // Delete works on the query's cached rows; ApplyUpdates sends the prepared delete statement to
    // the database and CommitUpdates then clears the pending changes.
    Q_Instrucao.ApplyUpdates();
    Q_Instrucao.CommitUpdates();
    EXPECT_EQ(quira.numero(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO_RECEBER = 50")), 0);
    EXPECT_EQ(quira.numero(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_PAGAR_APROVACAO WHERE SEQUENCIAL_INSTRUCAO_RECEBER = 50")), 3);

    // The 600-character observation shows its first 250 characters.
    Q_Instrucao.Close();
    // The query is closed before the parameter changes and opened again afterwards, so the rows
    // read next belong to title 4.
    Q_Instrucao.ParamByName(QStringLiteral("SEQUENCIAL")).SetAsFloat(4);
    Q_Instrucao.Open();
    // Makes sure the text is longer than the limit; with a short one the comparison with its first
    // 250 characters would prove nothing.
    ASSERT_EQ(f("OBSERVACAO").size(), 600);
    EXPECT_EQ(f("OBSERVACAO_MOSTRAR"), f("OBSERVACAO").left(250));

    // Title 1: the protest went in remittance 15; the abatement was also answered by the return.
    Q_Instrucao.Close();
    Q_Instrucao.ParamByName(QStringLiteral("SEQUENCIAL")).SetAsFloat(1);
    Q_Instrucao.Open();
    // Two rows are needed, since the checks move from the first to the second with Next and not by
    // key.
    ASSERT_EQ(Q_Instrucao.RecordCount(), 2);
    EXPECT_EQ(f("NUMERO_REMESSA"), QStringLiteral("15"));
    EXPECT_EQ(Q_Instrucao.FieldByName(QStringLiteral("DATA_REMESSA"))->AsDate(), QDate(2024, 8, 6));
    // Sent but not answered: the remittance columns are filled while the return number and date
    // stay null, so the two steps are shown independently.
    EXPECT_TRUE(Q_Instrucao.FieldByName(QStringLiteral("SEQUENCIAL_RETORNO"))->IsNull());
    EXPECT_TRUE(Q_Instrucao.FieldByName(QStringLiteral("DATA_RETORNO"))->IsNull());
    Q_Instrucao.Next();
    EXPECT_EQ(f("SEQUENCIAL_RETORNO"), QStringLiteral("1"));
    EXPECT_EQ(Q_Instrucao.FieldByName(QStringLiteral("DATA_RETORNO"))->AsDate(), QDate(2024, 8, 8));
}

} // namespace
