// Boleto PDFs through GerarPDF (fill, layout, PDF file) over titles of mixed banks and layouts:
// the four demo titles (general page of 341, pages of 021, 104 with its registration slip, 399
// without registration) and the 341 title moved to other banks of the general page. The figure
// is PDF pages per second on one thread.

#include "erp/BoletoDemoTitle.h"
#include "module/boleto/CobSaida.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace quira;
using namespace quira::boleto;

namespace {

std::vector<std::unique_ptr<TCobTitulo>> titulos()
{
    std::vector<std::unique_ptr<TCobTitulo>> lista;
    const QString pasta = QStringLiteral(QUIRA_SOURCE_DIR "/database/demo/boleto/");
    for (const char* arquivo : {"341.txt", "021.txt", "104.txt", "399.txt"}) {
        auto t = std::make_unique<TCobTitulo>();
        erp::readDemoTitle(pasta + QLatin1String(arquivo), *t);
        lista.push_back(std::move(t));
    }
    for (const char* banco : {"001", "237", "033", "748", "756", "409"}) {
        auto t = std::make_unique<TCobTitulo>();
        erp::readDemoTitle(pasta + QStringLiteral("341.txt"), *t);
        t->Cedente.ContaBancaria.Banco.SetCodigo(QLatin1String(banco));
        t->ImprimeComprovanteEntrega = aNao;
        lista.push_back(std::move(t));
    }
    return lista;
}

int paginas(TCobTitulo& t)
{
    auto p = CriaPaginaBoleto(t);
    PreenchePaginaBoleto(t, *p);
    return p->prepare().pageCount();
}

void BM_GerarPDF(benchmark::State& state)
{
    QTemporaryDir pasta;
    qputenv("TMPDIR", QFile::encodeName(pasta.path()));
    auto lista = titulos();
    int porVolta = 0;
    for (auto& t : lista)
        porVolta += paginas(*t);
    QStringList mensagem;
    for (auto _ : state)
        for (auto& t : lista)
            benchmark::DoNotOptimize(GerarPDF(*t, QString(), QStringLiteral("A"), mensagem));
    state.counters["pages/s"] =
        benchmark::Counter(double(porVolta) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["titles/s"] =
        benchmark::Counter(double(lista.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GerarPDF)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The fill and the layout alone (no PDF): what the page model costs.
void BM_PreencheEPrepara(benchmark::State& state)
{
    auto lista = titulos();
    for (auto _ : state)
        for (auto& t : lista)
            benchmark::DoNotOptimize(paginas(*t));
    state.counters["titles/s"] =
        benchmark::Counter(double(lista.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PreencheEPrepara)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
