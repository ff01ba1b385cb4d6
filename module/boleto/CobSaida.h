#pragma once
// The outputs of a boleto title: its slip shown in the preview, printed, written as a PDF file in
// the user's private temporary folder (and then printed or previewed), or rendered as a picture.
// The slip's layout follows the title's bank: bank 399 without registration, 104 and 021 have
// their own pages; every other title takes the general page.

#include "module/boleto/CobBoleto5.h"

#include <QImage>
#include <functional>
#include <memory>

namespace quira::boleto {

// A new page of the title's layout, not yet filled.
std::unique_ptr<TBoleto> CriaPaginaBoleto(const TCobTitulo& titulo);
// Runs the fill of the page's layout.
void PreenchePaginaBoleto(TCobTitulo& titulo, TBoleto& pagina);

// Fills the title's page and shows it in the preview, modally, until the user closes it.
void Visualizar(TCobTitulo& titulo);
// Fills the title's page and prints it on the page's printer (the default printer).
void Imprimir(TCobTitulo& titulo);

// Fills the title's page, gives back in `mensagemInstrucao` exactly the payer's-receipt
// instruction lines, writes the PDF and returns its full path; then an `operacao` starting with
// "I" prints the page and one starting with "V" previews it (anything else does neither). Unless
// `origemGeracao` is "A", the page goes to the first printer whose name holds "PDF" in any case.
// A step that fails passes its failure on, and the file written is removed. A path in `emUso`
// (files a caller still needs, such as a run's print list) is never written over: the name then
// takes "_2", "_3"... before ".pdf".
QString GerarPDF(TCobTitulo& titulo, const QString& operacao, const QString& origemGeracao, QStringList& mensagemInstrucao,
                 const QStringList& emUso = {});

// "Tit" + our number + document number + the digits of now ("dd/mm/yyyy hh:nn:ss") + ".pdf".
// Every character of the our number and the document number other than an ASCII letter, digit,
// "-" or "_" becomes "_", so the title's texts never lead the file out of its folder.
QString NomeArquivoPDF(const TCobTitulo& titulo);

// Page 1 of the general slip (whatever the bank) at 96 dpi, one bit per pixel.
QImage GetImagemBoleto(TCobTitulo& titulo);
// The compensation slip cut from that picture, stretched to its full width.
QImage GetImagemFichaCompensacao(TCobTitulo& titulo);

// Where the outputs go: the preview, the printer and the printer list. Tests install their own.
struct SaidaBoleto {
    std::function<void(TBoleto&)> visualiza;
    std::function<void(TBoleto&)> imprime;
    std::function<QStringList()> impressoras;
};
// Installs the outputs (an empty member: the real one) and returns the ones replaced.
SaidaBoleto SetSaidaBoleto(SaidaBoleto saida);

} // namespace quira::boleto
