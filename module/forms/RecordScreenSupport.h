#pragma once
// What the record screens (TF_DetailGrid2, TF_DetailGrid5) share: the user's rights as the
// database gives them, the refusal of a write the user has no right to, and the read-only
// presentation that switches a form's buttons, menu items and grids off and back on.

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Forms.h"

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
void SaveObjects(ui::TForm& form, TSavedObjects& saved, int& count);
// Gives back what SaveObjects took (the show handler included) and empties the list.
void RestoreObjects(ui::TForm& form, TSavedObjects& saved, int& count);

// Runs `work` in the database transaction of `base`: starts one when none is open (an open one
// is joined), commits it when `work` succeeds, rolls it back and runs `onFailure` (whose own
// failure is dropped, so that the first error is the one passed on) when anything fails.
void RunInTransaction(db::Database& base, const std::function<void()>& work,
                      const std::function<void()>& onFailure);

} // namespace forms
} // namespace quira
