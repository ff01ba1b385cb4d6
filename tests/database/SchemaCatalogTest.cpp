// One DDL source, two engines: the schema files loaded on the server give the catalog they give
// on the embedded engine (tables, columns with their kind and size, sequences, views and
// session-private tables).

#include "database/Database.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace quira;

namespace {

// An Oracle type as declared, in the one form both catalogs are compared in.
QString kindOf(QString declared)
{
    // Case and spaces go first, so "double precision" arrives as DOUBLEPRECISION and "number(10,
    // 2)" as NUMBER(10,2); the comparisons below then need one spelling of each type.
    declared = declared.toUpper().remove(u' ');
    // The pattern is anchored at both ends: a declaration with anything more than digits in its
    // brackets does not match and goes on to the plain names below.
    static const QRegularExpression sized(QStringLiteral("^(VARCHAR2|VARCHAR|CHAR|NUMBER|NUMERIC)\\((\\d+)(?:,(\\d+))?\\)$"));
    const auto m = sized.match(declared);
    if (m.hasMatch()) {
        const QString base = m.captured(1);
        // A number declared without a scale has scale 0, so NUMBER(10) becomes NUMBER(10,0), the
        // form built from the server's separate precision and scale.
        if (base.startsWith(QLatin1String("NUM")))
            return QStringLiteral("NUMBER(%1,%2)").arg(m.captured(2), m.captured(3).isEmpty() ? QStringLiteral("0") : m.captured(3));
        // VARCHAR and VARCHAR2 share TEXT(n), while CHAR keeps its own kind because it is
        // blank-padded: VARCHAR2(60) gives TEXT(60), CHAR(2) stays CHAR(2).
        return (base == QLatin1String("CHAR") ? QStringLiteral("CHAR(") : QStringLiteral("TEXT(")) + m.captured(2) + u')';
    }
    if (declared == QLatin1String("INTEGER") || declared == QLatin1String("BIGINT") || declared == QLatin1String("INT"))
        return QStringLiteral("INTEGER");
    // A NUMBER without precision stays apart from NUMBER(p,s), so a precision lost on one engine
    // shows as a difference.
    if (declared == QLatin1String("NUMBER") || declared == QLatin1String("NUMERIC"))
        return QStringLiteral("NUMBER");
    if (declared == QLatin1String("REAL") || declared == QLatin1String("FLOAT") || declared == QLatin1String("DOUBLEPRECISION"))
        return QStringLiteral("REAL");
    // Matched by prefix because the server's name for the type goes on, as in "timestamp without
    // time zone".
    if (declared == QLatin1String("DATE") || declared.startsWith(QLatin1String("TIMESTAMP")))
        return QStringLiteral("DATE");
    if (declared == QLatin1String("BLOB") || declared == QLatin1String("BYTEA"))
        return QStringLiteral("BLOB");
    if (declared == QLatin1String("CLOB") || declared == QLatin1String("TEXT"))
        return QStringLiteral("CLOB");
    // An unlisted type comes back as it was spelled, so it can only match the same spelling on the
    // other side.
    return declared;
}

// Lists compared as text, one item a line, so that a failure shows the lines that differ.
std::string lines(const QStringList& l) { return l.join(u'\n').toStdString(); }

// Runs a query and gives each row as one text, its cells joined by a bar. The rows are sorted here
// and not in SQL, so the two engines' collations cannot change the order.
QStringList rows(db::Session& s, const QString& sql)
{
    QStringList out;
    auto st = s.prepare(sql);
    while (st->step()) {
        QStringList cells;
        // An integer's digits are taken from i and appended to s; for other types the cell is just
        // what s holds.
        for (int k = 0; k < st->columnCount(); ++k)
            cells << st->column(k).s + (st->column(k).type == db::ValueType::Integer ? QString::number(st->column(k).i) : QString());
        out << cells.join(u'|');
    }
    out.sort();
    return out;
}

} // namespace

// Each part of the catalog is read from both engines, brought to one spelling, sorted and compared
// as a whole, so an object missing on either side fails the test.
TEST(SchemaCatalog, TheServerHoldsWhatTheEmbeddedEngineHolds)
{
    if (test::testDbEngine() != test::DbEngine::Postgres)
        GTEST_SKIP() << "compares the server's catalog with the embedded engine's: runs in the server pass";
    auto embedded = database::createMemoryDatabase(false);
    auto server = test::createTestDatabase(test::TestContent::Schema);
    db::Session& pg = server->session();

    // Columns: SCHEMA.TABLE.COLUMN|KIND
    QStringList embeddedColumns;
    // The underscore is a wildcard in LIKE, hence the escapes: only names with a real double
    // underscore count as schema tables. Tables whose names start with QUIRA_SEQUENCE are left
    // out, as sequences are compared on their own below.
    for (const QString& table : rows(*embedded, QStringLiteral(
             "select name from sqlite_master where type = 'table' and name like '%\\_\\_%' escape '\\' "
             "and name not like 'QUIRA\\_SEQUENCE%' escape '\\'"))) {
        auto st = embedded->prepare(QStringLiteral("select name, type from pragma_table_info(:t)"));
        st->bind(QStringLiteral("t"), db::Value::text(table));
        while (st->step())
            embeddedColumns << db::sqlite::dottedNames(table) + u'.' + st->column(0).s.toUpper() + u'|' + kindOf(st->column(1).s);
    }
    embeddedColumns.sort();
    QStringList serverColumns;
    {
        // information_schema.columns lists the columns of views too; the join keeps base tables
        // only. Names are raised to upper case because PostgreSQL folds unquoted names to lower
        // case.
        auto st = pg.prepare(QStringLiteral(
            "select upper(c.table_schema) || '.' || upper(c.table_name) || '.' || upper(c.column_name), c.data_type, "
            "c.character_maximum_length, c.numeric_precision, c.numeric_scale from information_schema.columns c "
            "join information_schema.tables t on t.table_schema = c.table_schema and t.table_name = c.table_name "
            "where t.table_type = 'BASE TABLE' and c.table_schema like 'quira%' and c.table_schema not in ('quira_ora', 'quira_meta') "
            "and c.table_name <> 'dual'"));
        while (st->step()) {
            // The server gives a type's name, length, precision and scale in separate columns, so
            // sized kinds are put together here: "character varying" with length 60 gives
            // TEXT(60). A null precision means a plain NUMBER. Names without a size go through
            // kindOf like the embedded ones.
            const QString type = st->column(1).s;
            QString kind;
            if (type == QLatin1String("character varying"))
                kind = QStringLiteral("TEXT(%1)").arg(st->column(2).i);
            else if (type == QLatin1String("character"))
                kind = QStringLiteral("CHAR(%1)").arg(st->column(2).i);
            else if (type == QLatin1String("numeric"))
                kind = st->column(3).isNull() ? QStringLiteral("NUMBER") : QStringLiteral("NUMBER(%1,%2)").arg(st->column(3).i).arg(st->column(4).i);
            else
                kind = kindOf(type);
            serverColumns << st->column(0).s + u'|' + kind;
        }
    }
    serverColumns.sort();
    // Two empty lists would compare equal, so a query that finds nothing must fail here first.
    EXPECT_GT(embeddedColumns.size(), 100);
    EXPECT_EQ(lines(serverColumns), lines(embeddedColumns));

    EXPECT_EQ(lines(rows(pg, QStringLiteral("select upper(sequence_schema) || '.' || upper(sequence_name) from information_schema.sequences "
                                      "where sequence_schema like 'quira%'"))),
              lines([&] {
                  QStringList l;
                  for (const QString& s : rows(*embedded, QStringLiteral("select NAME from QUIRA_SEQUENCE")))
                      l << db::sqlite::dottedNames(s);
                  // Sorted again because changing the names changes their order: an underscore
                  // sorts after a capital letter but a dot sorts before it, so QUIRA_FIN__X comes
                  // before QUIRA__X, yet QUIRA.X before QUIRA_FIN.X.
                  l.sort();
                  return l;
              }()));
    QStringList embeddedViews;
    for (const QString& v : rows(*embedded, QStringLiteral("select name from sqlite_master where type = 'view' and name like '%\\_\\_%' escape '\\'")))
        embeddedViews << db::sqlite::dottedNames(v);
    embeddedViews.sort();
    EXPECT_EQ(lines(rows(pg, QStringLiteral("select upper(table_schema) || '.' || upper(table_name) from information_schema.views "
                                      "where table_schema like 'quira%' and table_schema <> 'quira_ora'"))),
              lines(embeddedViews));
    // These names are compared as stored, with no change of case or separator, so both registries
    // must spell them alike.
    EXPECT_EQ(lines(rows(pg, QStringLiteral("select name from quira_meta.session_table"))),
              lines(rows(*embedded, QStringLiteral("select NAME from QUIRA_SESSION_TABLE"))));
}

// Takes the table list from the embedded engine and compares the number of rows in each table on
// both sides.
TEST(SchemaCatalog, TheDemoCompanyLoadsOnTheServerRowForRow)
{
    if (test::testDbEngine() != test::DbEngine::Postgres)
        GTEST_SKIP() << "compares the server's rows with the embedded engine's: runs in the server pass";
    auto embedded = database::createMemoryDatabase(true);
    auto server = test::createTestDatabase(test::TestContent::Demo);
    QStringList embeddedCounts, serverCounts;
    for (const QString& table : rows(*embedded, QStringLiteral(
             "select name from sqlite_master where type = 'table' and name like '%\\_\\_%' escape '\\' "
             "and name not like 'QUIRA\\_SEQUENCE%' escape '\\'"))) {
        const QString dotted = db::sqlite::dottedNames(table);
        // One statement with the dotted name serves both engines, although the embedded one stores
        // the table under its double-underscore name.
        const QString count = QStringLiteral("select count(*) from ") + dotted;
        embeddedCounts << dotted + u' ' + QString::number(embedded->queryValue(count).i);
        serverCounts << dotted + u' ' + QString::number(server->session().queryValue(count).i);
    }
    // Both lists grow in the same loop, so they are already in the same order.
    EXPECT_EQ(lines(serverCounts), lines(embeddedCounts));
    EXPECT_EQ(server->session().queryValue(QStringLiteral("select DADOS_DEMONSTRACAO from QUIRA.VERSAO_ESQUEMA")).i, 1);
}
