#include "bench/support/BenchDatabase.h"

#include "platform/db/sqlite/SqliteEngine.h"

#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace quira::bench {

db::Database* openBenchDatabase(const char* setupSql)
{
    auto* d = new db::Database(QStringLiteral("Bench_Base"));
    auto conn = db::sqlite::openSqlite(QStringLiteral(":memory:"));
    char* err = nullptr;
    if (sqlite3_exec(conn->handle(), setupSql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "setup failed: %s\n", err);
        std::abort();
    }
    d->OpenWith(std::move(conn), false);
    return d;
}

} // namespace quira::bench
