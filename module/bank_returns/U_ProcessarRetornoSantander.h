#pragma once
// Santander's CNAB 240 payment return: the generic layout with Santander's places, its segment I,
// its own lookup statement, a remittance file refused at the header, and a file that is a payment
// confirmation only once a record carries "00" (any of its codes accepts).

#include "module/bank_returns/U_ProcessarRetornoCNAB240.h"

namespace quira::bank_returns {

class LeitorSantander : public LeitorCNAB240 {
public:
    QStringList consulta(const RegistroRetorno& registro) const override;
    PrimeiraLinha primeiraLinha() const override { return PrimeiraLinha::Examinada; }
    void examinaPrimeiraLinha(const QString& linha, TF_Processar_Retorno& tela) override;
    void inicio(TF_Processar_Retorno& tela) override;
    Reconhecimento reconhece(const QString& linha, RegistroRetorno& registro, TF_Processar_Retorno& tela) override;
    bool aceita(const db::Dataset& retorno, TF_Processar_Retorno& tela) override;
    void fim(TF_Processar_Retorno& tela) override;
    bool semData(const QString& dataPagamento) const override { return SoZeros(dataPagamento); }

protected:
    void confirmacao(TF_Processar_Retorno&) override {}
    void valoresA(const QString& linha, RegistroRetorno& registro) const override;

private:
    bool algumPagamento_ = false;
};

// The body of ex_processar_retorno_santander.
void ProcessarRetornoSantander(TF_Processar_Retorno** tela);

} // namespace quira::bank_returns
