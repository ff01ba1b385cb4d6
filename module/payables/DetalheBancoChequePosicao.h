#pragma once
// What the seven check-position dialogs of the bank record screen's "Cheque" page share: a plain
// single window with the spin edits "Linha" and "Coluna" bound to the bank row of the list
// (F_Banco.DS_Banco). Showing focuses "Linha"; the exit button first takes the focus off the
// dialog's controls, so that a value still being typed reaches the bank row, then closes.
// The values are stored when the bank itself is saved.

#include "module/forms/C_Global_Form.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace quira {

class TF_Detalhe_Banco_Cheque_Posicao : public TF_Single_Form {
public:
    TF_Detalhe_Banco_Cheque_Posicao(QObject* owner, const QString& name, const QString& className, const QString& caption,
                                    const char* campoLinha, const char* campoColuna);

    ui::TPanel* Panel1 = nullptr;
    ui::TDBSpinEdit* SpinLinha = nullptr;
    ui::TDBSpinEdit* SpinColuna = nullptr;

    void FormShow(QObject* sender) override;
    void B_SairClick(QObject* sender) override;

protected:
    db::DataSource* banco() const;
    // The due-date dialog keeps the base's showing (no focus on "Linha").
    bool focaLinha_ = true;
};

} // namespace quira
