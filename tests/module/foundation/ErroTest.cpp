// The error dialog as the application's exception handler: the server's wording, the technical
// text on the clipboard, the silent abort, and the accounting branch that records, lists and
// empties the session's inconsistencies.

#include "tests/module/forms/FormsTestDatabase.h"
#include "tests/platform/ui/UiTestSupport.h"

#include "database/packages/Packages.h"
#include "module/foundation/U_Erro.h"
#include "module/foundation/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/sqlite/ServerRoutines.h"
#include "tests/support/TestDatabase.h"

namespace quira::test {
namespace {

// The server's translation table words the engine's constraint errors.
const QString ErroBruto = QStringLiteral("UNIQUE constraint failed: QUIRA_FIN.TESTE_CONTA.ID");
// The wording expected in the dialog for ErroBruto: the engine's phrase is replaced while the
// object name stays, now in brackets.
const QString Traducao = QStringLiteral("Registro já cadastrado (QUIRA_FIN.TESTE_CONTA.ID).");
const QString Inconsistencias = QStringLiteral("QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO");

// Each test gets its own database and its own F_Erro, and no modal form waits for a user: the
// driver notes the form's name in shown and then has it closed.
class ErroTest : public ui::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        db = std::make_unique<FormsTestDatabase>();
        // A fixed clock makes the report's period predictable: 9 March 2026 has to come out as
        // "09/03/2026 a 09/03/2026".
        db->sql().setServerClock([] { return QDateTime(QDate(2026, 3, 9), QTime(14, 30)); });
        // postingFails posts for company 1, and the report prints this name in capitals, as
        // COMERCIAL ALFA.
        db->sql().execute(QStringLiteral("INSERT INTO QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Comercial Alfa')"));
        ui::Application().CreateForm(F_Erro);
        // The hooks are looked up each time a form is shown, so a test may set them after SetUp
        // has run.
        ui::Application().SetModalDriver([this](ui::TForm& form) {
            shown << form.Name();
            if (auto* erro = dynamic_cast<TF_Erro*>(&form)) {
                // An onErro hook replaces the default click, so it has to close the dialog itself.
                if (onErro)
                    onErro(*erro);
                else
                    erro->SpeedButton1->click();
            } else if (auto* lista = dynamic_cast<TF_ProcessarContabilizacaoInconsistencia*>(&form)) {
                // Unlike onErro, this hook runs in addition to the closing click, which is skipped
                // only when the hook throws.
                if (onLista)
                    onLista(*lista);
                lista->B_Sair->Click();
            }
        });
    }
    void TearDown() override
    {
        UiTest::TearDown();
        // The global pointer is cleared between the base class's tear-down and the release of the
        // database, so no later test starts with the form of this one.
        F_Erro = nullptr;
        db.reset();
    }

    // A posting that fails on this session: its inconsistency waits in the server package.
    void postingFails(db::Session& session, const QString& documento)
    {
        // A fatal assertion in here leaves only this helper, not the test that called it.
        try {
            // The one bound value serves twice: document '11' also produces the key 'NF-11', which
            // the report is later searched for.
            session.execute(QStringLiteral("BEGIN QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.CONTABILIZA_ONLINE(1, 'NF', :doc, "
                                           "'NF-' || :doc, 'Conta contábil não informada'); END;"),
                            {{QStringLiteral("doc"), db::Value::text(documento)}});
        } catch (const Exception& e) {
            ASSERT_TRUE(e.message().contains(QStringLiteral("CTB_ONLINE")));
            // Only the latest message is kept; tests hand it to Translate as the text of a real
            // accounting error.
            lastError = e.message();
            return;
        }
        FAIL() << "the posting did not fail";
    }

    std::unique_ptr<FormsTestDatabase> db;
    ui::TScopedDialogs dialogs;
    QStringList shown;
    QString lastError;
    std::function<void(TF_Erro&)> onErro;
    std::function<void(TF_ProcessarContabilizacaoInconsistencia&)> onLista;
};

TEST_F(ErroTest, ShowsTheServersWordingKeepsTheRawTextAndCopiesBoth)
{
    QString memo;
    // Runs while Translate is still showing the dialog, so the memo is read before the form
    // closes.
    onErro = [&](TF_Erro& erro) {
        memo = erro.Memo1->Text();
        erro.Copiarinformaestcnicas1->Click();
        // Enter reaches "Fechar", which closes like OK.
        ui::test::PressKey(ui::test::FocusTarget(&erro), Qt::Key_Return);
    };
    F_Erro->Translate(nullptr, db::EDatabaseError(ErroBruto));
    EXPECT_EQ(shown, QStringList{QStringLiteral("F_Erro")});
    EXPECT_EQ(memo, Traducao);
    EXPECT_EQ(F_Erro->sMensagemTecnica, ErroBruto);
    EXPECT_EQ(F_Erro->ModalResult(), ui::mrOk);
    // Copying separates lines with CR LF. The first five are heading, shown wording, blank line,
    // heading and raw text; further lines may follow and are not checked.
    const QStringList clipboard = dialogs->ClipboardText().split(QStringLiteral("\r\n"));
    ASSERT_GE(clipboard.size(), 5);
    EXPECT_EQ(clipboard.mid(0, 5), (QStringList{QStringLiteral("****** Mensagem Exibida ******"), Traducao, QString(),
                                                QStringLiteral("****** Mensagem Técnica ******"), ErroBruto}));
}

TEST_F(ErroTest, SilentAbortShowsNothingAndTheLowerCaseMarkerIsAnOrdinaryError)
{
    F_Erro->Translate(nullptr, EAbort());
    EXPECT_TRUE(shown.isEmpty());

    // Leaves an inconsistency waiting in the package, so the count of 0 at the end means
    // something: had the lower-case marker been taken for CTB_ONLINE, there would have been a row
    // to record.
    postingFails(db->sql(), QStringLiteral("10"));
    const QString minusculas = QStringLiteral("ORA-20900: ctb_online - falha");
    F_Erro->Translate(nullptr, Exception(minusculas));
    EXPECT_EQ(shown, QStringList{QStringLiteral("F_Erro")});
    EXPECT_EQ(F_Erro->sMensagemTecnica, minusculas);
    // The "ORA-20900: " prefix is dropped from the shown text only; sMensagemTecnica still holds
    // it.
    EXPECT_EQ(F_Erro->Memo1->Text(), QStringLiteral("ctb_online - falha"));
    EXPECT_EQ(db->count(Inconsistencias), 0);
}

TEST_F(ErroTest, WithoutTheServersWordingTheRawTextIsShown)
{
    // With the connection detached there is no session to ask for a translation, so the memo falls
    // back to the raw text.
    db->dataBase().Detach();
    F_Erro->Translate(nullptr, Exception(ErroBruto));
    EXPECT_EQ(shown, QStringList{QStringLiteral("F_Erro")});
    EXPECT_EQ(F_Erro->Memo1->Text(), ErroBruto);
}

TEST_F(ErroTest, AccountingErrorRecordsListsPrintsAndEmptiesOnlyThisSessionsRows)
{
    // Another workstation's session has its own inconsistency recorded.
    auto outra = db->openSession();
    postingFails(*outra, QStringLiteral("77"));
    outra->execute(QStringLiteral("BEGIN QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"));
    // Counted through outra itself, because the same query on the main session is expected to give
    // 0 at the end while this one still gives 1.
    ASSERT_EQ(outra->queryValue(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO")).i, 1);

    postingFails(db->sql(), QStringLiteral("10"));
    postingFails(db->sql(), QStringLiteral("11"));
    QString rodape;
    QStringList relatorio;
    int linhas = 0;
    // Everything wanted from the list is collected here, since the form is gone by the time
    // Translate returns.
    onLista = [&](TF_ProcessarContabilizacaoInconsistencia& lista) {
        EXPECT_EQ(lista.Caption(), QStringLiteral("Inconsistências Contábeis"));
        linhas = lista.cxGrid1DBTableView1->DataController().RecordCount();
        rodape = lista.cxGrid1DBTableView1->DataController().Summary().FooterSummaryTexts(0);
        relatorio = lista.Relatorio.prepare().texts();
    };
    // The text in front of lastError moves the CTB_ONLINE marker away from the start, so it has to
    // be recognised inside a longer message.
    F_Erro->Translate(nullptr, db::EDatabaseError(QStringLiteral("erro ao gravar: ") + lastError));

    // A single name in shown means that the list took the place of the error dialog and did not
    // merely precede it.
    EXPECT_EQ(shown, QStringList{QStringLiteral("F_ProcessarContabilizacaoInconsistencia")});
    // Documents 10 and 11 give two rows and the footer "Total:2"; document 77 belongs to the other
    // session and must not be counted.
    EXPECT_EQ(linhas, 2);
    EXPECT_EQ(rodape, QStringLiteral("Total:2"));
    EXPECT_TRUE(relatorio.contains(QStringLiteral("Relação Inconsistências Contabilização")));
    EXPECT_TRUE(relatorio.contains(QStringLiteral("COMERCIAL ALFA")));
    EXPECT_TRUE(relatorio.contains(QStringLiteral("09/03/2026 a 09/03/2026")));
    EXPECT_TRUE(relatorio.contains(QStringLiteral("NF-11")));
    EXPECT_TRUE(relatorio.contains(QStringLiteral("Conta contábil não informada")));
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    // The error's own text is neither shown nor kept.
    EXPECT_TRUE(F_Erro->sMensagemTecnica.isEmpty());

    EXPECT_EQ(db->count(Inconsistencias), 0);
    EXPECT_EQ(outra->queryValue(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO")).i, 1);
    // The package forgot what it had: recording again records nothing.
    db->sql().execute(QStringLiteral("BEGIN QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"));
    EXPECT_EQ(db->count(Inconsistencias), 0);
}

TEST_F(ErroTest, AccountingErrorWithNothingRecordedShowsTheOriginalMessage)
{
    // The marker is there, but no posting failed on this session, so recording yields no rows to
    // list and Translate goes on to the ordinary dialog.
    const QString mensagem = QStringLiteral("ORA-20900: CTB_ONLINE - Inconsistência na contabilização on-line: lote");
    F_Erro->Translate(nullptr, Exception(mensagem));
    EXPECT_EQ(shown, QStringList{QStringLiteral("F_Erro")});
    EXPECT_EQ(F_Erro->sMensagemTecnica, mensagem);
    EXPECT_EQ(F_Erro->Memo1->Text(), QStringLiteral("CTB_ONLINE - Inconsistência na contabilização on-line: lote"));
    EXPECT_EQ(db->count(Inconsistencias), 0);
}

TEST_F(ErroTest, ListThatFailsToShowStillEmptiesTheTable)
{
    postingFails(db->sql(), QStringLiteral("10"));
    // The exception leaves the modal driver before B_Sair is clicked and travels out through
    // Translate, which must still empty the table and free the form on the way.
    onLista = [](TF_ProcessarContabilizacaoInconsistencia&) { throw Exception(QStringLiteral("Falha ao mostrar.")); };
    EXPECT_THROW(F_Erro->Translate(nullptr, Exception(lastError)), Exception);
    EXPECT_EQ(db->count(Inconsistencias), 0);
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
}

TEST_F(ErroTest, FailedRecordingLeavesTheTableAndShowsNothing)
{
    // This row is a witness: if Translate went on to the emptying step after the recording had
    // failed, the final count would be 0 instead of 1.
    db->sql().execute(QStringLiteral("INSERT INTO QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, CHAVE) VALUES (1, 'anterior')"));
    // The recording routine fails: on the server its form in this test's own database, on the
    // embedded engine its stand-in (put back after the call).
    const bool server = testDbEngine() == DbEngine::Postgres;
    if (server)
        db->sql().executeRaw(QStringLiteral("CREATE OR REPLACE FUNCTION quira_fis__pkg_inconsistencia_contabil.grava_inconsistencia() "
                                            "RETURNS void LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'ORA-20901: Sem espaço.'; END $$"));
    else
        db::sqlite::registerServerProcedure(QStringLiteral("QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"), 0, 0,
                                            [](db::sqlite::SqliteConnection&, std::vector<db::Value>&) {
                                                database::packages::raiseApplicationError(20901, QStringLiteral("Sem espaço."));
                                            });
    // A non-fatal check, so the line that registers the package again is reached even when the
    // expectation fails.
    EXPECT_THROW(F_Erro->Translate(nullptr, Exception(QStringLiteral("ORA-20900: CTB_ONLINE"))), Exception);
    if (!server)
        database::packages::registerPkgInconsistenciaContabil();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(db->count(Inconsistencias), 1);
}

} // namespace
} // namespace quira::test
