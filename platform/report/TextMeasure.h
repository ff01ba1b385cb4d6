#pragma once
// Text measurement in millimetres, the same numbers the renderers use: callers that must break a
// text into lines themselves (a word-wrapping memo of a fixed width, for instance) get exactly
// the lines the page will show.

#include "platform/report/Fonts.h"

#include <QFont>
#include <QStringList>

namespace quira::report {

// All text is laid out at this resolution and scaled to the output device. Sizes are exact to
// the tenth of a point; a higher resolution makes the PDF writer's glyph handling much slower.
constexpr double kLayoutDpi = 720.0;
constexpr double kLayoutPerMm = kLayoutDpi / 25.4;

constexpr double pixelsToMm(double px) { return px * 25.4 / 96.0; }
constexpr double mmToPixels(double mm) { return mm * 96.0 / 25.4; }

class TextMeasure {
public:
    // Width of one line of text.
    static double width(const QString& text, const FontSpec& font);
    // Height of one line (ascent plus descent) and the ascent alone.
    static double lineHeight(const FontSpec& font);
    static double ascent(const FontSpec& font);
    // Lines of `text` broken to `widthMm`: hard breaks (CR LF, LF, CR) are kept; lines break at
    // runs of spaces, which are dropped at the break; a word wider than the line is broken
    // between characters. Spaces inside a line are kept as they are.
    static QStringList breakLines(const QString& text, const FontSpec& font, double widthMm);
    // Same, with a flag per line telling whether it ends a paragraph (justification needs it).
    struct Line {
        QString text;
        bool endsParagraph = false;
    };
    static QList<Line> layoutLines(const QString& text, const FontSpec& font, double widthMm);
    // Height of the broken text.
    static double height(const QString& text, const FontSpec& font, double widthMm);

    // The layout font (pixel size at kLayoutDpi).
    static QFont layoutFont(const FontSpec& font);
};

} // namespace quira::report
