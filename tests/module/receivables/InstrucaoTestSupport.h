#pragma once
// The demo database of the instruction tests, opened as a given database user, with both clocks
// at 10/03/2025 09:00.

#include "database/Database.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/db/Database.h"
#include "platform/db/sqlite/SqliteEngine.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <memory>

namespace quira::test {

inline const QDateTime Agora(QDate(2025, 3, 10), QTime(9, 0));

// The demo database as the module sees it, on the engine the test run names (as a given database
// user when one is named), or on a given embedded database file (whose users the tests create).
class Sessao {
public:
    explicit Sessao(const QString& usuario = {}, const QString& arquivo = {})
    {
        if (arquivo.isEmpty()) {
            teste_ = createTestDatabase(TestContent::Demo);
            if (usuario.isEmpty()) {
                sessao_ = &teste_->session();
            } else {
                comoUsuario_ = teste_->openSessionAs(usuario);
                sessao_ = comoUsuario_.get();
            }
        } else {
            db::sqlite::OpenOptions opcoes;
            opcoes.user = usuario;
            embutida_ = database::openDatabase(arquivo.isEmpty() ? QStringLiteral(":memory:") : arquivo, opcoes, true);
            sessao_ = embutida_.get();
        }
        sessao_->setServerClock([] { return Agora; });
        base_ = std::make_unique<db::Database>(DataBaseName);
        base_->Attach(sessao_);
    }
    ~Sessao()
    {
        base_.reset();
        comoUsuario_.reset();
        embutida_.reset();
        teste_.reset();
    }
    db::Session& sql() { return *sessao_; }
    // The embedded session of a given file.
    db::sqlite::SqliteConnection& embutida() { return *embutida_; }
    db::Database& base() { return *base_; }
    void executa(const QString& s) { sessao_->execute(s); }
    // A text column (statements here build their answer with ||).
    QString texto(const QString& s)
    {
        const db::Value v = sessao_->queryValue(s);
        return v.isNull() ? QStringLiteral("<null>") : v.s;
    }
    qint64 numero(const QString& s)
    {
        const db::Value v = sessao_->queryValue(s);
        return v.type == db::ValueType::Float ? qint64(v.f) : v.i;
    }

private:
    std::unique_ptr<TestDatabase> teste_;
    std::unique_ptr<db::Session> comoUsuario_;
    std::unique_ptr<db::sqlite::SqliteConnection> embutida_;
    db::Session* sessao_ = nullptr;
    std::unique_ptr<db::Database> base_;
};

} // namespace quira::test
