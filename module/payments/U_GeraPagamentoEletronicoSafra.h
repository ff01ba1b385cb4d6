#pragma once
// The Banco Safra payment remittance: 400-column records for bank 422, without lotes. One header,
// one detail record per item (account credit, cashier's cheque or boleto collection, by the
// item's modality code) and one trailer.

#include "module/payments/LeiauteRemessa.h"
#include "module/payments/RegistroFixo.h"
#include "module/payments/ValoresItem.h"

#include <QString>

namespace quira::payments {

// The form of an item's detail record.
enum class FormaSafra {
    Credito,    // "CC", "DOC", "TED": the favoured party's bank data
    Cheque,     // "CHQ"
    Cobranca,   // every other code ("COB", "CAB"): the boleto
};
// Decided by the code's occurring inside the bank's lists of codes, as the bank's manual puts it.
FormaSafra FormaPagamentoSafra(const QString& modalidade);

class LeiauteSafra : public LeiauteRemessa {
public:
    QString nome() const override { return QStringLiteral("Safra"); }
    QString programa() const override { return QStringLiteral("/*PRG #7326*/"); }

    void checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento,
                   const RegistraInconsistencia& registra) override;
    void escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais) override;
};

namespace safra {
const LeiauteRegistro& Header();
const LeiauteRegistro& DetalheCredito();
const LeiauteRegistro& DetalheCheque();
const LeiauteRegistro& DetalheCobranca();
const LeiauteRegistro& Trailer();

// The additions, deductions and net value of an item: the two-part rule, none for a "COB" or
// "CAB" title without a document value.
ValoresItem Valores(const LinhaRemessa& item, const QDate& dataPagamento, const QDate& hoje);
// NUMERO_TITULO cut to 10, then its first "-" and its first "/" removed.
QString NumeroTitulo(const QString& numero);
// NOSSO_NUMERO from its 16th character on, zero-filled to 16.
QString NossoNumero(const QString& nossoNumero);
// "DDMMYY"; an empty date is zeros.
QString DataCurta(const QDate& data);
} // namespace safra

} // namespace quira::payments
