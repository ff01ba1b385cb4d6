#pragma once
// The bank's side of a payment remittance, for tests: a return file made from a remittance file as
// the bank would answer it.

#include <QByteArray>
#include <QMap>

namespace quira::test {

// Itaú CNAB 240: every line copied; the header's 143/1 set to "2" (return); every A, J, O and N
// record carrying an item gets the item's occurrence codes at 231/10 ("00" when `codigos` does not
// name the item) and, on A, the date of 94/8 at 155/8 and the amount of 120/15 at 163/15 (paid as
// asked). Lines keep their CR LF.
QByteArray RetornoItau(const QByteArray& remessa, const QMap<QByteArray, QByteArray>& codigos = {});

// The generic CNAB 240 layout (Banco do Brasil's and Bradesco's too): as Itaú, but items at A 74/20,
// J 183/20, O 123/20 and N 18/20, and the A's payment date and paid amount set only where the
// remittance left zeros.
QByteArray RetornoCNAB240(const QByteArray& remessa, const QMap<QByteArray, QByteArray>& codigos = {});

// Santander's: the generic answer, and segment I records (item at 136/20) answered too.
QByteArray RetornoSantander(const QByteArray& remessa, const QMap<QByteArray, QByteArray>& codigos = {});

// HSBC's: header 181/1 "0" (a payment confirmation), codes on segments A (item 74/16) and J only.
QByteArray RetornoHSBC(const QByteArray& remessa, const QMap<QByteArray, QByteArray>& codigos = {});

} // namespace quira::test
