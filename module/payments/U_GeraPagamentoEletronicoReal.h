#pragma once
// The Banco Real payment remittance: CNAB 240 for bank 356. Lotes of one service type and one
// payment modality; credits, DOC and TED (segments A and B), boletos (J), bills paid by barcode (O,
// with the FGTS complement W) and taxes without a bill (N with the tax's own block).

#include "module/payments/LeiauteRemessa.h"
#include "module/payments/RegistroFixo.h"
#include "module/payments/ValoresItem.h"

#include <QString>

namespace quira::payments {

// How an item of a lote is paid, by the lote's modality.
enum class FormaReal {
    Nenhuma,    // 19: a tax this layout has no block for
    Credito,    // A, B (every modality not named below)
    Boleto,     // 30, 31: J
    Conta,      // 11: O, and W for FGTS
    Tributo,    // 16, 17, 18, 22 to 27: N
};
FormaReal FormaPagamentoReal(const QString& modalidade);

class LeiauteReal : public LeiauteRemessa {
public:
    QString nome() const override { return QStringLiteral("Real"); }
    QString programa() const override { return QStringLiteral("/*PRG #7863*/"); }

    void checaItem(const LinhaRemessa& item, const LinhaRemessa& pagamento,
                   const RegistraInconsistencia& registra) override;
    void escreve(FonteRemessa& fonte, SaidaRemessa& saida, TotaisRemessa& totais) override;
};

// The record layouts, exposed so that tests can check them against the bank's positions.
namespace real {
const LeiauteRegistro& HeaderArquivo();
const LeiauteRegistro& HeaderLote();
const LeiauteRegistro& SegmentoA();
const LeiauteRegistro& SegmentoB();
const LeiauteRegistro& SegmentoJ();
const LeiauteRegistro& SegmentoO();
const LeiauteRegistro& SegmentoW();
const LeiauteRegistro& SegmentoN(const QString& modalidade);   // 16, 17, 18, 22 to 27
const LeiauteRegistro& TrailerLote();
const LeiauteRegistro& TrailerArquivo();

// The lote header's layout version: "010" for bills and taxes (11, 16 to 20, 22 to 27), else "030".
QString VersaoLote(const QString& modalidade);
// The agreement code of both headers: the branch's first 4 and the account's first 7 characters,
// each zero-filled, then "PG".
QString CodigoConvenio(const QString& agencia, const QString& conta);

// Segment W, the FGTS complement of an item's segment O: lote `numeroLote`, record `numeroRegistro`.
QString EscreveSegmentoTributo(const LinhaRemessa& item, int numeroLote, int numeroRegistro);
} // namespace real

} // namespace quira::payments
