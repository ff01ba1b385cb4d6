// The field edits, lookups and account checks of the receivable-title record screen, on a private X
// display over the list's own row (the list as the carrier of one title) on the demo database, with
// both clocks at 10/03/2025 09:00. Lookups are answered by a modal driver that reads the dialog's
// statement and picks a row by its result column, or cancels.

#include "module/foundation/C_PesquisaGlobal.h"
#include "module/receivables/ContaTituloReceber.h"
#include "module/receivables/U_Titulo_Receber_Novo.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "tests/module/receivables/InstrucaoTestSupport.h"
#include "tests/platform/ui/DisplayTestSupport.h"

#include <algorithm>
#include <functional>

namespace quira::test {
namespace {

using namespace quira::receivables;

// Initialised at program start-up, before GoogleTest runs a test, so the display is requested
// ahead of the first SetUp.
const bool onDisplay = RequestDisplay();

// What a lookup showed, and the values of its result column it offered.
struct Consultado {
    // The statement as it stood while the dialog was showing; empty when no dialog opened.
    QString sql;
    // One-based, as the dialog's ResultField counts; pesquisa subtracts 1 to index the query's
    // fields, so 2 means Fields(1).
    int resultado = 0;
    bool palavra = false;
    // Sorted by length and then by text, not in the order the query returned the rows.
    QStringList oferecidos;
    // How often the modal driver was entered. 0 means that the action opened no form, and the
    // other members then hold their defaults.
    int vezes = 0;
};

// Holds one demo session, one title list and the record screen that belongs to it. A test opens a
// title with abre or novo, sets fields through campo and calls the screen's event handlers
// directly; fecha drops what is unsaved. The screen and the tests work on the same query, q, so a
// value set through campo is what the handlers see. Exceptions reported to the application land in
// erros, and the session's traced statements in rastro.
class CamposTest : public ui::test::DisplayTest {
protected:
    // Order matters: the clock is fixed and the settings are written before the list is created,
    // and the two lookup forms exist before an action can open one.
    void SetUp() override
    {
        DisplayTest::SetUp();
        // Returning from the base SetUp does not end this one, so a skipped test must leave here
        // too; lista then stays null, which the delete in TearDown accepts.
        if (IsSkipped())
            return;
        Clock::setFixed(Agora);
        // An exception that reaches the application is kept rather than lost, so a test can end by
        // requiring erros to be empty. Handlers a test calls directly throw to the test instead.
        ui::Application().OnException = [this](QObject*, const std::exception& e) { erros << QString::fromUtf8(e.what()); };
        sessao.sql().setTrace([this](const QString& s) { rastro << s; });
        // pesquisa recognises a dialog by comparing its address with these two globals, so both
        // forms must be created here.
        ui::Application().CreateForm(F_PesquisaGlobal);
        ui::Application().CreateForm(F_PesquisaGlobal5);
        // The emitter edit is open.
        executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET UTILIZA_EMITENTE_TITULO = 1"));
        lista = ui::TForm::Create<TF_Titulo_Receber_Novo>(nullptr);
        // F and q belong to the list; they are valid until TearDown deletes lista.
        F = lista->Detalhe();
        q = lista->Q_Titulo_Receber;
    }
    // The list goes first, while session, application and display still exist. The callbacks
    // capture this fixture, so they are removed before it is destroyed.
    void TearDown() override
    {
        delete lista;
        ui::Application().OnException = nullptr;
        // Members are destroyed in reverse order, so rastro dies before sessao; a trace left in
        // place could write to a dead list.
        sessao.sql().setTrace({});
        Clock::reset();
        DisplayTest::TearDown();
        // The globals outlive the fixture. Clearing them keeps the next test from comparing
        // against forms of this one.
        F_PesquisaGlobal = nullptr;
        F_PesquisaGlobal5 = nullptr;
    }

    // Loads the list with the one title of key `chave`. novo passes -1, a key without a title, to
    // get an open but empty query to insert into.
    void abreLista(double chave)
    {
        // The query is closed first so that the new parameter values take effect at the next Open.
        q->Close();
        q->ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(0);
        q->ParamByName(QStringLiteral("CHAVE")).SetAsFloat(chave);
        // The three state filters are switched on together, so a title is found by its key
        // whatever its state; the written-off title 2 opens the same way as the open title 1.
        for (const char* s : {"ABERTO", "LIQUIDADO", "VENCIDO"})
            q->ParamByName(QLatin1String(s)).SetAsString(QStringLiteral("S"));
        q->Open();
    }
    // A stored title in edit, as the change button leaves it, on the showing screen.
    void abre(double chave)
    {
        abreLista(chave);
        // A failed ASSERT leaves abre but not the test that called it.
        ASSERT_FALSE(q->IsEmpty()) << chave;
        // The query is put in edit before the screen shows, so the screen's showing code already
        // meets a record in edit.
        q->Edit();
        mostra();
    }
    void novo()
    {
        abreLista(-1);
        q->Insert();
        mostra();
    }
    // Shows the screen without a modal loop, so control comes back to the test; the pending events
    // are then processed so that the showing is finished before a handler is called.
    void mostra()
    {
        F->Show();
        QCoreApplication::processEvents();
    }
    // Ends a showing without saving. After a successful save the query is back in browse and there
    // is nothing to cancel; otherwise the cancel discards the edit or insert, and the stored row
    // is as before for the next case.
    void fecha()
    {
        F->hide();
        if (q->State() != db::dsBrowse)
            q->Cancel();
    }
    db::Field* campo(const char* n) { return q->FieldByName(QLatin1String(n)); }
    void executa(const QString& s) { sessao.executa(s); }
    QString texto(const QString& s) { return sessao.texto(s); }

    // Runs `acao`; the lookup it opens picks the row whose result column is `escolha` (null:
    // cancels).
    Consultado pesquisa(const std::function<void()>& acao, const QVariant& escolha)
    {
        // The driver below fills c while `acao` runs. The dialog is modal, so it has been answered
        // and closed by the time `acao` returns.
        Consultado c;
        // The lambda refers to locals of this call, which is why the driver is removed again
        // before the function returns.
        ui::Application().SetModalDriver([&](ui::TForm& f) {
            ++c.vezes;
            db::Query* consulta = nullptr;
            ui::TSpeedButton* ok = nullptr;
            ui::TSpeedButton* cancela = nullptr;
            // The two lookup forms offer the same members but are handled as separate objects; the
            // branches pick out query, buttons and settings so that the rest is written once.
            if (&f == F_PesquisaGlobal) {
                consulta = F_PesquisaGlobal->Query;
                ok = F_PesquisaGlobal->B_OK;
                cancela = F_PesquisaGlobal->B_Cancela;
                c.resultado = F_PesquisaGlobal->ResultField;
                c.palavra = F_PesquisaGlobal->WordSearch;
            } else if (&f == F_PesquisaGlobal5) {
                consulta = F_PesquisaGlobal5->Query;
                ok = F_PesquisaGlobal5->B_OK;
                cancela = F_PesquisaGlobal5->B_Cancela;
                c.resultado = F_PesquisaGlobal5->ResultField;
                c.palavra = F_PesquisaGlobal5->WordSearch;
            } else {
                // A form that is not a lookup is reported and closed; left open, its modal loop
                // would have nobody to answer it.
                ADD_FAILURE() << "unexpected form " << f.Name().toStdString();
                f.Close();
                return;
            }
            c.sql = consulta->SQL().Text();
            // The column is remembered by name because Locate needs a name. With a result field of
            // 2 this is the name of Fields(1).
            const QString coluna = consulta->Fields(c.resultado - 1)->FieldName();
            // Reading the offers leaves the query at its end; the row to confirm is set afterwards
            // by Locate.
            for (consulta->First(); !consulta->Eof(); consulta->Next())
                c.oferecidos << consulta->FieldByName(coluna)->AsString();
            // The lookups' statements set no order (nor does the server keep one without it):
            // what is offered counts, in the order of the keys.
            std::sort(c.oferecidos.begin(), c.oferecidos.end(), [](const QString& a, const QString& b) {
                // Shorter texts first gives whole numbers their numeric order: "1", "81", "342". A
                // plain text comparison would put "342" before "81".
                return a.size() != b.size() ? a.size() < b.size() : a < b;
            });
            // A null choice cancels without touching the query. A choice that is not among the
            // rows is recorded as a failure and cancelled too, so the dialog closes either way.
            if (escolha.isNull() || !consulta->Locate(coluna, escolha)) {
                if (!escolha.isNull())
                    ADD_FAILURE() << "not offered: " << escolha.toString().toStdString();
                cancela->click();
            } else {
                // Locate has made the chosen row current, and that is the row OK confirms.
                ok->click();
            }
        });
        acao();
        ui::Application().SetModalDriver({});
        return c;
    }
    // Calls the key handler directly with no shift state, so the test does not depend on keyboard
    // focus. The key is a named variable because the handler may take it by reference.
    static void f3(ui::TDBEdit* edit)
    {
        int key = Qt::Key_F3;
        edit->OnKeyDown(edit, key, {});
    }
    // Counts statements, not occurrences: a statement that contains the text twice counts once.
    // The count covers what was traced since SetUp or the last rastro.clear().
    int contaNoRastro(const QString& trecho) const
    {
        int n = 0;
        for (const QString& s : rastro)
            if (s.contains(trecho, Qt::CaseInsensitive))
                ++n;
        return n;
    }

    // Declared first and so destroyed last, after the dialogs and the lists its trace wrote to.
    Sessao sessao;
    // Answers message boxes. The expected message is queued before the action that shows it, and
    // Verify afterwards checks that it came.
    ui::TScopedDialogs dialogos;
    // Owned here, created in SetUp and deleted in TearDown; F and q are borrowed from it.
    TF_Titulo_Receber_Novo* lista = nullptr;
    TF_Titulo_Receber_Novo_Detalhe* F = nullptr;
    db::Query* q = nullptr;
    QStringList rastro;
    QStringList erros;
};

// ---------------------------------------------------------------------------------------------
// Lookups

TEST_F(CamposTest, EachLookupOpensItsStatementAndAChoiceRunsTheExit)
{
    struct Caso {
        // The component's name, looked up at run time, so that one loop can serve different edits.
        const char* edit;
        QStringList trechos;   // parts of the statement
        int resultado;
        bool palavra;
        // A variant because the keys differ in type: most are numbers, the title species is the
        // text "DM".
        QVariant escolha;
        const char* campo;
        const char* descricao;      // the display column the exit fills
        const char* esperado;
    };
    // DBEdit11 and DBEdit30 search the same table but fill different fields, the local company and
    // the company, so each has its own row. The result column is 2 except for the collection
    // species, whose key comes first.
    const QList<Caso> casos = {
        {"DBEdit11", {"FROM QUIRA_FIS.Empresa", "razao_social like :wordsearch", "QUIRA.PERMISSAO_EMPRESA(Empresa.Codigo_Empresa)=1"},
         2, true, 2, "CODIGO_EMPRESA_LOCAL", "RAZAO_SOCIAL_EMPRESA_ORIGEM", "Quira Demonstração Comércio Ltda"},
        {"DBEdit30", {"FROM QUIRA_FIS.Empresa"}, 2, true, 1, "CODIGO_EMPRESA", "RAZAO_SOCIAL_EMPRESA", "Quira Demonstração Indústria Ltda"},
        {"DBEdit12", {"FROM QUIRA_FIN.ESPECIE_TITULO", "ORDER BY descricao"}, 2, false, "DM", "CODIGO_ESPECIE",
         "DESCRICAO_ESPECIE_TITULO", "DUPLICATA MERCANTIL"},
        {"DBEdit2", {"quira_ven.v_entidade e", "cliente.id_entidade = e.id_entidade"}, 2, true, 203, "CODIGO_CLIENTE",
         "RAZAO_SOCIAL_CLIENTE", "ARMAZEM CENTRAL LTDA"},
        {"DBEdit14", {"quira_ven.v_entidade e", "Razao_Social like :wordsearch"}, 2, true, 204, "CODIGO_CLIENTE_EMITENTE", "EMITENTE",
         "JOSE PEREIRA"},
        {"DBEdit3", {"SELECT /*PRG #4050*/ X.* FROM(", "grupo_empenho.tipo in ('R','I')",
                     "quira_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) = 0", "ORDER BY X.\"Código\""},
         2, true, 3102, "CODIGO_EMPENHO", "DESCRICAO_EMPENHO", "PRESTACAO DE SERVICOS"},
        {"DBEdit8", {"FROM QUIRA_FIN.ESPECIE_COBRANCA", "DESCRICAO like :wordsearch"}, 1, true, 2, "ID_ESPECIE_COBRANCA",
         "DESCRICAO_ESPECIE_COBRANCA", "CARTEIRA"},
        {"DBEdit27", {"FROM QUIRA_FIN.Banco", "nome like :wordsearch"}, 2, true, 237, "CODIGO_BANCO", "NOME_BANCO",
         "Banco Bradesco S.A."},
        {"DBEdit13", {"FROM QUIRA_FIN.Indice"}, 2, false, 3, "CODIGO_INDICE", "DESCRICAO_INDICE", "EURO"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.edit);
        // Each lookup gets a fresh record, so a value one exit leaves cannot help the next case
        // pass.
        novo();
        // The cast gives null both for a name that does not exist and for a component of another
        // type; either one ends the test.
        auto* edit = dynamic_cast<ui::TDBEdit*>(F->FindComponent(QLatin1String(c.edit)));
        ASSERT_TRUE(edit);
        // A cancel changes nothing.
        const QVariant antes = campo(c.campo)->Value();
        Consultado cancelado = pesquisa([&] { f3(edit); }, QVariant());
        EXPECT_EQ(cancelado.vezes, 1);
        EXPECT_EQ(campo(c.campo)->Value(), antes);
        // A choice lands in the field and runs the exit.
        Consultado r = pesquisa([&] { f3(edit); }, c.escolha);
        // Trimmed because a statement may start with blanks or a line break before SELECT.
        EXPECT_TRUE(r.sql.trimmed().startsWith(QLatin1String("SELECT /*PRG #4050*/"))) << r.sql.toStdString();
        for (const QString& t : c.trechos)
            EXPECT_TRUE(r.sql.contains(t)) << t.toStdString() << "\n" << r.sql.toStdString();
        EXPECT_EQ(r.resultado, c.resultado);
        EXPECT_EQ(r.palavra, c.palavra);
        // Compared as text, so the number 203 and the code "DM" go through the same check.
        EXPECT_EQ(campo(c.campo)->AsString(), c.escolha.toString());
        EXPECT_EQ(campo(c.descricao)->AsString(), QString::fromUtf8(c.esperado));
        fecha();
    }
    // F3 does nothing while the button is disabled.
    novo();
    F->b_banco->SetEnabled(false);
    // The choice 237 is valid, so a dialog that did open would succeed quietly; the count of 0 is
    // what shows that none did.
    EXPECT_EQ(pesquisa([&] { f3(F->DBEdit27); }, 237).vezes, 0);
    fecha();
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// The lookup depends on the client in the record and on a setting: client 201 has agent 1, no
// client offers nobody, and with the filter off both agents are offered.
TEST_F(CamposTest, TheAgentsOfferedAreThoseOfTheClient)
{
    novo();
    campo("CODIGO_CLIENTE")->SetAsInteger(201);
    Consultado r = pesquisa([&] { f3(F->DBEdit16); }, 1);
    EXPECT_TRUE(r.sql.contains(QLatin1String("AND EXISTS(SELECT codigo_representante FROM QUIRA_FIN.Cliente_Representante")));
    EXPECT_EQ(r.oferecidos, QStringList{QStringLiteral("1")});
    EXPECT_EQ(campo("RAZAO_SOCIAL_REPRESENTANTE")->AsString(), QStringLiteral("ANA REPRESENTACOES LTDA"));
    campo("CODIGO_CLIENTE")->Clear();
    // With the client cleared there is no row to choose, so the lookup is cancelled and just its
    // empty offer is checked.
    EXPECT_TRUE(pesquisa([&] { f3(F->DBEdit16); }, QVariant()).oferecidos.isEmpty());
    fecha();
    // Written between two showings, while the screen is hidden, so that the next novo works with
    // the new setting.
    executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET FILTRA_AGENTE_TITULO_RECEBER = 0"));
    novo();
    EXPECT_EQ(pesquisa([&] { f3(F->DBEdit16); }, QVariant()).oferecidos, (QStringList{"1", "2"}));
    fecha();
}

TEST_F(CamposTest, TheCostObjectLookupOffersTheAccountsCostObjects)
{
    // Without a WHERE this applies to the parameters of each company, so the cost object edit is
    // visible whichever company the new title starts with.
    executa(QStringLiteral("UPDATE QUIRA_FIN.PARAMETROS SET OBRIGATORIO_OBJETO_CUSTO = 1"));
    novo();
    EXPECT_TRUE(F->DBEdit15->Visible());
    // The commitment must be set before the lookup, as it decides what is offered: 1 and 4 for
    // 3101.
    campo("CODIGO_EMPENHO")->SetAsInteger(3101);
    Consultado r = pesquisa([&] { f3(F->DBEdit15); }, 4);
    EXPECT_EQ(r.resultado, 2);
    EXPECT_TRUE(r.palavra);
    EXPECT_EQ(r.oferecidos, (QStringList{"1", "4"}));
    EXPECT_EQ(campo("CODIGO_OBJETO_CUSTO")->AsInteger(), 4);
    EXPECT_EQ(campo("DESCRICAO_OBJETO_CUSTO")->AsString(), QStringLiteral("LINHA EXPORTACAO"));
    // Can be read after the dialog has closed because the form was created in SetUp and is reused,
    // not destroyed.
    EXPECT_EQ(F_PesquisaGlobal5->ComboBox2->Text(), QStringLiteral("Contendo"));
    fecha();
}

// ---------------------------------------------------------------------------------------------
// Exits

TEST_F(CamposTest, ClientAssignorEmitterAndAgentExits)
{
    novo();
    campo("CODIGO_CLIENTE")->SetAsInteger(201);
    // The exit does more than name the client: it also copies code and name to the assignor.
    F->DBEdit2Exit(F->DBEdit2);
    EXPECT_EQ(campo("RAZAO_SOCIAL_CLIENTE")->AsString(), QStringLiteral("MERCADO BOA VISTA LTDA"));
    EXPECT_EQ(F->Label32->Caption(), QStringLiteral("22.333.444/0001-81"));
    EXPECT_EQ(campo("CODIGO_CEDENTE")->AsInteger(), 201);
    EXPECT_EQ(campo("RAZAO_SOCIAL_CEDENTE")->AsString(), QStringLiteral("MERCADO BOA VISTA LTDA"));
    fecha();

    // Customer 204 keeps its row but loses its entity. The screen reports it as inactive, with its
    // name, while 999, which has no row, is reported as not registered.
    executa(QStringLiteral("UPDATE QUIRA_FIN.CLIENTE SET ID_ENTIDADE = NULL WHERE CODIGO_CLIENTE = 204"));
    executa(QStringLiteral("UPDATE QUIRA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 16"));
    struct Caso {
        const char* campo;
        int codigo;
        // Pointers to members let the table name an edit and its handler without an instance; F
        // supplies it when the case runs.
        ui::TDBEdit* TF_Titulo_Receber_Novo_Detalhe::*edit;
        void (TF_Titulo_Receber_Novo_Detalhe::*saida)(QObject*);
        QString mensagem;
        const char* nome;   // the name the exit leaves
    };
    namespace M = MensagensTituloReceber;
    using T = TF_Titulo_Receber_Novo_Detalhe;
    const Caso casos[] = {
        {"CODIGO_CLIENTE", 202, &T::DBEdit2, &T::DBEdit2Exit, M::ClienteInativo, "DISTRIBUIDORA HORIZONTE LTDA"},
        // A code without a customer row, and a customer without an entity.
        {"CODIGO_CLIENTE", 999, &T::DBEdit2, &T::DBEdit2Exit, M::ClienteNaoCadastrado, ""},
        {"CODIGO_CLIENTE", 204, &T::DBEdit2, &T::DBEdit2Exit, M::ClienteInativo, "JOSE PEREIRA"},
        {"CODIGO_CEDENTE", 999, &T::edtCedente, &T::edtCedenteExit, M::CedenteNaoCadastrado, ""},
        {"CODIGO_CEDENTE", 202, &T::edtCedente, &T::edtCedenteExit, M::CedenteInativo, "DISTRIBUIDORA HORIZONTE LTDA"},
        {"CODIGO_CLIENTE_EMITENTE", 202, &T::DBEdit14, &T::DBEdit14Exit, M::EmitenteInativo, "DISTRIBUIDORA HORIZONTE LTDA"},
        {"CODIGO_REPRESENTANTE", 2, &T::DBEdit16, &T::DBEdit16Exit, M::AgenteInativo, "PAULO MENDES"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + std::to_string(c.codigo));
        novo();
        // Qt gives keyboard focus in the active window, and the case checks below which control
        // the refusal focused.
        F->activateWindow();
        campo(c.campo)->SetAsInteger(c.codigo);
        dialogos->ExpectMessage(ui::mtError, c.mensagem, ui::mrOk);
        // The handler is called directly, so the EAbort that stops the user from leaving the edit
        // arrives here and not in erros.
        EXPECT_THROW((F->*c.saida)(F->*c.edit), EAbort);
        // Checked inside the loop, so a missing message is reported under the case that lacks it.
        dialogos->Verify();
        // Each code field has its own name field; the last branch is the agent, the one code left
        // in the table.
        const char* nome = QLatin1String(c.campo) == QLatin1String("CODIGO_CLIENTE") ? "RAZAO_SOCIAL_CLIENTE"
                         : QLatin1String(c.campo) == QLatin1String("CODIGO_CEDENTE") ? "RAZAO_SOCIAL_CEDENTE"
                         : QLatin1String(c.campo) == QLatin1String("CODIGO_CLIENTE_EMITENTE") ? "EMITENTE"
                                                                                                : "RAZAO_SOCIAL_REPRESENTANTE";
        // The name is filled even when the code is refused: 202 leaves its name on the screen,
        // while 999, which has none, leaves it empty.
        EXPECT_EQ(campo(nome)->AsString(), QString::fromUtf8(c.nome));
        EXPECT_EQ(F->ActiveControl(), static_cast<ui::TControl*>(F->*c.edit));
        // A refused client is not copied to the assignor, unlike the accepted 201 above.
        if (QLatin1String(c.campo) == QLatin1String("CODIGO_CLIENTE"))
            EXPECT_TRUE(campo("CODIGO_CEDENTE")->IsNull());
        fecha();
    }
}

TEST_F(CamposTest, CompanyExitShowsTheCostObjectAndAnInactiveCostObjectIsRefused)
{
    // Company 2 alone asks for the cost object, so the edit must be hidden at first and appear
    // through the change of company.
    executa(QStringLiteral("UPDATE QUIRA_FIN.PARAMETROS SET OBRIGATORIO_OBJETO_CUSTO = 1 WHERE CODIGO_EMPRESA = 2"));
    novo();
    EXPECT_FALSE(F->DBEdit15->Visible());
    campo("CODIGO_EMPRESA")->SetAsInteger(2);
    F->DBEdit30Exit(F->DBEdit30);
    EXPECT_EQ(campo("RAZAO_SOCIAL_EMPRESA")->AsString(), QStringLiteral("Quira Demonstração Comércio Ltda"));
    // The exit has moved the parameter query to the new company; the visibility checked next
    // depends on that company's parameters.
    EXPECT_EQ(F->Q_Parametro().FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsInteger(), 2);
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{F->DBEdit15, F->lbObjetoCusto, F->b_objeto_custo, F->DBTextObjetoCusto})
        EXPECT_TRUE(c->Visible()) << c->Name().toStdString();
    fecha();
    // The next title, of a company that does not ask for it, still shows them.
    novo();
    EXPECT_TRUE(F->DBEdit15->Visible());
    campo("CODIGO_OBJETO_CUSTO")->SetAsInteger(3);
    dialogos->ExpectMessage(ui::mtWarning, QStringLiteral("Objeto de Custo Desativado!!"), ui::mrOk);
    EXPECT_THROW(F->DBEdit15Exit(F->DBEdit15), EAbort);
    // As with the other exits, the name is shown before the refusal.
    EXPECT_EQ(campo("DESCRICAO_OBJETO_CUSTO")->AsString(), QStringLiteral("LINHA DESCONTINUADA"));
    fecha();
}

// PLANO_CONTAS_UNIFICADO decides how a refusal is worded. The same update of commitment 3102 gives
// "Conta Contábil Desativada!!" with 1 and "Empenho Desativado!!" with 0, so both states are
// prepared alike and run twice.
TEST_F(CamposTest, CommitmentExitRefusals)
{
    struct Caso {
        const char* nome;
        int unificado;
        // Statements that bring about the refusal; they run before the title is opened and are
        // undone at the end of the case.
        QStringList preparo;
        int empenho;
        QString mensagem;
    };
    // In the first case account 90 is inserted under parent 11, so the account of 3101 is no
    // longer at the last level. In the third, 3999 has no ledger account at all and is reported
    // like a deactivated one.
    const QList<Caso> casos = {
        {"não folha", 1,
         {"INSERT INTO QUIRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, POSSUI_CENTRO_CUSTO, "
          "CODIGO_CONTA_CONTABIL_PAI) VALUES (90, 1, 310101, 'SUB', 0, 11)"},
         3101, QStringLiteral("Não pode haver lançamentos para conta 3101 porque ela não é do Ultimo Nível")},
        {"inativa", 1, {"UPDATE QUIRA_GER.EMPENHO SET ATIVO = 0 WHERE CODIGO_EMPENHO = 3102"}, 3102,
         QStringLiteral("Conta Contábil Desativada!!")},
        {"sem conta contábil", 1,
         {"INSERT INTO QUIRA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_GRUPO_EMPENHO) VALUES (3999, 'SEM CONTA', 1)"}, 3999,
         QStringLiteral("Conta Contábil Desativada!!")},
        {"não financeira", 1, {"UPDATE QUIRA_GER.EMPENHO SET TIPO_EMPENHO_FINANCEIRO = 0 WHERE CODIGO_EMPENHO = 3102"}, 3102,
         QStringLiteral("Conta Contábil não ativada para Financeiro!!")},
        {"empenho inativo", 0, {"UPDATE QUIRA_GER.EMPENHO SET ATIVO = 0 WHERE CODIGO_EMPENHO = 3102"}, 3102,
         QStringLiteral("Empenho Desativado!!")},
        {"empenho não financeiro", 0, {"UPDATE QUIRA_GER.EMPENHO SET TIPO_EMPENHO_FINANCEIRO = 0 WHERE CODIGO_EMPENHO = 3102"}, 3102,
         QStringLiteral("Empenho não ativado para Financeiro!!")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET PLANO_CONTAS_UNIFICADO = %1").arg(c.unificado));
        for (const QString& s : c.preparo)
            executa(s);
        novo();
        F->activateWindow();
        campo("CODIGO_EMPENHO")->SetAsInteger(c.empenho);
        dialogos->ExpectMessage(ui::mtWarning, c.mensagem, ui::mrOk);
        EXPECT_THROW(F->DBEdit3Exit(F->DBEdit3), EAbort);
        dialogos->Verify();
        EXPECT_EQ(F->ActiveControl(), static_cast<ui::TControl*>(F->DBEdit3));
        fecha();
        // Resets the commitments as a whole, so the clean-up need not know which one the case
        // changed. The cases share one database, and a row left inactive would bring up the wrong
        // message in the next.
        executa(QStringLiteral("UPDATE QUIRA_GER.EMPENHO SET ATIVO = 1, TIPO_EMPENHO_FINANCEIRO = 1"));
        executa(QStringLiteral("DELETE FROM QUIRA_FIS.CONTA_CONTABIL WHERE CODIGO_CONTA_CONTABIL = 90"));
    }
    // An accepted commitment names itself.
    executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET PLANO_CONTAS_UNIFICADO = 1"));
    novo();
    campo("CODIGO_EMPENHO")->SetAsInteger(3102);
    F->DBEdit3Exit(F->DBEdit3);
    EXPECT_EQ(campo("DESCRICAO_EMPENHO")->AsString(), QStringLiteral("PRESTACAO DE SERVICOS"));
    fecha();
}

// Runs the species exit before the value exit, because the value exit works out interest and fine
// from the percentages the species brought. Both percentages are 2 and the value is 1000, so an
// amount taken as a percentage is 1000 * 2 / 100 = 20, and the other result equals the stored 2.
TEST_F(CamposTest, ACollectionSpeciesOfTheBankSetsTheBankAndTheValueTheInterestAndFine)
{
    executa(QStringLiteral("UPDATE QUIRA_FIN.ESPECIE_COBRANCA SET PERCENTUAL_MORA_DIARIA = 2, MULTA = 2 WHERE ID_ESPECIE_COBRANCA = 1"));
    struct Caso {
        const char* mora;
        const char* multa;
        double moraDiaria;
        double valorMulta;
    };
    // The two settings are independent and METODO_C differs between them: for the interest it
    // gives 2, for the fine 20. METODO_A gives 20 as interest. A fine setting of "metodo_x" or an
    // empty one gives 2.
    const Caso casos[] = {{"METODO_C", "METODO_C", 2, 20}, {"METODO_A", "metodo_x", 20, 2}, {"metodo_c", "", 2, 2}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.mora) + "/" + c.multa);
        executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET CALCULO_MORA = '%1', CALCULO_MULTA = '%2'")
                    .arg(QLatin1String(c.mora), QLatin1String(c.multa)));
        novo();
        // The amounts expected below hold for the radio group's first option, so the case stops if
        // a new title starts on another.
        ASSERT_EQ(F->AdrockDBRadioGroup1->ItemIndex(), 0);
        campo("ID_ESPECIE_COBRANCA")->SetAsInteger(1);
        F->DBEdit8Exit(F->DBEdit8);
        EXPECT_EQ(campo("DESCRICAO_ESPECIE_COBRANCA")->AsString(), QStringLiteral("COBRANCA BANCARIA ITAU"));
        EXPECT_EQ(campo("CODIGO_BANCO")->AsInteger(), 341);
        EXPECT_EQ(campo("NOME_BANCO")->AsString(), QStringLiteral("Itaú Unibanco S.A."));
        EXPECT_EQ(campo("NUMERO_CONTA")->AsString(), QStringLiteral("12345"));   // the bank's default account
        // The exit also updates the remembered bank code, so it agrees with the bank the species
        // has just set.
        EXPECT_EQ(F->OldCodBanco, 341);
        // The species dictates the bank, so edit and button are closed; the grey colour has to be
        // set along with Enabled and is checked with it.
        EXPECT_FALSE(F->DBEdit27->Enabled());
        EXPECT_EQ(F->DBEdit27->Color(), ui::clBtnFace);
        EXPECT_FALSE(F->b_banco->Enabled());
        // The value comes after the species; its exit turns the percentages held in F->mora and
        // F->multa into the title's amounts.
        campo("VALOR")->SetAsFloat(1000);
        F->DBEdit4Exit(F->DBEdit4);
        EXPECT_DOUBLE_EQ(campo("MORA_DIARIA")->AsFloat(), c.moraDiaria);
        EXPECT_DOUBLE_EQ(campo("MULTA")->AsFloat(), c.valorMulta);
        for (ui::TControl* e : std::initializer_list<ui::TControl*>{F->DBEdit5, F->DBEdit6}) {
            EXPECT_FALSE(e->Enabled());
            EXPECT_EQ(e->Color(), ui::clBtnFace);
        }
        // A portfolio species opens them again and forgets the percentages.
        campo("ID_ESPECIE_COBRANCA")->SetAsInteger(2);
        F->DBEdit8Exit(F->DBEdit8);
        EXPECT_EQ(F->mora, 0);
        EXPECT_EQ(F->multa, 0);
        for (ui::TControl* e : std::initializer_list<ui::TControl*>{F->DBEdit27, F->DBEdit5, F->DBEdit6}) {
            EXPECT_TRUE(e->Enabled());
            EXPECT_EQ(e->Color(), ui::clWindow);
        }
        EXPECT_TRUE(F->b_banco->Enabled());
        // An empty species is accepted and gets a fixed text in place of a name.
        campo("ID_ESPECIE_COBRANCA")->Clear();
        F->DBEdit8Exit(F->DBEdit8);
        EXPECT_EQ(campo("DESCRICAO_ESPECIE_COBRANCA")->AsString(), QStringLiteral("< Todos >"));
        fecha();
    }
}

// Goes through the amount, date and currency exits on one new title, then opens a stored one for
// the profit or loss, which the exit calculates for stored titles.
TEST_F(CamposTest, CurrencyValueDueDateDiscountAndProfitOrLoss)
{
    // The rate is set for the day the clock is fixed at, so the conversion is 1000 * 5.1234 =
    // 5123.40.
    executa(QStringLiteral("UPDATE QUIRA_FIN.COTACAO_INDICE SET VALOR = 5.1234 WHERE CODIGO_INDICE = 2 "
                           "AND DATA = TO_DATE('10/03/2025', 'DD/MM/YYYY')"));
    novo();
    campo("CODIGO_INDICE")->SetAsInteger(2);
    campo("VALOR")->SetAsFloat(1000);
    F->DBEdit4Exit(F->DBEdit4);
    for (const char* c : {"VALOR_ABERTO", "VALOR_CONVERTIDO", "VALOR_ATUALIZADO"})
        EXPECT_NEAR(campo(c)->AsFloat(), 5123.40, 1e-9) << c;
    // This one stays in the title's own currency, 1000, while the three fields above hold the
    // converted amount.
    EXPECT_DOUBLE_EQ(campo("VALOR_TOTAL_CONVERTIDO")->AsFloat(), 1000);
    EXPECT_TRUE(F->pMoedaEstrangeira->Visible());
    EXPECT_EQ(F->lbMoedaEstrangeira->Caption(), QStringLiteral("US$"));
    F->DBEdit13Exit(F->DBEdit13);
    EXPECT_EQ(campo("DESCRICAO_INDICE")->AsString(), QStringLiteral("DOLAR AMERICANO"));
    // The rate is shown with five decimals and a decimal comma, so 5.1234 becomes 5,12340.
    EXPECT_EQ(campo("COTACAO_DIA")->AsString(), QStringLiteral("10/03/2025 - R$ 5,12340"));
    EXPECT_TRUE(F->Label45->Visible());
    EXPECT_TRUE(F->DBText28->Visible());
    EXPECT_TRUE(F->DBTextMoeda1->Visible());
    // Index 1 needs no conversion display, so the labels that the dollar had opened must close
    // again.
    campo("CODIGO_INDICE")->SetAsInteger(1);
    F->DBEdit13Exit(F->DBEdit13);
    EXPECT_FALSE(F->Label45->Visible());
    EXPECT_FALSE(F->DBText28->Visible());
    EXPECT_FALSE(F->DBTextMoeda1->Visible());
    EXPECT_FALSE(F->DBTextMoeda2->Visible());

    // The first due date of a new title is its due date, which locks.
    campo("DATA_VENCIMENTO_ORIGINAL")->SetAsDateTime(makeDateTime(QDate(2025, 3, 20)));
    F->AdrockDBDateTimeEdit2Exit(F->AdrockDBDateTimeEdit2);
    EXPECT_EQ(campo("DATA_VENCIMENTO")->AsDateTime(), makeDateTime(QDate(2025, 3, 20)));
    EXPECT_FALSE(F->AdrockDBDateTimeEdit3->Enabled());
    // An empty discount is 0 and has no date.
    campo("DESCONTO")->Clear();
    // A date is set on purpose, so that the null found after the exit is the exit's doing.
    campo("DATA_DESCONTO")->SetAsDateTime(makeDateTime(QDate(2025, 3, 15)));
    // Entering the discount opens its date edit for typing; leaving it with 0 clears the date
    // again.
    F->DBEdit7Enter(F->DBEdit7);
    EXPECT_FALSE(F->DBDateEdit4->ReadOnly());
    F->DBEdit7Exit(F->DBEdit7);
    EXPECT_FALSE(campo("DESCONTO")->IsNull());
    EXPECT_EQ(campo("DESCONTO")->AsFloat(), 0);
    EXPECT_TRUE(campo("DATA_DESCONTO")->IsNull());
    // A title not yet stored keeps its profit or loss.
    campo("VALOR_LUCRO_PERDA")->SetAsFloat(12);
    campo("CODIGO_INDICE_LUCRO_PERDA")->SetAsInteger(2);
    F->DBLookupComboBox3Exit(F->DBLookupComboBox3);
    EXPECT_EQ(campo("VALOR_LUCRO_PERDA")->AsFloat(), 12);
    fecha();

    // A stored title: its open amount at the currency's rate on its due date.
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, TO_DATE('20/03/2025', 'DD/MM/YYYY'), 5.2)"));
    // Nothing received and no write-off date make the open amount the full 1000.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET VALOR = 1000, VALOR_RECEBIDO = 0, DATA_BAIXA = NULL, "
                           "DATA_VENCIMENTO = TO_DATE('20/03/2025', 'DD/MM/YYYY') WHERE SEQUENCIAL_TITULO_RECEBER = 60"));
    abre(60);
    EXPECT_EQ(F->DBLookupComboBox3->ListKeys().size(), 3);
    campo("CODIGO_INDICE_LUCRO_PERDA")->SetAsInteger(2);
    F->DBLookupComboBox3Exit(F->DBLookupComboBox3);
    EXPECT_NEAR(campo("VALOR_LUCRO_PERDA")->AsFloat(), 5200, 1e-9);
    fecha();
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// ---------------------------------------------------------------------------------------------
// The account

TEST_F(CamposTest, ABankChangeProposesItsDefaultAccountWhichTheExitResolves)
{
    // Title 1 is stored at bank 341 with account 1, number "12345"; the later tests build on the
    // same row.
    abre(1);
    // Enter is called before the code changes, in the order a user would cause it, since the exit
    // reacts to a change of bank.
    F->DBEdit27Enter(F->DBEdit27);
    campo("CODIGO_BANCO")->SetAsInteger(237);
    F->DBEdit27Exit(F->DBEdit27);
    EXPECT_EQ(campo("NUMERO_CONTA")->AsString(), QStringLiteral("765432"));
    // The exit proposes just a number. The flag says that the number still has to be resolved to
    // an account, which DBEdit17Exit does before clearing it.
    EXPECT_TRUE(F->Conta.PesquisarConta);
    F->DBEdit17Exit(F->DBEdit17);
    EXPECT_EQ(campo("SEQUENCIAL_CONTA_CORRENTE")->AsInteger(), 2);
    EXPECT_EQ(campo("NOME_CONTA_CORRENTE")->AsString(), QStringLiteral("Bradesco Pagamentos"));
    EXPECT_FALSE(F->Conta.PesquisarConta);
    fecha();

    // With this setting off, the change of bank leaves the old number in place.
    executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET CONTA_CORRENTE_TITULO_RECEBER = 0"));
    abre(1);
    F->DBEdit27Enter(F->DBEdit27);
    campo("CODIGO_BANCO")->SetAsInteger(237);
    F->DBEdit27Exit(F->DBEdit27);
    EXPECT_EQ(campo("NUMERO_CONTA")->AsString(), QStringLiteral("12345"));
    fecha();
}

// A number alone does not identify an account: the bank narrows it down, and with the setting also
// the local company. The test covers several matches, none, a choice by button and a single match,
// and what each leaves in key, number and name.
TEST_F(CamposTest, ATypedNumberResolvesWithinTheBankAndCompany)
{
    // Two accounts "12345" at Itaú (companies 1 and 2): the warning and the lookup.
    abre(1);
    // Setting the number raises PesquisarConta, even though it is the text the title already had;
    // without the flag the exit would have nothing to resolve.
    campo("NUMERO_CONTA")->SetAsString(QStringLiteral("12345"));
    ASSERT_TRUE(F->Conta.PesquisarConta);
    dialogos->ExpectMessage(ui::mtWarning, MensagensConta::VariasContas(), ui::mrOk);
    Consultado r = pesquisa([&] { F->DBEdit17Exit(F->DBEdit17); }, 342);
    EXPECT_TRUE(r.sql.startsWith(QLatin1String("SELECT /*PRG #6025*/"))) << r.sql.toStdString();
    EXPECT_EQ(r.resultado, 5);
    // The lookup offers the bank's accounts: also the demo's Itaú collection accounts 81, 83, 85, 86 and 87.
    EXPECT_EQ(r.oferecidos, (QStringList{"1", "81", "83", "85", "86", "87", "342"}));
    EXPECT_EQ(campo("SEQUENCIAL_CONTA_CORRENTE")->AsInteger(), 342);
    EXPECT_EQ(campo("NOME_CONTA_CORRENTE")->AsString(), QStringLiteral("Itaú Comércio"));
    // A cancel empties number and name.
    campo("NUMERO_CONTA")->SetAsString(QStringLiteral("12345"));
    dialogos->ExpectMessage(ui::mtWarning, MensagensConta::VariasContas(), ui::mrOk);
    pesquisa([&] { F->DBEdit17Exit(F->DBEdit17); }, QVariant());
    EXPECT_TRUE(campo("NUMERO_CONTA")->IsNull());
    EXPECT_TRUE(campo("NOME_CONTA_CORRENTE")->IsNull());
    EXPECT_TRUE(campo("SEQUENCIAL_CONTA_CORRENTE")->IsNull());
    // A number the bank does not have is no account, even where another bank has it.
    campo("NUMERO_CONTA")->SetAsString(QStringLiteral("55555"));
    // No message is expected here: the exit empties key and name but keeps what was typed, and the
    // refusal waits for the save.
    F->DBEdit17Exit(F->DBEdit17);
    EXPECT_TRUE(campo("SEQUENCIAL_CONTA_CORRENTE")->IsNull());
    EXPECT_TRUE(campo("NOME_CONTA_CORRENTE")->IsNull());
    EXPECT_EQ(campo("NUMERO_CONTA")->AsString(), QStringLiteral("55555"));
    F->activateWindow();
    dialogos->ExpectMessage(ui::mtError, MensagensConta::ContaInvalida, ui::mrOk);
    EXPECT_THROW(F->B_Grava->Click(), EAbort);
    dialogos->Verify();
    EXPECT_TRUE(F->isVisible());
    // The stored row still has account 1, so the refused save wrote nothing.
    EXPECT_EQ(texto(QStringLiteral("SELECT TO_CHAR(SEQUENCIAL_CONTA_CORRENTE) FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1")),
              QStringLiteral("1"));
    // The button's choice needs no resolution.
    Consultado b = pesquisa([&] { F->b_conta_correnteClick(F->b_conta_corrente); }, 342);
    EXPECT_EQ(campo("SEQUENCIAL_CONTA_CORRENTE")->AsInteger(), 342);
    EXPECT_EQ(campo("NUMERO_CONTA")->AsString(), QStringLiteral("12345"));
    EXPECT_EQ(campo("NOME_CONTA_CORRENTE")->AsString(), QStringLiteral("Itaú Comércio"));
    // The choice also fills in the number, which by itself would raise the flag; it must be down
    // afterwards, or the next exit would ask about "12345" again.
    EXPECT_FALSE(F->Conta.PesquisarConta);
    fecha();

    // A title stored at Itaú without an account: a number the bank does not have, typed later in
    // the same showing, is refused too (bank and key are what the last save left).
    novo();
    // The fields are set without their exits, so no exit can propose an account and the title is
    // stored with a bank but no number.
    campo("NUMERO_TITULO")->SetAsString(QStringLiteral("CAMPOS 2"));
    campo("CODIGO_CLIENTE")->SetAsInteger(201);
    campo("CODIGO_EMPENHO")->SetAsInteger(3102);
    campo("ID_ESPECIE_COBRANCA")->SetAsInteger(2);
    campo("DATA_VENCIMENTO_ORIGINAL")->SetAsDateTime(makeDateTime(QDate(2025, 4, 10)));
    campo("DATA_VENCIMENTO")->SetAsDateTime(makeDateTime(QDate(2025, 4, 10)));
    campo("VALOR")->SetAsFloat(10);
    campo("CODIGO_BANCO")->SetAsInteger(341);
    F->Grava();
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    // Edits again without a new showing, so the save below meets the state the first save left on
    // the screen.
    q->Edit();
    campo("NUMERO_CONTA")->SetAsString(QStringLiteral("55555"));
    F->DBEdit17Exit(F->DBEdit17);
    ASSERT_TRUE(campo("SEQUENCIAL_CONTA_CORRENTE")->IsNull());
    dialogos->ExpectMessage(ui::mtError, MensagensConta::ContaInvalida, ui::mrOk);
    EXPECT_THROW(F->Grava(), EAbort);
    dialogos->Verify();
    fecha();

    // Restricted to the local company 1, the number is its own account at once.
    executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET UTILIZA_EMPRESA_LOCAL = 1"));
    abre(1);
    ASSERT_EQ(F->nUtilizaEmpresaLocal, 1);
    // Title 1 already has account 1, so the key is cleared first; the 1 expected below then comes
    // from the exit.
    campo("SEQUENCIAL_CONTA_CORRENTE")->Clear();
    campo("NUMERO_CONTA")->SetAsString(QStringLiteral("12345"));
    // No message is queued and no lookup driver is set: company 1 has a single "12345" at this
    // bank, so there is nothing to ask.
    F->DBEdit17Exit(F->DBEdit17);
    EXPECT_EQ(campo("SEQUENCIAL_CONTA_CORRENTE")->AsInteger(), 1);
    EXPECT_EQ(campo("NOME_CONTA_CORRENTE")->AsString(), QStringLiteral("Itaú Movimento"));
    fecha();
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// Covers an account that is already resolved but does not fit the title, which the exits would not
// have let through. Account 2 belongs to bank 237 while the title is at 341; account 342 is at the
// right bank but belongs to company 2, which counts under the restriction.
TEST_F(CamposTest, TheValidationRefusesAnotherBanksOrCompanysAccount)
{
    struct Caso {
        const char* nome;
        int restrito;
        int conta;
        const char* numero;
        QString mensagem;
    };
    const Caso casos[] = {
        {"outro banco", 0, 2, "765432", MensagensConta::ContaInvalida},
        {"outra empresa", 1, 342, "12345", MensagensConta::OutraEmpresa},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET UTILIZA_EMPRESA_LOCAL = %1").arg(c.restrito));
        abre(1);
        F->activateWindow();
        campo("SEQUENCIAL_CONTA_CORRENTE")->SetAsInteger(c.conta);
        campo("NUMERO_CONTA")->SetAsString(QLatin1String(c.numero));
        // Set after the number, because setting the number raises the flag. Lowered, it makes the
        // save take the account as resolved and go on to the validation.
        F->Conta.PesquisarConta = false;
        dialogos->ExpectMessage(ui::mtError, c.mensagem, ui::mrOk);
        EXPECT_THROW(F->B_Grava->Click(), EAbort);
        dialogos->Verify();
        // A refusal empties key and name and raises the flag again, so the wrong account cannot
        // pass at a second try and the number must be resolved anew.
        EXPECT_TRUE(campo("SEQUENCIAL_CONTA_CORRENTE")->IsNull());
        EXPECT_TRUE(campo("NOME_CONTA_CORRENTE")->IsNull());
        EXPECT_TRUE(F->Conta.PesquisarConta);
        EXPECT_EQ(F->ActiveControl(), static_cast<ui::TControl*>(F->DBEdit17));
        EXPECT_EQ(q->State(), db::dsEdit);
        EXPECT_EQ(texto(QStringLiteral("SELECT TO_CHAR(SEQUENCIAL_CONTA_CORRENTE) FROM QUIRA_FIN.TITULO_RECEBER "
                                       "WHERE SEQUENCIAL_TITULO_RECEBER = 1")),
                  QStringLiteral("1"));
        fecha();
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// The account was checked when the title was stored; moving the title to another local company
// must check it again, or a title of company 2 is collected on company 1's account.
TEST_F(CamposTest, AnotherLocalCompanyChecksTheUnchangedAccountAgain)
{
    executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET UTILIZA_EMPRESA_LOCAL = 1"));
    abre(1);
    F->activateWindow();
    // The refusal below is about an account that did not change, so the title must start with
    // account 1.
    ASSERT_EQ(campo("SEQUENCIAL_CONTA_CORRENTE")->AsInteger(), 1);
    campo("CODIGO_EMPRESA_LOCAL")->SetAsInteger(2);
    dialogos->ExpectMessage(ui::mtError, MensagensConta::OutraEmpresa, ui::mrOk);
    EXPECT_THROW(F->B_Grava->Click(), EAbort);
    dialogos->Verify();
    EXPECT_TRUE(campo("SEQUENCIAL_CONTA_CORRENTE")->IsNull());
    // Both columns are read together: the move to company 2 must not be stored without the account
    // either.
    EXPECT_EQ(texto(QStringLiteral("SELECT TO_CHAR(CODIGO_EMPRESA_LOCAL) || '|' || TO_CHAR(SEQUENCIAL_CONTA_CORRENTE) "
                                   "FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1")),
              QStringLiteral("1|1"));
    fecha();
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// A correspondent account forwards to a real one. The save swaps them: the title gets the real
// account and its bank, and the account the user chose moves to the correspondent columns.
TEST_F(CamposTest, ACorrespondentBanksAccountIsStoredAsTheRealAccount)
{
    struct Caso {
        const char* nome;
        int real;
        const char* nomeReal;
    };
    // The second case forwards to the company 2 account "12345": its name is read by its key.
    const Caso casos[] = {{"Itaú Movimento", 1, "Itaú Movimento"}, {"Itaú Comércio", 342, "Itaú Comércio"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        executa(QStringLiteral("UPDATE QUIRA_FIN.CONTA_CORRENTE SET SEQ_CONTA_CORRESPONDENTE = %1 WHERE SEQUENCIAL_CONTA_CORRENTE = 748").arg(c.real));
        abre(1);
        F->DBEdit27Enter(F->DBEdit27);
        // 748 is both this bank's code and the key of its account, so the two 748 in the stored
        // row below are different things.
        campo("CODIGO_BANCO")->SetAsInteger(748);
        F->DBEdit27Exit(F->DBEdit27);
        campo("NUMERO_CONTA")->SetAsString(QStringLiteral("9001"));
        F->DBEdit17Exit(F->DBEdit17);
        // Before the save the title still holds the correspondent account; the swap belongs to
        // saving, not to the exit.
        EXPECT_EQ(campo("SEQUENCIAL_CONTA_CORRENTE")->AsInteger(), 748);
        F->B_Grava->Click();
        ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
        // Real account, its bank, correspondent account, correspondent bank: the second case gives
        // "342|341|748|748".
        EXPECT_EQ(texto(QStringLiteral("SELECT SEQUENCIAL_CONTA_CORRENTE || '|' || CODIGO_BANCO || '|' || SEQ_CONTA_CORRESPONDENTE || '|' || "
                                       "BANCO_CORRESPONDENTE FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1")),
                  QStringLiteral("%1|341|748|748").arg(c.real));
        // Both real accounts have the number "12345", so the number cannot tell the cases apart;
        // the name on the next line can.
        EXPECT_EQ(campo("NUMERO_CONTA")->AsString(), QStringLiteral("12345"));
        EXPECT_EQ(campo("NOME_CONTA_CORRENTE")->AsString(), QString::fromUtf8(c.nomeReal));
        EXPECT_EQ(campo("NUMERO_CONTA_CORRES")->AsString(), QStringLiteral("9001"));
        EXPECT_EQ(campo("NOME_CONTA_CORRES")->AsString(), QStringLiteral("Sicredi Cobrança"));
        EXPECT_EQ(campo("NOME_BANCO_CORRESPONDENTE")->AsString(), QStringLiteral("Banco Cooperativo Sicredi S.A."));
        EXPECT_TRUE(F->Panel8->Visible());
        fecha();
        // Puts title 1 back to account 1 at bank 341 without a correspondent, so the second case
        // starts from the same row as the first.
        executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 1, CODIGO_BANCO = 341, "
                               "SEQ_CONTA_CORRESPONDENTE = NULL, BANCO_CORRESPONDENTE = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
    }
}

TEST_F(CamposTest, ATitleWithoutNumberAWrittenOffTitleAndASecondSave)
{
    // Without a number every account and correspondent column is stored empty.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET SEQ_CONTA_CORRESPONDENTE = 748, BANCO_CORRESPONDENTE = 748 "
                           "WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
    abre(1);
    campo("NUMERO_CONTA")->Clear();
    F->DBEdit17Exit(F->DBEdit17);
    F->B_Grava->Click();
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    // An empty column is read as "-", so three dashes mean that all three are null.
    EXPECT_EQ(texto(QStringLiteral("SELECT NVL(TO_CHAR(SEQUENCIAL_CONTA_CORRENTE), '-') || NVL(TO_CHAR(SEQ_CONTA_CORRESPONDENTE), '-') || "
                                   "NVL(TO_CHAR(BANCO_CORRESPONDENTE), '-') FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 1")),
              QStringLiteral("---"));
    fecha();

    // A written-off title skips every check.
    abre(2);
    campo("SEQUENCIAL_CONTA_CORRENTE")->SetAsInteger(2);
    campo("NUMERO_CONTA")->SetAsString(QStringLiteral("765432"));
    F->Conta.PesquisarConta = false;
    F->B_Grava->Click();
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(texto(QStringLiteral("SELECT TO_CHAR(SEQUENCIAL_CONTA_CORRENTE) FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 2")),
              QStringLiteral("2"));
    fecha();

    // Two saves in one showing without a change of the account read it once.
    abre(60);
    campo("CODIGO_BANCO")->SetAsInteger(341);
    campo("SEQUENCIAL_CONTA_CORRENTE")->SetAsInteger(1);
    campo("NUMERO_CONTA")->SetAsString(QStringLiteral("12345"));
    F->Conta.PesquisarConta = false;
    // Cleared after the title is open, so the count below covers the two saves and not the
    // opening.
    rastro.clear();
    F->Grava();
    q->Edit();
    // Gives the second save something to write while bank, account and company stay as they were.
    campo("VALOR")->SetAsFloat(1001);
    F->Grava();
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(contaNoRastro(QStringLiteral("select /*PRG #4049*/ c.nome,")), 1) << rastro.join('\n').toStdString();
    fecha();
}

// The title starts with cost object 3 in each case, so the three outcomes differ: 3103 replaces it
// by its one object, 2; 3101 leaves it and lets the user choose; 3102 clears it.
TEST_F(CamposTest, TheLedgerAccountDecidesTheCostObject)
{
    struct Caso {
        int empenho;
        const char* objeto;     // the title's cost object after the check ("" none)
        bool escolhe;           // the button and edit open
    };
    const Caso casos[] = {{3103, "2", false}, {3101, "3", true}, {3102, "", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.empenho);
        novo();
        campo("CODIGO_OBJETO_CUSTO")->SetAsInteger(3);
        campo("CODIGO_EMPENHO")->SetAsInteger(c.empenho);
        F->verifica_conta_contabil(c.empenho);
        EXPECT_EQ(campo("CODIGO_OBJETO_CUSTO")->AsString(), QLatin1String(c.objeto));
        EXPECT_EQ(F->b_objeto_custo->Enabled(), c.escolhe);
        // The edit is made read-only where the button is disabled, so the two states must be
        // opposite.
        EXPECT_EQ(F->DBEdit15->ReadOnly(), !c.escolhe);
        if (c.empenho == 3103)
            EXPECT_EQ(campo("DESCRICAO_OBJETO_CUSTO")->AsString(), QStringLiteral("LINHA COMERCIAL"));
        fecha();
    }
    EXPECT_EQ(DecideObjetoCusto(1, 1), ObjetoCustoConta::Unico);
    EXPECT_EQ(DecideObjetoCusto(1, 0), ObjetoCustoConta::Escolha);
    // A first argument of 0 means no cost object whatever the second says; the second decides
    // between one and a choice when the first is 1.
    EXPECT_EQ(DecideObjetoCusto(0, 1), ObjetoCustoConta::Nenhum);
}

// ---------------------------------------------------------------------------------------------
// Through the list's New and Change, the record screen in its own modal showing

TEST_F(CamposTest, ANewTitleThroughTheListIsSavedWithItsAccount)
{
    // The list is open and empty, as the New button inserts through the same query.
    abreLista(-1);
    QVariant chave;
    // One driver answers both forms. It is entered for the record screen, and again from inside
    // that call when DBEdit17Exit opens the account lookup.
    ui::Application().SetModalDriver([&](ui::TForm& f) {
        if (&f == F_PesquisaGlobal) {
            // The proposed "12345" is at Itaú twice: the user takes company 1's.
            ASSERT_TRUE(F_PesquisaGlobal->Query->Locate(QStringLiteral("ID"), 1));
            F_PesquisaGlobal->B_OK->click();
            return;
        }
        if (&f != F) {
            ADD_FAILURE() << f.Name().toStdString();
            f.Close();
            return;
        }
        // Queued ahead, since the warning appears in the middle of DBEdit17Exit, before the
        // lookup.
        dialogos->ExpectMessage(ui::mtWarning, MensagensConta::VariasContas(), ui::mrOk);
        // The new title has its key before it is saved; it is kept to find the stored row after
        // the screen has closed.
        chave = campo("CHAVE")->Value();
        campo("NUMERO_TITULO")->SetAsString(QStringLiteral("CAMPOS 1"));
        campo("CODIGO_CLIENTE")->SetAsInteger(201);
        F->DBEdit2Exit(F->DBEdit2);
        campo("CODIGO_EMPENHO")->SetAsInteger(3102);
        F->DBEdit3Exit(F->DBEdit3);
        campo("ID_ESPECIE_COBRANCA")->SetAsInteger(1);
        // Species 1 sets bank 341 and proposes the number "12345", so it must come before the
        // account's exit.
        F->DBEdit8Exit(F->DBEdit8);
        F->DBEdit17Exit(F->DBEdit17);
        campo("DATA_VENCIMENTO_ORIGINAL")->SetAsDateTime(makeDateTime(QDate(2025, 4, 10)));
        F->AdrockDBDateTimeEdit2Exit(F->AdrockDBDateTimeEdit2);
        campo("VALOR")->SetAsFloat(500);
        F->DBEdit4Exit(F->DBEdit4);
        F->B_Grava->Click();
    });
    // Returns after the modal showing has ended, so the row can be read right afterwards.
    lista->B_NovoClick(lista->B_Novo);
    ui::Application().SetModalDriver({});
    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(texto(QStringLiteral("SELECT CODIGO_CLIENTE || '|' || CODIGO_CEDENTE || '|' || CODIGO_BANCO || '|' || SEQUENCIAL_CONTA_CORRENTE "
                                   "|| '|' || TO_CHAR(VALOR) FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                        .arg(chave.toLongLong())),
              QStringLiteral("201|201|341|1|500"));

    // A correspondent title shows both accounts.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET SEQ_CONTA_CORRESPONDENTE = 748, BANCO_CORRESPONDENTE = 748 "
                           "WHERE SEQUENCIAL_TITULO_RECEBER = 1"));
    abreLista(1);
    // The checks in the driver run only if the screen opens; the flag makes a screen that did not
    // open a failure.
    bool visto = false;
    ui::Application().SetModalDriver([&](ui::TForm& f) {
        visto = true;
        EXPECT_TRUE(F->Panel8->Visible());
        EXPECT_EQ(F->DBEdit17->Text(), QStringLiteral("12345"));
        EXPECT_EQ(F->DBEdit19->Text(), QStringLiteral("9001"));
        EXPECT_EQ(F->DBEdit18->Text(), QStringLiteral("748"));
        // The edit is cancelled before closing, so the form closes with nothing pending on the
        // query.
        q->Cancel();
        f.Close();
    });
    lista->B_AlteraClick(lista->B_Altera);
    ui::Application().SetModalDriver({});
    EXPECT_TRUE(visto);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

} // namespace
} // namespace quira::test
