#pragma once
// What the FEBRABAN CNAB 240 payment writers (Bradesco's and the generic one for any bank) write
// the same way: the bank's code at the head of every record, the company's identification of the
// headers, the numbering of an item's segments within its lote, the bodies of segments B, J, J-52,
// O and N, the lote's trailer with its record count and sum, and the file's trailer.

#include "module/payments/EscritaRemessa.h"
#include "module/payments/ValoresItem.h"

#include <cstdint>

namespace quira::payments {

class EscritaFebraban240 : public EscritaRemessa {
protected:
    // `banco`: the code at the head of the records (N to 3). The amounts the checker compares stay
    // 0 for these layouts: the bank's totals are in the file.
    EscritaFebraban240(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais, QString banco);

    // The lote's header, its items in query order and its trailer (`trailerLote`).
    void escreveLote() override;
    virtual void headerLote() = 0;
    // Writes the item's segments and adds what it pays to valorLote_.
    virtual void escreveItem(const LinhaRemessa& item) = 0;
    virtual void trailerLote() = 0;

    // The company's identification of the file and lote headers (18-102).
    void empresa(Registro& r, const QString& convenio) const;
    // The company's address of the lote header (143-222).
    void enderecoEmpresa(Registro& r) const;
    // The next record of the current item, numbered within the lote, under `banco` (these layouts
    // start every record with the bank's code).
    Registro detalhe(const LeiauteRegistro& leiaute, const QString& banco);
    Registro detalhe(const LeiauteRegistro& leiaute) { return detalhe(leiaute, banco_); }

    // The favoured party's address and the title's amounts: its face value worked back from what
    // is paid, the abatement, every deduction (the abatement among them), the interest.
    void segmentoB(const LeiauteRegistro& leiaute, const LinhaRemessa& item, const ValoresItem& v);
    // A boleto: the face value worked back from what is paid, the deductions and additions
    // between them, and what the bank pays (VALOR_BRUTO).
    void segmentoJ(const LeiauteRegistro& leiaute, const LinhaRemessa& item, const ValoresItem& v,
                   const QString& codigoBarras);
    // The boleto's payer, favoured party and drawer.
    void segmentoJ52(const LeiauteRegistro& leiaute, const LinhaRemessa& item);
    void segmentoO(const LeiauteRegistro& leiaute, const LinhaRemessa& item, const ValoresItem& v);
    // A tax without a bill: what the bank pays, then the tax's block of the lote's modality (16,
    // 17, 18, 21, 22, 23, 24), whose principal is worked back from it so that principal, fine and
    // interest add up to what is paid.
    void segmentoN(const LeiauteRegistro& leiaute, const LinhaRemessa& item, const ValoresItem& v);
    // The lote's records, its header and this trailer included, and what its items pay.
    void trailerLote(const LeiauteRegistro& leiaute);
    void trailerArquivo(const LeiauteRegistro& leiaute, int quantidadeLotes);

    QString banco_;
    std::int64_t valorLote_ = 0;
};

// The amounts of an item by the sum rule. The tax blocks of DARF, GPS, DARF Simples and GARE write
// VALOR_OUTRAS_ENTIDADES beside the principal (with the interest, or on its own): there it is one
// of the additions, so that the block adds up to what is paid.
ValoresItem ValoresFebraban240(const LinhaRemessa& item, const QDate& dataPagamento, const QDate& hoje);

// The amounts an item's records would carry in these layouts, by its kind of payment: none may be
// below zero (msgValorNegativo, once). `tipo` is the lote's modality.
enum class Valores240 { Credito, Pix, Boleto, CodigoBarras, Tributo };
void ChecaValoresNegativos240(const LinhaRemessa& item, const ValoresItem& v, Valores240 tipo, const QString& modalidade,
                              const std::function<void(const QString&)>& loga);

} // namespace quira::payments
