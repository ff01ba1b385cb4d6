// The host's main window on its own session, as a user works it: the approved payment batches
// of the company are listed with whether their bank's remittance routine is in this build, and
// the selected one is sent through the host's two remittance screens.

#include "erp/HostSession.h"
#include "erp/MainWindow.h"
#include "platform/base/Clock.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace quira;

namespace {

void execute(erp::HostSession& session, const QString& sql, const QString& folder = {})
{
    db::Query q;
    q.SetDatabase(&session.database());
    q.SQL().Add(sql);
    if (!folder.isEmpty())
        q.ParamByName(QStringLiteral("pasta")).SetAsString(folder);
    q.ExecSQL();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(HostMainWindow, ListsTheApprovedBatchesAndSendsTheSelectedOneThroughItsBank)
{
    Clock::setFixed(QDateTime(QDate(2025, 3, 7), QTime(14, 30, 15)));
    const QString work = test::makeTempDir();
    const QString folder = work + QStringLiteral("/remessa/");
    ASSERT_TRUE(QDir().mkpath(folder));

    QString log;
    QTextStream out(&log);
    erp::HostOptions options;
    options.databasePath = work + QStringLiteral("/demo.db");
    options.libraryPath = QStringLiteral(QUIRA_MODULE_LIBRARY);
    {
        erp::HostSession session(options, out);
        session.start();
        execute(session,
                QStringLiteral("UPDATE QUIRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET DIRETORIO_ARQUIVO_REMESSA = :pasta "
                               "WHERE SEQUENCIAL_CONTA_CORRENTE = 1"),
                folder);
        // A Bradesco batch of the same company, and one of another company that is not listed.
        execute(session, QStringLiteral("UPDATE QUIRA_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = 'EX_GERA_PAGAMENTO_ELETRONICO_BRADESCO ' "
                                        "WHERE CODIGO_BANCO = 237"));
        for (const char* values : {"(601, 1, 2, 3, TO_DATE('11/03/2025', 'DD/MM/YYYY'), 'A', 'E', 0)",
                                   "(602, 2, 1, 4, TO_DATE('09/03/2025', 'DD/MM/YYYY'), 'A', 'E', 0)"})
            execute(session, QStringLiteral("INSERT INTO QUIRA_FIN.PAGAMENTO_ELETRONICO (SEQUENCIAL_PAGAMENTO, CODIGO_EMPRESA, "
                                            "SEQUENCIAL_CONTA_CORRENTE, NUMERO_PAGAMENTO, DATA_PAGAMENTO, SITUACAO, TIPO, REMESSA_PIX) VALUES ")
                                 + QLatin1String(values));

        erp::MainWindow window(session);
        auto* batches = window.findChild<QTreeWidget*>(QStringLiteral("PaymentBatches"));
        auto* send = window.findChild<QPushButton*>(QStringLiteral("B_Enviar"));
        ASSERT_TRUE(batches && send);
        auto row = [batches](const char* batch) -> QTreeWidgetItem* {
            const QList<QTreeWidgetItem*> found = batches->findItems(QLatin1String(batch), Qt::MatchExactly, 0);
            return found.size() == 1 ? found.first() : nullptr;
        };
        // The demo's own batch 1, then 501 and 601 by payment date.
        ASSERT_EQ(batches->topLevelItemCount(), 3);
        ASSERT_TRUE(row("1") && row("501") && row("601") && !row("602"));
        EXPECT_EQ(batches->indexOfTopLevelItem(row("501")), 1);
        EXPECT_EQ(row("501")->text(2), QStringLiteral("10/03/2025"));
        EXPECT_TRUE(row("501")->text(3).startsWith(QStringLiteral("341 - "))) << row("501")->text(3).toStdString();
        EXPECT_EQ(row("501")->text(5), QStringLiteral("available"));
        EXPECT_EQ(row("601")->text(5), QStringLiteral("ex_gera_pagamento_eletronico_bradesco: not available in this build"));

        batches->setCurrentItem(row("601"));
        EXPECT_FALSE(send->isEnabled());
        batches->setCurrentItem(row("501"));
        ASSERT_TRUE(send->isEnabled());

        const QString file = folder + QStringLiteral("PG070300.REM");
        {
            // The name is taken: the user is warned, cancels the file dialog, and nothing changes.
            QFile taken(file);
            ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
            taken.write("earlier file");
            taken.close();
            ui::TScopedDialogs dialogs;
            dialogs->ExpectMessage(ui::mtWarning, QStringLiteral("O arquivo ") + file
                                       + QStringLiteral(" já existe no diretório! Por favor, digite outro nome!"), ui::mrOk)
                .ExpectOpenFile(std::nullopt);
            send->click();
            EXPECT_EQ(dialogs->PendingCount(), 0) << dialogs->ShownTexts().join(u'\n').toStdString();
            EXPECT_EQ(dialogs->Shown().size(), 2) << dialogs->ShownTexts().join(u'\n').toStdString();
            EXPECT_EQ(readFile(file), QByteArray("earlier file"));
            EXPECT_TRUE(row("501"));
            ASSERT_TRUE(QFile::remove(file));
            batches->setCurrentItem(row("501"));
        }
        {
            ui::TScopedDialogs dialogs;
            dialogs->ExpectMessage(ui::mtInformation, QStringLiteral("Arquivo ") + file + QStringLiteral(" gerado !"), ui::mrOk);
            send->click();
            EXPECT_EQ(dialogs->PendingCount(), 0) << dialogs->ShownTexts().join(u'\n').toStdString();
            EXPECT_EQ(dialogs->Shown().size(), 1) << dialogs->ShownTexts().join(u'\n').toStdString();
        }
        EXPECT_EQ(readFile(file), readFile(test::dataFile(QStringLiteral("payments/itau_demo.REM"))));
        // Sent: no longer listed.
        EXPECT_EQ(batches->topLevelItemCount(), 2);
        EXPECT_FALSE(row("501"));
    }
    Clock::reset();
}

} // namespace
