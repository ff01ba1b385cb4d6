/*
 * Builds the surroundings a lookup test runs in and takes them down again. SetUp makes the schema,
 * loads the people into it, attaches the "Data_Base" connection to the same session and then
 * installs the scripted dialogs. Queries made by query() reach the data through that connection
 * name.
 */
#include "LookupTestSupport.h"

#include "database/Database.h"
#include "tests/support/TestEnv.h"

#include <QFile>

namespace quira::test {

void LookupTest::SetUp()
{
    UiTest::SetUp();
    database_ = createTestDatabase(TestContent::Schema);
    QFile fixture(dataFile(QStringLiteral("lookups/pessoas.sql")));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly)) << fixture.fileName().toStdString();
    sql().executeScript(QString::fromUtf8(fixture.readAll()));
    dataBase_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    dataBase_->Attach(&sql());
    dialogs_ = std::make_unique<ui::TScopedDialogs>();
}

void LookupTest::TearDown()
{
    dialogs_.reset();   // reports the answers a test left unused
    UiTest::TearDown();
    // The connection was given the address of the session inside database_, so it must go before
    // database_ does.
    dataBase_.reset();
    database_.reset();
}

void LookupTest::setRights(int noInsert, int noUpdate, int noDelete)
{
    // There is no WHERE, so each FUNCIONARIO row gets the same three flags.
    sql().execute(QStringLiteral("UPDATE QUIRA_RH.FUNCIONARIO SET NO_INSERT = :i, NO_UPDATE = :u, NO_DELETE = :d"),
                         {{QStringLiteral("i"), db::Value::integer(noInsert)},
                          {QStringLiteral("u"), db::Value::integer(noUpdate)},
                          {QStringLiteral("d"), db::Value::integer(noDelete)}});
}

// Reads by record index over the fetched records and calls neither First nor Next itself.
QStringList LookupTest::column(db::Dataset& dataset, const QString& field)
{
    QStringList values;
    for (int i = 0; i < dataset.FetchedRecordCount(); ++i)
        values << dataset.RecordDisplayText(i, dataset.FieldByName(field)->Index());
    return values;
}

std::unique_ptr<db::Query> LookupTest::query(const QString& statement)
{
    auto q = std::make_unique<db::Query>();
    q->SetDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().SetText(statement);
    return q;
}

} // namespace quira::test
