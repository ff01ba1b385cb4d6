#pragma once
// The Itaú payment remittance: CNAB 240 for bank 341. Lotes of one service type and one payment
// modality; credits and PIX transfers (segments A and B), PIX by QR code (A, B, J, J-52), boletos
// (J, J-52, B), bills with a typeable line (O) and taxes without a bill (N and a tax B).

#include "module/payments/LeiauteRemessa.h"
#include "module/payments/RegistroFixo.h"

#include <QDate>
#include <cstdint>

namespace quira::payments {

// How an item of a lote is paid, by the lote's modality.
enum class FormaItau {
    Nenhuma,       // a modality this layout does not write
    Credito,       // A, B
    PixChave,      // 45: A and B in their PIX forms
    PixQrCode,     // 47: A, B, J, J-52
    Boleto,        // 30, 31: J, J-52, B
    Conta,         // 13, 19, 28: O
    Tributo,       // 16, 17, 18, 22, 25, 27: N and tax B
};
FormaItau FormaPagamentoItau(const QString& modalidade);

// The amounts of one item, in cents. VALOR_BRUTO, the instruction's value made from the title's
// updated value, is what was approved: every field that tells the bank how much to pay carries
// it (payment amount, tax total, bill value), and lote trailers sum it. The face value and the
// principal of a tax are worked back from it, so that each record adds up.
struct ValoresItemItau {
    std::int64_t bruto = 0;         // VALOR_BRUTO: the amount to pay
    std::int64_t acrescimos = 0;    // additions
    std::int64_t deducoes = 0;      // deductions
    std::int64_t nominal = 0;       // face value or principal: VALOR_BRUTO - additions + deductions
};
// Additions and deductions of a title item (a transfer has none); `hoje` is the workstation's date.
ValoresItemItau CalculaValoresItau(const LinhaRemessa& item, const QDate& dataPagamento, const QDate& hoje);

class LeiauteItau : public LeiauteRemessa {
public:
    QString nome() const override { return QStringLiteral("Itaú"); }
    QString programa() const override { return QStringLiteral("/*PRG #7990*/"); }

    void checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento,
                   const RegistraInconsistencia& registra) override;
    void escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais) override;
};

// The record layouts, exposed so that tests can check them against the bank's positions.
namespace itau {
const LeiauteRegistro& HeaderArquivo();
const LeiauteRegistro& HeaderLote();
const LeiauteRegistro& SegmentoA();
const LeiauteRegistro& SegmentoB();
const LeiauteRegistro& SegmentoBPix();
const LeiauteRegistro& SegmentoJ();
const LeiauteRegistro& SegmentoJ52();
const LeiauteRegistro& SegmentoJ52Pix();
const LeiauteRegistro& SegmentoO();
const LeiauteRegistro& SegmentoN(const QString& modalidade);   // 16, 17, 18, 22, 25, 27
const LeiauteRegistro& SegmentoBTributo();
const LeiauteRegistro& TrailerLoteCredito();
const LeiauteRegistro& TrailerLoteConta();
const LeiauteRegistro& TrailerLoteTributo();
const LeiauteRegistro& TrailerArquivo();
} // namespace itau

} // namespace quira::payments
