#pragma once
// The module's reversible text cipher, which seals stored configuration texts, and the splitting
// of a text at delimiters.
//
// The cipher works on the Windows-1252 bytes of the text and of the key. The key is the
// caller's key followed by the installation's 47-character cipher constant (the installation
// setting CIPHER_KEY, environment variable QUIRA_CIPHER_KEY), the same on every workstation:
// texts sealed under one constant cannot be read under another. A missing constant, or one of
// any other length, is refused; its value is never shown.

#include "platform/base/Errors.h"

#include <QString>
#include <QStringList>

namespace quira {

// The installation's cipher constant is missing or malformed.
class ECipherKey : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("ECipherKey"); }
};

inline constexpr int TamanhoConstanteCifra = 47;

// Mode "E" enciphers (each call gives another result, all of them deciphering to the text),
// "D" deciphers; any other mode gives an empty text. Throws EEncodingError for a character
// outside Windows-1252, EConvertError for a "D" text that is not pairs of hexadecimal digits,
// ECipherKey when the installation's constant is not usable.
QString Criptografa(const QString& modo, const QString& texto, const QString& chave);
QString Decriptografa(const QString& texto, const QString& chave);

// Removes the line breaks (CR LF, then CR, then LF) and splits the rest at every character of
// `delimitadores`; consecutive delimiters give empty pieces, an empty text no piece at all.
QStringList DivideTexto(const QString& texto, const QString& delimitadores);

} // namespace quira
