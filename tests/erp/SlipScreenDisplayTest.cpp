// The host's slip screen as a user works it, in real modal message loops on a private X display:
// main window -> "Boletos em formulário" -> the demo titles 901-903 marked, first number 1500,
// Bradesco, the print setup confirmed -> three slips at the forms printer and the titles numbered.

#include "erp/HostSession.h"
#include "erp/MainWindow.h"
#include "erp/objects/U_Boleto_Nota_Saida.h"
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

namespace {

// Evaluated before the test body, which asserts it ahead of anything that needs a window.
const bool onDisplay = test::RequestDisplay();

using test::texto;
using test::Usuario;

// The entry opens the slip screen and the callback works it in two visits: the first fills it in
// and prints, the second leaves. Printed bytes and stored numbers are checked once the window is
// destroyed.
TEST(SlipScreenOnADisplay, MarkedTitlesArePrintedOnBradescoFormsAndNumbered)
{
    ASSERT_TRUE(onDisplay);
    if (!test::DisplayAvailable())
        GTEST_SKIP() << "no X display: " << test::DisplayProblem().toStdString();
    // On Qt's offscreen platform no X window would be involved, so the run would not prove what it
    // is for.
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    // The fixed time is static state shared by the whole process, hence the reset at the end.
    Clock::setFixed(makeDateTime(QDate(2025, 3, 10), QTime(9, 0)));
    const QString work = test::makeTempDir();
    const QString destino = work + QStringLiteral("/formularios.prn");
    // The file: form turns the forms printer into a file whose bytes can be read back below.
    qputenv("QUIRA_FORMS_PRINTER", (QStringLiteral("file:") + destino).toUtf8());

    QString log;
    QTextStream out(&log);
    erp::HostOptions options;
    const test::HostTestDatabase database(work);
    database.applyTo(options);
    options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
    erp::HostSession session(options, out);
    session.start();
    {
        erp::MainWindow window(session);
        window.show();
        QAction* entrada = window.entryAction(QStringLiteral("Financeiro/Cobrança"), QStringLiteral("Boletos em formulário"));
        ASSERT_TRUE(entrada && entrada->isEnabled());

        ui::TScopedDialogs dialogos;
        // One print setup is scripted for the single job; PendingCount() being 0 later shows that
        // printing consumed it.
        dialogos->ExpectPrinterSetup(ui::TPrintSetup{});
        QStringList edicoes;
        bool imprimiu = false;
        Usuario usuario([&](ui::TForm& frente) {
            auto* tela = dynamic_cast<TF_Boleto_Nota_Saida*>(&frente);
            // Any other form in front is left alone.
            if (!tela)
                return false;
            if (!imprimiu) {
                EXPECT_EQ(tela->Caption(), QStringLiteral("Impressão de Boletos em Formulário"));
                edicoes = tela->cbEdicao->Items();
                for (qint64 t : {901, 902, 903})
                    EXPECT_TRUE(tela->Marca(t)) << t;
                tela->edtPrimeiroNumero->SetText(QStringLiteral("1500"));
                // Index 1 is Bradesco in the list compared below, where index 0 is Banco do
                // Brasil.
                tela->cbEdicao->SetItemIndex(1);
                tela->B_Imprime->Click();
                // Set after the click, so the next visit goes to B_Sair instead of printing again.
                imprimiu = true;
                // The list is read again: the titles show their numbers.
                EXPECT_TRUE(tela->Marcados().isEmpty());
                return false;
            }
            tela->B_Sair->Click();
            return true;
        });
        entrada->trigger();
        EXPECT_TRUE(imprimiu);
        EXPECT_EQ(dialogos->PendingCount(), 0);
        EXPECT_EQ(edicoes, QStringList({QStringLiteral("Banco do Brasil"), QStringLiteral("Bradesco"), QStringLiteral("Credinosp"),
                                        QStringLiteral("Banco Real"), QStringLiteral("Morquel")}));
    }
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << destino.toStdString();
    const QByteArray job = f.readAll();
    // ESC @ is the ESC/P reset that opens the job; the form feeds counted next are one for each
    // slip.
    EXPECT_TRUE(job.startsWith("\x1B@"));
    EXPECT_EQ(job.count('\x0C'), 3);
    // The third slip's number: 1500 + 2, printed with a thousands point.
    EXPECT_TRUE(job.contains("1.502"));
    EXPECT_TRUE(job.contains("PROTESTAR 05 DIAS APOS O VENCIMENTO"));   // accents transliterated
    EXPECT_EQ(texto(session, QStringLiteral("SELECT NUMERO_TITULO_BANCO || SITUACAO FROM QUIRA_FIN.TITULO_RECEBER "
                                             "WHERE SEQUENCIAL_TITULO_RECEBER = 903")),
              QStringLiteral("1502I"));
    session.stop();
    qunsetenv("QUIRA_FORMS_PRINTER");
    Clock::reset();
}

} // namespace
