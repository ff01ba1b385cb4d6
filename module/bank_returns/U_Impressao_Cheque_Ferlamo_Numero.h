#pragma once
// "Informe o número da cópia cheque...": asks the number of the first copy of the checks. OK keeps
// the typed number and closes; "Cancela" closes without it.

#include "module/forms/C_Filter.h"
#include "module/forms/NumEdit.h"

namespace quira {

class TF_Impressao_Cheque_Ferlamo_Numero : public TFilter {
public:
    explicit TF_Impressao_Cheque_Ferlamo_Numero(QObject* owner);

    TNumEdit* edtCopia = nullptr;   // "Cópia", a whole number

    // OK was clicked: Numero holds the typed number.
    bool Confirmado = false;
    qint64 Numero = 0;

    void B_OKClick(QObject* sender) override;
};

} // namespace quira
