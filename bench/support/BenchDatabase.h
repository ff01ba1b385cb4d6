#pragma once
// The benchmarks' database: in memory, filled straight through SQLite by the benchmark's own
// setup SQL, since the setup is not what is measured.

#include "platform/db/Database.h"

#include <cstdint>

namespace quira::bench {

// A database named "Bench_Base" holding what `setupSql` creates and inserts; stops the program
// with SQLite's message when the setup fails. The caller keeps it for the whole run.
db::Database* openBenchDatabase(const char* setupSql);

// The process's resident size now and at its peak so far, in bytes.
std::int64_t residentBytes();
std::int64_t peakResidentBytes();

} // namespace quira::bench
