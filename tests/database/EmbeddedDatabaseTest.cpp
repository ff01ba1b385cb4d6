// The embedded engine's own side of the product's database: its files (the schema version that
// decides whether a file is current, a reopened file, another program's file), its catalog's
// references, its driver and its database users. The server's side is the host's URI
// (tests/erp/HostServerTest.cpp); the statements themselves run on both engines (DatabaseTest.cpp).

#include "platform/base/DateTime.h"
#include "database/Database.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace quira::db;
using quira::database::createMemoryDatabase;
using quira::database::SqliteConnection;

TEST(EmbeddedDatabase, SchemaAndDemoLoadCoherently)
{
    auto c = createMemoryDatabase(true);
    EXPECT_TRUE(quira::database::hasSchema(*c));
    EXPECT_FALSE(quira::database::schemaFiles().isEmpty());
    // Every reference of the demo rows holds (the server checks them as the rows load).
    auto fk = c->prepare(QStringLiteral("PRAGMA foreign_key_check"));
    EXPECT_FALSE(fk->step());
}

TEST(EmbeddedDatabase, AReopenedFileKeepsItsSchemaAndDataAndLoadsNothingTwice)
{
    const QString path = quira::test::makeTempDir() + QStringLiteral("/quira.db");
    quira::database::openDatabase(path, {}, true);
    bool created = true;
    auto again = quira::database::openDatabase(path, {}, true, &created);
    EXPECT_FALSE(created);
    EXPECT_EQ(again->queryValue(QStringLiteral("select count(*) from quira_fis.empresa")).i, 2);
}

// A database is taken as current only when it records this build's schema version and
// signature; any other is refused with a message that says why, and left as it was. An empty
// file is a new database.
TEST(EmbeddedDatabase, TheSchemaVersionDecidesWhetherADatabaseIsCurrent)
{
    const QString folder = quira::test::makeTempDir();
    auto readAll = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    struct Case {
        const char* what;
        const char* change;   // made to a current database; null: an empty file
        const char* refusal;  // null: opened
        bool foreign = false; // the change makes a file of another program, without the engine
    };
    const std::vector<Case> cases{
        {"empty file: new", nullptr, nullptr},
        {"current", "", nullptr},
        {"earlier build without a version", "DROP TABLE QUIRA__VERSAO_ESQUEMA",
         "it was made by an earlier build that recorded no schema version"},
        {"another signature", "UPDATE QUIRA__VERSAO_ESQUEMA SET ASSINATURA = 'abcdef0123456789'",
         "it has schema version 1 (signature abcdef012345)"},
        {"another version", "UPDATE QUIRA__VERSAO_ESQUEMA SET VERSAO = 0", "it has schema version 0"},
        {"version row missing", "DELETE FROM QUIRA__VERSAO_ESQUEMA", "its schema version is not recorded"},
        {"another program's database", "CREATE TABLE NOTES (ID INTEGER PRIMARY KEY, BODY TEXT)",
         "it holds no table of this product", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder + QStringLiteral("/db%1.db").arg(++n);
        if (c.foreign) {
            sqlite3* made = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &made), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(made, c.change, nullptr, nullptr, nullptr), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(made, "INSERT INTO NOTES (BODY) VALUES ('kept')", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(made);
        } else if (c.change) {
            auto made = quira::database::openDatabase(path);
            if (*c.change)
                made->executeRaw(QString::fromLatin1(c.change));
        } else {
            QFile(path).open(QIODevice::WriteOnly);
        }
        const QByteArray before = readAll(path);
        bool created = true;
        try {
            auto opened = quira::database::openDatabase(path, {}, false, &created);
            EXPECT_EQ(c.refusal, nullptr);
            EXPECT_EQ(created, c.change == nullptr);
            EXPECT_TRUE(quira::database::hasSchema(*opened));
        } catch (const quira::db::EDatabaseError& e) {
            ASSERT_NE(c.refusal, nullptr) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("was not made by this build and is not used")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.refusal))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(quira::database::schemaSignature().left(12)));
            EXPECT_EQ(readAll(path), before);
        }
    }
}

TEST(EmbeddedDatabase, DriverGivesANewFileTheSchemaAndChecksTypedPasswords)
{
    quira::database::registerEmbeddedDriver(true);
    const QString path = quira::test::makeTempDir() + QStringLiteral("/driver.db");
    auto c = openConnection(QStringLiteral("SQLITE"), {QStringLiteral("DATABASE NAME=") + path, QStringLiteral("USER NAME=QUIRA")});
    auto st = c->prepare(QStringLiteral("select count(*) from quira_fin.titulo_pagar where sequencial_titulo_pagar < 515"));
    ASSERT_TRUE(st->step());
    EXPECT_EQ(st->column(0).i, 19);   // the demo's five titles and its Itaú batch's fourteen
    quira::db::sqlite::createDatabaseUser(static_cast<SqliteConnection&>(*c), QStringLiteral("caixa"), QStringLiteral("abre o caixa"));
    const QStringList login = {QStringLiteral("DATABASE NAME=") + path, QStringLiteral("USER NAME=CAIXA")};
    EXPECT_NO_THROW(openConnection(QStringLiteral("SQLITE"), login + QStringList{QStringLiteral("PASSWORD=abre o caixa")}));
    EXPECT_THROW(openConnection(QStringLiteral("SQLITE"), login + QStringList{QStringLiteral("PASSWORD=errada")}), EDatabaseError);
}
