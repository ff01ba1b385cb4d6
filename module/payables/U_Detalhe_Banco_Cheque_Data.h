#pragma once
// Where the bank's checks print the city, day and month ("Detalhes da Cidade e Data..."): line and column of the bank row.

#include "module/payables/DetalheBancoChequePosicao.h"

namespace quira {

class TF_Detalhe_Banco_Cheque_Data : public TF_Detalhe_Banco_Cheque_Posicao {
public:
    explicit TF_Detalhe_Banco_Cheque_Data(QObject* owner);
};

} // namespace quira
