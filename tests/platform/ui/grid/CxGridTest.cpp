/*
 * Checks the banded grid from three sides: what reaches the dataset, what the model and summary
 * answer, and what is painted. A test builds its own fixture of titles, source, grid and view,
 * acts on it with mouse, keys or controller calls, and then compares. Three ways of counting meet
 * here: a grid row counts from 0 in the shown order, titles.value() takes a record's place in the
 * dataset from 0, and RecNo() counts from 1. Row and record agree until the grid is sorted, so
 * tests that sort must say which of the two they mean.
 */
#include "GridTestSupport.h"

#include "platform/ui/grid/CxGrid.h"
#include "platform/ui/grid/GridClasses.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <algorithm>
#include <set>

using namespace quira::ui;
using namespace quira::ui::grid;
using namespace quira::ui::grid::test;

TEST(CxGrid, ClassesAnswerTheComponentModel)
{
    BandedView f;
    EXPECT_TRUE(IsClass(&f.grid, QStringLiteral("TcxGrid")));
    // The TDBGrid line is the counterweight: without a false answer, an InheritsFrom that agreed
    // to anything would pass this test.
    EXPECT_TRUE(InheritsFrom(&f.grid, QStringLiteral("TcxControl")));
    EXPECT_FALSE(InheritsFrom(&f.grid, QStringLiteral("TDBGrid")));
    EXPECT_TRUE(IsClass(f.view, QStringLiteral("TcxGridDBBandedTableView")));
    EXPECT_TRUE(InheritsFrom(f.view, QStringLiteral("TcxGridTableView")));
    EXPECT_TRUE(IsClass(f.mark, QStringLiteral("TcxGridDBBandedColumn")));
    EXPECT_TRUE(InheritsFrom(f.mark, QStringLiteral("TcxGridColumn")));
    EXPECT_EQ(f.view->objectName(), QStringLiteral("view_Titulo"));
    // The columns stand band by band, whatever the order they were made in.
    EXPECT_EQ(f.columnOf(f.id), 0);
    // The check column was made first (its Index() is 0) yet is shown fourth. columnOf gives the
    // place in the model, which is what cell clicks and model indexes need; Index() gives the
    // order of creation.
    EXPECT_EQ(f.columnOf(f.mark), 3);
}

TEST(CxGrid, CheckColumnTogglesAndPostsAtOnce)
{
    // The pair of values the check column stores. Running with 1/0 and with S/N shows that a
    // toggle writes the configured pair and not a fixed one.
    struct Case {
        const char* checked;
        const char* unchecked;
    };
    for (const Case& c : {Case{"1", "0"}, Case{"S", "N"}}) {
        SCOPED_TRACE(c.checked);
        // Row 2 starts checked, so the check state read below comes from loaded data, before any
        // click has taken part.
        BandedView f({{1, "Carla", 10, c.unchecked}, {2, "Ana", 20, c.unchecked}, {3, "Bruno", 30, c.checked}},
                     c.checked, c.unchecked);
        CapturedErrors errors;
        GridTable* table = f.table();
        const int column = f.columnOf(f.mark);
        EXPECT_EQ(table->gridModel()->data(table->gridModel()->index(2, column), Qt::CheckStateRole).toInt(),
                  Qt::Checked);

        // One click does the whole edit: the value is written and posted, and the dataset is back
        // in browse with one post counted. Row 1 of the grid is record 2 for RecNo.
        clickCell(table, 1, column);
        EXPECT_EQ(f.titles.value(1, "GERAR").toString(), QString::fromLatin1(c.checked));
        EXPECT_EQ(f.titles.dataset->State(), quira::db::dsBrowse);
        EXPECT_EQ(f.titles.posts, 1);
        EXPECT_EQ(f.titles.dataset->RecNo(), 2);

        // The second click finds the column checked and goes back to the unchecked value, with a
        // post of its own, so the count reaches 2.
        clickCell(table, 1, column);
        EXPECT_EQ(f.titles.value(1, "GERAR").toString(), QString::fromLatin1(c.unchecked));
        EXPECT_EQ(f.titles.posts, 2);

        // The space bar toggles the focused check cell too; a read-only column does not toggle.
        QTest::keyClick(table, Qt::Key_Space);
        EXPECT_EQ(f.titles.value(1, "GERAR").toString(), QString::fromLatin1(c.checked));
        // Row 0 still holds its unchecked value, so a toggle that slipped past the read-only flag
        // would show as a changed value. The refused click must also raise no error.
        f.mark->SetReadOnly(true);
        clickCell(table, 0, column);
        EXPECT_EQ(f.titles.value(0, "GERAR").toString(), QString::fromLatin1(c.unchecked));
        EXPECT_TRUE(errors.messages.isEmpty());
    }
}

TEST(CxGrid, FooterSumFollowsTheDatasetAndItsEdits)
{
    BandedView f;
    f.view->OptionsView().SetFooter(true);
    TcxDataSummary& summary = f.view->DataController().Summary();
    // The number returned identifies the item in later FooterSummaryValues and FooterSummaryTexts
    // calls, so it has to be kept.
    const int count = summary.AddFooterSummaryItem(f.id, skCount, QStringLiteral("Total:,0"));
    const int sum = summary.AddFooterSummaryItem(f.value, skSum, QStringLiteral(",0.00;-,0.00"));

    // Adds up the field from the dataset itself, so the expected total doesn't depend on the
    // summary being tested.
    auto datasetSum = [&] {
        double total = 0;
        for (int r = 0; r < f.titles.dataset->FetchedRecordCount(); ++r)
            total += f.titles.value(r, "VALOR").toDouble();
        return total;
    };
    EXPECT_DOUBLE_EQ(summary.FooterSummaryValues(sum).toDouble(), datasetSum());
    // The picture has a positive and a negative part split by the semicolon. Its comma asks for
    // thousands groups and its point for decimals; the text comes out with a point between
    // thousands and a comma before decimals.
    EXPECT_EQ(summary.FooterSummaryTexts(sum), QStringLiteral("1.271,00"));
    EXPECT_EQ(summary.FooterSummaryTexts(count), QStringLiteral("Total:5"));

    // The column's own picture formats its cells.
    f.value->SetDisplayFormat(QStringLiteral(",0.00;-R$ ,0.00"));
    GridModel* cells = f.table()->gridModel();
    EXPECT_EQ(cells->data(cells->index(2, f.columnOf(f.value)), Qt::DisplayRole).toString(), QStringLiteral("1.000,00"));

    // An edit in the grid, then the post.
    GridModel* model = f.table()->gridModel();
    // Row 2 is the title worth 1000. Replacing it with -2000,5 takes the total from 1271 to 1271 -
    // 1000 - 2000,5 = -1729,5, which also brings the negative part of both pictures into use.
    const QModelIndex cell = model->index(2, f.columnOf(f.value));
    f.table()->setCurrentIndex(cell);
    ASSERT_TRUE(model->setData(cell, QStringLiteral("-2000,5"), Qt::EditRole));
    // setData leaves the change in the row being edited; the post makes it part of the record
    // before the sums are compared.
    f.view->DataController().Post();
    EXPECT_DOUBLE_EQ(summary.FooterSummaryValues(sum).toDouble(), datasetSum());
    EXPECT_EQ(summary.FooterSummaryTexts(sum), QStringLiteral("-1.729,50"));
    EXPECT_EQ(model->data(cell, Qt::DisplayRole).toString(), QStringLiteral("-R$ 2.000,50"));

    // Rows added or removed behind the grid count too.
    f.titles.dataset->Append();
    // The new row is written through the dataset, with no call to the grid. The total moves from
    // -1729,50 by 29,50 to -1700,00, and the count from 5 to 6.
    f.titles.dataset->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(29.5);
    f.titles.dataset->Post();
    EXPECT_EQ(summary.FooterSummaryTexts(count), QStringLiteral("Total:6"));
    EXPECT_EQ(summary.FooterSummaryTexts(sum), QStringLiteral("-1.700,00"));
    // The footer shows what the summary says.
    f.grid.grab();
}

TEST(CxGrid, RowColourCallbackIsAskedForEveryRowAndItsColoursArePainted)
{
    BandedView f;
    // A set, because the callback is handed a cell and the same row can come up for several
    // columns.
    std::set<int> rows;
    f.view->OnCustomDrawCell = [&](TcxGridTableView* sender, GridCellDraw& cell) {
        EXPECT_EQ(sender, f.view);
        rows.insert(cell.Row.Index());
        // The two rules exclude each other: a selected row takes the selection colours even when
        // its value is above 100.
        if (cell.Row.Value(QStringLiteral("VALOR")).toDouble() > 100 && !cell.Selected)
            cell.Color = clRed;
        if (cell.Selected) {
            cell.Color = TColor::FromRgb(10, 36, 106);
            cell.TextColor = clWhite;
        }
    };
    // grab() paints before it returns, so the callback has run by the time the rows are compared.
    const QImage image = f.grid.grab().toImage();
    EXPECT_EQ(rows, (std::set<int>{0, 1, 2, 3, 4}));
    const int column = f.columnOf(f.name);
    // Three outcomes in the same column: row 0 is focused and takes the selection colour, row 2
    // passes the limit of 100 and turns red, and row 3, worth 0,75, meets neither rule and stays
    // white.
    EXPECT_EQ(cellBackground(image, &f.grid, f.table(), 0, column), QColor(10, 36, 106));   // focused row
    EXPECT_EQ(cellBackground(image, &f.grid, f.table(), 2, column), QColor(255, 0, 0));     // 1000
    EXPECT_EQ(cellBackground(image, &f.grid, f.table(), 3, column), QColor(255, 255, 255));
}

TEST(CxGrid, StyleSheetAssignedWhileShownColoursEvenRows)
{
    BandedView f;
    // Painting once without a sheet means that the sheet is given to a grid already drawn; colours
    // kept from this first painting would fail the checks below.
    f.grid.grab();
    auto* sheet = createWindowsStandardBandedSheet(&f.grid);
    EXPECT_EQ(sheet->Caption(), QStringLiteral("Windows Standard"));
    f.view->SetStyleSheet(sheet);
    const QImage image = f.grid.grab().toImage();
    const int column = f.columnOf(f.name);
    // Even is meant by the row number counted from 0: rows 2 and 4 take the sheet's colour and row
    // 1 stays white. Row 0 is even as well, but the focus colour covers it, which is why it can't
    // serve as a sample.
    EXPECT_EQ(cellBackground(image, &f.grid, f.table(), 2, column), QColor(241, 240, 237));
    EXPECT_EQ(cellBackground(image, &f.grid, f.table(), 4, column), QColor(241, 240, 237));
    EXPECT_EQ(cellBackground(image, &f.grid, f.table(), 1, column), QColor(255, 255, 255));
    EXPECT_EQ(cellBackground(image, &f.grid, f.table(), 0, column), QColor(10, 36, 106));   // focused row

    // The view's own style wins over the sheet's.
    f.view->Styles().ContentEven.Color = clYellow;
    // The colour was changed inside the styles object, so the view is told about it before the
    // grid is painted again.
    f.view->StylesChanged();
    EXPECT_EQ(cellBackground(f.grid.grab().toImage(), &f.grid, f.table(), 2, column), QColor(255, 255, 0));
}

TEST(CxGrid, SortCallbackGetsTheSortedColumnsInOrderAndRowsFollowTheGridOrder)
{
    BandedView f;
    int calls = 0;
    QStringList sorted;
    // The list is rebuilt from the view at every call, so it holds the complete sort order as of
    // the last change, main column first.
    f.view->OnSortingChanged = [&](TcxGridTableView* view) {
        ++calls;
        sorted.clear();
        for (int i = 0; i < view->SortedItemCount(); ++i)
            sorted << view->SortedItems(i)->FieldName() +
                          (view->SortedItems(i)->SortOrder() == ColumnSortOrder::Descending ? QStringLiteral(" DESC")
                                                                                          : QStringLiteral(" ASC"));
    };
    clickTitle(f.table(), f.columnOf(f.name));
    // Shift adds VALOR behind NOME instead of replacing it. The second key matters for the two
    // titles named Ana, which tie on the first.
    clickTitle(f.table(), f.columnOf(f.value), Qt::ShiftModifier);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(sorted, (QStringList{QStringLiteral("NOME ASC"), QStringLiteral("VALOR ASC")}));

    // Walking the rows in grid order with the focus moves the dataset along.
    QStringList walked;
    TcxGridDBDataController& controller = f.view->DataController();
    for (int row = 0; row < controller.RecordCount(); ++row) {
        // The index is a place in the grid's order. Row 0 is Ana/2, the dataset's second record,
        // so the dataset has to jump about while the focus goes down row by row.
        controller.SetFocusedRowIndex(row);
        walked << f.titles.dataset->FieldByName(QStringLiteral("NOME"))->AsString() + QLatin1Char('/') +
                      f.titles.dataset->FieldByName(QStringLiteral("ID"))->AsString();
        EXPECT_EQ(controller.FocusedRowIndex(), row);
        EXPECT_EQ(f.table()->currentIndex().row(), row);
    }
    EXPECT_EQ(walked, (QStringList{QStringLiteral("Ana/2"), QStringLiteral("Ana/5"), QStringLiteral("Bruno/3"),
                                   QStringLiteral("Carla/1"), QStringLiteral("Dora/4")}));
    // The column number here follows the order of creation (check column 0, ID 1, NOME 2), not the
    // order on screen. Row 4 in grid order is Dora, whose ID is 4.
    EXPECT_EQ(controller.GetRowValue(4, 1).toInt(), 4);   // column 1 is ID

    clickTitle(f.table(), f.columnOf(f.name));   // a plain click keeps only that column, reversed
    EXPECT_EQ(sorted, (QStringList{QStringLiteral("NOME DESC")}));
    EXPECT_EQ(f.view->Rows(0).Value(QStringLiteral("NOME")).toString(), QStringLiteral("Dora"));

    f.view->OptionsCustomize().SetColumnSorting(false);
    clickTitle(f.table(), f.columnOf(f.id));
    // Three title clicks changed the order, two at the start and the one that reversed NOME. The
    // fourth came with sorting turned off, so the count stays at 3.
    EXPECT_EQ(calls, 3);
}

TEST(CxGrid, MultiSelectReturnsTheChosenRows)
{
    BandedView f;
    f.view->OptionsSelection().SetMultiSelect(true);
    const int column = f.columnOf(f.name);
    // The plain click sets the starting row and the Shift click takes everything from there on,
    // rows 1 to 3. Ctrl then takes row 2 out and leaves its neighbours chosen.
    clickCell(f.table(), 1, column);
    clickCell(f.table(), 3, column, Qt::ShiftModifier);
    EXPECT_EQ(f.view->SelectedRowIndexes(), (std::vector<int>{1, 2, 3}));
    clickCell(f.table(), 2, column, Qt::ControlModifier);
    EXPECT_EQ(f.view->SelectedRowIndexes(), (std::vector<int>{1, 3}));
    // The grid isn't sorted here, so rows 1 and 3 are also records 1 and 3, and their bookmarks
    // can be asked for with the same numbers.
    EXPECT_EQ(f.view->SelectedBookmarks(),
              (QList<quira::db::Bookmark>{f.titles.dataset->RecordBookmark(1), f.titles.dataset->RecordBookmark(3)}));
    f.view->SelectAll();
    EXPECT_EQ(f.view->SelectedRowCount(), 5);
    f.view->OptionsSelection().SetMultiSelect(false);
    // Turning multiple selection off drops the five chosen rows; no choice made earlier lingers.
    EXPECT_EQ(f.view->SelectedRowCount(), 0);
}

TEST(CxGrid, CellButtonShowsOnlyWhereItsConditionHolds)
{
    BandedView f;
    std::vector<int> clicked;
    // Three parts: the condition asked for a row, the hint of the button, and the handler that
    // gets the row number.
    f.name->SetCellButton([](const GridRow& row) { return row.Value(QStringLiteral("QTDE")).toInt() > 0; },
                          QStringLiteral("Visualizar as inconsistências"), [&](int row) { clicked.push_back(row); });
    GridTable* table = f.table();
    GridModel* model = table->gridModel();
    const int column = f.columnOf(f.name);
    // QTDE is ID mod 2: rows 0, 2, 4 have the button.
    EXPECT_EQ(model->data(model->index(0, column), Qt::ToolTipRole).toString(),
              QStringLiteral("Visualizar as inconsistências"));
    EXPECT_FALSE(model->data(model->index(1, column), Qt::ToolTipRole).isValid());
    // A cell with a button gives up editing, while a cell of the same column without one stays
    // editable.
    EXPECT_FALSE(model->flags(model->index(0, column)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(model->index(1, column)) & Qt::ItemIsEditable);

    // Row 2 has the button and row 1 doesn't. Both are clicked where the button would stand, so
    // the condition alone decides, and just row 2 arrives.
    for (int row : {2, 1}) {
        const QRect cell = table->visualRect(model->index(row, column));
        clickCell(table, row, column, {}, GridDelegate::buttonRect(cell).center());
    }
    EXPECT_EQ(clicked, (std::vector<int>{2}));
}

TEST(CxGrid, OptionsOffRefuseInsertAndDelete)
{
    BandedView f;
    CapturedErrors errors;
    // No dialog is scripted, as a refused delete has nothing to confirm.
    TScopedDialogs dialogs;
    f.view->OptionsData().SetInserting(false);
    f.view->OptionsData().SetDeleting(false);
    QTest::keyClick(f.table(), Qt::Key_Insert);
    QTest::keyClick(f.table(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(f.titles.dataset->State(), quira::db::dsBrowse);
    EXPECT_EQ(f.titles.dataset->RecordCount(), 5);

    // Turning editing off has to reach two kinds of cell: text cells lose the editable flag and
    // check cells the checkable one.
    f.view->OptionsData().SetEditing(false);
    GridModel* model = f.table()->gridModel();
    EXPECT_FALSE(model->flags(model->index(0, f.columnOf(f.name))) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(0, f.columnOf(f.mark))) & Qt::ItemIsUserCheckable);

    f.view->OptionsData().SetEditing(true);
    f.view->OptionsData().SetInserting(true);
    // With both options back on, the same key now works. The model counts the pending row, 5 + 1 =
    // 6, although it hasn't been posted.
    QTest::keyClick(f.table(), Qt::Key_Insert);
    EXPECT_EQ(f.titles.dataset->State(), quira::db::dsInsert);
    EXPECT_EQ(model->rowCount(), 6);
    dialogs->Verify();
}

TEST(CxGrid, BestFitAndAutoWidthSizeTheColumns)
{
    BandedView f;
    // Ten pixels are too few for the names, so the best fit has to widen the column to pass.
    f.name->SetWidth(10);
    f.view->ApplyBestFit();
    const QFontMetrics fm(f.table()->font());
    // A lower bound and not an exact width, since the text's width leaves out whatever margin the
    // cell adds.
    EXPECT_GE(f.name->Width(), fm.horizontalAdvance(QStringLiteral("Carla")));
    EXPECT_EQ(f.table()->columnWidth(f.columnOf(f.name)), f.name->Width());

    f.view->OptionsView().SetColumnAutoWidth(true);
    int total = 0;
    for (int c = 0; c < f.table()->gridModel()->columnCount(); ++c)
        total += f.table()->columnWidth(c);
    // With automatic width the columns fill the viewport exactly, with neither a gap at the right
    // nor anything to scroll to.
    EXPECT_EQ(total, f.table()->viewport()->width());
}

TEST(CxGrid, MemoColumnWrapsItsTextInTallerRows)
{
    // One long text and one short one: at 80 pixels the first wraps and the second fits on a line,
    // so the two row heights can be compared.
    BandedView f({{1, "Vencimento anterior a data de emissao do titulo informado", 10, "0"}, {2, "Ana", 20, "0"}});
    QList<int> doubleClicked;
    f.view->OnCellDblClick = [&](TcxGridTableView*, int row, TcxGridColumn* column) {
        doubleClicked << row;
        EXPECT_EQ(column, f.name);
    };
    f.name->SetWidth(80);
    f.name->SetMemo();
    f.name->SetReadOnly(true);
    EXPECT_GT(f.table()->rowHeight(0), f.table()->rowHeight(1));
    // The double click goes to row 1 of a read-only memo column and is still reported, once, with
    // its row and column.
    QTest::mouseDClick(f.table()->viewport(), Qt::LeftButton, {}, cellCenter(f.table(), 1, f.columnOf(f.name)));
    EXPECT_EQ(doubleClicked, QList<int>{1});
}

// The model held plain pointers to the columns of a view; freeing the view (its grid going, or
// another view taking its place) and then repainting read freed columns. Only a memory checker
// sees that reliably; without one the test still runs the paths.
TEST(CxGrid, ViewsAndTheirColumnsGoWithoutLeavingTheModelOnThem)
{
    // Declared outside the block so that the dataset and its source outlive the grid; the edits at
    // the end need them.
    Titles titles;
    {
        QWidget host;
        host.resize(600, 300);
        auto* grid = new TcxGrid(&host, QStringLiteral("grd_Titulo"));
        grid->resize(600, 300);
        // Builds a view with columns, data and a footer, so that header, cells and footer all have
        // something to read from the columns when painted.
        auto buildView = [&](const QString& name) {
            auto* view = grid->CreateView<TcxGridDBBandedTableView>(name);
            view->AddBand(QStringLiteral("Título"));
            for (const char* field : {"ID", "NOME", "VALOR"})
                view->CreateColumn(QString::fromLatin1(field))->SetFieldName(QString::fromLatin1(field));
            view->DataController().SetDataSource(titles.source.get());
            view->OptionsView().SetFooter(true);
            return view;
        };
        buildView(QStringLiteral("view_Primeira"));
        // The first view must really be shown and painted before it is replaced, or nothing would
        // have made use of its columns yet.
        host.show();
        host.grab();

        // A second view replaces the first and frees its columns.
        TcxGridDBBandedTableView* second = buildView(QStringLiteral("view_Segunda"));
        QCoreApplication::processEvents();
        host.grab();
        EXPECT_EQ(grid->ActiveView(), second);
        EXPECT_EQ(grid->Site()->gridModel()->columnCount(), 3);

        // The grid goes while its header still has repaints to do; the host stays and repaints.
        grid->Site()->horizontalHeader()->viewport()->update();
        // update() just queues a repaint, so the grid is deleted with that repaint outstanding.
        // Deleting it by hand is allowed although the host is its parent: a destroyed child leaves
        // its parent's list.
        delete grid;
        QCoreApplication::processEvents();
        host.grab();
    }
    // The dataset no longer reaches the grid.
    titles.dataset->Last();
    // Moving, editing and posting notify whatever is still attached to the source. A view that
    // hadn't detached itself would be called here after being freed.
    titles.dataset->Edit();
    titles.dataset->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(1);
    titles.dataset->Post();
    EXPECT_EQ(titles.dataset->RecNo(), 5);
}

TEST(CxGrid, TitleClickSortsWithoutMovingTheDatasetOrDroppingTheSelection)
{
    BandedView f;
    f.view->OptionsSelection().SetMultiSelect(true);
    const int column = f.columnOf(f.name);
    clickCell(f.table(), 1, column);
    // The last click decides where the dataset stands: row 3 is record 4, though two rows are
    // selected.
    clickCell(f.table(), 3, column, Qt::ControlModifier);
    ASSERT_EQ(f.titles.dataset->RecNo(), 4);
    // Bookmarks are kept instead of row numbers, because the sort gives the same titles new rows.
    const QList<quira::db::Bookmark> chosen = f.view->SelectedBookmarks();
    ASSERT_EQ(chosen.size(), 2);

    clickTitle(f.table(), f.columnOf(f.value));
    EXPECT_EQ(f.titles.dataset->RecNo(), 4);
    EXPECT_EQ(f.view->SelectedRowCount(), 2);
    QList<quira::db::Bookmark> after = f.view->SelectedBookmarks();
    // After the sort Dora (0,75) stands above Ana (20,5), so the bookmarks may come in another
    // order than before. Ordering them by id compares which titles are chosen and not where they
    // stand.
    std::sort(after.begin(), after.end(), [](auto a, auto b) { return a.id < b.id; });
    EXPECT_EQ(after, chosen);
    // The focused row is the same title in its new place: by value, Dora (0,75) comes first.
    EXPECT_EQ(f.view->DataController().FocusedRowIndex(), 0);
    EXPECT_EQ(f.view->Rows(0).Value(QStringLiteral("ID")).toInt(), 4);
}

TEST(CxGrid, SelectedRowsInTheOrderTheyWereChosenAndColumnIndexes)
{
    BandedView f;
    f.view->OptionsSelection().SetMultiSelect(true);
    const int column = f.columnOf(f.name);
    clickCell(f.table(), 3, column);
    clickCell(f.table(), 0, column, Qt::ControlModifier);
    clickCell(f.table(), 2, column, Qt::ControlModifier);
    // The same three rows in two orders: by place in the grid, and as they were clicked.
    EXPECT_EQ(f.view->SelectedRowIndexes(), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(f.view->SelectedRowIndexesInSelectionOrder(), (std::vector<int>{3, 0, 2}));
    clickCell(f.table(), 0, column, Qt::ControlModifier);   // leaves the selection
    // Taking row 0 out of 3, 0, 2 leaves 3, 2: the remaining rows keep their turn.
    EXPECT_EQ(f.view->SelectedRowIndexesInSelectionOrder(), (std::vector<int>{3, 2}));

    // A column's index is its position among the view's columns (in the order they were made).
    for (int i = 0; i < f.view->ColumnCount(); ++i)
        EXPECT_EQ(f.view->Columns(i)->Index(), i);
    EXPECT_EQ(f.mark->Index(), 0);
}

TEST(CxGrid, TypingOverAMemoCellReplacesItsText)
{
    BandedView f;
    f.name->SetMemo();
    const int column = f.columnOf(f.name);
    // The cell is made current but no editor is opened, so the key press itself has to open it.
    f.table()->setCurrentIndex(f.table()->gridModel()->index(1, column));
    QTest::keyClick(f.table(), Qt::Key_X, Qt::NoModifier);
    auto* memo = f.table()->findChild<QPlainTextEdit*>();
    ASSERT_NE(memo, nullptr);
    // The cell held Ana. An editor that appended would show the old name together with the new
    // letter.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("x"));
}

// A post in a grid the user sorted moves the posted row to its place; the other rows stay where
// they are (the grid is not rebuilt), and the order is the one a full sort gives.
TEST(CxGrid, PostInASortedGridMovesOnlyThePostedRow)
{
    BandedView f;
    CapturedErrors errors;
    clickTitle(f.table(), f.columnOf(f.name));   // Ana/2, Ana/5, Bruno/3, Carla/1, Dora/4
    GridModel* model = f.table()->gridModel();
    // Watching starts after the title click, so a reset made by that sort isn't counted.
    QSignalSpy resets(model, &QAbstractItemModel::modelAboutToBeReset);
    auto order = [&] {
        QStringList ids;
        for (int row = 0; row < model->rowCount(); ++row)
            ids << f.view->Rows(row).Value(QStringLiteral("ID")).toString();
        return ids.join(QLatin1Char(','));
    };
    EXPECT_EQ(order(), QStringLiteral("2,5,3,1,4"));

    clickCell(f.table(), 1, f.columnOf(f.mark));   // tick: posts at once, the order holds
    // Row 1 of the sorted grid is Ana/5, the last record of the dataset, hence record 4 here.
    EXPECT_EQ(f.titles.value(4, "GERAR").toString(), QStringLiteral("1"));
    EXPECT_EQ(order(), QStringLiteral("2,5,3,1,4"));

    TcxGridDBDataController& controller = f.view->DataController();
    controller.SetFocusedRowIndex(0);
    controller.SetEditValue(2, QStringLiteral("Érica"));   // column 2 is NOME
    controller.Post();
    // Érica sorts behind Dora, so title 2 goes from the first row to the last, and the focus goes
    // with it.
    EXPECT_EQ(order(), QStringLiteral("5,3,1,4,2"));
    EXPECT_EQ(controller.FocusedRowIndex(), 4);
    controller.SetFocusedRowIndex(4);
    controller.SetEditValue(2, QStringLiteral("Bia"));
    controller.Post();
    // Bia belongs between Ana and Bruno, so title 2 moves up from row 4 to row 1.
    EXPECT_EQ(order(), QStringLiteral("5,2,3,1,4"));
    // Three posts, two of them moving a row, and the model was never reset.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_TRUE(errors.messages.isEmpty());
}

// A click on a cell of another row posts the row being edited; when that post rebuilds the grid
// (here because the grid was sorted while the row was in edit) the clicked cell keeps the focus,
// so what is typed next goes into the clicked column and not into the first one.
TEST(CxGrid, ClickedCellKeepsItsColumnWhenThePostItCausesRebuildsTheGrid)
{
    BandedView f;
    CapturedErrors errors;
    f.grid.activateWindow();
    // Keys are sent to the application's focus widget below, and there is none until the window is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.grid));
    GridTable* table = f.table();
    table->setFocus();
    const int value = f.columnOf(f.value);
    // Looks up the focus widget again for every key, because the first character can open an
    // editor that takes the focus over from the table.
    auto type = [](const char* text, Qt::Key end) {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
        QTest::keyClick(QApplication::focusWidget(), end);
        QCoreApplication::processEvents();
    };
    clickCell(table, 1, value);   // Ana, 20,5
    type("55", Qt::Key_Return);
    // Return ends the typing in the cell, but the record stays in edit. The test depends on it:
    // the sort must come while the post is still owed.
    ASSERT_EQ(f.titles.dataset->State(), quira::db::dsEdit);
    clickTitle(table, f.columnOf(f.name));   // Ana/2, Ana/5, Bruno/3, Carla/1, Dora/4
    EXPECT_EQ(table->currentIndex().column(), value);

    // In the sorted grid row 2 is Bruno, and leaving Ana for it causes the post.
    clickCell(table, 2, value);   // Bruno: the click posts Ana
    QCoreApplication::processEvents();
    EXPECT_EQ(table->currentIndex().column(), value);
    type("77", Qt::Key_Return);
    EXPECT_DOUBLE_EQ(f.titles.value(1, "VALOR").toDouble(), 55);
    // Read by record, not by row: 55 went to Ana and 77 to Bruno, both in VALOR. Had the focus
    // fallen back to the first column, Bruno's value wouldn't be 77.
    EXPECT_DOUBLE_EQ(f.titles.value(2, "VALOR").toDouble(), 77);
    EXPECT_EQ(f.titles.value(2, "ID").toInt(), 3);
    EXPECT_TRUE(errors.messages.isEmpty());
}
