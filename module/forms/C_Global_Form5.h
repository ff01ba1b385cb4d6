#pragma once
// The family "5" of base windows: the same layout as the plain family in a later revision
// (glyphs above the captions, a separator panel on the toolbar).
//
// TF_Global_Form5: the toolbar strip; no handlers.
// TF_Single_Form5: B_Sair, PopupMenu3 with Sair1 (Esc clicks B_Sair) and the Enter key, which
// here leaves memos alone so that they get their line break.
//
// Descendants override the virtual handlers and call the base version as inherited (see
// C_Global_Form.h).

#include "module/forms/FormLook.h"
#include "platform/ui/Menus.h"

namespace quira {

class TF_Global_Form5 : public ui::TForm {
public:
    explicit TF_Global_Form5(QObject* owner, const QString& name = QStringLiteral("F_Global_Form5"),
                             const QString& className = QStringLiteral("TF_Global_Form5"));

    ui::TPanel* Panel_ToolBar = nullptr;
    ui::TPanel* Panel_TopToolBar = nullptr;
    ui::TToolBar* ToolBar1 = nullptr;
    ui::TBevel* Bevel_Panel = nullptr;
    ui::TPanel* Panel_Separator_1 = nullptr;
};

class TF_Single_Form5 : public TF_Global_Form5 {
public:
    explicit TF_Single_Form5(QObject* owner, const QString& name = QStringLiteral("F_Single_Form5"),
                             const QString& className = QStringLiteral("TF_Single_Form5"));
    ~TF_Single_Form5() override;

    ui::TSpeedButton* B_Sair = nullptr;
    ui::TPopupMenu* PopupMenu3 = nullptr;
    ui::TMenuItem* Sair1 = nullptr;

    // Lets the application process what is pending before the screen fills itself.
    virtual void FormCreate(QObject* sender);
    // Nothing in the base; descendants call them as inherited.
    virtual void FormShow(QObject* sender);
    virtual void FormDestroy(QObject* sender);
    virtual void FormKeyPress(QObject* sender, QChar& key);
    // Closes the form.
    virtual void B_SairClick(QObject* sender);
    // Clicks B_Sair, so that a descendant's own exit handling runs on Esc too.
    virtual void Sair1Click(QObject* sender);
};

} // namespace quira
