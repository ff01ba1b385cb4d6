#include "GridTestSupport.h"

#include "platform/ui/grid/CxGrid.h"
#include "platform/ui/grid/DBGrid.h"

#include <QLineEdit>

using namespace quira::ui;
using namespace quira::ui::grid;
using namespace quira::ui::grid::test;

namespace {

// A data grid over the titles with the columns NOME, VALOR, ID.
struct GridOverTitles {
    Titles titles;
    TDBGrid grid{nullptr, QStringLiteral("DBGrid1")};

    GridOverTitles()
    {
        grid.SetDataSource(titles.source.get());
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
    f.titles.dataset->BeforePost = [&](quira::db::Dataset& ds) {
        ++beforePost;
        EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("Beatriz"));
    };
    GridModel* model = f.grid.gridModel();

    f.grid.setCurrentIndex(model->index(1, 0));
    EXPECT_EQ(f.titles.dataset->RecNo(), 2);
    f.grid.edit(model->index(1, 0));
    auto* editor = f.grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Beatriz"));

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
    EXPECT_FALSE(model->setData(model->index(2, 1), QStringLiteral("doze"), Qt::EditRole));
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages[0].contains(QStringLiteral("doze")));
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
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(GridEnterStep(&f.grid));
        seen.push_back(f.grid.SelectedIndex());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(f.grid.SelectedField()->FieldName(), QStringLiteral("VALOR"));

    TDBGrid single(nullptr);
    single.SetDataSource(f.titles.source.get());
    single.Columns().Add()->SetFieldName(QStringLiteral("ID"));
    EXPECT_TRUE(GridEnterStep(&single));
    EXPECT_EQ(single.SelectedIndex(), 0);

    TcxGrid other(nullptr);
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
    f.grid.OnDblClick = [&](QObject* sender) {
        EXPECT_EQ(sender, &f.grid);
        doubleClicked << f.titles.dataset->FieldByName(QStringLiteral("ID"))->AsInteger();
    };
    QTest::mouseDClick(f.grid.viewport(), Qt::LeftButton, {}, cellCenter(&f.grid, 3, 2));
    EXPECT_EQ(doubleClicked, QList<int>{4});
    // The data grid orders nothing by itself.
    EXPECT_EQ(f.titles.value(0, "NOME").toString(), QStringLiteral("Carla"));
    EXPECT_EQ(f.grid.gridModel()->recordOfRow(0), 0);
}

TEST(DBGrid, MultiSelectKeepsTheChosenRowsAsBookmarks)
{
    GridOverTitles f;
    f.grid.SetOptions(f.grid.Options() | dgMultiSelect | dgRowSelect);
    clickCell(&f.grid, 1, 0);
    clickCell(&f.grid, 3, 0, Qt::ControlModifier);
    ASSERT_EQ(f.grid.SelectedRows().Count(), 2);
    EXPECT_EQ(f.grid.SelectedRows().Items(0), f.titles.dataset->RecordBookmark(1));
    EXPECT_EQ(f.grid.SelectedRows().Items(1), f.titles.dataset->RecordBookmark(3));

    // Going to each bookmark reaches the chosen titles.
    QList<int> ids;
    for (const quira::db::Bookmark& bm : f.grid.SelectedRows().List()) {
        f.titles.dataset->GotoBookmark(bm);
        ids << f.titles.dataset->FieldByName(QStringLiteral("ID"))->AsInteger();
    }
    EXPECT_EQ(ids, (QList<int>{2, 4}));

    clickCell(&f.grid, 4, 0, Qt::ShiftModifier);      // from the last Ctrl-click to here
    EXPECT_EQ(f.grid.SelectedRows().Count(), 2);
    EXPECT_TRUE(f.grid.SelectedRows().CurrentRowSelected());
    clickCell(&f.grid, 4, 0, Qt::ControlModifier);    // Ctrl on a chosen row leaves it out
    EXPECT_FALSE(f.grid.SelectedRows().CurrentRowSelected());
    clickCell(&f.grid, 0, 0);                          // a plain click chooses that row alone
    EXPECT_EQ(f.grid.SelectedRows().Count(), 1);

    // A row deleted from the dataset leaves the selection.
    f.titles.dataset->First();
    f.titles.dataset->Delete();
    EXPECT_EQ(f.grid.SelectedRows().Count(), 0);
}

TEST(DBGrid, WithoutColumnsOfItsOwnShowsTheVisibleFieldsOfEachOpening)
{
    Titles titles;
    titles.dataset->FieldByName(QStringLiteral("QTDE"))->SetVisible(false);
    TDBGrid grid(nullptr);
    grid.SetDataSource(titles.source.get());
    ASSERT_EQ(grid.Columns().Count(), 4);
    EXPECT_TRUE(grid.Columns().DefaultColumns());
    EXPECT_EQ(grid.Columns()[3]->FieldName(), QStringLiteral("GERAR"));
    grid.Columns()[0]->SetVisible(false);              // as a lookup hides its ROWID column
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_EQ(grid.Columns()[1]->Title().Caption(), QStringLiteral("NOME"));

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
    dialogs->ExpectMessage(mtConfirmation, QStringLiteral("Delete record?"), mrCancel);
    dialogs->ExpectMessage(mtConfirmation, QStringLiteral("Delete record?"), mrOk);
    f.grid.setCurrentIndex(f.grid.gridModel()->index(2, 0));
    QTest::keyClick(&f.grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(f.titles.dataset->RecordCount(), 5);
    QTest::keyClick(&f.grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(f.titles.dataset->RecordCount(), 4);
    EXPECT_EQ(f.grid.gridModel()->rowCount(), 4);
    EXPECT_EQ(f.titles.value(2, "ID").toInt(), 4);

    f.grid.SetReadOnly(true);
    QTest::keyClick(&f.grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(f.titles.dataset->RecordCount(), 4);
    dialogs->Verify();
}
