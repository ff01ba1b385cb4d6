#pragma once
// The Itaú payment remittance: CNAB 240 for bank 341. Lotes of one service type and one payment
// modality; credits and PIX transfers (segments A and B), PIX by QR code (A, B, J, J-52), boletos
// (J, J-52, B), bills with a typeable line (O) and taxes without a bill (N and a tax B).

#include "module/payments/LeiauteRemessa.h"
#include "module/payments/RegistroFixo.h"
#include "module/payments/ValoresItem.h"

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

class LeiauteItau : public LeiauteRemessa {
public:
    QString nome() const override { return QStringLiteral("Itaú"); }
    QString programa() const override { return QStringLiteral("/*PRG #7990*/"); }

    void checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento,
                   const RegistraInconsistencia& registra) override;
    void escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais) override;

private:
    static void checaValoresNegativos(const LinhaRemessa& item, const ValoresItem& v, const QString& modalidade,
                                      const std::function<void(const QString&)>& loga);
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
