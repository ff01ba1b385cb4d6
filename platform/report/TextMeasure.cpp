/*
 * Measures text with Qt font metrics at the fixed layout resolution and converts the results to
 * millimetres. The single-line measurements share one cache of metrics, keyed by the font's
 * attributes. Line breaking is greedy: layoutLines() measures growing runs of a paragraph with
 * width(), and breakLines() and height() are built on its result, so they agree on where lines
 * end.
 */
#include "platform/report/TextMeasure.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>

namespace quira::report {

namespace {

struct FontKey {
    QString family;
    int centiPoints;
    int flags;
    bool operator==(const FontKey&) const = default;
};

size_t qHash(const FontKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.family, k.centiPoints, k.flags);
}

FontKey keyOf(const FontSpec& f)
{
    // Family names that differ only in case share an entry, and sizes are compared in hundredths
    // of a point: bold, underlined 10.5 pt gives 1050 and flags 1 + 4 = 5.
    return {f.family.toLower(), qRound(f.pointSize * 100),
            (f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0) | (f.strikeOut ? 8 : 0)};
}

// Layout runs on the GUI thread; the cache avoids rebuilding font engines for every label.
const QFontMetricsF& metricsFor(const FontSpec& font)
{
    static QHash<FontKey, QFontMetricsF*> cache;
    const FontKey key = keyOf(font);
    auto it = cache.find(key);
    // The hash holds pointers, so a returned reference stays valid when later insertions move the
    // entries.
    if (it == cache.end())
        it = cache.insert(key, new QFontMetricsF(TextMeasure::layoutFont(font)));
    return **it;
}

constexpr double kTolerance = 1e-6;

} // namespace

QFont TextMeasure::layoutFont(const FontSpec& font)
{
    return makeFont(font, kLayoutDpi);
}

double TextMeasure::width(const QString& text, const FontSpec& font)
{
    if (text.isEmpty())
        return 0;
    return metricsFor(font).horizontalAdvance(text) / kLayoutPerMm;
}

double TextMeasure::lineHeight(const FontSpec& font)
{
    const QFontMetricsF& fm = metricsFor(font);
    return (fm.ascent() + fm.descent()) / kLayoutPerMm;
}

double TextMeasure::ascent(const FontSpec& font)
{
    return metricsFor(font).ascent() / kLayoutPerMm;
}

QList<TextMeasure::Line> TextMeasure::layoutLines(const QString& text, const FontSpec& font, double widthMm)
{
    QList<Line> out;
    // CR LF comes first so that it counts as one break, not two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    const QStringList paragraphs = text.split(breaks);
    const double limit = widthMm + kTolerance;
    for (const QString& para : paragraphs) {
        int start = 0;
        const int n = int(para.size());
        if (n == 0) {
            out.append({QString(), true});
            continue;
        }
        while (start < n) {
            int best = -1;      // end (exclusive) of the longest run of whole words that fits
            int resume = -1;    // where the next line starts (after the spaces of the break)
            int i = start;
            // Adds one word per pass while the run fits. If "ab cd ef" has room for "ab cd" only,
            // best goes 2, 5 and resume 3, 6; the next line starts at 6.
            while (i < n) {
                int w = i;
                if (w == start) {
                    while (w < n && para.at(w) == u' ')
                        ++w;   // spaces that open a line belong to its first word
                }
                while (w < n && para.at(w) != u' ')
                    ++w;
                int j = w;
                while (j < n && para.at(j) == u' ')
                    ++j;
                if (width(para.mid(start, w - start), font) > limit)
                    break;
                best = w;
                resume = j;
                i = j;
            }
            if (best < 0) {
                // The first word alone is wider than the line: break it between characters.
                int k = start + 1;
                // Starting at start + 1 takes at least one character however narrow the line is,
                // so the outer loop always advances.
                while (k < n && para.at(k) != u' ' && width(para.mid(start, k + 1 - start), font) <= limit)
                    ++k;
                best = k;
                resume = k;
                while (resume < n && para.at(resume) == u' ')
                    ++resume;
            }
            out.append({para.mid(start, best - start), resume >= n});
            start = resume;
        }
    }
    return out;
}

QStringList TextMeasure::breakLines(const QString& text, const FontSpec& font, double widthMm)
{
    QStringList lines;
    for (const Line& l : layoutLines(text, font, widthMm))
        lines << l.text;
    return lines;
}

double TextMeasure::height(const QString& text, const FontSpec& font, double widthMm)
{
    // Empty text is one line high, because layoutLines() returns one empty line for it.
    return layoutLines(text, font, widthMm).size() * lineHeight(font);
}

} // namespace quira::report
