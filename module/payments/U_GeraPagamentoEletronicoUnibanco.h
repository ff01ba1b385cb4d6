#pragma once
// The Unibanco payment remittance (bank 409): 320-column records without lotes, a header, one
// detail record per item (kind "1" for a boleto of Unibanco itself, kind "2" in one of eight
// layouts for every other modality) and a trailer. Every kind "2" record carries a control number
// that the database computes from the favoured party, the amount and the clearing code.

#include "module/payments/LeiauteRemessa.h"
#include "module/payments/RegistroFixo.h"

#include <QString>

namespace quira::payments {

class LeiauteUnibanco : public LeiauteRemessa {
public:
    QString nome() const override { return QStringLiteral("Unibanco"); }
    QString programa() const override { return QStringLiteral("/*PRG #7968*/"); }

    void checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento,
                   const RegistraInconsistencia& registra) override;
    void escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais) override;
};

namespace unibanco {
// Whether the layout writes a record for the modality (01 to 07, 30, 31).
bool ModalidadeGerada(const QString& modalidade);

// The record layouts, exposed so that tests can check them against the bank's positions.
const LeiauteRegistro& Header();
const LeiauteRegistro& Detalhe(const QString& modalidade);   // one of the nine modalities
const LeiauteRegistro& Trailer();

// The favoured account of modality 01 (positions 41-50): nine digits of the account and the
// first character of its check digit when the trimmed digit has more than one character, else ten
// digits of the account.
QString ContaFavorecido(const QString& conta, const QString& digito);

// The control number of a kind "2" record from the database's result text: the 18 characters
// from position L - 18 (a start below 1 counts as 1), zero-filled to 18.
QString NumeroControle(const QString& retorno);
} // namespace unibanco

} // namespace quira::payments
