#pragma once
// HSBC's CNAB 240 payment return: segments A and J only, the header saying whether the file checks
// schedulings (1) or confirms payments, and transfer batches (service type "50") whose records are
// transfer items.

#include "module/bank_returns/RetornoPagamento.h"

namespace quira::bank_returns {

class LeitorHSBC : public LeitorRetorno {
public:
    QString tagPrograma() const override { return QStringLiteral("/*PRG# 7328*/"); }
    QStringList consulta(const RegistroRetorno& registro) const override;
    PrimeiraLinha primeiraLinha() const override { return PrimeiraLinha::Examinada; }
    void examinaPrimeiraLinha(const QString& linha, TF_Processar_Retorno& tela) override;
    void inicio(TF_Processar_Retorno& tela) override;
    Reconhecimento reconhece(const QString& linha, RegistroRetorno& registro, TF_Processar_Retorno& tela) override;
    bool aceita(const db::Dataset& retorno, TF_Processar_Retorno& tela) override;
    void fim(TF_Processar_Retorno& tela) override;

private:
    QString formaPagamento_;
    QString tipoServico_;
    bool agendamentoRejeitado_ = false;
};

// The body of ex_processar_retorno_hsbc.
void ProcessarRetornoHSBC(TF_Processar_Retorno** tela);

} // namespace quira::bank_returns
