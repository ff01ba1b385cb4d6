#pragma once
// The main record screen base: one record of the caller's query, inserted, changed, deleted or
// viewed in a modal showing.
//
// The caller keeps the query (with cached updates and an update object) and calls one of the
// entry operations on the screen's instance:
//
//     F_Titulo_Detalhe->NovoRegistro(Q_Titulo);       // insert
//     F_Titulo_Detalhe->AlteraRegistro(Q_Titulo);     // change (read-only without the right)
//     F_Titulo_Detalhe->ExcluiRegistro(Q_Titulo);     // delete after a question, no showing
//     F_Titulo_Detalhe->ConsultaRegistro(Q_Titulo);   // view
//
// Saving posts the record, applies the cache and runs OnCommit inside one database transaction
// (an open transaction is joined), then commits; any failure rolls back, puts the record back
// into edit with what was typed and passes the error on to the error dialog. OnCommit is where a
// descendant writes dependent rows in the same transaction (true after a delete, false after a
// save).
//
// The rights the database withholds from the user are read on entry (NO_Insert, NO_Update,
// NO_Delete) and again where data is written: Grava refuses a new record without the insert
// right and a changed one without the update right, ExcluiRegistro refuses without the delete
// right, with "Atenção! Usuário sem permissão para esta operação." and nothing written.
//
// Descendants derive, build their controls in the constructor, set FirstTabField, and override
// the virtual handlers, calling the base version as inherited:
//
//     void TF_Titulo_Detalhe::FormShow(QObject* sender)
//     {
//         FirstTabField = E_Numero;
//         TF_DetailGrid2::FormShow(sender);
//     }

#include "module/forms/FormLook.h"
#include "module/forms/RecordScreenSupport.h"
#include "platform/db/Query.h"
#include "platform/ui/Languages.h"
#include "platform/ui/Menus.h"

#include <functional>

namespace quira {

class TF_DetailGrid2 : public ui::TForm {
public:
    explicit TF_DetailGrid2(QObject* owner, const QString& name = QStringLiteral("F_DetailGrid2"),
                            const QString& className = QStringLiteral("TF_DetailGrid2"));
    ~TF_DetailGrid2() override;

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
    ui::TsiLang* siLang_F_DetailGrid2 = nullptr;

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
    void ExcluiRegistro(db::Query* MTable);
    void ConsultaRegistro(db::Query* MTable);

    virtual void Novo();
    void Altera();
    virtual void Grava();
    void Cancela();
    // Finishes the edit in a focused data-aware edit: its text goes into the field without its
    // exit handler, which then runs once.
    void ExecutaOnExit();

    // --- handlers ---
    virtual void FormCreate(QObject* sender);
    virtual void FormShow(QObject* sender);
    virtual void FormActivate(QObject* sender);
    virtual void FormClose(QObject* sender, ui::TCloseAction& Action);
    // The main table holds changes the close question would ask about.
    bool RegistroPrincipalAlterado() const;
    virtual void FormKeyPress(QObject* sender, QChar& key);
    virtual void B_NovoClick(QObject* sender);
    virtual void B_GravaClick(QObject* sender);
    virtual void B_SairClick(QObject* sender);
    virtual void Novo1Click(QObject* sender);
    virtual void Grava1Click(QObject* sender);
    virtual void Sair1Click(QObject* sender);

private:
    void LeDireitos();
    void CancelaPendente();
};

} // namespace quira
