#pragma once
// The default report page of the second family: the parts of TF_Relatorio_Default with the
// title in Arial, one more footer line and no line under the header.

#include "module/forms/U_Relatorio_Default.h"

namespace quira {

class TF_Relatorio_Default5 : public TRelatorioPagina {
public:
    explicit TF_Relatorio_Default5(QObject* owner = nullptr, const QString& name = QStringLiteral("F_Relatorio_Default5"));

    report::Shape* ShapeRodape = nullptr;

    // Before the report prints, and before each page header: the logo.
    virtual void QuickRepBeforePrint(report::Report& sender);
    virtual void QRBand2BeforePrint(report::Band& sender, bool& printBand);
};

} // namespace quira
