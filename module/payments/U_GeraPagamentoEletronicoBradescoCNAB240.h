#pragma once
// The Bradesco payment remittance in CNAB 240 (bank 237, file layout "089", density "01600").
// Lotes of one service type and one payment modality: credits, DOC and TED (segments A and B),
// PIX by key and by QR code (A, B, J, J-52), boletos (J, J-52), bills with a barcode (O, and W
// for an FGTS bill) and taxes without a bill (N).

#include "module/payments/LeiauteRemessa.h"
#include "module/payments/RegistroFixo.h"
#include "module/payments/ValoresItem.h"

#include <functional>

namespace quira {
class TF_Enviar_Pagamento_Banco;
class TF_Enviar_Pagamento_Banco_Senha;
} // namespace quira

namespace quira::payments {

// How an item of a lote is paid, by the lote's modality.
enum class FormaBradesco240 {
    Nenhuma,       // a modality this layout does not write
    Credito,       // 01, 02, 03, 41, 43, 44: A, B
    Pix,           // 45, 47: A, B, J, J-52 in their PIX forms
    Boleto,        // 30, 31: J, J-52
    CodigoBarras,  // 11: O, and W for an FGTS bill
    Tributo,       // 16, 17, 18, 21, 22, 23, 24: N
};
FormaBradesco240 FormaPagamentoBradesco240(const QString& modalidade);

class LeiauteBradescoCNAB240 : public LeiauteRemessa {
public:
    QString nome() const override { return QStringLiteral("Bradesco CNAB 240"); }
    QString programa() const override { return QStringLiteral("/*PRG #7863*/"); }
    bool checaCnpjCpf() const override { return false; }

    void checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento,
                   const RegistraInconsistencia& registra) override;
    // Every amount the writer keeps for the checker stays 0: the bank's totals are in the file.
    void escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais) override;

private:
    static void checaValoresNegativos(const LinhaRemessa& item, const ValoresItem& v, const QString& modalidade,
                                      const std::function<void(const QString&)>& loga);
};

// The checks of an item's bank account and boleto that both Bradesco layouts make, in their
// order: modality, bank, branch and account by modality (`docTed`: the modalities that credit an
// account at another bank), a Bradesco boleto's portfolio and our number, the document number of
// a credit, the boleto's barcode parts and due-date factor.
void ChecaContaBoletoBradesco(const LinhaRemessa& item, std::initializer_list<const char*> docTed,
                              const std::function<void(const QString&)>& loga);

// The body of ex_gera_pagamento_eletronico_bradescocnab240.
void GeraPagamentoEletronicoBradescoCNAB240(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha);

// The record layouts, exposed so that tests can check them against the bank's positions.
namespace bradesco240 {
const LeiauteRegistro& HeaderArquivo();
const LeiauteRegistro& HeaderLote();
const LeiauteRegistro& SegmentoA();
const LeiauteRegistro& SegmentoB();
const LeiauteRegistro& SegmentoBPix();         // lote 45: the address at 33-62
const LeiauteRegistro& SegmentoBPixQrCode();   // lote 47: the QR code at 33-62
const LeiauteRegistro& SegmentoJ();
const LeiauteRegistro& SegmentoJ52();
const LeiauteRegistro& SegmentoJ52Pix();
const LeiauteRegistro& SegmentoO();
const LeiauteRegistro& SegmentoW();
const LeiauteRegistro& SegmentoN(const QString& modalidade);   // 16, 17, 18, 21, 22, 23, 24
const LeiauteRegistro& TrailerLote();
const LeiauteRegistro& TrailerArquivo();
} // namespace bradesco240

} // namespace quira::payments
