#pragma once
// The consultation base of the plain family: TF_Single_Form with the print dialog and the
// buttons of a consultation screen (details, print, and the hidden chart and legend buttons).
// It has no handlers of its own: each screen binds its buttons.

#include "module/forms/C_Global_Form.h"

namespace quira {

class TF_Consult_Form : public TF_Single_Form {
public:
    explicit TF_Consult_Form(QObject* owner, const QString& name = QStringLiteral("F_Consult_Form"),
                             const QString& className = QStringLiteral("TF_Consult_Form"));

    QObject* PrintDialog1 = nullptr;
    ui::TSpeedButton* b_grafico = nullptr;
    ui::TSpeedButton* b_imprime = nullptr;
    ui::TSpeedButton* b_detalhe = nullptr;
    ui::TSpeedButton* b_legenda = nullptr;
    ui::TToolButton* ToolButton1 = nullptr;
};

} // namespace quira
