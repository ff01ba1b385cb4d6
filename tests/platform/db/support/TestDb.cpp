/*
 * Gives tests an opened Database on whichever engine the test session uses, with short ways to run
 * statements and read one value.
 */
#include "support/TestDb.h"

#include "tests/support/TestDatabase.h"

namespace quira::db::test {

std::unique_ptr<Database> memoryDatabase(const QString& name)
{
    auto db = std::make_unique<Database>(name);
    db->OpenWith(quira::test::openTestSession(), false);
    return db;
}

bool onServerEngine()
{
    return quira::test::testDbEngine() == quira::test::DbEngine::Postgres;
}

void run(Database& db, std::initializer_list<const char*> statements)
{
    for (const char* sql : statements)
        db.Execute(QString::fromUtf8(sql));
}

// Returns the first column of the first row, or an invalid QVariant when there are no rows.
QVariant scalar(Database& db, const QString& sql)
{
    Query q;
    q.SetDatabase(&db);
    q.SQL().SetText(sql);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Fields(0)->Value();
}

} // namespace quira::db::test
