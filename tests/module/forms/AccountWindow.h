#pragma once
// The OK/Cancel record window over the test accounts: one name field that takes the focus.

#include "module/forms/C_Detail_Grid.h"
#include "module/forms/FormLook.h"
#include "platform/ui/StdCtrls.h"

namespace quira::test {

class TF_Conta_Simples : public TF_Detail_Grid {
public:
    explicit TF_Conta_Simples(QObject* owner, const QString& name = QStringLiteral("F_Conta_Simples"),
                              const QString& className = QStringLiteral("TF_Conta_Simples"))
        : TF_Detail_Grid(owner, name, forms::FormClass(className, QStringLiteral("TF_Detail_Grid")))
    {
        resize(300, 200);
        E_Nome = new ui::TEdit(this, QStringLiteral("E_Nome"));
        E_Nome->SetBounds(10, 50, 200, 22);
        FirstTabField = E_Nome;
    }
    ui::TEdit* E_Nome;
};

} // namespace quira::test
