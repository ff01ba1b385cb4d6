#include "platform/textprint/EscP.h"

#include "platform/base/Windows1252.h"
#include "platform/textprint/Transliterate.h"

#include <algorithm>
#include <cmath>

namespace quira::textprint {

namespace {

constexpr char ESC = 0x1B;
constexpr char CR = 0x0D;
constexpr char LF = 0x0A;
constexpr char FF = 0x0C;

QByteArray pitchBytes(Pitch pitch)
{
    switch (pitch) {
    case Pitch::S10cpp: return QByteArray("\x1BP\x12", 3);
    case Pitch::S12cpp: return QByteArray("\x1BM\x12", 3);
    case Pitch::S17cpp: return QByteArray("\x1BP\x0F", 3);   // condensed 10 cpi
    case Pitch::S20cpp: return QByteArray("\x1BM\x0F", 3);   // condensed 12 cpi
    }
    return {};
}

} // namespace

QByteArray encodeEscP(const TextDocument& doc)
{
    QByteArray out;
    out += ESC;
    out += '@';
    out += ESC;
    out += doc.lineSpacing == LinesPerInch::Oito ? '0' : '2';
    out += ESC;
    out += 'C';
    out += char(std::clamp(doc.lines, 1, 127));
    out += pitchBytes(doc.pitch);

    const double unitsPerColumn = 60.0 / charactersPerInch(doc.pitch);
    for (int p = 0; p < doc.pageCount(); ++p) {
        QList<TextCell> cells = doc.pages.at(p).cells;
        std::stable_sort(cells.begin(), cells.end(), [](const TextCell& a, const TextCell& b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        });
        int lastLine = 0;
        for (const TextCell& c : cells)
            lastLine = std::max(lastLine, c.line);
        auto it = cells.cbegin();
        for (int line = 1; line <= lastLine; ++line) {
            for (; it != cells.cend() && it->line == line; ++it) {
                const QString text = doc.transliterate ? transliterate(it->text) : it->text;
                const QByteArray bytes = encodeWindows1252(
                    text, QStringLiteral("página %1, linha %2, coluna %3").arg(p + 1).arg(it->line).arg(it->column));
                const int position = int(std::lround((it->column - 1) * unitsPerColumn));
                out += ESC;
                out += '$';
                out += char(position & 0xFF);
                out += char((position >> 8) & 0xFF);
                if (it->bold) {
                    out += ESC;
                    out += 'E';
                }
                if (it->pitch != doc.pitch)
                    out += pitchBytes(it->pitch);
                out += bytes;
                if (it->pitch != doc.pitch)
                    out += pitchBytes(doc.pitch);
                if (it->bold) {
                    out += ESC;
                    out += 'F';
                }
            }
            out += CR;
            out += LF;
        }
        out += FF;
    }
    return out;
}

} // namespace quira::textprint
