#include "module/forms/U_Relatorio_Default5.h"

namespace quira {

TF_Relatorio_Default5::TF_Relatorio_Default5(QObject* owner, const QString& name) : TRelatorioPagina(owner, name)
{
    buildPage(report::FontSpec::arial(14), QLatin1Char(' ') + LinhaProdutoRelatorio);
    ShapeRodape = QRBand4->addShape(QStringLiteral("ShapeRodape"), report::Shape::Kind::HorizontalLine, 0, 21,
                                    report_.bandWidth(), 2);
    report_.beforePrint = [this](report::Report& r) { QuickRepBeforePrint(r); };
    QRBand2->beforePrint = [this](report::Band& b, bool& print) { QRBand2BeforePrint(b, print); };
}

void TF_Relatorio_Default5::QuickRepBeforePrint(report::Report& sender)
{
    (void)sender;
    CarregaLogotipoRelatorio();
}

void TF_Relatorio_Default5::QRBand2BeforePrint(report::Band& sender, bool& printBand)
{
    (void)sender;
    (void)printBand;
    CarregaLogotipoRelatorio();
}

} // namespace quira
