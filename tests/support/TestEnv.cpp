/*
 * Resolves fixture paths from QUIRA_SOURCE_DIR, or from the working directory when it is unset,
 * and hands out temporary folders.
 */
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <vector>

namespace quira::test {

QString sourceDir()
{
    if (const char* dir = std::getenv("QUIRA_SOURCE_DIR"))
        return QString::fromLocal8Bit(dir);
    return QDir::currentPath();
}

QString dataFile(const QString& relative)
{
    return sourceDir() + QStringLiteral("/tests/data/") + relative;
}

QString makeTempDir()
{
    // The static list owns the folders: a local QTemporaryDir would delete its folder on return.
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    dirs.push_back(std::make_unique<QTemporaryDir>());
    return dirs.back()->path();
}

} // namespace quira::test
