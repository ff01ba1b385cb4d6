#pragma once
// The Citibank payment remittance for bank 745: one 600-column "PAY" record per item, titles and
// transfers alike, and a 100-column "TRL" trailer; no header and no lotes.

#include "module/payments/LeiauteRemessa.h"
#include "module/payments/RegistroFixo.h"
#include "module/payments/ValoresItem.h"

#include <QString>

namespace quira::payments {

inline const QString MsgFilialDestino =
    QStringLiteral("Na Modalidade (Cheque Administrativo) deve ser informado a \"Filial de Destino\"!");

class LeiauteCitiBank : public LeiauteRemessa {
public:
    QString nome() const override { return QStringLiteral("Citibank"); }
    QString programa() const override { return QStringLiteral("/*PRG #7977*/"); }

    void checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento,
                   const RegistraInconsistencia& registra) override;
    void escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais) override;
};

namespace citibank {
const LeiauteRegistro& Pagamento();
const LeiauteRegistro& Trailer();
} // namespace citibank

} // namespace quira::payments
