#pragma once
// Where the bank's checks print the amount in figures ("Detalhes do Valor..."): line and column of the bank row.

#include "module/payables/DetalheBancoChequePosicao.h"

namespace quira {

class TF_Detalhe_Banco_Cheque_Valores : public TF_Detalhe_Banco_Cheque_Posicao {
public:
    explicit TF_Detalhe_Banco_Cheque_Valores(QObject* owner);
};

} // namespace quira
