#pragma once
// "Modificar Cheque": the payee of one check of the check-printing screen's work list, changed in
// its work row (by the movement's key); the number and the amount are shown read-only. The
// payee reaches the bank movement when the check is printed.

#include "module/forms/C_Detail_Grid.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace quira {

class TF_Impressao_Cheque_Ferlamo;

class TF_Impressao_Cheque_Modifica_Ferlamo : public TF_Detail_Grid {
public:
    explicit TF_Impressao_Cheque_Modifica_Ferlamo(TF_Impressao_Cheque_Ferlamo* owner);

    ui::TDBEdit* DBEdit1 = nullptr;   // "Nº" (DOCUMENTO), read-only
    ui::TDBEdit* DBEdit2 = nullptr;   // "Nominal" (NOMINAL), first in the tab order
    ui::TDBEdit* DBEdit3 = nullptr;   // "Valor" (VALOR), read-only
};

} // namespace quira
