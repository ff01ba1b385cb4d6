#pragma once
// The host's jobs without a display: `quira_erp --batch COMMAND [ARGUMENTS...]`. Each command is
// the batch command of a row of the host's entry table (erp/ModuleEntries.h); it runs on a started
// session and returns the program's exit code.

#include "erp/HostSession.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <vector>

namespace quira::erp {

struct ModuleEntry;

struct BatchCommand {
    QString name;
    QString description;
    const ModuleEntry* entry;
    int run(HostSession& session, const QStringList& arguments, QTextStream& out) const;
};

const std::vector<BatchCommand>& batchCommands();
const BatchCommand* findBatchCommand(const QString& name);

// Every entry point of the export table with whether this build of the library has it.
void listExports(const HostSession& session, QTextStream& out);

// "exports": the list above.
int runListExports(HostSession& session, const QStringList& arguments, QTextStream& out);
// "remessa SEQUENCIAL": sends one approved payment batch through its bank's remittance export.
// A batch sent already is refused in one line (naming `scripts/demo --reset` on the demo
// database); a bank whose routine column names anything but a payment-remittance entry of the
// export table is refused naming the bank and the name, and nothing is called.
int runSendPaymentBatch(HostSession& session, const QStringList& arguments, QTextStream& out);
// "aprova-pagamento CONTA DD/MM/AAAA ID...": the payment instructions (ID_TITULO_PAGAR_MODALIDADE)
// approved into one batch of the account (SEQUENCIAL_CONTA_CORRENTE) for the date; prints the batch.
// A refused instruction is named with its reason, nothing written (exit 2).
int runApprovePayments(HostSession& session, const QStringList& arguments, QTextStream& out);
// "retorno BANK|EXPORT FILE": reads a payment return file into the host's return-confirmation
// screen through the bank's return routine (or the payment-return export named) and prints it.
int runProcessReturn(HostSession& session, const QStringList& arguments, QTextStream& out);

} // namespace quira::erp
