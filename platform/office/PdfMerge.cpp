// qpdf's own smart pointers are not used here; std::shared_ptr throughout.
#define POINTERHOLDER_TRANSITION 4

#include "platform/office/PdfMerge.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <vector>

namespace quira::office {

namespace {

// Anything but a regular file, a folder included, is refused before qpdf sees it. qpdf's warnings
// about damage it can repair are silenced; what it cannot read arrives as an exception and leaves
// as EOfficeError.
std::unique_ptr<QPDF> openPdf(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw EOfficeError(QStringLiteral("O arquivo PDF \"%1\" não existe.").arg(path));
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    try {
        pdf->processFile(QFile::encodeName(path).constData());
    } catch (const std::exception& e) {
        throw EOfficeError(QStringLiteral("Não foi possível ler o arquivo PDF \"%1\": %2").arg(path, QString::fromLocal8Bit(e.what())));
    }
    return pdf;
}

} // namespace

int pdfPageCount(const QString& path)
{
    auto pdf = openPdf(path);
    // qpdf reads objects on demand, so a file that opened well can still fail when its page tree
    // is walked.
    try {
        return int(QPDFPageDocumentHelper(*pdf).getAllPages().size());
    } catch (const std::exception& e) {
        throw EOfficeError(QStringLiteral("Não foi possível ler o arquivo PDF \"%1\": %2").arg(path, QString::fromLocal8Bit(e.what())));
    }
}

void mergePdfs(const QStringList& inputs, const QString& output)
{
    if (inputs.isEmpty())
        throw EOfficeError(QStringLiteral("Nenhum arquivo PDF para juntar em \"%1\".").arg(output));
    std::vector<std::unique_ptr<QPDF>> sources;   // pages are copied from them while writing
    QPDF merged;
    merged.emptyPDF();
    QPDFPageDocumentHelper target(merged);
    for (const QString& input : inputs) {
        sources.push_back(openPdf(input));
        try {
            // The false appends each page after those already there, which keeps the order of the
            // inputs and of their pages.
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*sources.back()).getAllPages())
                target.addPage(page, false);
        } catch (const std::exception& e) {
            throw EOfficeError(QStringLiteral("Não foi possível ler as páginas do arquivo PDF \"%1\": %2")
                                   .arg(input, QString::fromLocal8Bit(e.what())));
        }
    }
    const QString temp = output + QStringLiteral(".part");
    try {
        // Written to "x.pdf.part" when the output is "x.pdf", so an input of the same name can
        // still be read during the write.
        QPDFWriter writer(merged, QFile::encodeName(temp).constData());
        writer.write();
    } catch (const std::exception& e) {
        QFile::remove(temp);
        throw EOfficeError(QStringLiteral("Não foi possível gravar o arquivo PDF \"%1\": %2").arg(output, QString::fromLocal8Bit(e.what())));
    }
    // The sources can go only now that write() has drawn the page contents from them, and they go
    // before the output is removed, as it may be one of them.
    sources.clear();
    // QFile::rename does not overwrite, so an existing output is removed first; if that fails, the
    // rename is not tried.
    if ((QFileInfo::exists(output) && !QFile::remove(output)) || !QFile::rename(temp, output)) {
        QFile::remove(temp);
        throw EOfficeError(QStringLiteral("Não foi possível gravar o arquivo PDF \"%1\".").arg(output));
    }
}

} // namespace quira::office
