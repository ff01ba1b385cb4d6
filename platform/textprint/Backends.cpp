#include "platform/textprint/Backends.h"

#include "platform/textprint/EscP.h"
#include "platform/textprint/TextPreview.h"

#include <QDialog>
#include <QVBoxLayout>

namespace quira::textprint {

void EscPBackend::output(const TextDocument& document)
{
    sink_.send(encodeEscP(document));
}

void PreviewBackend::output(const TextDocument& document)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Visualização"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* preview = new TextPreview(&dialog);
    preview->setDocument(document);
    layout->addWidget(preview);
    dialog.resize(900, 700);
    if (show)
        show(&dialog);
    else
        dialog.exec();
}

} // namespace quira::textprint
