// The filter dialog: the statements it builds and tests, the operator buttons and their value
// formatting, the ordering page, and the grammar the typed criterion must fit.

#include "LookupTestSupport.h"

#include "module/forms/C_FiltroGlobal.h"
#include "module/forms/FilterGrammar.h"

namespace quira::test {
namespace {

using ui::Application;

// The list's statement for these tests, ending in a bare line feed on purpose of comparison:
// Filtro returns it as given, while the text read back from a query's SQL has CRLF line ends. That
// is why the expected results use Base directly and the expected test statements pass through
// crlf().
const QString Base = QStringLiteral("SELECT CODIGO, NOME, DATA, VALOR, ATIVO FROM PESSOA\n");

// Holds an open list query and a dialog that wraps the same statement. A test sets the criterion,
// ordering or extra condition on the dialog, calls Filtro, and compares the returned text and the
// one left in Query1. SQL_MAINTABLE and the list's own SQL are separate: a test that changes one
// must change the other.
class FiltroGlobalTest : public LookupTest {
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        list = query(Base);
        list->Open();
        dlg = ui::TForm::Create<TF_FiltroGlobal>(&Application());
        dlg->SQL_MAINTABLE = Base;
    }
    // The dialog was created with the application as owner, so its pointer is dropped here without
    // a delete. The list query is released last, after the base has torn down its part.
    void TearDown() override
    {
        dlg = nullptr;
        LookupTest::TearDown();
        list.reset();
    }
    // Runs the dialog on the list with OK pressed at once.
    QString runHidden() { return dlg->Filtro(list.get(), true); }
    // The statement the dialog tried on the database.
    QString tested() const { return dlg->Query1->SQL().Text(); }
    void selectField(const QString& name)
    {
        dlg->ListFieldWhere->SetItemIndex(dlg->ListFieldWhere->IndexOf(name));
    }

    std::unique_ptr<db::Query> list;
    TF_FiltroGlobal* dlg = nullptr;
};

TEST_F(FiltroGlobalTest, StatementsWrapTheInitialSqlAndAreTestedWithoutRows)
{
    // Nothing chosen: the wrap alone, tested with "where 1 = 0".
    EXPECT_EQ(runHidden(), QStringLiteral("SELECT * FROM ( ") + Base + QStringLiteral(") X"));
    // The condition 1 = 0 lets the database check the statement without bringing rows. It is
    // present in the tested text and absent from the returned one.
    EXPECT_EQ(tested(), crlf(QStringLiteral("SELECT * FROM ( ") + Base + QStringLiteral(") X where 1 = 0\n")));

    // A criterion and an ordering of a plain and a descending field.
    dlg->MemoWhere->SetText(QStringLiteral("VALOR > 5"));
    // Two items result: CODIGO, and NOME desc as one item because of its quotes.
    dlg->ListFieldOrderSelect->SetCommaText(QStringLiteral("CODIGO,\"NOME desc\""));
    EXPECT_EQ(runHidden(), QStringLiteral("SELECT * FROM ( ") + Base +
                               QStringLiteral(") X where (VALOR > 5)/* Clausula ORDER BY */ order by CODIGO,\"NOME\" desc"));
    // The criterion's parentheses matter here: for A OR B, a bare "A OR B and 1 = 0" would still
    // return the rows of A, since AND binds tighter. The condition also has to stand before the
    // ordering.
    EXPECT_EQ(tested(), crlf(QStringLiteral("SELECT * FROM ( ") + Base +
                             QStringLiteral(") X where (VALOR > 5) and 1 = 0/* Clausula ORDER BY */ order by CODIGO,\"NOME\" desc\n")));

    // An extra condition alone, then with the criterion.
    dlg->ListFieldOrderSelect->Clear();
    dlg->MemoWhere->Clear();
    dlg->CONDICAO_EXTRA = QStringLiteral("ATIVO = 1");
    EXPECT_EQ(runHidden(), QStringLiteral("SELECT * FROM ( ") + Base + QStringLiteral(") X where (ATIVO = 1)"));
    dlg->MemoWhere->SetText(QStringLiteral("VALOR > 5"));
    // Each part keeps its own parentheses, so an OR typed by the user cannot loosen the extra
    // condition.
    EXPECT_EQ(runHidden(), QStringLiteral("SELECT * FROM ( ") + Base + QStringLiteral(") X where (VALOR > 5) AND (ATIVO = 1)"));
}

// Turns the comma text of the chosen items into SQL. Left as "NOME desc", the quotes would make
// the direction part of a column name; moved, they enclose the name alone. Entries without a
// direction pass through unchanged.
TEST_F(FiltroGlobalTest, MontaOrdenacaoMovesTheQuoteBeforeDesc)
{
    EXPECT_EQ(TF_FiltroGlobal::MontaOrdenacao(QStringLiteral("CODIGO,\"NOME desc\"")), QStringLiteral("CODIGO,\"NOME\" desc"));
    EXPECT_EQ(TF_FiltroGlobal::MontaOrdenacao(QStringLiteral("\"A desc\",\"B desc\"")), QStringLiteral("\"A\" desc,\"B\" desc"));
    EXPECT_EQ(TF_FiltroGlobal::MontaOrdenacao(QStringLiteral("CODIGO,NOME")), QStringLiteral("CODIGO,NOME"));
}

// The initial statement is tried with its parameters still in it, so the dialog copies them from
// the list query to Query1. The parameter :nome and the field NOME used in the criterion share a
// name and must not be confused.
TEST_F(FiltroGlobalTest, TheListQueryParametersReachTheTestByNameTypeAndValue)
{
    const QString base = QStringLiteral("SELECT CODIGO, NOME FROM PESSOA WHERE CODIGO > :minimo AND NOME <> :nome\n");
    list = query(base);
    list->ParamByName(QStringLiteral("minimo")).SetAsInteger(1);
    list->ParamByName(QStringLiteral("nome")).SetAsString(QStringLiteral("Carla_B"));
    list->Open();
    // The dialog wraps this text, not the list's SQL, so it has to follow the change of query.
    dlg->SQL_MAINTABLE = base;
    dlg->MemoWhere->SetText(QStringLiteral("nome like 'B%'"));
    runHidden();
    ASSERT_EQ(dlg->ParametersCount, 2);
    // The entries follow the order of the parameters in the statement, minimo first.
    EXPECT_EQ(dlg->ParametersValues[0].Nome, QStringLiteral("minimo"));
    EXPECT_EQ(dlg->ParametersValues[0].Tipo, db::FieldType::Integer);
    EXPECT_EQ(dlg->ParametersValues[0].Valor.toInt(), 1);
    EXPECT_EQ(dlg->Query1->ParamByName(QStringLiteral("nome")).AsString(), QStringLiteral("Carla_B"));
    EXPECT_EQ(dlg->Query1->ParamByName(QStringLiteral("minimo")).DataType(), db::FieldType::Integer);
}

TEST_F(FiltroGlobalTest, OperatorButtonsWriteFieldsAndValuesForTheFieldsType)
{
    struct Case {
        const char* field;
        // A pointer to member, so the table can name a button without a dialog at hand; the loop
        // applies it to dlg.
        ui::TSpeedButton* TF_FiltroGlobal::*button;
        const char* typed;
        const char* appended;
    };
    // Typed values become literals according to the field's type. Dates are trimmed, padded and
    // given a four-digit year: " 5/1/25 " becomes 05/01/2025. Numbers swap the decimal comma for a
    // point, 12,5 to 12.5, and texts double their apostrophes, O'Brien to 'O''Brien'.
    const Case cases[] = {
        {"DATA", &TF_FiltroGlobal::SpeedButton3, "31/12/2024", " \"DATA\" = TO_DATE('31/12/2024', 'DD-MM-YYYY')"},
        {"DATA", &TF_FiltroGlobal::SpeedButton15, "1/2/2025", " \"DATA\" >= TO_DATE('01/02/2025', 'DD-MM-YYYY')"},
        {"DATA", &TF_FiltroGlobal::SpeedButton3, "31/12/24", " \"DATA\" = TO_DATE('31/12/2024', 'DD-MM-YYYY')"},
        {"DATA", &TF_FiltroGlobal::SpeedButton14, " 5/1/25 ", " \"DATA\" < TO_DATE('05/01/2025', 'DD-MM-YYYY')"},
        {"VALOR", &TF_FiltroGlobal::SpeedButton3, "12,5", " \"VALOR\" = 12.5"},
        {"VALOR", &TF_FiltroGlobal::SpeedButton14, "-3", " \"VALOR\" < -3"},
        {"NOME", &TF_FiltroGlobal::SpeedButton3, "O'Brien", " \"NOME\" = 'O''Brien'"},
        {"NOME", &TF_FiltroGlobal::SpeedButton6, "Ana", " \"NOME\" <> 'Ana'"},
        {"NOME", &TF_FiltroGlobal::SpeedButton16, "B", " \"NOME\" > 'B'"},
        {"CODIGO", &TF_FiltroGlobal::SpeedButton13, "4", " \"CODIGO\" <= 4"},
    };
    // Filtro is what hands the list query to the dialog, so it runs once before a field can be
    // selected.
    dlg->Filtro(list.get(), true);
    for (const Case& c : cases) {
        dlg->MemoWhere->Clear();
        selectField(QString::fromLatin1(c.field));
        // The answer is queued before the click, because the button asks for the value while its
        // click runs.
        dialogs().ExpectInput(QString(), QString::fromUtf8(c.typed));
        (dlg->*c.button)->Click();
        EXPECT_EQ(dlg->MemoWhere->Text(), QString::fromUtf8(c.appended)) << c.field << " " << c.typed;
    }

    // Patterns and ranges.
    dlg->MemoWhere->Clear();
    selectField(QStringLiteral("NOME"));
    dialogs().ExpectInput(QString(), QStringLiteral(" O'B "));
    dlg->SpeedButton11->Click();
    dlg->SpeedButton8->Click();
    dialogs().ExpectInput(QString(), QStringLiteral("Car"));
    dlg->SpeedButton7->Click();
    dlg->SpeedButton9->Click();
    selectField(QStringLiteral("VALOR"));
    dialogs().ExpectInput(QString(), QStringLiteral("1,5"));
    dialogs().ExpectInput(QString(), QStringLiteral("20"));
    dlg->SpeedButton12->Click();
    // The buttons append to what is there: the two blanks after OR and AND are the operator's
    // trailing one and the field's leading one. The typed " O'B " was trimmed before the percent
    // signs were put around it.
    EXPECT_EQ(dlg->MemoWhere->Text(), QStringLiteral(" \"NOME\" like '%O''B%' OR  \"NOME\" like 'Car%' AND  \"VALOR\" BETWEEN 1.5 AND 20"));

    // What the buttons wrote is accepted and finds the rows.
    list->SQL().SetText(runHidden());
    list->Open();
    // AND binds tighter than OR, so the range limits just the names starting with Car: row 2 comes
    // in by O'B alone, row 5 by its name and its VALOR between 1.5 and 20.
    EXPECT_EQ(column(*list, QStringLiteral("CODIGO")), (QStringList{"2", "5"}));

    // A date written by the buttons finds its row too.
    dlg->MemoWhere->Clear();
    selectField(QStringLiteral("DATA"));
    dialogs().ExpectInput(QString(), QStringLiteral("01/02/2025"));
    dialogs().ExpectInput(QString(), QStringLiteral("10/03/2025"));
    dlg->SpeedButton12->Click();
    dlg->SpeedButton8->Click();
    dialogs().ExpectInput(QString(), QStringLiteral("31/12/2024"));
    dlg->SpeedButton3->Click();
    list->SQL().SetText(runHidden());
    list->Open();
    // Day comes before month: the range runs from 1 February to 10 March 2025, and the OR adds the
    // row of 31 December 2024.
    EXPECT_EQ(column(*list, QStringLiteral("CODIGO")), (QStringList{"1", "4", "5"}));
}

TEST_F(FiltroGlobalTest, ValuesThatDoNotFitTheFieldChangeNothing)
{
    dlg->Filtro(list.get(), true);
    // Set after Filtro has run, so the criterion the dialog remembers from its start is still the
    // empty one; the restore at the end depends on this order.
    dlg->MemoWhere->SetText(QStringLiteral("CODIGO = 1"));

    selectField(QStringLiteral("DATA"));
    // Fits the pattern but is no day of the calendar, so the check goes beyond the shape of the
    // text.
    dialogs().ExpectInput(QString(), QStringLiteral("31/02/2024"));
    dialogs().ExpectMessage(ui::mtError, QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"), ui::mrOk);
    EXPECT_THROW(dlg->SpeedButton3->Click(), EAbort);

    selectField(QStringLiteral("VALOR"));
    // The comma is the one decimal sign taken: 12.5 is refused where 12,5 is accepted, and so are
    // thousands separators and exponents.
    for (const char* typed : {"1.234,50", "12.5", "abc", "1e3"}) {
        dialogs().ExpectInput(QString(), QString::fromLatin1(typed));
        dialogs().ExpectMessageContaining(QStringLiteral("Valor numérico inválido: "), ui::mrOk);
        EXPECT_THROW(dlg->SpeedButton3->Click(), EAbort) << typed;
    }

    // An invalid first date of a range stops before the second is asked.
    selectField(QStringLiteral("DATA"));
    // One answer is queued for a button that normally asks twice; the abort has to come before the
    // second question.
    dialogs().ExpectInput(QString(), QStringLiteral("ontem"));
    dialogs().ExpectMessageContaining(QStringLiteral("Data Inválida!"), ui::mrOk);
    EXPECT_THROW(dlg->SpeedButton12->Click(), EAbort);

    // No field selected.
    dlg->ListFieldWhere->SetItemIndex(-1);
    dialogs().ExpectInput(QString(), QStringLiteral("1"));
    dialogs().ExpectMessage(ui::mtError, QStringLiteral("Selecione um campo disponível!"), ui::mrOk);
    // A comparison button asks for the value first, then reports the missing field and returns
    // normally. The like button below throws instead, and no input is queued for it.
    dlg->SpeedButton3->Click();
    try {
        dlg->SpeedButton11->Click();
        ADD_FAILURE() << "like without a field";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nenhum campo foi selecionado !"));
    }
    // After all these refusals the criterion is still the one set at the top: a value is checked
    // before anything is appended.
    EXPECT_EQ(dlg->MemoWhere->Text(), QStringLiteral("CODIGO = 1"));

    // Clear and restore.
    dlg->SpeedButton1->Click();
    EXPECT_TRUE(dlg->MemoWhere->Text().isEmpty());
    // Restores the criterion as it was when Filtro began, not the text just cleared, so the memo
    // stays empty.
    dlg->SpeedButton2->Click();
    EXPECT_TRUE(dlg->MemoWhere->Text().isEmpty());   // the criterion when Filtro started
}

TEST_F(FiltroGlobalTest, OrderingPageOffersEachFieldOnce)
{
    // Chosen before Filtro runs, so that the dialog has to leave NOME out of the offered fields
    // although the entry carries a direction.
    dlg->ListFieldOrderSelect->SetCommaText(QStringLiteral("\"NOME desc\""));
    QStringList offered, afterAdd, afterRemove, chosen;
    // Runs inside the Filtro call below. The lists are copied after each click because the next
    // click changes them.
    Application().SetModalDriver([&](ui::TForm&) {
        offered = dlg->ListFieldOrder->Items();
        dlg->ckDesc->SetChecked(true);
        dlg->ListFieldOrder->SetItemIndex(dlg->ListFieldOrder->IndexOf(QStringLiteral("VALOR")));
        dlg->B_adiciona->Click();
        afterAdd = dlg->ListFieldOrder->Items();
        chosen = dlg->ListFieldOrderSelect->Items();
        // Index 1 is the VALOR desc just added, after NOME desc at index 0.
        dlg->ListFieldOrderSelect->SetItemIndex(1);
        dlg->B_Remove->Click();
        afterRemove = dlg->ListFieldOrder->Items();
        dlg->B_Cancela->Click();
    });
    // Cancel gives the query's own text back.
    EXPECT_EQ(dlg->Filtro(list.get(), false), list->SQL().Text());
    // The fields are offered in alphabetical order, not in that of the SELECT.
    EXPECT_EQ(offered, (QStringList{"ATIVO", "CODIGO", "DATA", "VALOR"}));
    EXPECT_EQ(chosen, (QStringList{"NOME desc", "VALOR desc"}));
    EXPECT_EQ(afterAdd, (QStringList{"ATIVO", "CODIGO", "DATA"}));
    // The removed entry returns as VALOR, without its direction, and in its sorted place.
    EXPECT_EQ(afterRemove, (QStringList{"ATIVO", "CODIGO", "DATA", "VALOR"}));
}

// Four OK clicks in one showing of the dialog: two criteria fail the grammar, one statement fails
// in the database, the last is accepted. Each refusal shows its message and aborts the click,
// which leaves the dialog open for the next try.
TEST_F(FiltroGlobalTest, ACriterionOutsideTheGrammarOrRefusedByTheDatabaseKeepsTheDialogOpen)
{
    int okClicks = 0;
    Application().SetModalDriver([&](ui::TForm&) {
        dlg->MemoWhere->SetText(QStringLiteral("CODIGO IN (SELECT CODIGO FROM PESSOA)"));
        EXPECT_THROW(dlg->B_OK->Click(), EAbort);
        dlg->MemoWhere->SetText(QStringLiteral("\"NOMEE\" = 'x'"));
        EXPECT_THROW(dlg->B_OK->Click(), EAbort);
        // The criterion fits, but the database refuses the extra condition.
        dlg->MemoWhere->SetText(QStringLiteral("DATA = TO_DATE('31/12/2024', 'DD-MM-YYYY') AND NOME LIKE 'A%'"));
        dlg->CONDICAO_EXTRA = QStringLiteral("NAO_EXISTE = 1");
        EXPECT_THROW(dlg->B_OK->Click(), EAbort);
        // A result of mrNone is what keeps a modal form open after a click.
        EXPECT_EQ(dlg->ModalResult(), ui::mrNone);
        dlg->CONDICAO_EXTRA.clear();
        dlg->MemoWhere->SetText(QStringLiteral("nome like '%B%' and not (valor is null)"));
        dlg->B_OK->Click();
        // Reached once the accepted click has returned without throwing, so a count of 1 shows
        // that the driver ran through to its end a single time.
        ++okClicks;
    });
    const QString reasonLead = QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r");
    dialogs().ExpectMessage(ui::mtError, reasonLead + QStringLiteral("Elemento inesperado no critério: IN"), ui::mrOk);
    dialogs().ExpectMessage(ui::mtError, reasonLead + QStringLiteral("Campo não disponível no critério: \"NOMEE\""), ui::mrOk);
    // The messages are expected in the order of the clicks. For the third the lead alone is
    // compared, since the rest comes from the database.
    dialogs().ExpectMessageContaining(reasonLead, ui::mrOk);
    const QString result = dlg->Filtro(list.get(), false);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(result, QStringLiteral("SELECT * FROM ( ") + Base + QStringLiteral(") X where (nome like '%B%' and not (valor is null))"));
}

// Needs no form or database: the check works on the criterion's text and the field names. An empty
// result means accepted; otherwise the result is the reason to show to the user.
TEST(FilterGrammar, AcceptsComparisonsOfTheListsFieldsAndRefusesAnythingElse)
{
    const QStringList fields{QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("DATA"), QStringLiteral("VALOR")};
    // An empty criterion is accepted, as it filters nothing. Keywords and field names match in
    // either case, quoted or not. In "BETWEEN 1 AND 2 AND DATA" the first AND closes the range and
    // the second joins the next comparison.
    const char* accepted[] = {
        "",
        "CODIGO = 1",
        "\"NOME\" = 'O''Brien'",
        "\"nome\" <> 'x' AND codigo >= -2.5",
        "NOT (VALOR < 3 OR VALOR > 10) and data is not null",
        "NOME NOT LIKE '%a_b%' OR NOME IS NULL",
        "VALOR BETWEEN 1 AND 2 AND DATA BETWEEN TO_DATE('01/01/2024', 'DD-MM-YYYY') AND TO_DATE('31/12/2024', 'dd-mm-yyyy')",
        "CODIGO NOT BETWEEN VALOR AND 10",
        " \"DATA\" = TO_DATE('31/12/2024', 'DD-MM-YYYY') ",
        "((CODIGO = 1))",
    };
    for (const char* c : accepted)
        EXPECT_EQ(forms::CheckFilterCriterion(QString::fromUtf8(c), fields), QString()) << c;

    struct Refused {
        const char* criterion;
        const char* reason;
    };
    // The reason quotes the first element that does not fit. A name before a parenthesis is taken
    // as a function, so EXISTS and UPPER are refused as such. In 12,5 the number ends at 12 and
    // the comma is left over. TO_DATE's date is checked before its format: '2024-12-31' fails as a
    // date, while a good date with 'YYYY' fails on the format.
    const Refused refused[] = {
        {"CODIGO IN (SELECT CODIGO FROM PESSOA)", "Elemento inesperado no critério: IN"},
        {"CODIGO = (SELECT MAX(CODIGO) FROM PESSOA)", "Elemento inesperado no critério: ("},
        {"EXISTS (SELECT 1 FROM PESSOA)", "Função não permitida no critério: EXISTS"},
        {"\"NOMEE\" = 'x'", "Campo não disponível no critério: \"NOMEE\""},
        {"SENHA = 'x'", "Campo não disponível no critério: SENHA"},
        {"UPPER(NOME) = 'X'", "Função não permitida no critério: UPPER"},
        {"CODIGO = 1 -- resto", "Comentário não permitido no critério: -- resto"},
        {"CODIGO = 1 /* x */", "Comentário não permitido no critério: /* x */"},
        {"CODIGO = :p", "Parâmetro não permitido no critério: :p"},
        {"CODIGO = 1; DELETE PESSOA", "Elemento inesperado no critério: ;"},
        {"NOME || 'x' = 'y'", "Operador não permitido no critério: ||"},
        {"CODIGO != 1", "Operador não permitido no critério: !="},
        {"NOME LIKE NOME", "LIKE aceita apenas um texto entre apóstrofos, encontrado: NOME"},
        {"(CODIGO = 1", "Parêntese aberto sem o parêntese que o fecha."},
        {"CODIGO = 1)", "Elemento inesperado no critério: )"},
        {"CODIGO =", "Critério incompleto."},
        {"CODIGO", "Critério incompleto: falta a comparação."},
        {"NOME = 'aberto", "Texto sem o apóstrofo que o fecha: 'aberto"},
        {"DATA = TO_DATE('31/02/2024', 'DD-MM-YYYY')", "Data inválida no critério: '31/02/2024' (estilo válido: DD/MM/AAAA)"},
        {"DATA = TO_DATE('2024-12-31', 'YYYY-MM-DD')", "Data inválida no critério: '2024-12-31' (estilo válido: DD/MM/AAAA)"},
        {"DATA = TO_DATE('31/12/2024', 'YYYY')", "TO_DATE aceita apenas o formato 'DD-MM-YYYY', encontrado: 'YYYY'"},
        {"VALOR BETWEEN 1 OR 2", "Esperado AND no critério, encontrado: OR"},
        {"VALOR = 12,5", "Elemento inesperado no critério: ,"},
    };
    // The reasons are compared whole and contain accented letters, hence fromUtf8.
    for (const Refused& r : refused)
        EXPECT_EQ(forms::CheckFilterCriterion(QString::fromUtf8(r.criterion), fields), QString::fromUtf8(r.reason))
            << r.criterion;
}

} // namespace
} // namespace quira::test
