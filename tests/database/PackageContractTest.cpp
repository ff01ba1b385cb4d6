// What callers rely on from each server package member, on the engine QUIRA_DB_ENGINE names:
// the embedded engine's C++ stand-ins and the server's PL/pgSQL forms answer alike.

#include "platform/base/DateTime.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace quira;
using namespace quira::db;

namespace {

// Fixture behind the tests here: each one starts on a fresh schema with the clock of its main
// session held still, puts in the few rows it needs, calls a package member through SQL and
// compares the answer as text. Rows and session settings therefore never reach the next test, and
// keys such as company 9 or title 1 can be used again with other data.
class PackageContract : public ::testing::Test {
protected:
    // Runs before each test. The database must exist before the clock is set, because s() reaches
    // through db_.
    void SetUp() override
    {
        // Schema content gives the tables without the demo's titles, which is why tests below can
        // expect exact totals such as two receivable titles after two inserts.
        db_ = test::createTestDatabase(test::TestContent::Schema);
        // Thursday 17/12/2026, 10:00. SYSDATE and the members that default to the current day read
        // this clock, so the late days in the expected amounts stay fixed. It is set on the main
        // session; the sessions that openSession gives are not touched here.
        s().setServerClock([] { return QDateTime(QDate(2026, 12, 17), QTime(10, 0)); });
    }
    // The main session belongs to db_, so the reference must not outlive it.
    Session& s() { return db_->session(); }
    // Amounts with the digits a float carries for sure (12), so that 1021.32 reads as written.
    QString text(const QString& sql, const BindList& binds = {}, int digits = 17)
    {
        // One row and one column are read; a member that gives several facts is therefore asked
        // for them joined in one text.
        const Value v = s().queryValue(sql, binds);
        // The text is built from the type the engine answered with, so that a whole number reads
        // "300" without a decimal part, whichever numeric type carries it.
        switch (v.type) {
        // A visible marker keeps null apart from an empty text and from 0, a difference many
        // expectations below depend on.
        case ValueType::Null: return QStringLiteral("<null>");
        case ValueType::Integer: return QString::number(v.i);
        // With the default 17 digits a double shows its binary tail: 0.1 would read
        // 0.10000000000000001. Tests that expect decimal amounts pass 12.
        case ValueType::Float: return QString::number(v.f, 'g', digits);
        // Seconds are dropped; tests that need another form of date call to_char in the SQL.
        case ValueType::DateTime: return v.dt.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        default: return v.s;
        }
    }
    // Owns the database and its main session; gtest builds a new fixture object for each test, so
    // it is never shared between tests.
    std::unique_ptr<test::TestDatabase> db_;
};

// The current company is state of one session, while the rights come from the employee row whose
// user name matches the session's user.
TEST_F(PackageContract, CompanyOfTheSessionAndTheUsersRights)
{
    // A session that has chosen no company works in company 1. The call is written without
    // parentheses here and with them below, as both forms must parse.
    EXPECT_EQ(text(QStringLiteral("select QUIRA.PKG_QUIRA.GET_EMPRESA from dual")), QStringLiteral("1"));
    // A procedure is run as an anonymous block with a named bind, not as a select.
    s().execute(QStringLiteral("BEGIN QUIRA.PKG_QUIRA.SET_EMPRESA(:e); END;"), {{QStringLiteral("e"), Value::integer(2)}});
    EXPECT_EQ(text(QStringLiteral("select QUIRA.PKG_QUIRA.GET_EMPRESA() from dual")), QStringLiteral("2"));
    // Another session keeps its own company.
    auto other = db_->openSession();
    // This session is opened after the first one moved to company 2 and still answers 1, so the
    // choice is neither stored in a table nor shared.
    EXPECT_EQ(other->queryValue(QStringLiteral("select QUIRA.PKG_QUIRA.GET_EMPRESA from dual")).i, 1);
    // Null is refused with an error instead of clearing the company or going back to 1.
    EXPECT_THROW(s().execute(QStringLiteral("BEGIN QUIRA.PKG_QUIRA.SET_EMPRESA(NULL); END;")), EDatabaseError);

    // No employee row exists yet, so the right is unknown and reads as null, not as 0.
    EXPECT_EQ(text(QStringLiteral("select QUIRA.PKG_QUIRA.GET_NO_INSERT from dual")), QStringLiteral("<null>"));
    // The user name is stored in lower case with blanks around it on purpose: the lookup has to
    // trim it and ignore case to match the session's user QUIRA.
    s().execute(QStringLiteral("insert into QUIRA_RH.FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, NO_INSERT, NO_UPDATE, NO_DELETE) "
                               "values (1, 'Ana', ' quira ', 1, 0, 1)"));
    // The three flags are joined in the order insert, update, delete. The stored 1, 0, 1 gives
    // "101"; three different columns mixed up or one left null would change the text.
    EXPECT_EQ(text(QStringLiteral("select QUIRA.PKG_QUIRA.GET_NO_INSERT || QUIRA.PKG_QUIRA.GET_NO_UPDATE || QUIRA.PKG_QUIRA.GET_NO_DELETE from dual")),
              QStringLiteral("101"));
}

// The permission to see a company is checked both through the function and through the view, which
// have to agree on the same USUARIO_EMPRESA row.
TEST_F(PackageContract, CompaniesTheUserMaySeeAndDigitsOfAText)
{
    // Company 3 must exist as well as the permission row of the next insert.
    s().execute(QStringLiteral("insert into QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (3, 'Três')"));
    s().execute(QStringLiteral("insert into QUIRA.USUARIO_EMPRESA (USERNAME, CODIGO_EMPRESA) values ('QUIRA', 3)"));
    // Company 3 is granted and gives 1; company 4 has no row and gives 0; null gives 0 too, not
    // null. The three digits in "100" show that each call answered.
    EXPECT_EQ(text(QStringLiteral("select QUIRA.PERMISSAO_EMPRESA(3) || QUIRA.PERMISSAO_EMPRESA(4) || QUIRA.PERMISSAO_EMPRESA(NULL) from dual")),
              QStringLiteral("100"));
    // The view lists the granted company once, so a join with it does not repeat rows.
    EXPECT_EQ(text(QStringLiteral("select count(*) from QUIRA.EMPRESAS_PERMITIDAS where CODIGO_EMPRESA = 3")), QStringLiteral("1"));
    // Point, hyphen, slash and letter are all dropped and the order of the digits is kept.
    EXPECT_EQ(text(QStringLiteral("select QUIRA.SO_NUMERO('12.345-6/a') from dual")), QStringLiteral("123456"));
    // When no digit is left the answer is null, not an empty text, so callers can test it with "is
    // null" or nvl.
    EXPECT_EQ(text(QStringLiteral("select QUIRA.SO_NUMERO('abc') from dual")), QStringLiteral("<null>"));
}

// Three ways through the message function: an application error loses its code and stack, a known
// engine error is translated, and any other text passes as it came.
TEST_F(PackageContract, ErrorTextsTheUserReads)
{
    // The input has two lines. The "ORA-20001: " prefix goes, and so does the second line with the
    // place of the error, which leaves just the sentence raised by the application.
    EXPECT_EQ(text(QStringLiteral("select QUIRA.PKG_ERRO.MENSAGEM_ERRO(:m) from dual"),
                   {{QStringLiteral("m"), Value::text(QStringLiteral("ORA-20001: Título já liquidado.\nORA-06512: at line 1"))}}),
              QStringLiteral("Título já liquidado."));
    // An error of the engine itself has no sentence meant for the user, so the code 01476 is
    // replaced by a Portuguese text.
    EXPECT_EQ(text(QStringLiteral("select QUIRA.PKG_ERRO.MENSAGEM_ERRO(:m) from dual"), {{QStringLiteral("m"), Value::text(QStringLiteral("ORA-01476: divisor is equal to zero"))}}),
              QStringLiteral("Divisão por zero."));
    // Without an ORA code there is nothing to cut or translate, and the text must not be lost.
    EXPECT_EQ(text(QStringLiteral("select QUIRA.PKG_ERRO.MENSAGEM_ERRO(:m) from dual"), {{QStringLiteral("m"), Value::text(QStringLiteral("algo"))}}),
              QStringLiteral("algo"));
}

// Members that take their input as arguments, apart from the due-date release, which looks up the
// row inserted before the loop.
TEST_F(PackageContract, TitleNumbersReleasesAndDueDates)
{
    // Suffix 2 under mask '000' is padded to 002, and a null suffix leaves the bare number without
    // a separator. Mask 'A' counts in letters: 26 is Z, 27 is AA, so 28 is AB. With null separator
    // and mask the defaults are "/" and two digits. For due dates, 19/12/2026 is a Saturday and
    // moves to Monday the 21st, losing its 15:00; Friday the 18th stays.
    struct Case {
        const char* call;
        const char* expected;
    } cases[] = {
        {"QUIRA_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER(1, '123', 2, '-', '000')", "123-002"},
        {"QUIRA_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER(1, '123', NULL, '-', '000')", "123"},
        {"QUIRA_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER(1, '123', 28, '/', 'A')", "123/AB"},
        {"QUIRA_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER(1, '123', 3, NULL, NULL)", "123/03"},
        {"to_char(QUIRA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(1, to_date('19/12/2026 15:00', 'DD/MM/YYYY HH24:MI')), 'DD/MM/YYYY HH24:MI')",
         "21/12/2026 00:00"},
        {"to_char(QUIRA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(1, to_date('18/12/2026', 'DD/MM/YYYY')), 'DD/MM/YYYY')", "18/12/2026"},
        {"QUIRA_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR(1, 7, 'NF1', 'quira', to_date('20/12/2026 08:00', 'DD/MM/YYYY HH24:MI'))", "1"},
        {"QUIRA_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR(1, 7, 'NF1', 'outro', to_date('20/12/2026', 'DD/MM/YYYY'))", "0"},
        {"QUIRA_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR(1, 7, 'NF1', 'quira', NULL)", "0"},
    };
    // The release is for user 'QUIRA' and the day 20/12/2026. The cases ask for it as 'quira' at
    // 08:00 and still get 1, so case and time of day are ignored; another user or a null date gets
    // 0.
    s().execute(QStringLiteral("insert into QUIRA_FIN.LIBERACAO_VENCIMENTO_PAGAR (ID_LIBERACAO_VENCIMENTO, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
                               "NUMERO_TITULO, USUARIO_LIBERADO, DATA_VENCIMENTO) values (1, 1, 7, 'NF1', 'QUIRA', to_date('20/12/2026', 'DD/MM/YYYY'))"));
    // The release cases need the row above, so the loop must stay after the insert. The call text
    // is printed on failure, since all the cases share one assertion.
    for (const Case& k : cases)
        EXPECT_EQ(text(QStringLiteral("select %1 from dual").arg(QString::fromUtf8(k.call))).toStdString(), std::string(k.expected)) << k.call;
}

// Open amount is the value less what was received, with a floor at zero.
TEST_F(PackageContract, OpenAmountOfAReceivableTitle)
{
    // Both titles carry company 9, so it is inserted before them.
    s().execute(QStringLiteral("insert into QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (9, 'Nove')"));
    // A half unit is received so that the answer has a decimal part: 1500 - 0.5 = 1499.5.
    s().execute(QStringLiteral("insert into QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, DATA_VENCIMENTO, VALOR, "
                               "NUMERO_TITULO, VALOR_RECEBIDO) values (1, 9, to_date('20/12/2026', 'DD/MM/YYYY'), 1500, 'T1', 0.5)"));
    // More was received than the title is worth, 12 against 10, to reach the floor.
    s().execute(QStringLiteral("insert into QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, DATA_VENCIMENTO, VALOR, "
                               "NUMERO_TITULO, VALOR_RECEBIDO) values (2, 9, to_date('20/12/2026', 'DD/MM/YYYY'), 10, 'T2', 12)"));
    // The comparison is done inside the SQL, so the test does not depend on which numeric type or
    // how many decimals the engine answers with.
    EXPECT_EQ(text(QStringLiteral("select case when QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(1) = 1499.5 then 'sim' else 'nao' end from dual")),
              QStringLiteral("sim"));
    // 10 - 12 would be -2; an overpaid title has 0 open, never a negative amount.
    EXPECT_EQ(text(QStringLiteral("select case when QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(2) = 0 then 'sim' else 'nao' end from dual")),
              QStringLiteral("sim"));
    // Title 3 does not exist. Null tells this apart from a title with nothing open, which gives 0.
    EXPECT_EQ(text(QStringLiteral("select QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(3) from dual")), QStringLiteral("<null>"));
}

// The bank-withdrawal check and the complementary title made from title 1 (open 1499,50 of 1500)
// and undone again.
TEST_F(PackageContract, ComplementaryTitleAndBankWithdrawal)
{
    // The parameters of company 9 name instruction 9 as the cancellation one. Title 1 has an
    // instruction of that code and title 2 has one of code 6, so the same table holds a match and
    // a near miss. Parents come before the rows that refer to them.
    s().executeScript(QStringLiteral(
        "insert into QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (9, 'Nove');"
        "insert into QUIRA_VEN.PARAMETROS (CODIGO_EMPRESA, CODIGO_INSTRUCAO_CANCELAMENTO) values (9, 9);"
        "insert into QUIRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO) values (9, 'Pedido de baixa');"
        "insert into QUIRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO) values (6, 'Protestar');"
        "insert into QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, "
        "  VALOR_RECEBIDO, MULTA) values (1, 9, to_date('20/12/2026', 'DD/MM/YYYY'), 1500, 'T1/01', 0.5, 2);"
        "insert into QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, DATA_VENCIMENTO, VALOR, NUMERO_TITULO) "
        "  values (2, 9, to_date('20/12/2026', 'DD/MM/YYYY'), 10, 'T2');"
        "insert into QUIRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER) values (1, 9, 1);"
        "insert into QUIRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER) values (2, 6, 2);"));
    // Title 1 has the cancellation instruction and gives 1. Title 2 has an instruction, but of
    // another code, and gives 0. Title 3 does not exist and also gives 0, not null.
    EXPECT_EQ(text(QStringLiteral("select QUIRA_FIN.PKG_TITULO_RECEBER.POSSUI_RETIRADA_BANCO(1) || QUIRA_FIN.PKG_TITULO_RECEBER.POSSUI_RETIRADA_BANCO(2)"
                                  " || QUIRA_FIN.PKG_TITULO_RECEBER.POSSUI_RETIRADA_BANCO(3) from dual")),
              QStringLiteral("100"));
    // Kept as one text because it runs with different binds: nulls, zeros, codes that do not exist
    // and an origin that does not exist.
    const QString gera = QStringLiteral(
        "BEGIN QUIRA_FIN.PKG_TITULO_RECEBER.GERA_TITULO_COMPLEMENTAR(:t, :n, :c, :e, :b, :cc, :v, :o, :tv); END;");
    // Null in the optional codes is accepted. The company is not among the binds; the check below
    // shows that it is taken from the origin title.
    s().execute(gera, {{QStringLiteral("t"), Value::integer(1)}, {QStringLiteral("n"), Value::text(QStringLiteral("T1/02"))},
                       {QStringLiteral("c"), Value::null()}, {QStringLiteral("e"), Value::null()}, {QStringLiteral("b"), Value::null()},
                       {QStringLiteral("cc"), Value::null()},
                       {QStringLiteral("v"), Value::dateTime(makeDateTime(QDate(2026, 12, 28), QTime(0, 0)))},
                       {QStringLiteral("o"), Value::text(QStringLiteral("C"))}, {QStringLiteral("tv"), Value::text(QStringLiteral("VA"))}});
    // Finds the new title without knowing its key: from title 1 as origin to its conversion, and
    // from the conversion to the destination item marked 'B'. The value is multiplied by 10 so
    // that 1499.5 joins the text as the whole number 14995, free of decimal separators.
    const QString gerado = QStringLiteral(
        "select T.NUMERO_TITULO || ' ' || T.CODIGO_EMPRESA || ' ' || to_char(T.DATA_VENCIMENTO, 'DD/MM/YYYY') || ' ' || (T.VALOR * 10) from QUIRA_FIN.TITULO_RECEBER T"
        " where T.SEQUENCIAL_TITULO_RECEBER in (select D.SEQUENCIAL_TITULO_DESTINO from QUIRA_FIN.ITEM_CONVERSAO_RECEBER D, QUIRA_FIN.ITEM_CONVERSAO_RECEBER O"
        " where D.SEQUENCIAL_CONVERSAO = O.SEQUENCIAL_CONVERSAO and O.SEQUENCIAL_TITULO_ORIGEM = 1 and D.ORIGEM = 'B')");
    // Number and due date come from the binds, company 9 and the amount from title 1. The amount
    // is what was still open, 1500 - 0.5 = 1499.5, not the full value.
    EXPECT_EQ(text(gerado), QStringLiteral("T1/02 9 28/12/2026 14995"));
    // The argument is the key of the origin title, not of the title that was made.
    s().execute(QStringLiteral("BEGIN QUIRA_FIN.PKG_TITULO_RECEBER.EXCLUI_TITULO_COMPLEMENTAR(1); END;"));
    // Null because the chain from title 1 through the conversion no longer finds a destination.
    EXPECT_EQ(text(gerado), QStringLiteral("<null>"));
    // The two titles of the script remain, so undoing removes the complementary title itself and
    // not merely its link.
    EXPECT_EQ(text(QStringLiteral("select count(*) from QUIRA_FIN.TITULO_RECEBER")), QStringLiteral("2"));
    // The conversion's header row goes too; left behind, it would stand for a conversion without
    // items.
    EXPECT_EQ(text(QStringLiteral("select count(*) from QUIRA_FIN.CONVERSAO_TITULO_RECEBER")), QStringLiteral("0"));
    // The screen's empty boxes come as 0 and leave their columns empty; a commitment or species
    // that does not exist is refused with nothing written.
    auto comCodigos = [&](double empenho, double especie) {
        // Only the commitment and the species vary. Bank and account are sent as 0 each time, and
        // the codes go as floating-point values rather than integers, so the procedure must take
        // 0.0 as "not filled in".
        s().execute(gera, {{QStringLiteral("t"), Value::integer(1)}, {QStringLiteral("n"), Value::text(QStringLiteral("T1/03"))},
                           {QStringLiteral("c"), Value::real(empenho)}, {QStringLiteral("e"), Value::real(especie)},
                           {QStringLiteral("b"), Value::real(0)}, {QStringLiteral("cc"), Value::real(0)},
                           {QStringLiteral("v"), Value::dateTime(makeDateTime(QDate(2026, 12, 28), QTime(0, 0)))},
                           {QStringLiteral("o"), Value::text(QStringLiteral("C"))}, {QStringLiteral("tv"), Value::text(QStringLiteral("VA"))}});
    };
    // The first run must succeed: zeros in all four boxes are not looked up as codes.
    comCodigos(0, 0);
    // Each empty column turns into one hyphen, so "----" proves that all four are null. A stored 0
    // would show as the digit 0 in its position.
    EXPECT_EQ(text(QStringLiteral("select nvl(to_char(CODIGO_EMPENHO), '-') || nvl(to_char(ID_ESPECIE_COBRANCA), '-') || nvl(to_char(CODIGO_BANCO), '-')"
                                  " || nvl(to_char(SEQUENCIAL_CONTA_CORRENTE), '-') from QUIRA_FIN.TITULO_RECEBER where NUMERO_TITULO = 'T1/03'")),
              QStringLiteral("----"));
    // Takes T1/03 away again, so that the totals in the loop below start from two titles and no
    // conversion items.
    s().execute(QStringLiteral("BEGIN QUIRA_FIN.PKG_TITULO_RECEBER.EXCLUI_TITULO_COMPLEMENTAR(1); END;"));
    // One wrong code at a time, with the other left at 0, so that each message can come from just
    // one check. The message must name the code the user typed.
    for (const auto& [empenho, especie, texto] : {std::tuple{987654.0, 0.0, "Empenho 987654 não cadastrado."},
                                                  std::tuple{0.0, 777.0, "Espécie de cobrança 777 não cadastrada."}}) {
        // A plain try is used instead of EXPECT_THROW because the text of the error is checked as
        // well.
        try {
            comCodigos(empenho, especie);
            // Reached when no error came. ADD_FAILURE records it and goes on, so the counts below
            // and the second case still run.
            ADD_FAILURE() << texto;
        } catch (const EDatabaseError& e) {
            // Looks for the sentence inside the message, since an engine may put its own code or
            // context around it.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(texto))) << e.message().toStdString();
        }
        // Still two: the title that was refused left nothing behind, whether the check runs before
        // the insert or the work is undone after it.
        EXPECT_EQ(text(QStringLiteral("select count(*) from QUIRA_FIN.TITULO_RECEBER")), QStringLiteral("2"));
        // No item may stay either, as an item without its title would mislead later lookups
        // through the conversion.
        EXPECT_EQ(text(QStringLiteral("select count(*) from QUIRA_FIN.ITEM_CONVERSAO_RECEBER")), QStringLiteral("0"));
    }
    // An origin that does not exist is refused.
    EXPECT_THROW(s().execute(gera, {{QStringLiteral("t"), Value::integer(7)}, {QStringLiteral("n"), Value::text(QStringLiteral("X"))},
                                    {QStringLiteral("c"), Value::null()}, {QStringLiteral("e"), Value::null()}, {QStringLiteral("b"), Value::null()},
                                    {QStringLiteral("cc"), Value::null()}, {QStringLiteral("v"), Value::null()},
                                    {QStringLiteral("o"), Value::text(QStringLiteral("S"))}, {QStringLiteral("tv"), Value::text(QStringLiteral("VT"))}}),
                 EDatabaseError);
}

// The order numbers of one entry invoice are joined in a single text, separated by a comma and a
// blank.
TEST_F(PackageContract, PurchaseOrdersOfAnEntryInvoice)
{
    // Invoice 7 gets its orders from highest to lowest, so the expected order cannot come from the
    // order of insertion. Invoice 8 is there to show that orders of another invoice stay out.
    for (const char* row : {"(7, 4512)", "(7, 310)", "(7, 98)", "(8, 77)"})
        s().execute(QStringLiteral("insert into QUIRA_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, NUMERO_ORDEM_COMPRA) values ")
                    + QLatin1String(row));
    const QString call = QStringLiteral("select QUIRA_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(:n) from dual");
    // Sorted as numbers: 98, 310, 4512. Sorted as text, 98 would come last, because "9" follows
    // "3" and "4".
    EXPECT_EQ(text(call, {{QStringLiteral("n"), Value::integer(7)}}), QStringLiteral("98, 310, 4512"));
    // A single order has no separator before or after it.
    EXPECT_EQ(text(call, {{QStringLiteral("n"), Value::integer(8)}}), QStringLiteral("77"));
    // An invoice without orders (and the key 0 of a title without invoice) gives the empty text.
    EXPECT_EQ(text(call, {{QStringLiteral("n"), Value::integer(0)}}), QStringLiteral("<null>"));
    // The function is also used inside another expression and with a literal key. The first three
    // characters of "98, 310, 4512" are "98,".
    EXPECT_EQ(text(QStringLiteral("select SUBSTR(QUIRA_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(7), 1, 3) from dual")),
              QStringLiteral("98,"));
}

// The amounts the list of receivable titles reads per row, with the clock at 17/12/2026: title 1
// open and 16 days late (fine 2, daily interest 0,33), title 2 partly received with a rebate and a
// gain, title 3 written off; rates of currency 2 with a day of rate 0.
TEST_F(PackageContract, ReceivableTitleAmountsAndCurrencyRates)
{
    // Currency 1 is set as the national one and has no rate rows. Currency 2 has rates on 01/12
    // and 10/12 and a rate of 0 on 15/12, which lies between the last usable rate and the clock's
    // day, so a lookup that took the newest row blindly would give 0.
    s().executeScript(QStringLiteral(
        "insert into QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (9, 'Nove');"
        "insert into QUIRA.CONFIG_QUIRA (NOME_SISTEMA, MOEDA_NACIONAL) values ('Quira', 1);"
        "insert into QUIRA_FIN.INDICE (CODIGO_INDICE, DESCRICAO) values (1, 'Real');"
        "insert into QUIRA_FIN.INDICE (CODIGO_INDICE, DESCRICAO) values (2, 'Dólar');"
        "insert into QUIRA_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) values (2, to_date('01/12/2026', 'DD/MM/YYYY'), 5.1);"
        "insert into QUIRA_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) values (2, to_date('10/12/2026', 'DD/MM/YYYY'), 5.3);"
        "insert into QUIRA_FIN.COTACAO_INDICE (CODIGO_INDICE, DATA, VALOR) values (2, to_date('15/12/2026', 'DD/MM/YYYY'), 0);"
        "insert into QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, "
        "  VALOR_RECEBIDO, MULTA, MORA_DIARIA) values (1, 9, to_date('01/12/2026', 'DD/MM/YYYY'), 1000, 'T1', 0, 2, 0.33);"
        "insert into QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, "
        "  VALOR_RECEBIDO, ABATIMENTO, VALOR_LUCRO_PERDA) values (2, 9, to_date('31/12/2026', 'DD/MM/YYYY'), 500, 'T2', 100, 50, 12.5);"
        "insert into QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, "
        "  VALOR_RECEBIDO, DATA_BAIXA, MULTA) values (3, 9, to_date('01/11/2026', 'DD/MM/YYYY'), 80, 'T3', 80, to_date('02/11/2026', 'DD/MM/YYYY'), 2);"));
    // The moment bound is 05/12 at 15:00, so calls that use :d also show that the hour does not
    // count as part of a late day.
    const BindList dia{{QStringLiteral("d"), Value::dateTime(QDateTime(QDate(2026, 12, 5), QTime(15, 0)))}};
    // Title 1 on 17/12 is 16 days late: 1000 + 2% (20) + 16 x 0.33 (5.28) = 1025.28. On 05/12 it
    // is 4 days late: 1000 + 20 + 1.32 = 1021.32. On the due date there is no charge. Title 2 is
    // 500 - 100 - 50 = 350, without its gain of 12.5. A title written off or missing gives 0.
    struct Case {
        const char* call;
        const char* expected;
    } cases[] = {
        {"QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(1)", "1025.28"},
        {"QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(1, :d)", "1021.32"},
        {"QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(1, to_date('01/12/2026', 'DD/MM/YYYY'))", "1000"},
        {"QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(2)", "350"},
        {"QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(3)", "0"},
        {"QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(99)", "0"},
        {"QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(2, SYSDATE, 1)", "100"},
        {"QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(2)", "100"},
        {"QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_LIQUIDADO(99, :d, 1)", "0"},
        {"QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_CANCELADO(1)", "0"},
        {"QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_TITULO_LUCRO_PERDA(2)", "12.5"},
        {"QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_TITULO_LUCRO_PERDA(1)", "<null>"},
        {"QUIRA_FIN.VALOR_INDICE(2, :d)", "5.1"},
        {"QUIRA_FIN.VALOR_INDICE(2, SYSDATE)", "5.3"},
        {"QUIRA_FIN.VALOR_INDICE(2, to_date('30/11/2026', 'DD/MM/YYYY'))", "<null>"},
        {"QUIRA_FIN.VALOR_INDICE(1, SYSDATE)", "1"},
        {"QUIRA_FIN.VALOR_INDICE(NULL, SYSDATE)", "<null>"},
    };
    // For the rates, 05/12 takes the one of 01/12, the newest on or before the day; 17/12 skips
    // the 0 of 15/12 and takes 5.3; 30/11 lies before the first rate and gives null. The national
    // currency answers 1 with no rate row at all.
    for (const Case& k : cases) {
        const QString call = QString::fromUtf8(k.call);
        // The date is passed only when the call's text mentions it, so no statement gets a bind it
        // does not name.
        const BindList binds = call.contains(QLatin1String(":d")) ? dia : BindList{};
        // Twelve digits let an amount such as 1025.28 read as written.
        EXPECT_EQ(text(QStringLiteral("select ") + call + QStringLiteral(" from dual"), binds, 12).toStdString(), std::string(k.expected))
            << k.call;
    }
    // The settings turn the fine into an amount and the daily interest into a percentage.
    s().execute(QStringLiteral("update QUIRA.CONFIG_QUIRA set CALCULO_MULTA = 'METODO_C', CALCULO_MORA = 'METODO_C'"));
    // Same title and same 16 days, but the 2 is now an amount and the 0.33 a percentage: 1000 + 2
    // + 16 x (0.33% of 1000 = 3.3) = 1000 + 2 + 52.8 = 1054.8.
    EXPECT_EQ(text(QStringLiteral("select QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(1) from dual")), QStringLiteral("1054.8"));
}

// The order is part of the contract: clear the list, let a posting fail and be noted, then write
// the noted entries to the table.
TEST_F(PackageContract, AccountingInconsistenciesStayInTheSession)
{
    // Starts the session with an empty list, so that what is written later comes from the one
    // failure below.
    s().execute(QStringLiteral("BEGIN QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA; END;"));
    try {
        // The call raises an error by design and at the same time remembers the inconsistency; the
        // arguments 'K1' and 'Conta sem centro' come back in the row and in the message.
        s().execute(QStringLiteral("BEGIN QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.CONTABILIZA_ONLINE(1, 'NF', '123', 'K1', 'Conta sem centro'); END;"));
        // FAIL leaves the test at once: without the error there is no noted entry for the later
        // steps to look at.
        FAIL() << "the posting must fail";
    } catch (const EDatabaseError& e) {
        // The reason passed in is put after a fixed introduction; the check allows for text that
        // the engine adds around it.
        EXPECT_TRUE(e.message().contains(QStringLiteral("CTB_ONLINE - Inconsistência na contabilização on-line: Conta sem centro")))
            << e.message().toStdString();
    }
    // The entry survives the failed statement. If it were undone together with the error, there
    // would be nothing to write here.
    s().execute(QStringLiteral("BEGIN QUIRA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;"));
    // User and date are not arguments of the posting: they are filled in from the session, and the
    // date is the one of the clock set in SetUp. A single row is expected, as a value is read
    // without a filter.
    EXPECT_EQ(text(QStringLiteral("select CHAVE || ' ' || USUARIO || ' ' || to_char(DATA, 'DD/MM/YYYY') from QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO")),
              QStringLiteral("K1 QUIRA 17/12/2026"));
    auto other = db_->openSession();
    // A second session sees none of the rows, so an accountant working at the same time does not
    // meet the inconsistencies of another user's posting.
    EXPECT_EQ(other->queryValue(QStringLiteral("select count(*) from QUIRA_FIS.INCONSISTENCIA_CONTABILIZACAO")).i, 0);
}

// Whether an account has children is decided by the parent column of the other accounts, not by a
// mark on the account itself.
TEST_F(PackageContract, AccountsWithChildren)
{
    s().execute(QStringLiteral("insert into QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (5, 'Cinco')"));
    s().execute(QStringLiteral("insert into QUIRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA) values (10, 5)"));
    // Account 11 names 10 as its parent, so the parent has to be inserted first.
    s().execute(QStringLiteral("insert into QUIRA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL_PAI) values (11, 5, 10)"));
    // Account 10 is a parent and gives 1; account 11 is a leaf and gives 0. Joined, they read
    // "10", which is not the code of the account.
    EXPECT_EQ(text(QStringLiteral("select QUIRA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(10) || QUIRA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(11) from dual")),
              QStringLiteral("10"));
}

// Two subjects share the same instructions: the permission of the session's user on each of them,
// and the link between a return of goods and the instructions it caused.
TEST_F(PackageContract, InstructionPermissionsAndTheirReturnOfGoods)
{
    // Three instructions for three outcomes: 9 and 8 have a row for QUIRA with different levels,
    // and 7 has a row for another user alone.
    s().execute(QStringLiteral("insert into QUIRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO) values (9, 'Protestar')"));
    s().execute(QStringLiteral("insert into QUIRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO) values (8, 'Nao Protestar')"));
    s().execute(QStringLiteral("insert into QUIRA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO) values (7, 'Abatimento')"));
    s().execute(QStringLiteral("insert into QUIRA_FIN.INSTRUCAO_COBRANCA_USUARIO (CODIGO_INSTRUCAO_COBRANCA, USUARIO, PERMISSAO) values (9, 'QUIRA', 0)"));
    s().execute(QStringLiteral("insert into QUIRA_FIN.INSTRUCAO_COBRANCA_USUARIO (CODIGO_INSTRUCAO_COBRANCA, USUARIO, PERMISSAO) values (8, 'QUIRA', 2)"));
    // A row for CAIXA must not count for QUIRA, even though it is the only one that instruction 7
    // has.
    s().execute(QStringLiteral("insert into QUIRA_FIN.INSTRUCAO_COBRANCA_USUARIO (CODIGO_INSTRUCAO_COBRANCA, USUARIO, PERMISSAO) values (7, 'CAIXA', 1)"));
    // The level itself is returned, not yes or no. The bar between the two keeps the boundary
    // visible.
    EXPECT_EQ(text(QStringLiteral("select QUIRA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(9) || '|' || "
                                  "QUIRA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(8) from dual")),
              QStringLiteral("0|2"));
    // No row for this user gives null, which callers can tell apart from the explicit level 0 of
    // instruction 9.
    EXPECT_EQ(text(QStringLiteral("select QUIRA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(7) from dual")), QStringLiteral("<null>"));
    // Here the function runs with a column as its argument, once per candidate row. Only
    // instruction 8 has level 2; the null of instruction 7 makes the comparison unknown, so that
    // row is left out rather than raising an error.
    EXPECT_EQ(text(QStringLiteral("select count(*) from QUIRA_FIN.INSTRUCAO_COBRANCA "
                                  "where QUIRA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(CODIGO_INSTRUCAO_COBRANCA) = 2")),
              QStringLiteral("1"));

    // Lower case, outer blanks and long bind names are kept on purpose, as the block must run in
    // this form too.
    const QString relaciona = QStringLiteral(" begin quira_ven.pkg_devolucao_pedido.relaciona_instrucao(:id_devolucao_pedido, "
                                             ":sequencial_instrucao_receber); end; ");
    // The first of two instructions for return 31.
    s().execute(relaciona, {{QStringLiteral("id_devolucao_pedido"), Value::integer(31)},
                            {QStringLiteral("sequencial_instrucao_receber"), Value::integer(1000)}});
    // Same return with another instruction: the second call must add a link, not replace the
    // first.
    s().execute(relaciona, {{QStringLiteral("id_devolucao_pedido"), Value::integer(31)},
                            {QStringLiteral("sequencial_instrucao_receber"), Value::integer(1001)}});
    // Two calls, two rows, one for each instruction.
    EXPECT_EQ(text(QStringLiteral("select count(*) from QUIRA_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO where ID_DEVOLUCAO_PEDIDO = 31")),
              QStringLiteral("2"));
    // A link without its return is refused with an error, not stored half empty.
    EXPECT_THROW(s().execute(relaciona, {{QStringLiteral("id_devolucao_pedido"), Value::null()},
                                         {QStringLiteral("sequencial_instrucao_receber"), Value::integer(1002)}}),
                 EDatabaseError);
}

// The bank's numbering type decides which counter feeds the number: 'C' uses the one of the
// current account, no type uses the bank's own, and 'X' gives no number. A title that already has
// a number keeps it.
TEST_F(PackageContract, OurNumberOfAReceivableTitle)
{
    s().execute(QStringLiteral("insert into QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (9, 'Nove')"));
    // Type 'C' and no counter of its own, so the number for this bank has to come from account 81.
    s().execute(QStringLiteral("insert into QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, TIPO_NUMERACAO_BOLETO) values (341, 'Itau', 'C')"));
    // Without a type, the bank's last number 41 is the one to go on from.
    s().execute(QStringLiteral("insert into QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, NUMERO_BOLETO) values (237, 'Bradesco', 41)"));
    s().execute(QStringLiteral("insert into QUIRA_FIN.BANCO (CODIGO_BANCO, NOME, TIPO_NUMERACAO_BOLETO) values (1, 'Brasil', 'X')"));
    s().execute(QStringLiteral("insert into QUIRA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) values (1, 341, 1234)"));
    // The account's last number is 985. The titles below all point to this account, even those of
    // the other banks, so a wrong choice of counter would show.
    s().execute(QStringLiteral("insert into QUIRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, SEQUENCIAL_AGENCIA, "
                               "NUMERO_CONTA, NUMERO_BOLETO) values (81, 9, 1, '54321', 985)"));
    // The bank number is given as a piece of SQL, quotes included, so that the same insert can
    // carry the word NULL as well as a text.
    const auto titulo = [&](int chave, int banco, const char* numero) {
        s().execute(QStringLiteral("insert into QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, DATA_VENCIMENTO, "
                                   "VALOR, NUMERO_TITULO, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, NUMERO_TITULO_BANCO) values "
                                   "(%1, 9, to_date('20/12/2026', 'DD/MM/YYYY'), 10, 'T', %2, 81, %3)")
                        .arg(chave).arg(banco).arg(QString::fromUtf8(numero)));
    };
    // A lone point stands in the field but is not a number, so the title must still get one.
    titulo(1, 341, "'.'");
    // Has a real number already. It runs after title 1, so a wrong new number would also move the
    // account's counter to 987.
    titulo(2, 341, "'1234'");
    titulo(3, 237, "NULL");
    // Blank number at a bank of type 'X', where no counter applies.
    titulo(4, 1, "' '");
    const QString gera = QStringLiteral(" begin quira_fin.pkg_titulo_receber.geranossonumero(:p_sequencial_titulo_receber); end; ");
    // One call per title, in this order; the values expected for the counters add up over the four
    // calls.
    for (int chave : {1, 2, 3, 4})
        s().execute(gera, {{QStringLiteral("p_sequencial_titulo_receber"), Value::integer(chave)}});
    // The last number 985 is raised first and then used: 985 + 1 = 986.
    EXPECT_EQ(text(QStringLiteral("select NUMERO_TITULO_BANCO from QUIRA_FIN.TITULO_RECEBER where SEQUENCIAL_TITULO_RECEBER = 1")),
              QStringLiteral("986"));
    // The counter is stored with the number just given. It moved once in four calls: title 2 kept
    // its number and title 3 took its own from the bank.
    EXPECT_EQ(text(QStringLiteral("select NUMERO_BOLETO from QUIRA_FIN.CONTA_CORRENTE where SEQUENCIAL_CONTA_CORRENTE = 81")),
              QStringLiteral("986"));
    // Running the procedure on a numbered title is harmless, which matters as the number may
    // already be printed on a boleto.
    EXPECT_EQ(text(QStringLiteral("select NUMERO_TITULO_BANCO from QUIRA_FIN.TITULO_RECEBER where SEQUENCIAL_TITULO_RECEBER = 2")),
              QStringLiteral("1234"));
    // From the bank's counter, 41 + 1 = 42, although the title also names account 81.
    EXPECT_EQ(text(QStringLiteral("select NUMERO_TITULO_BANCO from QUIRA_FIN.TITULO_RECEBER where SEQUENCIAL_TITULO_RECEBER = 3")),
              QStringLiteral("42"));
    // No number was made, and the blank reads as null afterwards.
    EXPECT_EQ(text(QStringLiteral("select NUMERO_TITULO_BANCO from QUIRA_FIN.TITULO_RECEBER where SEQUENCIAL_TITULO_RECEBER = 4")),
              QStringLiteral("<null>"));
    // A title that does not exist raises an error instead of ending quietly without a number.
    EXPECT_THROW(s().execute(gera, {{QStringLiteral("p_sequencial_titulo_receber"), Value::integer(99)}}), EDatabaseError);
}

// The transaction is found in steps: from the title to its settlements, from these to the
// transaction's settlement type, and there by the letter of the type. The portfolio comes through
// the title's collection species.
TEST_F(PackageContract, LiquidationTransactionAndPortfolioOfAReceivableTitle)
{
    // The statements run one by one in this order, with the rows that others refer to first.
    // Species 2 has no portfolio, so that a title can exist and still have none.
    for (const char* sql : {
             "insert into QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (9, 'Nove')",
             "insert into QUIRA_FIN.CARTEIRA (CODIGO_CARTEIRA, DESCRICAO) values (17, 'Simples')",
             "insert into QUIRA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, CODIGO_CARTEIRA) values (1, 'Com carteira', 17)",
             "insert into QUIRA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO) values (2, 'Sem carteira')",
             "insert into QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, "
             "ID_ESPECIE_COBRANCA) values (1, 9, to_date('20/12/2026', 'DD/MM/YYYY'), 100, 'T1', 1)",
             "insert into QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, "
             "ID_ESPECIE_COBRANCA) values (2, 9, to_date('20/12/2026', 'DD/MM/YYYY'), 100, 'T2', 2)",
             "insert into QUIRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO_BAIXA, DESCRICAO, TIPO) values (1, 'Banco', 'Banco', 'B')",
             "insert into QUIRA_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO_BAIXA, DESCRICAO, TIPO) values (2, 'Cheque', 'Cheque', 'C')",
             // Title 1 settled by bank in transactions 40 and 41, and by cheque in 39; title 2 in 42.
             "insert into QUIRA_FIN.TRANSACAO_TIPO_BAIXA (ID_TRANSACAO_TIPO_BAIXA, ID_TRANSACAO_LIQUIDACAO, CODIGO_TIPO_BAIXA) values (1, 40, 1)",
             "insert into QUIRA_FIN.TRANSACAO_TIPO_BAIXA (ID_TRANSACAO_TIPO_BAIXA, ID_TRANSACAO_LIQUIDACAO, CODIGO_TIPO_BAIXA) values (2, 41, 1)",
             "insert into QUIRA_FIN.TRANSACAO_TIPO_BAIXA (ID_TRANSACAO_TIPO_BAIXA, ID_TRANSACAO_LIQUIDACAO, CODIGO_TIPO_BAIXA) values (3, 39, 2)",
             "insert into QUIRA_FIN.TRANSACAO_TIPO_BAIXA (ID_TRANSACAO_TIPO_BAIXA, ID_TRANSACAO_LIQUIDACAO, CODIGO_TIPO_BAIXA) values (4, 42, 1)",
             "insert into QUIRA_FIN.TRANSACAO_BAIXAS_EFETUADAS (ID_TRANSACAO_BAIXAS_EFETUADAS, ID_TRANSACAO_TIPO_BAIXA, SEQUENCIAL_TITULO_RECEBER) values (1, 1, 1)",
             "insert into QUIRA_FIN.TRANSACAO_BAIXAS_EFETUADAS (ID_TRANSACAO_BAIXAS_EFETUADAS, ID_TRANSACAO_TIPO_BAIXA, SEQUENCIAL_TITULO_RECEBER) values (2, 2, 1)",
             "insert into QUIRA_FIN.TRANSACAO_BAIXAS_EFETUADAS (ID_TRANSACAO_BAIXAS_EFETUADAS, ID_TRANSACAO_TIPO_BAIXA, SEQUENCIAL_TITULO_RECEBER) values (3, 3, 1)",
             "insert into QUIRA_FIN.TRANSACAO_BAIXAS_EFETUADAS (ID_TRANSACAO_BAIXAS_EFETUADAS, ID_TRANSACAO_TIPO_BAIXA, SEQUENCIAL_TITULO_RECEBER) values (4, 4, 2)",
         })
        s().execute(QString::fromUtf8(sql));
    // Title 1 was settled by bank in 40 and 41, and the higher key, 41, is returned; the cheque in
    // 39 is seen only when type 'C' is asked. No settlement of the type and no such title both
    // give null. For the portfolio, a species without one and a missing title give null as well.
    struct Case {
        const char* call;
        const char* expected;
    } cases[] = {
        {"QUIRA_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(1, 'B')", "41"},
        {"QUIRA_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(1, 'C')", "39"},
        {"QUIRA_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(1, 'N')", "<null>"},
        {"QUIRA_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(2, 'B')", "42"},
        {"QUIRA_FIN.PKG_TITULO_RECEBER.CODIGO_TRANSACAO(3, 'B')", "<null>"},
        {"QUIRA_FIN.CARTEIRA_ATUAL(1)", "17"},
        {"QUIRA_FIN.CARTEIRA_ATUAL(2)", "<null>"},
        {"QUIRA_FIN.CARTEIRA_ATUAL(3)", "<null>"},
    };
    // Keys are whole numbers, so the default number of digits does no harm here.
    for (const Case& k : cases)
        EXPECT_EQ(text(QStringLiteral("select %1 from dual").arg(QString::fromUtf8(k.call))).toStdString(), std::string(k.expected)) << k.call;
}

// Helper functions that a single query combines: cleaning of texts, the instalment read out of a
// title's number, and the open and updated amounts with and without a date.
TEST_F(PackageContract, WhatTheBoletoDataQueryCalls)
{
    // Amounts are compared as numbers here. An engine may answer a round amount as an integer, so
    // both numeric types are brought to double first.
    const auto numero = [&](const QString& sql) {
        const Value v = s().queryValue(sql);
        return v.type == ValueType::Integer ? double(v.i) : v.f;
    };
    // Blanks inside the text go as well as those at its ends, so this is more than a trim.
    EXPECT_EQ(text(QStringLiteral("select QUIRA.RETIRA_ESPACOS(' 10, 50 ') from dual")), QStringLiteral("10,50"));
    // A text made of blanks alone ends as null, not as an empty text.
    EXPECT_EQ(text(QStringLiteral("select QUIRA.RETIRA_ESPACOS('   ') from dual")), QStringLiteral("<null>"));
    // The same cleaning applied to an account code: the blank in the middle goes and the check
    // digit joins the number.
    EXPECT_EQ(text(QStringLiteral("select QUIRA_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(341, ' 54321 0') from dual")),
              QStringLiteral("543210"));

    // Company 8 gets no parameters row and shows the default separator, while company 9 sets "-".
    // The same number can therefore be read in two ways.
    s().execute(QStringLiteral("insert into QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (8, 'Oito')"));
    s().execute(QStringLiteral("insert into QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (9, 'Nove')"));
    s().execute(QStringLiteral("insert into QUIRA_FIN.PARAMETROS (CODIGO_EMPRESA, SEPARADOR_SUFIXO_PARCELA) values (9, '-')"));
    // All the titles share value 1000, fine 2 and daily interest 0.033, so that only company,
    // number, due date and write-off tell them apart. The last argument is a piece of SQL for the
    // write-off date and becomes NULL when empty.
    const auto titulo = [&](int chave, int empresa, const char* numeroTitulo, const char* vencimento, const char* extra = "") {
        s().execute(QStringLiteral("insert into QUIRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, DATA_VENCIMENTO, "
                                   "VALOR, VALOR_RECEBIDO, MULTA, MORA_DIARIA, NUMERO_TITULO, DATA_BAIXA) values "
                                   "(%1, %2, to_date('%3', 'DD/MM/YYYY'), 1000, 0, 2, 0.033, '%4', %5)")
                        .arg(chave).arg(empresa).arg(QLatin1String(vencimento), QString::fromUtf8(numeroTitulo),
                                                     *extra ? QString::fromUtf8(extra) : QStringLiteral("NULL")));
    };
    titulo(1, 8, "000851/02", "10/12/2026");   // company without parameters: "/"
    titulo(2, 8, "000851", "10/12/2026");
    // The suffix is a letter after company 9's own separator: B is the second letter, so
    // instalment 2.
    titulo(3, 9, "000851-B", "20/12/2026");
    // The slash is not the separator of company 9, so this number has no suffix as far as the
    // function can tell. The title is also written off, for the amount checks further down.
    titulo(4, 9, "000851/02", "10/12/2026", "to_date('11/12/2026', 'DD/MM/YYYY')");
    // Title 1 splits at "/" and 02 becomes 002. Title 2 has no suffix and counts as the first
    // instalment, 001. Title 3 gives 002 from its B. Title 4 has no "-" and falls back to 001
    // despite its "/02". The result is always three digits wide here.
    EXPECT_EQ(text(QStringLiteral("select QUIRA_FIN.PARCELA(1) || ' ' || QUIRA_FIN.PARCELA(2) || ' ' || QUIRA_FIN.PARCELA(3)"
                                  " || ' ' || QUIRA_FIN.PARCELA(4) from dual")),
              QStringLiteral("002 001 002 001"));
    // A missing title gives null, unlike a title without a suffix, which gives 001.
    EXPECT_EQ(text(QStringLiteral("select QUIRA_FIN.PARCELA(99) from dual")), QStringLiteral("<null>"));

    // The open value, with or without a moment; the updated value: 2% fine and 0,033 a day late,
    // up to the date given or the server's day (17/12/2026), nothing once written off.
    s().execute(QStringLiteral("update QUIRA_FIN.TITULO_RECEBER set VALOR_RECEBIDO = 234.5 where SEQUENCIAL_TITULO_RECEBER = 2"));
    // 1000 - 234.5 = 765.5. The title is already overdue, so the equal results also show that no
    // fine enters the open amount.
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("select QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(2, SYSDATE) from dual")), 765.5);
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("select QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(2) from dual")), 765.5);
    // Due on 10/12 and 10 days late on 20/12: 1000 + 20 + 10 x 0.033 = 1020.33.
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("select QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(1, to_date('20/12/2026', 'DD/MM/YYYY')) from dual")),
                     1020.33);
    // Seven days up to the clock's day: 7 x 0.033 = 0.231, and 1020.231 is rounded to the cent,
    // 1020.23.
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("select QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(1) from dual")), 1020.23);
    // The date asked is the due date itself, so neither fine nor interest applies yet.
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("select QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(3, to_date('20/12/2026', 'DD/MM/YYYY')) from dual")),
                     1000);
    // Written off on 11/12, so nothing is owed, although VALOR_RECEBIDO is still 0 and the title
    // was late.
    EXPECT_DOUBLE_EQ(numero(QStringLiteral("select QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(4) from dual")), 0);
}

} // namespace

namespace {

// The payable title's amounts and names, the supplier's state and a distribution table's shares.
TEST_F(PackageContract, PayableTitleAmountsNamesAndDistribution)
{
    // Each title has its own part. Title 1 has a due date moved from 01/12 to 20/12 and two
    // payments, one with a time of day. Title 2 is written off and has both a supplier and a
    // client. Title 3 is in currency 2 with payments in both currencies. Titles 5 and 4 are paid
    // by movement 70, with the later number first and blanks around it.
    s().executeScript(QStringLiteral(
        "insert into QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (9, 'Nove');"
        "insert into QUIRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, SITUACAO, BLOQUEADO) values (7, 'Aços', 'A', 0);"
        "insert into QUIRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, SITUACAO, BLOQUEADO) values (8, 'Bloqueada', 'A', 1);"
        "insert into QUIRA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) values (5, 'Cliente Cinco');"
        "insert into QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR, ABATIMENTO, "
        "  MULTA, MORA_DIARIA, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL) values (1, 9, 7, 'P1', 1000, 100, 20, 1.5, "
        "  to_date('20/12/2026', 'DD/MM/YYYY'), to_date('01/12/2026', 'DD/MM/YYYY'));"
        "insert into QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, CODIGO_CLIENTE, NUMERO_TITULO, VALOR, "
        "  DATA_VENCIMENTO, DATA_BAIXA) values (2, 9, 7, 5, 'P2', 50, to_date('01/12/2026', 'DD/MM/YYYY'), to_date('02/12/2026', 'DD/MM/YYYY'));"
        "insert into QUIRA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR_LIQUIDO) "
        "  values (1, 1, to_date('03/12/2026 15:00', 'DD/MM/YYYY HH24:MI'), 200);"
        "insert into QUIRA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR_LIQUIDO) "
        "  values (2, 1, to_date('10/12/2026', 'DD/MM/YYYY'), 100);"
        // A dollar title paid once in reais at 5,40 and once in dollars.
        "insert into QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR, CODIGO_INDICE, "
        "  DATA_VENCIMENTO) values (3, 9, 7, 'P3', 1000, 2, to_date('15/12/2026', 'DD/MM/YYYY'));"
        "insert into QUIRA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR_LIQUIDO, MOEDA_PAGAMENTO, "
        "  VALOR_COTACAO) values (3, 3, to_date('10/12/2026', 'DD/MM/YYYY'), 1080, 1, 5.4);"
        "insert into QUIRA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR_LIQUIDO, MOEDA_PAGAMENTO, "
        "  VALOR_COTACAO) values (4, 3, to_date('15/12/2026', 'DD/MM/YYYY'), 300, 2, 5.387);"
        // A check paying titles 2 and 1 (numbers with blanks around), paid in that order.
        "insert into QUIRA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, VALOR) values (70, 'CHE', '-', 10);"
        "insert into QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR, DATA_VENCIMENTO) "
        "  values (5, 9, 7, ' NF 10/2 ', 6, to_date('01/12/2026', 'DD/MM/YYYY'));"
        "insert into QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR, DATA_VENCIMENTO) "
        "  values (4, 9, 7, 'NF 10/1', 4, to_date('01/12/2026', 'DD/MM/YYYY'));"
        "insert into QUIRA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR_LIQUIDO, "
        "  SEQUENCIAL_MOVIMENTO_BANCARIO) values (5, 5, to_date('10/12/2026', 'DD/MM/YYYY'), 6, 70);"
        "insert into QUIRA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR_LIQUIDO, "
        "  SEQUENCIAL_MOVIMENTO_BANCARIO) values (6, 4, to_date('10/12/2026', 'DD/MM/YYYY'), 4, 70);"));
    // The payment of 03/12 at 15:00 counts for a date given as midnight of that day, so days are
    // compared, not moments. A null date means all payments. Open on 05/12 is 1000 - 100 - 200 =
    // 700. Unlike in the receivable titles, the fine here is an amount (20), and lateness runs
    // from the original due date, not the one it was moved to.
    struct Case {
        const char* call;
        const char* expected;
    } cases[] = {
        {"QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(1, to_date('03/12/2026', 'DD/MM/YYYY'))", "200"},
        {"QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(1, NULL, 1)", "300"},
        {"QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(1)", "300"},
        // Each payment in the asked currency: 1080 / 5,40 + 300 dollars; 1080 + 300 x 5,387 reais.
        {"QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(3, NULL, 2)", "500"},
        {"QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(3, to_date('12/12/2026', 'DD/MM/YYYY'), 2)", "200"},
        {"QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(3, NULL, 1)", "2696.1"},
        {"QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(3, to_date('16/12/2026', 'DD/MM/YYYY'))", "500"},
        {"QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(1, to_date('05/12/2026', 'DD/MM/YYYY'))", "700"},
        {"QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(2, SYSDATE)", "0"},
        // 4 days after the original due date: 700 + 20 + 4 * 1.5.
        {"QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(1, to_date('05/12/2026 18:00', 'DD/MM/YYYY HH24:MI'))", "726"},
        {"QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(1, to_date('01/12/2026', 'DD/MM/YYYY'))", "900"},
        {"QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(NULL, SYSDATE)", "<null>"},
        {"QUIRA_FIN.DESCRICAO_TITULO(1)", "Aços"},
        {"QUIRA_FIN.DESCRICAO_TITULO(2)", "Cliente Cinco"},
        {"QUIRA_FIN.F_TITULOS_PAGOS_CHEQUE(70)", "NF 10/1, NF 10/2"},
        {"QUIRA_FIN.F_TITULOS_PAGOS_CHEQUE(71)", "<null>"},
        {"QUIRA_MAT.SITUACAO_FORNECEDOR(7)", "A"},
        {"QUIRA_MAT.SITUACAO_FORNECEDOR(8)", "B"},
        {"QUIRA_VEN.ORDENS_VENDA_TITULO_PAGAR(1, 'ORDEM')", "<null>"},
    };
    // A client on the title wins over its supplier in the description. The numbers paid by a
    // cheque come out sorted and trimmed whatever the payment order. A blocked supplier gives B
    // even when its own state is A.
    for (const Case& k : cases)
        EXPECT_EQ(text(QStringLiteral("select ") + QString::fromUtf8(k.call) + QStringLiteral(" from dual"), {}, 12).toStdString(),
                  std::string(k.expected))
            << k.call;

    // The percentages add up to 100 but do not divide 50 evenly, so rounding to the cent has work
    // to do.
    s().executeScript(QStringLiteral(
        "insert into QUIRA_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) values (4, 'Terços');"
        "insert into QUIRA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, CODIGO_EMPENHO, PERCENTUAL) values (1, 4, 10, 33.333);"
        "insert into QUIRA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, CODIGO_EMPENHO, PERCENTUAL) values (2, 4, 20, 66.667);"));
    // Distribution table 4 is applied to title 2, whose value is 50.
    s().execute(QStringLiteral("BEGIN QUIRA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR(4, 2); END;"));
    // 33.333% of 50 is 16.6665, which rounds up to 16.67.
    EXPECT_EQ(text(QStringLiteral("select VALOR from QUIRA_FIN.CUSTO_TITULO_PAGAR where CODIGO_EMPENHO = 10"), {}, 12), QStringLiteral("16.67"));
    // 66.667% of 50 is 33.3335, which rounds to 33.33; with 16.67 it makes exactly 50.00 again.
    EXPECT_EQ(text(QStringLiteral("select VALOR from QUIRA_FIN.CUSTO_TITULO_PAGAR where CODIGO_EMPENHO = 20"), {}, 12), QStringLiteral("33.33"));
    // A title that does not exist is refused. Any standard exception is accepted here, as it is
    // the refusal and not the type that counts.
    EXPECT_THROW(s().execute(QStringLiteral("BEGIN QUIRA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR(4, 99); END;")), std::exception);
}

// First the shares of an entry invoice are carried over to its payable titles, then come two
// lookups on separate tables: the ledger account of a commitment and the user's access to kinds of
// occurrence.
TEST_F(PackageContract, CostSharesFromTheEntryInvoiceLedgerAccountAndOccurrenceKinds)
{
    // Invoice 50 splits 70/30, with a cost object on the first share only; invoice 51 has no
    // split. Both titles begin with a share on commitment 99, so it can be seen whether old shares
    // are replaced or added to.
    s().executeScript(QStringLiteral(
        "insert into QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (9, 'Nove');"
        "insert into QUIRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, SITUACAO, BLOQUEADO) values (7, 'Aços', 'A', 0);"
        "insert into QUIRA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, VALOR_TOTAL, ORIGEM) values (50, 9, 1000, 'M');"
        "insert into QUIRA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL) "
        "  values (1, 50, 10, 3, 70);"
        "insert into QUIRA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, PERCENTUAL) values (2, 50, 20, 30);"
        "insert into QUIRA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, VALOR_TOTAL, ORIGEM) values (51, 9, 10, 'M');"
        "insert into QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR, SEQUENCIAL_NOTA_ENTRADA, "
        "  DATA_VENCIMENTO) values (1, 9, 7, 'N1', 1200, 50, to_date('10/01/2027', 'DD/MM/YYYY'));"
        "insert into QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR, SEQUENCIAL_NOTA_ENTRADA, "
        "  DATA_VENCIMENTO) values (2, 9, 7, 'N2', 100.01, 50, to_date('10/01/2027', 'DD/MM/YYYY'));"
        "insert into QUIRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, VALOR) values (1, 1, 99, 1000);"
        "insert into QUIRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, VALOR) values (2, 2, 99, 100.01);"));
    // Commitment 10 (cost object 3) and commitment 20 (none) of a title, as "value/value", with the
    // number of shares.
    const auto shares = [this](int title) {
        // The same bind serves the three queries, which each name :t once.
        const BindList t{{QStringLiteral("t"), Value::integer(title)}};
        // The count comes first because the two values alone would not show a share left over on
        // commitment 99. A wrong cost object makes a value read as null.
        return text(QStringLiteral("select count(*) from QUIRA_FIN.CUSTO_TITULO_PAGAR where SEQUENCIAL_TITULO_PAGAR = :t"), t) + u' '
               + text(QStringLiteral("select VALOR from QUIRA_FIN.CUSTO_TITULO_PAGAR where SEQUENCIAL_TITULO_PAGAR = :t and CODIGO_EMPENHO = 10 "
                                     "and CODIGO_OBJETO_CUSTO = 3"), t, 12)
               + u'/'
               + text(QStringLiteral("select VALOR from QUIRA_FIN.CUSTO_TITULO_PAGAR where SEQUENCIAL_TITULO_PAGAR = :t and CODIGO_EMPENHO = 20 "
                                     "and CODIGO_OBJETO_CUSTO is null"), t, 12);
    };
    // 70 % and 30 % of the title's value; the cent that rounding leaves goes to the last share.
    s().execute(QStringLiteral("BEGIN QUIRA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(50, 1, to_date('10/01/2027', 'DD/MM/YYYY')); END;"));
    // 70% and 30% of the title's 1200, not of the invoice's 1000. The count of 2 shows that the
    // earlier share on commitment 99 was replaced.
    EXPECT_EQ(shares(1), QStringLiteral("2 840/360"));
    s().execute(QStringLiteral("BEGIN QUIRA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(50, 2, NULL); END;"));
    // 70% of 100.01 is 70.007, rounded to 70.01; the last share takes the rest, 100.01 - 70.01 =
    // 30. The two add up to the title's value exactly. A null date is accepted.
    EXPECT_EQ(shares(2), QStringLiteral("2 70.01/30"));
    // An invoice without an apportionment of its own keeps the title's shares.
    s().execute(QStringLiteral("BEGIN QUIRA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(51, 2, NULL); END;"));
    // Unchanged from the previous check, so the old shares are not deleted before it is known that
    // there are new ones.
    EXPECT_EQ(shares(2), QStringLiteral("2 70.01/30"));
    // Invoice 50 exists but title 99 does not, and the call must fail rather than create shares
    // for no title.
    EXPECT_THROW(s().execute(QStringLiteral("BEGIN QUIRA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(50, 99, NULL); END;")), std::exception);

    // Commitment 10 has an account for cost object 3 and one for object 0, the general one.
    // Occurrence kind 1 has no user rows, kind 2 has one for 'quira' in lower case and kind 3 one
    // for another user.
    s().executeScript(QStringLiteral(
        "insert into QUIRA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO, CONTA) values (10, 9, 3, 3110);"
        "insert into QUIRA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO, CONTA) values (10, 9, 0, 3100);"
        "insert into QUIRA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO) values (1, 'Aberta');"
        "insert into QUIRA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO) values (2, 'Do usuário');"
        "insert into QUIRA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO) values (3, 'De outro');"
        "insert into QUIRA_FIN.OCORRENCIA_PAGAR_USUARIO (ID_OCORRENCIA_PAGAR, USUARIO) values (2, 'quira');"
        "insert into QUIRA_FIN.OCORRENCIA_PAGAR_USUARIO (ID_OCORRENCIA_PAGAR, USUARIO) values (3, 'ANA');"));
    // Object 3 finds its own account and a null object finds the row stored under 0; another
    // company finds nothing. A kind without user rows is open to everyone, so it gives 1; once it
    // has rows, just the users listed get 1, matched without regard to case. A null kind gives
    // null.
    struct Case {
        const char* call;
        const char* expected;
    } cases[] = {
        {"QUIRA_FIN.PROCURA_CONTA_EMPENHO(10, 9, 3)", "3110"},
        {"QUIRA_FIN.PROCURA_CONTA_EMPENHO(10, 9, NULL)", "3100"},
        {"QUIRA_FIN.PROCURA_CONTA_EMPENHO(10, 8, 3)", "<null>"},
        {"QUIRA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(1)", "1"},
        {"QUIRA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(2)", "1"},
        {"QUIRA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(3)", "0"},
        {"QUIRA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(NULL)", "<null>"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(text(QStringLiteral("select ") + QString::fromUtf8(k.call) + QStringLiteral(" from dual"), {}, 12).toStdString(),
                  std::string(k.expected))
            << k.call;
}

} // namespace

// What the payment receipts read: the net amount paid on a title, the joined texts of a
// supplier's titles of key list 0 (all of them, or those paid on a day) and registry numbers.
TEST_F(PackageContract, PaymentReceiptTextsOfASupplier)
{
    // Supplier 7 has titles 3, 1 and 4, but 4 is listed under key 1 and must stay out of list 0.
    // Title 2 is in list 0 but belongs to supplier 8. Title 1 is paid in part through each of the
    // two payment tables, on different days. Title 3 has blanks around its number and note, and no
    // payment.
    s().executeScript(QStringLiteral(
        "insert into QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (9, 'Nove');"
        "insert into QUIRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) values (7, 'Aços');"
        "insert into QUIRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) values (8, 'Outro');"
        "insert into QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR, DATA_EMISSAO, "
        "  DATA_VENCIMENTO, OBSERVACAO) values (3, 9, 7, ' NF 3 ', 300, to_date('01/12/2026', 'DD/MM/YYYY'), to_date('20/12/2026', 'DD/MM/YYYY'), "
        "  ' Parcela final ');"
        "insert into QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR, DATA_EMISSAO, "
        "  DATA_VENCIMENTO) values (1, 9, 7, 'NF 1', 100, to_date('02/11/2026', 'DD/MM/YYYY'), to_date('10/12/2026', 'DD/MM/YYYY'));"
        "insert into QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR, "
        "  DATA_VENCIMENTO) values (2, 9, 8, 'NF 2', 50, to_date('10/12/2026', 'DD/MM/YYYY'));"
        "insert into QUIRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR, "
        "  DATA_VENCIMENTO) values (4, 9, 7, 'NF 4', 40, to_date('10/12/2026', 'DD/MM/YYYY'));"
        "insert into QUIRA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR_LIQUIDO) "
        "  values (1, 1, to_date('15/12/2026 14:00', 'DD/MM/YYYY HH24:MI'), 60);"
        "insert into QUIRA_FIN.PAGAMENTO_FATURA (ID_PAGAMENTO_FATURA, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR_LIQUIDO) "
        "  values (1, 1, to_date('16/12/2026', 'DD/MM/YYYY'), 40.5);"
        "insert into QUIRA.CLAUSULA_IN (CHAVE, NUMERO) values (0, 3);"
        "insert into QUIRA.CLAUSULA_IN (CHAVE, NUMERO) values (0, 1);"
        "insert into QUIRA.CLAUSULA_IN (CHAVE, NUMERO) values (0, 2);"
        "insert into QUIRA.CLAUSULA_IN (CHAVE, NUMERO) values (1, 4);"));
    // Title 1 gives 60 + 40.5 = 100.5 from both payment tables; title 3, unpaid, gives its own
    // value of 300. The day filter finds title 1 on 15/12 in spite of the 14:00, and on 16/12
    // through the other table. When nothing was paid on the day, the joined text is null.
    struct Case {
        const char* call;
        const char* expected;
    } cases[] = {
        {"QUIRA_FIN.VALOR_LIQUIDO_PAGAR(1)", "100.5"},
        {"QUIRA_FIN.VALOR_LIQUIDO_PAGAR(3)", "300"},
        {"QUIRA_FIN.VALOR_LIQUIDO_PAGAR(99)", "<null>"},
        {"QUIRA_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO(7, NULL)", "NF 1, NF 3"},
        {"QUIRA_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO(7, to_date('15/12/2026', 'DD/MM/YYYY'))", "NF 1"},
        {"QUIRA_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO(7, to_date('16/12/2026', 'DD/MM/YYYY'))", "NF 1"},
        {"QUIRA_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO(7, to_date('17/12/2026', 'DD/MM/YYYY'))", "<null>"},
        {"QUIRA_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_EMISSAO(7, NULL)", "02/11/2026, 01/12/2026"},
        {"QUIRA_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_VENCIMENTO(7, NULL)", "10/12/2026, 20/12/2026"},
        {"QUIRA_FIN.PKG_TITULO_PAGAR.CONCATENA_OBS_TITULO_RECIBO(7, NULL)", "Parcela final"},
        {"QUIRA_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO(8, NULL)", "NF 2"},
        {"QUIRA.FORMATA_CNPJ('44555666000181')", "44.555.666/0001-81"},
        {"QUIRA.FORMATA_CNPJ('123')", "123"},
        {"QUIRA.FORMATA_CPF('12345678909')", "123.456.789-09"},
        {"QUIRA.FORMATA_CPF(NULL)", "<null>"},
        {"QUIRA.FORMATA_RG_INSCRICAO('110042490114', 'J', 'SP')", "110.042.490.114"},
        {"QUIRA.FORMATA_RG_INSCRICAO('110042490114', 'F', 'SP')", "110042490114"},
    };
    // In the joined texts, 02/11 comes before 01/12, so dates are not sorted by their text. Title
    // 1 has no note and leaves no stray separator. A registry number of the wrong length comes
    // back as given, and the state's mask applies to kind 'J' but not to 'F'.
    for (const Case& k : cases)
        EXPECT_EQ(text(QStringLiteral("select ") + QString::fromUtf8(k.call) + QStringLiteral(" from dual"), {}, 12).toStdString(),
                  std::string(k.expected))
            << k.call;
}

// Copying a type takes its description and fields along under a new key and bank, while the mark
// of standard type stays with the original.
TEST_F(PackageContract, CopyOfABarcodeTypeWithItsLayout)
{
    // Type 5 is the standard one of bank 1 and has two fields, one of them without a bank. Type 6
    // has no fields.
    s().executeScript(QStringLiteral(
        "insert into QUIRA_FIN.BANCO (CODIGO_BANCO, NOME) values (1, 'Brasil');"
        "insert into QUIRA_FIN.BANCO (CODIGO_BANCO, NOME) values (237, 'Bradesco');"
        "insert into QUIRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) values (5, 1, 'Padrão BB', 1);"
        "insert into QUIRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO) values (6, 1, 'Vazio');"
        "insert into QUIRA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) "
        "  values (1, 5, 1, 1, 'Moeda', 'MOEDA', 4, 1, 0);"
        "insert into QUIRA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) "
        "  values (2, 5, NULL, 2, 'Livre', 'CAMPO_LIVRE', 20, 25, 1);"));
    // The arguments are the type to copy and the bank that receives the copy.
    s().execute(QStringLiteral("BEGIN QUIRA_FIN.PKG_CONFIG_BOLETO.COPIA_TIPO_CODBAR(5, 237); END;"));
    // The copy gets a key of its own, 1000 on this new database, and the mark 0: taking over the 1
    // would give a second standard type.
    EXPECT_EQ(text(QStringLiteral("select ID_TIPO_CODBAR || '/' || DESCRICAO || '/' || CODIGO_BARRA_PADRAO from QUIRA_FIN.TIPO_CODBAR "
                                  "where CODIGO_BANCO = 237")),
              QString::fromUtf8("1000/Padrão BB/0"));
    // Both fields came along and both carry the new bank, including the one whose bank was null in
    // the original.
    EXPECT_EQ(text(QStringLiteral("select count(*) from QUIRA_FIN.CONFIG_BOLETO where ID_TIPO_CODBAR = 1000 and CODIGO_BANCO = 237")), QStringLiteral("2"));
    // The field without a bank is the one compared column by column; position, size, type and
    // order must be the same as in the original or the barcode would be laid out differently.
    EXPECT_EQ(text(QStringLiteral("select NOME_CAMPO || ' ' || POSICAO || ' ' || TAMANHO || ' ' || TIPO || ' ' || ORDEM from QUIRA_FIN.CONFIG_BOLETO "
                                  "where ID_TIPO_CODBAR = 1000 and DESCRICAO = 'Livre'")),
              QStringLiteral("CAMPO_LIVRE 20 25 1 2"));
    // A type without fields goes alone; an origin that does not exist copies nothing.
    s().execute(QStringLiteral("BEGIN QUIRA_FIN.PKG_CONFIG_BOLETO.COPIA_TIPO_CODBAR(6, 1); END;"));
    // No error is expected for the missing type 99; the counts below show that nothing was added.
    s().execute(QStringLiteral("BEGIN QUIRA_FIN.PKG_CONFIG_BOLETO.COPIA_TIPO_CODBAR(99, 1); END;"));
    // Types 5 and 6 plus one copy of each make 4.
    EXPECT_EQ(text(QStringLiteral("select count(*) from QUIRA_FIN.TIPO_CODBAR")), QStringLiteral("4"));
    // Two original fields and their two copies; the copy of type 6 added none.
    EXPECT_EQ(text(QStringLiteral("select count(*) from QUIRA_FIN.CONFIG_BOLETO")), QStringLiteral("4"));
    // The dictionary of columns the layout dialog checks names against, spelled as declared.
    EXPECT_EQ(text(QStringLiteral("select count(*) from ALL_TAB_COLUMNS where OWNER = 'QUIRA_FIN' and TABLE_NAME = 'TITULO_PAGAR_MODALIDADE' "
                                  "and COLUMN_NAME in ('VALOR_DOCUMENTO', 'CAMPO_LIVRE', 'valor_documento')")),
              QStringLiteral("2"));
}

// The title of a credit-bureau item's boleto, made inside the record screen's nested block that
// commits it; its key comes back and stays on the item.
TEST_F(PackageContract, TitleOfACreditBureauItemsBoleto)
{
    // The item has no client, and its insert names no bank; the bank 341 stands on the collection
    // species the item refers to. Value and dates are given on the item itself.
    for (const char* sql : {
             "insert into QUIRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values (9, 'Nove')",
             "insert into QUIRA_FIN.BANCO (CODIGO_BANCO, NOME) values (341, 'Itau')",
             "insert into QUIRA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_BANCO) values (3, 'Cobranca', 'CO', 341)",
             "insert into QUIRA_FIN.SERASA_PEFIN (ID_SERASA_PEFIN, CODIGO_EMPRESA, NUMERO_REMESSA) values (1, 9, 11)",
             "insert into QUIRA_FIN.SERASA_PEFIN_ITEM (ID_SERASA_PEFIN_ITEM, ID_SERASA_PEFIN, CODIGO_EMPRESA, CODIGO_CLIENTE, "
             "ID_ESPECIE_COBRANCA, INDICADOR_TIPO_COMUNICADO, NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR_BOLETO) "
             "values (5, 1, 9, NULL, 3, 'B', 'PF-5', to_date('10/12/2026', 'DD/MM/YYYY'), to_date('30/12/2026', 'DD/MM/YYYY'), 321.45)",
         })
        s().execute(QString::fromUtf8(sql));
    // A block inside a block, with a declaration, uneven blanks, line breaks and a commit in the
    // outer part, sent as one statement. The whole text has to be understood as it stands, and the
    // key goes to a local variable that the caller cannot read.
    const QString bloco = QStringLiteral("begin   \ndeclare sequencial_titulo_gerado  float;\nbegin   \n"
                                         "sequencial_titulo_gerado := quira_fin.pkg_serasa_pefin_item.gera_boleto_pefin(:p_id_serasa_pefin_item);\n"
                                         "end;    \ncommit; \nend;    \n");
    // The function writes rows although it is called for its value, so it must run inside a block
    // and not in a select.
    s().execute(bloco, {{QStringLiteral("p_id_serasa_pefin_item"), Value::integer(5)}});
    // As the variable ends with the block, the key is read back from the item, which also shows
    // that it was stored there.
    const QString chave = text(QStringLiteral("select SEQUENCIAL_TITULO_GERADO from QUIRA_FIN.SERASA_PEFIN_ITEM where ID_SERASA_PEFIN_ITEM = 5"));
    // Stops the test here when there is no key: the next query is built by joining this text to
    // its end and would not be valid SQL with the marker in it.
    ASSERT_NE(chave, QStringLiteral("<null>"));
    // Company, number, due date and amount come from the item, the bank from its species. The
    // value is compared in cents, 321.45 x 100 = 32145, rounded so that a floating-point tail
    // cannot show.
    EXPECT_EQ(text(QStringLiteral("select CODIGO_EMPRESA || '|' || NUMERO_TITULO || '|' || CODIGO_BANCO || '|' || TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') "
                                  "|| '|' || ROUND(VALOR * 100) from QUIRA_FIN.TITULO_RECEBER where SEQUENCIAL_TITULO_RECEBER = ")
                   + chave),
              QStringLiteral("9|PF-5|341|30/12/2026|32145"));
    // The error for an item that does not exist has to come out through both blocks to the caller.
    EXPECT_THROW(s().execute(bloco, {{QStringLiteral("p_id_serasa_pefin_item"), Value::integer(99)}}), EDatabaseError);
}
