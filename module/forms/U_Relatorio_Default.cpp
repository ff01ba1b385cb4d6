#include "module/forms/U_Relatorio_Default.h"

#include "module/forms/U_Preview.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/report/PrintSetup.h"

namespace quira {

const QString LinhaProdutoRelatorio = QStringLiteral("Quira - Financeiro e Integração Bancária");

TRelatorioPagina::TRelatorioPagina(QObject* owner, const QString& name) : QObject(owner)
{
    setObjectName(name);
    report_.setUnits(report::Units::Pixels);
    report_.setPaperSize(report::PaperSize::A4);
    report_.setOrientation(report::Orientation::Portrait);
    report_.setMarginsMm(10, 10, 10, 10);
    report_.setFont(report::FontSpec::arial(8));
}

TRelatorioPagina::~TRelatorioPagina() = default;

void TRelatorioPagina::buildPage(const report::FontSpec& titleFont, const QString& productLine)
{
    const double width = report_.bandWidth();

    QRBand2 = report_.addBand(report::BandType::PageHeader, QStringLiteral("QRBand2"));
    QRBand2->setHeight(52);
    QRImage1 = QRBand2->addImage(QStringLiteral("QRImage1"), 0, 2, 120, 42);
    QRLabel1 = QRBand2->addLabel(QStringLiteral("QRLabel1"), QStringLiteral("Título do Relatório"), width - 420, 12, 420, 26);
    QRLabel1->setAlignment(report::HAlign::Right);
    QRLabel1->setFont(titleFont);

    QRBand4 = report_.addBand(report::BandType::PageFooter, QStringLiteral("QRBand4"));
    QRBand4->setHeight(24);
    QRShape2 = QRBand4->addShape(QStringLiteral("QRShape2"), report::Shape::Kind::HorizontalLine, 0, 0, width, 2);
    const report::FontSpec small = report::FontSpec::arial(7);
    QRLabel4 = QRBand4->addLabel(QStringLiteral("QRLabel4"), productLine, 0, 5, 300, 14);
    QRLabel4->setFont(small);
    QRLabel5 = QRBand4->addLabel(QStringLiteral("QRLabel5"), QStringLiteral("Emissão:"), 420, 5, 45, 14);
    QRLabel5->setFont(small);
    QRSysData1 = QRBand4->addSystemData(QStringLiteral("QRSysData1"), report::SystemData::Kind::DateTime, 466, 5, 110, 14);
    QRSysData1->setFont(small);
    QRLabel6 = QRBand4->addLabel(QStringLiteral("QRLabel6"), QStringLiteral("Página:"), 610, 5, 45, 14);
    QRLabel6->setFont(small);
    QRSysData2 = QRBand4->addSystemData(QStringLiteral("QRSysData2"), report::SystemData::Kind::PageNumber, 656, 5, 62, 14);
    QRSysData2->setFont(small);
    QRSysData2->setAlignment(report::HAlign::Right);
}

void TRelatorioPagina::CarregaLogotipoRelatorio()
{
    if (!QRImage1 || !QRImage1->isEnabled() || QRImage1Tag != 0)
        return;
    QRImage1Tag = 1;
    try {
        const QImage logo = LogotipoEmpresa();
        if (!logo.isNull())
            QRImage1->setPicture(logo.copy());
    } catch (...) {
        // The stored picture stays; the report prints anyway.
    }
}

const report::Document& TRelatorioPagina::Prepara()
{
    return report_.prepare();
}

void TRelatorioPagina::Preview()
{
    TF_Preview::Visualiza(report_);
}

bool TRelatorioPagina::Print()
{
    return report::printWithSetup(report_.prepare());
}

// ---------------------------------------------------------------------------------------------

TF_Relatorio_Default::TF_Relatorio_Default(QObject* owner, const QString& name) : TRelatorioPagina(owner, name)
{
    report::FontSpec title;
    title.family = QStringLiteral("Tahoma");
    title.pointSize = 14;
    buildPage(title, LinhaProdutoRelatorio);
    QRShape1 = QRBand2->addShape(QStringLiteral("QRShape1"), report::Shape::Kind::HorizontalLine, 0, 48,
                                 report_.bandWidth(), 2);
    report_.beforePrint = [this](report::Report& r) { F_Relatorio_DefaultBeforePrint(r); };
}

void TF_Relatorio_Default::F_Relatorio_DefaultBeforePrint(report::Report& sender)
{
    (void)sender;
    CarregaLogotipoRelatorio();
}

} // namespace quira
