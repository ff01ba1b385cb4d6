// The list screen base: buttons from the user's rights, the filter dialog and AplicaFiltro on a
// query with parameters, ordering by a clicked title, the refresh of one row and the printed
// listing.

#include "LookupTestSupport.h"

#include "module/forms/C_EntryGrid2.h"
#include "module/forms/C_FiltroGlobal.h"
#include "module/forms/FormLook.h"
#include "module/forms/U_Listagem.h"
#include "module/forms/U_Preview.h"
#include "platform/ui/grid/DBGrid.h"

namespace quira::test {
namespace {

using ui::Application;

// The initial statement of the list, holding what the filter and the title clicks must cope with:
// a parameter, both markers and an ordering of its own. The tests compare it whole with
// SQL().Text(), whose lines end in CRLF, hence crlf(). With minimo at 1 it yields rows 2 to 5.
const QString ListaSql = crlf(QStringLiteral(
    "SELECT CODIGO, NOME, VALOR, ATIVO FROM PESSOA\n"
    "WHERE CODIGO > :minimo\n"
    "/* Clausula WHERE */\n"
    "/* Clausula ORDER BY */\n"
    "ORDER BY CODIGO\n"));

// A list screen as the subsystems write them.
class TF_ListaPessoas : public TF_EntryGrid2 {
public:
    explicit TF_ListaPessoas(QObject* owner)
        : TF_EntryGrid2(owner, QStringLiteral("F_ListaPessoas"),
                        forms::FormClass(QStringLiteral("TF_ListaPessoas"), QStringLiteral("TF_EntryGrid2")))
    {
        SetCaption(QStringLiteral("Pessoas"));
        Q_Pessoa = new db::Query(this);
        Q_Pessoa->setObjectName(QStringLiteral("Q_Pessoa"));
        Q_Pessoa->SetDatabaseName(QStringLiteral("Data_Base"));
        Q_Pessoa->SQL().SetText(ListaSql);
        // Comes after SetText, because the parameter exists once the statement naming it is set.
        Q_Pessoa->ParamByName(QStringLiteral("minimo")).SetAsInteger(1);
        // Counts openings, so that a test can tell an untouched query from one reopened with the
        // same text.
        Q_Pessoa->AfterOpen = [this](db::Dataset&) { ++aberturas; };
        DataSource1 = new db::DataSource(this);
        DataSource1->SetDataSet(Q_Pessoa);
        DBGrid1 = new ui::grid::TDBGrid(this, QStringLiteral("DBGrid1"));
        DBGrid1->SetAlign(ui::alClient);
        DBGrid1->SetDataSource(DataSource1);
        DBGrid1->OnTitleClick = [this](ui::grid::TColumn* column) { OnCliqueTitulo(column); };
    }

    // MainTable and Grid are set before the base's FormShow so that it finds them. Nothing in this
    // class opens Q_Pessoa, yet the tests expect it active once the form is shown.
    void FormShow(QObject* sender) override
    {
        MainTable = Q_Pessoa;
        Grid = DBGrid1;
        TF_EntryGrid2::FormShow(sender);
    }

    // Finds a column by its exact field name, so the tests do not depend on column positions. A
    // name the grid lacks gives nullptr, and the callers pass the result on unchecked: ask for
    // fields of the current statement.
    ui::grid::TColumn* coluna(const QString& field) const
    {
        for (int i = 0; i < DBGrid1->Columns().Count(); ++i)
            if (DBGrid1->Columns()[i]->FieldName() == field)
                return DBGrid1->Columns()[i];
        return nullptr;
    }

    db::Query* Q_Pessoa = nullptr;
    db::DataSource* DataSource1 = nullptr;
    ui::grid::TDBGrid* DBGrid1 = nullptr;
    int aberturas = 0;
};

class EntryGrid2Test : public LookupTest {
protected:
    // Gives a new form at each call; the test that asked for it ends it with Free().
    TF_ListaPessoas* show()
    {
        auto* form = ui::TForm::Create<TF_ListaPessoas>(&Application());
        form->Show();
        return form;
    }
    // The filter dialog, worked by `work` when it is shown.
    template <class F>
    void onFilterDialog(F work)
    {
        // The driver stays set until another replaces it, so a test calls this before each dialog
        // it opens. A failed ASSERT leaves the lambda, not the test: the dialog is then not
        // worked.
        Application().SetModalDriver([work](ui::TForm& form) mutable {
            auto* dialog = dynamic_cast<TF_FiltroGlobal*>(&form);
            ASSERT_NE(dialog, nullptr);
            work(*dialog);
        });
    }
};

// Each right acts on its own button and menu item. Losing the update right is the special case:
// the button stays enabled and turns from "&Altera" into "&Visualiza", so the record can still be
// opened.
TEST_F(EntryGrid2Test, ButtonsFollowTheUsersRights)
{
    struct Case {
        int noInsert, noUpdate, noDelete;
        bool novo;
        const char* altera;
        bool exclui;
    };
    const Case cases[] = {
        {0, 0, 0, true, "&Altera", true},
        {1, 0, 0, false, "&Altera", true},
        {0, 1, 0, true, "&Visualiza", true},
        {0, 0, 1, true, "&Altera", false},
        {1, 1, 1, false, "&Visualiza", false},
    };
    for (const Case& c : cases) {
        // The rights are set before the form exists, and each case gets a fresh form, so no button
        // state carries over from the case before.
        setRights(c.noInsert, c.noUpdate, c.noDelete);
        TF_ListaPessoas* form = show();
        const std::string label = std::to_string(c.noInsert) + std::to_string(c.noUpdate) + std::to_string(c.noDelete);
        EXPECT_EQ(form->B_Novo->Enabled(), c.novo) << label;
        EXPECT_EQ(form->Novo1->Enabled(), c.novo) << label;
        EXPECT_EQ(form->B_Altera->Caption(), QString::fromLatin1(c.altera)) << label;
        EXPECT_TRUE(form->B_Altera->Enabled()) << label;
        EXPECT_TRUE(form->Altera1->Enabled()) << label;
        EXPECT_EQ(form->B_Exclui->Enabled(), c.exclui) << label;
        EXPECT_EQ(form->Exclui1->Enabled(), c.exclui) << label;
        EXPECT_EQ(form->NO_Update, c.noUpdate == 1) << label;
        EXPECT_TRUE(form->Q_Pessoa->Active());
        form->Free();
    }
}

TEST_F(EntryGrid2Test, FilterDialogRewritesTheListAndGivesItsParametersBack)
{
    TF_ListaPessoas* form = show();
    EXPECT_EQ(form->GetSQLPrincipal(), ListaSql);
    EXPECT_EQ(column(*form->Q_Pessoa, QStringLiteral("CODIGO")), (QStringList{"2", "3", "4", "5"}));

    // Cancel: the same text, not even reopened.
    const int aberturas = form->aberturas;
    onFilterDialog([](TF_FiltroGlobal& d) { d.B_Cancela->Click(); });
    form->B_Filtro->Click();
    EXPECT_EQ(form->Q_Pessoa->SQL().Text(), ListaSql);
    // The text would be equal after a reopening too; the unchanged count is what shows that
    // cancelling left the query alone.
    EXPECT_EQ(form->aberturas, aberturas);

    onFilterDialog([](TF_FiltroGlobal& d) {
        d.MemoWhere->SetText(QStringLiteral("VALOR >= 7"));
        // The box is ticked before B_adiciona is clicked, since the entry takes its direction when
        // it is added: the chosen item becomes "NOME desc".
        d.ckDesc->SetChecked(true);
        d.ListFieldOrder->SetItemIndex(d.ListFieldOrder->IndexOf(QStringLiteral("NOME")));
        d.B_adiciona->Click();
        d.B_OK->Click();
    });
    form->Filtro1->Click();
    // The whole initial statement, its own ORDER BY included, goes inside the parentheses;
    // criterion and ordering are added outside. The entry "NOME desc" becomes "NOME" desc, with
    // the direction out of the quotes.
    EXPECT_EQ(form->Q_Pessoa->SQL().Text(), QStringLiteral("SELECT * FROM ( ") + ListaSql +
                                                 QStringLiteral(") X where (VALOR >= 7)/* Clausula ORDER BY */ order by \"NOME\" desc\r\n"));
    // The new text still names :minimo inside the parentheses, so the parameter must keep both its
    // value and its type across the change of text.
    EXPECT_EQ(form->Q_Pessoa->ParamByName(QStringLiteral("minimo")).AsInteger(), 1);
    EXPECT_EQ(form->Q_Pessoa->ParamByName(QStringLiteral("minimo")).DataType(), db::FieldType::Integer);
    EXPECT_EQ(column(*form->Q_Pessoa, QStringLiteral("CODIGO")), (QStringList{"5", "4"}));
    EXPECT_EQ(form->GetCriterioFiltro(), QStringLiteral("VALOR >= 7"));
    // Kept as comma text, where an item with a blank is quoted as a whole; this differs from the
    // SQL form, which quotes the name alone.
    EXPECT_EQ(form->ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"NOME desc\""));
    EXPECT_EQ(form->GetSQLPrincipal(), ListaSql);

    // A title click replaces the ordering and keeps the filter; the next dialog shows both.
    form->DBGrid1->OnTitleClick(form->coluna(QStringLiteral("CODIGO")));
    // Rows 2 and 3 stay out, so the filter survived; 5, 4 by descending name has become 4, 5 by
    // code.
    EXPECT_EQ(column(*form->Q_Pessoa, QStringLiteral("CODIGO")), (QStringList{"4", "5"}));
    EXPECT_EQ(form->ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"CODIGO\""));
    QString criterio;
    QStringList ordem;
    onFilterDialog([&](TF_FiltroGlobal& d) {
        criterio = d.MemoWhere->Text();
        ordem = d.ListFieldOrderSelect->Items();
        d.B_Cancela->Click();
    });
    form->B_Filtro->Click();
    EXPECT_EQ(criterio, QStringLiteral("VALOR >= 7"));
    EXPECT_EQ(ordem, QStringList{"CODIGO"});
    form->Free();
}

TEST_F(EntryGrid2Test, AplicaFiltroAddsTheExtraConditionWithoutTheDialog)
{
    TF_ListaPessoas* form = show();
    form->AplicaFiltro(QStringLiteral("ATIVO = 1"));
    // No ordering was chosen, so no marker is written outside the parentheses. The only markers
    // are those within ListaSql, which decides how the title clicks below behave.
    EXPECT_EQ(form->Q_Pessoa->SQL().Text(), QStringLiteral("SELECT * FROM ( ") + ListaSql + QStringLiteral(") X where (ATIVO = 1)\r\n"));
    EXPECT_EQ(column(*form->Q_Pessoa, QStringLiteral("CODIGO")), (QStringList{"3", "4"}));
    EXPECT_EQ(form->ULTIMA_CONDICAO_EXTRA, QStringLiteral("ATIVO = 1"));

    // The initial SQL's own marker lies inside the parentheses now: a title click orders the
    // filtered list as a whole.
    form->OnCliqueTitulo(form->coluna(QStringLiteral("CODIGO")));
    // The first click wraps the statement and orders ascending; this second one finds the outer
    // marker, adds no further wrap and turns the direction to DESC.
    form->OnCliqueTitulo(form->coluna(QStringLiteral("CODIGO")));
    EXPECT_EQ(form->Q_Pessoa->SQL().Text(),
              QStringLiteral("SELECT * FROM (SELECT * FROM ( ") + ListaSql +
                  crlf(QStringLiteral(") X where (ATIVO = 1)\n) X\n/* Clausula ORDER BY */\n"
                                      "ORDER BY \"CODIGO\" DESC /* ORDER DESC */\n")));
    EXPECT_EQ(column(*form->Q_Pessoa, QStringLiteral("CODIGO")), (QStringList{"4", "3"}));

    // The user's filter keeps the code's condition.
    onFilterDialog([](TF_FiltroGlobal& d) {
        EXPECT_EQ(d.CONDICAO_EXTRA, QStringLiteral("ATIVO = 1"));
        d.MemoWhere->SetText(QStringLiteral("VALOR < 10"));
        d.B_OK->Click();
    });
    form->B_Filtro->Click();
    // Of rows 3 and 4, which the extra condition lets through, the user's VALOR < 10 keeps row 4.
    // Were the extra condition lost, other rows could appear.
    EXPECT_EQ(column(*form->Q_Pessoa, QStringLiteral("CODIGO")), (QStringList{"4"}));
    form->Free();
}

TEST_F(EntryGrid2Test, TitleClicksWrapOnceAndToggleTheDirection)
{
    TF_ListaPessoas* form = show();
    const QString semMarcas = QStringLiteral("SELECT CODIGO, NOME FROM PESSOA WHERE NOME IS NOT NULL ORDER BY CODIGO\r\n");
    // Replaces the list's statement after the form is shown. This one has an ordering but no
    // markers and no parameter, so row 1 is back, and row 3 is left out by its null name.
    form->Q_Pessoa->SQL().SetText(semMarcas);
    form->Q_Pessoa->Open();

    form->OnCliqueTitulo(form->coluna(QStringLiteral("NOME")));
    EXPECT_EQ(form->Q_Pessoa->SQL().Text(), QStringLiteral("SELECT * FROM (") + semMarcas +
                                                 crlf(QStringLiteral(") X\n/* Clausula ORDER BY */\nORDER BY \"NOME\" ASC /* ORDER ASC */\n")));
    EXPECT_EQ(column(*form->Q_Pessoa, QStringLiteral("CODIGO")), (QStringList{"1", "4", "5", "2"}));
    form->OnCliqueTitulo(form->coluna(QStringLiteral("NOME")));
    EXPECT_EQ(form->Q_Pessoa->SQL().Text(), QStringLiteral("SELECT * FROM (") + semMarcas +
                                                 crlf(QStringLiteral(") X\n/* Clausula ORDER BY */\nORDER BY \"NOME\" DESC /* ORDER DESC */\n")));
    EXPECT_EQ(column(*form->Q_Pessoa, QStringLiteral("CODIGO")), (QStringList{"2", "5", "4", "1"}));
    // The last click on NOME left it descending. Going to CODIGO and back starts NOME at ASC
    // again: the direction belongs to the current ordering and is not remembered for each column.
    form->OnCliqueTitulo(form->coluna(QStringLiteral("CODIGO")));
    form->OnCliqueTitulo(form->coluna(QStringLiteral("NOME")));
    EXPECT_TRUE(form->Q_Pessoa->SQL().Text().endsWith(QStringLiteral("ORDER BY \"NOME\" ASC /* ORDER ASC */\r\n")));

    // The record screens' sorter: always ascending, no direction text.
    OrdenarGridAscendente(form->DBGrid1, form->coluna(QStringLiteral("CODIGO")));
    // The second call on the same column must not toggle. It also reuses the wrap made by the
    // earlier clicks, so the text still has a single outer SELECT.
    OrdenarGridAscendente(form->DBGrid1, form->coluna(QStringLiteral("CODIGO")));
    EXPECT_EQ(form->Q_Pessoa->SQL().Text(), QStringLiteral("SELECT * FROM (") + semMarcas +
                                                 crlf(QStringLiteral(") X\n/* Clausula ORDER BY */\nORDER BY \"CODIGO\"\n")));
    // The function gets just the grid and the column, yet the form's record of the last ordering
    // follows it, from NOME to CODIGO.
    EXPECT_EQ(form->ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"CODIGO\""));
    form->Free();
}

TEST_F(EntryGrid2Test, RefreshOfOneRowTouchesOnlyThatRowInMemory)
{
    TF_ListaPessoas* form = show();
    db::Query& q = *form->Q_Pessoa;
    q.Close();
    // Cached updates are switched on between Close and Open, so the rows are loaded with the cache
    // in place and Post below stays in memory.
    q.SetCachedUpdates(true);
    q.Open();
    // A change pending in the cache on another row.
    ASSERT_TRUE(q.Locate(QStringLiteral("CODIGO"), 2));
    q.Edit();
    q.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("O'Brien Jr."));
    q.Post();
    // Someone else changes row 4 in the database.
    sql().execute(QStringLiteral("UPDATE PESSOA SET VALOR = 99, NOME = 'Bruno Alves' WHERE CODIGO = 4"));

    ASSERT_TRUE(q.Locate(QStringLiteral("CODIGO"), 4));
    // Works on the current row, hence the Locate before it; the argument names the key column
    // whose value identifies that row in the database.
    form->AtualizaValueFields(QStringLiteral("CODIGO"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("Bruno Alves"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR"))->AsFloat(), 99.0);
    // The refreshed values count as read, not as edited: marked as modified, row 4 would be
    // written back with the other pending changes.
    EXPECT_EQ(q.GetUpdateStatus(), db::UpdateStatus::Unmodified);
    ASSERT_TRUE(q.Locate(QStringLiteral("CODIGO"), 2));
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("O'Brien Jr."));
    EXPECT_EQ(q.GetUpdateStatus(), db::UpdateStatus::Modified);
    EXPECT_TRUE(q.UpdatesPending());
    // The database still has the old name, so the refresh did not send the pending change of row 2
    // either.
    EXPECT_EQ(sql().queryValue(QStringLiteral("SELECT NOME FROM PESSOA WHERE CODIGO = 2")).s, QStringLiteral("O'Brien"));

    // The key column's name reaches the SQL: only a field of the list is taken.
    EXPECT_THROW(form->AtualizaValueFields(QStringLiteral("CODIGO = CODIGO OR 1")), Exception);
    // A well-formed name is refused as well when the list has no such field.
    EXPECT_THROW(form->AtualizaValueFields(QStringLiteral("SENHA")), Exception);
    q.CancelUpdates();
    form->Free();
}

TEST_F(EntryGrid2Test, PrintPreviewsTheListingOfTheGrid)
{
    TF_ListaPessoas* form = show();
    EXPECT_FALSE(form->B_Print->Enabled());   // a descendant enables it
    QStringList texts;
    bool instanceSet = false;
    // Everything is copied while the preview is open, because the viewer's document and F_Listagem
    // are looked at here in the state they have during printing.
    Application().SetModalDriver([&](ui::TForm& f) {
        ASSERT_TRUE(f.InheritsFrom(QStringLiteral("TF_Preview")));
        texts = static_cast<TF_Preview&>(f).ppViewer1->document().texts();
        instanceSet = F_Listagem != nullptr;
    });
    // The handler is called directly, as the button is disabled on this form.
    form->B_PrintClick(nullptr);
    EXPECT_TRUE(texts.contains(QStringLiteral("Listagem Pessoas")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Bruno 100%")));
    EXPECT_TRUE(instanceSet);
    // The global instance is set during the preview and must be null again afterwards.
    EXPECT_EQ(F_Listagem, nullptr);
    form->Free();
}

} // namespace
} // namespace quira::test
