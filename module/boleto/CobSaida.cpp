/*
 * Chooses the slip page for a title, fills it, and sends it to preview, printer, PDF or image.
 * Creation, filling and output run in that order, and the filling relies on the page's class
 * matching its layout. Preview, printing and the printer list go through one replaceable set of
 * functions held for the whole process, while PDF and images are written directly. The two image
 * functions use the general page whatever the bank.
 */
#include "module/boleto/CobSaida.h"

#include "module/foundation/Shell.h"
#include "module/forms/U_Preview.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/PrinterOutput.h"
#include "platform/ui/Forms.h"

#include <QFile>
#include <QPainter>

namespace quira::boleto {

namespace {

void visualizaNoPreview(TBoleto& pagina)
{
    TF_Preview::Visualiza(pagina);
}

void imprimeNaImpressora(TBoleto& pagina)
{
    report::printToPrinter(pagina.prepare(), pagina.Impressora);
}

SaidaBoleto& saida()
{
    static SaidaBoleto atual{visualizaNoPreview, imprimeNaImpressora, report::availablePrinters};
    return atual;
}

// The first printer whose name holds "PDF" in any case becomes the page's printer.
void SelecionaImpressoraPDF(TBoleto& pagina)
{
    for (const QString& nome : saida().impressoras())
        if (nome.toUpper().contains(QLatin1String("PDF"))) {
            pagina.Impressora = nome;
            return;
        }
}

// The PDF goes to caminho whatever printer is chosen. Unless the origin is "A", the chosen printer
// stays on the page, and the default print function uses it if GerarPDF prints afterwards.
void RelatorioParaPDF(TBoleto& pagina, const QString& caminho, const QString& origemGeracao)
{
    if (origemGeracao != u"A")
        SelecionaImpressoraPDF(pagina);
    report::writePdf(pagina.prepare(), caminho);
}

// Replaces one character by one, so "12/34" becomes "12_34"; slashes, dots and accented letters
// cannot reach the file name.
QString seguro(const QString& texto)
{
    QString s = texto;
    for (QChar& c : s)
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == u'-' || c == u'_')))
            c = u'_';
    return s;
}

} // namespace

// Returns the former set so that the caller can put it back. An empty function stands for the
// default, so passing an empty SaidaBoleto restores all three.
SaidaBoleto SetSaidaBoleto(SaidaBoleto nova)
{
    SaidaBoleto anterior = saida();
    saida() = SaidaBoleto{nova.visualiza ? nova.visualiza : visualizaNoPreview,
                          nova.imprime ? nova.imprime : imprimeNaImpressora,
                          nova.impressoras ? nova.impressoras : report::availablePrinters};
    return anterior;
}

std::unique_ptr<TBoleto> CriaPaginaBoleto(const TCobTitulo& titulo)
{
    const QString& banco = titulo.Cedente.ContaBancaria.Banco.Codigo();
    // Bank 399 leaves the general page only when the title is unregistered; a registered one falls
    // through to the last return.
    if (banco == u"399" && titulo.CobrancaRegistrada == 0)
        return std::make_unique<TBoletoSemRegistro>();
    if (banco == u"104")
        return std::make_unique<TBoleto104>();
    if (banco == u"021")
        return std::make_unique<TBoleto021>();
    return std::make_unique<TBoleto>();
}

void PreenchePaginaBoleto(TCobTitulo& titulo, TBoleto& pagina)
{
    // The casts are unchecked: each layout value must belong to an object of the class named here,
    // as CriaPaginaBoleto creates them. A new layout needs its own case, or its page stays
    // unfilled.
    switch (pagina.layout()) {
    case TBoleto::Layout::SemRegistro: PreencheBoletoSemRegistro(titulo, static_cast<TBoletoSemRegistro&>(pagina)); return;
    case TBoleto::Layout::Banco104: PreencheBoleto104(titulo, static_cast<TBoleto104&>(pagina)); return;
    case TBoleto::Layout::Banco021: PreencheBoleto021(titulo, static_cast<TBoleto021&>(pagina)); return;
    case TBoleto::Layout::Geral: PreencheBoleto(titulo, pagina); return;
    }
}

void Visualizar(TCobTitulo& titulo)
{
    const std::unique_ptr<TBoleto> pagina = CriaPaginaBoleto(titulo);
    PreenchePaginaBoleto(titulo, *pagina);
    saida().visualiza(*pagina);
}

void Imprimir(TCobTitulo& titulo)
{
    const std::unique_ptr<TBoleto> pagina = CriaPaginaBoleto(titulo);
    PreenchePaginaBoleto(titulo, *pagina);
    saida().imprime(*pagina);
}

QString NomeArquivoPDF(const TCobTitulo& titulo)
{
    QString digitos;
    // Keeps only the digits of day, month, year, hour, minute and second, fourteen in all, so no
    // separator gets into the name.
    for (QChar c : formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), Clock::now()))
        if (c.isDigit())
            digitos += c;
    return QStringLiteral("Tit") + seguro(titulo.NossoNumero) + seguro(titulo.NumeroDocumento) + digitos
        + QStringLiteral(".pdf");
}

QString GerarPDF(TCobTitulo& titulo, const QString& operacao, const QString& origemGeracao, QStringList& mensagemInstrucao,
                 const QStringList& emUso)
{
    // The name is not unique: "Tit" + "12" + "345" is "Tit" + "123" + "45", and a run makes many
    // boletos within one second.
    const QString nome = NomeArquivoPDF(titulo);
    QString caminho = PastaTemporaria() + nome;
    // Compares with the caller's list only, not with the files on disk. The last four characters
    // are ".pdf", so a second use of "Tit1.pdf" becomes "Tit1_2.pdf" and a third "Tit1_3.pdf".
    for (int n = 2; emUso.contains(caminho); ++n)
        caminho = PastaTemporaria() + nome.chopped(4) + QStringLiteral("_%1.pdf").arg(n);
    bool gravou = false;
    try {
        const std::unique_ptr<TBoleto> pagina = CriaPaginaBoleto(titulo);
        PreenchePaginaBoleto(titulo, *pagina);
        // Read after the filling, which puts the text there. The caller's list is already changed
        // if a later step throws.
        mensagemInstrucao = pagina->M(QStringLiteral("txtInstrucoes"))->lines();
        // Set before the writing starts, so a write that fails midway is cleaned up too, while a
        // failure in creating or filling the page leaves a file already at that path alone.
        gravou = true;
        RelatorioParaPDF(*pagina, caminho, origemGeracao);
        // Any other operation only writes the file. A failure in printing or preview also removes
        // the PDF, because the path is then never returned.
        if (operacao.startsWith(u'I'))
            saida().imprime(*pagina);
        else if (operacao.startsWith(u'V'))
            saida().visualiza(*pagina);
    } catch (...) {
        // A half-written file, or one the caller will never hear of, is not left behind.
        if (gravou)
            QFile::remove(caminho);
        throw;
    }
    return caminho;
}

QImage GetImagemBoleto(TCobTitulo& titulo)
{
    TBoleto pagina;
    PreencheBoleto(titulo, pagina);
    const report::Document& documento = pagina.prepare();
    return report::renderPage(documento.page(0), 96, report::ColorMode::Monochrome);
}

QImage GetImagemFichaCompensacao(TCobTitulo& titulo)
{
    const QImage boleto = GetImagemBoleto(titulo);
    const int w = boleto.width();
    const int h = boleto.height();
    // The slip begins 720 rows down the page; the minimum of 1 keeps the image valid when the page
    // is no higher than 719.
    QImage ficha(w, std::max(h - 719, 1), QImage::Format_RGB32);
    ficha.fill(Qt::white);
    {
        // The inner block ends the painter before the image is converted.
        QPainter p(&ficha);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // QRect includes both corner points, so the source is 728 wide and h - 719 high. The
        // height is copied one to one, and the width is scaled to w.
        p.drawImage(QRect(0, 0, w, h - 719), boleto, QRect(QPoint(35, 720), QPoint(762, h)));
    }
    // A plain threshold makes each pixel black or white without a dither pattern, which would
    // break up the bars.
    return ficha.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

} // namespace quira::boleto
