#pragma once
// A printer back end for the tests of documents on pre-printed forms.

#include "platform/devices/FormsPrinter.h"
#include "platform/textprint/Backends.h"

namespace quira::test {

// A back end that refuses every job, as a printer that is off line.
class ImpressoraRecusa : public textprint::TextPrintBackend {
public:
    void output(const textprint::TextDocument&) override
    {
        throw devices::ERawPrinterError(QStringLiteral("A impressora recusou o trabalho: sem papel."));
    }
};

} // namespace quira::test
