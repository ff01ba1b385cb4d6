#pragma once
// The host's remittance screen "Enviar Pagamento Eletrônico para o Banco": the electronic-payment
// batches of the companies, approved ('A') or sent ('E'), with the queries the remittance writers
// read: the batch (Q_Pagamento), the account's parameters (Q_Parametro), the items (Q_Arquivo,
// re-opened from its base statement SQLArquivo), the next file number of a payment date
// (Q_Remessa) and the lotes (Q_Lote).
//
// Items come ordered by TIPO and SEQUENCIAL_ITEM_PAGAMENTO (a title and a transfer may share a
// number) and lotes by FINALIDADE_DOC and MODALIDADE_PAGAMENTO, so that a batch always gives the
// same file.

#include "platform/base/Errors.h"
#include "platform/ui/Forms.h"

#include <QStringList>

namespace quira::db {
class Query;
} // namespace quira::db

namespace quira {

// A writer found its batch marked sent by another workstation while it wrote the file: it said so,
// published nothing and gave up. Callers that report an outcome (the headless send) tell this
// apart from a batch this job sent.
class EPagamentoJaEnviado : public EAbort {
public:
    QString className() const override { return QStringLiteral("EPagamentoJaEnviado"); }
};

class TF_Enviar_Pagamento_Banco : public ui::TForm {
public:
    // `baseDados`: the database name its queries run on (the host's session).
    explicit TF_Enviar_Pagamento_Banco(QObject* owner, const QString& baseDados = QStringLiteral("Data_Base"));
    ~TF_Enviar_Pagamento_Banco() override;

    db::Query* Q_Pagamento = nullptr;
    db::Query* Q_Parametro = nullptr;
    db::Query* Q_Arquivo = nullptr;
    db::Query* Q_Remessa = nullptr;
    db::Query* Q_Lote = nullptr;
    // The base statement of Q_Arquivo, as lines; a lote filter goes in before its last line (the
    // order).
    QStringList SQLArquivo;

    // Opens the batches of a situation ('A' approved, 'E' sent) and the parameters of the first.
    void AbrePagamentos(const QString& situacao);
    // Moves to a batch of the open list and opens its account's parameters; false when absent.
    bool LocalizaPagamento(double sequencialPagamento);
    // Re-opens Q_Parametro for the current batch's account.
    void AbreParametro();

    static QStringList SqlPagamento();
    static QStringList SqlParametro();
    static QStringList SqlArquivo();
    static QStringList SqlRemessa();
    static QStringList SqlLote();
};

} // namespace quira
