#pragma once
// The batch as the host's remittance screen holds it: the current row of Q_Pagamento, the row of
// Q_Parametro, the items re-read through Q_Arquivo from its base statement SQLArquivo (for one
// lote with the filter on service type and modality), the lotes of Q_Lote and the next file
// number of Q_Remessa.

#include "module/payments/FonteRemessa.h"

#include <QHash>

namespace quira {
class TF_Enviar_Pagamento_Banco;
namespace db {
class Dataset;
class Field;
} // namespace db
} // namespace quira

namespace quira::payments {

// The active record of a dataset, read through its fields.
class LinhaDataset : public LinhaRemessa {
public:
    explicit LinhaDataset(db::Dataset& dataset) : dataset_(dataset) {}

    QVariant valor(const QString& coluna) const override;
    QString texto(const QString& coluna) const override;
    double numero(const QString& coluna) const override;
    int inteiro(const QString& coluna) const override;
    QDate data(const QString& coluna) const override;

    // The dataset was opened again: its fields may be new objects.
    void reaberto() { campos_.clear(); }

private:
    db::Field* campo(const QString& coluna) const;

    db::Dataset& dataset_;
    mutable QHash<QString, db::Field*> campos_;
};

class FonteRemessaTela : public FonteRemessa {
public:
    explicit FonteRemessaTela(TF_Enviar_Pagamento_Banco& tela);

    const LinhaRemessa& pagamento() override { return pagamento_; }
    const LinhaRemessa* parametro() override;
    void abreItens() override;
    void abreItensLote(const LoteRemessa& lote) override;
    bool fimItens() override;
    void proximoItem() override;
    const LinhaRemessa& item() override { return item_; }
    std::vector<LoteRemessa> lotes() override;
    int proximoNumeroArquivo(const QDate& dataPagamento) override;
    void releParametro() override;

private:
    void abre(const QStringList& filtro, const LoteRemessa* lote);

    TF_Enviar_Pagamento_Banco& tela_;
    LinhaDataset pagamento_;
    LinhaDataset parametro_;
    LinhaDataset item_;
};

} // namespace quira::payments
