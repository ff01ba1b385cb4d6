#pragma once
// The demo database of the instruction tests, opened as a given database user, with both clocks
// at 10/03/2025 09:00.

#include "database/Database.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/db/Database.h"
#include "platform/db/sqlite/SqliteEngine.h"

#include <QDateTime>
#include <memory>

namespace quira::test {

inline const QDateTime Agora(QDate(2025, 3, 10), QTime(9, 0));

// The demo database as the module sees it, under the given database user.
class Sessao {
public:
    explicit Sessao(const QString& usuario = {}, const QString& arquivo = {})
    {
        db::sqlite::OpenOptions opcoes;
        opcoes.user = usuario;
        conexao_ = database::openDatabase(arquivo.isEmpty() ? QStringLiteral(":memory:") : arquivo, opcoes, true);
        conexao_->setServerClock([] { return Agora; });
        base_ = std::make_unique<db::Database>(DataBaseName);
        base_->Attach(conexao_.get());
    }
    ~Sessao()
    {
        base_.reset();
        conexao_.reset();
    }
    db::sqlite::SqliteConnection& sql() { return *conexao_; }
    db::Database& base() { return *base_; }
    void executa(const QString& s) { conexao_->execute(s); }
    // A text column (statements here build their answer with ||).
    QString texto(const QString& s)
    {
        const db::Value v = conexao_->queryValue(s);
        return v.isNull() ? QStringLiteral("<null>") : v.s;
    }
    qint64 numero(const QString& s) { return conexao_->queryValue(s).i; }

private:
    std::unique_ptr<db::sqlite::SqliteConnection> conexao_;
    std::unique_ptr<db::Database> base_;
};


} // namespace quira::test
