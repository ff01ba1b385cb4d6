#pragma once
// The dot-matrix printer object, under the vocabulary the documents use: page settings
// (`TamanhoQteLinhas`, `TamanhoQteColunas`, `TamanhoQteLPP`, `FonteTamanhoPadrao`), a job
// (`Abrir`, `Imp`, `ImpF`, `Novapagina`, `Fechar`) and the print setup (`Setup`). `Fechar` hands
// the pages to the printer back end, or to the preview back end when the setup asks for preview.

#include "platform/base/Errors.h"
#include "platform/textprint/TextDocument.h"

#include <functional>
#include <initializer_list>
#include <memory>

namespace quira::textprint {

class ETextPrintError : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("ETextPrintError"); }
};

// Where a finished job goes: an ESC/P stream to a raw printer, a capture, a text preview.
class TextPrintBackend {
public:
    virtual ~TextPrintBackend() = default;
    virtual void output(const TextDocument& document) = 0;
    // The printer a back end that can change printers sends to, and the change to one picked in
    // the print setup (a name of the system's printers). Others have none and ignore a change.
    virtual QString printer() const { return {}; }
    virtual void setPrinter(const QString& name) { (void)name; }
};

class RDprint {
public:
    // Settings the documents write before a job.
    int TamanhoQteLinhas = 66;
    int TamanhoQteColunas = 80;
    LinesPerInch TamanhoQteLPP = LinesPerInch::Seis;
    Pitch FonteTamanhoPadrao = Pitch::S10cpp;

    // Settings the owner of the object keeps: accents sent transliterated (the host's objects
    // do), preview instead of printing and whether the setup offers to change that, copies, and
    // the pages to print (0: from the first, to the last). Setup keeps what the user picks.
    bool transliterate = true;
    bool preview = false;
    bool allowPreview = true;
    int copies = 1;
    int fromPage = 0;
    int toPage = 0;

    void setPrinterBackend(std::shared_ptr<TextPrintBackend> backend) { printer_ = std::move(backend); }
    void setPreviewBackend(std::shared_ptr<TextPrintBackend> backend) { preview_ = std::move(backend); }
    // The print-setup dialog; returns whether the user confirmed. Without one, Setup asks the
    // printer setup of the dialogs service and keeps the printer, pages and copies chosen there,
    // and the preview when the object allows it and has a preview back end.
    std::function<bool(RDprint&)> setupDialog;

    // Starts a job with the current settings (a job still open is discarded).
    void Abrir();
    // Places text at line and column of the current page in the default pitch. Throws
    // ETextPrintError without an open job, for a line outside the page, a column below 1, or
    // control characters in the text.
    void Imp(int line, int column, const QString& text);
    void ImpF(int line, int column, const QString& text, std::initializer_list<Fonte> fontes);
    void Novapagina();
    bool Setup();
    // Ends the job: the printer (or preview) back end receives the pages, once per copy and only
    // those of the page range when printing. Throws ETextPrintError when no back end is set or
    // the range holds no page of the job; back-end failures pass through.
    void Fechar();

    bool isOpen() const { return open_; }
    // The pages of the current job, or of the last one closed.
    const TextDocument& document() const { return document_; }

private:
    void place(int line, int column, const QString& text, bool bold, Pitch pitch);

    std::shared_ptr<TextPrintBackend> printer_;
    std::shared_ptr<TextPrintBackend> preview_;
    TextDocument document_;
    bool open_ = false;
};

} // namespace quira::textprint
