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

    forms::PlaceToolBarStrip(this);
    B_Novo = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                                     QStringLiteral("Gravar e inserir um registro"), forms::GlyphPosition::Top);
    B_Grava = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Grava"), QStringLiteral("&Grava"),
                                      QStringLiteral("Gravar e fechar a tela"), forms::GlyphPosition::Top);
    B_Sair = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                     QStringLiteral("Fechar a janela"), forms::GlyphPosition::Top);

    PopupMenu1 = new ui::TPopupMenu(this, QStringLiteral("PopupMenu1"));
    Novo1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"), ui::ShortCut(Qt::Key_Insert));
    Grava1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Grava1"), QStringLiteral("&Grava"),
                               ui::ShortCut(Qt::Key_S, Qt::ControlModifier));
    N1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("N1"), QStringLiteral("-"));
    Sair1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), ui::ShortCut(Qt::Key_Escape));
    SetPopupMenu(PopupMenu1);

    PopupMenu2 = new ui::TPopupMenu(this, QStringLiteral("PopupMenu2"));
    Adiciona1 = new ui::TMenuItem(PopupMenu2, QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"),
                                  ui::ShortCut(Qt::Key_Insert));
    Modifica1 = new ui::TMenuItem(PopupMenu2, QStringLiteral("Modifica1"), QStringLiteral("&Modifica"),
                                  ui::ShortCut(Qt::Key_Return));
    Exclui1 = new ui::TMenuItem(PopupMenu2, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                                ui::ShortCut(Qt::Key_Delete, Qt::ControlModifier));

    siLang_F_DetailGrid5 = new ui::TsiLang(this, QStringLiteral("siLang_F_DetailGrid5"));
    siLang_F_DetailGrid5->AddStrings(QStringLiteral("IDS_0"), QStringLiteral("Deseja excluir registro?"),
                                     QStringLiteral("Desea borrar el registro?"), QStringLiteral("Do you delete record?"));
    siLang_F_DetailGrid5->AddStrings(QStringLiteral("IDS_1"), QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                                     QStringLiteral("Desea gravar el registro?"), QStringLiteral("Do you save record?"));

    OnCreate = [this](QObject* s) { FormCreate(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    OnActivate = [this](QObject* s) { FormActivate(s); };
    OnClose = [this](QObject* s, ui::TCloseAction& a) { FormClose(s, a); };
    OnKeyPress = [this](QObject* s, QChar& key) { FormKeyPress(s, key); };
    B_Novo->OnClick = [this](QObject* s) { B_NovoClick(s); };
    B_Grava->OnClick = [this](QObject* s) { B_GravaClick(s); };
    B_Sair->OnClick = [this](QObject* s) { B_SairClick(s); };
    Novo1->OnClick = [this](QObject* s) { Novo1Click(s); };
    Grava1->OnClick = [this](QObject* s) { Grava1Click(s); };
    Sair1->OnClick = [this](QObject* s) { Sair1Click(s); };
}

TF_DetailGrid5::~TF_DetailGrid5()
{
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
    MainTable = MTable;
    LeDireitos();
    if (!OnShow && !SavedObjects.empty())
        OnShow = SavedObjects[0].OnShow;
    SaveObjectsNow = NO_Update;
    Altera();
    ShowModal();
    CancelaPendente();
}

void TF_DetailGrid5::ExcluiRegistro(db::Query* MTable, bool Pergunta, int Retorno)
{
    // The right is checked where the row is deleted, whatever the caller's button allowed.
    LeDireitos();
    if (NO_Delete)
        forms::RefuseOperation();
    const int resposta = Pergunta ? ui::MessageDlg(siLang_F_DetailGrid5->GetText(QStringLiteral("IDS_0")),
                                                   ui::mtConfirmation, ui::mbYesNo)
                                  : Retorno;
    if (resposta != ui::mrYes)
        return;
    MainTable = MTable;
    db::Database& base = forms::DatabaseOf(MainTable);
    forms::RunInTransaction(
        base,
        [this] {
            MainTable->Delete();
            MainTable->ApplyUpdates();
            if (OnCommit)
                OnCommit(true);
        },
        [this] { Cancela(); });
    MainTable->CommitUpdates();
}

void TF_DetailGrid5::ConsultaRegistro(db::Query* MTable)
{
    MainTable = MTable;
    struct Saved {
        ui::TSpeedButton* grava;
        ui::TSpeedButton* novo;
        ui::TMenuItem* grava1;
        ui::TMenuItem* novo1;
        bool gravaEnabled = grava->Enabled();
        bool novoEnabled = novo->Enabled();
        bool grava1Enabled = grava1->Enabled();
        bool novo1Enabled = novo1->Enabled();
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
    db::Database& base = forms::DatabaseOf(MainTable);
    VerificaDireitosGravacao();
    forms::RunInTransaction(
        base,
        [this] {
            MainTable->Post();
            MainTable->ApplyUpdates();
            if (OnCommit)
                OnCommit(false);
        },
        // The user corrects what failed and saves again: the record goes back into edit.
        [this] { Altera(); });
    MainTable->CommitUpdates();
}

void TF_DetailGrid5::Cancela()
{
    if (MainTable)
        MainTable->CancelUpdates();
}

void TF_DetailGrid5::ExecutaOnExit()
{
    ui::TControl* focused = ActiveControl();
    if (!focused) {
        SetActiveControl(nullptr);
        return;
    }
    const bool dataEdit = ui::InheritsFrom(focused->Widget(), QStringLiteral("TDBEdit"));
    QPointer<QWidget> alive(focused->Widget());
    const ui::TNotifyEvent onExit = dataEdit ? focused->OnExit : ui::TNotifyEvent();
    if (dataEdit)
        focused->OnExit = nullptr;
    struct GiveBack {
        QPointer<QWidget>& alive;
        ui::TControl* focused;
        bool dataEdit;
        const ui::TNotifyEvent& onExit;
        ~GiveBack()
        {
            if (!alive)
                return;
            if (dataEdit)
                focused->OnExit = onExit;
            if (focused->CanFocus()) {
                try {
                    focused->SetFocus();
                } catch (...) {
                    // The control refused the focus; the user goes on from where the focus is.
                }
            }
        }
    } giveBack{alive, focused, dataEdit, onExit};
    SetActiveControl(nullptr);
    if (dataEdit && onExit)
        onExit(focused->Widget());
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
    if (!SaveObjectsNow)
        return;
    forms::SaveObjects(*this, SavedObjects, SavedObjectsCount);
    SaveObjectsNow = false;
}

void TF_DetailGrid5::FormClose(QObject* sender, ui::TCloseAction& Action)
{
    (void)sender;
    if (!MainTable || NO_Update)
        return;
    if (Editando())
        ExecutaOnExit();
    if (!MainTable->CachedUpdates())
        return;
    if (!MainTable->UpdatesPending() && !RegistroAlterado(MainTable))
        return;
    switch (ui::MessageDlg(siLang_F_DetailGrid5->GetText(QStringLiteral("IDS_1")), ui::mtConfirmation,
                           ui::mbYesNoCancel)) {
    case ui::mrYes:
        Grava();
        break;
    case ui::mrNo:
        Cancela();
        break;
    default:
        Action = ui::caNone;
        break;
    }
}

void TF_DetailGrid5::FormKeyPress(QObject* sender, QChar& key)
{
    (void)sender;
    forms::EnterKeyPress(*this, key, forms::EnterKeyRule::GridStepMemoKeeps);
}

void TF_DetailGrid5::B_NovoClick(QObject* sender)
{
    (void)sender;
    ExecutaOnExit();
    Grava();
    Novo();
    if (OnShow)
        OnShow(B_Novo->Widget());
}

void TF_DetailGrid5::B_GravaClick(QObject* sender)
{
    (void)sender;
    ExecutaOnExit();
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
    const forms::UserRights rights = forms::ReadUserRights();
    NO_Insert = rights.NO_Insert;
    NO_Update = rights.NO_Update;
    NO_Delete = rights.NO_Delete;
}

bool TF_DetailGrid5::Editando() const
{
    return MainTable && MainTable->Active()
        && (MainTable->State() == db::dsInsert || MainTable->State() == db::dsEdit);
}

void TF_DetailGrid5::CancelaPendente()
{
    if (Editando())
        MainTable->Cancel();
}

void TF_DetailGrid5::VerificaDireitosGravacao()
{
    const forms::PendingWrites writes = forms::PendingWritesOf(*MainTable);
    if (!writes.inserts && !writes.updates)
        return;
    LeDireitos();
    if ((writes.inserts && NO_Insert) || (writes.updates && NO_Update))
        forms::RefuseOperation();
}

} // namespace quira
