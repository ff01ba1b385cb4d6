#include "platform/base/Windows1252.h"

#include "platform/base/Errors.h"

#include <array>

namespace quira {

namespace {

// Bytes 0x80 to 0x9F. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// map to the control character of the same number, as Windows itself converts them, so that any
// byte read from a file is written back unchanged.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte for a UTF-16 code unit, or -1 when there is none.
int byteFor(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (std::size_t i = 0; i < HighControls.size(); ++i)
        if (HighControls[i] == c)
            return int(0x80 + i);
    return -1;
}

// Index of the first character that does not fit, or -1; `length` receives its length in code units.
qsizetype firstUnfit(const QString& text, qsizetype& length)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (byteFor(text[i].unicode()) < 0) {
            length = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
            return i;
        }
    }
    length = 0;
    return -1;
}

} // namespace

void appendWindows1252(QByteArray& out, const QString& text, const QString& field)
{
    qsizetype length = 0;
    const qsizetype bad = firstUnfit(text, length);
    if (bad >= 0) {
        const QString character = text.mid(bad, length);
        const char32_t codePoint = length == 2 ? QChar::surrogateToUcs4(text[bad], text[bad + 1]) : text[bad].unicode();
        QString message = QStringLiteral("O caractere \"%1\" (U+%2) não pode ser gravado em Windows-1252")
                              .arg(character, QString::number(uint(codePoint), 16).toUpper().rightJustified(4, u'0'));
        if (!field.isEmpty())
            message += QStringLiteral(" (campo %1)").arg(field);
        throw EEncodingError(message);
    }
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* bytes = out.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = char(byteFor(text[i].unicode()));
}

QByteArray encodeWindows1252(const QString& text, const QString& field)
{
    QByteArray bytes;
    appendWindows1252(bytes, text, field);
    return bytes;
}

QString decodeWindows1252(const QByteArray& bytes)
{
    QString text;
    text.resize(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        text[i] = QChar(b >= 0x80 && b < 0xA0 ? HighControls[b - 0x80] : char16_t(b));
    }
    return text;
}

bool canEncodeWindows1252(const QString& text)
{
    qsizetype length = 0;
    return firstUnfit(text, length) < 0;
}

QString firstCharacterOutsideWindows1252(const QString& text)
{
    qsizetype length = 0;
    const qsizetype bad = firstUnfit(text, length);
    return bad < 0 ? QString() : text.mid(bad, length);
}

} // namespace quira
