#pragma once
// The Santander payment remittance: CNAB 240 for bank 033, layout "060", files named ".TXT".
// Lotes of one service type and one payment modality: credits, DOC and TED (segments A and B),
// the payments of modality 35 (I), boletos (J, J-52), taxes without a bill (N and B) and bills or
// taxes paid by barcode (O).

#include "module/payments/LeiauteRemessa.h"
#include "module/payments/RegistroFixo.h"
#include "module/payments/ValoresItem.h"

namespace quira::payments {

// How an item of a lote is paid, by the lote's modality.
enum class FormaSantander {
    Nenhuma,    // a modality this layout does not write
    Credito,    // 01, 03, 05, 10, 20: A, B
    Ordem,      // 35: I
    Boleto,     // 30, 31: J, J-52
    Tributo,    // 16, 17, 18, 22 to 27: N, B
    Conta,      // 11: O
};
FormaSantander FormaPagamentoSantander(const QString& modalidade);

class LeiauteSantander : public LeiauteRemessa {
public:
    QString nome() const override { return QStringLiteral("Santander"); }
    QString programa() const override { return QStringLiteral("/*PRG #7990*/"); }
    QString extensao() const override { return QStringLiteral(".TXT"); }
    QString mensagemGerado(const QString& caminho) const override
    {
        return QStringLiteral("Arquivo ") + caminho + QStringLiteral(" gerado!");
    }

    void checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento,
                   const RegistraInconsistencia& registra) override;
    void escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais) override;
};

// The record layouts, exposed so that tests can check them against the bank's positions.
namespace santander {
const LeiauteRegistro& HeaderArquivo();
const LeiauteRegistro& HeaderLote();
const LeiauteRegistro& SegmentoA();
const LeiauteRegistro& SegmentoB();
const LeiauteRegistro& SegmentoI();
const LeiauteRegistro& SegmentoJ();
const LeiauteRegistro& SegmentoJ52();
const LeiauteRegistro& SegmentoN(const QString& modalidade);   // 16, 17, 18, 22 to 27
const LeiauteRegistro& SegmentoO();
const LeiauteRegistro& TrailerLote();
const LeiauteRegistro& TrailerArquivo();
} // namespace santander

} // namespace quira::payments
