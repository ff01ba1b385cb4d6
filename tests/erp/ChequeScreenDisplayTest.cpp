// The check-printing screen as a user reaches and works it, in real modal message loops on a
// private X display: main window -> "Contas a Pagar / Impressão de Cheques" -> bank 341 typed and
// left -> "Executa a consulta" -> "&Cheque", Yes to the checks, No to their backs, the print setup
// confirmed -> three checks at the forms printer and their movements numbered 11 to 13; and
// "Selecio&nar Todos" -> "Reci&bo" -> "&Visualiza" -> the preview of the three checks' receipts.

#include "erp/HostSession.h"
#include "erp/MainWindow.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "module/forms/U_Preview.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/erp/ModalUser.h"
#include "tests/erp/HostTestDatabase.h"
#include "tests/support/TestEnv.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace quira;

namespace {

// Initialised at namespace scope, ahead of the test bodies, because the display has to be asked
// for before the tests use it. Each test asserts the result first.
const bool onDisplay = test::RequestDisplay();

using test::texto;
using test::Usuario;

// Finds a child by object name and casts it, giving nullptr when the name is absent or the type
// does not fit. Asking for a base such as TControl is enough to click a button whatever its exact
// class.
template <class T>
T* componente(ui::TForm& tela, const char* nome)
{
    return dynamic_cast<T*>(tela.findChild<QObject*>(QLatin1String(nome)));
}

// Answers the screen's questions from a script while a simulated user works the form, then judges
// the run by what it left: the bytes sent to the forms printer and the document numbers in the
// bank movements.
TEST(ChequeScreenOnADisplay, TheDemoAccountsChecksArePrintedAndNumbered)
{
    ASSERT_TRUE(onDisplay);
    // A machine without an X display skips the test, whereas a request that was not made at all
    // fails it above.
    if (!test::DisplayAvailable())
        GTEST_SKIP() << "no X display: " << test::DisplayProblem().toStdString();
    // Under the offscreen platform the run would not be on a real display, which is the point of
    // this test.
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    const QDateTime agora = makeDateTime(QDate(2025, 3, 10), QTime(9, 0));
    Clock::setFixed(agora);
    const QString work = test::makeTempDir();
    const QString destino = work + QStringLiteral("/formularios.prn");
    // Directs the forms printer to a file in the temporary directory, so the raw job can be read
    // back afterwards. It is set before the session exists.
    qputenv("QUIRA_FORMS_PRINTER", (QStringLiteral("file:") + destino).toUtf8());

    QString log;
    QTextStream out(&log);
    erp::HostOptions options;
    const test::HostTestDatabase database(work);
    database.applyTo(options);
    options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
    erp::HostSession session(options, out);
    session.start();
    session.database().Handle()->setServerClock([agora] { return agora; });
    {
        erp::MainWindow window(session);
        window.show();
        QAction* entrada = window.entryAction(QStringLiteral("Financeiro/Contas a Pagar"), QString::fromUtf8("Impressão de Cheques"));
        ASSERT_TRUE(entrada && entrada->isEnabled());

        ui::TScopedDialogs dialogos;
        // The script follows the order of the run: Yes to the checks, the print setup confirmed
        // with its default values, then No to the backs, the copies and the list of issued checks.
        dialogos->ExpectMessage(ui::mtConfirmation, QStringLiteral("Deseja imprimir o(s) cheque(s) ?"), ui::mrYes);
        dialogos->ExpectPrinterSetup(ui::TPrintSetup{});
        dialogos->ExpectMessage(ui::mtConfirmation, QStringLiteral("Deseja imprimir o(s) verso(s) do(s) cheque(s) ?"), ui::mrNo);
        dialogos->ExpectMessage(ui::mtConfirmation, QString::fromUtf8("Deseja imprimir a(s) cópia(s) de cheque(s) ?"), ui::mrNo);
        dialogos->ExpectMessage(ui::mtConfirmation, QString::fromUtf8("Deseja imprimir a relação de cheques emitidos ?"), ui::mrNo);
        QString titulo;
        QString inicial;
        // Called with the form in front. False means the user still has work to do, so other forms
        // are passed over; true ends the user's part.
        Usuario usuario([&](ui::TForm& frente) {
            if (frente.Name() != QLatin1String("F_Impressao_Cheque_Ferlamo"))
                return false;
            titulo = frente.Caption();
            try {
                auto* banco = componente<ui::TEdit>(frente, "edtBanco");
                banco->SetText(QStringLiteral("341"));
                // Setting the text does not leave the field. Leaving is played explicitly, and the
                // initial check number is read only after it.
                banco->ExitFocus();
                inicial = componente<ui::TEdit>(frente, "edtInicial")->Text();
                // The query has to come before "&Cheque", which works on the checks it lists.
                componente<ui::TControl>(frente, "B_Consulta")->Click();
                componente<ui::TControl>(frente, "B_Cheque")->Click();
            } catch (const Exception& e) {
                // An exception must not travel through the message loop, so it is turned into a
                // test failure here. "Sair" is then still clicked outside the try block; otherwise
                // the modal screen would stay open and the trigger below would not return.
                ADD_FAILURE() << e.message().toStdString();
            }
            componente<ui::TControl>(frente, "B_Sair")->Click();
            return true;
        });
        entrada->trigger();
        EXPECT_EQ(titulo, QStringLiteral("Impressão dos Cheques"));
        // The first free number is 11, so three checks take 11, 12 and 13.
        EXPECT_EQ(inicial.trimmed(), QStringLiteral("11"));
        // Nothing may be left in the script: a question that was not asked counts as a failure
        // too.
        EXPECT_EQ(dialogos->PendingCount(), 0);
    }
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << destino.toStdString();
    const QByteArray job = f.readAll();
    // ESC @ is the ESC/P command that initialises the printer, so the job starts from a known
    // state.
    EXPECT_TRUE(job.startsWith("\x1B@"));
    // One form feed for each of the three checks.
    EXPECT_EQ(job.count('\x0C'), 3);
    EXPECT_TRUE(job.contains("(3.480,00)"));
    // Movement 912 takes the first number and 911 the last, so the numbering does not follow the
    // movements' keys.
    EXPECT_EQ(texto(session, QStringLiteral("SELECT DOCUMENTO FROM QUIRA_FIN.MOVIMENTO_BANCARIO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 912")),
              QStringLiteral("11"));
    EXPECT_EQ(texto(session, QStringLiteral("SELECT DOCUMENTO FROM QUIRA_FIN.MOVIMENTO_BANCARIO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = 911")),
              QStringLiteral("13"));
    session.stop();
    qunsetenv("QUIRA_FORMS_PRINTER");
    Clock::reset();
}

// Covers three levels of modal windows: the check screen opens the receipt form, which opens the
// preview. The user's function is entered again for each inner window while the outer click waits,
// and the receipts are counted in the preview's document, not on paper.
TEST(ChequeScreenOnADisplay, TheReceiptsOfTheSelectedChecksArePreviewed)
{
    ASSERT_TRUE(onDisplay);
    if (!test::DisplayAvailable())
        GTEST_SKIP() << "no X display: " << test::DisplayProblem().toStdString();
    const QDateTime agora = makeDateTime(QDate(2025, 3, 10), QTime(9, 0));
    Clock::setFixed(agora);
    const QString work = test::makeTempDir();
    QString log;
    QTextStream out(&log);
    erp::HostOptions options;
    options.databasePath = work + QStringLiteral("/demo.db");
    options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
    erp::HostSession session(options, out);
    session.start();
    session.database().Handle()->setServerClock([agora] { return agora; });
    {
        erp::MainWindow window(session);
        window.show();
        QAction* entrada = window.entryAction(QStringLiteral("Financeiro/Contas a Pagar"), QString::fromUtf8("Impressão de Cheques"));
        ASSERT_TRUE(entrada && entrada->isEnabled());

        ui::TScopedDialogs dialogos;
        dialogos->ExpectPrinterSetup(ui::TPrintSetup{});
        // Stays -1 if the preview never appears and becomes 0 when it does, so a failure tells a
        // missing preview from an empty one.
        int recibos = -1;
        QStringList janelas;
        Usuario usuario([&](ui::TForm& frente) {
            janelas << frente.Name();
            if (frente.Name() == QLatin1String("F_Relatorio_Recibo")) {
                componente<ui::TControl>(frente, "B_Visualiza")->Click();
                componente<ui::TControl>(frente, "B_Sair")->Click();
                // The inner windows answer false because the check screen behind them still has to
                // be left; only its own branch ends the user's part.
                return false;
            }
            if (auto* previa = dynamic_cast<TF_Preview*>(&frente)) {
                recibos = 0;
                // Adds up the receipt labels over all pages, so the result is 3 whether the
                // receipts share a page or take one each.
                for (const report::Page& p : previa->ppViewer1->document().pages)
                    recibos += int(p.findAll(QStringLiteral("QRLabel_Recibo")).size());
                previa->B_Sair->Click();
                return false;
            }
            if (frente.Name() != QLatin1String("F_Impressao_Cheque_Ferlamo"))
                return false;
            try {
                auto* banco = componente<ui::TEdit>(frente, "edtBanco");
                banco->SetText(QStringLiteral("341"));
                banco->ExitFocus();
                componente<ui::TControl>(frente, "B_Consulta")->Click();
                // The receipts are made for the selected checks, so the selection must follow the
                // query and precede "Reci&bo".
                componente<ui::TControl>(frente, "B_SelecionaTodos")->Click();
                componente<ui::TControl>(frente, "B_Recibo")->Click();
            } catch (const Exception& e) {
                ADD_FAILURE() << e.message().toStdString();
            }
            componente<ui::TControl>(frente, "B_Sair")->Click();
            return true;
        });
        entrada->trigger();
        // On failure the names of the windows met are printed, which shows how far the user got.
        EXPECT_EQ(recibos, 3) << janelas.join(u',').toStdString();
        EXPECT_EQ(dialogos->PendingCount(), 0);
    }
    session.stop();
    Clock::reset();
}

} // namespace
