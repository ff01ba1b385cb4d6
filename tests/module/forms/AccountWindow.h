#pragma once
// The OK/Cancel record window over the test accounts: one name field that takes the focus, and
// a variant with a lookup of account names that puts the chosen name into the record.

#include "module/forms/C_Detail_Grid.h"
#include "module/forms/FormLook.h"
#include "module/foundation/C_PesquisaGlobal.h"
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

class TF_Conta_Janela : public TF_Conta_Simples {
public:
    explicit TF_Conta_Janela(QObject* owner)
        : TF_Conta_Simples(owner, QStringLiteral("F_Conta_Janela"), QStringLiteral("TF_Conta_Janela"))
    {
        B_Pesquisa = new ui::TButton(this, QStringLiteral("B_Pesquisa"), QStringLiteral("..."));
        B_Pesquisa->SetBounds(220, 50, 24, 22);
        B_Pesquisa->OnClick = [this](QObject*) {
            escolhido = F_PesquisaGlobal2->Open(QStringLiteral("SELECT ID, NOME FROM QUIRA_FIN.TESTE_CONTA"), 2, 2, 1,
                                                pgWordSearch);
            if (!escolhido.isNull() && MainTable)
                MainTable->FieldByName(QStringLiteral("NOME"))->SetValue(escolhido);
        };
    }
    ui::TButton* B_Pesquisa;
    QVariant escolhido;
};

} // namespace quira::test
