// The export of the receivable-title list ("Exportar") over 100 000 open titles of company 1 (1 000
// customers, due dates over three years from the pinned day, descriptions with and without commas):
// the list's query open as the user left it, every row written as its line of the Windows-1252 file
// (a temporary name moved into place). The query is opened and read to its end before the timing,
// as the list on the screen holds it.

#include "database/Database.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/U_Erro.h"
#include "module/receivables/U_Titulo_Receber_Novo.h"
#include "platform/base/Clock.h"
#include "platform/db/Database.h"
#include "platform/db/sqlite/DayCount.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

using namespace quira;

namespace {

// Measures the writing of the title list to a CSV file, apart from the cost of reading the rows.
// banco() builds and fills one in-memory database, which main requests before any benchmark runs.
// The benchmark attaches it, opens the form's query with fixed parameters, reads it to the end and
// then times ExportaTitulos alone. The line count that call returns serves both as the check and
// as the basis of the rates.
const QDateTime Agora(QDate(2025, 3, 10), QTime(9, 0));
constexpr int Titulos = 100000;

// The connection is built by the lambda on the first call and kept until exit. main calls this
// before the benchmark creates its static Database, so the Database is destroyed first.
db::sqlite::SqliteConnection& banco()
{
    static std::unique_ptr<db::sqlite::SqliteConnection> c = [] {
        database::registerPackages();
        auto conn = database::createMemoryDatabase(true);
        const double hoje = db::sqlite::toDayCount(Agora.date());
        conn->setServerClock([] { return Agora; });
        // Customers get the codes 100001 to 101000. One in four has a comma in the name, such as
        // 'SILVA, IRMAOS 4', so the export meets names with and without the separator.
        conn->executeRaw(QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000) "
            "INSERT INTO QUIRA_FIN__CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, TIPO_PESSOA, CEP) "
            "SELECT 100000 + x, CASE WHEN x % 4 = 0 THEN 'SILVA, IRMAOS ' || x ELSE 'CLIENTE ' || printf('%04d', x) || ' LTDA' END, "
            "'CLIENTE ' || x, 'J', '13010-000' FROM c"));
        // Due days are spread by x * 7919 modulo 1095: title 1 falls due 254 days after the pinned
        // day and is issued 30 days before that, and the spread runs from 0 to 1094 days ahead.
        // Title 1 goes to customer 100002, and each customer gets 100 titles. The two arg calls
        // fill %1 and %2, the lowest markers, and so leave the '%08d' of printf alone.
        conn->executeRaw(QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
            "INSERT INTO QUIRA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, "
            "SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, MULTA, "
            "MORA_DIARIA, VALOR_RECEBIDO, ORIGEM, CODIGO_INDICE, CODIGO_EMPENHO, ID_ESPECIE_COBRANCA, DATA_CRIACAO, USUARIO_CRIACAO) "
            "SELECT 1000000 + x, 1, 1, 100000 + (x % 1000) + 1, 1, printf('%08d', x), d - 30, d, d, 100 + (x % 5000) + 0.25, 2, 0.033, "
            "0, 'D', 1, 3102, 1, d - 30, 'QUIRA' FROM (SELECT x, %2 + ((x * 7919) % 1095) d FROM c)")
                             .arg(Titulos)
                             .arg(hoje, 0, 'f', 0));
        // Gives SQLite's planner statistics on the tables just filled.
        conn->executeRaw(QStringLiteral("ANALYZE"));
        return conn;
    }();
    return *c;
}

void BM_ExportaTitulos(benchmark::State& state)
{
    Clock::setFixed(Agora);
    static db::Database base(DataBaseName);
    // The static Database survives a repeated run of this function, so it is attached just once.
    if (!base.Connected())
        base.Attach(&banco());
    auto* lista = ui::TForm::Create<TF_Titulo_Receber_Novo>(&ui::Application());
    db::Query& q = *lista->Q_Titulo_Receber;
    q.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(1);
    q.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(0);
    q.ParamByName(QStringLiteral("ABERTO")).SetAsString(QStringLiteral("S"));
    q.ParamByName(QStringLiteral("LIQUIDADO")).SetAsString(QStringLiteral("N"));
    q.ParamByName(QStringLiteral("VENCIDO")).SetAsString(QStringLiteral("S"));
    q.Open();
    // Moving to the last row makes the query fetch all its rows here, before the timed loop.
    q.Last();
    QTemporaryDir pasta;
    // The name has no extension; the file is read back below with .csv added. It must be measured
    // before pasta goes out of scope, which deletes the folder.
    const QString arquivo = pasta.filePath(QStringLiteral("titulos"));
    int linhas = 0;
    for (auto _ : state)
        linhas = lista->ExportaTitulos(arquivo);
    // Extra lines pass, fewer do not: a short export would make the rate look better than it is.
    if (linhas < Titulos)
        state.SkipWithError("not every title was exported");
    state.counters["lines"] = linhas;
    // The count of one run times the iterations, divided by the elapsed time: 3 runs of 100000
    // lines in 3 seconds give 100000 lines/s.
    state.counters["lines/s"] = benchmark::Counter(double(linhas) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["MB"] = double(QFile(arquivo + QStringLiteral(".csv")).size()) / 1e6;
    lista->Free();
}
BENCHMARK(BM_ExportaTitulos)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    setenv("TZ", ":/etc/localtime", 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::Application().CreateForm(F_Erro);
    benchmark::Initialize(&argc, argv);
    banco();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
