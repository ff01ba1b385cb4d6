// Building a fresh database: every schema file into :memory: (what each test does first), and
// the same with the demo company; plus one adapted statement prepared and run.

#include "database/Database.h"

#include <benchmark/benchmark.h>

static void BM_LoadSchemaIntoMemory(benchmark::State& state)
{
    quira::database::registerPackages();
    for (auto _ : state) {
        auto c = quira::database::createMemoryDatabase(false);
        benchmark::DoNotOptimize(c.get());
    }
}
BENCHMARK(BM_LoadSchemaIntoMemory)->Unit(benchmark::kMillisecond);

static void BM_LoadSchemaAndDemo(benchmark::State& state)
{
    for (auto _ : state) {
        auto c = quira::database::createMemoryDatabase(true);
        benchmark::DoNotOptimize(c.get());
    }
}
BENCHMARK(BM_LoadSchemaAndDemo)->Unit(benchmark::kMillisecond);

static void BM_PrepareAndRunAdaptedStatement(benchmark::State& state)
{
    auto c = quira::database::createMemoryDatabase(true);
    for (auto _ : state) {
        auto st = c->prepare(QStringLiteral("select t.numero_titulo || ' ' || f.razao_social, nvl(t.valor, 0) / 2 from quira_fin.titulo_pagar t "
                                            "join quira_mat.fornecedor f on f.codigo_fornecedor = t.codigo_fornecedor where rownum <= 3"));
        while (st->step())
            benchmark::DoNotOptimize(st->column(0));
    }
}
BENCHMARK(BM_PrepareAndRunAdaptedStatement)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
