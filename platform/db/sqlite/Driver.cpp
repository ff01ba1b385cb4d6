/*
 * Registers a factory under the driver name SQLITE. It reads "KEY=value" lines into a path and
 * open options, opens the database and lets an optional hook work on the connection before the
 * caller gets it.
 */
#include "platform/db/sqlite/SqliteEngine.h"

namespace quira::db::sqlite {

void registerSqliteDriver(std::function<void(SqliteConnection&)> onOpen)
{
    registerDriver(QStringLiteral("SQLITE"), [onOpen](const QStringList& params) -> std::unique_ptr<Connection> {
        QString path;
        OpenOptions options;
        bool havePassword = false;
        for (const QString& line : params) {
            const int eq = int(line.indexOf(u'='));
            if (eq < 0)
                continue;
            const QString key = line.left(eq).trimmed().toUpper();
            const QString value = line.mid(eq + 1);
            if (key == QLatin1String("DATABASE NAME") || key == QLatin1String("PATH") || key == QLatin1String("DATABASE"))
                path = value.trimmed();
            else if (key == QLatin1String("USER NAME") || key == QLatin1String("USER"))
                options.user = value.trimmed();
            else if (key == QLatin1String("PASSWORD")) {
                // The password is kept untrimmed, unlike the other values, since blanks can belong
                // to it. havePassword notes that the line was there, so an empty password is still
                // checked.
                options.password = value;
                havePassword = true;
            }
        }
        if (path.isEmpty())
            throw EDatabaseError(QStringLiteral("The connection parameters name no database (DATABASE NAME)"));
        options.checkPassword = havePassword;
        auto connection = openSqlite(path, options);
        if (onOpen)
            onOpen(*connection);
        return connection;
    });
}

} // namespace quira::db::sqlite
