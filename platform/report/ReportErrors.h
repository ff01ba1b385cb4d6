#pragma once

#include "platform/base/Errors.h"

namespace quira::report {

// A report that cannot be produced or written (bad layout, unwritable file).
class EReportError : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EReportError"); }
};

// No printer installed, an unknown printer name, a printer that refuses the job.
class EPrinterError : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EPrinterError"); }
};

} // namespace quira::report
