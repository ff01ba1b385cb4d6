// The record screen's boleto tab as a user reaches it in the host: the main window's "Títulos a
// Receber", demo title 851, "Altera", the tab "Boleto": "Atualizar" issues a boleto through the
// print dialog, "Visualiza" opens it and "Envia" attaches it to the composer; then title 853,
// "Substituir", and the substitute title recorded. Both clocks at 20/12/2026 10:00; no program is
// started, the shell's starter records it.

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
#include "tests/erp/HostTestDatabase.h"
#include "tests/support/TestEnv.h"

#include <QAction>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace quira;

namespace {

// A click as the user's: an error ends in the application's handler.
template <class Botao>
void clica(ui::TForm& form, const char* nome)
{
    // The lookup is by component name and type together, so the caller has to name the button's
    // class as well.
    auto* b = form.FindComponentAs<Botao>(QLatin1String(nome));
    // A failed ASSERT returns from this helper only; the calling driver goes on with its next
    // step.
    ASSERT_TRUE(b) << nome;
    try {
        b->Click();
    } catch (...) {
        ui::Application().HandleException(b->Widget());
    }
}

// The single trigger of the menu entry runs the whole journey, since each form is modal and is
// served by one driver that branches on the class name. Clicks nest: the list opens the record,
// the record opens the print dialog or the composer, and each inner form is closed before the
// outer click returns. Results are gathered in locals and checked once the list has closed.
TEST(HostBoletoTab, IssueViewAndSendABoletoThenSubstituteAnother)
{
    const QDateTime agora = makeDateTime(QDate(2026, 12, 20), QTime(10, 0));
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
    const TIniciaPrograma anterior = SetIniciaPrograma([&](const QString& programa, const QStringList& argumentos) {
        iniciados << (QStringList{programa} + argumentos).join(u' ');
        return true;
    });
    erp::MainWindow window(session);
    QAction* entry = window.entryAction(QStringLiteral("Financeiro/Contas a Receber"), QStringLiteral("Títulos a Receber"));
    ASSERT_TRUE(entry && entry->isEnabled());

    ui::TScopedDialogs dialogs;
    // The warning belongs to the boleto issued for 851 and the conversion message to the
    // substitution of 853. The latter ends in a generated key, so only its fixed part is matched.
    dialogs->ExpectMessage(ui::mtWarning, QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!"), ui::mrOk);
    dialogs->ExpectMessage(QStringLiteral("Deseja Gerar Notificação para o Título Selecionado?"), ui::mrYes);
    dialogs->ExpectMessageContaining(QStringLiteral("Conversão realizada com sucesso! Gerado a Chave "));
    QStringList vistos;
    // -1 means the step was never reached, which a failure can then tell from a real count of
    // zero.
    int boletosNoGrid = -1, anexos = -1;
    // Set in the list's branch and used again in the record's. That is sound because the record is
    // open only while the list's click is still running, so the query still exists.
    db::Query* titulos = nullptr;
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        vistos << form.ClassName();
        if (form.ClassName() == QLatin1String("TF_Titulo_Receber_Novo")) {
            titulos = form.findChild<db::Query*>(QStringLiteral("Q_Titulo_Receber"));
            ASSERT_TRUE(titulos);
            // The position in the list decides which title "Altera" opens; the record's branch
            // reads the same key to know which one it is serving.
            ASSERT_TRUE(titulos->Locate(QStringLiteral("CHAVE"), 851));
            clica<ui::TSpeedButton>(form, "B_Altera");
            // 853 is overdue: the list shows it once "Vencidos" is ticked.
            form.FindComponentAs<ui::TCheckBox>(QStringLiteral("CheckBox3"))->SetChecked(true);
            clica<ui::TButton>(form, "B_Pesquisa");
            ASSERT_TRUE(titulos->Locate(QStringLiteral("CHAVE"), 853));
            clica<ui::TSpeedButton>(form, "B_Altera");
            form.Close();
        } else if (form.ClassName() == QLatin1String("TF_Titulo_Receber_Novo_Detalhe")) {
            auto* paginas = form.FindComponentAs<ui::TPageControl>(QStringLiteral("PageControl1"));
            paginas->SelectPageByUser(form.FindComponentAs<ui::TTabSheet>(QStringLiteral("TabBoleto")));
            // Both titles open the same form class, so the class name alone cannot choose the
            // steps.
            if (titulos->FieldByName(QStringLiteral("CHAVE"))->AsInteger() == 851) {
                clica<ui::TButton>(form, "btnNovoBoleto");
                // The click above returns only after the print dialog has closed, so this counts
                // the grid with the new boleto in it. The two clicks that follow need that boleto.
                boletosNoGrid = form.findChild<db::Query*>(QStringLiteral("qryTituloReceberBoleto"))->RecordCount();
                clica<ui::TButton>(form, "btnVisualizaBoleto");
                clica<ui::TButton>(form, "btnEnvia");
            } else {
                clica<ui::TButton>(form, "btnSubstituirBoleto");
            }
            // A record still being edited is cancelled before closing, so no pending change is
            // carried back to the list, which then moves on to the next title.
            if (titulos->State() != db::dsBrowse)
                titulos->Cancel();
            form.Close();
        } else if (form.ClassName() == QLatin1String("TF_Titulo_Receber_Novo_Detalhe_Boleto")) {
            form.FindComponentAs<ui::TMemo>(QStringLiteral("mmJustificativa"))->SetText(QStringLiteral("Boleto pedido pelo cliente"));
            clica<ui::TSpeedButton>(form, "B_Visualiza");
            form.Close();
        } else if (form.ClassName() == QLatin1String("TF_Notify")) {
            // The attachments are counted and the composer closed; nothing is sent.
            anexos = form.FindComponentAs<ui::TListView>(QStringLiteral("lvAnexos"))->ItemCount();
            form.Close();
        } else if (form.ClassName() == QLatin1String("TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar")) {
            // The caption confirms that this form was opened for a substitute title.
            EXPECT_EQ(form.Caption(), QStringLiteral("Título a Receber Detalhe - Boleto Substituto"));
            clica<ui::TSpeedButton>(form, "B_Gravar");
            form.Close();
        } else {
            // Takes the our-number message, and would also close an unexpected form rather than
            // leave it open; such a form then shows up in `vistos`.
            form.Close();
        }
    });
    entry->trigger();
    // The driver captures this test's locals by reference and must not stay installed after them.
    ui::Application().SetModalDriver({});

    // The account's our-number range is near its end: its message shows as the boleto is made.
    EXPECT_EQ(vistos, (QStringList{"TF_Titulo_Receber_Novo", "TF_Titulo_Receber_Novo_Detalhe", "TF_Titulo_Receber_Novo_Detalhe_Boleto",
                                   "TF_MensagemNossoNumero", "TF_Notify", "TF_Titulo_Receber_Novo_Detalhe", "TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar"}));
    // Title 851 had its one boleto from this run, and the composer received one attachment for it.
    EXPECT_EQ(boletosNoGrid, 1);
    EXPECT_EQ(anexos, 1);
    // The boleto opened twice: once as it was made, once from "Visualiza".
    EXPECT_EQ(iniciados.size(), 2) << iniciados.join(u'\n').toStdString();
    db::Query q;
    q.SetDatabase(&session.database());
    // Exactly one conversion row must come from 853: zero would mean the substitute was not
    // recorded, two that it was recorded twice.
    q.SQL().Add(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_TITULO_ORIGEM = 853 AND ORIGEM = 'B'"));
    q.Open();
    EXPECT_EQ(q.Fields(0)->AsInteger(), 1);
    dialogs->Verify();
    // The starter writes to a local list, so the previous one returns before the test ends.
    SetIniciaPrograma(anterior);
    qunsetenv("QUIRA_CIPHER_KEY");
    qunsetenv("QUIRA_SETTINGS");
    Clock::reset();
    session.stop();
}

} // namespace
