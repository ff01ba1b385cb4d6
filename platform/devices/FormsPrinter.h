#pragma once
// The printer loaded with pre-printed forms (slips, duplicates, check copies): the installation
// setting FORMS PRINTER, read each time a job is sent, so that a changed setting takes the next job.

#include "platform/devices/RawPrinterSink.h"

namespace quira::devices {

inline const QString FormsPrinterSetting = QStringLiteral("FORMS PRINTER");
inline const QString FormsPrinterMissing =
    QStringLiteral("Impressora de formulários não configurada: defina FORMS PRINTER nas configurações da instalação.");

// The sink the setting names ("lp:QUEUE", "file:PATH" or a device path). Throws ERawPrinterError
// with FormsPrinterMissing when the setting is absent or blank, or with the sink's own message
// when it names no printer.
RawPrinterSink formsPrinter();

} // namespace quira::devices
