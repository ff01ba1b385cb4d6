#include "erp/BatchCommands.h"

#include "erp/objects/U_Enviar_Pagamento_Banco_Lote.h"
#include "platform/db/Database.h"

namespace quira::erp {

void listExports(const HostSession& session, QTextStream& out)
{
    int available = 0;
    out << "exports:" << Qt::endl;
    for (const ExportEntry& e : ExportTable) {
        const bool present = session.available(e.name);
        available += present ? 1 : 0;
        out << "  " << QString::fromLatin1(e.name).leftJustified(48) << ' '
            << exportKindDescription(e.kind).leftJustified(26) << ' '
            << (present ? "available" : "not available in this build") << Qt::endl;
    }
    out << "exports available: " << available << " of " << int(ExportTable.size()) << Qt::endl;
}

namespace {

int sendPaymentBatch(HostSession& session, const QStringList& arguments, QTextStream& out)
{
    bool ok = false;
    const qlonglong batch = arguments.size() == 1 ? arguments.first().toLongLong(&ok) : 0;
    if (!ok || batch <= 0) {
        out << "remessa needs one argument, the number of an approved payment batch (SEQUENCIAL_PAGAMENTO)"
            << Qt::endl;
        return 2;
    }
    return EnviaPagamentoSemTela(
        double(batch), [&session](const char* name) { return session.entry(name); }, out,
        session.database().DatabaseName());
}

} // namespace

const std::vector<BatchCommand>& batchCommands()
{
    static const std::vector<BatchCommand> commands{
        {QStringLiteral("exports"), QStringLiteral("lists the library's entry points and which this build has"),
         [](HostSession& session, const QStringList&, QTextStream& out) {
             listExports(session, out);
             return 0;
         }},
        {QStringLiteral("remessa"),
         QStringLiteral("SEQUENCIAL  sends an approved payment batch to its bank: writes the remittance file into the "
                        "account's remittance folder and marks the batch sent (exit 0; 1 when the job stopped, "
                        "2 on an error)"),
         sendPaymentBatch},
    };
    return commands;
}

const BatchCommand* findBatchCommand(const QString& name)
{
    for (const BatchCommand& c : batchCommands())
        if (c.name == name)
            return &c;
    return nullptr;
}

} // namespace quira::erp
