#include "platform/report/Fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <mutex>

namespace quira::report {

namespace {

struct Mapping {
    const char* layout;
    const char* preferred;   // metric-compatible substitute
    const char* fallback;    // used only when the preferred one is missing
};

// Tahoma and "MS Sans Serif" come from Wine's font set, which is not in fontconfig's search
// path; they are registered from their files. Verdana has no metric clone in Debian; DejaVu
// Sans is the closest in widths. The machine's own aliases are never consulted: some font
// packages map Arial to faces of other widths.
constexpr Mapping kMappings[] = {
    {"Arial", "Liberation Sans", "DejaVu Sans"},
    {"Courier New", "Liberation Mono", "DejaVu Sans Mono"},
    {"Tahoma", "Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans", "Liberation Sans"},
    {"MS Sans Serif", "MS Sans Serif", "Liberation Sans"},
};

constexpr const char* kExtraFontFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
    "/usr/share/wine/fonts/ms_sans_serif.ttf",
};

QHash<QString, QString>& resolved()
{
    static QHash<QString, QString> map;
    return map;
}

std::once_flag g_once;

void install()
{
    for (const char* file : kExtraFontFiles) {
        if (QFile::exists(QString::fromLatin1(file)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    }
    const QStringList available = QFontDatabase::families();
    for (const Mapping& m : kMappings) {
        const QString layout = QString::fromLatin1(m.layout);
        QString target = QString::fromLatin1(m.preferred);
        if (!available.contains(target))
            target = QString::fromLatin1(m.fallback);
        resolved().insert(layout.toLower(), target);
    }
}

} // namespace

void ensureFonts()
{
    std::call_once(g_once, install);
}

QString resolvedFamily(const QString& layoutFamily)
{
    ensureFonts();
    return resolved().value(layoutFamily.toLower(), layoutFamily);
}

QFont makeFont(const FontSpec& spec, double dotsPerInch)
{
    QFont font(resolvedFamily(spec.family));
    // The family is chosen above; no further substitution by the machine's configuration.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoFontMerging));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    // QFont keeps integral pixel sizes only; at the layout resolution (720 dpi, ten pixels per
    // point) every size given to the tenth of a point is exact.
    font.setPixelSize(qMax(1, qRound(spec.pointSize * dotsPerInch / 72.0)));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikeOut);
    return font;
}

} // namespace quira::report
