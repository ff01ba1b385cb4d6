#pragma once
// The consultation base of the family "5": TF_Single_Form5 with the locate, details and print
// buttons, the print dialog, and the ordering of the screen's grid by a clicked column title.

#include "module/forms/C_Global_Form5.h"
#include "platform/ui/grid/GridColumn.h"

namespace quira {

class TF_Consult_Form5 : public TF_Single_Form5 {
public:
    explicit TF_Consult_Form5(QObject* owner, const QString& name = QStringLiteral("F_Consult_Form5"),
                              const QString& className = QStringLiteral("TF_Consult_Form5"));

    ui::TToolButton* ToolButton1 = nullptr;
    ui::TSpeedButton* B_Localiza = nullptr;
    ui::TSpeedButton* b_detalhe = nullptr;
    ui::TSpeedButton* b_imprime = nullptr;
    ui::TSpeedButton* b_grafico = nullptr;
    QObject* PrintDialog1 = nullptr;

    // Takes the focus away from the focused editor, so that its exit handling writes what was
    // typed; the locating itself is the descendant's.
    virtual void B_LocalizaClick(QObject* sender);
    // Orders the grid's query by the clicked column (bind it to the grid's title click).
    virtual void CliqueTitulo(ui::grid::GridColumn* Column);
};

} // namespace quira
