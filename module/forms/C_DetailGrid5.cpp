/*
 * Shows one record of the caller's query in a modal form, with the focused edit finished by the
 * handlers and not by the saving itself. B_NovoClick, B_GravaClick and FormClose call
 * ExecutaOnExit first, whereas Grava goes straight to SaveRecord, so other code that calls Grava
 * must finish the edit itself. MainTable and the NO_ flags are the state these steps share, and
 * they have to be set before the form is shown.
 */
#include "module/forms/C_DetailGrid5.h"

#include "module/forms/EnterKey.h"
#include "module/forms/TitleClickOrder.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/ui/Classes.h"
#include "platform/ui/Dialogs.h"

namespace quira {

TF_DetailGrid5::TF_DetailGrid5(QObject* owner, const QString& name, const QString& className)
    : ui::TForm(owner, name, forms::BaseFormClass(className))
{
    forms::SetFormBorder(this, forms::FormBorder::Single);
    SetPosition(ui::poScreenCenter);
    SetKeyPreview(true);

    // The returned translation component is kept because ExcluiRegistro and FormClose take the
    // text of their questions from it.
    siLang_F_DetailGrid5 = forms::BuildRecordScreen(
        *this, {QStringLiteral("Gravar e inserir um registro"), QStringLiteral("Gravar e fechar a tela"),
                QStringLiteral("Fechar a janela"), forms::GlyphPosition::Top, ui::ShortCut(Qt::Key_Return),
                QStringLiteral("siLang_F_DetailGrid5")});
}

TF_DetailGrid5::~TF_DetailGrid5()
{
    // Cleared first, so that nothing the base destructor raises can reach this part of the form
    // after it is gone.
    OnActivate = nullptr;
    OnClose = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Entry operations

void TF_DetailGrid5::NovoRegistro(db::Query* MTable)
{
    MainTable = MTable;
    LeDireitos();
    forms::RestoreObjects(*this, SavedObjects, SavedObjectsCount);
    SaveObjectsNow = false;
    Novo();
    ShowModal();
    CancelaPendente();
}

void TF_DetailGrid5::AlteraRegistro(db::Query* MTable)
{
    forms::ChangeRecordShown(*this, MTable);
}

void TF_DetailGrid5::ExcluiRegistro(db::Query* MTable, bool Pergunta, int Retorno)
{
    // The right is checked where the row is deleted, whatever the caller's button allowed.
    LeDireitos();
    if (NO_Delete)
        forms::RefuseOperation();
    // With Pergunta false the caller's Retorno stands in for the answer: ExcluiRegistro(q, false,
    // ui::mrYes) deletes at once, while ExcluiRegistro(q, false) leaves Retorno at mrNone and
    // deletes nothing.
    const int resposta = Pergunta ? ui::MessageDlg(siLang_F_DetailGrid5->GetText(QStringLiteral("IDS_0")),
                                                   ui::mtConfirmation, ui::mbYesNo)
                                  : Retorno;
    if (resposta != ui::mrYes)
        return;
    forms::DeleteRecord(*this, MTable);
}

void TF_DetailGrid5::ConsultaRegistro(db::Query* MTable)
{
    MainTable = MTable;
    // The braces fill only the four pointers; the flags then initialize themselves from them, in
    // declaration order, so the pointers must stay declared first. The object has to exist before
    // the controls are disabled below, or it would record false for all of them. A B_Novo that was
    // already disabled gives novoEnabled false and so stays disabled after the view.
    struct Saved {
        ui::TSpeedButton* grava;
        ui::TSpeedButton* novo;
        ui::TMenuItem* grava1;
        ui::TMenuItem* novo1;
        bool gravaEnabled = grava->Enabled();
        bool novoEnabled = novo->Enabled();
        bool grava1Enabled = grava1->Enabled();
        bool novo1Enabled = novo1->Enabled();
        // Runs when the function is left, also by an exception from ShowModal.
        ~Saved()
        {
            grava->SetEnabled(gravaEnabled);
            novo->SetEnabled(novoEnabled);
            grava1->SetEnabled(grava1Enabled);
            novo1->SetEnabled(novo1Enabled);
        }
    } saved{B_Grava, B_Novo, Grava1, Novo1};
    B_Grava->SetEnabled(false);
    B_Novo->SetEnabled(false);
    Grava1->SetEnabled(false);
    Novo1->SetEnabled(false);
    ShowModal();
}

// ---------------------------------------------------------------------------------------------
// Record operations

void TF_DetailGrid5::Novo()
{
    forms::RequireMainTable(MainTable, Name());
    MainTable->Insert();
}

void TF_DetailGrid5::Altera()
{
    forms::RequireMainTable(MainTable, Name());
    MainTable->Edit();
}

void TF_DetailGrid5::Grava()
{
    forms::SaveRecord(*this);
}

void TF_DetailGrid5::Cancela()
{
    if (MainTable)
        MainTable->CancelUpdates();
}

void TF_DetailGrid5::ExecutaOnExit()
{
    // Any focused control is left and focused again, not only a TDBEdit; the flag passed below is
    // true just for that class, whose exit handler is run explicitly.
    ui::TControl* focused = ActiveControl();
    if (!focused) {
        SetActiveControl(nullptr);
        return;
    }
    forms::LeaveAndRefocus(*this, focused, ui::InheritsFrom(focused->Widget(), QStringLiteral("TDBEdit")));
}

// ---------------------------------------------------------------------------------------------
// Handlers

void TF_DetailGrid5::FormCreate(QObject* sender)
{
    (void)sender;
    if (!OnCommit)
        OnCommit = [](bool) {};
    if (!OnCancel)
        OnCancel = [] {};
    // This overwrites a value set earlier, so a descendant that wants another first field sets it
    // after calling this version. It is null when no control is active, and FormShow then leaves
    // the focus alone.
    FirstTabField = ActiveControl();
}

void TF_DetailGrid5::FormShow(QObject* sender)
{
    (void)sender;
    if (FirstTabField && FirstTabField->CanFocus())
        FirstTabField->SetFocus();
}

void TF_DetailGrid5::FormActivate(QObject* sender)
{
    (void)sender;
    forms::SaveObjectsWhenDue(*this);
}

void TF_DetailGrid5::FormClose(QObject* sender, ui::TCloseAction& Action)
{
    (void)sender;
    if (!MainTable || NO_Update)
        return;
    // The edit is finished before the tests below, because text that has not reached its field
    // would not count as a change there and the form would close without asking.
    if (Editando())
        ExecutaOnExit();
    if (!MainTable->CachedUpdates())
        return;
    // One of the two is enough for the question: a row waiting in the cache, or a current record
    // that differs while still being edited.
    if (!MainTable->UpdatesPending() && !RegistroAlterado(MainTable))
        return;
    forms::AskToSaveOnClose(*this, siLang_F_DetailGrid5->GetText(QStringLiteral("IDS_1")), Action);
}

void TF_DetailGrid5::FormKeyPress(QObject* sender, QChar& key)
{
    (void)sender;
    forms::EnterKeyPress(*this, key, forms::EnterKeyRule::GridStepMemoKeeps);
}

void TF_DetailGrid5::B_NovoClick(QObject* sender)
{
    (void)sender;
    // Grava does not finish the focused edit in this class, so this has to come first or the last
    // typed value would be missing from the saved record.
    ExecutaOnExit();
    Grava();
    Novo();
    // No show event comes for a form that is already visible; calling the handler lets FormShow
    // put the focus on the first field for the next record.
    if (OnShow)
        OnShow(B_Novo->Widget());
}

void TF_DetailGrid5::B_GravaClick(QObject* sender)
{
    (void)sender;
    ExecutaOnExit();
    // Close is reached only when the save did not throw, so a failed record stays on the screen.
    Grava();
    Close();
}

void TF_DetailGrid5::B_SairClick(QObject* sender)
{
    (void)sender;
    Close();
}

void TF_DetailGrid5::Novo1Click(QObject* sender)
{
    (void)sender;
    B_Novo->Click();
}

void TF_DetailGrid5::Grava1Click(QObject* sender)
{
    (void)sender;
    B_Grava->Click();
}

void TF_DetailGrid5::Sair1Click(QObject* sender)
{
    (void)sender;
    B_Sair->Click();
}

void TF_DetailGrid5::CliqueTitulo(ui::grid::GridColumn* Column)
{
    forms::OrderByColumn(Column);
}

// ---------------------------------------------------------------------------------------------

void TF_DetailGrid5::LeDireitos()
{
    forms::ReadRightsInto(*this);
}

bool TF_DetailGrid5::Editando() const
{
    return forms::Editing(MainTable);
}

void TF_DetailGrid5::CancelaPendente()
{
    forms::CancelPendingEdit(MainTable);
}

} // namespace quira
