// Reading a large result through a dataset: 1 000 000 rows of 10 columns (numbers, texts and a
// date), opened by a query and walked row by row reading every field; on the embedded engine, or on
// the test server when QUIRA_DB_ENGINE=postgres.

#include "bench/support/BenchDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdlib>

using namespace quira::db;

namespace {

constexpr int Rows = 1000000;

// On the server (QUIRA_DB_ENGINE=postgres, QUIRA_PG_HOST the socket folder of scripts/pg-server):
// the same rows in a private database of the test server, the dataset reading them through libpq.
Database* openServerDatabase()
{
    auto* server = quira::test::createTestDatabase(quira::test::TestContent::Empty).release();
    server->session().executeRaw(QStringLiteral(
        "CREATE TABLE public.titulo (chave numeric(10), empresa numeric(4), parcela numeric(3), valor numeric(15,2),"
        " multa numeric(15,2), desconto numeric(15,2), numero varchar(20), cliente varchar(60),"
        " observacao varchar(100), vencimento timestamp(0));"
        "INSERT INTO public.titulo SELECT x, x % 50, x % 12, x * 1.25, x * 0.02, x * 0.01, 'TIT-' || x,"
        " 'Cliente numero ' || (x % 5000), 'Observacao do titulo ' || x, timestamp '1923-03-15' + (x % 365) * interval '1 day'"
        " FROM generate_series(1, 1000000) x;"
        "ANALYZE public.titulo"));
    auto* d = new Database(QStringLiteral("Bench_Base"));
    d->Attach(&server->session());
    return d;
}

Database& benchDatabase()
{
    if (quira::test::testDbEngine() == quira::test::DbEngine::Postgres) {
        static Database* server = openServerDatabase();
        return *server;
    }
    static Database* db = quira::bench::openBenchDatabase(
        "create table titulo (chave number(10), empresa number(4), parcela number(3), valor number(15,2),"
        " multa number(15,2), desconto number(15,2), numero varchar2(20), cliente varchar2(60),"
        " observacao varchar2(100), vencimento date);"
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 1000000)"
        " insert into titulo select x, x % 50, x % 12, x * 1.25, x * 0.02, x * 0.01, 'TIT-' || x,"
        " 'Cliente numero ' || (x % 5000), 'Observacao do titulo ' || x, 45000 + (x % 365) from c;");
    return *db;
}

void BM_DatasetRead(benchmark::State& state)
{
    Database& db = benchDatabase();
    std::int64_t rows = 0;
    Query q;
    q.SetDatabase(&db);
    q.SQL().SetText("select chave, empresa, parcela, valor, multa, desconto, numero, cliente, observacao, vencimento from titulo");
    std::int64_t held = 0;
    for (auto _ : state) {
        const std::int64_t before = quira::bench::residentBytes();
        q.Open();
        const int n = q.FieldCount();
        double sum = 0;
        qsizetype chars = 0;
        for (q.First(); !q.Eof(); q.Next()) {
            for (int i = 0; i < n; ++i) {
                const QVariant v = q.Fields(i)->Value();
                if (v.typeId() == QMetaType::QString)
                    chars += v.toString().size();
                else if (v.typeId() == QMetaType::Double)
                    sum += v.toDouble();
            }
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
        if (q.RecordCount() != Rows)
            state.SkipWithError("wrong row count");
        // Freeing the rows is not reading them.
        state.PauseTiming();
        held = std::max(held, quira::bench::residentBytes() - before);
        q.Close();
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
    // What the open dataset holding every row adds to the resident size, and the process's peak.
    state.counters["held MB"] = double(held) / 1e6;
    state.counters["peak RSS MB"] = double(quira::bench::peakResidentBytes()) / 1e6;
}
BENCHMARK(BM_DatasetRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// The engine's share: the same statement stepped and every column read as the engine hands it
// over, with no dataset around it.
void BM_EngineRead(benchmark::State& state)
{
    Database& db = benchDatabase();
    std::int64_t rows = 0;
    for (auto _ : state) {
        StatementLease st = db.prepare(QStringLiteral(
            "select chave, empresa, parcela, valor, multa, desconto, numero, cliente, observacao, vencimento from titulo"));
        const int n = st->columnCount();
        double sum = 0;
        qsizetype chars = 0;
        while (st->step()) {
            for (int i = 0; i < n; ++i) {
                const Value v = st->column(i);
                if (v.type == ValueType::Text)
                    chars += v.s.size();
                else
                    sum += v.f;
            }
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EngineRead)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // As the host and the tests do: a set TZ keeps the C library from re-reading the zone file
    // on every local-time conversion.
    setenv("TZ", ":/etc/localtime", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
