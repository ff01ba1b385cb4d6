/*
 * Lays out a three-row edit form whose fields are bound straight to the owner screen's work data
 * source. The form holds no copy of the row: what is shown and typed goes through DS_WorkCheque,
 * so the owner must have created it before building this form.
 */
#include "module/bank_returns/U_Impressao_Cheque_Modifica_Ferlamo.h"

#include "module/bank_returns/U_Impressao_Cheque_Ferlamo.h"

#include <QGridLayout>

namespace quira {

TF_Impressao_Cheque_Modifica_Ferlamo::TF_Impressao_Cheque_Modifica_Ferlamo(TF_Impressao_Cheque_Ferlamo* owner)
    : TF_Detail_Grid(owner, QStringLiteral("F_Impressao_Cheque_Modifica_Ferlamo"),
                     forms::FormClass(QStringLiteral("TF_Impressao_Cheque_Modifica_Ferlamo"), QStringLiteral("TF_Detail_Grid")))
{
    SetCaption(QStringLiteral("Modificar Cheque"));
    resize(460, 150);
    auto* corpo = new ui::TPanel(this, QStringLiteral("Panel1"));
    corpo->SetAlign(ui::alClient);
    auto* grade = new QGridLayout(corpo);
    const auto campo = [&](int linha, const char* rotulo, const char* nome, const char* coluna, bool somenteLeitura) {
        grade->addWidget(new ui::TLabel(corpo, {}, QString::fromUtf8(rotulo)), linha, 0);
        auto* e = new ui::TDBEdit(corpo, QLatin1String(nome));
        e->SetDataSource(owner->DS_WorkCheque);
        e->SetDataField(QLatin1String(coluna));
        // A locked field also leaves the tab order and takes the menu colour, so it reads as
        // information.
        if (somenteLeitura) {
            e->SetReadOnly(true);
            e->SetTabStop(false);
            e->SetColor(ui::clMenu);
        }
        grade->addWidget(e, linha, 1);
        return e;
    };
    DBEdit1 = campo(0, "Nº", "DBEdit1", "DOCUMENTO", true);
    DBEdit2 = campo(1, "Nominal", "DBEdit2", "NOMINAL", false);
    DBEdit2->SetMaxLength(40);
    DBEdit3 = campo(2, "Valor", "DBEdit3", "VALOR", true);
    // The payee is the one field that accepts typing, so it is named as the first tab stop.
    FirstTabField = DBEdit2;
}

} // namespace quira
