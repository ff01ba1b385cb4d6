#pragma once
// Itaú's CNAB 240 payment return: segments A (credit to an account), J (boleto), O (utility bill)
// and N (tax); every record is told a payment confirmation (a "00" among its five occurrence
// codes) or a scheduling confirmation, and the file is a payment confirmation as soon as one record
// is.

#include "module/bank_returns/RetornoPagamento.h"

namespace quira::bank_returns {

class LeitorItau : public LeitorRetorno {
public:
    QString tagPrograma() const override { return QStringLiteral("/*PRG# 7327*/"); }
    PrimeiraLinha primeiraLinha() const override { return PrimeiraLinha::Pulada; }
    void inicio(TF_Processar_Retorno& tela) override;
    Reconhecimento reconhece(const QString& linha, RegistroRetorno& registro, TF_Processar_Retorno& tela) override;
    bool aceita(const db::Dataset& retorno, TF_Processar_Retorno& tela) override;
    void fim(TF_Processar_Retorno& tela) override;

private:
    QString formaPagamento_;
    bool algumPagamento_ = false;
    bool agendamentoRejeitado_ = false;
};

// The body of ex_processar_retorno_itau.
void ProcessarRetornoItau(TF_Processar_Retorno** tela);

} // namespace quira::bank_returns
