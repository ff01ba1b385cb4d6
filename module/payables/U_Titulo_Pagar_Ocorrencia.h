#pragma once
// The observation of an occurrence of a payable, read-only (TF_Titulo_Pagar_Ocorrencia, caption
// "Observação"): created, filled, shown modally and released by the record screen.

#include "module/forms/C_Global_Form5.h"
#include "platform/ui/StdCtrls.h"

namespace quira {

class TF_Titulo_Pagar_Ocorrencia : public TF_Single_Form5 {
public:
    explicit TF_Titulo_Pagar_Ocorrencia(QObject* owner);
    ui::TMemo* mObservacao = nullptr;
};

} // namespace quira
