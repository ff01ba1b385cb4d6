#pragma once
// Windows-1252, the code page of every file a bank or a printer reads. Encoding refuses a
// character the code page cannot hold instead of writing a silent "?".

#include <QByteArray>
#include <QString>

namespace quira {

// Throws EEncodingError naming the first character that does not fit (and `field`, when given).
QByteArray encodeWindows1252(const QString& text, const QString& field = {});
// The same, appended to `out` in place (a file's buffer takes each record without a copy).
void appendWindows1252(QByteArray& out, const QString& text, const QString& field = {});
QString decodeWindows1252(const QByteArray& bytes);

bool canEncodeWindows1252(const QString& text);
// The first character of `text` that Windows-1252 cannot hold; empty when every character fits.
QString firstCharacterOutsideWindows1252(const QString& text);

} // namespace quira
