#pragma once
// A modal dialog closing over a form whose re-activation fails: the errors of that form must
// reach the error box (itself a modal form, shown by the application's exception hook as the
// error dialog is) while the dialog's show is already over, and the dialog's caller gets its
// result back. The same scenario runs driven (offscreen) and in real modal message loops.

#include "platform/base/Errors.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <QStringList>
#include <QTimer>
#include <functional>

namespace quira::ui::test {

class ModalProbe : public TForm {
public:
    ModalProbe(QObject* owner, const QString& name) : TForm(owner, name)
    {
        resize(240, 120);
        Texto = new TEdit(this, QStringLiteral("Texto"));
        Texto->SetBounds(10, 10, 200, 22);
        B_OK = new TButton(this, QStringLiteral("B_OK"), QStringLiteral("&OK"));
        B_OK->SetBounds(10, 50, 80, 26);
        B_OK->SetModalResult(mrOk);
    }
    TEdit* Texto;
    TButton* B_OK;
};

class ModalReactivation {
public:
    ModalReactivation()
    {
        owner = TForm::Create<ModalProbe>(&Application(), QStringLiteral("F_Dono"));
        dialog = TForm::Create<ModalProbe>(owner, QStringLiteral("F_Dialogo"));
        errorBox = TForm::Create<ModalProbe>(&Application(), QStringLiteral("F_Caixa_Erro"));
        owner->OnActivate = [this](QObject*) {
            if (!failingActivations.isEmpty())
                throw quira::Exception(failingActivations.takeFirst());
        };
        // The user's later, unrelated action that fails.
        owner->B_OK->OnClick = [](QObject*) { throw quira::Exception(QStringLiteral("Falha sem relação")); };
        Application().OnException = [this](QObject*, const std::exception& error) {
            const auto* known = dynamic_cast<const quira::Exception*>(&error);
            errorBox->Texto->SetText(known ? known->message() : QString::fromUtf8(error.what()));
            errorBox->ShowModal();
        };
    }
    ~ModalReactivation() { Application().OnException = nullptr; }

    // What the user does in a modal show: reads the error box and closes it, or closes the
    // dialog with OK.
    void respond(TForm& form)
    {
        if (&form == errorBox) {
            shownErrors << errorBox->Texto->Text();
            errorBox->B_OK->click();
        } else if (&form == dialog) {
            dialog->B_OK->click();
        }
    }
    // Each modal show answers from its own message loop, once the loop runs.
    void respondFromTheLoops()
    {
        for (ModalProbe* form : {dialog, errorBox})
            form->OnShow = [this, form](QObject*) { QTimer::singleShot(0, form, [this, form] { respond(*form); }); };
    }

    ModalProbe* owner = nullptr;
    ModalProbe* dialog = nullptr;
    ModalProbe* errorBox = nullptr;
    // The messages of the owner's next activations that fail, in order.
    QStringList failingActivations;
    QStringList shownErrors;
};

} // namespace quira::ui::test
