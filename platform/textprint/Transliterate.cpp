/*
 * Turns accented letters and typographic signs into ASCII by looking characters up in a map that
 * is built on the first call and only read afterwards.
 */
#include "platform/textprint/Transliterate.h"

#include <QHash>

namespace quira::textprint {

namespace {

const QHash<char16_t, QString>& table()
{
    static const QHash<char16_t, QString> map = [] {
        QHash<char16_t, QString> m;
        // Every character of `from` gets the same replacement. `from` is decoded as UTF-8, so the
        // literals must reach the program in that encoding or the keys will be wrong.
        auto add = [&m](const char* from, const char* to) {
            const QString f = QString::fromUtf8(from);
            for (QChar c : f)
                m.insert(c.unicode(), QString::fromLatin1(to));
        };
        add("àáâãäå", "a");
        add("ÀÁÂÃÄÅ", "A");
        add("èéêë", "e");
        add("ÈÉÊË", "E");
        add("ìíîï", "i");
        add("ÌÍÎÏ", "I");
        add("òóôõöø", "o");
        add("ÒÓÔÕÖØ", "O");
        add("ùúûü", "u");
        add("ÙÚÛÜ", "U");
        add("ç", "c");
        add("Ç", "C");
        add("ñ", "n");
        add("Ñ", "N");
        add("ýÿ", "y");
        add("Ý", "Y");
        add("º°", "o");
        add("ª", "a");
        add("¹", "1");
        add("²", "2");
        add("³", "3");
        add("‘’´`", "'");
        add("“”", "\"");
        add("–—", "-");
        add("\u00A0", " ");
        // One character becomes several here, so the result can be longer than the input and take
        // up more columns.
        m.insert(u'æ', QStringLiteral("ae"));
        m.insert(u'Æ', QStringLiteral("AE"));
        m.insert(u'ß', QStringLiteral("ss"));
        m.insert(u'…', QStringLiteral("..."));
        return m;
    }();
    return map;
}

} // namespace

QString transliterate(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const auto& map = table();
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            out += c;
            continue;
        }
        auto it = map.find(c.unicode());
        // A character without an entry is copied as it is, leaving the caller to accept or refuse
        // it. Both halves of a surrogate pair pass this way, so the pair stays whole.
        out += it == map.end() ? QString(c) : *it;
    }
    return out;
}

} // namespace quira::textprint
