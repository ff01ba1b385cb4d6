#pragma once
// The HSBC payment remittance: bank 399 in its own CNAB 240 variant, files named ".REM". Lotes of
// one service type and one payment modality: boletos (30, 31) get segment J alone, every other
// modality segments A and B, and the social-security payments (34) a segment D after them; every
// segment of an item bears the item's number.

#include "module/payments/LeiauteRemessa.h"
#include "module/payments/RegistroFixo.h"

namespace quira::payments {

class LeiauteHSBC : public LeiauteRemessa {
public:
    QString nome() const override { return QStringLiteral("HSBC"); }
    QString programa() const override { return QStringLiteral("/*PRG #7325*/"); }

    void checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento,
                   const RegistraInconsistencia& registra) override;
    void escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais) override;
};

// The record layouts, exposed so that tests can check them against the bank's positions.
namespace hsbc {
const LeiauteRegistro& HeaderArquivo();
const LeiauteRegistro& HeaderLote();
const LeiauteRegistro& SegmentoA();
const LeiauteRegistro& SegmentoB();
const LeiauteRegistro& SegmentoD();
const LeiauteRegistro& SegmentoJ();
const LeiauteRegistro& TrailerLote();
const LeiauteRegistro& TrailerArquivo();
} // namespace hsbc

} // namespace quira::payments
