#pragma once
// The error dialog. Its Translate is the application's exception handler once DBSync installs
// it: every error that escapes an event handler of the module's screens ends here.
//
// The database owns the wording: the dialog asks quira.pkg_erro.mensagem_erro for the user's
// text and keeps the raw message as technical information, which the user can copy from the
// dialog's pop-up menu. An error of the online accounting posting (its message carries the
// marker "CTB_ONLINE") is not shown as a message: the inconsistency is recorded on the server
// and the list of accounting inconsistencies is shown instead. EAbort shows nothing.

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <exception>

namespace quira {

class TF_Erro : public ui::TForm {
public:
    explicit TF_Erro(QObject* owner);

    // The raw message of the last error shown.
    QString sMensagemTecnica;

    ui::TImage* Image1 = nullptr;          // the background
    ui::TImage* Image2 = nullptr;          // the error icon
    ui::TMemo* Memo1 = nullptr;            // the user's text
    ui::TSpeedButton* SpeedButton1 = nullptr;
    ui::TPopupMenu* PopupMenu1 = nullptr;
    ui::TMenuItem* Copiarinformaestcnicas1 = nullptr;
    ui::TMenuItem* Fechar1 = nullptr;

    void Translate(QObject* sender, const std::exception& error);
    // Closes the dialog with OK ("&OK", "Fechar", Enter).
    void SpeedButton1Click(QObject* sender);
    // Puts the shown and the technical texts on the clipboard.
    void Copiarinformaestcnicas1Click(QObject* sender);

private:
    void mostraMensagem(const QString& mensagem);
    void inconsistenciaContabil(const QString& mensagem);
};

extern TF_Erro* F_Erro;

} // namespace quira
