#pragma once
// Unibanco's supplier-payment return: records of type "1" and of type "2" in sub-kinds (general
// payments, taxes by DARF or GPS, and one more), each with its own places; a row is accepted only
// when the bank's processing mark says so and no occurrence code came back.

#include "module/bank_returns/RetornoPagamento.h"

namespace quira::bank_returns {

class LeitorUnibanco : public LeitorRetorno {
public:
    QString tagPrograma() const override { return QStringLiteral("/*PRG #7973*/"); }
    PrimeiraLinha primeiraLinha() const override { return PrimeiraLinha::Pulada; }
    bool leAteOFim() const override { return true; }
    Reconhecimento reconhece(const QString& linha, RegistroRetorno& registro, TF_Processar_Retorno& tela) override;
    bool aceita(const db::Dataset& retorno, TF_Processar_Retorno& tela) override;
    bool indeciso(const db::Dataset& retorno, TF_Processar_Retorno& tela) override;
    void fim(TF_Processar_Retorno& tela) override;
};

// The body of ex_processar_retorno_unibanco.
void ProcessarRetornoUnibanco(TF_Processar_Retorno** tela);

} // namespace quira::bank_returns
