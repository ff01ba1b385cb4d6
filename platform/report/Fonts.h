#pragma once
// Fonts of printed pages. Layouts name Windows fonts (Arial, Courier New, Tahoma, Verdana,
// "MS Sans Serif"); each is mapped here to one fixed, metric-compatible font that install-deps
// provides, so that a page breaks its lines and places its text the same on every machine,
// whatever the machine's own font configuration would have picked.

#include <QColor>
#include <QFont>
#include <QString>

namespace quira::report {

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = Qt::black;

    static FontSpec arial(double points, bool bold = false)
    {
        FontSpec f;
        f.pointSize = points;
        f.bold = bold;
        return f;
    }
    bool operator==(const FontSpec&) const = default;
};

// Registers the fonts and the family mapping once per process (safe to call any time after the
// QGuiApplication exists; every entry point of this library calls it).
void ensureFonts();

// The family actually used for a layout's family name ("Arial" -> "Liberation Sans").
QString resolvedFamily(const QString& layoutFamily);

// A QFont for the spec with its size given in pixels of a device of `dotsPerInch`, unhinted, so
// that advances scale linearly and measure the same at every resolution.
QFont makeFont(const FontSpec& spec, double dotsPerInch);

} // namespace quira::report
