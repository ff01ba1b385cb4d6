#pragma once
// The payment remittance in the FEBRABAN CNAB 240 layout for any bank: every record but segment W
// starts with the code of the batch account's bank, and the file header takes the layout version
// and the recording density from the bank's register. Lotes of one service type and one payment
// modality: credits, DOC and TED (segments A and B), boletos (J, J-52), bills with a barcode (O,
// and W for an FGTS bill) and DARF, GPS and DARF Simples (N).
//
// For most banks the written-file checker tests only the widths and the total, so the file is
// right by construction: whatever this layout cannot write is refused by the item checks.

#include "module/payments/LeiauteRemessa.h"
#include "module/payments/RegistroFixo.h"

namespace quira::payments {

// The segments of an item, by the lote's modality.
enum class FormaCNAB240 {
    Nenhuma,       // a modality this layout does not write
    Credito,       // 01, 03, 05, 41, 43: A, B
    Boleto,        // 30, 31: J, J-52
    CodigoBarras,  // 11: O, and W for an FGTS bill
    Tributo,       // 16, 17, 18: N
};
FormaCNAB240 FormaPagamentoCNAB240(const QString& modalidade);

class LeiauteCNAB240 : public LeiauteRemessa {
public:
    QString nome() const override { return QStringLiteral("CNAB 240"); }
    QString programa() const override { return QStringLiteral("/*PRG #7863*/"); }
    bool checaCnpjCpf() const override { return false; }

    void preparaChecagem(const LinhaRemessa* parametro) override { parametro_ = parametro; }
    void checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento,
                   const RegistraInconsistencia& registra) override;
    // Every amount the writer keeps for the checker stays 0: the bank's totals are in the file.
    void escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais) override;

private:
    const LinhaRemessa* parametro_ = nullptr;
};

// The record layouts, exposed so that tests can check them against the FEBRABAN positions.
namespace cnab240 {
const LeiauteRegistro& HeaderArquivo();
const LeiauteRegistro& HeaderLote();
const LeiauteRegistro& SegmentoA();
const LeiauteRegistro& SegmentoB();
const LeiauteRegistro& SegmentoJ();
const LeiauteRegistro& SegmentoJ52();
const LeiauteRegistro& SegmentoO();
const LeiauteRegistro& SegmentoW();
const LeiauteRegistro& SegmentoN(const QString& modalidade);   // 16, 17, 18
const LeiauteRegistro& TrailerLote();
const LeiauteRegistro& TrailerArquivo();
} // namespace cnab240

} // namespace quira::payments
