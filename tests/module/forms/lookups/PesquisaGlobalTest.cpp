// The lookup dialogs: the bound search condition, word search, column/operator search, single
// match, ROWID, the active filter and multi-selection, cancel, and the title-click sorter.

#include "LookupTestSupport.h"

#include "module/foundation/C_PesquisaGlobal.h"
#include "platform/ui/grid/CxGrid.h"
#include "platform/ui/grid/DBGrid.h"

namespace quira::test {
namespace {

using ui::Application;

class PesquisaGlobalTest : public LookupTest {
protected:
    // The dialogs are reached through global pointers that outlive a single test. They are set to
    // null after the base TearDown, so that a later test cannot pick up the address of a form from
    // an earlier one.
    void TearDown() override
    {
        LookupTest::TearDown();
        F_PesquisaGlobal = nullptr;
        F_PesquisaGlobal2 = nullptr;
        F_PesquisaGlobal5 = nullptr;
        F_PesquisaGlobal5Report = nullptr;
    }
    // Registers the user's part of a modal dialog and must be called before Open(), which runs it
    // while the dialog is up. The closure is stored by value, but the tests' closures capture
    // their locals by reference; what they write there is compared after Open() has returned. The
    // lambda is mutable so that a closure with a non-const call operator fits too.
    template <class F>
    void drive(F work)
    {
        Application().SetModalDriver([work](ui::TForm&) mutable { work(); });
    }
};

// Predicado splits a search into SQL text, value and parameter name. The typed "  O'Brien " loses
// its outer blanks, and its quote is not doubled because the value is bound and not written into
// the statement. The operator decides where the wildcards go: Contendo gives "%O'Brien%", Iniciado
// "O'Brien%", Finalizado "%O'Brien", and the comparison signs add none.
TEST(PredicadoPesquisa, TheValueIsBoundAndNeverPartOfTheText)
{
    struct Case {
        const char* operador;
        const char* sql;
        const char* valor;
    };
    const Case cases[] = {
        {"Contendo", "LIKE :pValorPesquisa ", "%O'Brien%"}, {"Iniciado", "LIKE :pValorPesquisa ", "O'Brien%"},
        {"Finalizado", "LIKE :pValorPesquisa ", "%O'Brien"}, {"=", "= :pValorPesquisa ", "O'Brien"},
        {"<", "< :pValorPesquisa ", "O'Brien"},               {"<=", "<= :pValorPesquisa ", "O'Brien"},
        {">", "> :pValorPesquisa ", "O'Brien"},               {">=", ">= :pValorPesquisa ", "O'Brien"},
        {"<>", "<> :pValorPesquisa ", "O'Brien"},
    };
    for (const Case& c : cases) {
        const TPredicadoPesquisa p = Predicado(QString::fromLatin1(c.operador), QStringLiteral("  O'Brien "));
        EXPECT_EQ(p.Sql, QString::fromLatin1(c.sql)) << c.operador;
        EXPECT_EQ(p.Valor, QString::fromLatin1(c.valor)) << c.operador;
        EXPECT_EQ(p.Parametro, QStringLiteral("pValorPesquisa"));
    }
    // The operator and the parameter name do become part of the SQL text, so an operator outside
    // the known ones and a name that is not a plain identifier are refused with an exception.
    EXPECT_THROW(Predicado(QStringLiteral("= 1 OR 1 ="), QStringLiteral("x")), Exception);
    EXPECT_THROW(Predicado(QStringLiteral("="), QStringLiteral("x"), QStringLiteral("p; drop")), Exception);
}

// A column name cannot be bound, so CondicaoPesquisa looks it up in the list given to it and
// writes the list's own spelling in quotes: "nome" comes out as "NOME". The letter-case mode has
// to act on both sides of the comparison. With Maiusculas the column is wrapped in Upper() and
// "ana" becomes "%ANA%"; with Identico neither side changes.
TEST(PredicadoPesquisa, TheColumnMustBeOneOfTheDialogsColumns)
{
    const QStringList colunas{QStringLiteral("CODIGO"), QStringLiteral("NOME")};
    TPredicadoPesquisa p = CondicaoPesquisa(colunas, QStringLiteral("nome"), QStringLiteral("Contendo"),
                                            QStringLiteral("ana"), TCaixaPesquisa::Maiusculas);
    EXPECT_EQ(p.Sql, QStringLiteral("Upper(\"NOME\") LIKE :pValorPesquisa "));
    EXPECT_EQ(p.Valor, QStringLiteral("%ANA%"));
    p = CondicaoPesquisa(colunas, QStringLiteral("NOME"), QStringLiteral("="), QStringLiteral("AnA"), TCaixaPesquisa::Minusculas);
    EXPECT_EQ(p.Sql, QStringLiteral("Lower(\"NOME\") = :pValorPesquisa "));
    EXPECT_EQ(p.Valor, QStringLiteral("ana"));
    p = CondicaoPesquisa(colunas, QStringLiteral("NOME"), QStringLiteral("="), QStringLiteral("AnA"), TCaixaPesquisa::Identico);
    EXPECT_EQ(p.Sql, QStringLiteral("\"NOME\" = :pValorPesquisa "));
    EXPECT_EQ(p.Valor, QStringLiteral("AnA"));

    // Two names try to break out of the quotes or the condition, SENHA is well formed but not in
    // the list, and the last is empty. The refusal depends on membership in the list, not on the
    // characters used.
    for (const char* forged : {"NOME\" || 'x' || \"NOME", "NOME) OR (1=1", "SENHA", ""}) {
        try {
            CondicaoPesquisa(colunas, QString::fromLatin1(forged), QStringLiteral("="), QStringLiteral("x"),
                             TCaixaPesquisa::Identico);
            // ADD_FAILURE records the failure without leaving the test, so the remaining names are
            // still tried.
            ADD_FAILURE() << "accepted " << forged;
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Coluna de pesquisa inválida: "))) << e.what();
        }
    }
}

// Cancelling must be distinguishable from choosing a row: three dialogs answer with a null
// QVariant and the report dialog with an empty optional. Each drive() replaces the previous
// driver, so it has to come right before the Open() it belongs to.
TEST_F(PesquisaGlobalTest, CancelGivesNullAndClosesTheQueryInEveryDialog)
{
    Application().CreateForm(F_PesquisaGlobal);
    Application().CreateForm(F_PesquisaGlobal2);
    Application().CreateForm(F_PesquisaGlobal5);
    Application().CreateForm(F_PesquisaGlobal5Report);
    const QString sql = QStringLiteral("SELECT CODIGO, NOME FROM PESSOA");

    drive([] { F_PesquisaGlobal->B_Cancela->Click(); });
    F_PesquisaGlobal->Query->SQL().SetText(sql);
    EXPECT_TRUE(F_PesquisaGlobal->Open().isNull());
    EXPECT_FALSE(F_PesquisaGlobal->Query->Active());

    drive([] { F_PesquisaGlobal2->B_Cancela->Click(); });
    EXPECT_TRUE(F_PesquisaGlobal2->Open(sql, 1, 2, 1, pgWordSearch).isNull());
    EXPECT_FALSE(F_PesquisaGlobal2->Query->Active());

    drive([] { F_PesquisaGlobal5->B_Cancela->Click(); });
    EXPECT_TRUE(F_PesquisaGlobal5->Open(sql, 1, 2, 1, pgSingle, {}).isNull());
    EXPECT_FALSE(F_PesquisaGlobal5->Query->Active());

    // The report dialog lists two rows at once (so it stays open) and forgets its settings.
    drive([] { F_PesquisaGlobal5Report->B_Cancela->Click(); });
    F_PesquisaGlobal5Report->parametrosPesquisa.Sql = sql;
    F_PesquisaGlobal5Report->parametrosPesquisa.DefaultField = 1;
    EXPECT_FALSE(F_PesquisaGlobal5Report->Open().has_value());
    EXPECT_FALSE(F_PesquisaGlobal5Report->Query->Active());
    EXPECT_TRUE(F_PesquisaGlobal5Report->parametrosPesquisa.Sql.isEmpty());
    // The field was set to 1 above, so reading 2 here proves that the settings went back to their
    // default and were not just left alone.
    EXPECT_EQ(F_PesquisaGlobal5Report->parametrosPesquisa.DefaultField.toInt(), 2);
}

// The statement brings its own :WordSearch parameter and the dialog only fills it in. Since the
// statement compares UPPER(NOME), the typed word has to be bound in upper case to match. Fields
// are counted from 1, so ResultField 2 is NOME.
TEST_F(PesquisaGlobalTest, WordSearchBindsTheTypedWordAndGivesTheChosenRow)
{
    Application().CreateForm(F_PesquisaGlobal);
    TF_PesquisaGlobal& dlg = *F_PesquisaGlobal;
    dlg.Query->SQL().SetText(QStringLiteral("SELECT CODIGO, NOME FROM PESSOA WHERE UPPER(NOME) LIKE :WordSearch ORDER BY CODIGO"));
    dlg.ResultField = 2;
    dlg.WordSearch = true;
    QStringList unfiltered, found, started;
    drive([&] {
        EXPECT_TRUE(dlg.Panel1->Visible());
        EXPECT_TRUE(dlg.Pesquisar1->Enabled());
        // An empty word binds "%%": every row whose column is not null.
        EXPECT_EQ(dlg.Query->ParamByName(QStringLiteral("WordSearch")).AsString(), QStringLiteral("%%"));
        unfiltered = column(*dlg.Query, QStringLiteral("CODIGO"));
        // RadioButton2 matches the start of the name. " b " without its blanks finds only CODIGO
        // 4, Bruno 100%; a match anywhere would also bring O'Brien and Carla_B.
        dlg.RadioButton2->SetChecked(true);
        dlg.Word_Search->SetText(QStringLiteral(" b "));
        dlg.B_Pesquisar->Click();
        started = column(*dlg.Query, QStringLiteral("CODIGO"));
        // RadioButton1 matches anywhere in the name. One row is left, so it is the current row
        // when OK is clicked.
        dlg.RadioButton1->SetChecked(true);
        dlg.Word_Search->SetText(QStringLiteral("o'bri"));
        dlg.B_Pesquisar->Click();
        found = column(*dlg.Query, QStringLiteral("CODIGO"));
        dlg.B_OK->Click();
    });
    const QVariant result = dlg.Open();
    EXPECT_EQ(unfiltered, (QStringList{"1", "2", "4", "5"}));
    EXPECT_EQ(started, (QStringList{"4"}));
    EXPECT_EQ(found, (QStringList{"2"}));
    EXPECT_EQ(result.toString(), QStringLiteral("O'Brien"));
    // GetResults still gives the fields of the chosen row after Open() has returned, although the
    // query is closed by then.
    EXPECT_EQ(dlg.GetResults(1).toInt(), 2);
    EXPECT_EQ(dlg.GetResults(2).toString(), QStringLiteral("O'Brien"));
    EXPECT_FALSE(dlg.Query->Active());
}

// Covers the dialog that builds the condition itself from a column list, an operator list and a
// word. Open() takes the result field, the default column and the default operator after the
// statement, the fields counted from 1: here CODIGO is returned and NOME is preselected.
TEST_F(PesquisaGlobalTest, ColumnSearchKeepsTheStatementWellFormedWhateverIsTyped)
{
    Application().CreateForm(F_PesquisaGlobal2);
    TF_PesquisaGlobal2& dlg = *F_PesquisaGlobal2;
    QStringList quote, everything, wildcard;
    QString statement;
    drive([&] {
        EXPECT_EQ(dlg.ComboBox1->Items(), (QStringList{"CODIGO", "NOME"}));
        EXPECT_EQ(dlg.ComboBox1->Text(), QStringLiteral("NOME"));
        EXPECT_EQ(dlg.ComboBox2->Text(), QStringLiteral("Contendo"));   // DefaultOperator 1

        dlg.Word_Search->SetText(QStringLiteral("o'brien"));
        dlg.B_Pesquisar->Click();
        quote = column(*dlg.Query, QStringLiteral("CODIGO"));
        statement = dlg.Query->SQL().Text();

        // "%" keeps its wildcard meaning: every row whose column is not null.
        dlg.Word_Search->SetText(QStringLiteral("%"));
        dlg.B_Pesquisar->Click();
        everything = column(*dlg.Query, QStringLiteral("CODIGO"));
        // The pattern becomes "%A_B%", where the underscore stands for any one character. In upper
        // case CARLA_B is the only name with an A, one character and then a B.
        dlg.Word_Search->SetText(QStringLiteral("A_B"));
        dlg.B_Pesquisar->Click();
        wildcard = column(*dlg.Query, QStringLiteral("CODIGO"));

        // A column name typed into the list is refused before the statement changes.
        const QString before = dlg.Query->SQL().Text();
        dlg.ComboBox1->SetText(QStringLiteral("NOME\") = 'x' OR (\"NOME"));
        EXPECT_THROW(dlg.B_Pesquisar->Click(), Exception);
        EXPECT_EQ(dlg.Query->SQL().Text(), before);

        // A refused column must not leave the dialog stuck: with a valid name back in the list the
        // same search works again, and its row is the one OK returns.
        dlg.ComboBox1->SetText(QStringLiteral("NOME"));
        dlg.Word_Search->SetText(QStringLiteral("o'brien"));
        dlg.B_Pesquisar->Click();
        dlg.B_OK->Click();
    });
    const QVariant result = dlg.Open(QStringLiteral("SELECT CODIGO, NOME FROM PESSOA"), 1, 2, 1, pgWordSearch);
    EXPECT_EQ(quote, (QStringList{"2"}));
    // The caller's statement is wrapped as a subquery, so the condition can be added without
    // parsing what is inside. The text holds the parameter name and not the typed word, and the
    // two marker comments stay in place even though no order is set.
    EXPECT_EQ(statement, crlf(QStringLiteral("SELECT * FROM (\nSELECT CODIGO, NOME FROM PESSOA\n)\n/* Clausula WHERE */\n"
                                             "WHERE Upper(\"NOME\") LIKE :pValorPesquisa \n/* Clausula ORDER BY */\n")));
    EXPECT_EQ(everything, (QStringList{"1", "2", "4", "5"}));
    EXPECT_EQ(wildcard, (QStringList{"5"}));
    EXPECT_EQ(result.toInt(), 2);
}

// Clicking a title puts an ORDER BY on the outer statement, which decides the final order over the
// ORDER BY CODIGO DESC inside the subquery. The condition of the last search must survive the
// change.
TEST_F(PesquisaGlobalTest, TitleClickOrdersByTheColumnAndKeepsTheSearch)
{
    Application().CreateForm(F_PesquisaGlobal2);
    TF_PesquisaGlobal2& dlg = *F_PesquisaGlobal2;
    QStringList names;
    QString statement;
    drive([&] {
        dlg.Word_Search->SetText(QStringLiteral("%"));
        dlg.B_Pesquisar->Click();
        // Grid columns count from 0, so index 1 is NOME. The second click on the same title leaves
        // the order ascending; this dialog does not switch direction as OrdenarGridPorColuna does.
        dlg.DBGrid1TitleClick(dlg.DBGrid1->Columns()[1]);
        dlg.DBGrid1TitleClick(dlg.DBGrid1->Columns()[1]);
        names = column(*dlg.Query, QStringLiteral("NOME"));
        statement = dlg.Query->SQL().Text();
        dlg.B_Cancela->Click();
    });
    dlg.Open(QStringLiteral("SELECT CODIGO, NOME FROM PESSOA ORDER BY CODIGO DESC"), 1, 2, 1, pgWordSearch);
    EXPECT_EQ(names, (QStringList{"Ana Souza", "Bruno 100%", "Carla_B", "O'Brien"}));
    EXPECT_TRUE(statement.endsWith(crlf(QStringLiteral("WHERE Upper(\"NOME\") LIKE :pValorPesquisa \n"
                                                       "/* Clausula ORDER BY */\nORDER BY \"NOME\"\n"))))
        << statement.toStdString();
}

// ROWID is part of the caller's statement but is kept from the user: it is missing from the column
// list and its grid column is hidden. It still counts as a field, so result field 2 is CODIGO and
// default column 3 is NOME. The last argument of Open() is the starting order, whose blanks are
// dropped before it is quoted.
TEST_F(PesquisaGlobalTest, Dialog5HidesRowIdsAndTakesASingleMatchAtOnce)
{
    Application().CreateForm(F_PesquisaGlobal5);
    TF_PesquisaGlobal5& dlg = *F_PesquisaGlobal5;
    QStringList several;
    int currentRow = 0;
    bool rowIdShown = true;
    drive([&] {
        EXPECT_EQ(dlg.ComboBox1->Items(), (QStringList{"CODIGO", "NOME"}));
        EXPECT_EQ(dlg.ComboBox1->Text(), QStringLiteral("NOME"));
        EXPECT_EQ(dlg.ComboBox2->Text(), QStringLiteral("Iniciado"));   // DefaultOperator 1
        EXPECT_FALSE(dlg.B_Localizar->Enabled());
        EXPECT_TRUE(dlg.Query->SQL().Text().endsWith(crlf(QStringLiteral("/* Clausula ORDER BY */\nORDER BY \"NOME\"\n"))));
        // The flag starts as true outside the driver, so the check after Open() also fails if the
        // driver did not run. From here only a visible ROWID column can set it again.
        rowIdShown = false;
        for (int i = 0; i < dlg.DBGrid1->Columns().Count(); ++i)
            if (dlg.DBGrid1->Columns()[i]->FieldName().compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0)
                rowIdShown = rowIdShown || dlg.DBGrid1->Columns()[i]->Visible();

        // Several rows: the dialog stays, on the first row.
        dlg.ComboBox2->SetItemIndex(2);   // Contendo
        // "r" occurs in Bruno, Carla_B and O'Brien but not in Ana Souza. Ordered by NOME that
        // gives the codes 4, 5, 2.
        dlg.Word_Search->SetText(QStringLiteral("r"));
        EXPECT_TRUE(dlg.B_Localizar->Enabled());
        dlg.B_Localizar->Click();
        several = column(*dlg.Query, QStringLiteral("CODIGO"));
        currentRow = dlg.Query->RecNo();
        EXPECT_EQ(dlg.ModalResult(), ui::mrNone);

        // One row: taken without a further click.
        dlg.ComboBox2->SetItemIndex(0);   // Iniciado
        dlg.Word_Search->SetText(QStringLiteral("car"));
        // No OK click follows. The search leaves only Carla_B, and the dialog itself accepts that
        // row and returns its CODIGO, 5.
        dlg.B_Localizar->Click();
    });
    const QVariant result = dlg.Open(QStringLiteral("SELECT ROWID, CODIGO, NOME FROM PESSOA"), 2, 3, 1, pgWordSearch,
                                     QStringLiteral(" NOME "));
    EXPECT_FALSE(rowIdShown);
    EXPECT_EQ(several, (QStringList{"4", "5", "2"}));
    EXPECT_EQ(currentRow, 1);
    EXPECT_EQ(result.toInt(), 5);
}

// Follows one session of the report dialog: the situation boxes narrow the list, the rows are
// ticked in the SEL column, and Open() returns the result field of each ticked row as text. SEL is
// a constant 0 in the statement, there just to hold the ticks. It and ATIVO are left out of the
// searchable columns.
TEST_F(PesquisaGlobalTest, ReportDialogFiltersBySituationAndGivesTheTickedRows)
{
    Application().CreateForm(F_PesquisaGlobal5Report);
    TF_PesquisaGlobal5Report& dlg = *F_PesquisaGlobal5Report;
    // This is a reference to the dialog's own settings, not a copy, so the checks after Open() see
    // that they were reset.
    TParametrosPesquisa& p = dlg.parametrosPesquisa;
    p.Sql = QStringLiteral("SELECT 0 SEL, CODIGO, NOME, ATIVO FROM PESSOA ORDER BY CODIGO");
    p.ResultField = 1;   // CODIGO: with multi-selection the fields count from 0, SEL first
    p.utilizaMultiplasSelecao = true;
    QStringList ativos, todos, inativos, ticked;
    // The answer has to be queued before the dialog opens, because the message appears inside the
    // driver when both situation boxes end up unchecked.
    dialogs().ExpectMessage(ui::mtInformation, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"), ui::mrOk);
    drive([&] {
        EXPECT_TRUE(dlg.pnlAtivo->Visible());
        EXPECT_TRUE(dlg.pnlMultiplasSelecao->Visible());
        EXPECT_EQ(dlg.grdColunSelecionado->FieldName(), QStringLiteral("SEL"));
        EXPECT_EQ(dlg.grdAtivo->FieldName(), QStringLiteral("ATIVO"));
        EXPECT_EQ(dlg.ComboBox1->Items(), (QStringList{"CODIGO", "NOME"}));
        EXPECT_EQ(dlg.ComboBox2->Text(), QStringLiteral("Contendo"));
        // Shown with "Ativos" only and an empty word: active rows with a name.
        ativos = column(*dlg.Query, QStringLiteral("CODIGO"));
        // Changing a situation box refreshes the list at once, with no search button in between.
        dlg.chkInativos->SetChecked(true);
        todos = column(*dlg.Query, QStringLiteral("CODIGO"));
        // Inactive rows in red while the situation boxes show; the current row white on navy.
        ui::grid::GridTable* site = dlg.grdPesquisa->Site();
        const int nome = site->gridModel()->modelColumnOf(dlg.grdColunas[1]);
        // Going to the first row makes grid row 0 the current one. The colours of rows 1 and 2
        // then come from ATIVO alone, without the highlight on top.
        dlg.Query->First();
        EXPECT_EQ(site->cellDraw(0, nome).Color, ui::TColor::FromRgb(10, 36, 106));
        EXPECT_EQ(site->cellDraw(0, nome).TextColor, ui::clWhite);
        EXPECT_EQ(site->cellDraw(1, nome).TextColor, ui::clRed);     // CODIGO 2, inactive
        EXPECT_EQ(site->cellDraw(2, nome).TextColor, ui::clBlack);   // CODIGO 4, active
        dlg.chkAtivos->SetChecked(false);
        inativos = column(*dlg.Query, QStringLiteral("CODIGO"));
        dlg.chkInativos->SetChecked(false);   // neither: told, list kept

        dlg.chkInativos->SetChecked(true);
        // The list now holds CODIGO 2 and 5. Ticking all sets both SEL values to 1, inverting sets
        // them back to 0, and the double click on the last row ticks CODIGO 5 alone, which is why
        // the result is just "5".
        dlg.btnSelecionarTodosClick(nullptr);
        ticked = column(*dlg.Query, QStringLiteral("SEL"));
        dlg.btnInverterSelecaoClick(nullptr);
        dlg.Query->Last();
        dlg.grdPesquisaDblClick();   // ticks the row and confirms
    });
    const std::optional<QStringList> result = dlg.Open();
    EXPECT_EQ(ativos, (QStringList{"1", "4"}));
    EXPECT_EQ(todos, (QStringList{"1", "2", "4", "5"}));
    EXPECT_EQ(inativos, (QStringList{"2", "5"}));
    EXPECT_EQ(ticked, (QStringList{"1", "1"}));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{"5"});
    EXPECT_TRUE(p.Sql.isEmpty());
    EXPECT_FALSE(p.utilizaMultiplasSelecao);
    // Nothing was written: the ticks lived in the cache.
    EXPECT_FALSE(dlg.Query->Active());
}

// Without multi-selection there is no tick column, and the fields count from 1 again: ResultField
// 2 is NOME, where the multi-selection test uses 1 for the second field. The statement has two
// fields, so the third grid column stays hidden.
TEST_F(PesquisaGlobalTest, ReportDialogWithoutMultiSelectionGivesTheCurrentRowsValue)
{
    Application().CreateForm(F_PesquisaGlobal5Report);
    TF_PesquisaGlobal5Report& dlg = *F_PesquisaGlobal5Report;
    dlg.parametrosPesquisa.Sql = QStringLiteral("SELECT CODIGO, NOME FROM PESSOA WHERE CODIGO < 3 ORDER BY CODIGO");
    dlg.parametrosPesquisa.ResultField = 2;
    drive([&] {
        EXPECT_FALSE(dlg.pnlAtivo->Visible());
        EXPECT_FALSE(dlg.grdColunSelecionado->Visible());
        EXPECT_EQ(dlg.grdColunas[0]->FieldName(), QStringLiteral("CODIGO"));
        EXPECT_FALSE(dlg.grdColunas[2]->Visible());
        dlg.Query->Last();
        dlg.B_OK->Click();
    });
    const std::optional<QStringList> result = dlg.Open();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{"O'Brien"});
}

// OrdenarGridPorColuna rewrites the SQL of the query behind a grid and opens it again. The old
// ORDER BY is replaced, the condition is kept, and the direction is written as a trailing comment
// in the text. Three clicks on one title give ASC, DESC, ASC.
TEST_F(PesquisaGlobalTest, OrdenarGridPorColunaTogglesTheDirectionAndKeepsConditionAndParameters)
{
    auto* form = ui::TForm::Create<ui::TForm>(&Application(), QStringLiteral("F_Lista"));
    auto* grid = new ui::grid::TDBGrid(form, QStringLiteral("DBGrid1"));
    // The third column names a field the query does not have. It is there to provoke an order that
    // the database refuses.
    for (const char* field : {"CODIGO", "NOME", "NAO_EXISTE"})
        grid->Columns().Add()->SetFieldName(QString::fromLatin1(field));
    auto q = query(QStringLiteral("SELECT CODIGO, NOME FROM PESSOA WHERE CODIGO > :minimo AND NOME IS NOT NULL ORDER BY CODIGO"));
    // The value belongs to the query and not to its text, so it could be lost when the text is
    // replaced. Both the lists after each sort and the check on :minimo at the end depend on it
    // still being 1.
    q->ParamByName(QStringLiteral("minimo")).SetAsInteger(1);
    db::DataSource source;
    source.SetDataSet(q.get());
    grid->SetDataSource(&source);
    q->Open();

    OrdenarGridPorColuna(*grid, grid->Columns()[1]);
    EXPECT_EQ(q->SQL().Text(), crlf(QStringLiteral("SELECT CODIGO, NOME FROM PESSOA  where CODIGO > :minimo AND NOME IS NOT NULL "
                                                   "order by \"NOME\" ASC /* ORDER ASC */\n")));
    EXPECT_EQ(column(*q, QStringLiteral("CODIGO")), (QStringList{"4", "5", "2"}));
    OrdenarGridPorColuna(*grid, grid->Columns()[1]);
    EXPECT_TRUE(q->SQL().Text().endsWith(crlf(QStringLiteral("order by \"NOME\" DESC /* ORDER DESC */\n"))));
    EXPECT_EQ(column(*q, QStringLiteral("CODIGO")), (QStringList{"2", "5", "4"}));
    OrdenarGridPorColuna(*grid, grid->Columns()[1]);
    EXPECT_TRUE(q->SQL().Text().endsWith(crlf(QStringLiteral("order by \"NOME\" ASC /* ORDER ASC */\n"))));

    // An order the database refuses: told, and the list is back as it was.
    const QString before = q->SQL().Text();
    dialogs().ExpectMessage(ui::mtError, QStringLiteral("Erro no filtro!"), ui::mrOk);
    // The error has been shown by then, so EAbort only stops the caller. The text, the open state,
    // the parameter and the ascending list 4, 5, 2 must all be those from before the call.
    EXPECT_THROW(OrdenarGridPorColuna(*grid, grid->Columns()[2]), EAbort);
    EXPECT_EQ(q->SQL().Text(), before);
    EXPECT_TRUE(q->Active());
    EXPECT_EQ(q->ParamByName(QStringLiteral("minimo")).AsInteger(), 1);
    EXPECT_EQ(column(*q, QStringLiteral("CODIGO")), (QStringList{"4", "5", "2"}));
    // The grid belongs to the form, while the source and the query are locals of this test.
    // Detaching keeps the grid from pointing at a source that is about to be destroyed.
    grid->SetDataSource(nullptr);
}

} // namespace
} // namespace quira::test
