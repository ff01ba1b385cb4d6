#pragma once
// Safra's own supplier-payment return: each payment line's kind says where its destination
// account, its amounts and its payment date are; items of up to 24 digits; a main occurrence code
// and up to four secondary ones.

#include "module/bank_returns/RetornoPagamento.h"

namespace quira::bank_returns {

class LeitorSafra : public LeitorRetorno {
public:
    QString tagPrograma() const override { return QStringLiteral("/*PRG# 7327*/"); }
    std::optional<ItemEncontrado> localiza(RegistroRetorno& registro, TF_Processar_Retorno& tela) override;
    PrimeiraLinha primeiraLinha() const override { return PrimeiraLinha::Examinada; }
    void examinaPrimeiraLinha(const QString& linha, TF_Processar_Retorno& tela) override;
    Reconhecimento reconhece(const QString& linha, RegistroRetorno& registro, TF_Processar_Retorno& tela) override;
    bool aceita(const db::Dataset& retorno, TF_Processar_Retorno& tela) override;
    void fim(TF_Processar_Retorno& tela) override;

private:
    QString transferencia_;   // the transfer item of the line being read (121/15)
};

// The item number of 39/24 as a plain decimal (leading zeros dropped, any length); "0" when it is
// not a number.
QString NumeroItemSafra(const QString& texto);

// The body of ex_processar_retorno_safra.
void ProcessarRetornoSafra(TF_Processar_Retorno** tela);

} // namespace quira::bank_returns
