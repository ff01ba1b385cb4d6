// An Itaú payment return of 100 000 records read end to end into the host's return-confirmation
// screen from the embedded database: the file read and counted, every record looked up by its
// item, filled, decided and posted to the screen's dataset.

#include "database/Database.h"
#include "erp/objects/U_Processar_Retorno.h"
#include "module/bank_returns/U_ProcessarRetornoItau.h"
#include "platform/db/Database.h"
#include "platform/db/MemoryDataset.h"
#include "platform/ui/StdCtrls.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace quira;

// Times the processing of a generated bank return against item rows made for it. Rows and file
// follow the same counter, record i carrying key 200000 + i, and both must be ready before the
// screen is given the path. The timed loop holds just the processing call and the check for one
// dataset row per record.
constexpr int Registros = 100000;

// Items 200000... of batch 501, each on one of the demo's titles.
void preparaItens(db::sqlite::SqliteConnection& c)
{
    // The titles are reused in a cycle of 14, from 501 to 514: i = 15 gives item 200015 on title
    // 502.
    c.executeRaw(QStringLiteral("INSERT INTO QUIRA_FIN__ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, "
                                "SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, VALOR) "
                                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                "SELECT 200000 + n.i, 501, 501 + n.i % 14, 501 + n.i % 14, 100 FROM n")
                     .arg(Registros - 1));
}

// Builds one fixed-width line: the base is padded with blanks to 240 columns, then each field
// overwrites as many bytes as it has from its 1-based column on, so "01234" at 24 fills columns 24
// to 28. A field must end by column 240, or the line grows.
QByteArray linha(const QByteArray& base, std::initializer_list<std::pair<int, QByteArray>> campos)
{
    QByteArray l = base.leftJustified(240, ' ');
    for (const auto& [inicio, texto] : campos)
        l.replace(inicio - 1, texto.size(), texto);
    return l + "\r\n";
}

QByteArray arquivo()
{
    QByteArray a = linha("34100000", {{143, "2"}}) + linha("34100011C2001040", {});
    // A line takes 240 bytes plus CR and LF. The room reserved here lets the loop append every
    // record without regrowing the buffer.
    a.reserve(a.size() + 242 * (Registros + 2));
    // The base text fills columns 1 to 23, right up to the first field. Column 231 gets BD on
    // every tenth record, starting with the first, and 00 on the others.
    for (int i = 0; i < Registros; ++i)
        a += linha(QByteArray("3410001300001A000000341"),
                   {{24, "01234"}, {30, "000000012345"}, {42, "6"}, {44, "FORNECEDOR DE TESTE"},
                    {74, QByteArray::number(200000 + i)}, {94, "10032025"}, {120, "000000000010000"},
                    {155, "10032025"}, {163, "000000000010000"}, {231, i % 10 ? "00" : "BD"}});
    return a + linha("34100015", {}) + linha("34199999", {});
}

void BM_RetornoItau(benchmark::State& state)
{
    QTemporaryDir pasta;
    auto conexao = database::createMemoryDatabase(true);
    preparaItens(*conexao);
    db::Database base(QStringLiteral("Data_Base"));
    base.Attach(conexao.get());
    const QString caminho = pasta.filePath(QStringLiteral("PG070300.RET"));
    {
        // The inner block destroys the QFile, which flushes and closes it before the path is read.
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(arquivo());
    }
    auto* tela = new TF_Processar_Retorno(nullptr);
    tela->Edit2->SetText(caminho);
    for (auto _ : state) {
        bank_returns::ProcessarRetornoItau(&tela);
        if (tela->Q_Retorno->RecordCount() != Registros)
            state.SkipWithError("not every record was read");
    }
    state.counters["records/s"] = benchmark::Counter(double(Registros) * double(state.iterations()), benchmark::Counter::kIsRate);
    // Freed by hand while the database objects declared above are still alive.
    tela->Free();
}
BENCHMARK(BM_RetornoItau)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TZ", ":/etc/localtime", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
