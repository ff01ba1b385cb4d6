#pragma once
// A fresh embedded database with the demo company and its Itaú remittance batch 501, the
// connection "Data_Base" on it, the remittance folder pointed at a private folder, and the host's
// two remittance screens positioned on the batch.

#include "platform/db/Database.h"
#include "platform/db/sqlite/SqliteEngine.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace quira {
class TF_Enviar_Pagamento_Banco;
class TF_Enviar_Pagamento_Banco_Senha;
} // namespace quira

namespace quira::test {

class RemessaTestDatabase {
public:
    // `pasta`: the remittance folder as stored (empty: a new private folder, without a trailing
    // separator).
    explicit RemessaTestDatabase(const QString& pasta = {});
    ~RemessaTestDatabase();

    db::sqlite::SqliteConnection& sql() { return *connection_; }
    const QString& pasta() const { return pasta_; }
    TF_Enviar_Pagamento_Banco* tela = nullptr;
    TF_Enviar_Pagamento_Banco_Senha* senha = nullptr;

    void executa(const QString& sql);
    QVariant valor(const QString& sql);
    // Re-reads the approved batches and moves to batch 501.
    void posicionaLote();

private:
    std::unique_ptr<db::sqlite::SqliteConnection> connection_;
    std::unique_ptr<db::Database> dataBase_;
    QString pasta_;
};

} // namespace quira::test
