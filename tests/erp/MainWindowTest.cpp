// The host's main window on its own session, as a user works it: the menu offers every entry of
// the host's table, enabled when this build has it; "Enviar ao banco" lists the approved payment
// batches of the company with whether their bank's remittance routine is in this build, and sends
// the selected one through the host's two remittance screens.

#include "erp/HostSession.h"
#include "erp/MainWindow.h"
#include "erp/ModuleEntries.h"
#include "erp/SendToBank.h"
#include "erp/objects/ModuleScreens.h"
#include "erp/objects/U_Enviar_Pagamento_Banco_Senha.h"
#include "erp/objects/U_Processar_Retorno.h"
#include "module/forms/U_Preview.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/ui/DBCtrls.h"
#include "platform/db/MemoryDataset.h"
#include "platform/db/Query.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/grid/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "tests/erp/HostTestDatabase.h"
#include "tests/support/TestEnv.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace quira;

namespace {

// Runs on the session's own connection, so the rows it writes are visible to the screens under
// test whether or not they have been committed.
void execute(erp::HostSession& session, const QString& sql)
{
    db::Query q;
    q.SetDatabase(&session.database());
    q.SQL().Add(sql);
    q.ExecSQL();
}

// A file that cannot be opened reads as empty, so an output that was never written shows up as a
// mismatch against its non-empty reference file instead of stopping the test.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The steps build on one another: a cancelled send must leave batch 501 unsent, its real send
// takes the day's first file number, and the other banks' batches then continue the numbering.
// Moving a send changes the names expected after it.
TEST(HostMainWindow, MenuByAreaOpensEnviarAoBancoWhichSendsTheSelectedBatchThroughItsBank)
{
    // The file names below follow from this date: 7 March gives PG0703, and two more digits number
    // the day's files from 00, so the first is PG070300.
    Clock::setFixed(QDateTime(QDate(2025, 3, 7), QTime(14, 30, 15)));
    const QString work = test::makeTempDir();
    // The demo accounts' remittance folder lies beside the demo database, made with it.
    const QString folder = work + QStringLiteral("/remessa/");

    QString log;
    QTextStream out(&log);
    erp::HostOptions options;
    // Must outlive the session, which opens the database this object owns on the server engine;
    // hence its place outside the inner block.
    const test::HostTestDatabase database(work);
    database.applyTo(options);
    options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
    {
        erp::HostSession session(options, out);
        session.start();
        ASSERT_TRUE(QDir(folder).exists());
        // A batch of the same company at a bank whose remittance this build does not have, and one of
        // another company that is not listed.
        execute(session, QStringLiteral("INSERT INTO QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) "
                                        "VALUES (999, 'Banco Sem Remessa', 'CNAB 240', 'EX_GERA_PAGAMENTO_ELETRONICO_SEM_REMESSA ')"));
        execute(session, QStringLiteral("INSERT INTO QUIRA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA, NOME) "
                                        "VALUES (999, 999, 1, '0', 'Centro')"));
        execute(session, QStringLiteral("INSERT INTO QUIRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, SEQUENCIAL_AGENCIA, "
                                        "NUMERO_CONTA, DIGITO_CONTA, NOME) VALUES (4, 1, 999, '77777', '1', 'Sem remessa')"));
        // The second value is the company: 601 belongs to company 1, the one the window works for,
        // and 602 to company 2. Batch 602 uses account 1, so its absence from the list shows that
        // the batch's own company decides.
        for (const char* values : {"(601, 1, 4, 3, TO_DATE('11/03/2025', 'DD/MM/YYYY'), 'A', 'E', 0)",
                                   "(602, 2, 1, 4, TO_DATE('09/03/2025', 'DD/MM/YYYY'), 'A', 'E', 0)"})
            execute(session, QStringLiteral("INSERT INTO QUIRA_FIN.PAGAMENTO_ELETRONICO (SEQUENCIAL_PAGAMENTO, CODIGO_EMPRESA, "
                                            "SEQUENCIAL_CONTA_CORRENTE, NUMERO_PAGAMENTO, DATA_PAGAMENTO, SITUACAO, TIPO, REMESSA_PIX) VALUES ")
                                 + QLatin1String(values));

        erp::MainWindow window(session);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Quira ERP - Quira Demonstração Indústria Ltda"));
        // A label that is not found gives an empty text, so a renamed label fails the comparison
        // instead of crashing on a null pointer.
        auto status = [&window](const char* name) {
            auto* label = window.findChild<QLabel*>(QLatin1String(name));
            return label ? label->text() : QString();
        };
        EXPECT_EQ(status("StatusEmpresa"), QStringLiteral("Empresa: 1 - Quira Demonstração Indústria Ltda"));
        EXPECT_EQ(status("StatusUsuario"), QStringLiteral("Usuário: QUIRA"));
        EXPECT_EQ(status("StatusBanco"), QStringLiteral("Banco de dados: ") + options.databasePath);

        // The finance areas in the ERP's order; one with nothing in it yet is disabled.
        QStringList areas;
        QMenu* financeiro = window.findChild<QMenu*>(QStringLiteral("Financeiro"));
        ASSERT_TRUE(financeiro);
        for (QAction* a : financeiro->actions())
            areas << a->text();
        // Comparing whole lists catches a missing, an extra and a misplaced area alike.
        EXPECT_EQ(areas, erp::financeAreas());
        auto* integracoes = window.findChild<QMenu*>(QStringLiteral("Integrações"));
        ASSERT_TRUE(integracoes);
        EXPECT_FALSE(integracoes->isEnabled());

        // Every entry of the table is in the menu: enabled when this build has its export and the
        // host its screen, else disabled with the tooltip.
        int enabled = 0;
        for (const erp::ModuleEntry& e : erp::moduleEntries()) {
            QAction* action = window.entryAction(QString::fromUtf8(e.menu), QString::fromUtf8(e.caption));
            ASSERT_TRUE(action) << e.caption;
            // An entry that names no export needs nothing from the library and counts as present
            // from the start. For the others one available export out of entryExports is enough,
            // so an entry served by several routines stays enabled when some of them are absent.
            bool present = e.exportName == nullptr;
            for (const QString& name : erp::entryExports(e))
                present = present || session.available(name.toLatin1().constData());
            EXPECT_EQ(action->isEnabled(), present && e.open != nullptr) << e.caption;
            // A job the host runs only from the command line says how to run it, not that it is missing.
            const bool batchOnly = present && e.open == nullptr && e.batch != nullptr;
            // Compares two truth values, so it checks both directions: the "not available" tooltip
            // must be there on a disabled entry that is not batch-only, and must not be there on
            // an enabled or batch-only one.
            EXPECT_EQ(action->toolTip() == QStringLiteral("Não disponível nesta versão"), !action->isEnabled() && !batchOnly)
                << e.caption;
            // The blank after the batch name is part of the prefix; without it a longer name that
            // merely begins with this one would pass too.
            if (batchOnly)
                EXPECT_TRUE(action->toolTip().startsWith(QStringLiteral("Sem tela: execute pela linha de comando\nquira_erp --batch ")
                                                         + QString::fromLatin1(e.batch) + u' '))
                    << e.caption << ": " << action->toolTip().toStdString();
            enabled += action->isEnabled() ? 1 : 0;
        }
        // The loop would also accept a menu with each entry disabled, if the library offered
        // nothing. This lower bound makes sure that some entries really opened up.
        EXPECT_GE(enabled, 2);
        QAction* cobranca = window.entryAction(QStringLiteral("Financeiro/Cobrança"), QStringLiteral("Arquivos de cobrança (remessa e retorno)"));
        ASSERT_TRUE(cobranca);
        // The loop checked just the beginning of such a tooltip; here the full text is compared,
        // with one line for each of the two forms of the command.
        EXPECT_EQ(cobranca->toolTip(), QStringLiteral("Sem tela: execute pela linha de comando\n"
                                                      "quira_erp --batch cobranca remessa CNAB240|CNAB400 SAIDA TITULO...\n"
                                                      "quira_erp --batch cobranca retorno ARQUIVO"));

        QAction* enviar = window.entryAction(QStringLiteral("Financeiro/Pagamentos Eletrônicos"), QStringLiteral("Enviar ao banco"));
        ASSERT_TRUE(enviar && enviar->isEnabled());
        // This window is not modal: the call returns with the window open, and the test finds it
        // as a child of the main window and works it directly, without a modal driver.
        enviar->trigger();
        auto* screen = window.findChild<erp::SendToBankWindow*>();
        ASSERT_TRUE(screen);
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(screen->windowTitle(), QStringLiteral("Enviar ao banco"));

        auto* batches = screen->findChild<QTreeWidget*>(QStringLiteral("PaymentBatches"));
        auto* send = screen->findChild<QPushButton*>(QStringLiteral("B_Enviar"));
        ASSERT_TRUE(batches && send);
        QStringList columns;
        for (int c = 0; c < batches->columnCount(); ++c)
            columns << batches->headerItem()->text(c);
        EXPECT_EQ(columns, (QStringList{QStringLiteral("Lote"), QStringLiteral("Número"), QStringLiteral("Data de pagamento"),
                                        QStringLiteral("Banco"), QStringLiteral("Valor"), QStringLiteral("Remessa")}));
        // Searches the first column afresh on each call, because an item leaves the tree once its
        // batch is sent and a kept pointer could dangle. The match is exact, so "1" does not find
        // 501, and a batch that is absent or listed twice gives null.
        auto row = [batches](const char* batch) -> QTreeWidgetItem* {
            const QList<QTreeWidgetItem*> found = batches->findItems(QLatin1String(batch), Qt::MatchExactly, 0);
            return found.size() == 1 ? found.first() : nullptr;
        };
        // The demo's own batch 1, then 501 (with the Bradesco batch 521, the Banco do Brasil batch
        // 541, the Santander batch 561, the Banco Real batch 581, the Sicoob batch 621 and the HSBC
        // batch 661 of the same date) and 601 by payment date.
        ASSERT_TRUE(row("1") && row("501") && row("521") && row("541") && row("561") && row("581") && row("621") && row("601")
                    && row("661") && !row("602") && !row("641"));
        // Taken before anything is sent, to check later that sending 501 removes exactly one row.
        const int listed = batches->topLevelItemCount();
        EXPECT_EQ(batches->indexOfTopLevelItem(row("1")), 0);
        // Batch 501 pays on 10/03/2025 and 601 on 11/03/2025, so the order by payment date puts
        // 501 higher.
        EXPECT_LT(batches->indexOfTopLevelItem(row("501")), batches->indexOfTopLevelItem(row("601")));
        // The bank code is shown with three digits, bank 1 as 001 and bank 33 as 033. The prefix
        // check leaves the bank's name open.
        EXPECT_TRUE(row("541")->text(3).startsWith(QStringLiteral("001 - "))) << row("541")->text(3).toStdString();
        EXPECT_EQ(row("541")->text(5), QStringLiteral("disponível"));
        EXPECT_TRUE(row("561")->text(3).startsWith(QStringLiteral("033 - "))) << row("561")->text(3).toStdString();
        EXPECT_EQ(row("561")->text(5), QStringLiteral("disponível"));
        EXPECT_TRUE(row("581")->text(3).startsWith(QStringLiteral("356 - "))) << row("581")->text(3).toStdString();
        EXPECT_EQ(row("581")->text(5), QStringLiteral("disponível"));
        EXPECT_TRUE(row("621")->text(3).startsWith(QStringLiteral("756 - "))) << row("621")->text(3).toStdString();
        EXPECT_EQ(row("621")->text(5), QStringLiteral("disponível"));
        EXPECT_TRUE(row("661")->text(3).startsWith(QStringLiteral("399 - "))) << row("661")->text(3).toStdString();
        EXPECT_EQ(row("661")->text(5), QStringLiteral("disponível"));
        EXPECT_EQ(row("501")->text(2), QStringLiteral("10/03/2025"));
        EXPECT_TRUE(row("501")->text(3).startsWith(QStringLiteral("341 - "))) << row("501")->text(3).toStdString();
        EXPECT_EQ(row("501")->text(5), QStringLiteral("disponível"));
        EXPECT_TRUE(row("521")->text(3).startsWith(QStringLiteral("237 - "))) << row("521")->text(3).toStdString();
        EXPECT_EQ(row("521")->text(5), QStringLiteral("disponível"));
        // When the routine is absent the column names it, so the user can tell which one the
        // bank's record asks for.
        EXPECT_EQ(row("601")->text(5), QStringLiteral("ex_gera_pagamento_eletronico_sem_remessa: não disponível nesta versão"));

        // The button must follow the selection in both directions: off for a batch whose bank has
        // no routine here, on again for 501.
        batches->setCurrentItem(row("601"));
        EXPECT_FALSE(send->isEnabled());
        batches->setCurrentItem(row("501"));
        ASSERT_TRUE(send->isEnabled());

        const QString file = folder + QStringLiteral("PG070300.REM");
        {
            // The name is taken: the user is warned, cancels the file dialog, and nothing changes.
            QFile taken(file);
            ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
            // Recognisable contents, so that an overwritten or truncated file would be noticed
            // after the cancelled send.
            taken.write("earlier file");
            taken.close();
            ui::TScopedDialogs dialogs;
            // The answers are laid down before the click because the dialogs come up inside it.
            // They are expected in this order: the warning is confirmed, then the file dialog gets
            // std::nullopt, which stands for the user cancelling.
            dialogs->ExpectMessage(ui::mtWarning, QStringLiteral("O arquivo ") + file
                                       + QStringLiteral(" já existe no diretório! Por favor, digite outro nome!"), ui::mrOk)
                .ExpectOpenFile(std::nullopt);
            send->click();
            // No pending expectation means that both dialogs came; the count of two shown on the
            // next line means that no further one did. Both are needed to fix the exact
            // conversation with the user.
            EXPECT_EQ(dialogs->PendingCount(), 0) << dialogs->ShownTexts().join(u'\n').toStdString();
            EXPECT_EQ(dialogs->Shown().size(), 2) << dialogs->ShownTexts().join(u'\n').toStdString();
            EXPECT_EQ(readFile(file), QByteArray("earlier file"));
            EXPECT_TRUE(row("501"));
            // With the file still there the next send would meet the same warning instead of
            // writing.
            ASSERT_TRUE(QFile::remove(file));
            // Selects the batch again, so the next click does not depend on what the cancelled
            // send left selected.
            batches->setCurrentItem(row("501"));
        }
        {
            ui::TScopedDialogs dialogs;
            // The name is the same PG070300.REM as in the cancelled attempt, which therefore must
            // not have used up a file number.
            dialogs->ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + file + QStringLiteral(" gerado !"), ui::mrOk);
            send->click();
            EXPECT_EQ(dialogs->PendingCount(), 0) << dialogs->ShownTexts().join(u'\n').toStdString();
            EXPECT_EQ(dialogs->Shown().size(), 1) << dialogs->ShownTexts().join(u'\n').toStdString();
        }
        // Compares the complete contents with the reference file, so a changed byte, line ending
        // or record order fails.
        EXPECT_EQ(readFile(file), readFile(test::dataFile(QStringLiteral("payments/itau_demo.REM"))));
        // Sent: no longer listed.
        EXPECT_EQ(batches->topLevelItemCount(), listed - 1);
        EXPECT_FALSE(row("501"));

        // Every other bank's batch of the same payment date goes through its own bank's writer, the
        // day's file numbers following in the order they are sent (Santander's file alone ends in ".TXT").
        const struct {
            const char* lote;
            // Expected name in the remittance folder. The last two digits run from 01 to 07 in the
            // order of the table, since batch 501 already took 00.
            const char* arquivo;
            // End of the success message, kept for each batch because the wording differs: for 561
            // there is no blank before the exclamation mark.
            const char* gerado;
            // Reference file, relative to the test data folder.
            const char* esperado;
        } outros[] = {
            {"521", "PG070301.REM", " gerado !", "payments/bradesco_cnab240_demo.REM"},
            {"541", "PG070302.REM", " gerado !", "payments/brasil_demo.REM"},
            {"561", "PG070303.TXT", " gerado!", "payments/santander_demo.TXT"},
            {"581", "PG070304.REM", " gerado !", "payments/real_demo.REM"},
            {"621", "PG070305.REM", " gerado !", "payments/cnab240_demo.REM"},
            {"661", "PG070306.REM", " gerado !", "payments/hsbc_demo.REM"},
            {"681", "PG070307.REM", " gerado !", "payments/unibanco_demo.REM"},
        };
        // Batch 681 was not among the rows checked earlier, so its presence is settled here before
        // its texts are read.
        ASSERT_TRUE(row("681"));
        EXPECT_TRUE(row("681")->text(3).startsWith(QStringLiteral("409 - "))) << row("681")->text(3).toStdString();
        EXPECT_EQ(row("681")->text(5), QStringLiteral("disponível"));
        // The rows must be sent in table order: each send takes the next file number, so swapping
        // 521 and 541 would give each the other's expected name.
        for (const auto& o : outros) {
            // Adds the batch number to any failure inside the loop; the checks themselves look the
            // same for each bank.
            SCOPED_TRACE(o.lote);
            batches->setCurrentItem(row(o.lote));
            ASSERT_TRUE(send->isEnabled());
            const QString enviado = folder + QLatin1String(o.arquivo);
            {
                ui::TScopedDialogs dialogs;
                dialogs->ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + enviado + QLatin1String(o.gerado), ui::mrOk);
                send->click();
                EXPECT_EQ(dialogs->PendingCount(), 0) << dialogs->ShownTexts().join(u'\n').toStdString();
            }
            EXPECT_EQ(readFile(enviado), readFile(test::dataFile(QLatin1String(o.esperado))));
            EXPECT_FALSE(row(o.lote));
        }
        screen->close();
    }
    // The fixed time is set through a static call and outlives this test's objects, so it is given
    // back for the tests that run next.
    Clock::reset();
}

// On a demo database made with the PAGFOR variant, Bradesco's batches go through the PAGFOR
// writer: the window lists the demo batch 641 as available and sends it.
TEST(HostMainWindow, TheBradescoPagforVariantListsAndSendsItsBatch)
{
    Clock::setFixed(QDateTime(QDate(2025, 3, 7), QTime(14, 30, 15)));
    const QString work = test::makeTempDir();
    QString log;
    QTextStream out(&log);
    erp::HostOptions options;
    // The variant takes one of two ways: on the embedded engine applyTo passes it to the host,
    // which makes the file with it; on the server it is loaded into the clone here, before the
    // host starts.
    const test::HostTestDatabase database(work, QStringLiteral("pagfor.db"), QStringLiteral("bradesco_pagfor"));
    database.applyTo(options);
    options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
    {
        erp::HostSession session(options, out);
        session.start();
        // Checked first, so that a library without this writer stops the test here, with a clear
        // cause, rather than at the row's status text below.
        ASSERT_TRUE(session.available("ex_gera_pagamento_eletronico_bradesco"));
        erp::MainWindow window(session);
        QAction* enviar = window.entryAction(QStringLiteral("Financeiro/Pagamentos Eletrônicos"), QStringLiteral("Enviar ao banco"));
        ASSERT_TRUE(enviar && enviar->isEnabled());
        enviar->trigger();
        auto* screen = window.findChild<erp::SendToBankWindow*>();
        ASSERT_TRUE(screen);
        auto* batches = screen->findChild<QTreeWidget*>(QStringLiteral("PaymentBatches"));
        auto* send = screen->findChild<QPushButton*>(QStringLiteral("B_Enviar"));
        ASSERT_TRUE(batches && send);
        const QList<QTreeWidgetItem*> found = batches->findItems(QStringLiteral("641"), Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1);
        // The bank code is the same 237 that batch 521 has in the plain demo, where 641 is not
        // listed. What differs here is the demo data and the writer, not the bank.
        EXPECT_TRUE(found.first()->text(3).startsWith(QStringLiteral("237 - "))) << found.first()->text(3).toStdString();
        EXPECT_EQ(found.first()->text(5), QStringLiteral("disponível"));

        batches->setCurrentItem(found.first());
        ASSERT_TRUE(send->isEnabled());
        // Number 00 again, although the previous test used it on the same fixed date: the count is
        // kept in the database, and this test has its own.
        const QString file = work + QStringLiteral("/remessa/PG070300.REM");
        {
            ui::TScopedDialogs dialogs;
            dialogs->ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + file + QStringLiteral(" gerado !"), ui::mrOk);
            send->click();
            EXPECT_EQ(dialogs->PendingCount(), 0) << dialogs->ShownTexts().join(u'\n').toStdString();
        }
        EXPECT_EQ(readFile(file), readFile(test::dataFile(QStringLiteral("payments/bradesco_pagfor_demo.REM"))));
        // Searched again rather than read through found, whose item may be gone once the batch has
        // left the list.
        EXPECT_TRUE(batches->findItems(QStringLiteral("641"), Qt::MatchExactly, 0).isEmpty());
        screen->close();
    }
    Clock::reset();
}

// "Processar retorno": the bank typed, the demo's return of batch 501 picked through the open
// dialog, b_executar runs the bank's return routine from the library; the occurrence grid
// follows the current row.
TEST(HostMainWindow, ProcessarRetornoReadsTheBanksReturnThroughItsRoutine)
{
    Clock::setFixed(QDateTime(QDate(2025, 3, 7), QTime(14, 30, 15)));
    const QString work = test::makeTempDir();
    QString log;
    QTextStream out(&log);
    erp::HostOptions options;
    const test::HostTestDatabase database(work);
    database.applyTo(options);
    options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
    {
        erp::HostSession session(options, out);
        session.start();
        const QString file = work + QStringLiteral("/retorno/itau_501.RET");
        // Settles which bytes the bank's routine will read. The counts and texts below belong to
        // this very file, so a different one should fail here and not as a puzzling row count.
        ASSERT_EQ(readFile(file), readFile(test::sourceDir() + QStringLiteral("/database/demo/retorno/itau_501.RET")));
        // Gives code ZZ of bank 341 a description for later, when one return row is changed to
        // carry that code.
        execute(session, QStringLiteral("INSERT INTO QUIRA_FIN.OCORRENCIA_RETORNO (CODIGO_BANCO, DIGITO_BANCARIO, DESCRICAO) "
                                        "VALUES (341, 'ZZ', 'OUTRO BANCO')"));

        erp::MainWindow window(session);
        QAction* entry = window.entryAction(QStringLiteral("Financeiro/Pagamentos Eletrônicos"), QStringLiteral("Processar retorno"));
        ASSERT_TRUE(entry && entry->isEnabled());
        entry->trigger();
        // The screen is reached through its global pointer, which is set once the entry has opened
        // it and must be null again after the main window is destroyed, as the end of the test
        // checks.
        TF_Processar_Retorno* screen = F_Processar_Retorno;
        ASSERT_TRUE(screen);
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(screen->Caption(), QStringLiteral("Processar Arquivo Retorno"));
        // Nothing has been read yet, so there is nothing to process; the button is expected to
        // come on after b_executar has filled the rows.
        EXPECT_FALSE(screen->b_processa->Enabled());

        screen->edtBanco->SetText(QStringLiteral("341"));
        {
            ui::TScopedDialogs dialogs;
            // The scripted dialog returns the demo file's path, as if the user had picked it; it
            // has to be in place before the click that opens the dialog.
            dialogs->ExpectOpenFile(file);
            screen->b_arquivo->click();
            EXPECT_EQ(dialogs->PendingCount(), 0);
        }
        EXPECT_EQ(screen->Edit2->Text(), file);
        // The dialog must start in the return folder beside the demo database, written with its
        // trailing slash.
        EXPECT_EQ(screen->OpenDialog1->InitialDir, work + QStringLiteral("/retorno/"));
        EXPECT_EQ(screen->Label10->Caption(), QStringLiteral("Itaú Unibanco S.A."));
        screen->b_executar->click();
        // A reference to the screen's live dataset, not a copy: moving or editing through it is
        // what the user's moves in the grid would do, and the occurrence query has to react to it.
        db::Dataset& rows = *screen->Q_Retorno;
        EXPECT_EQ(rows.RecordCount(), 15);
        EXPECT_EQ(rows.FieldByName(QStringLiteral("NUMERO_PAGAMENTO"))->AsString(), QStringLiteral("1001"));
        // Counted on the grid's model as well, to show that the rows reached the display and not
        // just the query.
        EXPECT_EQ(screen->DBGrid1->model()->rowCount(), 15);
        EXPECT_TRUE(screen->b_processa->Enabled());
        EXPECT_EQ(screen->Label8->Caption(), QStringLiteral("Confirmação de Pagamentos"));
        db::Dataset& occurrences = *screen->Q_Ocorrencias;
        ASSERT_TRUE(occurrences.Active());
        // The first row carries one known code, which gives one description.
        EXPECT_EQ(occurrences.RecordCount(), 1);
        EXPECT_EQ(occurrences.FieldByName(QStringLiteral("DESCRICAO"))->AsString(), QStringLiteral("PAGAMENTO EFETUADO"));

        // Another row's codes: the occurrence grid follows.
        rows.Next();
        // The second row is put in edit state, given ZZ in IR2 and posted. The occurrence query
        // must then hold two records, one of them the description inserted at the start, without
        // the test refreshing it.
        rows.Edit();
        rows.FieldByName(QStringLiteral("IR2"))->SetAsString(QStringLiteral("ZZ"));
        rows.Post();
        EXPECT_EQ(occurrences.RecordCount(), 2);
        // Back on the first row, which was not edited, the count must fall to one again; a query
        // that kept the previous row's codes would still show two.
        rows.First();
        EXPECT_EQ(occurrences.RecordCount(), 1);

        // A bank without a return routine (Citibank answers no payment return): said, nothing
        // called, the rows stay.
        screen->edtBanco->SetText(QStringLiteral("745"));
        {
            ui::TScopedDialogs dialogs;
            // Matches a part of the message, so the rest of its wording may change.
            dialogs->ExpectMessageContaining(QStringLiteral("no return routine for this bank"), ui::mrOk);
            screen->b_executar->click();
            EXPECT_EQ(dialogs->PendingCount(), 0);
        }
        EXPECT_EQ(rows.RecordCount(), 15);
    }
    // It went with the main window, before the session it read.
    EXPECT_FALSE(F_Processar_Retorno);
    Clock::reset();
}


// A server URI that carries a password is refused, naming the installation setting; the password
// is neither shown nor logged.
TEST(HostSession, ADatabaseUriWithAPasswordIsRefused)
{
    QString log;
    QTextStream out(&log);
    erp::HostOptions options;
    // The password stands in the user part of the URI, between the colon and the at sign, which is
    // where the host has to detect it.
    options.databasePath = QStringLiteral("postgresql://quira:segredo123@/quira?host=/tmp/nenhum");
    options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
    erp::HostSession session(options, out);
    try {
        session.start();
        // Reached when start() accepts the URI. FAIL records the failure and returns, so the
        // handler below deals with the session's exception alone.
        FAIL() << "the URI must be refused";
    } catch (const Exception& e) {
        // Comparing the complete message shows two things at once: the URI was refused for its
        // password and not for a failed connection, and the message does not repeat the password.
        EXPECT_EQ(e.message(), QStringLiteral("the database password belongs in the installation setting DATABASE PASSWORD"));
    }
    // The stream buffers its output. Without the flush the log could still be empty and the next
    // check would pass without having looked at anything.
    out.flush();
    EXPECT_FALSE(log.contains(QStringLiteral("segredo123")));
}

// "Boleto de demonstração" shows the demo title of bank 341 in the preview.
TEST(HostMainWindow, BoletoDeDemonstracaoPreviewsTheDemoTitleOf341)
{
    const QString work = test::makeTempDir();
    QString log;
    QTextStream out(&log);
    erp::HostOptions options;
    const test::HostTestDatabase database(work);
    database.applyTo(options);
    options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
    erp::HostSession session(options, out);
    session.start();
    erp::MainWindow window(session);
    QAction* boleto = window.entryAction(QStringLiteral("Financeiro/Cobrança"), QStringLiteral("Boleto de demonstração"));
    ASSERT_TRUE(boleto && boleto->isEnabled());
    QStringList texts;
    // Has to be installed before the trigger, because the preview is modal and the call would
    // otherwise wait for a user. The driver receives the shown form and plays that user.
    ui::Application().SetModalDriver([&texts](ui::TForm& shown) {
        auto* preview = dynamic_cast<TF_Preview*>(&shown);
        // A fatal check inside the lambda leaves the lambda, not the test. The texts then stay
        // empty and the checks after the trigger fail as well.
        ASSERT_TRUE(preview);
        // Copied out before the preview is closed, as the document belongs to its viewer.
        texts = preview->ppViewer1->document().texts();
        preview->B_Sair->Click();
    });
    boleto->trigger();
    // The driver holds a reference to a local variable, so it is removed before that variable goes
    // out of scope.
    ui::Application().SetModalDriver({});
    EXPECT_TRUE(texts.contains(QStringLiteral("341-7")));
    EXPECT_TRUE(texts.contains(QStringLiteral("JOÃO DA SILVA COMÉRCIO DE PEÇAS")));
    session.stop();
}

} // namespace

namespace {

// "Contas a Pagar / Banco": the bank register through the library's door, listing every demo bank
// with its statement histories and products on the record screen.
TEST(HostMainWindow, BancoOpensTheBankRegisterOnTheDemoBanks)
{
    const QString work = test::makeTempDir();
    QString log;
    QTextStream out(&log);
    erp::HostOptions options;
    options.databasePath = work + QStringLiteral("/demo.db");
    options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
    erp::HostSession session(options, out);
    session.start();
    db::Query bancos;
    bancos.SetDatabase(&session.database());
    bancos.SQL().Add(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.BANCO"));
    bancos.Open();
    // The expected number is read from the table rather than written down, so adding a demo bank
    // does not break the test.
    const int esperados = bancos.Fields(0)->AsInteger();

    erp::MainWindow window(session);
    QAction* entry = window.entryAction(QStringLiteral("Financeiro/Contas a Pagar"), QStringLiteral("Banco"));
    ASSERT_TRUE(entry && entry->isEnabled());
    QStringList vistos;
    // Starts at -1, which no record count can equal; a list that was never seen or not opened
    // therefore differs from an empty one.
    int linhas = -1;
    // The driver is entered again from within itself: the click on B_Altera shows the record
    // screen modally, and that form is handled completely before the click returns and the list is
    // closed.
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        vistos << form.ClassName();
        if (form.ClassName() == QLatin1String("TF_Banco")) {
            auto* q = form.findChild<db::Query*>(QStringLiteral("Q_Banco"));
            linhas = q && q->Active() ? q->RecordCount() : -1;
            // Moves the list to bank 341 first, since the record screen opens on the current row.
            // If the bank were missing no record screen would open and vistos would hold the
            // list's name alone.
            if (q && q->Locate(QStringLiteral("CODIGO_BANCO"), 341))
                form.FindComponentAs<ui::TSpeedButton>(QStringLiteral("B_Altera"))->Click();
        } else {
            for (const char* lista : {"Q_HistConcBanco", "Q_ProdutoFinanceiro"}) {
                auto* q = form.findChild<db::Query*>(QString::fromLatin1(lista));
                // Writes the name and the count as one text, such as Q_ProdutoFinanceiro=2; a
                // query that is missing or closed gives -1 there.
                vistos << QStringLiteral("%1=%2").arg(QString::fromLatin1(lista)).arg(q && q->Active() ? q->RecordCount() : -1);
            }
        }
        form.Close();
    });
    entry->trigger();
    ui::Application().SetModalDriver({});
    EXPECT_EQ(linhas, esperados);
    // The order follows the nesting: the list's name is noted first, then the record screen's name
    // and its two counts, added while the list is still waiting in the click.
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("TF_Banco"), QStringLiteral("TF_Banco_Detalhe"), QStringLiteral("Q_HistConcBanco=3"),
                                   QStringLiteral("Q_ProdutoFinanceiro=2")}));
}

// "Títulos a Receber": the module's own list through the library's door, shown modally on the
// demo with the open titles not yet due; a screen the library does not know is refused.
TEST(HostMainWindow, TitulosAReceberOpensTheModuleListThroughTheDoor)
{
    const QString work = test::makeTempDir();
    QString log;
    QTextStream out(&log);
    erp::HostOptions options;
    const test::HostTestDatabase database(work);
    database.applyTo(options);
    options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
    erp::HostSession session(options, out);
    session.start();
    db::Query abertos;
    abertos.SetDatabase(&session.database());
    // Repeats the condition the list is expected to open with: not settled, and due today or
    // later. It uses the database's date, so the number changes as demo titles fall due.
    abertos.SQL().Add(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER WHERE DATA_BAIXA IS NULL AND DATA_VENCIMENTO >= TRUNC(SYSDATE)"));
    abertos.Open();
    const int esperados = abertos.Fields(0)->AsInteger();
    // With no such title an empty list would match the expected number and prove nothing.
    ASSERT_GT(esperados, 0);

    erp::MainWindow window(session);
    QAction* entry = window.entryAction(QStringLiteral("Financeiro/Contas a Receber"), QStringLiteral("Títulos a Receber"));
    ASSERT_TRUE(entry && entry->isEnabled());
    QString classe;
    int titulos = -1;
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        classe = form.ClassName();
        // Reads the count before the form is closed; the list's query is found as its child and
        // goes with it.
        if (auto* q = form.findChild<db::Query*>(QStringLiteral("Q_Titulo_Receber")))
            titulos = q->Active() ? q->RecordCount() : -1;
        form.Close();
    });
    entry->trigger();
    ui::Application().SetModalDriver({});
    EXPECT_EQ(classe, QStringLiteral("TF_Titulo_Receber_Novo"));
    EXPECT_EQ(titulos, esperados);

    // The door knows every screen the host lists, and no other.
    auto door = session.entryAs<erp::ModuleScreenDoor>(erp::ModuleScreenDoorName);
    ASSERT_TRUE(door);
    EXPECT_FALSE(door("TF_Nao_Existe", true));
    for (const erp::ModuleScreen& s : erp::ModuleScreens) {
        // The screens are opened for the door's answer alone, so the driver closes each one as
        // soon as it is shown.
        ui::Application().SetModalDriver([](ui::TForm& form) { form.Close(); });
        // The boleto print dialog first asks for its title: cancelled here.
        ui::TScopedDialogs perguntas;
        // qstrcmp compares the text of the class names; comparing the pointers would depend on
        // where the literals are stored. The std::nullopt answer cancels the question.
        if (qstrcmp(s.className, "TF_Titulo_Receber_Novo_Detalhe_Boleto") == 0)
            perguntas->ExpectInput(QStringLiteral("Chave do título a receber:"), std::nullopt);
        // The answer tells whether the door knows the screen, not whether the user finished with
        // it: the cancelled boleto dialog must give true as well.
        EXPECT_TRUE(door(s.className, true)) << s.className;
        perguntas->Verify();
        ui::Application().SetModalDriver({});
        // The menu row that offers the screen, wherever the table puts it.
        QString menu;
        // The caption links the two tables. An entry without an open function is passed over,
        // because it could not show the screen; menu stays empty when no entry fits, and the check
        // after the loop then fails with the caption.
        for (const erp::ModuleEntry& e : erp::moduleEntries())
            if (QString::fromUtf8(e.caption) == QString::fromUtf8(s.caption) && e.open)
                menu = QString::fromUtf8(e.menu);
        EXPECT_TRUE(!menu.isEmpty() && window.entryAction(menu, QString::fromUtf8(s.caption))) << s.caption;
    }
}

} // namespace

namespace {

// The record screen through the list on the demo: Novo shows a new title's defaults and Grava
// stores it, the list then holding it; a manual title sent for approval opens locked.
TEST(HostMainWindow, TitulosAReceberNovoGravaAndALockedTitle)
{
    const QString work = test::makeTempDir();
    QString log;
    QTextStream out(&log);
    erp::HostOptions options;
    const test::HostTestDatabase database(work);
    database.applyTo(options);
    options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
    erp::HostSession session(options, out);
    session.start();
    erp::MainWindow window(session);
    QAction* entry = window.entryAction(QStringLiteral("Financeiro/Contas a Receber"), QStringLiteral("Títulos a Receber"));
    ASSERT_TRUE(entry && entry->isEnabled());

    // The list's query, null until the driver has seen the list. The record screen works on the
    // same query, so the test fills in and reads the title's fields through it.
    db::Query* q = nullptr;
    // Tells the driver why the record screen is open: 0 for the new title, 1 for the existing one.
    int fase = 0;
    QString origem, empresa, listaMostra;
    bool numeroFechado = false, numeroAbertoNoNovo = false;
    // Captures the pointer by reference, so it uses the query found later and not the null present
    // now; it must not be called before the list has been shown.
    auto campo = [&q](const char* n) { return q->FieldByName(QLatin1String(n)); };
    ui::Application().SetModalDriver([&](ui::TForm& form) {
        if (form.ClassName() == QLatin1String("TF_Titulo_Receber_Novo")) {
            q = form.findChild<db::Query*>(QStringLiteral("Q_Titulo_Receber"));
            ASSERT_TRUE(q);
            // The record screen opens and is filled in and saved inside this click, by a nested
            // call of the driver. When it returns the list should stand on the stored title, which
            // the next line reads.
            form.FindComponentAs<ui::TSpeedButton>(QStringLiteral("B_Novo"))->Click();
            listaMostra = campo("NUMERO_TITULO")->AsString();
            // Walks to the title with key 61, the locked one, and leaves the query standing on it
            // for B_Altera. Without a match the loop ends behind the last row.
            for (q->First(); !q->Eof(); q->Next())
                if (campo("CHAVE")->AsInteger() == 61)
                    break;
            // Must change before the click: the nested driver call reads it while the click is
            // still running.
            fase = 1;
            form.FindComponentAs<ui::TSpeedButton>(QStringLiteral("B_Altera"))->Click();
            form.Close();
        } else if (form.ClassName() == QLatin1String("TF_Titulo_Receber_Novo_Detalhe")) {
            auto* numero = form.FindComponentAs<ui::TDBEdit>(QStringLiteral("DBEdit1"));
            if (fase == 0) {
                // The defaults are read before any field is set, since the assignments below would
                // hide what the screen itself filled in.
                origem = campo("ORIGEM")->AsString();
                empresa = campo("CODIGO_EMPRESA")->AsString();
                numeroAbertoNoNovo = !numero->ReadOnly();
                campo("NUMERO_TITULO")->SetAsString(QStringLiteral("HOST-1"));
                campo("CODIGO_CLIENTE")->SetAsInteger(201);
                campo("CODIGO_EMPENHO")->SetAsInteger(3102);
                campo("ID_ESPECIE_COBRANCA")->SetAsInteger(2);
                // Original and current due date are set alike and far ahead, because the list
                // opens with the titles not yet due; a past date could keep the saved title out of
                // it.
                campo("DATA_VENCIMENTO_ORIGINAL")->SetAsDateTime(makeDateTime(QDate(2030, 4, 15)));
                campo("DATA_VENCIMENTO")->SetAsDateTime(makeDateTime(QDate(2030, 4, 15)));
                campo("VALOR")->SetAsFloat(321);
                form.FindComponentAs<ui::TSpeedButton>(QStringLiteral("B_Grava"))->Click();
            } else {
                numeroFechado = numero->ReadOnly();
                // Gives up any edit in progress before closing, so the locked title is left as it
                // was.
                q->Cancel();
                form.Close();
            }
        } else {
            // Closes any form the test does not expect, so that the trigger returns instead of
            // waiting in it.
            form.Close();
        }
    });
    entry->trigger();
    ui::Application().SetModalDriver({});
    EXPECT_EQ(origem, QStringLiteral("D"));
    EXPECT_FALSE(empresa.isEmpty());
    EXPECT_TRUE(numeroAbertoNoNovo);
    EXPECT_EQ(listaMostra, QStringLiteral("HOST-1"));
    EXPECT_TRUE(numeroFechado);
    db::Query gravado;
    gravado.SetDatabase(&session.database());
    // Asks the database through a separate query, so it shows that Grava stored the title and did
    // not merely leave it in the list's own query. The count of one also rules out a double
    // insert.
    gravado.SQL().Add(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = 'HOST-1' AND VALOR = 321"));
    gravado.Open();
    EXPECT_EQ(gravado.Fields(0)->AsInteger(), 1);
    session.stop();
}

} // namespace
