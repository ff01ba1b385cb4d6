#include "platform/textprint/Backends.h"

#include "platform/devices/FormsPrinter.h"
#include "platform/textprint/EscP.h"
#include "platform/textprint/TextPreview.h"

#include "platform/ui/Forms.h"

#include <QVBoxLayout>

namespace quira::textprint {

void EscPBackend::output(const TextDocument& document)
{
    sink_.send(encodeEscP(document));
}

QString EscPBackend::printer() const
{
    return sink_.kind() == devices::RawPrinterSink::Kind::CupsQueue ? sink_.target() : QString();
}

void EscPBackend::setPrinter(const QString& name)
{
    if (name.isEmpty() || name == printer())
        return;
    devices::RawPrinterSink queue = devices::RawPrinterSink::cupsQueue(name);
    queue.setLpProgram(sink_.lpProgram());
    sink_ = queue;
}

void FormsPrinterBackend::output(const TextDocument& document)
{
    // The pages are encoded first: a character the printer cannot print fails before the setting
    // is even needed.
    const QByteArray bytes = encodeEscP(document);
    if (!chosenQueue_.isEmpty())
        devices::RawPrinterSink::cupsQueue(chosenQueue_).send(bytes);
    else
        devices::formsPrinter().send(bytes);
}

void FormsPrinterBackend::setPrinter(const QString& name)
{
    if (name.isEmpty() || name == chosenQueue_)
        return;
    devices::RawPrinterSink::cupsQueue(name);   // refuses a name that is no queue
    chosenQueue_ = name;
}

void PreviewBackend::output(const TextDocument& document)
{
    // A modal form of the application, so that a test's modal driver can work it.
    auto* form = ui::TForm::Create<ui::TForm>(nullptr, QStringLiteral("F_VisualizaTexto"));
    form->SetCaption(QStringLiteral("Visualização"));
    auto* layout = new QVBoxLayout(form);
    auto* preview = new TextPreview(form);
    preview->setDocument(document);
    layout->addWidget(preview);
    form->resize(900, 700);
    try {
        if (show)
            show(form);
        else
            form->ShowModal();
    } catch (...) {
        form->Free();
        throw;
    }
    form->Free();
}

} // namespace quira::textprint
