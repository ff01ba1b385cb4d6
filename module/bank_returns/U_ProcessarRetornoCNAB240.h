#pragma once
// The generic CNAB 240 payment return (Banco do Brasil's too): segments A, J, O and N, each decided
// on its first occurrence code alone; a "BD" there is a scheduling, accepted as such. The Bradesco
// CNAB 240 return is this reader with its own item number and J-52 rule.

#include "module/bank_returns/RetornoPagamento.h"

namespace quira::bank_returns {

class LeitorCNAB240 : public LeitorRetorno {
public:
    QString tagPrograma() const override { return QStringLiteral("/*PRG #8027*/"); }
    PrimeiraLinha primeiraLinha() const override { return PrimeiraLinha::Lida; }
    void inicio(TF_Processar_Retorno& tela) override;
    Reconhecimento reconhece(const QString& linha, RegistroRetorno& registro, TF_Processar_Retorno& tela) override;
    bool aceita(const db::Dataset& retorno, TF_Processar_Retorno& tela) override;
    void fim(TF_Processar_Retorno& tela) override;
    bool semData(const QString& dataPagamento) const override;

protected:
    // Whether a J record is the J-52 continuation, passed over.
    virtual bool continuacaoJ52(const QString& linha) const;
    // The item text as NUMERO_PAGAMENTO shows it and the lookup binds it.
    virtual QString numeroItem(const QString& texto) const;
    // A segment A's document and paid amounts and payment-date text.
    virtual void valoresA(const QString& linha, RegistroRetorno& registro) const;

    // The payment form of the batch being read.
    const QString& formaPagamento() const { return formaPagamento_; }
    // Once the file is read and counted.
    virtual void confirmacao(TF_Processar_Retorno& tela);

private:
    QString formaPagamento_;
    bool contado_ = false;
};

// The bodies of ex_processar_retorno_cnab240 and ex_processar_retorno_brasil.
void ProcessarRetornoCNAB240(TF_Processar_Retorno** tela);

} // namespace quira::bank_returns
