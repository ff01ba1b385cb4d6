#include "module/foundation/U_Erro.h"

#include "platform/base/Errors.h"
#include "platform/ui/Classes.h"
#include "platform/ui/Dialogs.h"

namespace quira {

TF_Erro* F_Erro = nullptr;

TF_Erro::TF_Erro(QObject* owner)
    : ui::TForm(owner, QStringLiteral("F_Erro"), QStringLiteral("TF_Erro"))
{
    ui::RegisterClass(QStringLiteral("TF_Erro"), QStringLiteral("TForm"));
}

void TF_Erro::Translate(QObject* sender, const std::exception& error)
{
    (void)sender;
    if (dynamic_cast<const EAbort*>(&error))
        return;
    const auto* known = dynamic_cast<const Exception*>(&error);
    const QString message = known ? known->message() : QString::fromUtf8(error.what());
    ui::MessageDlg(message, ui::mtError, ui::mbOKOnly);
}

} // namespace quira
