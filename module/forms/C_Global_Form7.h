#pragma once
// The family "7" of base windows.
//
// TCF_Global_Form7: the toolbar strip, the Enter key (grid step, next control, memos included)
// and two helpers that set the update flags of a dataset's fields for its generated update
// statements.
// TCF_DetailGrid7: the record window of the family: B_Novo, B_Grava, B_Sair, the form's pop-up
// menu Detail_PopupMenu (Insert clicks B_Novo, Ctrl+S clicks B_Grava) and Child_PopupMenu for
// the descendants' child grids. B_Novo runs the form's show handler again, so that the screen
// prepares the next record as on its first showing; saving and closing are the descendant's.
//
// Descendants override the virtual handlers and call the base version as inherited (see
// C_Global_Form.h).

#include "module/forms/FormLook.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Menus.h"

#include <QStringList>

namespace quira {

class TCF_Global_Form7 : public ui::TForm {
public:
    explicit TCF_Global_Form7(QObject* owner, const QString& name = QStringLiteral("CF_Global_Form7"),
                              const QString& className = QStringLiteral("TCF_Global_Form7"));

    ui::TPanel* Panel_ToolBar = nullptr;
    ui::TPanel* Panel_TopToolBar = nullptr;
    ui::TToolBar* ToolBar1 = nullptr;
    ui::TBevel* Bevel_Panel = nullptr;
    ui::TPanel* Panel_Separator_1 = nullptr;
    ui::TPanel* Template_Separator1 = nullptr;

    virtual void FormKeyPress(QObject* sender, QChar& key);

    // Each named field, in order, gets exactly `Flags` and stops being required. A name that is
    // not a field raises the dataset's "field not found" error; the fields before it keep their
    // new flags.
    void SetFlagField(db::Dataset* DataSet, const QStringList& Fields, db::ProviderFlags Flags);
    // The fields named in `Keys` (exact, case-sensitive names) become the update key (in update,
    // in where, in key); every other field leaves the WHERE clause. Names of no field are ignored.
    void SetFlagKey(db::Dataset* DataSet, const QStringList& Keys);
};

class TCF_DetailGrid7 : public TCF_Global_Form7 {
public:
    explicit TCF_DetailGrid7(QObject* owner, const QString& name = QStringLiteral("CF_DetailGrid7"),
                             const QString& className = QStringLiteral("TCF_DetailGrid7"));

    ui::TPopupMenu* Detail_PopupMenu = nullptr;
    ui::TMenuItem* Novo1 = nullptr;
    ui::TMenuItem* Grava1 = nullptr;
    ui::TMenuItem* N1 = nullptr;
    ui::TMenuItem* Sair1 = nullptr;
    ui::TPopupMenu* Child_PopupMenu = nullptr;
    ui::TMenuItem* Adiciona1 = nullptr;
    ui::TMenuItem* Modifica1 = nullptr;
    ui::TMenuItem* Exclui1 = nullptr;
    ui::TSpeedButton* B_Novo = nullptr;
    ui::TSpeedButton* B_Grava = nullptr;
    ui::TSpeedButton* B_Sair = nullptr;
    ui::TPanel* Template_Separator2 = nullptr;

    // Runs the form's current show handler again, when it has one.
    virtual void B_NovoClick(QObject* sender);
    // Closes the form.
    virtual void B_SairClick(QObject* sender);
    // The menu items Novo1 and Grava1: click B_Novo and B_Grava.
    virtual void B_Novo2Click(QObject* sender);
    virtual void B_Grava2Click(QObject* sender);
};

} // namespace quira
