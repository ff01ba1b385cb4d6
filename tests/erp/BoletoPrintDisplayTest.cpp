// The boleto print dialog in a real modal message loop on a private X display, worked as a user
// works it: the main window's "Impressão Boleto", demo title 801 typed into the key question, the
// justification typed, "Visualiza" clicked (the run's our-number message closed with its button),
// a second "Visualiza" reopening the stored boleto, then "Sair". Message boxes and the key question
// are scripted; both clocks at 17/12/2026 10:00; no program is started, the shell's starter
// records it.

#include "erp/HostSession.h"
#include "erp/MainWindow.h"
#include "module/foundation/Shell.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/erp/HostTestDatabase.h"
#include "tests/support/ModalUser.h"
#include "tests/support/TestEnv.h"

#include <QAction>
#include <QGuiApplication>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace quira;

namespace {

const bool onDisplay = test::RequestDisplay();

TEST(BoletoPrintOnADisplay, ViewedTwiceFromTheMenuThenLeft)
{
    ASSERT_TRUE(onDisplay);
    if (!test::DisplayAvailable())
        GTEST_SKIP() << "no X display: " << test::DisplayProblem().toStdString();
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    const QDateTime agora = makeDateTime(QDate(2026, 12, 17), QTime(10, 0));
    Clock::setFixed(agora);
    qputenv("QUIRA_CIPHER_KEY", QStringLiteral("Chave de teste do selo: quarenta e sete letras.").toUtf8());
    const QString work = test::makeTempDir();
    qputenv("QUIRA_SETTINGS", (work + QStringLiteral("/none.conf")).toUtf8());
    QString log;
    QTextStream out(&log);
    erp::HostOptions options;
    const test::HostTestDatabase database(work);
    database.applyTo(options);
    options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
    erp::HostSession session(options, out);
    session.start();
    session.database().Handle()->setServerClock([agora] { return agora; });
    QStringList iniciados;
    const TIniciaPrograma anterior = SetIniciaPrograma([&iniciados](const QString& programa, const QStringList& argumentos) {
        iniciados << (QStringList{programa} + argumentos).join(u' ');
        return true;
    });
    {
        erp::MainWindow window(session);
        window.show();
        QAction* entrada = window.entryAction(QStringLiteral("Financeiro/Contas a Receber"), QStringLiteral("Impressão Boleto"));
        ASSERT_TRUE(entrada && entrada->isEnabled());

        ui::TScopedDialogs dialogos;
        dialogos->ExpectInput(QStringLiteral("Chave do título a receber:"), QStringLiteral("801"));
        // The demo's collection account is still being homologated: the boleto warns.
        dialogos->ExpectMessage(ui::mtWarning, QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!"), ui::mrOk);
        QStringList vistos;
        int passo = 0;
        test::Usuario usuario([&](ui::TForm& frente) {
            vistos << frente.ClassName();
            if (frente.ClassName() == QLatin1String("TF_MensagemNossoNumero")) {
                test::clica(frente, "B_Sair");
                return false;
            }
            switch (passo++) {
            case 0:
                frente.FindComponentAs<ui::TMemo>(QStringLiteral("mmJustificativa"))->SetText(QStringLiteral("Boleto de teste"));
                test::clica(frente, "B_Visualiza");
                return false;
            case 1:
                test::clica(frente, "B_Visualiza");
                return false;
            default:
                test::clica(frente, "B_Sair");
                return true;
            }
        });
        entrada->trigger();
        dialogos->Verify();
        EXPECT_TRUE(usuario.feito());
        EXPECT_EQ(vistos, (QStringList{QStringLiteral("TF_Titulo_Receber_Novo_Detalhe_Boleto"), QStringLiteral("TF_MensagemNossoNumero"),
                                       QStringLiteral("TF_Titulo_Receber_Novo_Detalhe_Boleto"),
                                       QStringLiteral("TF_Titulo_Receber_Novo_Detalhe_Boleto")}));
    }
    SetIniciaPrograma(anterior);
    qunsetenv("QUIRA_CIPHER_KEY");
    qunsetenv("QUIRA_SETTINGS");
    Clock::reset();

    // The merged file of the new boleto, then the stored one; one boleto made.
    ASSERT_EQ(iniciados.size(), 2) << iniciados.join(u'\n').toStdString();
    EXPECT_TRUE(iniciados[0].startsWith(QStringLiteral("xdg-open ")) && iniciados[0].endsWith(QStringLiteral("Merge.pdf")));
    EXPECT_TRUE(iniciados[1].startsWith(QStringLiteral("xdg-open ")) && iniciados[1].endsWith(QStringLiteral(".pdf")));
    db::Query q;
    q.SetDatabase(&session.database());
    q.SQL().Add(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 801"));
    q.Open();
    EXPECT_EQ(q.Fields(0)->AsInteger(), 1);
    session.stop();
}

} // namespace
