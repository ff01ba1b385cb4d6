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
};

class RDprint {
public:
    // Settings the documents write before a job.
    int TamanhoQteLinhas = 66;
    int TamanhoQteColunas = 80;
    LinesPerInch TamanhoQteLPP = LinesPerInch::Seis;
    Pitch FonteTamanhoPadrao = Pitch::S10cpp;

    // Settings the owner of the object keeps: accents sent transliterated (the host's objects
    // do), preview instead of printing, copies.
    bool transliterate = true;
    bool preview = false;
    int copies = 1;

    void setPrinterBackend(std::shared_ptr<TextPrintBackend> backend) { printer_ = std::move(backend); }
    void setPreviewBackend(std::shared_ptr<TextPrintBackend> backend) { preview_ = std::move(backend); }
    // The print-setup dialog; returns whether the user confirmed. Without one, Setup asks the
    // printer setup of the dialogs service and takes the copies chosen there.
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
    // Ends the job: the printer (or preview) back end receives the pages, once per copy when
    // printing. Throws ETextPrintError when no back end is set; back-end failures pass through.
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
