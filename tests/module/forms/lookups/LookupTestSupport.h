#pragma once
// A fresh database on the tests' engine with the product's schema and a small table of people (tests/data/
// lookups/pessoas.sql), the connection "Data_Base" on it, and the scripted dialogs of the screen
// tests.

#include "tests/platform/ui/UiTestSupport.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QStringList>
#include <memory>
#include <ostream>

// Readable failures for texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace quira::test {

// Statements are kept as lines and read back with CR LF after each line, as the class library
// gives them.
inline QString crlf(QString text)
{
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

class LookupTest : public ui::test::UiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    db::Session& sql() { return database_->session(); }
    // The user's withheld rights (1 = withheld).
    void setRights(int noInsert, int noUpdate, int noDelete);
    // Values of one column over every row of an open dataset, as text.
    static QStringList column(db::Dataset& dataset, const QString& field);
    // A query on "Data_Base" with this statement.
    std::unique_ptr<db::Query> query(const QString& statement);

    ui::TScriptedDialogs& dialogs() { return **dialogs_; }

private:
    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<db::Database> dataBase_;
    std::unique_ptr<ui::TScopedDialogs> dialogs_;
};

} // namespace quira::test
