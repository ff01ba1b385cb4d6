#pragma once
// Where the bank's checks print the first line of the amount in words ("Detalhes do Extenso 1..."): line and column of the bank row.

#include "module/payables/DetalheBancoChequePosicao.h"

namespace quira {

class TF_Detalhe_Banco_Cheque_Extenso : public TF_Detalhe_Banco_Cheque_Posicao {
public:
    explicit TF_Detalhe_Banco_Cheque_Extenso(QObject* owner);
};

} // namespace quira
