/*
 * Resolves layered styles and builds the ready-made "Windows Standard" sheets. Each factory
 * function creates its kind of sheet and hands it to one shared fill routine, whose flag decides
 * whether the band header is styled too. The constructors set the class name under which a sheet
 * is known.
 */
#include "platform/ui/grid/GridStyles.h"

#include "platform/ui/Classes.h"
#include "platform/ui/grid/GridClasses.h"

namespace quira::ui::grid {

// Fills a copy part by part, so a style that sets just a text colour still takes its background
// and font from below. In a.over(b).over(c), a has the first say and c the last.
TcxStyle TcxStyle::over(const TcxStyle& below) const
{
    TcxStyle s = *this;
    if (s.Color == clDefault)
        s.Color = below.Color;
    if (s.TextColor == clDefault)
        s.TextColor = below.TextColor;
    if (!s.Font)
        s.Font = below.Font;
    return s;
}

TcxGridTableViewStyleSheet::TcxGridTableViewStyleSheet(QObject* owner) : QObject(owner)
{
    registerGridClasses();
    SetClassName(this, QStringLiteral("TcxGridTableViewStyleSheet"));
}

TcxGridBandedTableViewStyleSheet::TcxGridBandedTableViewStyleSheet(QObject* owner)
    : TcxGridTableViewStyleSheet(owner)
{
    // The base constructor runs first and sets the plain sheet's name, so the banded name has to
    // be set here, afterwards.
    SetClassName(this, QStringLiteral("TcxGridBandedTableViewStyleSheet"));
}

namespace {

QFont sheetFont(const QString& family, int points)
{
    QFont f(family);
    f.setPointSize(points);
    return f;
}

void fillWindowsStandard(TcxGridTableViewStyleSheet& sheet, bool banded)
{
    const QFont verdana = sheetFont(QStringLiteral("Verdana"), 8);
    const TColor navy = TColor::FromRgb(10, 36, 106);
    const TColor face = TColor::FromRgb(212, 208, 200);

    sheet.SetCaption(QStringLiteral("Windows Standard"));
    TcxGridTableViewStyles& s = sheet.Styles();
    s.Content = {clWhite, clBlack, verdana};
    s.ContentEven = {TColor::FromRgb(241, 240, 237), clBlack, verdana};
    s.ContentOdd = {clWhite, clBlack, verdana};
    s.Inactive = {navy, clWhite, verdana};
    s.Selection = {navy, clWhite, verdana};
    s.Footer = {face, clBlack, verdana};
    s.Group = {clGray, face, verdana};
    s.GroupByBox = {TColor::FromRgb(58, 110, 165), clWhite, verdana};
    s.Header = {TColor::FromRgb(222, 222, 188), clWindowText, verdana};
    s.Indicator = {face, clBlack, verdana};
    s.Preview = {clWhite, navy, verdana};
    // A plain sheet leaves BandHeader as constructed, with no colour and no font set.
    if (banded)
        s.BandHeader = {face, clBlack, sheetFont(QStringLiteral("Tahoma"), 10)};
}

} // namespace

TcxGridTableViewStyleSheet* createWindowsStandardSheet(QObject* owner)
{
    auto* sheet = new TcxGridTableViewStyleSheet(owner);
    fillWindowsStandard(*sheet, false);
    return sheet;
}

TcxGridBandedTableViewStyleSheet* createWindowsStandardBandedSheet(QObject* owner)
{
    auto* sheet = new TcxGridBandedTableViewStyleSheet(owner);
    fillWindowsStandard(*sheet, true);
    return sheet;
}

} // namespace quira::ui::grid
