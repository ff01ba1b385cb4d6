/*
 * Runs the command-line batch work of the payment module: listing what the library offers,
 * approving payments into a batch, sending a batch to the bank and reading the bank's return file.
 * A command starts as a module entry that carries a batch name; batchCommands() gathers those,
 * findBatchCommand() picks one by name and BatchCommand::run() hands over to the entry's own
 * function. Approval prints the batch number that the sending command takes as its argument.
 * Arguments refused here give exit code 2, with the reason written to the output stream.
 */
#include "erp/BatchCommands.h"

#include "erp/ModuleEntries.h"
#include "erp/PaymentBatches.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"
#include "erp/objects/ModuleScreens.h"
#include "erp/objects/U_Enviar_Pagamento_Banco_Lote.h"
#include "erp/objects/U_Processar_Retorno_Lote.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/postgres/PgEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace quira::erp {

void listExports(const HostSession& session, QTextStream& out)
{
    int available = 0;
    out << "exports:" << Qt::endl;
    for (const ExportEntry& e : ExportTable) {
        // One lookup per entry serves both the count and the printed state, so the total at the
        // end agrees with the rows above it.
        const bool present = session.available(e.name);
        available += present ? 1 : 0;
        // leftJustified pads but does not cut: a name longer than 48 characters is printed whole
        // and pushes the later columns to the right.
        out << "  " << QString::fromLatin1(e.name).leftJustified(48) << ' '
            << exportKindDescription(e.kind).leftJustified(26) << ' '
            << (present ? "available" : "not available in this build") << Qt::endl;
    }
    out << "exports available: " << available << " of " << int(ExportTable.size()) << Qt::endl;
    // The module's own screens, opened through the library's door.
    const bool door = session.available(ModuleScreenDoorName);
    // All module screens are reached through the same entry, so the single lookup above decides
    // the state shown for each of them.
    out << "module screens (" << ModuleScreenDoorName << "):" << Qt::endl;
    for (const ModuleScreen& s : ModuleScreens)
        out << "  " << QString::fromLatin1(s.className).leftJustified(48) << ' ' << QString::fromUtf8(s.caption).leftJustified(26)
            << ' ' << (door ? "available" : "not available in this build") << Qt::endl;
}

// Returns 0 even when no export is available: a missing entry is a result to report, not a
// failure. Arguments are ignored.
int runListExports(HostSession& session, const QStringList&, QTextStream& out)
{
    listExports(session, out);
    return 0;
}

namespace {

// The command that makes this demo database anew: the one in the user's data folder needs no
// --database.
QString resetCommand(const HostSession& session)
{
    QString command = QStringLiteral("scripts/demo --reset");
    const QString path = QFileInfo(session.databasePath()).absoluteFilePath();
    // Both paths are made absolute first, so a relative spelling of the default database is still
    // recognised and gets the short command.
    if (path == QFileInfo(defaultDatabasePath()).absoluteFilePath())
        return command;
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+-]+$"));
    QString quoted = path;
    // A path with any other character, such as a space, goes in single quotes so that the shell
    // reads it as one word. A quote inside closes the string, adds an escaped quote and opens it
    // again: /tmp/d'x becomes '/tmp/d'\''x'.
    if (!plain.match(path).hasMatch())
        quoted = u'\'' + quoted.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
    return command + QStringLiteral(" --database ") + quoted;
}

} // namespace

int runApprovePayments(HostSession& session, const QStringList& arguments, QTextStream& out)
{
    if (arguments.size() < 3) {
        out << "aprova-pagamento needs the account (SEQUENCIAL_CONTA_CORRENTE), the payment date (DD/MM/AAAA) and "
               "one or more payment instructions (ID_TITULO_PAGAR_MODALIDADE)"
            << Qt::endl;
        return 2;
    }
    bool ok = false;
    const qlonglong account = arguments[0].toLongLong(&ok);
    // A date that does not fit the format or the calendar comes back invalid, so 31/02/2024 is
    // refused below along with a bad account.
    const QDate date = QDate::fromString(arguments[1].trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!ok || account <= 0 || !date.isValid()) {
        out << "aprova-pagamento: invalid account or date: " << arguments[0] << " " << arguments[1] << Qt::endl;
        return 2;
    }
    QList<double> instructions;
    // Instructions start after the account and the date. The whole list is read before anything is
    // approved, so one bad number among several stops the command with no batch made.
    for (int i = 2; i < arguments.size(); ++i) {
        const qlonglong id = arguments[i].toLongLong(&ok);
        if (!ok || id <= 0) {
            out << "aprova-pagamento: invalid payment instruction: " << arguments[i] << Qt::endl;
            return 2;
        }
        instructions << double(id);
    }
    // Only Exception is turned into a message and code 2; anything else thrown passes on to the
    // caller.
    try {
        const ApprovedBatch batch = approvePayments(session, double(account), date, instructions);
        // The numbers are held as doubles, which the stream would print with six significant
        // digits: 1234567 would show as 1.23457e+06. The casts keep them whole, so that the user
        // can copy the batch number into the next command.
        out << "batch " << qlonglong(batch.sequencial) << " approved: number " << qlonglong(batch.numero) << ", " << batch.itens
            << " item(s), " << formatFloat(QStringLiteral(",0.00"), batch.valor) << "; send it with --batch remessa "
            << qlonglong(batch.sequencial) << Qt::endl;
        return 0;
    } catch (const Exception& e) {
        out << e.message() << Qt::endl;
        return 2;
    }
}

int runSendPaymentBatch(HostSession& session, const QStringList& arguments, QTextStream& out)
{
    bool ok = false;
    // With no argument or more than one, ok stays false, so a wrong count and a wrong number end
    // in the same message.
    const qlonglong batch = arguments.size() == 1 ? arguments.first().toLongLong(&ok) : 0;
    if (!ok || batch <= 0) {
        out << "remessa needs one argument, the number of an approved payment batch (SEQUENCIAL_PAGAMENTO)"
            << Qt::endl;
        return 2;
    }

    db::Query q;
    q.SetDatabase(&session.database());
    // The bank is found through the batch's account and its agency. These are inner joins, so an
    // unknown batch and a batch lacking one of those rows both give an empty result; the two
    // checks below are then passed over and EnviaPagamentoSemTela receives the number as it is.
    q.SQL().SetText(QStringLiteral(
        "SELECT P.SITUACAO, P.NOME_ARQUIVO, B.CODIGO_BANCO, B.NOME, B.REMESSA_PAGAMENTO_ELETRONICO "
        "  FROM QUIRA_FIN.PAGAMENTO_ELETRONICO P "
        "  JOIN QUIRA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = P.SEQUENCIAL_CONTA_CORRENTE "
        "  JOIN QUIRA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA "
        "  JOIN QUIRA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO "
        " WHERE P.SEQUENCIAL_PAGAMENTO = :sequencial"));
    q.ParamByName(QStringLiteral("sequencial")).SetAsFloat(double(batch));
    q.Open();
    if (!q.IsEmpty()) {
        // "E" marks a batch already sent. Stopping here, before any library entry is resolved,
        // keeps the same payments from going out twice through this command.
        if (q.Fields(0)->AsString() == QLatin1String("E")) {
            out << "batch " << batch << " was already sent to the bank (file " << q.Fields(1)->AsString() << ")"
                // --reset makes a demo file anew; a server's database is left as it is, so no hint there.
                << (session.demoDatabase() && !db::postgres::isPostgresUri(session.databasePath())
                        ? QStringLiteral("; to start the demo over: ") + resetCommand(session)
                        : QString())
                << Qt::endl;
            return 2;
        }
        // Trimmed and lowercased so that padding or capitals in the bank's record do not matter. A
        // blank routine is let through; a name that is filled in must be a payment remittance
        // export.
        const QString routine = q.Fields(4)->AsString().trimmed().toLower();
        if (!routine.isEmpty() && !isPaymentFileExport(routine)) {
            out << "bank " << q.Fields(2)->AsInteger() << " (" << q.Fields(3)->AsString() << ") names \"" << routine
                << "\" as its remittance routine, which is not a payment remittance entry of the library: refused"
                << Qt::endl;
            return 2;
        }
    }
    // Only the payment-remittance entries of the export table are ever resolved.
    return EnviaPagamentoSemTela(
        double(batch),
        [&session](const char* name) { return isPaymentFileExport(QString::fromLatin1(name)) ? session.entry(name) : nullptr; },
        out, session.database().DatabaseName());
}

// The first argument is passed on unread, since it may be a bank code or an export name. The
// resolver gives nullptr for a name that is not a payment-return export, whichever way that name
// was reached.
int runProcessReturn(HostSession& session, const QStringList& arguments, QTextStream& out)
{
    if (arguments.size() != 2) {
        out << "retorno needs two arguments: a bank code or a return export, and the return file" << Qt::endl;
        return 2;
    }
    // A relative file is the current folder's; failing that, the database's folder's, where the
    // demo's bank files lie (retorno/itau_501.RET).
    const QString file = session.fileBesideDatabase(arguments.at(1));
    // Only the payment-return entries of the export table are ever resolved.
    return ProcessaRetornoSemTela(
        arguments.at(0), file,
        [&session](const char* name) { return isPaymentReturnExport(QString::fromLatin1(name)) ? session.entry(name) : nullptr; },
        out, session.database().DatabaseName());
}

int BatchCommand::run(HostSession& session, const QStringList& arguments, QTextStream& out) const
{
    return entry->run(session, arguments, out);
}

// The list is built on the first call and kept until the program ends, so pointers into it stay
// good after findBatchCommand() returns. Each command also points to its module entry, so the
// entry table has to stay in place as long.
const std::vector<BatchCommand>& batchCommands()
{
    static const std::vector<BatchCommand> commands = [] {
        std::vector<BatchCommand> list;
        for (const ModuleEntry& e : moduleEntries())
            if (e.batch)
                list.push_back({QString::fromLatin1(e.batch), QString::fromUtf8(e.batchHelp), &e});
        return list;
    }();
    return commands;
}

const BatchCommand* findBatchCommand(const QString& name)
{
    // The match is exact, capitals included. If two entries had the same batch name, the earlier
    // one in the module table would win; an unknown name gives nullptr, which the caller must
    // check before calling run().
    for (const BatchCommand& c : batchCommands())
        if (c.name == name)
            return &c;
    return nullptr;
}

} // namespace quira::erp
