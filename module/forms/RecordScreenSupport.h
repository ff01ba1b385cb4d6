#pragma once
// What the record screens (TF_DetailGrid2, TF_DetailGrid5) share: the user's rights as the
// database gives them, the refusal of a write the user has no right to, the read-only
// presentation that switches a form's buttons, menu items and grids off and back on, and the
// steps both take alike on the members they share by name (their controls, MainTable, the
// rights, OnCommit, the saved objects).

#include "module/forms/FormLook.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Languages.h"
#include "platform/ui/Menus.h"

#include <QPointer>
#include <QString>
#include <vector>

namespace quira {

// One component switched off by a read-only presentation, with what it had before. Entry 0 of
// the list keeps the form's own show handler.
struct TSavedObject {
    QPointer<QObject> SavedObject;
    QString SavedClass;
    bool Enabled = false;
    bool ReadOnly = false;
    ui::TNotifyEvent OnShow;
    ui::TNotifyEvent OnEnter;
    ui::TNotifyEvent OnExit;
    ui::TKeyEvent OnKeyDown;
};
using TSavedObjects = std::vector<TSavedObject>;

namespace forms {

inline const QString SemPermissao = QStringLiteral("Atenção! Usuário sem permissão para esta operação.");

// The rights the database withholds from the session's user (the server package's answer).
struct UserRights {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};
UserRights ReadUserRights();

// Shows the refusal and gives up silently (EAbort).
[[noreturn]] void RefuseOperation();

// What saving `table` now would write: a new record (insert) and/or a changed one (update),
// from the record being edited and the rows pending in its update cache.
struct PendingWrites {
    bool inserts = false;
    bool updates = false;
};
PendingWrites PendingWritesOf(const db::Dataset& table);

// A record screen called without the caller's query is refused with a message naming the screen.
void RequireMainTable(const db::Dataset* table, const QString& screen);

// The database a record query works on; a query whose database cannot be found is refused
// with a message naming the query.
db::Database& DatabaseOf(db::Query* table);

// Read-only presentation: moves the form's show handler into entry 0 and switches off every
// component whose class is exactly TSpeedButton (but B_Sair) or TMenuItem (but Sair1), and
// makes every component of class exactly TDBGrid read-only, keeping their states in the list.
// While the states of an earlier presentation are held (count > 0), those are kept, as they are
// the ones to give back, and the same components are switched off again.
void SaveObjects(ui::TForm& form, TSavedObjects& saved, int& count);
// Gives back what SaveObjects took (the show handler included) and empties the list.
void RestoreObjects(ui::TForm& form, TSavedObjects& saved, int& count);

// Runs `work` in the database transaction of `base`: starts one when none is open (an open one
// is joined), commits it when `work` succeeds, rolls it back and runs `onFailure` (whose own
// failure is dropped, so that the first error is the one passed on) when anything fails. A
// transaction that ended without a commit while `work` ran is a failure too.
void RunInTransaction(db::Database& base, const std::function<void()>& work,
                      const std::function<void()>& onFailure);

// True while `table` holds a record being inserted or changed.
bool Editing(const db::Dataset* table);
// Drops the insert or change a modal showing left open.
void CancelPendingEdit(db::Dataset* table);

// Takes the focus away from `focused` so that what was typed reaches its field, then gives the
// focus back (when the control still exists and can take it). A data-aware edit (`dataEdit`)
// has its exit handler held back while the focus leaves and run once, explicitly, afterwards.
void LeaveAndRefocus(ui::TForm& form, ui::TControl* focused, bool dataEdit);

// ---------------------------------------------------------------------------------------------
// The record screens' common steps

// What tells the two record screens' own controls apart.
struct RecordScreenLook {
    QString novoHint;
    QString gravaHint;
    QString sairHint;
    GlyphPosition glyph = GlyphPosition::Left;
    ui::TShortCut modificaShortCut;
    QString siLangName;
};

// Builds the toolbar, the pop-up menus and the translation component of a record screen, and
// binds the form's and the controls' events to the screen's handlers. Gives back the
// translation component.
template <class Screen>
ui::TsiLang* BuildRecordScreen(Screen& s, const RecordScreenLook& look)
{
    PlaceToolBarStrip(&s);
    s.B_Novo = AddToolBarButton(s.ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"), look.novoHint, look.glyph);
    s.B_Grava = AddToolBarButton(s.ToolBar1, QStringLiteral("B_Grava"), QStringLiteral("&Grava"), look.gravaHint, look.glyph);
    s.B_Sair = AddToolBarButton(s.ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), look.sairHint, look.glyph);

    s.PopupMenu1 = new ui::TPopupMenu(&s, QStringLiteral("PopupMenu1"));
    s.Novo1 = new ui::TMenuItem(s.PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"), ui::ShortCut(Qt::Key_Insert));
    s.Grava1 = new ui::TMenuItem(s.PopupMenu1, QStringLiteral("Grava1"), QStringLiteral("&Grava"),
                                 ui::ShortCut(Qt::Key_S, Qt::ControlModifier));
    s.N1 = new ui::TMenuItem(s.PopupMenu1, QStringLiteral("N1"), QStringLiteral("-"));
    s.Sair1 = new ui::TMenuItem(s.PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), ui::ShortCut(Qt::Key_Escape));
    s.SetPopupMenu(s.PopupMenu1);

    s.PopupMenu2 = new ui::TPopupMenu(&s, QStringLiteral("PopupMenu2"));
    s.Adiciona1 = new ui::TMenuItem(s.PopupMenu2, QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"),
                                    ui::ShortCut(Qt::Key_Insert));
    s.Modifica1 = new ui::TMenuItem(s.PopupMenu2, QStringLiteral("Modifica1"), QStringLiteral("&Modifica"),
                                    look.modificaShortCut);
    s.Exclui1 = new ui::TMenuItem(s.PopupMenu2, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                                  ui::ShortCut(Qt::Key_Delete, Qt::ControlModifier));

    auto* siLang = new ui::TsiLang(&s, look.siLangName);
    siLang->AddStrings(QStringLiteral("IDS_0"), QStringLiteral("Deseja excluir registro?"),
                       QStringLiteral("Desea borrar el registro?"), QStringLiteral("Do you delete record?"));
    siLang->AddStrings(QStringLiteral("IDS_1"), QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                       QStringLiteral("Desea gravar el registro?"), QStringLiteral("Do you save record?"));

    s.OnCreate = [&s](QObject* o) { s.FormCreate(o); };
    s.OnShow = [&s](QObject* o) { s.FormShow(o); };
    s.OnActivate = [&s](QObject* o) { s.FormActivate(o); };
    s.OnClose = [&s](QObject* o, ui::TCloseAction& a) { s.FormClose(o, a); };
    s.OnKeyPress = [&s](QObject* o, QChar& key) { s.FormKeyPress(o, key); };
    s.B_Novo->OnClick = [&s](QObject* o) { s.B_NovoClick(o); };
    s.B_Grava->OnClick = [&s](QObject* o) { s.B_GravaClick(o); };
    s.B_Sair->OnClick = [&s](QObject* o) { s.B_SairClick(o); };
    s.Novo1->OnClick = [&s](QObject* o) { s.Novo1Click(o); };
    s.Grava1->OnClick = [&s](QObject* o) { s.Grava1Click(o); };
    s.Sair1->OnClick = [&s](QObject* o) { s.Sair1Click(o); };
    return siLang;
}

// Takes the user's rights into the screen's NO_Insert, NO_Update and NO_Delete.
template <class Screen>
void ReadRightsInto(Screen& s)
{
    const UserRights rights = ReadUserRights();
    s.NO_Insert = rights.NO_Insert;
    s.NO_Update = rights.NO_Update;
    s.NO_Delete = rights.NO_Delete;
}

// Refuses a save that would insert without the insert right or change without the update
// right; the rights are read again first, as the session may have lost them since the entry.
template <class Screen>
void RefuseWritesWithoutRights(Screen& s)
{
    const PendingWrites writes = PendingWritesOf(*s.MainTable);
    if (!writes.inserts && !writes.updates)
        return;
    ReadRightsInto(s);
    if ((writes.inserts && s.NO_Insert) || (writes.updates && s.NO_Update))
        RefuseOperation();
}

// Change entry: the record is edited in a modal showing, read-only when the user may not
// change it (the read-only presentation is taken when the form activates).
template <class Screen>
void ChangeRecordShown(Screen& s, db::Query* table)
{
    s.MainTable = table;
    ReadRightsInto(s);
    if (!s.OnShow && !s.SavedObjects.empty())
        s.OnShow = s.SavedObjects[0].OnShow;
    s.SaveObjectsNow = s.NO_Update;
    s.Altera();
    s.ShowModal();
    CancelPendingEdit(s.MainTable);
}

// Switches the screen to its read-only presentation when an entry asked for it.
template <class Screen>
void SaveObjectsWhenDue(Screen& s)
{
    if (!s.SaveObjectsNow)
        return;
    SaveObjects(s, s.SavedObjects, s.SavedObjectsCount);
    s.SaveObjectsNow = false;
}

// Saves the record being edited: posts it, applies the cache and runs OnCommit(false) in one
// transaction. On failure the record goes back into edit with what was typed, so that the user
// corrects it and saves again.
template <class Screen>
void SaveRecord(Screen& s)
{
    db::Database& base = DatabaseOf(s.MainTable);
    RefuseWritesWithoutRights(s);
    RunInTransaction(
        base,
        [&s] {
            s.MainTable->Post();
            s.MainTable->ApplyUpdates();
            if (s.OnCommit)
                s.OnCommit(false);
        },
        [&s] { s.Altera(); });
    s.MainTable->CommitUpdates();
}

// Deletes the current record of `table` (the delete right and the user's answer are the
// caller's): deletes, applies the cache and runs OnCommit(true) in one transaction; on failure
// the cache is cancelled.
template <class Screen>
void DeleteRecord(Screen& s, db::Query* table)
{
    s.MainTable = table;
    db::Database& base = DatabaseOf(s.MainTable);
    RunInTransaction(
        base,
        [&s] {
            s.MainTable->Delete();
            s.MainTable->ApplyUpdates();
            if (s.OnCommit)
                s.OnCommit(true);
        },
        [&s] { s.Cancela(); });
    s.MainTable->CommitUpdates();
}

// Asks whether the changed record is saved before the form closes: yes saves, no drops the
// changes, cancel keeps the form open.
template <class Screen>
void AskToSaveOnClose(Screen& s, const QString& question, ui::TCloseAction& Action)
{
    switch (ui::MessageDlg(question, ui::mtConfirmation, ui::mbYesNoCancel)) {
    case ui::mrYes:
        s.Grava();
        break;
    case ui::mrNo:
        s.Cancela();
        break;
    default:
        Action = ui::caNone;
        break;
    }
}

} // namespace forms
} // namespace quira
