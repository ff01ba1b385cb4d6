#pragma once
// The host program run as a user runs it, without a display, for the tests of its commands.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace quira::test {

struct HostRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the host without a display; one that still runs after `waitMs` (waiting on a dialog
// nobody can answer) is killed and reported with exit code -1.
inline HostRun runHost(const QStringList& arguments, const QString& workingFolder = {}, const QString& program = QStringLiteral(QUIRA_ERP_PROGRAM),
                       int waitMs = 120000, const QList<QPair<QString, QString>>& environment = {})
{
    QProcess host;
    if (!workingFolder.isEmpty())
        host.setWorkingDirectory(workingFolder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    for (const auto& [name, value] : environment)
        env.insert(name, value);
    host.setProcessEnvironment(env);
    host.start(program, arguments);
    HostRun run;
    if (!host.waitForFinished(waitMs)) {
        host.kill();
        host.waitForFinished();
        run.out = QString::fromUtf8(host.readAllStandardOutput());
        return run;
    }
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    run.out = QString::fromUtf8(host.readAllStandardOutput());
    run.err = QString::fromUtf8(host.readAllStandardError());
    return run;
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace quira::test
