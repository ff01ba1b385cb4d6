#pragma once
// The collection barcode of utility bills and taxes (the banking federation's 44-digit layout):
// its amount, its due date when it carries one, and the typeable line of four 12-digit blocks
// (11 digits of the barcode and the block's own check digit). The layout is fixed; no barcode
// type of a bank is involved.

#include "platform/base/Errors.h"

#include <QDate>
#include <QString>

namespace quira {

struct TCodBarFEBRABAN {
    QString codigoBarra;
    QString linhaDigitavelBloco1;
    QString linhaDigitavelBloco2;
    QString linhaDigitavelBloco3;
    QString linhaDigitavelBloco4;
    QDate DataVencimento;   // null: the barcode carries no usable due date
    double Valor = 0;
};

// A barcode the decoder refuses; the message is the one the user is shown (error icon).
class ECodBarFEBRABAN : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("ECodBarFEBRABAN"); }
};

// The modulus of a collection barcode or block by its third digit (the kind of value): 10 for 6
// or 7, 11 otherwise.
int ModuloCodBarFEBRABAN(const QString& codigo);

// Decodes `codigoBarra`; `emissao` is the issue date of the title being paid: a date in the
// barcode earlier than it is no due date (a null `emissao` takes any valid date). Throws
// ECodBarFEBRABAN for a barcode that is not 44 characters long or whose general digit is wrong.
TCodBarFEBRABAN DecodificaCodBarFEBRABAN(const QString& codigoBarra, const QDate& emissao);

// Whether the barcode has exactly 44 characters and a due date the decoder would take.
bool CodBarFEBRABANComVencimento(const QString& codigoBarra, const QDate& emissao);

// The block's check digit as text, over its first 11 characters with `modulo`.
QString DigitoBlocoFEBRABAN(const QString& bloco, int modulo);

} // namespace quira
