#include "module/forms/C_Detail_Grid.h"

#include "module/forms/EnterKey.h"
#include "platform/ui/Dialogs.h"

namespace quira {

TF_Detail_Grid::TF_Detail_Grid(QObject* owner, const QString& name, const QString& className)
    : ui::TForm(owner, name, forms::BaseFormClass(className))
{
    forms::SetBaseFormLook(this, QStringLiteral("Inserir o nome"), forms::FormBorder::Single);
    SetKeyPreview(true);
    forms::PlaceToolBarStrip(this);
    B_OK = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), {});
    B_Cancela = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {});

    OnActivate = [this](QObject* s) { FormActivate(s); };
    OnClose = [this](QObject* s, ui::TCloseAction& a) { FormClose(s, a); };
    OnKeyPress = [this](QObject* s, QChar& key) { FormKeyPress(s, key); };
    B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](QObject* s) { B_CancelaClick(s); };
}

TF_Detail_Grid::~TF_Detail_Grid()
{
    OnActivate = nullptr;
    OnClose = nullptr;
}

void TF_Detail_Grid::NovoRegistro(db::Dataset* CurrentTable)
{
    reabilitaCampos();
    operation = QLatin1Char('N');
    MainTable = CurrentTable;
    ShowModal();
}

void TF_Detail_Grid::AlteraRegistro(db::Dataset* CurrentTable)
{
    reabilitaCampos();
    operation = QLatin1Char('A');
    MainTable = CurrentTable;
    ShowModal();
}

void TF_Detail_Grid::ConsultaRegistro(db::Dataset* CurrentTable)
{
    operation = QLatin1Char('C');
    MainTable = CurrentTable;
    ShowModal();
}

void TF_Detail_Grid::DoShow()
{
    primeiraAtivacao_ = true;
    ui::TForm::DoShow();
}

void TF_Detail_Grid::FormActivate(QObject* sender)
{
    (void)sender;
    press_ok = false;
    // Coming back from a dialog of its own (the error box of a refused record, a lookup) the
    // window finds its record still open with what the user typed: opening it again would post
    // it, so a refused record would be refused at every close of its error box, and a half-typed
    // one saved by closing a lookup.
    const bool primeira = primeiraAtivacao_;
    primeiraAtivacao_ = false;
    if (!MainTable) {
        ui::MessageDlg(QStringLiteral("Procedimento inválido de ativação do formulário."), ui::mtError, ui::mbOKOnly);
        Close();
        return;
    }
    if (operation == QLatin1Char('A')) {
        if (primeira || MainTable->State() != db::dsEdit)
            MainTable->Edit();
        focaPrimeiroCampo();
    } else if (operation == QLatin1Char('N')) {
        if (primeira || MainTable->State() != db::dsInsert)
            MainTable->Insert();
        focaPrimeiroCampo();
    } else if (operation == QLatin1Char('C')) {
        for (ui::TControl* control : TabOrderList()) {
            if (control->Parent() != this || !control->CanFocus() || control->Widget() == Panel_ToolBar)
                continue;
            ObjectField = control;
            control->SetEnabled(false);
            camposDesabilitados_.append(control->Widget());
        }
        B_OK->SetEnabled(true);
    }
}

void TF_Detail_Grid::B_OKClick(QObject* sender)
{
    (void)sender;
    press_ok = true;
    if (operation == QLatin1Char('A')) {
        MainTable->Post();
        MainTable->Refresh();
        Close();
    } else if (operation == QLatin1Char('C')) {
        Close();
    } else if (operation == QLatin1Char('N')) {
        MainTable->Post();
        MainTable->Refresh();
        MainTable->Insert();
        focaPrimeiroCampo();
    }
}

void TF_Detail_Grid::B_CancelaClick(QObject* sender)
{
    (void)sender;
    if (MainTable)
        MainTable->Cancel();
    Close();
}

void TF_Detail_Grid::FormClose(QObject* sender, ui::TCloseAction& Action)
{
    (void)sender;
    (void)Action;
    if (!MainTable || !MainTable->Active())
        return;
    // After an OK in insert mode the next record is already open; leaving the window must not
    // leave that empty insert pending in the caller's dataset.
    if (!press_ok || (operation == QLatin1Char('N') && MainTable->State() == db::dsInsert))
        MainTable->Cancel();
}

void TF_Detail_Grid::FormKeyPress(QObject* sender, QChar& key)
{
    (void)sender;
    forms::EnterKeyPress(*this, key, forms::EnterKeyRule::GridStepMemoKeeps);
}

void TF_Detail_Grid::reabilitaCampos()
{
    for (const QPointer<QWidget>& campo : camposDesabilitados_)
        if (auto* control = dynamic_cast<ui::TControl*>(campo.data()))
            control->SetEnabled(true);
    camposDesabilitados_.clear();
}

void TF_Detail_Grid::focaPrimeiroCampo()
{
    if (FirstTabField && FirstTabField->CanFocus())
        FirstTabField->SetFocus();
}

} // namespace quira
