// A grid over 1 000 000 rows: opening the grid with its dataset (the query runs and the first
// screen is painted), in grid mode and holding every row, and going to the last row with a
// repaint, in grid mode, in whole and the grid's own share of it.

#include "bench/support/BenchDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Menus.h"
#include "platform/ui/grid/CxGrid.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

using namespace quira::db;
using namespace quira::ui::grid;

namespace {

constexpr int Rows = 1000000;

Database& benchDatabase()
{
    static Database* db = quira::bench::openBenchDatabase(
        "create table titulo (chave number(10), empresa number(4), numero varchar2(20), cliente varchar2(60),"
        " valor number(15,2), vencimento date, gerar varchar2(1));"
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 1000000)"
        " insert into titulo select x, x % 50, 'TIT-' || x, 'Cliente numero ' || (x % 5000), x * 1.25,"
        " 45000 + (x % 365), '0' from c;"
        // The same rows where the key is the table's primary key, as the module's tables declare it.
        "create table titulo_chave (chave integer not null primary key, empresa number(4), numero varchar2(20),"
        " cliente varchar2(60), valor number(15,2), vencimento date, gerar varchar2(1));"
        "insert into titulo_chave select * from titulo;");
    return *db;
}

// A banded view as the receivable-title list builds it: a check column and six data columns.
struct Screen {
    Query query;
    DataSource source;
    TcxGrid grid{nullptr};
    TcxGridDBBandedTableView* view;

    explicit Screen(bool gridMode, bool keyed = false)
    {
        query.SetDatabase(&benchDatabase());
        query.SQL().SetText(QStringLiteral(
            "select chave, empresa, numero, cliente, valor, vencimento, gerar from %1 order by chave")
                                .arg(keyed ? QStringLiteral("titulo_chave") : QStringLiteral("titulo")));
        source.SetDataSet(&query);
        view = grid.CreateView<TcxGridDBBandedTableView>(QStringLiteral("view_TituloReceber"));
        view->AddBand(QStringLiteral("Título"));
        view->AddBand(QStringLiteral("Boleto"));
        for (const char* field : {"CHAVE", "EMPRESA", "NUMERO", "CLIENTE", "VALOR", "VENCIMENTO"})
            view->CreateColumn({}, 0)->SetFieldName(QString::fromLatin1(field));
        auto* gerar = view->CreateColumn({}, 1);
        gerar->SetFieldName(QStringLiteral("GERAR"));
        gerar->SetCheckBox(QStringLiteral("1"), QStringLiteral("0"));
        view->OptionsView().SetGroupByBox(false);
        view->SetStyleSheet(createWindowsStandardBandedSheet(&grid));
        view->DataController().SetGridMode(gridMode);
        view->DataController().SetDataSource(&source);
        grid.resize(1024, 600);
        grid.show();
        QCoreApplication::processEvents();
    }

    // The query opened afresh with its first screen painted, outside the measured time.
    void reopen()
    {
        query.Close();
        query.Open();
        grid.repaint();
    }

    // Grid mode holds the last rows after Last: the grid's last row is the query's last.
    void checkOnLastRow(benchmark::State& state)
    {
        if (view->DataController().FocusedRowIndex() != grid.Site()->gridModel()->rowCount() - 1
            || query.FieldByName(QStringLiteral("CHAVE"))->AsInteger() != Rows)
            state.SkipWithError("not on the last row");
    }
};

void BM_OpenGrid(benchmark::State& state)
{
    const bool gridMode = state.range(0) != 0;
    Screen screen(gridMode);
    for (auto _ : state) {
        screen.query.Open();
        screen.grid.repaint();
        state.PauseTiming();
        if (screen.grid.Site()->gridModel()->rowCount() == 0)
            state.SkipWithError("no rows");
        screen.query.Close();
        state.ResumeTiming();
    }
    state.SetLabel(gridMode ? "grid mode" : "all rows");
}
BENCHMARK(BM_OpenGrid)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

// Arg 0: ordered by a column without an index (the engine sorts every row); 1: by the primary key.
void BM_LastAndRepaint(benchmark::State& state)
{
    const bool keyed = state.range(0) != 0;
    Screen screen(true, keyed);
    for (auto _ : state) {
        state.PauseTiming();
        screen.reopen();
        state.ResumeTiming();
        screen.query.Last();
        screen.grid.repaint();
        state.PauseTiming();
        screen.checkOnLastRow(state);
        state.ResumeTiming();
    }
    state.SetLabel(keyed ? "grid mode, primary key" : "grid mode, no index");
}
BENCHMARK(BM_LastAndRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The grid's own share of the step above: the dataset has already read every row (with its
// controls disabled); the grid takes the million rows in, follows the cursor and repaints.
void BM_LastGridShare(benchmark::State& state)
{
    Screen screen(true);
    for (auto _ : state) {
        state.PauseTiming();
        screen.reopen();
        screen.query.DisableControls();
        screen.query.Last();
        state.ResumeTiming();
        screen.query.EnableControls();
        screen.grid.repaint();
        state.PauseTiming();
        screen.checkOnLastRow(state);
        state.ResumeTiming();
    }
    state.SetLabel("grid mode");
}
BENCHMARK(BM_LastGridShare)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // As the host and the tests do: a set TZ keeps the C library from re-reading the zone file
    // on every local-time conversion.
    setenv("TZ", ":/etc/localtime", 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
