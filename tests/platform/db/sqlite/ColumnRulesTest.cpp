#include "platform/db/sqlite/SqliteEngine.h"

#include <gtest/gtest.h>

using namespace quira::db;
using namespace quira::db::sqlite;

namespace {

class ColumnRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        c = openSqlite(QStringLiteral(":memory:"));
        c->execute(QStringLiteral("CREATE TABLE QUIRA_FIN.REGRA (ID NUMBER(10) PRIMARY KEY, VALOR NUMBER(8,2), QTD NUMBER(3), "
                                  "NOME VARCHAR2(5), LIVRE NUMBER, DATA DATE)"));
    }

    Value read(const QString& column, int id = 1)
    {
        return c->queryValue(QStringLiteral("select %1 from quira_fin.regra where id = :id").arg(column), {{"id", Value::integer(id)}});
    }

    // The message of the statement's failure, empty when it ran.
    std::string failure(const QString& sql, const BindList& binds = {})
    {
        try {
            c->execute(sql, binds);
        } catch (const EDatabaseError& e) {
            return e.message().toStdString();
        }
        return {};
    }

    std::unique_ptr<SqliteConnection> c;
};

} // namespace

// A value is stored as the declared type keeps it, whichever statement writes it.
TEST_F(ColumnRules, NumbersAreRoundedHalfAwayFromZeroToTheDeclaredScale)
{
    const struct {
        Value value;
        const char* column;
        Value stored;
    } cases[] = {
        {Value::real(6.98884416), "VALOR", Value::real(6.99)},
        {Value::real(2.675), "VALOR", Value::real(2.68)},      // the decimal the user typed, not the binary
        {Value::real(-2.675), "VALOR", Value::real(-2.68)},
        {Value::real(0.1 + 0.2), "VALOR", Value::real(0.3)},
        {Value::real(10.5), "VALOR", Value::real(10.5)},
        {Value::integer(123456), "VALOR", Value::integer(123456)},
        {Value::real(12.5), "QTD", Value::integer(13)},       // NUMBER(p): whole numbers
        {Value::real(-12.5), "QTD", Value::integer(-13)},
        {Value::real(999.4), "QTD", Value::integer(999)},
        {Value::real(1.23456789), "LIVRE", Value::real(1.23456789)},   // NUMBER without precision keeps everything
    };
    int id = 0;
    for (const auto& k : cases) {
        ++id;
        c->execute(QStringLiteral("insert into quira_fin.regra (id, %1) values (:id, :v)").arg(k.column),
                   {{"id", Value::integer(id)}, {"v", k.value}});
        const Value got = read(k.column, id);
        EXPECT_EQ(got.type, k.stored.type) << id;
        if (k.stored.type == ValueType::Integer)
            EXPECT_EQ(got.i, k.stored.i) << id;
        else
            EXPECT_DOUBLE_EQ(got.f, k.stored.f) << id;
    }

    // Updates, expressions and INSERT ... SELECT alike; sums add what is stored.
    c->execute(QStringLiteral("update quira_fin.regra set valor = 20 / 3 where id = 1"));
    EXPECT_DOUBLE_EQ(read("VALOR").f, 6.67);
    c->execute(QStringLiteral("insert into quira_fin.regra (id, valor) select id + 100, valor / 3 from quira_fin.regra where id in (1, 5)"));
    EXPECT_DOUBLE_EQ(c->queryValue(QStringLiteral("select sum(valor) from quira_fin.regra where id > 100")).f, 2.22 + 3.5);
}

TEST_F(ColumnRules, TooManyDigitsOrCharactersAreRefusedNamingTheColumn)
{
    c->execute(QStringLiteral("insert into quira_fin.regra (id, valor, qtd, nome) values (1, 1, 1, 'Ação')"));
    const struct {
        const char* sql;
        const char* message;
    } cases[] = {
        {"update quira_fin.regra set qtd = 12345",
         "ORA-01438: value larger than specified precision allowed for this column \"QUIRA_FIN\".\"REGRA\".\"QTD\""},
        {"update quira_fin.regra set qtd = 999.5",     // rounds to 1000 first
         "ORA-01438: value larger than specified precision allowed for this column \"QUIRA_FIN\".\"REGRA\".\"QTD\""},
        {"update quira_fin.regra set valor = 1000000",
         "ORA-01438: value larger than specified precision allowed for this column \"QUIRA_FIN\".\"REGRA\".\"VALOR\""},
        {"insert into quira_fin.regra (id, valor) values (2, -999999.995)",
         "ORA-01438: value larger than specified precision allowed for this column \"QUIRA_FIN\".\"REGRA\".\"VALOR\""},
        {"update quira_fin.regra set nome = 'Ações'||'!'",
         "ORA-12899: value too large for column \"QUIRA_FIN\".\"REGRA\".\"NOME\" (actual: 6, maximum: 5)"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(failure(QString::fromUtf8(k.sql)), k.message) << k.sql;
    // Nothing of the refused statements stays.
    EXPECT_EQ(c->queryValue(QStringLiteral("select count(*) from quira_fin.regra")).i, 1);
    EXPECT_EQ(read("QTD").i, 1);
    EXPECT_EQ(read("NOME").s, QString::fromUtf8("Ação"));
    EXPECT_EQ(failure(QStringLiteral("update quira_fin.regra set valor = 999999.99, nome = 'Ações'")), "");
}

// Columns added later and the session's own tables follow the same rules.
TEST_F(ColumnRules, AddedColumnsAndSessionTablesToo)
{
    c->execute(QStringLiteral("alter table quira_fin.regra add taxa number(5,3)"));
    c->execute(QStringLiteral("insert into quira_fin.regra (id, taxa, valor) values (1, 1.23456, 1.005)"));
    EXPECT_DOUBLE_EQ(read("TAXA").f, 1.235);
    EXPECT_DOUBLE_EQ(read("VALOR").f, 1.01);

    c->execute(QStringLiteral("create global temporary table quira.lista (chave number(10), valor number(12,2), texto varchar2(3)) "
                              "on commit preserve rows"));
    c->execute(QStringLiteral("insert into quira.lista (chave, valor) values (1, 0.125)"));
    EXPECT_DOUBLE_EQ(c->queryValue(QStringLiteral("select valor from quira.lista")).f, 0.13);
    EXPECT_EQ(failure(QStringLiteral("insert into quira.lista (chave, texto) values (2, 'abcd')")),
              "ORA-12899: value too large for column \"QUIRA\".\"LISTA\".\"TEXTO\" (actual: 4, maximum: 3)");
}

// DDL ends the running transaction with a commit first, as Oracle's does.
TEST_F(ColumnRules, DdlCommitsTheRunningTransactionFirst)
{
    c->begin();
    c->execute(QStringLiteral("insert into quira_fin.regra (id) values (1)"));
    c->execute(QStringLiteral("create table work_cheque (documento varchar2(10))"));
    EXPECT_FALSE(c->inTransaction());
    c->rollback();
    EXPECT_EQ(c->queryValue(QStringLiteral("select count(*) from quira_fin.regra")).i, 1);
    EXPECT_EQ(c->queryValue(QStringLiteral("select count(*) from work_cheque")).i, 0);
}

// A number written as text (a bind typed as a string, a literal) is read with the session's
// characters and then kept as the column declares it; a text that is no number is refused.
TEST_F(ColumnRules, NumbersWrittenAsTextAreConvertedThenRounded)
{
    c->execute(QStringLiteral("insert into quira_fin.regra (id, valor, qtd) values (1, :v, '12,5')"), {{"v", Value::text("3,335")}});
    EXPECT_EQ(read("VALOR").type, ValueType::Float);
    EXPECT_DOUBLE_EQ(read("VALOR").f, 3.34);
    EXPECT_EQ(read("QTD").i, 13);
    c->execute(QStringLiteral("insert into quira_fin.regra (id, valor) select 2, '7,125' from dual"));
    EXPECT_DOUBLE_EQ(read("VALOR", 2).f, 7.13);
    EXPECT_EQ(failure(QStringLiteral("insert into quira_fin.regra (id, valor) values (3, '1000000,00')")),
              "ORA-01438: value larger than specified precision allowed for this column \"QUIRA_FIN\".\"REGRA\".\"VALOR\"");
    EXPECT_NE(failure(QStringLiteral("insert into quira_fin.regra (id, valor) values (4, 'abc')")), "");
    EXPECT_EQ(c->queryValue(QStringLiteral("select count(*) from quira_fin.regra")).i, 2);
}

// Amounts kept in cents add up to whole cents, however many rows: SUM of the stored values is
// the decimal sum, as a plain and as a window aggregate; whole numbers stay whole.
TEST_F(ColumnRules, SumsOfAmountsAreExactToTheCent)
{
    c->execute(QStringLiteral("insert into quira_fin.regra (id, valor, qtd) with recursive n(x) as "
                              "(select 1 union all select x + 1 from n where x < 100000) select x, 0.1, 1 from n"));
    c->execute(QStringLiteral("insert into quira_fin.regra (id, valor, qtd) values (0, 0.2, 2)"));
    EXPECT_EQ(c->queryValue(QStringLiteral("select sum(valor) from quira_fin.regra")).f, 10000.2);
    EXPECT_EQ(c->queryValue(QStringLiteral("select count(*) from quira_fin.regra having sum(valor) = 10000.2")).i, 100001);
    EXPECT_EQ(c->queryValue(QStringLiteral("select s from (select id, sum(valor) over () s from quira_fin.regra) where id = 5")).f, 10000.2);
    EXPECT_EQ(c->queryValue(QStringLiteral("select to_char(sum(valor)) from quira_fin.regra")).s, QStringLiteral("10000,2"));
    const Value whole = c->queryValue(QStringLiteral("select sum(qtd) from quira_fin.regra"));
    EXPECT_EQ(whole.type, ValueType::Integer);
    EXPECT_EQ(whole.i, 100002);
    EXPECT_TRUE(c->queryValue(QStringLiteral("select sum(valor) from quira_fin.regra where id < 0")).isNull());
    // A sliding window takes rows out again.
    EXPECT_EQ(c->queryValue(QStringLiteral("select max(s) from (select sum(valor) over (order by id rows between 2 preceding and current row) s "
                                           "from quira_fin.regra where id < 50)")).f, 0.4);
}
