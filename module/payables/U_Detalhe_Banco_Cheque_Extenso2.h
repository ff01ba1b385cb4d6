#pragma once
// Where the bank's checks print the second line of the amount in words ("Detalhes do Extenso 2..."): line and column of the bank row.

#include "module/payables/DetalheBancoChequePosicao.h"

namespace quira {

class TF_Detalhe_Banco_Cheque_Extenso2 : public TF_Detalhe_Banco_Cheque_Posicao {
public:
    explicit TF_Detalhe_Banco_Cheque_Extenso2(QObject* owner);
};

} // namespace quira
