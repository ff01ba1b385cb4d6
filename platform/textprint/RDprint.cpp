/*
 * Collects a print job in memory and hands it to a back end only when the job is closed. Abrir
 * copies the page settings into a new TextDocument with one page, Imp and ImpF go through place,
 * which checks the text and adds it to the last page, and Fechar passes the result to the preview
 * or the printer. Text and pages can be added only between Abrir and Fechar. Setup leaves the
 * placed text alone and changes only the settings that Fechar reads.
 */
#include "platform/textprint/RDprint.h"

#include "platform/ui/Dialogs.h"

#include <QPrinterInfo>

namespace quira::textprint {

void RDprint::Abrir()
{
    if (TamanhoQteLinhas < 1 || TamanhoQteColunas < 1)
        throw ETextPrintError(QStringLiteral("Tamanho de página inválido: %1 linhas de %2 colunas.")
                                  .arg(TamanhoQteLinhas)
                                  .arg(TamanhoQteColunas));
    document_ = TextDocument();
    document_.lines = TamanhoQteLinhas;
    document_.columns = TamanhoQteColunas;
    document_.lineSpacing = TamanhoQteLPP;
    document_.pitch = FonteTamanhoPadrao;
    document_.transliterate = transliterate;
    document_.pages.append(TextPage());
    open_ = true;
}

void RDprint::place(int line, int column, const QString& text, bool bold, Pitch pitch)
{
    if (!open_)
        throw ETextPrintError(QStringLiteral("Impressão sem trabalho aberto (Abrir não foi chamado)."));
    // The limit is the one copied by Abrir, so changing TamanhoQteLinhas during a job has no
    // effect on it.
    if (line < 1 || line > document_.lines)
        throw ETextPrintError(QStringLiteral("Linha %1 fora da página de %2 linhas (texto \"%3\").")
                                  .arg(line)
                                  .arg(document_.lines)
                                  .arg(text));
    if (column < 1)
        throw ETextPrintError(QStringLiteral("Coluna %1 inválida na linha %2 (texto \"%3\").").arg(column).arg(line).arg(text));
    // The text ends up inside an ESC/P stream, where a character such as 0x1B would be taken as
    // the start of a command.
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            throw ETextPrintError(QStringLiteral("Caractere de controle no texto da linha %1, coluna %2.").arg(line).arg(column));
    }
    document_.pages.last().cells.append(TextCell{line, column, text, bold, pitch});
}

void RDprint::Imp(int line, int column, const QString& text)
{
    // The pitch is read at each call, while document_.pitch stays as Abrir set it.
    place(line, column, text, false, FonteTamanhoPadrao);
}

void RDprint::ImpF(int line, int column, const QString& text, std::initializer_list<Fonte> fontes)
{
    bool bold = false;
    Pitch pitch = FonteTamanhoPadrao;
    // Bold combines with a size, and the last size in the list wins: {comp12, negrito, comp20}
    // gives bold at S20cpp.
    for (Fonte f : fontes) {
        switch (f) {
        case Fonte::negrito: bold = true; break;
        case Fonte::comp12: pitch = Pitch::S12cpp; break;
        case Fonte::comp17: pitch = Pitch::S17cpp; break;
        case Fonte::comp20: pitch = Pitch::S20cpp; break;
        }
    }
    place(line, column, text, bold, pitch);
}

void RDprint::Novapagina()
{
    if (!open_)
        throw ETextPrintError(QStringLiteral("Nova página sem trabalho aberto (Abrir não foi chamado)."));
    document_.pages.append(TextPage());
}

bool RDprint::Setup()
{
    if (setupDialog)
        return setupDialog(*this);
    ui::TPrintSetup setup;
    // The dialog shows the back end's printer, or the system's default one for a printer port;
    // only a printer the user picks there takes the jobs from then on.
    setup.printer = printer_ ? printer_->printer() : QString();
    if (setup.printer.isEmpty())
        setup.printer = QPrinterInfo::defaultPrinterName();
    // Kept to tell a real pick from a plain confirmation; otherwise the system's default printer,
    // shown for a back end without a printer name, would replace its target.
    const QString shown = setup.printer;
    setup.copies = std::max(1, copies);
    // The job may still grow after the setup (the checks ask before placing any text).
    setup.allowPageNums = true;
    setup.minPage = 1;
    setup.maxPage = 9999;
    // An open end gets a number for the dialog: fromPage 3 with toPage 0 is shown as 3 to 9999.
    if (fromPage > 0 || toPage > 0) {
        setup.printRange = ui::prPageNums;
        setup.fromPage = std::max(1, fromPage);
        setup.toPage = toPage > 0 ? toPage : setup.maxPage;
    }
    const bool offerPreview = allowPreview && preview_;
    setup.offerPreview = offerPreview;
    setup.preview = preview;
    if (!ui::Dialogs().PrinterSetup(setup))
        return false;
    if (printer_ && !setup.printer.isEmpty() && setup.printer != shown)
        printer_->setPrinter(setup.printer);
    copies = std::max(1, setup.copies);
    if (setup.printRange == ui::prPageNums) {
        fromPage = setup.fromPage;
        toPage = setup.toPage;
    } else {
        fromPage = toPage = 0;
    }
    if (offerPreview)
        preview = setup.preview;
    return true;
}

void RDprint::Fechar()
{
    if (!open_)
        return;
    // Closed before any output, so a back end's failure leaves no open job and a second Fechar
    // does nothing.
    open_ = false;
    // Read again here, so a change made after Abrir still applies to the whole job.
    document_.transliterate = transliterate;
    if (preview) {
        if (!preview_)
            throw ETextPrintError(QStringLiteral("Nenhuma visualização de impressão configurada."));
        preview_->output(document_);
        return;
    }
    if (!printer_)
        throw ETextPrintError(QStringLiteral("Nenhuma impressora configurada para a impressão."));
    TextDocument printed = document_;
    const int first = std::max(1, fromPage);
    // With 5 pages and a range of 2 to 9, last becomes 5 and mid(1, 4) takes pages 2 to 5; a range
    // starting at 7 throws.
    const int last = toPage > 0 ? std::min(toPage, document_.pageCount()) : document_.pageCount();
    if (first > last)
        throw ETextPrintError(QStringLiteral("O intervalo de páginas %1 a %2 não existe no trabalho de %3 páginas.")
                                  .arg(first)
                                  .arg(toPage > 0 ? toPage : last)
                                  .arg(document_.pageCount()));
    printed.pages = document_.pages.mid(first - 1, last - first + 1);
    for (int i = 0; i < std::max(1, copies); ++i)
        printer_->output(printed);
}

} // namespace quira::textprint
