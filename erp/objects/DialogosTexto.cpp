/*
 * Stands in for the dialogs by writing what each would have shown to `out_` and returning at once
 * with a fixed answer.
 */
#include "erp/objects/DialogosTexto.h"

#include "platform/ui/Forms.h"

namespace quira {

// An error raises both counters. The answer is the first offered button in the order OK, No,
// Cancel, Abort, Ignore, Yes, so a Yes/No question gets No.
int DialogosTexto::MessageDlg(const QString& text, ui::TMsgDlgType type, ui::TMsgDlgButtons buttons, const QString&)
{
    QString t = text;
    // CRLF is replaced first, or each pair would become two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    out_ << ui::MsgDlgTypeName(type) << ": " << t << Qt::endl;
    if (type == ui::mtError)
        ++erros_;
    if (type != ui::mtInformation && type != ui::mtConfirmation)
        ++avisos_;
    for (ui::TMsgDlgBtn b : {ui::mbOK, ui::mbNo, ui::mbCancel, ui::mbAbort, ui::mbIgnore, ui::mbYes})
        if (buttons.Contains(b))
            return ui::ModalResultOf(b);
    return ui::mrOk;
}

bool DialogosTexto::InputQuery(const QString&, const QString& prompt, QString&)
{
    out_ << "input cancelled: " << prompt << Qt::endl;
    return false;
}

std::optional<QString> DialogosTexto::OpenFile(const ui::TFileDialogOptions& options)
{
    out_ << "file dialog cancelled: " << options.fileName << Qt::endl;
    return std::nullopt;
}

// OpenFile does the cancelling, so both kinds print the same line.
std::optional<QString> DialogosTexto::SaveFile(const ui::TFileDialogOptions& options)
{
    return OpenFile(options);
}

bool DialogosTexto::PrinterSetup(ui::TPrintSetup&)
{
    return false;
}

} // namespace quira
