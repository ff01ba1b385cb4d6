#pragma once
// Field formatting and check digits of the boleto engine. Every routine is pure: texts in, texts
// (or small integers) out. A check-digit routine reads each character of its input as a decimal
// digit and throws EConvertError on anything else; callers pass zero-filled digit texts.

#include <QDate>
#include <QString>
#include <QStringView>

namespace quira::boleto {

// Upper-cases and trims the text, replaces every character outside the printable ASCII set (minus
// '?') by its unaccented capital or a blank, then pads it to `largura` with `preenchimento`
// (a fill that is neither a digit nor an ASCII letter becomes a blank). Right-aligned, a longer
// text keeps its last characters; left-aligned, its first ones. Never fails.
QString Formatar(QStringView texto, int largura, bool alinharEsquerda = false, QChar preenchimento = u'0');

// Lays `texto` into an edit mask ("mask;save-literals;blank"): the mask's literal characters are
// inserted between the text's characters, missing positions become blanks; a leading '!' lays
// the text in from the right. A mask whose literals are saved takes the text as it stands.
QString FormatarMascara(QStringView mascara, QStringView texto);

// The text from its first '-' or non-zero digit on; "0000" gives "".
QString RemoveZerosEsquerda(QStringView texto);

// Days from 07/10/1997 to the due date; from 22/02/2025 on, the banks restart the count at 1000.
// A title without due date gets "0000".
QString CalculaFatorVencimento(const QDate& vencimento);

// Weights 2, 1, 2, 1 ... from the right, digits of the products added; 10 - (sum mod 10), 0 for 10.
QString Modulo10(QStringView digitos);

// Weights 2 .. base repeating from the right; r = sum mod 11. Remainder-only gives r ("10" is
// possible); otherwise 11 - r, 0 when that is above 9.
QString Modulo11(QStringView digitos, int base = 9, bool somenteResto = false);
QString Modulo11Base9(QStringView digitos);
// As Modulo11, but r = 0 gives 1 and r = 1 gives 0.
QString Modulo11Alternativo(QStringView digitos, int base = 9, bool somenteResto = false);

// Bank 453: the i-th digit times the i-th digit of "019731973197319731973", sum mod 10. More than
// 21 digits is refused.
QString DigitoBancoRural(QStringView digitos);

// Bank 021.
int DigitoBanestes1(QStringView digitos);
// May move `digito1` on (9 wraps to 0) until the remainder is not 1.
int DigitoBanestes2(QStringView digitos, int& digito1);
QString DuploDigitoBanestes(QStringView digitos);

namespace detail {
// The integer forms used on the hot paths of the bank classes and the barcode.
int modulo10(QStringView digitos);
int modulo11Resto(QStringView digitos, int base);
int modulo11(QStringView digitos, int base);
int modulo11Alternativo(QStringView digitos, int base);
QString digito(int d);
// The factor of a due date that is set: days from 07/10/1997, restarting at 1000 after 9999.
qint64 fatorVencimento(const QDate& vencimento);
[[noreturn]] void naoNumerico(QChar c);
} // namespace detail

} // namespace quira::boleto
