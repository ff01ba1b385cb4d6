#pragma once
// A fresh private database for one test: the embedded engine in memory, behind a Database
// registered under the module's name "Data_Base" unless another is given.

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <memory>

namespace quira::db::test {

std::unique_ptr<Database> memoryDatabase(const QString& name = QStringLiteral("Data_Base"));
// The engine's own internals run in its pass alone.
bool onServerEngine();
// Runs each statement of `statements` (one per entry).
void run(Database& db, std::initializer_list<const char*> statements);
// The first column of the first row of `sql`, as a QVariant.
QVariant scalar(Database& db, const QString& sql);

} // namespace quira::db::test
