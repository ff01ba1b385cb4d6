/*
 * Answers which kind of call an entry point name belongs to by searching ExportTable, and turns a
 * kind into text for display.
 */
#include "erp/objects/HostInterface.h"

namespace quira::erp {

namespace {

// Names compare case-sensitively and the kind must match too: "ex_processar_retorno_itau" is found
// as PaymentReturn but not as PaymentFile.
bool isExportOfKind(const QString& name, ExportKind kind)
{
    for (const ExportEntry& e : ExportTable)
        if (e.kind == kind && name == QLatin1String(e.name))
            return true;
    return false;
}

} // namespace

bool isPaymentFileExport(const QString& name)
{
    return isExportOfKind(name, ExportKind::PaymentFile);
}

bool isPaymentReturnExport(const QString& name)
{
    return isExportOfKind(name, ExportKind::PaymentReturn);
}

QString exportKindDescription(ExportKind kind)
{
    // There is no default branch; a value outside the enum falls through to the empty string.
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
