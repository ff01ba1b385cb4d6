#pragma once
// A fresh database on the tests' engine with the demo company and its remittance batches, the connection
// "Data_Base" on it, every account's remittance folder pointed at a private folder, and the
// host's two remittance screens positioned on one batch (the Itaú batch 501 unless told).

#include "platform/db/Database.h"
#include "platform/db/Session.h"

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
    // separator); `variante`: a variant of the demo loaded over it (database/demo/variants).
    explicit RemessaTestDatabase(const QString& pasta = {}, int lote = 501, const QString& variante = {});
    ~RemessaTestDatabase();

    db::Session& sql() { return *connection_; }
    const QString& pasta() const { return pasta_; }
    TF_Enviar_Pagamento_Banco* tela = nullptr;
    TF_Enviar_Pagamento_Banco_Senha* senha = nullptr;

    void executa(const QString& sql);
    // Moves a table aside under another name in its schema ("QUIRA_FIN.ITENS_GUARDADOS"), so that a
    // view over it can take its place (a database fault in the view's rows).
    void guardaTabela(const QString& tabela, const QString& outroNome);
    QVariant valor(const QString& sql);
    // Re-reads the approved batches and moves to the batch.
    void posicionaLote();

private:
    std::unique_ptr<db::Session> connection_;
    std::unique_ptr<db::Database> dataBase_;
    QString pasta_;
    int lote_;
};

} // namespace quira::test
