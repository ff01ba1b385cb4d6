#include "module/boleto/FMXUtils.h"

namespace quira::boleto {

namespace {

// The code of four hexadecimal digits at `pos`, or -1.
int codigoHex(const QString& text, qsizetype pos)
{
    if (pos + 4 > text.size())
        return -1;
    bool ok = false;
    const int code = text.mid(pos, 4).toInt(&ok, 16);
    // toInt alone would also take a sign, blanks or a 0x prefix, so "0x1F" would pass as 31; each
    // position must be an ASCII hexadecimal digit.
    for (qsizetype i = pos; i < pos + 4; ++i)
        if (!isxdigit(text[i].toLatin1()) || text[i].unicode() > 127)
            return -1;
    return ok ? code : -1;
}

} // namespace

QString TFMXUtils::ReplaceHexToString(const QString& text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'u') {
            const int code = codigoHex(text, i + 2);
            if (code >= 0) {
                if (QChar::isHighSurrogate(char16_t(code)) && i + 7 < text.size() && text[i + 6] == u'\\'
                    && text[i + 7] == u'u') {
                    const int low = codigoHex(text, i + 8);
                    if (low >= 0 && QChar::isLowSurrogate(char16_t(low))) {
                        out += QChar(char16_t(code));
                        out += QChar(char16_t(low));
                        i += 12;
                        continue;
                    }
                }
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
        ++i;
    }
    return out;
}

QString TFMXUtils::HexToString(const QString& hex)
{
    QString out;
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        bool ok = false;
        const int byte = hex.mid(i, 2).toInt(&ok, 16);
        if (ok)
            out += QChar(char16_t(byte));
    }
    return out.mid(1, 100);
}

QString TFMXUtils::RemoveAcento(const QString& text)
{
    QString out;
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    for (const QChar c : decomposed) {
        // Dropping the low half of a surrogate pair makes the pair give one "?" instead of two.
        if (c.category() == QChar::Mark_NonSpacing || c.isLowSurrogate())
            continue;
        out += c.unicode() < 128 ? c : QChar(u'?');
    }
    return out;
}

QString TFMXUtils::StringToHex(const QString& text)
{
    QString out;
    for (const QChar c : text)
        out += QStringLiteral("%1").arg(int(c.unicode() & 0xFF), 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

QString TFMXUtils::RemoveAspas(const QString& text)
{
    QString out = text;
    return out.remove(u'"');
}

} // namespace quira::boleto
