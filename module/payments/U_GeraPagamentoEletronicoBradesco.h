#pragma once
// The Bradesco payment remittance in its own 500-column supplier-payment layout (PAGFOR, read
// back by the checker as bank 237 "CNAB 500"): a header, one transaction record per item,
// titles and transfers alike, and a trailer; no lotes.

#include "module/payments/LeiauteRemessa.h"
#include "module/payments/RegistroFixo.h"
#include "module/payments/ValoresItem.h"

#include <QDate>

namespace quira::payments {

// Whether the layout writes the modality: 01, 02, 03, 05, 07, 08, 30 and 31.
bool ModalidadePagfor(const QString& modalidade);

// The additions and deductions of an item: the two-part rule without waiting for today to be
// before the original due date; a boleto of modality 31 without a document value has neither.
ValoresItem ValoresPagfor(const LinhaRemessa& item, const QDate& dataPagamento, const QDate& hoje);

class LeiauteBradescoPagfor : public LeiauteRemessa {
public:
    QString nome() const override { return QStringLiteral("Bradesco PAGFOR"); }
    QString programa() const override { return QStringLiteral("/*PRG #7326*/"); }

    void checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento,
                   const RegistraInconsistencia& registra) override;
    void escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais) override;
};

// The record layouts, exposed so that tests can check them against the bank's positions.
namespace pagfor {
const LeiauteRegistro& Header();
// The transaction record, with the complementary information (374-413) of the item's modality.
const LeiauteRegistro& Transacao(const QString& modalidade, bool boletoBradesco);
const LeiauteRegistro& Trailer();
} // namespace pagfor

} // namespace quira::payments
