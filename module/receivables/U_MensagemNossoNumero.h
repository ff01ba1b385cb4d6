#pragma once
// The warning that a bank account's our-number range is ending or used up. The caller fills the
// label and shows the form modally; the form has no behaviour of its own beyond closing.

#include "module/forms/C_Global_Form5.h"
#include "platform/ui/StdCtrls.h"

#include <QVariant>

namespace quira {

class TF_MensagemNossoNumero : public TF_Single_Form5 {
public:
    explicit TF_MensagemNossoNumero(QObject* owner);
    ~TF_MensagemNossoNumero() override;

    ui::TLabel* lblMensagem = nullptr;   // the caller's text: centred, red, bold
    ui::TLabel* Label1 = nullptr;        // how to stop the warning
    QVariant SeqNumeroConta;   // the account the warning is about
};

extern TF_MensagemNossoNumero* F_MensagemNossoNumero;

} // namespace quira
