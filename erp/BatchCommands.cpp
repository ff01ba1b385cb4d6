#include "erp/BatchCommands.h"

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

const std::vector<BatchCommand>& batchCommands()
{
    static const std::vector<BatchCommand> commands{
        {QStringLiteral("exports"), QStringLiteral("lists the library's entry points and which this build has"),
         [](HostSession& session, const QStringList&, QTextStream& out) {
             listExports(session, out);
             return 0;
         }},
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
