// The grid's work on a screen's list, apart from reading it: ticking the check column of every
// row of a list the user sorted (each tick posts its row at once), and walking the rows the user
// selected, going to each one as the screens do.

#include "platform/db/DataSource.h"
#include "platform/db/MemoryDataset.h"
#include "platform/ui/Menus.h"
#include "platform/ui/grid/CxGrid.h"
#include "platform/ui/grid/DBGrid.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace quira::db;
using namespace quira::ui::grid;

namespace {

// Titles with a key, a name (in no particular order, some accented) and an unticked mark.
struct Titles {
    MemoryDataset dataset;
    DataSource source;

    explicit Titles(int rows)
    {
        dataset.AddField(QStringLiteral("ID"), FieldType::Integer);
        dataset.AddField(QStringLiteral("NOME"), FieldType::String, 40);
        dataset.AddField(QStringLiteral("GERAR"), FieldType::String, 1);
        dataset.CreateDataSet();
        const QStringList names{QStringLiteral("Ana"), QStringLiteral("Érica"), QStringLiteral("bruno"),
                                QStringLiteral("Çarla"), QStringLiteral("Dora")};
        for (int i = 0; i < rows; ++i) {
            dataset.Append();
            dataset.FieldByName(QStringLiteral("ID"))->SetAsInteger(i + 1);
            dataset.FieldByName(QStringLiteral("NOME"))
                ->SetAsString(names[(i * 7) % names.size()] + QString::number((i * 7919) % rows));
            dataset.FieldByName(QStringLiteral("GERAR"))->SetAsString(QStringLiteral("0"));
            dataset.Post();
        }
        dataset.First();
        source.SetDataSet(&dataset);
    }
};

// 5 000 rows sorted by name; every row ticked in grid order, each tick posting its row.
void BM_TickEveryRowOfASortedGrid(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto titles = std::make_unique<Titles>(rows);
        auto grid = std::make_unique<TcxGrid>(nullptr);
        auto* view = grid->CreateView<TcxGridDBTableView>(QStringLiteral("view_Titulo"));
        view->CreateColumn()->SetFieldName(QStringLiteral("ID"));
        auto* name = view->CreateColumn();
        name->SetFieldName(QStringLiteral("NOME"));
        auto* mark = view->CreateColumn();
        mark->SetFieldName(QStringLiteral("GERAR"));
        mark->SetCheckBox(QStringLiteral("1"), QStringLiteral("0"));
        view->DataController().SetDataSource(&titles->source);
        name->SetSortOrder(ColumnSortOrder::Ascending);
        GridModel* model = grid->Site()->gridModel();
        const int column = model->modelColumnOf(mark);
        state.ResumeTiming();

        for (int row = 0; row < rows; ++row)
            model->writeCell(row, column, Qt::Checked, Qt::CheckStateRole);

        state.PauseTiming();
        for (int record = 0; record < rows; ++record)
            if (titles->dataset.RecordValue(record, 2).toString() != QLatin1String("1")) {
                state.SkipWithError("a row was not ticked");
                break;
            }
        grid.reset();
        titles.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_TickEveryRowOfASortedGrid)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1 000 of 10 000 rows selected in a data grid; the walk goes to each selected row by its
// bookmark and reads a field, as the screens' "for each selected row" loops do.
void BM_WalkSelectedRows(benchmark::State& state)
{
    const int rows = 10000;
    Titles titles(rows);
    TDBGrid grid(nullptr);
    grid.SetDataSource(&titles.source);
    grid.SetOptions(grid.Options() | dgMultiSelect | dgRowSelect);
    for (int row = 0; row < rows; row += 10)
        grid.selectRow(row, true);
    qint64 sum = 0;
    for (auto _ : state) {
        TBookmarkList& selected = grid.SelectedRows();
        for (int i = 0; i < selected.Count(); ++i) {
            titles.dataset.GotoBookmark(selected.Items(i));
            sum += titles.dataset.FieldByName(QStringLiteral("ID"))->AsInteger();
        }
    }
    if (grid.SelectedRows().Count() != rows / 10)
        state.SkipWithError("not 1 000 selected rows");
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * (rows / 10));
}
BENCHMARK(BM_WalkSelectedRows)->Unit(benchmark::kMillisecond);

} // namespace
