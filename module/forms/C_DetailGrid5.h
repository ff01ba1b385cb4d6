#pragma once
// The second revision of the record screen base (see C_DetailGrid2.h for the contract). What
// differs from TF_DetailGrid2:
//   - the questions are the translation component's IDS_0 and IDS_1 in the active language;
//   - ExcluiRegistro can take the answer from the caller (Pergunta false, Retorno the modal
//     result; only mrYes deletes);
//   - the focused control's edit is finished before saving (B_Novo, B_Grava) and before the
//     close question, so a value typed but not yet in its field counts as a change;
//   - ConsultaRegistro gives each button and menu item back the state it had;
//   - FirstTabField starts as the control that is active when the form is created;
//   - CliqueTitulo orders a grid of the screen by a clicked column title;
//   - Novo and Grava are not virtual.
// The rights are checked where data is written, as in TF_DetailGrid2.

#include "module/forms/FormLook.h"
#include "module/forms/RecordScreenSupport.h"
#include "platform/db/Query.h"
#include "platform/ui/Languages.h"
#include "platform/ui/Menus.h"
#include "platform/ui/grid/GridColumn.h"

#include <functional>

namespace quira {

class TF_DetailGrid5 : public ui::TForm {
public:
    explicit TF_DetailGrid5(QObject* owner, const QString& name = QStringLiteral("F_DetailGrid5"),
                            const QString& className = QStringLiteral("TF_DetailGrid5"));
    ~TF_DetailGrid5() override;

    ui::TPanel* Panel_ToolBar = nullptr;
    ui::TPanel* Panel_TopToolBar = nullptr;
    ui::TToolBar* ToolBar1 = nullptr;
    ui::TBevel* Bevel_Panel = nullptr;
    ui::TSpeedButton* B_Novo = nullptr;
    ui::TSpeedButton* B_Grava = nullptr;
    ui::TSpeedButton* B_Sair = nullptr;
    ui::TPopupMenu* PopupMenu1 = nullptr;
    ui::TMenuItem* Novo1 = nullptr;
    ui::TMenuItem* Grava1 = nullptr;
    ui::TMenuItem* N1 = nullptr;
    ui::TMenuItem* Sair1 = nullptr;
    // For the descendants' child grids; no handlers in the base.
    ui::TPopupMenu* PopupMenu2 = nullptr;
    ui::TMenuItem* Adiciona1 = nullptr;
    ui::TMenuItem* Modifica1 = nullptr;
    ui::TMenuItem* Exclui1 = nullptr;
    ui::TsiLang* siLang_F_DetailGrid5 = nullptr;

    db::Query* MainTable = nullptr;
    ui::TControl* FirstTabField = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    bool SaveObjectsNow = false;
    TSavedObjects SavedObjects;
    int SavedObjectsCount = 0;
    std::function<void(bool excluindo)> OnCommit;
    std::function<void()> OnCancel;   // kept for the descendants; the base never calls it

    // --- entry operations ---
    void NovoRegistro(db::Query* MTable);
    void AlteraRegistro(db::Query* MTable);
    void ExcluiRegistro(db::Query* MTable, bool Pergunta = true, int Retorno = ui::mrNone);
    void ConsultaRegistro(db::Query* MTable);

    void Novo();
    void Altera();
    void Grava();
    void Cancela();
    // Takes the focus away from the focused control (so that its edit reaches the field; a
    // data-aware edit's exit handler runs once, explicitly), then gives it back.
    void ExecutaOnExit();

    // --- handlers ---
    virtual void FormCreate(QObject* sender);
    virtual void FormShow(QObject* sender);
    virtual void FormActivate(QObject* sender);
    virtual void FormClose(QObject* sender, ui::TCloseAction& Action);
    virtual void FormKeyPress(QObject* sender, QChar& key);
    virtual void B_NovoClick(QObject* sender);
    virtual void B_GravaClick(QObject* sender);
    virtual void B_SairClick(QObject* sender);
    virtual void Novo1Click(QObject* sender);
    virtual void Grava1Click(QObject* sender);
    virtual void Sair1Click(QObject* sender);
    // Orders the grid's query by the clicked column (bind it to a grid's title click).
    virtual void CliqueTitulo(ui::grid::GridColumn* Column);

private:
    void LeDireitos();
    void CancelaPendente();
    bool Editando() const;
};

} // namespace quira
