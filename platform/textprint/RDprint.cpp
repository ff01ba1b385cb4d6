#include "platform/textprint/RDprint.h"

#include "platform/ui/Dialogs.h"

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
    if (line < 1 || line > document_.lines)
        throw ETextPrintError(QStringLiteral("Linha %1 fora da página de %2 linhas (texto \"%3\").")
                                  .arg(line)
                                  .arg(document_.lines)
                                  .arg(text));
    if (column < 1)
        throw ETextPrintError(QStringLiteral("Coluna %1 inválida na linha %2 (texto \"%3\").").arg(column).arg(line).arg(text));
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            throw ETextPrintError(QStringLiteral("Caractere de controle no texto da linha %1, coluna %2.").arg(line).arg(column));
    }
    document_.pages.last().cells.append(TextCell{line, column, text, bold, pitch});
}

void RDprint::Imp(int line, int column, const QString& text)
{
    place(line, column, text, false, FonteTamanhoPadrao);
}

void RDprint::ImpF(int line, int column, const QString& text, std::initializer_list<Fonte> fontes)
{
    bool bold = false;
    Pitch pitch = FonteTamanhoPadrao;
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
    setup.copies = std::max(1, copies);
    if (!ui::Dialogs().PrinterSetup(setup))
        return false;
    copies = std::max(1, setup.copies);
    return true;
}

void RDprint::Fechar()
{
    if (!open_)
        return;
    open_ = false;
    document_.transliterate = transliterate;
    if (preview) {
        if (!preview_)
            throw ETextPrintError(QStringLiteral("Nenhuma visualização de impressão configurada."));
        preview_->output(document_);
        return;
    }
    if (!printer_)
        throw ETextPrintError(QStringLiteral("Nenhuma impressora configurada para a impressão."));
    for (int i = 0; i < std::max(1, copies); ++i)
        printer_->output(document_);
}

} // namespace quira::textprint
