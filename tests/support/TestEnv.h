#pragma once
#include <QString>

namespace quira::test {

// The source tree (for fixtures under tests/data) and a fresh private folder for one test's files.
QString sourceDir();
QString dataFile(const QString& relative);   // tests/data/<relative>
QString makeTempDir();                       // removed at process exit

// A test binary whose screens must run in real modal message loops asks for a display while it
// is loaded (`const bool onDisplay = RequestDisplay();` at namespace scope): its main then runs Qt
// on a private Xvfb server. Its tests skip, naming DisplayProblem(), when the server cannot start.
bool RequestDisplay();
bool DisplayAvailable();
QString DisplayProblem();

} // namespace quira::test
