#include "platform/textprint/EscP.h"

#include "platform/base/Errors.h"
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

// ESC ( t assigns ISO Latin 1 (127, 1) to table 1 and ESC t 1 selects it, so that the bytes of
// accented letters print as those letters rather than as the power-on table's (PC437) signs.
const QByteArray kIsoLatin1Table("\x1B(t\x03\x00\x01\x7F\x01\x1Bt\x01", 11);

// Text without transliteration in the bytes of the ISO Latin 1 table: Windows-1252's signs at
// 0x80 to 0x9F (curly quotes, dashes, the euro) have no place there and are refused like any
// character the code page cannot hold.
QByteArray latin1Bytes(const QString& text, const QString& where)
{
    const QByteArray bytes = encodeWindows1252(text, where);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80 && b <= 0x9F)
            throw EEncodingError(QStringLiteral("O caractere \"%1\" (U+%2) não existe na tabela de caracteres da impressora (%3)")
                                     .arg(text.at(i))
                                     .arg(QString::number(text.at(i).unicode(), 16).toUpper().rightJustified(4, u'0'), where));
    }
    return bytes;
}

} // namespace

QByteArray encodeEscP(const TextDocument& doc)
{
    QByteArray out;
    out += ESC;
    out += '@';
    if (!doc.transliterate)
        out += kIsoLatin1Table;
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
                const QString where = QStringLiteral("página %1, linha %2, coluna %3").arg(p + 1).arg(it->line).arg(it->column);
                const QByteArray bytes = doc.transliterate ? encodeWindows1252(transliterate(it->text), where)
                                                           : latin1Bytes(it->text, where);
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
