/*
 * Checks the plain data grid, which shows the dataset in its own order and keeps the current row
 * and the current record together. Selecting a cell moves the dataset, and leaving an edited row
 * sends the editor's text to the field, posts it and then moves on; text the field refuses stops
 * that chain at its first step. The tests act through clicks, keys and model calls, then look at
 * the dataset, the events raised and the messages captured. Row numbers count from 0 and RecNo()
 * from 1, so row 3 is record 4.
 */
#include "GridTestSupport.h"

#include "platform/ui/grid/CxGrid.h"
#include "platform/ui/grid/DBGrid.h"

#include "tests/support/KeyInput.h"

#include <QLineEdit>
#include <QPixmap>

using namespace quira::ui;
using namespace quira::ui::grid;
using namespace quira::ui::grid::test;

namespace {

// A data grid over the titles with the columns NOME, VALOR, ID.
struct GridOverTitles {
    // The titles come before the grid because members are destroyed in reverse order: the grid
    // goes first, while its data source still exists.
    Titles titles;
    TDBGrid grid{nullptr, QStringLiteral("DBGrid1")};

    GridOverTitles()
    {
        grid.SetDataSource(titles.source.get());
        // This order fixes the column numbers used in the tests: NOME is 0, VALOR 1 and ID 2.
        for (const char* name : {"NOME", "VALOR", "ID"})
            grid.Columns().Add()->SetFieldName(QString::fromLatin1(name));
        grid.resize(500, 250);
        grid.show();
    }
};

} // namespace

TEST(DBGrid, EditedCellIsPostedThroughTheDatasetWhenTheRowIsLeft)
{
    GridOverTitles f;
    CapturedErrors errors;
    int beforePost = 0;
    // Looks at the record at the moment of the post: the text from the editor must be in the field
    // by then, or the old name would be saved.
    f.titles.dataset->BeforePost = [&](quira::db::Dataset& ds) {
        ++beforePost;
        EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("Beatriz"));
    };
    GridModel* model = f.grid.gridModel();

    f.grid.setCurrentIndex(model->index(1, 0));
    EXPECT_EQ(f.titles.dataset->RecNo(), 2);
    // Opens the editor as a child of the grid, where findChild can reach it. Setting its text
    // doesn't touch the record yet.
    f.grid.edit(model->index(1, 0));
    auto* editor = f.grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Beatriz"));

    // Leaving the row is the only trigger, with no Enter pressed. The order shows in the results:
    // one post, back to browse, and then the dataset on record 4.
    f.grid.setCurrentIndex(model->index(3, 0));
    EXPECT_EQ(beforePost, 1);
    EXPECT_EQ(f.titles.posts, 1);
    EXPECT_EQ(f.titles.dataset->State(), quira::db::dsBrowse);
    EXPECT_EQ(f.titles.dataset->RecNo(), 4);
    EXPECT_EQ(f.titles.value(1, "NOME").toString(), QStringLiteral("Beatriz"));
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST(DBGrid, TextTheFieldRefusesIsReportedAndChangesNothing)
{
    GridOverTitles f;
    CapturedErrors errors;
    GridModel* model = f.grid.gridModel();
    f.grid.setCurrentIndex(model->index(2, 1));
    // The refusal comes back as false and as one captured message, not as an exception through the
    // model call.
    EXPECT_FALSE(model->setData(model->index(2, 1), QStringLiteral("doze"), Qt::EditRole));
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages[0].contains(QStringLiteral("doze")));
    // Moving away from the row must find nothing to post: the value is still 1000 and the post
    // count 0.
    f.grid.setCurrentIndex(model->index(0, 1));
    EXPECT_DOUBLE_EQ(f.titles.value(2, "VALOR").toDouble(), 1000);
    EXPECT_EQ(f.titles.posts, 0);

    // A grid that is read-only offers no cell for editing.
    f.grid.SetReadOnly(true);
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
}

TEST(DBGrid, EnterStepMovesOneColumnRightAndWrapsToTheFirst)
{
    GridOverTitles f;
    f.grid.SetSelectedIndex(0);
    std::vector<int> seen;
    // Starting from column 0, four steps give 1, 2, 0, 1: the third goes past the last column and
    // comes back to the first.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(GridEnterStep(&f.grid));
        seen.push_back(f.grid.SelectedIndex());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(f.grid.SelectedField()->FieldName(), QStringLiteral("VALOR"));

    TDBGrid single(nullptr);
    single.SetDataSource(f.titles.source.get());
    single.Columns().Add()->SetFieldName(QStringLiteral("ID"));
    // With a single column the step lands where it began, yet it still counts as taken and answers
    // true.
    EXPECT_TRUE(GridEnterStep(&single));
    EXPECT_EQ(single.SelectedIndex(), 0);

    TcxGrid other(nullptr);
    // False means that no step was made: another kind of grid and a null pointer are both turned
    // down without harm to the caller.
    EXPECT_FALSE(GridEnterStep(&other));
    EXPECT_FALSE(GridEnterStep(nullptr));
}

TEST(DBGrid, TitleClickAndDoubleClickReachTheirHandlers)
{
    GridOverTitles f;
    QStringList clicked;
    f.grid.OnTitleClick = [&](TColumn* column) { clicked << column->FieldName(); };
    clickTitle(&f.grid, 1);
    clickTitle(&f.grid, 2);
    EXPECT_EQ(clicked, (QStringList{QStringLiteral("VALOR"), QStringLiteral("ID")}));

    QList<int> doubleClicked;
    // The handler isn't told the row, so it reads the current record. The grid must therefore have
    // moved the dataset before calling it: a double click on row 3 has to find ID 4.
    f.grid.OnDblClick = [&](QObject* sender) {
        EXPECT_EQ(sender, &f.grid);
        doubleClicked << f.titles.dataset->FieldByName(QStringLiteral("ID"))->AsInteger();
    };
    QTest::mouseDClick(f.grid.viewport(), Qt::LeftButton, {}, cellCenter(&f.grid, 3, 2));
    EXPECT_EQ(doubleClicked, QList<int>{4});
    // The data grid orders nothing by itself.
    EXPECT_EQ(f.titles.value(0, "NOME").toString(), QStringLiteral("Carla"));
    // Two titles were clicked above and row 0 still shows record 0.
    EXPECT_EQ(f.grid.gridModel()->recordOfRow(0), 0);
}

TEST(DBGrid, MultiSelectKeepsTheChosenRowsAsBookmarks)
{
    GridOverTitles f;
    // The new flags are added to the options already set, so the defaults stay as they were.
    f.grid.SetOptions(f.grid.Options() | dgMultiSelect | dgRowSelect);
    clickCell(&f.grid, 1, 0);
    clickCell(&f.grid, 3, 0, Qt::ControlModifier);
    ASSERT_EQ(f.grid.SelectedRows().Count(), 2);
    EXPECT_EQ(f.grid.SelectedRows().Items(0), f.titles.dataset->RecordBookmark(1));
    EXPECT_EQ(f.grid.SelectedRows().Items(1), f.titles.dataset->RecordBookmark(3));

    // Going to each bookmark reaches the chosen titles.
    QList<int> ids;
    // Walking the bookmarks moves the dataset from record to record, and the selection has to
    // outlive that.
    for (const quira::db::Bookmark& bm : f.grid.SelectedRows().List()) {
        f.titles.dataset->GotoBookmark(bm);
        ids << f.titles.dataset->FieldByName(QStringLiteral("ID"))->AsInteger();
    }
    EXPECT_EQ(ids, (QList<int>{2, 4}));

    // The range runs from row 3, the last one clicked with Ctrl, to row 4. That makes two rows
    // again, but row 1 is no longer among them.
    clickCell(&f.grid, 4, 0, Qt::ShiftModifier);      // from the last Ctrl-click to here
    EXPECT_EQ(f.grid.SelectedRows().Count(), 2);
    EXPECT_TRUE(f.grid.SelectedRows().CurrentRowSelected());
    clickCell(&f.grid, 4, 0, Qt::ControlModifier);    // Ctrl on a chosen row leaves it out
    EXPECT_FALSE(f.grid.SelectedRows().CurrentRowSelected());
    clickCell(&f.grid, 0, 0);                          // a plain click chooses that row alone
    EXPECT_EQ(f.grid.SelectedRows().Count(), 1);

    // A row deleted from the dataset leaves the selection.
    f.titles.dataset->First();
    // The plain click left row 0 as the only chosen row, and First() puts the dataset on that same
    // record, so its deletion has to bring the count to 0.
    f.titles.dataset->Delete();
    EXPECT_EQ(f.grid.SelectedRows().Count(), 0);
}

TEST(DBGrid, WithoutColumnsOfItsOwnShowsTheVisibleFieldsOfEachOpening)
{
    Titles titles;
    // Hidden before the grid is connected, so the field gets no default column: four remain, and
    // GERAR moves up to index 3.
    titles.dataset->FieldByName(QStringLiteral("QTDE"))->SetVisible(false);
    TDBGrid grid(nullptr);
    grid.SetDataSource(titles.source.get());
    // An ASSERT, since the lines below index the columns and must not run with fewer.
    ASSERT_EQ(grid.Columns().Count(), 4);
    EXPECT_TRUE(grid.Columns().DefaultColumns());
    EXPECT_EQ(grid.Columns()[3]->FieldName(), QStringLiteral("GERAR"));
    grid.Columns()[0]->SetVisible(false);              // as a lookup hides its ROWID column
    // Hiding a column doesn't renumber the others: NOME is still at index 1.
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_EQ(grid.Columns()[1]->Title().Caption(), QStringLiteral("NOME"));

    // The first column added by hand replaces the default ones instead of joining them, so the
    // count is 1 and not 5.
    grid.Columns().Add()->SetFieldName(QStringLiteral("VALOR"));
    EXPECT_FALSE(grid.Columns().DefaultColumns());
    EXPECT_EQ(grid.Columns().Count(), 1);
    EXPECT_EQ(grid.FieldCount(), 1);
}

TEST(DBGrid, DeleteKeyAsksFirstAndRemovesTheFocusedRow)
{
    GridOverTitles f;
    CapturedErrors errors;
    TScopedDialogs dialogs;
    // The answers are used in the order given: the first Ctrl+Delete is cancelled and leaves 5
    // records, the second is confirmed and leaves 4.
    dialogs->ExpectMessage(mtConfirmation, QStringLiteral("Delete record?"), mrCancel);
    dialogs->ExpectMessage(mtConfirmation, QStringLiteral("Delete record?"), mrOk);
    f.grid.setCurrentIndex(f.grid.gridModel()->index(2, 0));
    QTest::keyClick(&f.grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(f.titles.dataset->RecordCount(), 5);
    QTest::keyClick(&f.grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(f.titles.dataset->RecordCount(), 4);
    EXPECT_EQ(f.grid.gridModel()->rowCount(), 4);
    // The record with ID 3 was removed, so the one with ID 4 has moved up into its place.
    EXPECT_EQ(f.titles.value(2, "ID").toInt(), 4);

    f.grid.SetReadOnly(true);
    // Both scripted answers are used up by now, so a read-only grid has to ignore the key without
    // asking.
    QTest::keyClick(&f.grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(f.titles.dataset->RecordCount(), 4);
    dialogs->Verify();
}

TEST(DBGrid, ColumnExitAndEnterEventsFollowTheSelectedColumn)
{
    GridOverTitles f;
    CapturedErrors errors;
    QStringList events;
    f.grid.OnColExit = [&](QObject* sender) {
        EXPECT_EQ(sender, &f.grid);
        events << QStringLiteral("exit");
    };
    f.grid.OnColEnter = [&](QObject*) { events << QStringLiteral("enter ") + f.grid.SelectedField()->FieldName(); };
    f.grid.setCurrentIndex(f.grid.gridModel()->index(0, 0));
    // Going to the first cell can raise events of its own; clearing them makes the list start with
    // the move away from NOME.
    events.clear();
    clickCell(&f.grid, 0, 1);
    QTest::keyClick(&f.grid, Qt::Key_Right);
    clickCell(&f.grid, 3, 2);   // another row, same column: no column event
    // Two column changes, one by mouse and one by key, give two exit and enter pairs; the click in
    // row 3 stays in column 2 and adds nothing.
    EXPECT_EQ(events, (QStringList{QStringLiteral("exit"), QStringLiteral("enter VALOR"), QStringLiteral("exit"),
                                   QStringLiteral("enter ID")}));
    // A column's index is its position among the grid's columns.
    for (int i = 0; i < f.grid.Columns().Count(); ++i)
        EXPECT_EQ(f.grid.Columns()[i]->Index(), i);
    EXPECT_TRUE(errors.messages.isEmpty());
}

// A screen's rule for leaving a column (recomputing a total when the quantity or the price is
// left) reads the column being left in OnColExit, and the new one in OnColEnter.
TEST(DBGrid, ColumnExitSeesTheColumnBeingLeft)
{
    GridOverTitles f;
    CapturedErrors errors;
    QStringList events;
    f.grid.OnColExit = [&](QObject*) {
        // The handler asks the grid for its selected column, so the selection may not change until
        // this event has returned.
        events << QStringLiteral("exit %1 %2").arg(f.grid.SelectedField()->FieldName()).arg(f.grid.SelectedIndex());
    };
    f.grid.OnColEnter = [&](QObject*) {
        events << QStringLiteral("enter %1 %2").arg(f.grid.SelectedField()->FieldName()).arg(f.grid.SelectedIndex());
    };
    f.grid.setCurrentIndex(f.grid.gridModel()->index(0, 0));
    events.clear();
    clickCell(&f.grid, 0, 1);
    QTest::keyClick(&f.grid, Qt::Key_Right);
    // A change made by code raises the same pair of events as the click and the arrow key before
    // it.
    f.grid.SetSelectedIndex(0);
    EXPECT_EQ(events, (QStringList{"exit NOME 0", "enter VALOR 1", "exit VALOR 1", "enter ID 2", "exit ID 2",
                                   "enter NOME 0"}));
    EXPECT_TRUE(errors.messages.isEmpty());
}

// A value the field refuses keeps the grid on its row with the typed text, posts nothing and is
// reported once, however many steps of the one user action meet it.
TEST(DBGrid, RefusedCellValueKeepsTheRowAndTheTypedTextAndIsShownOnce)
{
    GridOverTitles f;
    CapturedErrors errors;
    GridModel* model = f.grid.gridModel();
    f.grid.activateWindow();
    f.grid.setFocus();
    f.grid.setCurrentIndex(model->index(2, 1));
    f.grid.edit(model->index(2, 1));
    auto* editor = f.grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("doze"));

    // The Down key tries to leave the row with text that is no number. Running the pending events
    // afterwards gives a repeated report of the same attempt the chance to show up in the count.
    QTest::keyClick(editor, Qt::Key_Down);
    QCoreApplication::processEvents();
    clickCell(&f.grid, 4, 1);   // a second try: a second message
    QCoreApplication::processEvents();
    ASSERT_EQ(errors.messages.size(), 2);
    EXPECT_TRUE(errors.messages[0].contains(QStringLiteral("doze")));
    // The click on row 4 had no effect on the position: the dataset is on record 3 and the grid on
    // row 2, the same place.
    EXPECT_EQ(f.titles.dataset->RecNo(), 3);
    EXPECT_EQ(f.grid.currentIndex().row(), 2);
    // The same editor object must still be there. One closed and opened again could look alike but
    // would have lost the typed text.
    ASSERT_EQ(f.grid.findChild<QLineEdit*>(), editor);
    EXPECT_EQ(editor->text(), QStringLiteral("doze"));
    EXPECT_EQ(f.titles.posts, 0);
    // The refused text must not leave the record in edit, or a later move would post it.
    EXPECT_EQ(f.titles.dataset->State(), quira::db::dsBrowse);
    EXPECT_DOUBLE_EQ(f.titles.value(2, "VALOR").toDouble(), 1000);

    // Esc drops the text; the grid moves on.
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    clickCell(&f.grid, 4, 1);
    EXPECT_EQ(f.titles.dataset->RecNo(), 5);
    EXPECT_EQ(errors.messages.size(), 2);
}

// The key that opens a cell's editor reaches the screen's key handlers once, and types into the
// editor.
TEST(DBGrid, KeyThatOpensTheEditorReachesTheKeyHandlersOnce)
{
    Titles titles;
    // The application owns the form, and the form owns the grid, so neither is deleted by hand.
    TForm* form = TForm::Create<TForm>(&Application());
    auto* grid = new TDBGrid(form, QStringLiteral("DBGrid1"));
    grid->SetDataSource(titles.source.get());
    grid->Columns().Add()->SetFieldName(QStringLiteral("NOME"));
    grid->resize(300, 200);
    form->Show();
    form->SetActiveControl(grid);
    int downs = 0;
    QString typed;
    // Counts the key at the grid. The press is seen by the grid and then handed to the editor it
    // opens, and the handlers must not be called for both.
    grid->OnKeyDown = [&](QObject*, int&, TShiftState) { ++downs; };
    grid->OnKeyPress = [&](QObject*, QChar& key) { typed += key; };
    quira::test::PressKey(grid, Qt::Key_B);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(typed, QStringLiteral("b"));
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("b"));
    // Frees the form and its grid now, while the titles they are connected to still exist; the
    // titles go at the end of the test.
    Application().FreeComponents();
    Application().ProcessMessages();
}

// The payable list draws a picture in its "PagFor" column and sets a width back when the mouse
// is released over the grid.
TEST(DBGrid, DrawHandlerPutsAPictureInACellAndMouseReleaseReachesTheScreen)
{
    GridOverTitles f;
    QPixmap picture(17, 16);
    picture.fill(Qt::red);
    f.grid.OnDrawColumnCell = [&](GridCellDraw& cell) {
        // Both conditions together pick one cell: the ID column in row 1, where the ID is 2.
        if (cell.Column == f.grid.Columns()[2] && cell.Row.Value(QStringLiteral("ID")).toInt() == 2) {
            cell.Picture = picture;
            // Measured from the cell's top left corner, so the picture covers x 14 to 30 and y 2
            // to 17 of the cell.
            cell.PictureAt = QPoint(14, 2);
        }
    };
    const QImage image = f.grid.grab().toImage();
    const QRect cell = f.grid.visualRect(f.grid.gridModel()->index(1, 2));
    // visualRect answers in viewport coordinates while the image shows the whole grid, so the
    // points are mapped first. This one lies 8 pixels inside the picture from its left and top
    // edges.
    const QPoint inPicture = f.grid.viewport()->mapTo(&f.grid, cell.topLeft() + QPoint(14 + 8, 2 + 8));
    // At x 10 this point is 4 pixels left of the picture but at a height it covers, so red here
    // would mean that it was drawn too far left.
    const QPoint beside = f.grid.viewport()->mapTo(&f.grid, cell.topLeft() + QPoint(10, 12));
    EXPECT_EQ(image.pixelColor(inPicture), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(beside), QColor(Qt::red));

    QList<QPoint> released;
    f.grid.OnMouseUp = [&](QObject* sender, Qt::MouseButton button, TShiftState, int x, int y) {
        EXPECT_EQ(sender, &f.grid);
        EXPECT_EQ(button, Qt::LeftButton);
        released << QPoint(x, y);
        // Sets the width from inside the event; the grid has to accept a layout change before the
        // handler returns.
        f.grid.Columns()[2]->SetWidth(40);
    };
    clickCell(&f.grid, 3, 0);
    ASSERT_EQ(released.size(), 1);
    // The position handed to the handler is in the viewport's coordinates, the same ones the click
    // was made in.
    EXPECT_EQ(released[0], cellCenter(&f.grid, 3, 0));
    EXPECT_EQ(f.grid.columnWidth(2), 40);
}
