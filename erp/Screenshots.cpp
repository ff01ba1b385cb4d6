// quira_screenshots OUTPUT_FOLDER: the host's windows as a person sees them, each grabbed into a
// PNG file, for the README. It works on a fresh demo database in a private folder, runs on the
// offscreen platform and shows no dialog: the main window with its "Financeiro" menu open,
// "Enviar ao banco", "Sobre o módulo", and the remittance inconsistency preview of the demo
// batch with a settled title in it.

#include "erp/HostSession.h"
#include "erp/MainWindow.h"
#include "erp/ModuleEntries.h"
#include "erp/SendToBank.h"
#include "erp/objects/DialogosTexto.h"
#include "module/forms/U_Preview.h"
#include "module/payments/U_Relatorio_Log_Remessa_Pagfor.h"
#include "platform/db/Query.h"
#include "platform/ui/Forms.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTreeWidget>
#include <cstdio>

using namespace quira;

namespace {

QString outputFolder;

void save(QWidget& widget, const char* name)
{
    widget.show();
    QApplication::processEvents();
    const QString file = outputFolder + u'/' + QLatin1String(name) + QStringLiteral(".png");
    if (!widget.grab().save(file))
        throw Exception(QStringLiteral("Cannot write %1").arg(file));
    QTextStream(stdout) << file << Qt::endl;
}

// The main window with the finance menu and its electronic-payments area open, painted together
// (an open menu is a window of its own).
void saveMainWindow(erp::MainWindow& window)
{
    window.show();
    QApplication::processEvents();
    QMenu* financeiro = window.findChild<QMenu*>(QStringLiteral("Financeiro"));
    QMenu* pagamentos = window.findChild<QMenu*>(QStringLiteral("Pagamentos Eletrônicos"));
    QImage picture = window.grab().toImage();
    if (financeiro && pagamentos) {
        QPainter painter(&picture);
        const QPoint at = window.menuBar()->actionGeometry(financeiro->menuAction()).bottomLeft()
                          + window.menuBar()->geometry().topLeft();
        financeiro->ensurePolished();
        financeiro->adjustSize();
        painter.drawPixmap(at, financeiro->grab());
        pagamentos->adjustSize();
        const QRect item = financeiro->actionGeometry(pagamentos->menuAction());
        painter.drawPixmap(at + QPoint(financeiro->width() - 4, item.top()), pagamentos->grab());
    }
    const QString file = outputFolder + QStringLiteral("/main-window.png");
    if (!picture.save(file))
        throw Exception(QStringLiteral("Cannot write %1").arg(file));
    QTextStream(stdout) << file << Qt::endl;
}

void execute(erp::HostSession& session, const QString& sql)
{
    db::Query q;
    q.SetDatabase(&session.database());
    q.SQL().Add(sql);
    q.ExecSQL();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: quira_screenshots OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    outputFolder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(outputFolder);
    QTemporaryDir data;

    QString log;
    QTextStream out(&log);
    // Nobody answers a dialog here: the job's messages are written into the log.
    DialogosTexto printed(out);
    DialogosInstalados installed(&printed);
    erp::HostOptions options;
    options.databasePath = data.filePath(QStringLiteral("quira.db"));
    try {
        erp::HostSession session(options, out);
        session.start();
        {
            erp::MainWindow window(session);
            window.resize(900, 520);
            saveMainWindow(window);

            window.entryAction(QStringLiteral("Ajuda"), QStringLiteral("Sobre o módulo"))->trigger();
            if (auto* about = window.findChild<QDialog*>(QStringLiteral("SobreModulo")))
                save(*about, "sobre-o-modulo");

            window.entryAction(QStringLiteral("Financeiro/Pagamentos Eletrônicos"), QStringLiteral("Enviar ao banco"))->trigger();
            auto* screen = window.findChild<erp::SendToBankWindow*>();
            if (!screen)
                throw Exception(QStringLiteral("\"Enviar ao banco\" did not open"));
            save(*screen, "enviar-ao-banco");

            // A title of the batch settled meanwhile: the job stops and previews its inconsistencies.
            execute(session, QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET DATA_BAIXA = TO_DATE('06/03/2025', 'DD/MM/YYYY') "
                                            "WHERE SEQUENCIAL_TITULO_PAGAR = 503"));
            payments::DefineApresentacaoRelatorioLogRemessa([](const payments::RelatorioLogRemessa& relatorio) {
                ui::Application().SetModalDriver([](ui::TForm& form) {
                    form.resize(900, 640);
                    save(form, "inconsistencias-remessa");
                    form.Close();
                });
                payments::MontaRelatorioLogRemessa(relatorio)->Preview();
                ui::Application().SetModalDriver({});
            });
            auto* batches = screen->findChild<QTreeWidget*>(QStringLiteral("PaymentBatches"));
            for (int i = 0; i < batches->topLevelItemCount(); ++i)
                if (batches->topLevelItem(i)->text(0) == QLatin1String("501"))
                    batches->setCurrentItem(batches->topLevelItem(i));
            screen->findChild<QPushButton*>(QStringLiteral("B_Enviar"))->click();
            screen->close();
        }
        session.stop();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quira_screenshots: %s\n%s", error.what(), log.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
