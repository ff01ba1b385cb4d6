// Registering contract tables of the module's full size, as the library does at every load:
// descriptors made from the tables, then every unit registered with fresh registries.

#include "platform/soap/TableRegistration.h"

#include <benchmark/benchmark.h>

extern const quira::soap::tables::Tables ContratosTamanhoReal;

namespace {

void BM_RegistraContratosTamanhoReal(benchmark::State& state)
{
    using namespace quira::soap;
    for (auto _ : state) {
        InvokableRegistry invokable;
        RemotableRegistry remotable;
        TableRegistration registration(ContratosTamanhoReal, [](const QString& name) {
            return name == QLatin1String("WS DATA CONTRACT BASE") ? QStringLiteral("http://schemas.datacontract.test")
                                                                   : QStringLiteral("http://servico.test/");
        });
        registration.registerAll(invokable, remotable);
        if (remotable.classCount() != 1013 || invokable.paramInfoCount() != 409 || remotable.externalNameCount() != 230)
            state.SkipWithError("the registries did not reach the full size");
        benchmark::DoNotOptimize(remotable.typeCount());
    }
}
BENCHMARK(BM_RegistraContratosTamanhoReal)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
