#include "erp/objects/HostInterface.h"

namespace quira::erp {

bool isPaymentFileExport(const QString& name)
{
    for (const ExportEntry& e : ExportTable)
        if (e.kind == ExportKind::PaymentFile && name == QLatin1String(e.name))
            return true;
    return false;
}

QString exportKindDescription(ExportKind kind)
{
    switch (kind) {
    case ExportKind::HostSync: return QStringLiteral("connection hand-over");
    case ExportKind::HostExit: return QStringLiteral("release before unloading");
    case ExportKind::Screen: return QStringLiteral("screen");
    case ExportKind::PaymentFile: return QStringLiteral("payment remittance file");
    case ExportKind::PaymentReturn: return QStringLiteral("payment return file");
    case ExportKind::SlipPrint: return QStringLiteral("slip printing");
    case ExportKind::DuplicatePrint: return QStringLiteral("duplicate printing");
    }
    return {};
}

} // namespace quira::erp
