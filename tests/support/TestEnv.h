#pragma once
#include <QString>

namespace quira::test {

// The source tree (for fixtures under tests/data) and a fresh private folder for one test's files.
QString sourceDir();
QString dataFile(const QString& relative);   // tests/data/<relative>
QString makeTempDir();                       // removed at process exit

} // namespace quira::test
