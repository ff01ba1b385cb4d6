/*
 * Turns a text into upper-case hexadecimal pairs and back with a chained XOR, and splits texts at
 * delimiters. The first pair is a random start value; each later pair depends on the pair before
 * it and on the next byte of a repeating key. Both directions build that key in cipherKey and walk
 * it from its first byte, so they must use up exactly one key byte per text byte to stay in step.
 */
#include "module/foundation/Cipher.h"

#include "platform/base/InstallationSettings.h"
#include "platform/base/Windows1252.h"

#include <QRandomGenerator>

namespace quira {

namespace {

// The caller's key may be empty: the constant's 47 bytes then form the whole key, so KeyWalker
// never meets one of length zero.
QByteArray cipherKey(const QString& chave)
{
    const std::optional<QString> constant = installationSetting(QStringLiteral("CIPHER_KEY"));
    if (!constant || constant->isEmpty())
        throw ECipherKey(QStringLiteral("A constante da cifra de textos (CIPHER_KEY) não está configurada nesta instalação."));
    if (constant->size() != TamanhoConstanteCifra || !canEncodeWindows1252(*constant))
        throw ECipherKey(QStringLiteral("A constante da cifra de textos (CIPHER_KEY) desta instalação é inválida: "
                                        "ela deve ter %1 caracteres do conjunto Windows-1252.")
                             .arg(TamanhoConstanteCifra));
    if (!canEncodeWindows1252(chave))
        throw EEncodingError(QStringLiteral("A chave da cifra contém um caractere fora do conjunto Windows-1252."));
    return encodeWindows1252(chave + *constant);
}

// The key position runs 1..L and wraps from L back to 1; it advances before each use.
class KeyWalker {
public:
    // Holds a reference, so the key must outlive the walker.
    explicit KeyWalker(const QByteArray& key) : key_(key) {}
    int next()
    {
        pos_ = pos_ >= key_.size() ? 1 : pos_ + 1;
        return quint8(key_.at(pos_ - 1));
    }

private:
    const QByteArray& key_;
    qsizetype pos_ = 0;
};

QString hex2(int value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// With start 16, the byte 65 and the key byte 75: (16 + 65) % 255 = 81, and 81 ^ 75 = 26, so the
// result is "101A". The 26 then takes the place of 16 for the next byte.
QString encipher(const QByteArray& text, const QByteArray& key, int start)
{
    KeyWalker walker(key);
    QString out = hex2(start);
    int b = start;
    for (char ch : text) {
        const int k = walker.next();
        b = ((b + quint8(ch)) % 255) ^ k;
        out += hex2(b);
    }
    return out;
}

int hexPair(const QString& text, qsizetype at)
{
    const QString pair = text.mid(at, 2);
    bool ok = false;
    const int value = pair.toInt(&ok, 16);
    // toInt would read "+A" as 10, so signs are refused separately.
    if (!ok || pair.size() != 2 || pair.startsWith(u'+') || pair.startsWith(u'-'))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(QStringLiteral("$") + pair));
    return value;
}

QByteArray decipher(const QString& text, const QByteArray& key)
{
    // A lone pair is valid: it is the start value of an empty text.
    if (text.size() < 2 || text.size() % 2 != 0)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(QStringLiteral("$") + text.right(1)));
    KeyWalker walker(key);
    int b = hexPair(text, 0);
    QByteArray out;
    out.reserve(text.size() / 2);
    for (qsizetype i = 2; i < text.size(); i += 2) {
        const int v = hexPair(text, i);
        const int d = v ^ walker.next();
        // Undoes the sum modulo 255. After 16, d = 81 gives 65 directly; after 200, the byte 65
        // was stored as 265 % 255 = 10, and 10 - 200 + 255 gives 65 again.
        out.append(char(b < d ? d - b : d - b + 255));
        b = v;
    }
    return out;
}

} // namespace

QString Criptografa(const QString& modo, const QString& texto, const QString& chave)
{
    if (modo == QLatin1String("E")) {
        if (!canEncodeWindows1252(texto))
            throw EEncodingError(QStringLiteral("O texto a cifrar contém um caractere fora do conjunto Windows-1252."));
        const QByteArray key = cipherKey(chave);
        const QByteArray bytes = encodeWindows1252(texto);
        // A few start values lose a character on the way back (the byte 255 after a 255, the null
        // byte): another start value gives a sealed text that reads back exactly.
        const int first = int(QRandomGenerator::global()->bounded(256));
        // Tries each of the 256 start values at most once, beginning at the random one and
        // wrapping after 255.
        for (int k = 0; k < 256; ++k) {
            const QString sealed = encipher(bytes, key, (first + k) % 256);
            if (decipher(sealed, key) == bytes)
                return sealed;
        }
        throw EEncodingError(QStringLiteral("O texto a cifrar contém o caractere nulo, que a cifra não guarda."));
    }
    if (modo == QLatin1String("D"))
        return decodeWindows1252(decipher(texto, cipherKey(chave)));
    return {};
}

QString Decriptografa(const QString& texto, const QString& chave)
{
    return Criptografa(QStringLiteral("D"), texto, chave);
}

// With ";" as delimiter, "a;b;" gives "a", "b" and an empty last piece.
QStringList DivideTexto(const QString& texto, const QString& delimitadores)
{
    QString text = texto;
    text.remove(QStringLiteral("\r\n"));
    text.remove(u'\r');
    text.remove(u'\n');
    if (text.isEmpty())
        return {};
    QStringList pieces;
    QString current;
    for (QChar c : text) {
        if (delimitadores.contains(c)) {
            pieces.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    pieces.append(current);
    return pieces;
}

} // namespace quira
