/*
 * Gives form tests a database session published under the name "Data_Base", which queries then
 * find by that name. The session comes either from a new test database holding the schema or from
 * a file opened by path, and the other methods work through it without knowing which. Tests create
 * the account table first, then prepare a query on it, since preparing also opens the query.
 */
#include "FormsTestDatabase.h"

#include "database/Database.h"

namespace quira::test {

FormsTestDatabase::FormsTestDatabase()
    : database_(createTestDatabase(TestContent::Schema)),
      session_(&database_->session()),
      dataBase_(std::make_unique<db::Database>(QStringLiteral("Data_Base")))
{
    dataBase_->Attach(session_);
}

// Here file_ owns the session and database_ stays null; session_ only borrows the pointer in both
// constructors.
FormsTestDatabase::FormsTestDatabase(const QString& path)
{
    database::registerPackages();
    file_ = database::openDatabase(path);
    session_ = file_.get();
    dataBase_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    dataBase_->Attach(session_);
}

FormsTestDatabase::~FormsTestDatabase()
{
    // The named database goes first because it is attached to a session owned by one of the other
    // two.
    dataBase_.reset();
    file_.reset();
    database_.reset();
}

void FormsTestDatabase::createAccounts()
{
    session_->execute(QStringLiteral(
        "CREATE TABLE QUIRA_FIN.TESTE_CONTA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR2(40) NOT NULL, VALOR NUMBER)"));
    session_->execute(QStringLiteral("CREATE TABLE QUIRA_FIN.TESTE_CONTA_LOG (ID INTEGER, ACAO VARCHAR2(10))"));
    session_->execute(QStringLiteral("INSERT INTO QUIRA_FIN.TESTE_CONTA (ID, NOME, VALOR) VALUES (1, 'Caixa', 10)"));
}

void FormsTestDatabase::setRights(int noInsert, int noUpdate, int noDelete)
{
    // Removing the user's row first lets a test call this again with other rights without
    // inserting ID 1 twice.
    session_->execute(QStringLiteral("DELETE FROM QUIRA_RH.FUNCIONARIO WHERE USERNAME = USER"));
    session_->execute(QStringLiteral("INSERT INTO QUIRA_RH.FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, NO_INSERT, "
                                        "NO_UPDATE, NO_DELETE) VALUES (1, 'Usuário de teste', USER, :i, :u, :d)"),
                         {{QStringLiteral("i"), db::Value::integer(noInsert)},
                          {QStringLiteral("u"), db::Value::integer(noUpdate)},
                          {QStringLiteral("d"), db::Value::integer(noDelete)}});
}

QString FormsTestDatabase::duplicateAccountError()
{
    return testDbEngine() == DbEngine::Postgres ? QStringLiteral("ORA-00001: unique constraint violated: QUIRA_FIN.TESTE_CONTA.ID")
                                                : QStringLiteral("UNIQUE constraint failed: QUIRA_FIN.TESTE_CONTA.ID");
}

qint64 FormsTestDatabase::count(const QString& table)
{
    return session_->queryValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).i;
}

QString FormsTestDatabase::text(const QString& sql)
{
    const db::Value v = session_->queryValue(sql);
    // A null or numeric result gives a null string, so a number column needs a conversion in the
    // SQL.
    return v.type == db::ValueType::Text ? v.s : QString();
}

void FormsTestDatabase::prepareAccountQuery(db::Query& query, db::UpdateSql& update, bool cached)
{
    query.SetDatabaseName(QStringLiteral("Data_Base"));
    query.SQL().Add(QStringLiteral("SELECT ID, NOME, VALOR FROM QUIRA_FIN.TESTE_CONTA ORDER BY ID"));
    update.InsertSQL().Add(QStringLiteral("INSERT INTO QUIRA_FIN.TESTE_CONTA (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)"));
    // OLD_ID finds the row by its key before the edit: changing ID 1 to 2 updates the row where ID
    // = 1.
    update.ModifySQL().Add(QStringLiteral("UPDATE QUIRA_FIN.TESTE_CONTA SET ID = :ID, NOME = :NOME, VALOR = :VALOR WHERE ID = :OLD_ID"));
    update.DeleteSQL().Add(QStringLiteral("DELETE FROM QUIRA_FIN.TESTE_CONTA WHERE ID = :OLD_ID"));
    query.SetCachedUpdates(cached);
    query.SetUpdateObject(&update);
    query.Open();
}

} // namespace quira::test
