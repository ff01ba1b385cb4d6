#pragma once
// Check digits of bank documents: modulo 10 and 11, the boleto barcode (44 digits, general digit
// at position 5), the boleto typeable line (47 digits, field digits at 10, 21 and 32) and the
// branch and account numbers of bank 237.
//
// Where digits are read as numbers, a character that is not a digit raises EConvertError
// ("'x' is not a valid integer value"). A barcode or typeable line of the wrong length is not
// valid: the check answers false after looking at no more characters than the text has.

#include <QString>

namespace quira {

// Non-digits are skipped; modulus 10 or 11 (any other gives 0).
int DigitoModulo(const QString& texto, int modulo);
// The general digit (1 to 9) of a barcode: the text trimmed, cut or zero-padded on the right to
// 44, a non-digit counting as 0, position 5 left out.
int DigitoCodigoBarras(const QString& codigoBarras);
bool ValidaCodigoBarras(const QString& codigoBarras);
bool ValidaLinhaDigitavel(const QString& linhaDigitavel);
// "0" to "9". Up to 7 significant digits; more raise EConvertError.
QString DigitoContaBanco237(const QString& numero);

} // namespace quira
