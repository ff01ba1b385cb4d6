// The boleto print dialog as a user reaches it in the host: the main window's "Impressão Boleto"
// (beside "Títulos a Receber"), the title's key asked for, then the dialog over the list on that
// title; a justification typed and "Visualiza" opens the new boleto with the desktop's PDF viewer.
// Both clocks at 17/12/2026 10:00; no program is started, the shell's starter records it.

#include "erp/HostSession.h"
#include "erp/MainWindow.h"
#include "module/foundation/Shell.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/TestEnv.h"

#include <QAction>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace quira;

namespace {

const QString kPergunta = QStringLiteral("Chave do título a receber:");

QString texto(erp::HostSession& session, const QString& sql)
{
    db::Query q;
    q.SetDatabase(&session.database());
    q.SQL().Add(sql);
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0)->AsString();
}

TEST(HostBoletoPrint, ImpressaoBoletoAsksForTheTitleAndViewsItsNewBoleto)
{
    const QDateTime agora = makeDateTime(QDate(2026, 12, 17), QTime(10, 0));
    Clock::setFixed(agora);
    qputenv("QUIRA_CIPHER_KEY", QStringLiteral("Chave de teste do selo: quarenta e sete letras.").toUtf8());
    const QString work = test::makeTempDir();
    qputenv("QUIRA_SETTINGS", (work + QStringLiteral("/none.conf")).toUtf8());
    QString log;
    QTextStream out(&log);
    erp::HostOptions options;
    options.databasePath = work + QStringLiteral("/demo.db");
    options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
    erp::HostSession session(options, out);
    session.start();
    session.database().Handle()->setServerClock([agora] { return agora; });
    QStringList iniciados;
    const TIniciaPrograma anterior = SetIniciaPrograma([&iniciados](const QString& programa, const QStringList& argumentos) {
        iniciados << (QStringList{programa} + argumentos).join(u' ');
        return true;
    });

    erp::MainWindow window(session);
    QAction* entry = window.entryAction(QStringLiteral("Financeiro/Contas a Receber"), QStringLiteral("Impressão Boleto"));
    ASSERT_TRUE(entry && entry->isEnabled());

    ui::TScopedDialogs dialogs;
    QStringList vistos;
    bool dataEditavel = false;
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        vistos << form.ClassName();
        if (form.ClassName() == QLatin1String("TF_Titulo_Receber_Novo_Detalhe_Boleto")) {
            dataEditavel = !form.FindComponentAs<ui::TDateEdit>(QStringLiteral("edtDataBase"))->ReadOnly();
            form.FindComponentAs<ui::TMemo>(QStringLiteral("mmJustificativa"))->SetText(QStringLiteral("Boleto de teste"));
            try {
                form.FindComponentAs<ui::TSpeedButton>(QStringLiteral("B_Visualiza"))->Click();
            } catch (...) {
                ui::Application().HandleException(form.Widget());
            }
        }
        form.Close();
    });
    // The demo's collection account is still being homologated: each boleto warns.
    dialogs->ExpectInput(kPergunta, QStringLiteral("801"));
    dialogs->ExpectMessage(ui::mtWarning, QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!"), ui::mrOk);
    entry->trigger();
    dialogs->Verify();

    // An unknown key is named, and nothing opens.
    dialogs->ExpectInput(kPergunta, QStringLiteral("9999"));
    dialogs->ExpectMessage(ui::mtWarning, QStringLiteral("Título a receber não encontrado: 9999"), ui::mrOk);
    entry->trigger();
    dialogs->Verify();
    ui::Application().SetModalDriver({});
    SetIniciaPrograma(anterior);
    qunsetenv("QUIRA_CIPHER_KEY");
    qunsetenv("QUIRA_SETTINGS");
    Clock::reset();

    // The dialog, and inside it the run's our-number range message of the demo's nearly used-up account.
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("TF_Titulo_Receber_Novo_Detalhe_Boleto"), QStringLiteral("TF_MensagemNossoNumero")}));
    EXPECT_TRUE(dataEditavel);   // the demo company lets the user choose the boleto's value
    ASSERT_EQ(iniciados.size(), 1) << log.toStdString();
    EXPECT_TRUE(iniciados[0].startsWith(QStringLiteral("xdg-open ")) && iniciados[0].endsWith(QStringLiteral(".pdf")))
        << iniciados[0].toStdString();
    EXPECT_EQ(texto(session, QStringLiteral("SELECT JUSTIFICATIVA FROM QUIRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 801")),
              QStringLiteral("Boleto de teste"));
}

} // namespace
