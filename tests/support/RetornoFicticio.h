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

// Bradesco PAGFOR: the header's 106/1 "1" (a return) and 68/1 "2" (a payment confirmation); every
// transaction line (record type "1") gets its item's occurrence codes at 279/10 ("BW" when
// `codigos` does not name the item, the item being the text of 120/16) and is paid as asked: the
// payment date of 266/8 and the paid amount of 205/13 and 218/2 the remittance wrote, the due date
// and the document amount where it left zeros.
QByteArray RetornoBradescoPagfor(const QByteArray& remessa, const QMap<QByteArray, QByteArray>& codigos = {});

// Safra's: the header's 2/1 "2"; every payment line rebuilt at the return's places, paid as asked
// on the remittance's payment date: its type, party and item (1-107) kept; kind "K" for a boleto
// (modality COB or CAB at 140/3; the gross amount paid at 358/13, paid on 371/6) and "L" for the
// rest (bank, branch and account at 247/3, 250/7 and 260/10, the gross amount paid at 218/13,
// paid on 385/6); the main code at 109/2 ("01" when `codigos` does not name the item, the item
// being the text of 39/24), the amount asked at 153/13, the transfer item at 121/15, the due date
// at 147/6, the name at 296/30. Lines of 400 columns.
QByteArray RetornoSafra(const QByteArray& remessa, const QMap<QByteArray, QByteArray>& codigos = {});

// Unibanco's: lines of 500 columns; the header and the trailer kept; a modality-30 record (type
// "1") answered as a type "1" record (item 273/10, bank 409 at 215/3, "17" at 376/2, paid on 378/6,
// the amounts at 405/13 and 488/13), every other item as a type "2" general record of sub-kind "0"
// (item 79/15, name 106/30, bank, branch and account at 44/4, 48/4 and 52/10 with their digits at
// 324/1 and 325/1, amount 66/13, "52" at 376/2, due and paid on 253/6 and 351/6), its occurrence
// code at 384/2 (none when `codigos` does not name the item, the item being its number).
QByteArray RetornoUnibanco(const QByteArray& remessa, const QMap<QByteArray, QByteArray>& codigos = {});

} // namespace quira::test
