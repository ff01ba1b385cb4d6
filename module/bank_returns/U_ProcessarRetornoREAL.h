#pragma once
// Banco Real's CNAB 240 payment return: the generic layout read with Real's differences. The file
// header is passed over, a J-52 is read as a boleto record, the item is the trimmed text as a number,
// a segment A carries its amount at 120/15 and its date at 94/8, "00" and "BD" both accept and the
// row is never marked a scheduling.

#include "module/bank_returns/U_ProcessarRetornoCNAB240.h"

namespace quira::bank_returns {

class LeitorReal : public LeitorCNAB240 {
public:
    QString tagPrograma() const override { return QStringLiteral("/*PRG #7967*/"); }
    PrimeiraLinha primeiraLinha() const override { return PrimeiraLinha::Pulada; }
    bool aceita(const db::Dataset& retorno, TF_Processar_Retorno& tela) override;
    bool semData(const QString& dataPagamento) const override { return SoZeros(dataPagamento); }

protected:
    bool continuacaoJ52(const QString&) const override { return false; }
    QString numeroItem(const QString& texto) const override { return texto; }
    void valoresA(const QString& linha, RegistroRetorno& registro) const override;
};

// The body of ex_processar_retorno_real.
void ProcessarRetornoReal(TF_Processar_Retorno** tela);

} // namespace quira::bank_returns
