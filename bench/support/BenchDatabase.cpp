/*
 * Gives benchmarks a filled in-memory database and reads the process's memory use. The setup SQL
 * runs on the raw SQLite handle before the connection is moved into the Database object, so that
 * object starts with the data in place.
 */
#include "bench/support/BenchDatabase.h"

#include "platform/db/sqlite/SqliteEngine.h"

#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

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

std::int64_t residentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    // The second field of statm counts pages, not bytes: 2,560 pages of 4,096 bytes are
    // 10,485,760.
    return std::int64_t(resident) * sysconf(_SC_PAGESIZE);
}

std::int64_t peakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes.
    return std::int64_t(usage.ru_maxrss) * 1024;
}

} // namespace quira::bench
