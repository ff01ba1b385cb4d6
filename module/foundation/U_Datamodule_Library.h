#pragma once
// The module's shared data module: the one database connection (`Database1`, known to every query
// as "Data_Base"), the language dispatcher the screens follow, the grid-text localizer and the two
// grid style sheets. Its single instance `DataModule_Library` is created when the library loads
// and freed by LibExit; only the library's main unit touches the instance itself.

#include "platform/ui/Forms.h"

#include <QObject>
#include <QString>

namespace quira::db {
class Database;
} // namespace quira::db

namespace quira::ui {
class TsiLangDispatcher;
namespace grid {
class TcxLocalizer;
class TcxGridTableViewStyleSheet;
class TcxGridBandedTableViewStyleSheet;
} // namespace grid
} // namespace quira::ui

namespace quira {

class TDataModule_Library : public ui::TDataModule {
public:
    explicit TDataModule_Library(QObject* owner);
    ~TDataModule_Library() override;

    // The dispatcher every screen's translation component follows (the screen layer's main one).
    ui::TsiLangDispatcher* siLangDispatcher_Main = nullptr;
    db::Database* Database1 = nullptr;
    ui::grid::TcxLocalizer* cxLocalizer = nullptr;
    QObject* Main_StyleRepository = nullptr;
    ui::grid::TcxGridTableViewStyleSheet* Default = nullptr;
    ui::grid::TcxGridBandedTableViewStyleSheet* Default2 = nullptr;

    // Runs only when Database1 opens a session from its own parameters; attaching the host's
    // handle does not fire it, so the host's session keeps its own role, settings and company.
    void Database1AfterConnect(db::Database& database);
    void DataModuleCreate(QObject* sender);
    // Sets the database session's current company.
    void SetEmpresa(double codigo_empresa);
};

extern TDataModule_Library* DataModule_Library;

} // namespace quira
