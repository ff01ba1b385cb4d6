/*
 * Builds the wizard form with its caption and, when a form is destroyed, clears the global pointer
 * only if it still names that form, so a newer wizard stays reachable.
 */
#include "module/goods_returns/U_DevolucaoMercadoriaAssistente.h"

namespace quira {

TF_DevolucaoMercadoriaAssistente* F_DevolucaoMercadoriaAssistente = nullptr;

TF_DevolucaoMercadoriaAssistente::TF_DevolucaoMercadoriaAssistente(QObject* owner)
    : ui::TForm(owner, QStringLiteral("F_DevolucaoMercadoriaAssistente"), QStringLiteral("TF_DevolucaoMercadoriaAssistente"))
{
    SetCaption(QStringLiteral("Assistente de Devolução de Mercadoria"));
    QObject::connect(this, &QObject::destroyed, [self = this] {
        if (F_DevolucaoMercadoriaAssistente == self)
            F_DevolucaoMercadoriaAssistente = nullptr;
    });
}

} // namespace quira
