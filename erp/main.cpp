// quira_erp: the stand-in host ERP program.
//
//   quira_erp [--database PATH] [--library PATH] [--language N] [--company N] [--reset]
//             [--demo-variant NAME] [--batch COMMAND [ARGUMENTS...]]
//
// Without --batch it shows the main window; with it, it runs the command without a display,
// where no dialog is ever shown: its messages are printed. Exit codes: 0 done; 1 the job
// stopped (its checks, a cancelled name, the checker's findings); 2 a bad argument, a start-up
// failure (database, library, DBSync, an error while the library was set up) or any other error.

#include "erp/BatchCommands.h"
#include "erp/HostSession.h"
#include "erp/MainWindow.h"
#include "erp/objects/DialogosTexto.h"

#include "database/Database.h"

#include "platform/base/Errors.h"

#include <QApplication>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

void usage(QTextStream& err)
{
    err << "usage: quira_erp [--database PATH] [--library PATH] [--language N] [--company N] [--reset]\n"
           "                 [--demo-variant NAME] [--batch COMMAND [ARGUMENTS...]]\n"
           "  --reset  removes the demo database and its folders, so that it is made anew\n"
           "  --demo-variant NAME  loads the demo variant NAME when the demo database is created\n"
           "                       (" << quira::database::demoVariants().join(QStringLiteral(", ")) << ")\n"
           "batch commands:\n";
    for (const quira::erp::BatchCommand& c : quira::erp::batchCommands())
        err << "  " << c.name << "  " << c.description << "\n";
    err.flush();
}

std::optional<int> parseNumber(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || end == text || value < 0 || value > 1000000)
        return std::nullopt;
    return int(value);
}

// Reads the options; a message and nothing on a mistake.
std::optional<quira::erp::HostOptions> parseOptions(int argc, char** argv, QTextStream& err)
{
    quira::erp::HostOptions options;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(arg, "--batch") == 0 && hasValue) {
            options.batchCommand = QString::fromLocal8Bit(argv[++i]);
            if (options.batchCommand.isEmpty()) {
                err << "--batch needs the name of a command\n";
                return std::nullopt;
            }
            for (++i; i < argc; ++i)
                options.batchArguments << QString::fromLocal8Bit(argv[i]);
            break;
        }
        if (std::strcmp(arg, "--reset") == 0) {
            options.reset = true;
        } else if (std::strcmp(arg, "--demo-variant") == 0 && hasValue) {
            options.demoVariant = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(arg, "--database") == 0 && hasValue) {
            options.databasePath = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(arg, "--library") == 0 && hasValue) {
            options.libraryPath = QString::fromLocal8Bit(argv[++i]);
        } else if ((std::strcmp(arg, "--language") == 0 || std::strcmp(arg, "--company") == 0) && hasValue) {
            const std::optional<int> n = parseNumber(argv[++i]);
            if (!n) {
                err << arg << " needs a whole number, not \"" << argv[i] << "\"\n";
                return std::nullopt;
            }
            (std::strcmp(arg, "--language") == 0 ? options.language : options.company) = *n;
        } else {
            err << "unknown or incomplete option: " << arg << "\n";
            return std::nullopt;
        }
    }
    return options;
}

bool haveDisplay()
{
    // A platform that draws nowhere shows nobody the window, which would then wait forever.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
        return false;
    return !platform.isEmpty() || !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv)
{
    QTextStream err(stderr);
    const std::optional<quira::erp::HostOptions> options = parseOptions(argc, argv, err);
    if (!options) {
        usage(err);
        return 2;
    }
    const quira::erp::BatchCommand* command = nullptr;
    if (!options->batchCommand.isEmpty()) {
        command = quira::erp::findBatchCommand(options->batchCommand);
        if (!command) {
            err << "unknown batch command: " << options->batchCommand << "\n";
            usage(err);
            return 2;
        }
        // Whatever display the environment names: a window would wait for somebody to close it.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (!haveDisplay()) {
        err << "quira_erp: no display; run a job with --batch COMMAND (for example --batch exports)\n";
        usage(err);
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quira"));
    QApplication::setApplicationName(QStringLiteral("quira_erp"));

    QTextStream out(stdout);
    // Without a display nobody can answer a dialog: from the start (the library's load work
    // reports its errors through the dialogs too) every message is printed instead.
    std::optional<quira::DialogosTexto> printed;
    std::optional<quira::DialogosInstalados> installed;
    if (command) {
        printed.emplace(out);
        installed.emplace(&*printed);
    }
    auto failed = [&](const char* what, const QString& message) {
        out.flush();
        err << "quira_erp: " << what << message << Qt::endl;
        return 2;
    };

    std::optional<quira::erp::HostSession> session;
    try {
        session.emplace(*options, out);
        session->start();
    } catch (const quira::Exception& error) {
        return failed("start-up failed: ", error.message());
    } catch (const std::exception& error) {
        return failed("start-up failed: ", QString::fromUtf8(error.what()));
    }
    if (printed && printed->ErrosMostrados() > 0)
        return failed("start-up failed: ", QStringLiteral("the error above was reported while the library was set up"));

    int result = 0;
    try {
        if (command) {
            result = command->run(*session, options->batchArguments, out);
        } else {
            quira::erp::MainWindow window(*session);
            window.show();
            result = app.exec();
        }
        session->stop();
    } catch (const quira::Exception& error) {
        return failed("", error.message());
    } catch (const std::exception& error) {
        return failed("", QString::fromUtf8(error.what()));
    }
    return result;
}
