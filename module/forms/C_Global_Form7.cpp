/*
 * Builds a toolbar window and, on top of it, a record window with two menus; it also sets the
 * flags that decide how fields enter generated update statements. In the record window the new and
 * save menu items click their toolbar buttons, so a handler bound to the button serves mouse and
 * keyboard alike. The new-record button goes back through OnShow, which makes a descendant's show
 * handler the place that prepares a record.
 */
#include "module/forms/C_Global_Form7.h"

#include "module/forms/EnterKey.h"

namespace quira {

TCF_Global_Form7::TCF_Global_Form7(QObject* owner, const QString& name, const QString& className)
    : ui::TForm(owner, name, forms::BaseFormClass(className))
{
    forms::SetBaseFormLook(this, QStringLiteral("<Inserir um Título>"), forms::FormBorder::Single);
    SetKeyPreview(true);
    forms::PlaceToolBarStrip(this);
    Panel_Separator_1 = forms::AddToolBarGap(ToolBar1, QStringLiteral("Panel_Separator_1"));
    Template_Separator1 = forms::AddToolBarGap(ToolBar1, QStringLiteral("Template_Separator1"));

    // The key press is the only form event bound here; a descendant binds OnShow itself.
    OnKeyPress = [this](QObject* s, QChar& key) { FormKeyPress(s, key); };
}

void TCF_Global_Form7::FormKeyPress(QObject* sender, QChar& key)
{
    (void)sender;
    forms::EnterKeyPress(*this, key, forms::EnterKeyRule::GridStepMemoNext);
}

void TCF_Global_Form7::SetFlagField(db::Dataset* DataSet, const QStringList& Fields, db::ProviderFlags Flags)
{
    for (const QString& name : Fields) {
        db::Field* field = DataSet->FieldByName(name);
        // The flags are replaced, not added to: a field holding pfInUpdate and pfInWhere that is
        // given pfInUpdate alone drops out of the WHERE clause.
        field->SetProviderFlags(Flags);
        field->SetRequired(false);
    }
}

void TCF_Global_Form7::SetFlagKey(db::Dataset* DataSet, const QStringList& Keys)
{
    // Walks the dataset's fields rather than Keys, so fields outside the key change too. Take ID
    // and NOME, both holding pfInUpdate and pfInWhere: with Keys naming ID, ID ends with all three
    // flags and NOME with pfInUpdate alone. An empty Keys takes pfInWhere from every field.
    for (db::Field* field : DataSet->FieldList()) {
        // A key written as id does not match a field ID, which would then lose pfInWhere instead
        // of becoming the key.
        if (Keys.contains(field->FieldName(), Qt::CaseSensitive))
            field->SetProviderFlags(db::pfInUpdate | db::pfInWhere | db::pfInKey);
        else
            field->SetProviderFlags(field->GetProviderFlags() & ~db::ProviderFlags(db::pfInWhere));
    }
}

// ---------------------------------------------------------------------------------------------

TCF_DetailGrid7::TCF_DetailGrid7(QObject* owner, const QString& name, const QString& className)
    : TCF_Global_Form7(owner, name, forms::BaseFormClass(className))
{

    Detail_PopupMenu = new ui::TPopupMenu(this, QStringLiteral("Detail_PopupMenu"));
    Novo1 = new ui::TMenuItem(Detail_PopupMenu, QStringLiteral("Novo1"), QStringLiteral("&Novo"),
                              ui::ShortCut(Qt::Key_Insert));
    Grava1 = new ui::TMenuItem(Detail_PopupMenu, QStringLiteral("Grava1"), QStringLiteral("&Grava"),
                               ui::ShortCut(Qt::Key_S, Qt::ControlModifier));
    N1 = new ui::TMenuItem(Detail_PopupMenu, QStringLiteral("N1"), QStringLiteral("-"));
    Sair1 = new ui::TMenuItem(Detail_PopupMenu, QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                              ui::ShortCut(Qt::Key_F4, Qt::ControlModifier));
    SetPopupMenu(Detail_PopupMenu);

    // Unlike Detail_PopupMenu, this menu is not set as the form's own. The Ctrl in its shortcuts
    // keeps Ctrl+Insert apart from the plain Insert of Novo1.
    Child_PopupMenu = new ui::TPopupMenu(this, QStringLiteral("Child_PopupMenu"));
    Adiciona1 = new ui::TMenuItem(Child_PopupMenu, QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"),
                                  ui::ShortCut(Qt::Key_Insert, Qt::ControlModifier));
    Modifica1 = new ui::TMenuItem(Child_PopupMenu, QStringLiteral("Modifica1"), QStringLiteral("&Modifica"),
                                  ui::ShortCut(Qt::Key_Return, Qt::ControlModifier));
    Exclui1 = new ui::TMenuItem(Child_PopupMenu, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                                ui::ShortCut(Qt::Key_Delete, Qt::ControlModifier));

    B_Novo = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                                     QStringLiteral("Gravar e inserir um registro"), forms::GlyphPosition::Top);
    B_Grava = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Grava"), QStringLiteral("&Grava"),
                                      QStringLiteral("Gravar e fechar a tela"), forms::GlyphPosition::Top);
    Template_Separator2 = forms::AddToolBarGap(ToolBar1, QStringLiteral("Template_Separator2"));
    B_Sair = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                     QStringLiteral("Fechar a janela"), forms::GlyphPosition::Top);

    B_Novo->OnClick = [this](QObject* s) { B_NovoClick(s); };
    B_Sair->OnClick = [this](QObject* s) { B_SairClick(s); };
    Novo1->OnClick = [this](QObject* s) { B_Novo2Click(s); };
    // B_Grava has no click handler until a descendant binds one; Ctrl+S then runs that same
    // handler.
    Grava1->OnClick = [this](QObject* s) { B_Grava2Click(s); };
}

void TCF_DetailGrid7::B_NovoClick(QObject* sender)
{
    // Without a bound show handler the click does nothing. The handler receives the sender of this
    // click, not the form, so it must not rely on sender being the form.
    if (OnShow)
        OnShow(sender);
}

void TCF_DetailGrid7::B_SairClick(QObject* sender)
{
    (void)sender;
    Close();
}

void TCF_DetailGrid7::B_Novo2Click(QObject* sender)
{
    (void)sender;
    B_Novo->Click();
}

void TCF_DetailGrid7::B_Grava2Click(QObject* sender)
{
    (void)sender;
    B_Grava->Click();
}

} // namespace quira
