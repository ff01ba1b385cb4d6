/*
 * Checks that the grid's rows and current row stay in step with the dataset behind them, whichever
 * side moves first. In grid mode the model holds only part of a long query, so a row number is a
 * position among the rows held, not a record number, and it shifts when earlier rows are read. The
 * tests therefore compare row texts and field values as well as positions. A small memory dataset
 * serves for the tests of moving, disabled controls, reopening and a refused post.
 */
#include "GridTestSupport.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Session.h"
#include "platform/ui/grid/CxGrid.h"
#include "tests/support/TestDatabase.h"

#include <QScrollBar>

using namespace quira::ui;
using namespace quira::ui::grid;
using namespace quira::ui::grid::test;

namespace {

// A query over `rows` numbered rows of a fresh database on the tests' engine, shown in a table view.
struct QueryGrid {
    // Members are destroyed in reverse order, so the grid goes before the source, the query and
    // the database it reads through. Keep this order when adding members.
    quira::db::Database database{QStringLiteral("GridTest")};
    quira::db::Query query;
    quira::db::DataSource source;
    TcxGrid grid{nullptr};
    TcxGridDBTableView* view = nullptr;

    QueryGrid(int rows, bool gridMode)
    {
        std::unique_ptr<quira::db::Session> session = quira::test::openTestSession();
        session->execute(QStringLiteral("create table numeros (n number(10), texto varchar2(20))"));
        // One transaction around the inserts spares a commit for each of the thousands of rows.
        session->begin();
        for (int i = 1; i <= rows; ++i)
            session->execute(QStringLiteral("insert into numeros values (:n, :texto)"),
                             {{QStringLiteral("n"), quira::db::Value::integer(i)},
                              {QStringLiteral("texto"), quira::db::Value::text(QStringLiteral("linha %1").arg(i))}});
        session->commit();
        // The table is filled first because the session is handed over here and the local pointer
        // is empty afterwards.
        database.OpenWith(std::move(session), false);
        query.SetDatabase(&database);
        // The order makes positions predictable: with the whole result held, row 0 has N = 1 and
        // row 2999 has N = 3000.
        query.SQL().Add(QStringLiteral("select n, texto from numeros order by n"));
        source.SetDataSet(&query);
        view = grid.CreateView<TcxGridDBTableView>(QStringLiteral("view"));
        view->CreateColumn()->SetFieldName(QStringLiteral("N"));
        view->CreateColumn()->SetFieldName(QStringLiteral("TEXTO"));
        view->DataController().SetGridMode(gridMode);
        view->DataController().SetDataSource(&source);
        grid.resize(300, 200);
        grid.show();
        query.Open();
    }
};

} // namespace

TEST(GridModel, GridModeReadsRowsAsTheGridNeedsThem)
{
    QueryGrid f(3000, true);
    GridModel* model = f.grid.Site()->gridModel();
    EXPECT_LT(model->rowCount(), 3000);
    EXPECT_EQ(model->data(model->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("linha 1"));
    // Last holds the last rows only; the grid's rows are the dataset's rows held.
    f.query.Last();
    EXPECT_LT(model->rowCount(), 3000);
    // After Last the row count is the number of records the query holds, so the final row is found
    // from the count and not at index 2999.
    EXPECT_EQ(model->rowCount(), f.query.FetchedRecordCount());
    const int last = model->rowCount() - 1;
    EXPECT_EQ(f.view->DataController().FocusedRowIndex(), last);
    EXPECT_EQ(f.grid.Site()->currentIndex().row(), last);
    EXPECT_EQ(model->data(model->index(last, 1), Qt::DisplayRole).toString(), QStringLiteral("linha 3000"));

    // Scrolling up past the first row held reads the rows before it; the rows stay aligned.
    GridTable* table = f.grid.Site();
    table->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    QCoreApplication::processEvents();
    // Before scrolling the model had last + 1 rows, so a larger count proves that earlier rows
    // were read. They go in front: if rows 2901 to 3000 were held and 50 more came in, "linha
    // 3000" would move from index 99 to 149. The checks below look for it at the new end and
    // compare the current row with the dataset's own position.
    ASSERT_GT(model->rowCount(), last + 1);
    EXPECT_EQ(model->data(model->index(model->rowCount() - 1, 1), Qt::DisplayRole).toString(), QStringLiteral("linha 3000"));
    EXPECT_EQ(table->currentIndex().row(), f.query.CurrentIndex());
    EXPECT_EQ(model->data(model->index(table->currentIndex().row(), 1), Qt::DisplayRole).toString(),
              f.query.FieldByName(QStringLiteral("TEXTO"))->AsString());

    // Up from the first row held moves the dataset back a row; Ctrl+Home reaches the first.
    table->setCurrentIndex(model->index(0, 0));
    // Taken from the dataset, since how far back the scroll has read is not fixed. The Up key must
    // then give one less, which needs a record before the first row held.
    const int first = f.query.FieldByName(QStringLiteral("N"))->AsInteger();
    QTest::keyClick(table, Qt::Key_Up);
    EXPECT_EQ(f.query.FieldByName(QStringLiteral("N"))->AsInteger(), first - 1);
    EXPECT_EQ(table->currentIndex().row(), f.query.CurrentIndex());
    EXPECT_EQ(model->data(model->index(table->currentIndex().row(), 1), Qt::DisplayRole).toString(),
              QStringLiteral("linha %1").arg(first - 1));
    QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(f.query.FieldByName(QStringLiteral("N"))->AsInteger(), 1);
    EXPECT_EQ(table->currentIndex().row(), 0);

    QueryGrid all(3000, false);
    EXPECT_EQ(all.grid.Site()->gridModel()->rowCount(), 3000);
}

TEST(GridModel, CurrentRowFollowsBothWays)
{
    Titles titles;
    TcxGrid grid(nullptr);
    auto* view = grid.CreateView<TcxGridDBTableView>();
    view->CreateColumn()->SetFieldName(QStringLiteral("NOME"));
    view->DataController().SetDataSource(titles.source.get());
    grid.resize(300, 200);
    grid.show();
    GridTable* table = grid.Site();
    int scrolls = 0;
    // Set after the grid is connected and shown, so the counter sees only the scroll caused by the
    // click.
    titles.dataset->AfterScroll = [&](quira::db::Dataset&) { ++scrolls; };

    clickCell(table, 3, 0);
    // Grid rows count from 0 and RecNo from 1: row 3 is record 4, and Prior then leads to record
    // 3, which is row 2.
    EXPECT_EQ(titles.dataset->RecNo(), 4);
    EXPECT_EQ(scrolls, 1);
    titles.dataset->Prior();
    EXPECT_EQ(table->currentIndex().row(), 2);

    // While the controls are disabled the grid stays where it was; enabling brings it along.
    titles.dataset->DisableControls();
    // The dataset goes to the first record and then to an appended sixth one, while the grid must
    // still report row 2 and five rows. Enabling the controls brings both changes over at once:
    // six rows, with the new record current at row 5.
    titles.dataset->First();
    titles.dataset->Append();
    titles.dataset->FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("Elisa"));
    titles.dataset->Post();
    EXPECT_EQ(table->currentIndex().row(), 2);
    EXPECT_EQ(table->gridModel()->rowCount(), 5);
    grid.grab();   // painting meanwhile reads what it can
    titles.dataset->EnableControls();
    EXPECT_EQ(table->gridModel()->rowCount(), 6);
    EXPECT_EQ(table->currentIndex().row(), 5);

    // Closing empties the grid; opening again shows the rows of the new opening.
    titles.dataset->Close();
    EXPECT_EQ(table->gridModel()->rowCount(), 0);
    grid.grab();
    titles.dataset->CreateDataSet();
    titles.dataset->Append();
    titles.dataset->FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("Fabio"));
    titles.dataset->Post();
    // The dataset is created anew without the earlier titles, so the one appended record is the
    // only row. The test stops here on a wrong count because the next line reads row 0.
    ASSERT_EQ(table->gridModel()->rowCount(), 1);
    EXPECT_EQ(table->gridModel()->data(table->gridModel()->index(0, 0), Qt::DisplayRole).toString(),
              QStringLiteral("Fabio"));
    EXPECT_EQ(table->currentIndex().row(), 0);
    grid.grab();
}

TEST(GridModel, RefusedPostKeepsTheGridOnItsRow)
{
    Titles titles;
    CapturedErrors errors;
    TcxGrid grid(nullptr);
    auto* view = grid.CreateView<TcxGridDBTableView>();
    view->CreateColumn()->SetFieldName(QStringLiteral("NOME"));
    view->DataController().SetDataSource(titles.source.get());
    grid.resize(300, 200);
    grid.show();
    GridTable* table = grid.Site();
    // Assigned after Titles has filled the dataset, since its constructor posts each row and would
    // fail on this handler.
    titles.dataset->BeforePost = [](quira::db::Dataset&) { throw quira::Exception(QStringLiteral("Nome inválido")); };

    GridModel* model = table->gridModel();
    table->setCurrentIndex(model->index(1, 0));
    ASSERT_TRUE(model->setData(model->index(1, 0), QStringLiteral("X"), Qt::EditRole));
    // Leaving the edited row makes the dataset post first. The handler refuses, so the move to row
    // 3 is given up and the error reaches the application's exception hook, where it is captured
    // once.
    table->setCurrentIndex(model->index(3, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(errors.messages, QStringList{QStringLiteral("Nome inválido")});
    EXPECT_EQ(titles.dataset->RecNo(), 2);
    // Still editing record 2, which is row 1, so the user's entry is kept and can be corrected.
    EXPECT_EQ(titles.dataset->State(), quira::db::dsEdit);
    EXPECT_EQ(table->currentIndex().row(), 1);
}

TEST(GridModel, CtrlEndInGridModeReachesTheLastRowOfTheQuery)
{
    QueryGrid f(3000, true);
    GridTable* table = f.grid.Site();
    // Were the whole result held already, the key press could succeed without reading anything
    // further, and the test would prove nothing.
    ASSERT_LT(table->gridModel()->rowCount(), 3000);
    table->setCurrentIndex(table->gridModel()->index(0, 0));
    QTest::keyClick(table, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(f.query.FieldByName(QStringLiteral("N"))->AsInteger(), 3000);
    // The count is read after the key press because the move changes which rows are held; the
    // controller and the table must both name the last of them.
    EXPECT_EQ(f.view->DataController().FocusedRowIndex(), table->gridModel()->rowCount() - 1);
    EXPECT_EQ(table->currentIndex().row(), table->gridModel()->rowCount() - 1);
}
