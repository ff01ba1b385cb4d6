#pragma once
// Bradesco's PAGFOR payment return (lines of 500 columns): the header says whether the file
// confirms schedulings (1) or payments; payable items, transfer items and boletos matched by their
// tracking code; Bradesco's own occurrence codes decide.

#include "module/bank_returns/RetornoPagamento.h"

namespace quira::bank_returns {

class LeitorBradescoPagfor : public LeitorRetorno {
public:
    QString tagPrograma() const override { return QStringLiteral("/*PRG# 7327*/"); }
    std::optional<ItemEncontrado> localiza(RegistroRetorno& registro, TF_Processar_Retorno& tela) override;
    PrimeiraLinha primeiraLinha() const override { return PrimeiraLinha::Examinada; }
    void examinaPrimeiraLinha(const QString& linha, TF_Processar_Retorno& tela) override;
    void inicio(TF_Processar_Retorno& tela) override;
    Reconhecimento reconhece(const QString& linha, RegistroRetorno& registro, TF_Processar_Retorno& tela) override;
    bool aceita(const db::Dataset& retorno, TF_Processar_Retorno& tela) override;
    void fim(TF_Processar_Retorno& tela) override;

private:
    bool agendamentoRejeitado_ = false;
};

// The body of ex_processar_retorno_bradesco.
void ProcessarRetornoBradesco(TF_Processar_Retorno** tela);

} // namespace quira::bank_returns
