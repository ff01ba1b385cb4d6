// The host's invoice screen as a user works it, in real modal message loops on a private X
// display: main window -> "Nota fiscal faturada" -> invoice 901 marked -> "Duplicata Gruvandale"
// -> the file at the forms printer and both duplicates marked printed.

#include "erp/HostSession.h"
#include "erp/MainWindow.h"
#include "erp/objects/U_Nota_Faturada.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/erp/ModalUser.h"
#include "tests/erp/HostTestDatabase.h"
#include "tests/support/TestEnv.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

using namespace quira;
using quira::test::texto;
using quira::test::Usuario;

namespace {

// Initialised at namespace scope, before main runs: Qt picks its platform plugin when the
// application object is created, so a request made inside the test would come too late.
const bool onDisplay = test::RequestDisplay();

TEST(InvoiceScreenOnADisplay, GruvandaleDuplicatesOfTheMarkedInvoiceReachThePrinter)
{
    ASSERT_TRUE(onDisplay);
    if (!test::DisplayAvailable())
        GTEST_SKIP() << "no X display: " << test::DisplayProblem().toStdString();
    // Under the offscreen plugin the clicks could succeed without a real display, so the test
    // stops here if Qt chose it.
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    Clock::setFixed(makeDateTime(QDate(2025, 3, 10), QTime(9, 0)));
    const QString work = test::makeTempDir();
    const QString destino = work + QStringLiteral("/formularios.prn");
    // The file: prefix sends the print job to a plain file, which is read back at the end as what
    // the printer received.
    qputenv("QUIRA_FORMS_PRINTER", (QStringLiteral("file:") + destino).toUtf8());

    QString log;
    QTextStream out(&log);
    erp::HostOptions options;
    // Declared before the session so that it is destroyed after it: on the server engine it owns
    // the database the session works in.
    const test::HostTestDatabase database(work);
    database.applyTo(options);
    options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
    erp::HostSession session(options, out);
    session.start();
    QString arquivo;
    {
        erp::MainWindow window(session);
        window.show();
        QAction* entrada = window.entryAction(QStringLiteral("Financeiro/Contas a Receber"), QStringLiteral("Nota fiscal faturada"));
        ASSERT_TRUE(entrada && entrada->isEnabled());

        bool imprimiu = false;
        // Called with the form in front, more than once. The first call that finds the invoice
        // screen prints and answers false, to be called again; a later one leaves by B_Sair and
        // answers true. Other forms are left alone.
        Usuario usuario([&](ui::TForm& frente) {
            auto* tela = dynamic_cast<TF_Nota_Faturada*>(&frente);
            if (!tela)
                return false;
            if (!imprimiu) {
                EXPECT_EQ(tela->Caption(), QStringLiteral("Nota Fiscal Faturada"));
                EXPECT_TRUE(tela->Marca(901));
                tela->B_Gruvandale->Click();
                // Copied while the screen still exists; the file is compared after the window has
                // gone.
                arquivo = tela->ArquivoDuplicata.Caminho();
                imprimiu = true;
                return false;
            }
            tela->B_Sair->Click();
            return true;
        });
        // Returns when the modal screen has closed, so imprimiu is final on the next line.
        entrada->trigger();
        EXPECT_TRUE(imprimiu);
    }
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << destino.toStdString();
    const QByteArray recebido = f.readAll();
    QFile dup(arquivo);
    ASSERT_TRUE(dup.open(QIODevice::ReadOnly)) << arquivo.toStdString();
    EXPECT_EQ(recebido, dup.readAll());
    EXPECT_EQ(recebido.count("\r\n"), 73);
    EXPECT_TRUE(recebido.contains("4521/2"));
    // The two one-letter statuses are joined, so "II" needs both 911 and 912 marked.
    EXPECT_EQ(texto(session, QStringLiteral("SELECT SITUACAO_DUPLICATA FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 911")) +
                  texto(session, QStringLiteral("SELECT SITUACAO_DUPLICATA FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 912")),
              QStringLiteral("II"));
    session.stop();
    qunsetenv("QUIRA_FORMS_PRINTER");
    Clock::reset();
}

} // namespace
