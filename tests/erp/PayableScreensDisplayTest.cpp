// The payable list and record screens as a user reaches them, in real modal message loops on a
// private X display: main window -> "Contas a Pagar / Título a Pagar" -> the demo titles listed
// -> "Novo" -> the record screen on a new title -> closed answering No -> the list closed, and
// nothing written.

#include "erp/HostSession.h"
#include "erp/MainWindow.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/grid/DBGrid.h"
#include "tests/erp/ModalUser.h"
#include "tests/erp/HostTestDatabase.h"
#include "tests/support/TestEnv.h"

#include <QAction>
#include <QGuiApplication>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

using namespace quira;

namespace {

// Initialised at namespace scope, so the request is made before `main` runs and before an
// application object created there picks its platform.
const bool onDisplay = test::RequestDisplay();

using test::texto;
using test::Usuario;

// A click as the user's, queued so that the modal loop it may open runs outside the driver.
void clica(ui::TForm& form, const char* botao)
{
    auto* b = form.findChild<QToolButton*>(QString::fromLatin1(botao));
    // A hidden or disabled button is rejected here, because a click on a disabled one would do
    // nothing and the modal loop would simply go on. The button is also the timer's context, so
    // the queued click is dropped if the button is destroyed first.
    ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << botao;
    QTimer::singleShot(0, b, &QToolButton::click);
}

TEST(PayableScreensOnADisplay, ListFromTheMenuThenARecordScreenAbandoned)
{
    ASSERT_TRUE(onDisplay);
    if (!test::DisplayAvailable())
        GTEST_SKIP() << "no X display: " << test::DisplayProblem().toStdString();
    // An offscreen platform could run the same steps without any real window, so it is ruled out
    // explicitly.
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    const QDateTime agora = makeDateTime(QDate(2026, 12, 17), QTime(9, 0));
    Clock::setFixed(agora);
    const QString work = test::makeTempDir();

    QString log;
    QTextStream out(&log);
    erp::HostOptions options;
    const test::HostTestDatabase database(work);
    database.applyTo(options);
    options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
    erp::HostSession session(options, out);
    session.start();
    session.database().Handle()->setServerClock([agora] { return agora; });
    const QString antes = texto(session, QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_PAGAR"));
    {
        // The inner scope destroys the window and the scripted dialogs before the session is
        // stopped below.
        erp::MainWindow window(session);
        window.show();
        QAction* entrada = window.entryAction(QStringLiteral("Financeiro/Contas a Pagar"), QString::fromUtf8("Título a Pagar"));
        ASSERT_TRUE(entrada && entrada->isEnabled());

        ui::TScopedDialogs dialogos;
        // The list is in front both at the start and at the end with the same caption, so the
        // caption alone cannot tell what to do next. The step decides.
        enum { Lista, Detalhe, Fim } passo = Lista;
        int linhas = -1;
        bool detalheExposto = false;
        Usuario usuario([&](ui::TForm& frente) {
            // A window has no native handle until it is created, and is not exposed until it is on
            // screen. Until then nothing is done and the driver waits for a later call.
            const bool exposta = frente.windowHandle() && frente.windowHandle()->isExposed();
            if (!exposta)
                return false;
            if (passo == Lista && frente.Caption() == QString::fromUtf8("Título a Pagar")) {
                auto* grade = frente.findChild<ui::grid::TDBGrid*>(QStringLiteral("DBGrid1"));
                EXPECT_TRUE(grade && grade->isVisible());
                if (grade && grade->DataSet())
                    linhas = grade->DataSet()->RecordCount();
                // Advanced before the queued click takes effect. If the list is seen once more
                // before the record screen opens, no branch matches and "B_Novo" is not clicked
                // again.
                passo = Detalhe;
                clica(frente, "B_Novo");
                return false;
            }
            if (passo == Detalhe && frente.Caption() == QString::fromUtf8("Título Pagar Detalhe")) {
                detalheExposto = true;
                // Must be in place before the close, which is what raises the question.
                dialogos->ExpectMessage(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mrNo);
                passo = Fim;
                frente.Close();
                return false;
            }
            if (passo == Fim && frente.Caption() == QString::fromUtf8("Título a Pagar")) {
                clica(frente, "B_Sair");
                return true;
            }
            return false;
        });
        entrada->trigger();
        EXPECT_EQ(passo, Fim);
        // The count starts at -1, so this fails both when the grid was never read and when the
        // list opened empty.
        EXPECT_GT(linhas, 0) << "the demo titles open with the list";
        EXPECT_TRUE(detalheExposto);
        // Nothing left pending means that the question about saving was really asked and answered
        // No.
        EXPECT_EQ(dialogos->PendingCount(), 0);
    }
    EXPECT_EQ(texto(session, QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_PAGAR")), antes);
    session.stop();
    Clock::reset();
}

} // namespace
