#pragma once
// Bradesco's CNAB 240 payment return: the generic reader, but every J-52 continuation is passed over
// and the item is the number its digits form (0 when it has none), shown without leading zeros.

#include "module/bank_returns/U_ProcessarRetornoCNAB240.h"

namespace quira::bank_returns {

// The digits of the text, in order, as a number; 0 when it has none.
qint64 ValorSomenteDigitos(const QString& texto);

class LeitorBradescoCNAB240 : public LeitorCNAB240 {
protected:
    bool continuacaoJ52(const QString& linha) const override;
    QString numeroItem(const QString& texto) const override;
};

// The body of ex_processar_retorno_bradescocnab240.
void ProcessarRetornoBradescoCNAB240(TF_Processar_Retorno** tela);

} // namespace quira::bank_returns
