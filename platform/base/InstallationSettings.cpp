/*
 * Looks a setting up by name, first in the environment and then line by line in a text file. The
 * file is opened anew whenever the environment has no answer, so an edit takes effect at the next
 * lookup. A missing file or name gives an empty optional, while a file that is open to others or
 * cannot be opened throws.
 */
#include "platform/base/InstallationSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

namespace quira {

namespace {

QString environmentName(const QString& name)
{
    // "db password" becomes QUIRA_DB_PASSWORD; inner characters other than spaces are not
    // replaced.
    QString env = QStringLiteral("QUIRA_") + name.trimmed().toUpper();
    env.replace(u' ', u'_');
    return env;
}

} // namespace

QString installationSettingsFile()
{
    const QString fromEnv = qEnvironmentVariable("QUIRA_SETTINGS");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/quira/installation.conf");
}

std::optional<QString> installationSetting(const QString& name)
{
    const QByteArray env = environmentName(name).toLocal8Bit();
    // A variable that is set but empty still counts as the answer, and the file is then not
    // examined.
    if (qEnvironmentVariableIsSet(env.constData()))
        return qEnvironmentVariable(env.constData());

    const QString path = installationSettingsFile();
    QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    // Write access for the group or others refuses the file just as read access does. The test
    // comes before the open, so no line is read from a refused file.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    if (info.permissions() & others)
        throw EInstallationSettings(
            QStringLiteral("O arquivo de configuração %1 pode ser lido por outros usuários; "
                           "deixe-o legível somente pelo seu dono.").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw EInstallationSettings(QStringLiteral("Não foi possível ler o arquivo de configuração %1.").arg(path));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    const QString wanted = name.trimmed();
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#') || trimmed.startsWith(u';'))
            continue;
        // Only the first "=" separates, so a value may itself contain "=".
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        // The first matching line wins; a later duplicate is not reached.
        if (line.left(eq).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return std::nullopt;
}

} // namespace quira
