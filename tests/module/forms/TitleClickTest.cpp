// Ordering a base window's query by a clicked title, on the tests' engine (both passes).

#include "tests/platform/ui/UiTestSupport.h"

#include "module/forms/C_Consult_Form5.h"
#include "module/forms/C_DetailGrid5.h"
#include "platform/db/Query.h"
#include "platform/ui/grid/DBGrid.h"
#include "tests/support/TestDatabase.h"

namespace quira::test {
namespace {

// Fills a three-row table, shows it through a query, a data source and a grid, and hands a grid
// column to the form as a title click would. The form's handler is given nothing but the column,
// so it has to reach the query through it. The tests then read the statement line by line and the
// rows in their order.
class TitleClickTest : public ui::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        base.OpenWith(openTestSession(), false);
        base.Execute(QStringLiteral("CREATE TABLE BANCO (CODIGO INTEGER, NOME VARCHAR2(30))"));
        base.Execute(QStringLiteral("INSERT INTO BANCO VALUES (1, 'Zeta')"));
        base.Execute(QStringLiteral("INSERT INTO BANCO VALUES (2, 'Alfa')"));
        // Code order gives Zeta, Alfa, Meio and name order gives Alfa, Meio, Zeta, so the sequence
        // of names alone tells which column ordered the rows.
        base.Execute(QStringLiteral("INSERT INTO BANCO VALUES (3, 'Meio')"));
        query.SetDatabase(&base);
        source.SetDataSet(&query);
    }

    // Needs an open query and leaves it at Eof. With no rows the loop body does not run and the
    // list comes back empty.
    QStringList firstColumn(const QString& field)
    {
        QStringList values;
        for (query.First(); !query.Eof(); query.Next())
            values << query.FieldByName(field)->AsString();
        return values;
    }

    // Declared in order of dependence: members are destroyed in reverse, so the source goes before
    // the query it points to, and the query before its database.
    db::Database base{QStringLiteral("Base_Titulo")};
    db::Query query;
    db::DataSource source;
};

TEST_F(TitleClickTest, FirstClickAddsTheMarkersAndTheNextReplacesOnlyTheOrder)
{
    auto* form = ui::TForm::Create<TF_Consult_Form5>(&ui::Application());
    auto* grid = new ui::grid::TDBGrid(form, QStringLiteral("Grid"));
    grid->SetDataSource(&source);
    grid->OnTitleClick = [form](ui::grid::TColumn* column) { form->CliqueTitulo(column); };
    query.SQL().Add(QStringLiteral("SELECT CODIGO, NOME"));
    query.SQL().Add(QStringLiteral("  FROM BANCO"));
    query.Open();
    ASSERT_EQ(grid->Columns().Count(), 2);

    form->CliqueTitulo(grid->Columns()[1]);
    EXPECT_EQ(query.SQL().Lines(), (QStringList{"SELECT CODIGO, NOME", "  FROM BANCO", "/* Clausula WHERE */",
                                                 "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
    EXPECT_TRUE(query.Active());
    EXPECT_EQ(firstColumn(QStringLiteral("NOME")), (QStringList{"Alfa", "Meio", "Zeta"}));

    // Both markers are already in the text, so it stays at five lines: the line after the ORDER BY
    // marker changes and nothing is added.
    form->CliqueTitulo(grid->Columns()[0]);
    EXPECT_EQ(query.SQL().Lines(), (QStringList{"SELECT CODIGO, NOME", "  FROM BANCO", "/* Clausula WHERE */",
                                                 "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""}));
    EXPECT_EQ(firstColumn(QStringLiteral("NOME")), (QStringList{"Zeta", "Alfa", "Meio"}));
    EXPECT_EQ(ui::TScreen::Cursor(), ui::crDefault);
}

TEST_F(TitleClickTest, MarkerOnTheFirstLineCountsAsAbsentAndAFailedOpeningLeavesTheQueryClosed)
{
    auto* form = ui::TForm::Create<TF_DetailGrid5>(&ui::Application());
    auto* grid = new ui::grid::TDBGrid(form, QStringLiteral("Grid"));
    grid->SetDataSource(&source);
    query.SQL().Add(QStringLiteral("SELECT CODIGO, NOME FROM BANCO /* Clausula ORDER BY */"));
    query.Open();

    form->CliqueTitulo(grid->Columns()[0]);
    // The original line stays whole at index 0; the two markers and the ORDER BY line follow it, 1
    // + 3 = 4.
    EXPECT_EQ(query.SQL().Count(), 4);
    EXPECT_EQ(query.SQL()[1], QStringLiteral("/* Clausula WHERE */"));

    // A column whose field the statement cannot order by: the query stays closed with the new
    // text, the error goes on, the cursor is back to normal.
    grid->Columns()[0]->SetFieldName(QStringLiteral("SEM_COLUNA"));
    EXPECT_THROW(form->CliqueTitulo(grid->Columns()[0]), Exception);
    EXPECT_FALSE(query.Active());
    EXPECT_EQ(query.SQL().Lines().last(), QStringLiteral("ORDER BY \"SEM_COLUNA\""));
    EXPECT_EQ(ui::TScreen::Cursor(), ui::crDefault);
}

} // namespace
} // namespace quira::test
