/*
 * Gives record screens their common steps: reading the user's rights, finding what a save would
 * write, running it in a transaction, showing a form read-only and making a focused control finish
 * its entry. SaveObjects and RestoreObjects work as a pair on a list and a count owned by the
 * caller, where a count above 0 means that states are held. RunInTransaction and LeaveAndRefocus
 * both take care of the failing path, the first by rolling back and rethrowing, the second through
 * a destructor. Missing tables and databases are reported by exceptions.
 */
#include "module/forms/RecordScreenSupport.h"

#include "module/foundation/DatabaseRoutines.h"
#include "platform/ui/Classes.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/grid/DBGrid.h"

namespace quira::forms {

UserRights ReadUserRights()
{
    db::Query query;
    query.SetDatabaseName(DataBaseName);
    query.SQL().Add(QStringLiteral(
        "SELECT NVL(quira.pkg_quira.get_NO_INSERT,0) NO_INSERT, NVL(quira.pkg_quira.get_NO_UPDATE,0) NO_UPDATE, "
        "NVL(quira.pkg_quira.get_NO_DELETE,0) NO_DELETE from DUAL"));
    query.Open();
    UserRights rights;
    // The columns are refusals: 1 forbids the operation, while any other number, including the 0
    // that NVL puts in place of null, leaves the flag false.
    rights.NO_Insert = query.FieldByName(QStringLiteral("NO_INSERT"))->AsInteger() == 1;
    rights.NO_Update = query.FieldByName(QStringLiteral("NO_UPDATE"))->AsInteger() == 1;
    rights.NO_Delete = query.FieldByName(QStringLiteral("NO_DELETE"))->AsInteger() == 1;
    return rights;
}

void RefuseOperation()
{
    // The message comes before the throw, as EAbort carries no text. The function does not return
    // normally, so code after a call to it does not run.
    ui::MessageDlg(SemPermissao, ui::mtWarning, ui::mbOKOnly);
    throw EAbort();
}

PendingWrites PendingWritesOf(const db::Dataset& table)
{
    // Both flags can end up true, for example with a new record being typed while the cache holds
    // a modified one. A closed table gives neither.
    PendingWrites writes;
    if (!table.Active())
        return writes;
    if (table.State() == db::dsInsert) {
        writes.inserts = true;
    } else if (table.State() == db::dsEdit) {
        // A new record back in edit after a failed save is still a new record.
        if (table.CachedUpdates() && table.GetUpdateStatus() == db::UpdateStatus::Inserted)
            writes.inserts = true;
        else
            writes.updates = true;
    }
    if (table.CachedUpdates()) {
        // Looks at every fetched record, not just the current one, since a cached save can write
        // rows the user has already left. Statuses other than inserted and modified set no flag.
        for (int i = 0; i < table.FetchedRecordCount(); ++i) {
            switch (table.RecordUpdateStatus(i)) {
            case db::UpdateStatus::Inserted: writes.inserts = true; break;
            case db::UpdateStatus::Modified: writes.updates = true; break;
            default: break;
            }
        }
    }
    return writes;
}

void RequireMainTable(const db::Dataset* table, const QString& screen)
{
    if (!table)
        throw Exception(QStringLiteral("A tela %1 foi chamada sem a consulta do registro.").arg(screen));
}

db::Database& DatabaseOf(db::Query* table)
{
    // A null table and a table without a database end in the same exception, with an empty name
    // for the first, so callers get a usable reference or none at all.
    db::Database* base = table ? table->database() : nullptr;
    if (!base)
        throw Exception(QStringLiteral("A consulta %1 não tem banco de dados.").arg(table ? table->Name() : QString()));
    return *base;
}

namespace {

const QString SpeedButtonClass = QStringLiteral("TSpeedButton");
const QString MenuItemClass = QStringLiteral("TMenuItem");
const QString DBGridClass = QStringLiteral("TDBGrid");

// What a read-only presentation does to one component: switches a button or a menu item off,
// makes a grid read-only.
void switchOff(QObject* component, const QString& savedClass)
{
    // The class name picks the branch and the cast then checks the real type; a component that
    // merely carries the name is left alone.
    if (savedClass == SpeedButtonClass) {
        if (auto* control = dynamic_cast<ui::TControl*>(component))
            control->SetEnabled(false);
    } else if (savedClass == MenuItemClass) {
        if (auto* item = dynamic_cast<ui::TMenuItem*>(component))
            item->SetEnabled(false);
    } else if (savedClass == DBGridClass) {
        if (auto* grid = dynamic_cast<ui::grid::TDBGrid*>(component))
            grid->SetReadOnly(true);
    }
}

} // namespace

void SaveObjects(ui::TForm& form, TSavedObjects& saved, int& count)
{
    if (count > 0) {
        // The states of an earlier read-only showing are still held: they are the ones to give
        // back, so they are kept, and the same components are switched off again.
        form.OnShow = nullptr;
        // Starts at 1 because entry 0 holds the form's OnShow and no component.
        for (int i = 1; i < count && i < int(saved.size()); ++i)
            if (saved[size_t(i)].SavedObject)
                switchOff(saved[size_t(i)].SavedObject.data(), saved[size_t(i)].SavedClass);
        return;
    }
    // Clears the slot so that nothing from an earlier use of the list remains. A later call may
    // resize the list and move its elements, so finish with one returned reference before asking
    // for the next.
    auto entry = [&saved](int index) -> TSavedObject& {
        if (int(saved.size()) <= index)
            saved.resize(size_t(index) + 1);
        saved[size_t(index)] = TSavedObject();
        return saved[size_t(index)];
    };
    TSavedObject& first = entry(0);
    // The handler is put away before it is cleared, and it stays off until RestoreObjects gives it
    // back.
    first.OnShow = form.OnShow;
    form.OnShow = nullptr;
    count = 1;

    for (QObject* component : form.ComponentList()) {
        const QString name = component->objectName();
        // B_Sair here and Sair1 below are neither recorded nor switched off, so they keep working
        // in a read-only form.
        if (ui::IsClass(component, SpeedButtonClass) && name != QLatin1String("B_Sair")) {
            auto* control = dynamic_cast<ui::TControl*>(component);
            if (!control)
                continue;
            TSavedObject& e = entry(count++);
            e.SavedObject = component;
            e.SavedClass = SpeedButtonClass;
            e.Enabled = control->Enabled();
        } else if (ui::IsClass(component, MenuItemClass) && name != QLatin1String("Sair1")) {
            auto* item = dynamic_cast<ui::TMenuItem*>(component);
            if (!item)
                continue;
            TSavedObject& e = entry(count++);
            e.SavedObject = component;
            e.SavedClass = MenuItemClass;
            e.Enabled = item->Enabled();
        } else if (ui::IsClass(component, DBGridClass)) {
            auto* grid = dynamic_cast<ui::grid::TDBGrid*>(component);
            if (!grid)
                continue;
            TSavedObject& e = entry(count++);
            e.SavedObject = component;
            e.SavedClass = DBGridClass;
            e.ReadOnly = grid->ReadOnly();
        } else {
            continue;
        }
        // Runs after the state was stored; the other way round, the saved state would be the
        // switched-off one. count has already moved on, so the new entry is at count - 1. One
        // button and one grid bring count from 1 to 3.
        switchOff(component, saved[size_t(count - 1)].SavedClass);
    }
}

void RestoreObjects(ui::TForm& form, TSavedObjects& saved, int& count)
{
    for (int i = 0; i < count && i < int(saved.size()); ++i) {
        const TSavedObject& e = saved[size_t(i)];
        if (i == 0) {
            form.OnShow = e.OnShow;
            continue;
        }
        if (!e.SavedObject)
            continue;
        if (e.SavedClass == SpeedButtonClass) {
            if (auto* control = dynamic_cast<ui::TControl*>(e.SavedObject.data()))
                control->SetEnabled(e.Enabled);
        } else if (e.SavedClass == MenuItemClass) {
            if (auto* item = dynamic_cast<ui::TMenuItem*>(e.SavedObject.data()))
                item->SetEnabled(e.Enabled);
        } else if (e.SavedClass == DBGridClass) {
            if (auto* grid = dynamic_cast<ui::grid::TDBGrid*>(e.SavedObject.data()))
                grid->SetReadOnly(e.ReadOnly);
        }
    }
    // Marks the states as given back: the next SaveObjects records afresh, and a second restore in
    // a row does nothing.
    count = 0;
}

void RunInTransaction(db::Database& base, const std::function<void()>& work,
                      const std::function<void()>& onFailure)
{
    // A transaction that is already open is joined, and the commit or rollback below then ends it
    // together with the caller's earlier work.
    if (!base.InTransaction())
        base.StartTransaction();
    // Another Database on the same session (the host's) may end the transaction while the work
    // runs; a rollback there must not pass for a save, nor the cache be marked as written.
    const quint64 token = base.transactionToken();
    try {
        work();
        // The work may have ended the transaction itself, in which case there is nothing to commit
        // and the token check below decides whether it counts as a save.
        if (base.InTransaction())
            base.Commit();
        if (!base.tokenStillValid(token))
            throw Exception(QStringLiteral("A transação foi desfeita antes de ser confirmada; nada foi gravado."));
    } catch (...) {
        // The rollback comes before onFailure, so that handler runs with this transaction already
        // ended.
        if (base.InTransaction())
            base.Rollback();
        if (onFailure) {
            try {
                onFailure();
            } catch (...) {
                // The first failure is the one the user must see.
            }
        }
        // Rethrows the failure of the work: an exception from onFailure was already dealt with in
        // the inner handler.
        throw;
    }
}

bool Editing(const db::Dataset* table)
{
    return table && table->Active() && (table->State() == db::dsInsert || table->State() == db::dsEdit);
}

void CancelPendingEdit(db::Dataset* table)
{
    if (Editing(table))
        table->Cancel();
}

void LeaveAndRefocus(ui::TForm& form, ui::TControl* focused, bool dataEdit)
{
    QPointer<QWidget> alive(focused->Widget());
    // For a data edit, OnExit is taken off while the focus leaves and called once by hand at the
    // end, so its exceptions reach the caller directly. The pointer to the control must not be
    // null.
    const ui::TNotifyEvent onExit = dataEdit ? focused->OnExit : ui::TNotifyEvent();
    if (dataEdit)
        focused->OnExit = nullptr;
    // The destructor gives handler and focus back even when onExit throws. It holds references to
    // the locals above, so they must stay declared before it.
    struct GiveBack {
        QPointer<QWidget>& alive;
        ui::TControl* focused;
        bool dataEdit;
        const ui::TNotifyEvent& onExit;
        ~GiveBack()
        {
            // The exit handler may have destroyed the control; then there is nothing to give back.
            if (!alive)
                return;
            if (dataEdit)
                focused->OnExit = onExit;
            if (focused->CanFocus()) {
                // An exception leaving a destructor would end the program, so a refused focus has
                // to be caught here.
                try {
                    focused->SetFocus();
                } catch (...) {
                    // The control refused the focus; the user goes on from where the focus is.
                }
            }
        }
    } giveBack{alive, focused, dataEdit, onExit};
    form.SetActiveControl(nullptr);
    if (dataEdit && onExit)
        onExit(focused->Widget());
}

} // namespace quira::forms
