#pragma once
// The Banco do Brasil payment remittance: CNAB 240 for bank 001. Lotes of one service type and
// one form of entry; credits, cheques, DOC/TED, salary cards, savings and payment orders
// (segments A and B), boletos (J, J-52), bills and taxes paid by their barcode (O, with W for an
// FGTS payment) and taxes without a bill (N).

#include "module/payments/LeiauteRemessa.h"
#include "module/payments/RegistroFixo.h"
#include "module/payments/ValoresItem.h"

#include <QDate>
#include <cstdint>

namespace quira::payments {

// How an item of a lote is paid, by the lote's modality.
enum class FormaBrasil {
    Nenhuma,   // a modality this layout does not write
    Credito,   // 01, 02, 03, 04, 05, 10: A, B
    Boleto,    // 30, 31: J, J-52
    Conta,     // 11: O, and W for an FGTS payment
    Tributo,   // 16, 17, 18, 21, 22, 23, 24: N
};
FormaBrasil FormaPagamentoBrasil(const QString& modalidade);

class LeiauteBrasil : public LeiauteRemessa {
public:
    QString nome() const override { return QStringLiteral("Banco do Brasil"); }
    QString programa() const override { return QStringLiteral("/*PRG #7863*/"); }
    // The bank's own checks replace the supplier's CNPJ/CPF check.
    bool checaCnpjCpf() const override { return false; }

    void checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento,
                   const RegistraInconsistencia& registra) override;
    void escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais) override;
};

// The clearing code of segment A (positions 18-20) for an item of a lote of `modalidade`.
QString CamaraSegmentoA(const LinhaRemessa& item, const QString& modalidade);

// The agreement of both headers (33-52): CODIGO_CONVENIO_PAGAMENTO in nine digits, "0126", blanks.
QString ConvenioBrasil(const QString& convenio);

// Segment W, the FGTS data of the item just written in segment O, as record `numeroRegistro`
// of `lote`. The caller counts it.
void EscreveSegmentoTributo(SaidaRemessa& saida, const LoteRemessa& lote, const LinhaRemessa& item, int numeroRegistro);

// The record layouts, exposed so that tests can check them against the bank's positions.
namespace brasil {
const LeiauteRegistro& HeaderArquivo();
const LeiauteRegistro& HeaderLote();
const LeiauteRegistro& SegmentoA();
const LeiauteRegistro& SegmentoB();
const LeiauteRegistro& SegmentoJ();
const LeiauteRegistro& SegmentoJ52();
const LeiauteRegistro& SegmentoO();
const LeiauteRegistro& SegmentoW();
const LeiauteRegistro& SegmentoN(const QString& modalidade);   // 16, 17, 18, 21, 22, 23, 24
const LeiauteRegistro& TrailerLote();
const LeiauteRegistro& TrailerArquivo();
} // namespace brasil

} // namespace quira::payments
