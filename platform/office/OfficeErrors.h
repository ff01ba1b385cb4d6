#pragma once

#include "platform/base/Errors.h"

namespace quira::office {

// A spreadsheet or PDF file that cannot be written or read; the message names the file.
class EOfficeError : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EOfficeError"); }
};

} // namespace quira::office
