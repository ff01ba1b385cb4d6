#pragma once
// The texts a check carries on the bank's pre-printed form, without widgets: the amount in
// figures, the two lines of the amount in words, the payee, the place and date, the year, and on
// the back the list of the payable titles the check pays, cut into the lines of the back.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace quira::bank_returns {

// The amount in the check's picture "###,###,##0.00": 1234.56 -> "1.234,56".
QString ValorCheque(double valor);
// "(" the amount ")", as the amount in figures prints.
QString ValorChequeEntreParenteses(double valor);

// The two lines of the amount in words. `palavras` are the words as the amount-in-words gives
// them (lower case); they are upper-cased a to z only. With `valorNaLinha` the first line starts
// with the amount in figures between parentheses. Words that end within a line are closed by
// asterisks and ")"; words that do not fit the first line run on in the second, cut anywhere.
struct LinhasExtenso {
    QString primeira;
    QString segunda;
};
LinhasExtenso ExtensoCheque(const QString& palavras, double valor, bool valorNaLinha);

// The number proposed for the next check of an account: the greatest of its checks' documents
// that are whole numbers (digits only), compared as numbers, plus one; 1 when there is none.
// "9" and "10" give 11; "A-7" and "-" are no numbers and count for nothing.
qint64 ProximoNumeroCheque(const QStringList& documentos);

// The payee followed by asterisks up to 55 characters.
QString NominalCheque(const QString& nominal);
// "Campinas, 05    Março": the city, the day in two digits, four blanks and the month's name.
QString DataCheque(const QString& cidade, const QDate& data);
// The four digits of the year.
QString AnoCheque(const QDate& data);

// A payable title on the back of the check.
struct TituloVerso {
    QString especie;       // CODIGO_ESPECIE
    QString numero;        // NUMERO_TITULO
    QString numeroBanco;   // NUMERO_TITULO_BANCO
};
// "DM-NF 4521/1, DUP-00012345": each title's species, "-" and its bank number, or its own number
// when the bank number is "." or "-".
QString ListaTitulosVerso(const QList<TituloVerso>& titulos);

inline const QString TextoVerso = QStringLiteral("Este cheque destina-se ao pagamento de: ");
// The list as the back prints it: its first 20 characters beside the text, then five lines of 60
// (characters 21 to 320); lines past the end of the list are empty.
QStringList FatiasVerso(const QString& lista);

} // namespace quira::bank_returns
