// The list of receivable titles on the demo company with its titles replaced by five: both clocks
// at 10/03/2025 09:00; T1 open due 20/03/2025 1.234,56; T2 open due 01/03/2025 1.000,00 with a
// fine of 2 and a daily interest of 0,33 (both settings empty); T3 due 28/02/2025 written off
// 05/03/2025 with 890,40 received; T4 due 30/03/2025 written off 08/03/2025 with 500,00
// received; T5 of company 2.

#include "module/receivables/U_Titulo_Receber_Novo.h"

#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/U_Erro.h"
#include "platform/base/DateTime.h"
#include "module/forms/U_Preview.h"
#include "platform/base/Clock.h"
#include "platform/base/NumberFormat.h"
#include "platform/db/Query.h"
#include "platform/report/Page.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ToggleSwitch.h"
#include "platform/ui/grid/CxGrid.h"
#include "tests/module/foundation/ModuleTestDatabase.h"
#include "tests/support/KeyInput.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace quira;
using namespace quira::receivables;

namespace {

// Due dates are judged against this instant: T1 is still ten days from due and T2 is nine days
// late. Moving it changes the status lists, the interest in VALOR_ATUALIZADO, the default period
// and the report totals expected further down.
const QDateTime Agora(QDate(2025, 3, 10), QTime(9, 0));

// SetUp builds the five titles before it creates the form, and the tests then take one of two
// routes to the rows. abre sets the query parameters directly, as an opener does, while pesquisa
// works the screen controls and clicks the button. Both end in numeros, which returns the title
// numbers. The form works on the same database as banco, so a statement run through banco.sql()
// shows in the list once the query is opened again.
class ListaTitulosTest : public ::testing::Test {
protected:
    // The order matters: the clocks are fixed and the titles stored before the form exists, and
    // F_Erro is created before the handler that reaches through it is installed.
    void SetUp() override
    {
        // A failure reported by the script handler would otherwise not fail the test, so it is
        // turned into a gtest failure here.
        ui::SetScriptFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        Clock::setFixed(Agora);
        // The form takes some dates from the server and not from the program's clock, such as the
        // initial date of the period search, so both have to stand at the same instant.
        banco.setServerNow(Agora);
        auto& s = banco.sql();
        // The demo's own titles move to a company the user may not see (and never shows).
        s.executeScript(QStringLiteral(
            "INSERT INTO QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, TIPO_PESSOA) VALUES (3, 'Outra Empresa Ltda', 'Outra', 'J');"
            "UPDATE QUIRA_FIN.TITULO_RECEBER SET CODIGO_EMPRESA = 3, CODIGO_EMPRESA_LOCAL = 3;"
            "UPDATE QUIRA.CONFIG_QUIRA SET CALCULO_MORA = NULL, CALCULO_MULTA = NULL;"));
        // The arguments run: key, company, client, number, due date, value, fine, daily interest,
        // write-off date (nullptr while open) and amount received. T1 and T5 share client 201 and
        // due date, so the company alone tells them apart in several tests.
        titulo(101, 1, 201, "T1", "20/03/2025", 1234.56, 0, 0, nullptr, 0);
        titulo(102, 1, 202, "T2", "01/03/2025", 1000.00, 2, 0.33, nullptr, 0);
        titulo(103, 1, 203, "T3", "28/02/2025", 890.40, 0, 0, "05/03/2025", 890.40);
        titulo(104, 1, 204, "T4", "30/03/2025", 500.00, 0, 0, "08/03/2025", 500.00);
        titulo(105, 2, 201, "T5", "20/03/2025", 300.00, 0, 0, nullptr, 0);
        ui::Application().CreateForm(F_Erro);
        ui::Application().OnException = [](QObject* sender, const std::exception& e) { F_Erro->Translate(sender, e); };
        // The form is owned by the application, but TearDown and some tests free it earlier
        // through lista.
        lista = ui::TForm::Create<TF_Titulo_Receber_Novo>(&ui::Application());
        F_Titulo_Receber_Novo = lista;
    }

    void TearDown() override
    {
        // A test that frees the form itself sets lista to nullptr, which keeps this from freeing
        // it a second time.
        if (lista)
            lista->Free();
        lista = nullptr;
        // The handler goes before the components do: the one from SetUp uses F_Erro, and a test
        // may have installed one that refers to a local of its finished body.
        ui::Application().OnException = nullptr;
        ui::Application().FreeComponents();
        F_Erro = nullptr;
        // Checked after the forms are gone, so that dialogs raised while they close are covered as
        // well.
        dialogos->Verify();
        Clock::reset();
    }

    // Stores one title. The same due date goes into the original and the current column, the issue
    // and creation dates are 01/02/2025 and the creator is QUIRA. SITUACAO_APROVACAO stays NULL,
    // which the list shows as approved on the creation date.
    void titulo(int chave, int empresa, int cliente, const char* numero, const char* vencimento, double valor, double multa,
                double mora, const char* baixa, double recebido)
    {
        // :empresa and :vencimento occur twice in the statement but are bound once, by name. A
        // null :baixa makes TO_DATE return NULL, which leaves the title open.
        banco.sql().execute(
            QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, "
                           "CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, "
                           "DATA_VENCIMENTO, VALOR, MULTA, MORA_DIARIA, DATA_BAIXA, VALOR_RECEBIDO, ORIGEM, CODIGO_INDICE, "
                           "CODIGO_EMPENHO, ID_ESPECIE_COBRANCA, SITUACAO_APROVACAO, DATA_CRIACAO, USUARIO_CRIACAO) "
                           "VALUES (:chave, :empresa, :empresa, :cliente, 1, :numero, TO_DATE('01/02/2025', 'DD/MM/YYYY'), "
                           "TO_DATE(:vencimento, 'DD/MM/YYYY'), TO_DATE(:vencimento, 'DD/MM/YYYY'), :valor, :multa, :mora, "
                           "TO_DATE(:baixa, 'DD/MM/YYYY'), :recebido, 'D', 1, 3102, 1, NULL, "
                           "TO_DATE('01/02/2025', 'DD/MM/YYYY'), 'QUIRA')"),
            {{QStringLiteral("chave"), db::Value::integer(chave)},
             {QStringLiteral("empresa"), db::Value::integer(empresa)},
             {QStringLiteral("cliente"), db::Value::integer(cliente)},
             {QStringLiteral("numero"), db::Value::text(QString::fromLatin1(numero))},
             {QStringLiteral("vencimento"), db::Value::text(QString::fromLatin1(vencimento))},
             {QStringLiteral("valor"), db::Value::real(valor)},
             {QStringLiteral("multa"), db::Value::real(multa)},
             {QStringLiteral("mora"), db::Value::real(mora)},
             {QStringLiteral("baixa"), baixa ? db::Value::text(QString::fromLatin1(baixa)) : db::Value::null()},
             {QStringLiteral("recebido"), db::Value::real(recebido)}});
    }

    // The list as an opener leaves it: company, key and the three status parameters, then open.
    QStringList abre(double empresa, const QString& status, double chave = 0)
    {
        // status holds three letters, S or N, in the order open, written off, overdue: "SNS" asks
        // for open and overdue titles. A chave of 0 means no particular title, and an empresa of 0
        // means all permitted companies.
        db::Query& q = *lista->Q_Titulo_Receber;
        // The query is closed first so that Open runs the statement again with the new parameters
        // instead of keeping the rows it already has.
        q.Close();
        q.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(empresa);
        q.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(chave);
        q.ParamByName(QStringLiteral("ABERTO")).SetAsString(status.mid(0, 1));
        q.ParamByName(QStringLiteral("LIQUIDADO")).SetAsString(status.mid(1, 1));
        q.ParamByName(QStringLiteral("VENCIDO")).SetAsString(status.mid(2, 1));
        q.Open();
        return numeros();
    }

    // Reads the list from first to last row and leaves the cursor at the end, so a test that needs
    // a current row has to locate it again.
    QStringList numeros()
    {
        QStringList l;
        db::Query& q = *lista->Q_Titulo_Receber;
        // The marker text keeps a closed query apart from an open one without rows, which gives an
        // empty list. The failed searches depend on that difference.
        if (!q.Active())
            return {QStringLiteral("<fechada>")};
        for (q.First(); !q.Eof(); q.Next())
            l << q.FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString();
        // Without a grid order the rows come in the database's order.
        if (lista->OrdenacaoCxGrid.isEmpty())
            l.sort();
        return l;
    }

    // A search from the screen: the three boxes, a field, an operator and a value.
    QStringList pesquisa(const QString& campo, const QString& operador, const QString& valor, bool s1 = true, bool s2 = true,
                         bool s3 = true)
    {
        // The boxes default to checked, so unless a test says otherwise the search covers titles
        // of any status and the criterion alone decides the result.
        lista->CheckBox1->setChecked(s1);
        lista->CheckBox2->setChecked(s2);
        lista->CheckBox3->setChecked(s3);
        lista->ComboBox1->SetItemIndex(CamposPesquisa().indexOf(campo));
        // The change handler refills ComboBox2 with the operators of the chosen field. It has to
        // run before the operator is looked up, or the index would come from the previous field's
        // list.
        lista->ComboBox1Change(lista->ComboBox1);
        lista->ComboBox2->SetItemIndex(lista->ComboBox2->Items().indexOf(operador));
        lista->Word_Search->SetText(valor);
        // As the user clicks: a failure reaches the error dialog.
        lista->B_Pesquisa->click();
        return numeros();
    }

    // Moves the query's cursor to the title and returns the raw field value. A title that is not
    // in the list is recorded as a failure at this point.
    QVariant valor(const QString& numero, const char* campo)
    {
        db::Query& q = *lista->Q_Titulo_Receber;
        EXPECT_TRUE(q.Locate(QStringLiteral("NUMERO_TITULO"), numero));
        return q.FieldByName(QLatin1String(campo))->Value();
    }

    // Declared first and therefore destroyed last, so the database outlives the dialogs and
    // everything TearDown frees.
    test::ModuleTestDatabase banco{true};
    ui::TScopedDialogs dialogos;
    TF_Titulo_Receber_Novo* lista = nullptr;
};

// Walks the status combinations, then the key, then the company. Each call of abre reopens the
// query, so a change of permission made in between takes effect without a new form.
TEST_F(ListaTitulosTest, StatusParametersKeyAndCompanyChooseTheTitles)
{
    // Two rows are less obvious. "NSS", written off and overdue without open, keeps T3 (due 28/02,
    // written off 05/03) but drops T4, which was written off before its due date of 30/03. "NNN"
    // puts no limit on the status and gives the same four titles as "SSS".
    const struct {
        const char* status;
        QStringList titulos;
    } casos[] = {
        {"SNN", {"T1"}},
        {"SSN", {"T1", "T3", "T4"}},
        {"SNS", {"T1", "T2"}},
        {"NSN", {"T3", "T4"}},
        {"NSS", {"T2", "T3"}},
        {"NNS", {"T2"}},
        {"SSS", {"T1", "T2", "T3", "T4"}},
        {"NNN", {"T1", "T2", "T3", "T4"}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(abre(1, QString::fromLatin1(c.status)), c.titulos) << c.status;
    // An opener's key shows that title whatever the status says.
    EXPECT_EQ(abre(1, QStringLiteral("SNN"), 103), QStringList{"T3"});
    // Company 0 spans the permitted companies, so T5 joins in. The demo's own titles stay out
    // because they now belong to company 3.
    EXPECT_EQ(abre(0, QStringLiteral("SSS")), (QStringList{"T1", "T2", "T3", "T4", "T5"}));
    EXPECT_EQ(abre(2, QStringLiteral("SSS")), QStringList{"T5"});

    // A company the user may not see never shows.
    banco.sql().execute(QStringLiteral("DELETE FROM QUIRA.USUARIO_EMPRESA WHERE CODIGO_EMPRESA = 2"));
    EXPECT_EQ(abre(0, QStringLiteral("SSS")), (QStringList{"T1", "T2", "T3", "T4"}));
    EXPECT_EQ(abre(2, QStringLiteral("SSS")), QStringList{});
}

// A key opening on a list whose search field offers other operators first (a number, a date,
// the period) still shows exactly that title.
TEST_F(ListaTitulosTest, KeyOpeningShowsTheTitleWhateverTheSearchField)
{
    // The form is shown first, so the key opening is tested on a list that has already run its own
    // first query.
    lista->Show();
    for (const char* campo : {"Valor", "Data Emissao", "Data Vencimento (Período)", "Borderô"}) {
        lista->ComboBox1->SetItemIndex(CamposPesquisa().indexOf(QString::fromUtf8(campo)));
        lista->ComboBox1Change(lista->ComboBox1);
        lista->edtDataInicial->SetDate(QDate(2025, 3, 1));   // the period, when chosen, holds T2
        lista->Q_Titulo_Receber->Close();
        // Puts the base statement back before the parameters are set. The field chosen in the
        // combo box stays as it is, and that leftover state must not narrow the key search.
        lista->Q_Titulo_Receber->SQL().SetText(lista->sql_anterior);
        EXPECT_EQ(abre(1, QStringLiteral("SSS"), 102), QStringList{"T2"}) << campo;
    }
}

// The right is read from the employee's record: 0 limits the list to titles the user created,
// while NULL and 1 leave it whole. T2 is given to another creator, so it is the title that drops
// out.
TEST_F(ListaTitulosTest, EmployeeWithoutTheRightSeesOnlyHisOwnTitles)
{
    banco.sql().execute(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET USUARIO_CRIACAO = 'CAIXA' WHERE NUMERO_TITULO = 'T2'"));
    EXPECT_FALSE(lista->RestringeUsuario());   // no value: every title
    EXPECT_EQ(abre(1, QStringLiteral("SSS")), (QStringList{"T1", "T2", "T3", "T4"}));
    banco.sql().execute(QStringLiteral("UPDATE QUIRA_RH.FUNCIONARIO SET VISUALIZAR_TITULO_RECEBER = 0 WHERE USERNAME = 'QUIRA'"));
    EXPECT_TRUE(lista->RestringeUsuario());
    // The same form instance picks up the change when the query is reopened, so the restriction is
    // not fixed at creation.
    EXPECT_EQ(abre(1, QStringLiteral("SSS")), (QStringList{"T1", "T3", "T4"}));
    banco.sql().execute(QStringLiteral("UPDATE QUIRA_RH.FUNCIONARIO SET VISUALIZAR_TITULO_RECEBER = 1 WHERE USERNAME = 'QUIRA'"));
    EXPECT_EQ(abre(1, QStringLiteral("SSS")), (QStringList{"T1", "T2", "T3", "T4"}));
}

TEST_F(ListaTitulosTest, CompanyFilterListsThePermittedCompaniesAndAll)
{
    lista->Show();
    // ListKeys and ListRow run in parallel: the index of a key is also the index of its text,
    // which the selection by user below relies on.
    const QVariantList chaves = lista->DBLookupComboBox1->ListKeys();
    QStringList textos;
    for (int i = 0; i < chaves.size(); ++i)
        textos << lista->DBLookupComboBox1->ListRow(i).value(0);
    // Company 3 exists in the table but is not offered, as the user has no permission for it. The
    // entry for all companies comes last and is the one selected at the start.
    EXPECT_EQ(textos, (QStringList{"(01) Quira Demonstração Indústria Ltda", "(02) Quira Demonstração Comércio Ltda", "<Todas>"}));
    EXPECT_EQ(lista->DBLookupComboBox1->Text(), QStringLiteral("<Todas>"));
    // Shown: open titles not yet due, of every company.
    EXPECT_EQ(numeros(), (QStringList{"T1", "T5"}));
    // Choosing a company as the user does runs the query again by itself. The status filter stays,
    // and T5 passes it as an open title due on 20/03.
    lista->DBLookupComboBox1->SelectByUser(int(chaves.indexOf(QVariant(2))));
    EXPECT_EQ(numeros(), QStringList{"T5"});
}

TEST_F(ListaTitulosTest, SearchBindsTheTypedValueAndRebuildsTheStatement)
{
    lista->Show();
    // Confines the searches to company 1. T5 has the same client as T1 and would otherwise turn up
    // in the search for "boa" too.
    lista->DBLookupComboBox1->SetKeyValue(1);
    // Gives T2 a boleto without any inconsistency, which the "Boleto Gerado" search further down
    // counts as generated.
    banco.sql().execute(QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER) "
                                       "VALUES (11, 102)"));
    EXPECT_EQ(pesquisa(QStringLiteral("Favorecido"), QStringLiteral("Contendo"), QStringLiteral("boa")), QStringList{"T1"});
    // "Contendo" puts a percent sign on both sides, and the text is bound in capitals: "boa"
    // becomes "%BOA%".
    EXPECT_EQ(lista->Q_Titulo_Receber->ParamByName(QStringLiteral("FAVORECIDO")).AsString(), QStringLiteral("%BOA%"));
    EXPECT_TRUE(lista->Q_Titulo_Receber->SQL().Text().contains(QStringLiteral("CLIENTE.RAZAO_SOCIAL LIKE :FAVORECIDO")));
    EXPECT_EQ(valor(QStringLiteral("T1"), "FAVORECIDO").toString(), QStringLiteral("MERCADO BOA VISTA LTDA"));
    // The typed value never becomes statement text.
    EXPECT_FALSE(lista->Q_Titulo_Receber->SQL().Text().contains(QStringLiteral("BOA")));
    // F9 searches as the button does.
    lista->Word_Search->SetText(QStringLiteral("horizonte"));
    // The field and operator of the previous search are still selected, so the new text alone
    // changes the result.
    test::PressKey(lista->Word_Search, Qt::Key_F9);
    EXPECT_EQ(numeros(), QStringList{"T2"});
    // The client names are stored in capitals, so text kept in lower case finds nothing. The
    // capitals option is put back afterwards because the later searches are made with it.
    lista->RadioMinuscula->setChecked(true);
    EXPECT_EQ(pesquisa(QStringLiteral("Favorecido"), QStringLiteral("Contendo"), QStringLiteral("boa")), QStringList{});
    lista->RadioMaiuscula->setChecked(true);

    // "NAO" searches 'Não': the boleto of T2 counts, the others have none.
    EXPECT_EQ(pesquisa(QStringLiteral("Boleto Gerado"), QStringLiteral("="), QStringLiteral("NAO")),
              (QStringList{"T1", "T3", "T4"}));
    // The normalised word is written back to the search box as well as bound, so the user sees
    // what was searched.
    EXPECT_EQ(lista->Word_Search->Text(), QStringLiteral("Não"));
    EXPECT_EQ(lista->Q_Titulo_Receber->ParamByName(QStringLiteral("GERADO")).AsString(), QStringLiteral("Não"));

    // The value is typed with a decimal comma and compared as a number.
    EXPECT_EQ(pesquisa(QStringLiteral("Valor"), QStringLiteral("="), QStringLiteral("1234,56")), QStringList{"T1"});
    // The comparison is strict: T2, at exactly 1.000,00, stays out while 890,40 and 500,00 come
    // in.
    EXPECT_EQ(pesquisa(QStringLiteral("Valor"), QStringLiteral("<"), QStringLiteral("1000")), (QStringList{"T3", "T4"}));
    // A value that is no number or no date: the error dialog, the query closed.
    QStringList erros;
    // Replaces the handler that opens the error dialog, so that the messages can be collected and
    // compared.
    ui::Application().OnException = [&erros](QObject*, const std::exception& e) { erros << QString::fromUtf8(e.what()); };
    EXPECT_EQ(pesquisa(QStringLiteral("Valor"), QStringLiteral("="), QStringLiteral("12x")), QStringList{"<fechada>"});
    // The text has the shape of a date, but February has no 31st day, so it is refused in the same
    // way as "12x".
    EXPECT_EQ(pesquisa(QStringLiteral("Data Emissao"), QStringLiteral("="), QStringLiteral("31/02/2025")), QStringList{"<fechada>"});
    // An ASSERT, because the next lines index the list and could not go on without both messages.
    ASSERT_EQ(erros.size(), 2);
    // The message shows the text after it was put in capitals, hence "12X" for the typed "12x".
    EXPECT_TRUE(erros.at(0).contains(QStringLiteral("12X")));
    EXPECT_TRUE(erros.at(1).contains(QStringLiteral("31/02/2025")));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);   // the hourglass is gone
    // Borderô takes 0 for a text that is no number.
    EXPECT_EQ(pesquisa(QStringLiteral("Borderô"), QStringLiteral("="), QStringLiteral("abc")), QStringList{});

    // The period offers "Entre" alone, the panel and the server's date.
    lista->ComboBox1->SetItemIndex(CampoPeriodo);
    lista->ComboBox1Change(lista->ComboBox1);
    EXPECT_EQ(lista->ComboBox2->Items(), QStringList{"Entre"});
    EXPECT_TRUE(lista->pnlPeriodo->Visible());
    EXPECT_FALSE(lista->Word_Search->Visible());
    EXPECT_EQ(lista->edtDataInicial->Date(), QDate(2025, 3, 10));
    lista->edtDataInicial->SetDate(QDate(2025, 3, 1));
    lista->edtDataFinal->SetDate(QDate(2025, 3, 20));
    lista->B_Pesquisa->Click();
    // Both ends of the period count: T2 is due on the first day, 01/03, and T1 on the last, 20/03.
    // T3 (28/02) and T4 (30/03) fall just outside.
    EXPECT_EQ(numeros(), (QStringList{"T1", "T2"}));
}

// A search rebuilds the statement, so the order chosen in the grid has to be kept apart in
// OrdenacaoCxGrid and put in again each time. The test sorts after one search and then makes
// another.
TEST_F(ListaTitulosTest, GridSortingBecomesTheOrderByAndSurvivesTheNextSearch)
{
    lista->Show();
    lista->DBLookupComboBox1->SetKeyValue(1);
    pesquisa(QStringLiteral("Valor"), QStringLiteral("<"), QStringLiteral("1000"));
    EXPECT_TRUE(lista->Q_Titulo_Receber->SQL().Text().contains(QStringLiteral("TITULO_RECEBER.VALOR < :VALOR")));
    lista->view_TituloReceber->ColumnByFieldName(QStringLiteral("DATA_VENCIMENTO"))->SetSortOrder(ui::grid::ColumnSortOrder::Descending);
    // Called directly, as the grid would after a click on a column header. It turns the sorted
    // columns into the order text and puts it into the statement.
    lista->view_TituloReceberSortingChanged();
    EXPECT_EQ(lista->OrdenacaoCxGrid, QStringLiteral("DATA_VENCIMENTO DESC "));
    EXPECT_TRUE(lista->Q_Titulo_Receber->SQL().Text().contains(QStringLiteral(" ORDER BY DATA_VENCIMENTO DESC ")));

    // Latest due date first: 30/03, 20/03, 01/03, 28/02. The criterion of the earlier search must
    // be gone too, or T1 and T2 would be missing.
    EXPECT_EQ(pesquisa(QString(CamposPesquisa().at(0)), QStringLiteral("Contendo"), QString()), (QStringList{"T4", "T1", "T2", "T3"}));
    const QString sql = lista->Q_Titulo_Receber->SQL().Text();
    EXPECT_TRUE(sql.contains(QStringLiteral(" ORDER BY DATA_VENCIMENTO DESC ")));
    EXPECT_FALSE(sql.contains(QStringLiteral("VALOR < ")));
    // The placeholder has to be replaced by the order. If it stayed, the sorting would have no
    // effect and no error would tell.
    EXPECT_FALSE(sql.contains(QStringLiteral("/*ORDENACAO*/")));
}

// The rows are set up so that each title stands for a different case: T1 pending with a boleto, T2
// waiting for approval with a boleto and an inconsistency, T3 refused without a boleto, and T4 not
// sent to approval at all.
TEST_F(ListaTitulosTest, ColumnsOfTheListRow)
{
    banco.sql().executeScript(QStringLiteral(
        "INSERT INTO QUIRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER) VALUES (11, 101);"
        "INSERT INTO QUIRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER) VALUES (12, 102);"
        "INSERT INTO QUIRA_FIN.TITULO_RECEB_INCONSISTENCIA (ID_TITULO_RECEB_INCONSISTENCIA, SEQUENCIAL_TITULO_RECEBER, MENSAGEM) VALUES (11, 102, 'Sem conta');"
        "UPDATE QUIRA_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = 'P' WHERE SEQUENCIAL_TITULO_RECEBER = 101;"
        "UPDATE QUIRA_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = 'N', DATA_APROVACAO = TO_DATE('05/03/2025', 'DD/MM/YYYY'), USUARIO_APROVACAO = 'GERENTE' WHERE SEQUENCIAL_TITULO_RECEBER = 102;"
        "UPDATE QUIRA_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = 'R', USUARIO_APROVACAO = 'GERENTE' WHERE SEQUENCIAL_TITULO_RECEBER = 103;"));
    abre(1, QStringLiteral("SSS"));
    // 1.000,00 plus a fine of 2 per cent (20,00) plus nine days at 0,33 a day (2,97) gives
    // 1.022,97. The interest is therefore an amount per day and not a percentage.
    EXPECT_NEAR(valor(QStringLiteral("T2"), "VALOR_ATUALIZADO").toDouble(), 1022.97, 0.001);
    EXPECT_NEAR(valor(QStringLiteral("T1"), "VALOR_ATUALIZADO").toDouble(), 1234.56, 0.001);
    EXPECT_NEAR(valor(QStringLiteral("T3"), "VALOR_RECEBIDO_GRID").toDouble(), 890.40, 0.001);
    // A title written off has nothing left to receive, so its updated value is 0 and the amount
    // stands in VALOR_RECEBIDO_GRID instead.
    EXPECT_NEAR(valor(QStringLiteral("T3"), "VALOR_ATUALIZADO").toDouble(), 0, 0.001);
    EXPECT_EQ(valor(QStringLiteral("T1"), "GERADO").toString(), QStringLiteral("Sim"));
    // T2 has a boleto record just as T1 has, but its inconsistency makes the boleto count as not
    // generated.
    EXPECT_EQ(valor(QStringLiteral("T2"), "GERADO").toString(), QStringLiteral("Não"));
    EXPECT_EQ(valor(QStringLiteral("T2"), "QTDE_INCONSISTENCIAS").toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("T3"), "GERADO").toString(), QStringLiteral("Não"));
    EXPECT_EQ(valor(QStringLiteral("T1"), "DESCRICAO_SITUACAO_APROVACAO").toString(), QStringLiteral("Pendente"));
    EXPECT_TRUE(valor(QStringLiteral("T1"), "USUARIO_APROVA").isNull());
    EXPECT_EQ(valor(QStringLiteral("T2"), "DESCRICAO_SITUACAO_APROVACAO").toString(), QStringLiteral("Aguardando Aprovação"));
    EXPECT_EQ(valor(QStringLiteral("T2"), "USUARIO_APROVA").toString(), QStringLiteral("GERENTE"));
    EXPECT_EQ(valor(QStringLiteral("T3"), "DESCRICAO_SITUACAO_APROVACAO").toString(), QStringLiteral("Reprovado"));
    EXPECT_EQ(valor(QStringLiteral("T4"), "DESCRICAO_SITUACAO_APROVACAO").toString(), QStringLiteral("Aprovado"));
    // With no approval state stored, the title is taken as approved by the user who created it.
    EXPECT_EQ(valor(QStringLiteral("T4"), "SITUACAO_APROVA").toString(), QStringLiteral("A"));
    EXPECT_EQ(valor(QStringLiteral("T4"), "USUARIO_APROVA").toString(), QStringLiteral("QUIRA"));
    // The approval date: the creation's when never sent to approval, none while pending.
    EXPECT_EQ(valor(QStringLiteral("T4"), "DATA_APROVA"), QVariant(makeDateTime(QDate(2025, 2, 1), QTime(0, 0))));
    EXPECT_EQ(valor(QStringLiteral("T2"), "DATA_APROVA"), QVariant(makeDateTime(QDate(2025, 3, 5), QTime(0, 0))));
    EXPECT_TRUE(valor(QStringLiteral("T1"), "DATA_APROVA").isNull());
    // The column is computed, so its type is checked too: as text it would neither sort nor format
    // as a date.
    EXPECT_EQ(lista->Q_Titulo_Receber->FieldByName(QStringLiteral("DATA_APROVA"))->DataType(), db::FieldType::DateTime);
    EXPECT_EQ(valor(QStringLiteral("T1"), "CIDADE_CLIENTE").toString(), QStringLiteral("CAMPINAS"));
    EXPECT_EQ(valor(QStringLiteral("T3"), "CIDADE_CLIENTE").toString(), QStringLiteral("PIRACICABA"));

    db::Query& q = *lista->Q_Titulo_Receber;
    q.Locate(QStringLiteral("NUMERO_TITULO"), QStringLiteral("T1"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR"))->DisplayText(), QStringLiteral("1.234,56"));
    q.Locate(QStringLiteral("NUMERO_TITULO"), QStringLiteral("T2"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("MORA_DIARIA"))->DisplayText(), QStringLiteral("0,3300"));
    // The currency sign belongs to the column's format, and for a negative value the minus goes
    // before it.
    EXPECT_EQ(formatFloat(lista->colGerar->GridView()->ColumnByFieldName(QStringLiteral("VALOR"))->DisplayFormat(), -10.0),
              QStringLiteral("-R$ 10,00"));
}

// Marks are posted to the query's own rows, and this test follows them from there to the status
// boxes and the row colours. The inconsistency stored for T2 makes it the one row with a button in
// colGerado.
TEST_F(ListaTitulosTest, MarksPostWithoutRulesOrStatementsAndRowsAreColoured)
{
    banco.sql().execute(QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_RECEB_INCONSISTENCIA (ID_TITULO_RECEB_INCONSISTENCIA, "
                                       "SEQUENCIAL_TITULO_RECEBER, MENSAGEM) VALUES (11, 102, 'Sem conta')"));
    lista->Show();
    lista->DBLookupComboBox1->SetKeyValue(1);
    // Switching the filters on takes the grid out of grid mode, which is checked after the search
    // below.
    lista->ToggleSwitchFiltros->SetState(ui::tssOn);
    pesquisa(QString(CamposPesquisa().at(0)), QStringLiteral("Contendo"), QString());
    EXPECT_FALSE(lista->view_TituloReceber->DataController().GridMode());
    QStringList rastro;
    // Installed after the search, so the trace holds just the statements sent while the marks are
    // set. None is expected.
    banco.sql().setTrace([&rastro](const QString& s) { rastro << s; });
    lista->b_SelecionarTodos->Click();
    db::Query& q = *lista->Q_Titulo_Receber;
    int marcados = 0;
    // CHECK is 1 on a marked row and 0 otherwise, so the sum is the number of marked titles: 4
    // here, and 0 after the inversion.
    for (q.First(); !q.Eof(); q.Next())
        marcados += q.FieldByName(QStringLiteral("CHECK"))->AsInteger();
    EXPECT_EQ(marcados, 4);
    EXPECT_TRUE(rastro.isEmpty()) << rastro.join(u'\n').toStdString();
    // The selection flag has to be down again after the marking, so that later edits are treated
    // as ordinary ones.
    EXPECT_FALSE(lista->Estado.vSelecao);
    lista->b_InverterSelecao->Click();
    marcados = 0;
    for (q.First(); !q.Eof(); q.Next())
        marcados += q.FieldByName(QStringLiteral("CHECK"))->AsInteger();
    EXPECT_EQ(marcados, 0);
    // The trace refers to a local list, while the database lives on through TearDown, so it is
    // removed before the test ends.
    banco.sql().setTrace({});

    // Unchecking the last status box checks the other one back.
    lista->CheckBox1->SetChecked(true);
    lista->CheckBox2->SetChecked(false);
    lista->CheckBox3->SetChecked(false);
    // SetChecked prepares the state and click acts as the user. The first box is the last one
    // checked here, so unchecking it brings the second back, and the same is then tried the other
    // way round.
    lista->CheckBox1->click();
    EXPECT_TRUE(lista->CheckBox2->Checked());
    lista->CheckBox1->SetChecked(false);
    lista->CheckBox2->click();
    EXPECT_TRUE(lista->CheckBox1->Checked());

    // Colours: overdue red, open blue, written off black; a selected row white on navy.
    auto* site = lista->grd_TituloReceber->Site();
    auto& controller = lista->view_TituloReceber->DataController();
    // Finds the row by title number, since no order is set and the position of a title is not
    // fixed, and returns how its first cell is drawn.
    auto cor = [&](const char* numero) {
        int achada = 0;
        for (int row = 0; row < controller.RecordCount(); ++row)
            if (lista->view_TituloReceber->Rows(row).AsString(QStringLiteral("NUMERO_TITULO")) == QLatin1String(numero))
                achada = row;
        return site->cellDraw(achada, 0);
    };
    // A selected row has its own colours, which would hide those of the status, so selection and
    // focus are cleared first.
    site->clearRowSelection();
    lista->view_TituloReceber->DataController().SetFocusedRowIndex(-1);
    EXPECT_EQ(cor("T2").TextColor, ui::clRed);
    EXPECT_EQ(cor("T1").TextColor, ui::clBlue);
    EXPECT_EQ(cor("T3").TextColor, ui::clBlack);
    EXPECT_EQ(cor("T4").TextColor, ui::clBlack);
    for (int row = 0; row < controller.RecordCount(); ++row) {
        const ui::grid::GridRow linha = lista->view_TituloReceber->Rows(row);
        EXPECT_EQ(lista->colGerado->HasCellButton(linha), linha.AsString(QStringLiteral("NUMERO_TITULO")) == QLatin1String("T2"));
    }
    EXPECT_EQ(lista->colGerado->CellButtonHint(), QStringLiteral("Visualizar as inconsistências"));
    lista->view_TituloReceber->SelectRow(0);
    const ui::grid::GridCellDraw selecionada = site->cellDraw(0, 0);
    if (selecionada.Selected) {
        EXPECT_EQ(selecionada.TextColor, ui::clWhite);
        EXPECT_EQ(selecionada.Color, ui::clNavy);
    }
}

// A mark is not a change of the title: storing a title later (the record screen, the due-date
// extension) writes that title alone, and what another workstation changed on the marked titles
// meanwhile stays.
TEST_F(ListaTitulosTest, MarksAreNotWrittenBackWhenATitleIsStored)
{
    lista->Show();
    lista->DBLookupComboBox1->SetKeyValue(1);
    pesquisa(QString(CamposPesquisa().at(0)), QStringLiteral("Contendo"), QString());
    lista->b_SelecionarTodos->Click();
    db::Query& q = *lista->Q_Titulo_Receber;
    // The four marks have been posted, yet the query has no pending updates, so a later
    // ApplyUpdates has nothing to write for them.
    EXPECT_FALSE(q.UpdatesPending());

    // A second session plays the other workstation. The list has already loaded T1 with 1.234,56,
    // so writing that row back would undo the 777 stored next.
    std::unique_ptr<db::Session> outra = banco.otherSession();
    outra->execute(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET VALOR = 777 WHERE SEQUENCIAL_TITULO_RECEBER = 101"));

    // The title the user stores: T2 with a new discount, marked like the others.
    ASSERT_TRUE(q.Locate(QStringLiteral("NUMERO_TITULO"), QStringLiteral("T2")));
    // The flag is up while the discount is posted. A real change of a field must reach the
    // database even then, unlike a mark.
    lista->Estado.vSelecao = true;
    q.Edit();
    q.FieldByName(QStringLiteral("DESCONTO"))->SetAsFloat(15);
    q.Post();
    lista->Estado.vSelecao = false;
    // ApplyUpdates sends the cached changes to the database, and CommitUpdates then clears them
    // from the cache.
    q.ApplyUpdates();
    q.CommitUpdates();

    // Reads through the other session to see what the database holds and not what the list still
    // shows. A whole number may come back as an integer, so both kinds are turned into a double.
    auto valor = [&](const char* coluna, int chave) {
        const db::Value v = outra->queryValue(
            QStringLiteral("SELECT %1 FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %2").arg(QLatin1String(coluna)).arg(chave));
        return v.type == db::ValueType::Integer ? double(v.i) : v.f;
    };
    EXPECT_DOUBLE_EQ(valor("VALOR", 101), 777);
    EXPECT_DOUBLE_EQ(valor("DESCONTO", 102), 15);
    // The marks stay on the screen.
    int marcados = 0;
    for (q.First(); !q.Eof(); q.Next())
        marcados += q.FieldByName(QStringLiteral("CHECK"))->AsInteger();
    EXPECT_EQ(marcados, 4);
}

// Checks the printed texts first by laying out the report directly, then the button's path with
// its preview.
TEST_F(ListaTitulosTest, ListingShowsTheFiltersAndTheTotals)
{
    lista->Show();
    lista->DBLookupComboBox1->SetKeyValue(1);
    pesquisa(QString(CamposPesquisa().at(0)), QStringLiteral("Contendo"), QString());
    // Fills the report from the current search, so the company and the search have to be set
    // before it is called.
    lista->MontaRelatorio();
    const report::Document& doc = lista->ppRelatorio->prepare();
    const QStringList textos = doc.texts();
    // The totals cover T1 to T4. Values: 1.234,56 + 1.000,00 + 890,40 + 500,00 = 3.624,96.
    // Received: 890,40 + 500,00 = 1.390,40. Still to receive: 1.234,56 + 1.022,97 = 2.257,53, with
    // the fine and interest of T2 included.
    for (const char* t : {"Listagem de Títulos a Receber", "Abertos", "Liquidados", "Vencidos", "Empresa:",
                          "(01) Quira Demonstração Indústria Ltda", "Total", "3.624,96", "1.390,40", "2.257,53", "Emissão:", "QUIRA"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(textos.count(QStringLiteral("X")), 3);   // the three boxes checked

    // Through B_Print: previewed, the grid's updates back on afterwards.
    bool previu = false;
    // The preview is modal and would hold up the click, so the driver notes that it appeared and
    // closes it.
    ui::Application().SetModalDriver([&previu](ui::TForm& f) {
        previu = previu || f.Name() == QStringLiteral("F_Preview");
        f.Close();
    });
    lista->B_Print->Click();
    ui::Application().SetModalDriver({});
    EXPECT_TRUE(previu);
    // Printing holds back the controls while it runs through the rows. If they were not released,
    // the grid would stop following the query.
    EXPECT_FALSE(lista->Q_Titulo_Receber->ControlsDisabled());
}

// The form relates the titles in list 33 when it is destroyed, and does so only if an invoice or
// order was set in Estado. The first half frees it without either and expects no new rows; the
// second half sets an invoice.
TEST_F(ListaTitulosTest, DestroyRelatesTheInstalmentsToTheInvoice)
{
    const QString todas = QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER");
    // The table may already hold rows from the demo, so the checks compare with this count and not
    // with zero.
    const auto antes = banco.sql().queryValue(todas).i;
    InsereClausulaIn(33, 101.0);
    InsereClausulaIn(33, 102.0);
    InsereClausulaIn(33, 999.0);   // not a title: nothing for it
    lista->Free();
    lista = nullptr;
    EXPECT_EQ(banco.sql().queryValue(todas).i, antes);

    lista = ui::TForm::Create<TF_Titulo_Receber_Novo>(&ui::Application());   // empties list 33
    // The list is filled again after the form is created, because creating it clears what was
    // there.
    InsereClausulaIn(33, 101.0);
    InsereClausulaIn(33, 102.0);
    InsereClausulaIn(33, 999.0);
    lista->Estado.vSeqNotaSaida = 900;
    // An order of 0 means there is none and is stored as NULL, which the query below looks for.
    lista->Estado.vSeqPedido = 0;
    lista->Free();
    lista = nullptr;
    EXPECT_EQ(banco.sql().queryValue(QStringLiteral("SELECT COUNT(*) FROM QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER "
                                                    "WHERE SEQUENCIAL_NOTA_SAIDA = 900 AND SEQUENCIAL_PEDIDO IS NULL "
                                                    "AND SEQUENCIAL_TITULO_RECEBER IN (101, 102)")).i,
              2);
    // Three keys were listed but two rows were added: 999 matches no title and leaves nothing
    // behind.
    EXPECT_EQ(banco.sql().queryValue(todas).i, antes + 2);
}

// These rules are free functions working on plain text, so the test needs neither the database nor
// the form.
TEST(ListaTitulosRegras, OperatorsNormalisationAndOrdering)
{
    EXPECT_EQ(CamposPesquisa().size(), 22);
    EXPECT_EQ(CamposPesquisa().first(), QStringLiteral("Numero Titulo"));
    EXPECT_EQ(CamposPesquisa().last(), QStringLiteral("Data Vencimento (Período)"));
    // The counts guard the tables the search depends on: a field added or removed shifts the
    // indexes by which operators and criteria are found.
    EXPECT_EQ(TodosBlocos().size(), 29);
    EXPECT_EQ(OperadoresCampo(11).first(), QStringLiteral("="));
    EXPECT_EQ(OperadoresCampo(4).first(), QStringLiteral("Contendo"));
    EXPECT_EQ(OperadoresCampo(4).at(3), QStringLiteral("="));
    for (const char* t : {"sim", "SIM", "Sim"})
        EXPECT_EQ(NormalizaBoletoGerado(QString::fromLatin1(t)), QStringLiteral("Sim"));
    for (const char* t : {"nao", "NAO", "não", "NÃO"})
        EXPECT_EQ(NormalizaBoletoGerado(QString::fromUtf8(t)), QStringLiteral("Não"));
    // A word that is neither yes nor no comes back unchanged.
    EXPECT_EQ(NormalizaBoletoGerado(QStringLiteral("talvez")), QStringLiteral("talvez"));
    // The flag stands for descending. A descending column carries a space after DESC, which is why
    // the text has one before the comma and the form's single-column order ends in one.
    EXPECT_EQ(OrdenacaoDasColunas({{QStringLiteral("DATA_VENCIMENTO"), true}, {QStringLiteral("NUMERO_TITULO"), false}}),
              QStringLiteral("DATA_VENCIMENTO DESC ,NUMERO_TITULO ASC"));
    // A name that is no plain column name gives an empty order, so it cannot bring statement text
    // in through the grid.
    EXPECT_EQ(OrdenacaoDasColunas({{QStringLiteral("1; DROP TABLE X"), true}}), QString());

    // AplicaOperador: LIKE for the pattern operators, the operator itself otherwise, on the block's lines only.
    db::Query q;
    // Each criterion sits between its (I) and (F) markers on a line of its own, and == holds the
    // place of the operator. Having two blocks shows that changing one leaves the other alone.
    q.SQL().SetText(QStringLiteral("SELECT 1 FROM DUAL WHERE 1 = 1\n/*CRITERIO-04(I)*/ AND A == :A /*CRITERIO-04(F)*/\n"
                                   "/*CRITERIO-11(I)*/ AND B == :B /*CRITERIO-11(F)*/"));
    AplicaOperador(q, QStringLiteral("CRITERIO-04"), QStringLiteral("Iniciado"));
    AplicaOperador(q, QStringLiteral("CRITERIO-11"), QStringLiteral("<>"));
    EXPECT_TRUE(q.SQL().Text().contains(QStringLiteral("AND A LIKE :A")));
    EXPECT_TRUE(q.SQL().Text().contains(QStringLiteral("AND B <> :B")));
    // The operator goes into the statement as text and cannot be bound, so one that is not in the
    // known list is refused with an exception.
    EXPECT_THROW(AplicaOperador(q, QStringLiteral("CRITERIO-04"), QStringLiteral("= 1 OR 1")), Exception);
}

} // namespace

namespace {

// The demo as it stands: the export title 7 in US$ with its order references, the boletos of
// titles 1 and 4, the failed batch of title 5, the bordero of title 12.
TEST(ListaTitulosDemo, OrderReferencesDollarColumnsBoletosAndBordero)
{
    ui::SetScriptFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    Clock::setFixed(Agora);
    test::ModuleTestDatabase banco(true);
    banco.setServerNow(Agora);
    ui::TScopedDialogs dialogos;
    auto* lista = ui::TForm::Create<TF_Titulo_Receber_Novo>(&ui::Application());
    db::Query& q = *lista->Q_Titulo_Receber;
    // Company 0 and all three states bring in the whole permitted demo, so any title can be found
    // by its key.
    q.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(0);
    q.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(0);
    for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
        q.ParamByName(QLatin1String(p)).SetAsString(QStringLiteral("S"));
    q.Open();
    // Looks the title up by its key, because the demo's titles are not known here by number. The
    // key is added to the failure message.
    auto campo = [&q](int chave, const char* nome) {
        EXPECT_TRUE(q.Locate(QStringLiteral("CHAVE"), chave)) << chave;
        return q.FieldByName(QLatin1String(nome))->Value();
    };
    EXPECT_EQ(campo(7, "NUMERO_INVOICE").toString(), QStringLiteral("INV-2025-007"));
    EXPECT_EQ(campo(7, "NUMERO_ORDEM_VENDA").toInt(), 3001);
    EXPECT_EQ(campo(7, "NUMERO_REFERENCIA_FRIGORIFICO").toString(), QStringLiteral("FRG-2025-014"));
    EXPECT_EQ(campo(7, "NUMERO_REFERENCIA_CLIENTE").toString(), QStringLiteral("PO-88231"));
    EXPECT_EQ(campo(7, "NOTA_SAIDA").toInt(), 1250);
    EXPECT_EQ(campo(7, "CIFRA").toString(), QStringLiteral("US$"));
    EXPECT_NEAR(campo(7, "VALOR_ATUALIZADO").toDouble(), 12000.00, 0.001);
    EXPECT_NEAR(campo(7, "VALOR_CAMBIO").toDouble(), 5.8412, 1e-9);
    // The conversion uses the title's own rate, 5,8412, and not today's 5,8150: 12.000,00 x 5,8412
    // = 70.094,40. The next column divides the same amount by that rate.
    EXPECT_NEAR(campo(7, "VALOR_CONVERTIDO").toDouble(), 12000.00 * 5.8412, 0.001);
    EXPECT_NEAR(campo(7, "VALOR_ATUALIZADO_DOLAR").toDouble(), 12000.00 / 5.8412, 0.001);
    EXPECT_NEAR(campo(7, "COTACAO_HOJE").toDouble(), 5.8150, 1e-9);
    // The text joins the date of the clock and the day's rate, written with five decimals.
    EXPECT_EQ(campo(7, "COTACAO_DIA").toString(), QStringLiteral("10/03/2025 - 5,81500"));
    EXPECT_EQ(campo(7, "CIFRA_MOEDA_NACIONAL").toString(), QStringLiteral("R$"));
    EXPECT_EQ(campo(1, "GERADO").toString(), QStringLiteral("Sim"));
    EXPECT_EQ(campo(4, "GERADO").toString(), QStringLiteral("Sim"));
    // The failed batch left title 5 with an inconsistency and no boleto, so it counts as not
    // generated.
    EXPECT_EQ(campo(5, "GERADO").toString(), QStringLiteral("Não"));
    EXPECT_EQ(campo(5, "QTDE_INCONSISTENCIAS").toInt(), 1);
    EXPECT_EQ(campo(5, "QTDE_BOLETOS").toInt(), 0);
    EXPECT_EQ(campo(12, "SEQUENCIAL_BORDERO").toInt(), 1);

    // Searches through the order references and the bordero.
    lista->Show();
    // A shorter form of the fixture's search: the operator is fixed to "=", the status boxes stay
    // as they are, and the result is the list of keys, sorted because the query sets no order.
    auto pesquisa = [lista, &q](const QString& nomeCampo, const QString& valor) {
        lista->ComboBox1->SetItemIndex(CamposPesquisa().indexOf(nomeCampo));
        lista->ComboBox1Change(lista->ComboBox1);
        lista->ComboBox2->SetItemIndex(lista->ComboBox2->Items().indexOf(QStringLiteral("=")));
        lista->Word_Search->SetText(valor);
        lista->B_Pesquisa->Click();
        QList<int> chaves;
        for (q.First(); !q.Eof(); q.Next())
            chaves << q.FieldByName(QStringLiteral("CHAVE"))->AsInteger();
        std::sort(chaves.begin(), chaves.end());
        return chaves;
    };
    // The list starts with open titles not yet due, so the other two boxes are checked to let the
    // searches reach titles of any status.
    lista->CheckBox2->SetChecked(true);
    lista->CheckBox3->SetChecked(true);
    EXPECT_EQ(pesquisa(QStringLiteral("No. Ordem Venda"), QStringLiteral("3001")), QList<int>{7});
    // Typed in small letters and still found, since the search text is put in capitals before it
    // is bound.
    EXPECT_EQ(pesquisa(QStringLiteral("Invoice"), QStringLiteral("inv-2025-007")), QList<int>{7});
    // One invoice can stand behind several titles, so the search returns both.
    EXPECT_EQ(pesquisa(QStringLiteral("Nota Saida"), QStringLiteral("1201")), (QList<int>{4, 5}));
    EXPECT_EQ(pesquisa(QStringLiteral("Borderô"), QStringLiteral("1")), QList<int>{12});
    // Freed before the local database goes out of scope, and before the dialogs are verified, as
    // TearDown does for the fixture.
    lista->Free();
    dialogos->Verify();
    Clock::reset();
}

} // namespace
