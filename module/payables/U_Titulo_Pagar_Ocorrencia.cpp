/*
 * Builds a small window filled by one read-only memo, which the constructor leaves empty, so its
 * text has to be put in after construction and before showing.
 */
#include "module/payables/U_Titulo_Pagar_Ocorrencia.h"

#include "platform/ui/ExtCtrls.h"

namespace quira {

TF_Titulo_Pagar_Ocorrencia::TF_Titulo_Pagar_Ocorrencia(QObject* owner)
    : TF_Single_Form5(owner, QStringLiteral("F_Titulo_Pagar_Ocorrencia"), QStringLiteral("TF_Titulo_Pagar_Ocorrencia"))
{
    SetCaption(QString::fromUtf8("Observação"));
    resize(520, 300);
    mObservacao = new ui::TMemo(this, QStringLiteral("mObservacao"));
    mObservacao->SetAlign(ui::alClient);
    mObservacao->SetReadOnly(true);
    mObservacao->Clear();
}

} // namespace quira
