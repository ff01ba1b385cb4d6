// Barcode and typeable line for 1 000 000 titles spread over every bank of the engine.

#include "module/boleto/CobRegistro.h"
#include "module/boleto/Cobranca.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace quira;
using namespace quira::boleto;

namespace {

// Measures how fast barcodes and their typeable lines are computed from titles already in memory.
// The titles are built once, untimed, in blocks of 64 for each name in the engine's bank registry;
// the timed loop then goes round that list until it has made a million barcodes.
constexpr int totalTitulos = 1'000'000;
constexpr int titulosPorBanco = 64;

std::vector<std::unique_ptr<TCobTitulo>> carteiraDeTitulos()
{
    std::vector<std::unique_ptr<TCobTitulo>> titulos;
    const QStringList nomes = CobRegistro::NomesRegistrados();
    for (const QString& nome : nomes) {
        for (int i = 0; i < titulosPorBanco; ++i) {
            auto t = std::make_unique<TCobTitulo>();
            TCobContaBancaria& conta = t->Cedente.ContaBancaria;
            // Drops the first nine characters of the registered name and uses the rest as the bank
            // code.
            conta.Banco.SetCodigo(nome.mid(9));
            conta.CodigoAgencia = QString::number(1000 + i);
            conta.DigitoAgencia = "5";
            conta.NumeroConta = QString::number(6789012 + 7 * i);
            conta.DigitoConta = conta.Banco.Codigo() == u"399" ? "34" : "3";
            conta.PostoAgencia = "07";
            conta.TipoContrato = "12";
            conta.NumeroContrato = "3456789";
            conta.DigitoContrato = "1";
            t->Cedente.CodigoCedente = QString::number(7654321 + i);
            t->Cedente.DigitoCodigoCedente = "8";
            // Odd titles get a seven-digit CodigoConvenio and even ones a six-digit one, so both
            // lengths are run.
            t->Cedente.CodigoConvenio = (i % 2) ? "1234567" : "123456";
            t->Cedente.CodigoEmpresaBanco = "55443322";
            t->NossoNumero = QString::number(12345678 + 13 * i);
            t->Carteira = "09";
            t->Parcela = "1";
            t->DataVencimento = QDate(2026, 1, 1).addDays(i * 11);
            t->ValorDocumento = Currency::fromRaw(1'234'5600LL + 10'000LL * i);
            titulos.push_back(std::move(t));
        }
    }
    return titulos;
}

void BM_CodigoBarraELinhaDigitavel(benchmark::State& state)
{
    const auto titulos = carteiraDeTitulos();
    for (auto _ : state) {
        for (int i = 0; i < totalTitulos; ++i) {
            // Wraps around: index 64 is the second bank's first title, and the end of the list
            // leads back to its start. The list must not be empty, since its size is the divisor.
            TCobTitulo& t = *titulos[size_t(i) % titulos.size()];
            const auto barras = t.CodigoBarra();
            benchmark::DoNotOptimize(barras->LinhaDigitavel());
        }
    }
    // Takes the count of one iteration; the flag multiplies it by the number of iterations.
    state.counters["titles/s"] = benchmark::Counter(double(totalTitulos), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CodigoBarraELinhaDigitavel)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
