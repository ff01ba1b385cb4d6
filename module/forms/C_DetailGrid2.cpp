/*
 * Shows one record of the caller's query in a modal form and saves, drops or deletes it.
 * NovoRegistro and ConsultaRegistro put the query in MainTable and wait in ShowModal, while
 * changing and deleting are handed to helpers that receive the form itself. The button handlers
 * save through Grava and leave through Close, where FormClose decides whether to ask about unsaved
 * changes. The menu items click the buttons, so both take the same path.
 */
#include "module/forms/C_DetailGrid2.h"

#include "module/forms/EnterKey.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/ui/Classes.h"
#include "platform/ui/Dialogs.h"

namespace quira {

TF_DetailGrid2::TF_DetailGrid2(QObject* owner, const QString& name, const QString& className)
    : ui::TForm(owner, name, forms::BaseFormClass(className))
{
    forms::SetFormBorder(this, forms::FormBorder::Single);
    SetPosition(ui::poScreenCenter);
    SetKeyPreview(true);

    siLang_F_DetailGrid2 = forms::BuildRecordScreen(
        *this, {QStringLiteral("Grava e insere um novo registro"), QStringLiteral("Grava e fecha a tela"),
                QStringLiteral("Fechar a tela"), forms::GlyphPosition::Left,
                ui::ShortCut(Qt::Key_Return, Qt::AltModifier), QStringLiteral("siLang_F_DetailGrid2")});
}

TF_DetailGrid2::~TF_DetailGrid2()
{
    // Dropped before the base destructor runs, so that an activation or close raised there cannot
    // call into members that are already destroyed.
    OnActivate = nullptr;
    OnClose = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Entry operations

void TF_DetailGrid2::NovoRegistro(db::Query* MTable)
{
    LeDireitos();
    forms::RestoreObjects(*this, SavedObjects, SavedObjectsCount);
    MainTable = MTable;
    SaveObjectsNow = false;
    // The insert comes before the showing, so the form opens on the new record, and an exception
    // from Novo leaves before any window appears.
    Novo();
    ShowModal();
    // ShowModal returns once the form is closed, so this deals with an edit the user left open,
    // not with one in progress.
    CancelaPendente();
}

void TF_DetailGrid2::AlteraRegistro(db::Query* MTable)
{
    forms::ChangeRecordShown(*this, MTable);
}

void TF_DetailGrid2::ExcluiRegistro(db::Query* MTable)
{
    // The right is checked where the row is deleted, whatever the caller's button allowed.
    LeDireitos();
    // The refusal has to leave by exception: nothing else here stops the code from going on to the
    // question and the delete.
    if (NO_Delete)
        forms::RefuseOperation();
    if (ui::MessageDlg(QStringLiteral("Deseja excluir registro?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    forms::DeleteRecord(*this, MTable);
}

void TF_DetailGrid2::ConsultaRegistro(db::Query* MTable)
{
    MainTable = MTable;
    B_Grava->SetEnabled(false);
    B_Novo->SetEnabled(false);
    Grava1->SetEnabled(false);
    Novo1->SetEnabled(false);
    // The destructor runs however ShowModal ends, an exception included, and enables all four
    // controls again.
    struct Restore {
        TF_DetailGrid2* form;
        ~Restore()
        {
            form->B_Grava->SetEnabled(true);
            form->B_Novo->SetEnabled(true);
            form->Grava1->SetEnabled(true);
            form->Novo1->SetEnabled(true);
        }
    } restore{this};
    ShowModal();
}

// ---------------------------------------------------------------------------------------------
// Record operations

void TF_DetailGrid2::Novo()
{
    forms::RequireMainTable(MainTable, Name());
    MainTable->Insert();
}

void TF_DetailGrid2::Altera()
{
    forms::RequireMainTable(MainTable, Name());
    MainTable->Edit();
}

void TF_DetailGrid2::Grava()
{
    // A click on a toolbar button need not move the focus, so text still in the focused edit is
    // brought to its field before the record is saved.
    ExecutaOnExit();
    forms::SaveRecord(*this);
}

void TF_DetailGrid2::Cancela()
{
    // Unlike Novo and Altera, this accepts a form without a main table and then does nothing.
    if (MainTable)
        MainTable->CancelUpdates();
}

void TF_DetailGrid2::ExecutaOnExit()
{
    ui::TControl* edit = ActiveControl();
    // Only a TDBEdit is left and focused again; with another kind of control, or none, the focus
    // stays as it is.
    if (!edit || !ui::InheritsFrom(edit->Widget(), QStringLiteral("TDBEdit")))
        return;
    forms::LeaveAndRefocus(*this, edit, true);
}

// ---------------------------------------------------------------------------------------------
// Handlers

void TF_DetailGrid2::FormCreate(QObject* sender)
{
    (void)sender;
    // Calling an empty std::function throws, so unset callbacks get a body that does nothing. One
    // assigned earlier is kept.
    if (!OnCommit)
        OnCommit = [](bool) {};
    if (!OnCancel)
        OnCancel = [] {};
}

void TF_DetailGrid2::FormShow(QObject* sender)
{
    (void)sender;
    try {
        if (FirstTabField && FirstTabField->Enabled() && FirstTabField->CanFocus())
            FirstTabField->SetFocus();
    } catch (...) {
        // A field that cannot take the focus leaves it where the form put it.
    }
}

void TF_DetailGrid2::FormActivate(QObject* sender)
{
    (void)sender;
    forms::SaveObjectsWhenDue(*this);
}

bool TF_DetailGrid2::RegistroPrincipalAlterado() const
{
    // The tests run in this order so that a null table is never used. Without cached updates the
    // answer is false even during an edit; with them, either a pending row in the cache or a
    // change in the current record is enough.
    return MainTable && MainTable->CachedUpdates() && (MainTable->UpdatesPending() || RegistroAlterado(MainTable));
}

void TF_DetailGrid2::FormClose(QObject* sender, ui::TCloseAction& Action)
{
    (void)sender;
    if (NO_Update || !RegistroPrincipalAlterado())
        return;
    forms::AskToSaveOnClose(*this, QStringLiteral("Dados alterados. Deseja gravar o registro?"), Action);
}

void TF_DetailGrid2::FormKeyPress(QObject* sender, QChar& key)
{
    (void)sender;
    forms::EnterKeyPress(*this, key, forms::EnterKeyRule::GridStepMemoKeeps);
}

void TF_DetailGrid2::B_NovoClick(QObject* sender)
{
    (void)sender;
    // If saving throws, Novo is not reached and the form stays on the record that failed.
    Grava();
    Novo();
    // The form is already visible and gets no new show event, so the handler is called by hand to
    // prepare the next record. Its sender is the button's widget, not the form.
    if (OnShow)
        OnShow(B_Novo->Widget());
}

void TF_DetailGrid2::B_GravaClick(QObject* sender)
{
    (void)sender;
    // An exception from Grava skips Close, which keeps the window open with the record.
    Grava();
    Close();
}

void TF_DetailGrid2::B_SairClick(QObject* sender)
{
    (void)sender;
    Close();
}

void TF_DetailGrid2::Novo1Click(QObject* sender)
{
    (void)sender;
    B_Novo->Click();
}

void TF_DetailGrid2::Grava1Click(QObject* sender)
{
    (void)sender;
    B_Grava->Click();
}

void TF_DetailGrid2::Sair1Click(QObject* sender)
{
    (void)sender;
    B_Sair->Click();
}

// ---------------------------------------------------------------------------------------------

void TF_DetailGrid2::LeDireitos()
{
    forms::ReadRightsInto(*this);
}

void TF_DetailGrid2::CancelaPendente()
{
    forms::CancelPendingEdit(MainTable);
}

} // namespace quira
