#pragma once
// The dialogs of a program that runs without a display: nobody can answer a dialog, so none is
// ever shown. Messages are printed and answered with their first harmless button; file dialogs,
// input boxes and printer setups are cancelled. Error messages are counted, so that a caller can
// end with a failure after an error that was only printed.

#include "platform/ui/Dialogs.h"

#include <QTextStream>

namespace quira {

class DialogosTexto : public ui::TDialogs {
public:
    explicit DialogosTexto(QTextStream& out) : out_(out) {}

    int MessageDlg(const QString& text, ui::TMsgDlgType type, ui::TMsgDlgButtons buttons, const QString& caption) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    std::optional<QString> OpenFile(const ui::TFileDialogOptions& options) override;
    std::optional<QString> SaveFile(const ui::TFileDialogOptions& options) override;
    bool PrinterSetup(ui::TPrintSetup& setup) override;
    QString ClipboardText() override { return {}; }
    void SetClipboardText(const QString&) override {}

    // Error messages printed so far.
    int ErrosMostrados() const { return erros_; }
    // Warnings, errors and plain messages printed so far (information and questions left out).
    int AvisosMostrados() const { return avisos_; }

private:
    QTextStream& out_;
    int erros_ = 0;
    int avisos_ = 0;
};

// Installs a dialogs service for its lifetime.
class DialogosInstalados {
public:
    explicit DialogosInstalados(ui::TDialogs* d) : anterior_(ui::SetDialogs(d)) {}
    ~DialogosInstalados() { ui::SetDialogs(anterior_); }
    DialogosInstalados(const DialogosInstalados&) = delete;
    DialogosInstalados& operator=(const DialogosInstalados&) = delete;

private:
    ui::TDialogs* anterior_;
};

} // namespace quira
