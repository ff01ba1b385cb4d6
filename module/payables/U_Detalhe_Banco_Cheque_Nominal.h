#pragma once
// Where the bank's checks print the payee ("Detalhes do Nominal..."): line and column of the bank row.

#include "module/payables/DetalheBancoChequePosicao.h"

namespace quira {

class TF_Detalhe_Banco_Cheque_Nominal : public TF_Detalhe_Banco_Cheque_Posicao {
public:
    explicit TF_Detalhe_Banco_Cheque_Nominal(QObject* owner);
};

} // namespace quira
