/*
 * Turns an installation setting into a printer sink; the trim here only detects a blank value,
 * since fromSetting trims again itself.
 */
#include "platform/devices/FormsPrinter.h"

#include "platform/base/InstallationSettings.h"

namespace quira::devices {

RawPrinterSink formsPrinter()
{
    const std::optional<QString> setting = installationSetting(FormsPrinterSetting);
    if (!setting || setting->trimmed().isEmpty())
        throw ERawPrinterError(FormsPrinterMissing);
    return RawPrinterSink::fromSetting(*setting);
}

} // namespace quira::devices
