// A screen's handler that fails inside the grid's event handling (drawing a row, following a
// click, summing a footer) must not take the process down: the error reaches the application's
// error dialog once, and the grid goes on working.

#include "GridTestSupport.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/SqliteEngine.h"
#include "platform/ui/grid/CxGrid.h"

using namespace quira::ui;
using namespace quira::ui::grid;
using namespace quira::ui::grid::test;

TEST(GridHandlerErrors, FailingDrawHandlerDrawsTheCellPlainlyAndIsShownOnce)
{
    BandedView f;
    ErrorDialogs dialogs;
    dialogs->ExpectMessage(mtError, QStringLiteral("Cor inválida."), mrOk);
    f.view->OnCustomDrawCell = [](TcxGridTableView*, GridCellDraw& cell) {
        cell.Color = clYellow;
        if (cell.Row.Value(QStringLiteral("ID")).toInt() == 3)
            throw quira::Exception(QStringLiteral("Cor inválida"));
    };
    QImage image;
    EXPECT_NO_THROW(image = f.grid.grab().toImage());
    const int column = f.columnOf(f.name);
    EXPECT_EQ(cellBackground(image, &f.grid, f.table(), 2, column), QColor(255, 255, 255));
    EXPECT_EQ(cellBackground(image, &f.grid, f.table(), 3, column), QColor(255, 255, 0));
    // Every repaint meets the same failure: one message in all.
    f.grid.grab();
    QCoreApplication::processEvents();
    f.grid.grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs->Shown().size(), 1);
    // A repaint of other cells only (an editor's caret, a cell that changed) does not clear the
    // failure: the next whole repaint meets it again and stays silent.
    f.table()->viewport()->repaint(f.table()->visualRect(f.table()->gridModel()->index(0, column)));
    f.grid.grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs->Shown().size(), 1);
}

TEST(GridHandlerErrors, FailingFocusedRecordHandlerAfterAClickIsShownAndTheRowIsReached)
{
    BandedView f;
    ErrorDialogs dialogs;
    dialogs->ExpectMessage(mtError, QStringLiteral("Título bloqueado."), mrOk);
    f.view->OnFocusedRecordChanged = [](TcxGridTableView*, int row) {
        if (row == 3)
            throw quira::Exception(QStringLiteral("Título bloqueado"));
    };
    EXPECT_NO_THROW(clickCell(f.table(), 3, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.titles.dataset->RecNo(), 4);
    EXPECT_EQ(f.view->DataController().FocusedRowIndex(), 3);
    // The grid goes on: the next click works.
    clickCell(f.table(), 1, 0);
    EXPECT_EQ(f.titles.dataset->RecNo(), 2);
}

// Grid mode reads the rows as the grid scrolls; a footer sum reads them all, and a row that
// the database cannot produce fails the sum while the footer paints. The embedded engine's pass
// alone: it makes each row as it is read, while the server's engine takes the whole result when
// the statement runs, so there the failure comes with the opening, before any grid reads.
TEST(GridHandlerErrors, DatabaseErrorWhileTheFooterSumsIsShownAndTheFooterStaysEmpty)
{
    quira::db::Database database{QStringLiteral("FooterTest")};
    database.OpenWith(quira::db::sqlite::openSqlite(QStringLiteral(":memory:")), false);
    database.Execute(QStringLiteral("create table valores (n number(10), texto varchar2(20))"));
    database.Execute(QStringLiteral(
        "insert into valores with recursive c(x) as (select 1 union all select x + 1 from c where x < 600)"
        " select x, case when x = 500 then 'quinhentos' else '' || x end from c"));
    quira::db::Query query;
    query.SetDatabase(&database);
    query.SQL().Add(QStringLiteral("select n, to_number(texto) valor from valores"));
    quira::db::DataSource source;
    source.SetDataSet(&query);

    TcxGrid grid(nullptr);
    auto* view = grid.CreateView<TcxGridDBTableView>(QStringLiteral("view_Valores"));
    view->CreateColumn()->SetFieldName(QStringLiteral("N"));
    auto* valor = view->CreateColumn();
    valor->SetFieldName(QStringLiteral("VALOR"));
    view->OptionsView().SetFooter(true);
    view->DataController().Summary().AddFooterSummaryItem(valor, skSum, QStringLiteral(",0.00"));
    view->DataController().SetGridMode(true);
    view->DataController().SetDataSource(&source);
    grid.resize(300, 200);
    grid.show();
    query.Open();

    ErrorDialogs dialogs;
    dialogs->ExpectMessageContaining(QStringLiteral("ORA-01722"), mrOk);
    EXPECT_NO_THROW(grid.grab());
    QCoreApplication::processEvents();
    EXPECT_NO_THROW(grid.grab());
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs->Shown().size(), 1);
    // The rows read so far still show.
    GridModel* model = grid.Site()->gridModel();
    EXPECT_EQ(model->data(model->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("1"));
}

// A cell-button condition is asked while Qt paints the cell, reads its flags and its tool tip.
TEST(GridHandlerErrors, FailingCellButtonConditionLeavesAPlainCellAndIsShownOnce)
{
    BandedView f;
    ErrorDialogs dialogs;
    dialogs->ExpectMessage(mtError, QStringLiteral("Sem inconsistências."), mrOk);
    f.name->SetCellButton(
        [](const GridRow& row) {
            if (row.Value(QStringLiteral("ID")).toInt() == 3)
                throw quira::Exception(QStringLiteral("Sem inconsistências"));
            return false;
        },
        QStringLiteral("Visualizar as inconsistências"), [](int) {});
    GridModel* model = f.table()->gridModel();
    const QModelIndex cell = model->index(2, f.columnOf(f.name));
    EXPECT_NO_THROW(f.grid.grab());
    EXPECT_NO_THROW(model->data(cell, Qt::ToolTipRole));
    EXPECT_FALSE(model->flags(cell) & Qt::ItemIsEditable);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs->Shown().size(), 1);
}
