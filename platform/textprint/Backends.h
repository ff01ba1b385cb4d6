#pragma once
// Back ends of the dot-matrix printer object.

#include "platform/devices/RawPrinterSink.h"
#include "platform/textprint/RDprint.h"

#include <QList>
#include <functional>

class QWidget;

namespace quira::textprint {

// Encodes the pages as ESC/P and sends them to a raw printer; the sink's failures pass through.
// A printer picked in the setup is a queue of the system's printers, which then takes the jobs.
class EscPBackend : public TextPrintBackend {
public:
    explicit EscPBackend(devices::RawPrinterSink sink) : sink_(std::move(sink)) {}
    void output(const TextDocument& document) override;
    QString printer() const override;
    void setPrinter(const QString& name) override;
    const devices::RawPrinterSink& sink() const { return sink_; }

private:
    devices::RawPrinterSink sink_;
};

// ESC/P to the forms printer of the installation (devices::formsPrinter), whose setting is read
// again for every job; a queue picked in the print setup takes the jobs from then on.
class FormsPrinterBackend : public TextPrintBackend {
public:
    void output(const TextDocument& document) override;
    QString printer() const override { return chosenQueue_; }
    void setPrinter(const QString& name) override;

private:
    QString chosenQueue_;
};

// Keeps every job it receives (tests read pages, lines and columns from it).
class CaptureBackend : public TextPrintBackend {
public:
    void output(const TextDocument& document) override { jobs.append(document); }
    QList<TextDocument> jobs;
};

// Shows the pages in a text preview form, modally through the application object (a test's
// modal driver works it); `show`, when set, replaces the modal showing.
class PreviewBackend : public TextPrintBackend {
public:
    void output(const TextDocument& document) override;
    std::function<void(QWidget* preview)> show;
};

} // namespace quira::textprint
