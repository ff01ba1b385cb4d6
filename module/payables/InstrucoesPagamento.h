#pragma once
// The payment instructions of a payable (QUIRA_FIN.TITULO_PAGAR_MODALIDADE): the record screen's
// instruction query with the supplier's registered account standing in for an instruction that
// has none, the update statements through which every write of the module goes, the title's
// instruction totals, and the rounding the value ceiling compares with.
//
// The rows are what the remittance writers put into the banks' files: the columns are stored as
// the writers read them (codes as text with their leading zeros).

#include <QString>
#include <QStringList>

namespace quira {

namespace db {
class UpdateSql;
}

// The value rounded to `casas` decimal places, halves to the even neighbour (0,125 → 0,12;
// 0,375 → 0,38), on the value's decimal digits.
double ArredondaValor(int casas, double valor);

// The stored columns of an instruction, in the table's order.
const QStringList& ColunasInstrucao();

// Q_Titulo_Modalidade: the instructions of the title :CHAVE with every stored column, the
// supplier's registered bank data (else the supplier entity's first active account) in place of
// an instruction's missing account, PIX key and person type, the bank names, the layout of the
// instruction's bank, the social-security payment code, the title's settled, rejected and
// posted totals and the four 12-digit blocks of the typeable line.
QString SqlTituloModalidade();
// Q_Total_Modalidade: for the title :CHAVE, VALOR_TOTAL (the instructions less the ones a bank
// rejected) and VALOR_MODALIDADE_BAIXADA (the ones a settlement references); one row, 0 for a
// title without instructions.
QString SqlTotalModalidade();
// Upd_Titulo_Modalidade: insert of every stored column, update of all but the key by the old
// key, delete by the old key; the computed columns are never written.
void PreparaUpdTituloModalidade(db::UpdateSql& upd);

} // namespace quira
