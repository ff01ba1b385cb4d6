#pragma once
// The due-date mark of the bank's post-dated checks ("Detalhes Vencimento"): line, column and the
// text printed ("BOM PARA " on a new bank).

#include "module/payables/DetalheBancoChequePosicao.h"

namespace quira {

class TF_Detalhe_Banco_Cheque_Vencimento : public TF_Detalhe_Banco_Cheque_Posicao {
public:
    explicit TF_Detalhe_Banco_Cheque_Vencimento(QObject* owner);

    ui::TDBEdit* DBEdit1 = nullptr;   // DESCRICAO_VENCIMENTO
};

} // namespace quira
