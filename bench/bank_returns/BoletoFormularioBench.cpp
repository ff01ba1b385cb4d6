// 5 000 Bradesco slips on pre-printed forms end to end from the embedded demo database: key list
// 1 written, the host's slip dataset opened, every slip laid out, the job handed to the capture
// back end, and the 5 000 titles numbered in one transaction.

#include "database/Database.h"
#include "erp/objects/U_Boleto_Nota_Saida.h"
#include "module/bank_returns/U_Impressao_Boleto_Nota_Saida.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/textprint/Backends.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace quira;

// Measures a whole slip run, from title keys to a captured print job. Each call of the benchmark
// builds its own in-memory database and clones one demo title; the timed loop then prepares the
// query, configures a printer object and prints through it. The capture back end outlives the loop
// rounds, so its last job is checked for one page per slip and its list is emptied before the next
// round.
constexpr int Boletos = 5000;

void BM_BoletosBradesco(benchmark::State& state)
{
    auto conexao = database::createMemoryDatabase(true);
    // Titles 100000... copied from the demo title 901.
    conexao->executeRaw(QStringLiteral("INSERT INTO QUIRA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_CLIENTE, "
                                       "CODIGO_REPRESENTANTE, NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, MORA_DIARIA, DESCONTO, "
                                       "DATA_DESCONTO, ID_ESPECIE_COBRANCA) "
                                       "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                       "SELECT 100000 + n.i, T.CODIGO_EMPRESA, T.CODIGO_CLIENTE, T.CODIGO_REPRESENTANTE, "
                                       "'B' || n.i, T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.VALOR + n.i, T.MORA_DIARIA, T.DESCONTO, "
                                       "T.DATA_DESCONTO, T.ID_ESPECIE_COBRANCA FROM n, QUIRA_FIN__TITULO_RECEBER T "
                                       "WHERE T.SEQUENCIAL_TITULO_RECEBER = 901")
                            .arg(Boletos - 1));
    db::Database base(QStringLiteral("Data_Base"));
    base.Attach(conexao.get());
    QList<qint64> titulos;
    // The recursion in the insert stops at Boletos - 1, so it yields i = 0 to 4999 and the keys
    // 100000 to 104999; this list must name the same keys.
    for (int i = 0; i < Boletos; ++i)
        titulos << 100000 + i;
    auto captura = std::make_shared<textprint::CaptureBackend>();
    for (auto _ : state) {
        db::Query boleto;
        boleto.SetDatabase(&base);
        PreparaBoletoNotaSaida(boleto, titulos, 1500, false);
        textprint::RDprint impressora;
        ConfiguraImpressoraFormularios(impressora);
        impressora.setPrinterBackend(captura);
        // Answers the print setup with yes, so the run goes on without a user.
        impressora.setupDialog = [](textprint::RDprint&) { return true; };
        bank_returns::ImprimeBoletosNotaSaida(bank_returns::EdicaoBoleto::Bradesco, boleto, impressora);
        if (captura->jobs.last().pageCount() != Boletos)
            state.SkipWithError("not every slip was printed");
        captura->jobs.clear();
    }
    state.counters["slips/s"] = benchmark::Counter(double(Boletos) * double(state.iterations()), benchmark::Counter::kIsRate);
}
// One iteration per repetition: each repetition calls the function again and so starts from a new
// database, whose cloned titles no earlier round has numbered.
BENCHMARK(BM_BoletosBradesco)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication, which picks its platform plugin while it is constructed; offscreen
    // replaces a value already there.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TZ", ":/etc/localtime", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
