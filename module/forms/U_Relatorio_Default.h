#pragma once
// The default page of the module's printed reports: a page header with the company logo and the
// title, a page footer with the product line, the date and time of printing and the page
// number. Reports of other screens derive from TF_Relatorio_Default and add their own bands;
// TF_Relatorio_Default5 (U_Relatorio_Default5.h) is the same page of the second family.
//
// Positions are in pixels of 1/96 inch on an A4 page with 10 mm margins.

#include "platform/report/Report.h"

#include <QObject>
#include <memory>

namespace quira {

// What both default pages share: the report, the header and footer parts, the logo read once
// per report, preview and printing.
class TRelatorioPagina : public QObject {
public:
    ~TRelatorioPagina() override;

    report::Report& QuickRep() { return report_; }
    const report::Report& QuickRep() const { return report_; }

    report::Band* QRBand2 = nullptr;           // page header
    report::ImageControl* QRImage1 = nullptr;  // the logo
    report::Label* QRLabel1 = nullptr;         // the title
    report::Band* QRBand4 = nullptr;           // page footer
    report::Shape* QRShape2 = nullptr;
    report::Label* QRLabel4 = nullptr;         // the product line
    report::Label* QRLabel5 = nullptr;         // "Emissão:"
    report::SystemData* QRSysData1 = nullptr;  // date and time of printing
    report::Label* QRLabel6 = nullptr;         // "Página:"
    report::SystemData* QRSysData2 = nullptr;  // page number

    // The current company's logo goes into QRImage1 the first time (QRImage1Tag 0 -> 1) while the
    // image is enabled; a logo that cannot be read leaves the stored picture.
    void CarregaLogotipoRelatorio();
    int QRImage1Tag = 0;

    // Lays out the pages (the report's print hooks run).
    const report::Document& Prepara();
    // Shows the pages in the preview form, modally.
    void Preview();
    // The printer setup of the dialogs service, then the chosen printer; false when cancelled.
    bool Print();

protected:
    TRelatorioPagina(QObject* owner, const QString& name);
    // Header and footer parts common to both pages; the title in `titleFont`.
    void buildPage(const report::FontSpec& titleFont, const QString& productLine);

    report::Report report_;
};

class TF_Relatorio_Default : public TRelatorioPagina {
public:
    explicit TF_Relatorio_Default(QObject* owner = nullptr, const QString& name = QStringLiteral("F_Relatorio_Default"));

    report::Shape* QRShape1 = nullptr;   // the line under the header

    // Before the report prints: the logo.
    virtual void F_Relatorio_DefaultBeforePrint(report::Report& sender);
};

// The product line written at the foot of every page.
extern const QString LinhaProdutoRelatorio;

} // namespace quira
