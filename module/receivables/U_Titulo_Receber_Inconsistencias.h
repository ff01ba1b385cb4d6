#pragma once
// The failures recorded for one title by boleto batches ("Detalhes Inconsistência"), read-only,
// in recording order; opened by the list's "Gerado" cell button for the current row.

#include "module/forms/C_Global_Form7.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

namespace quira::ui::grid {
class TcxGrid;
class TcxGridDBBandedTableView;
} // namespace quira::ui::grid

namespace quira::receivables {

class TF_Titulo_Receber_Inconsistencias : public TCF_DetailGrid7 {
public:
    explicit TF_Titulo_Receber_Inconsistencias(QObject* owner);
    ~TF_Titulo_Receber_Inconsistencias() override;

    db::Query* Q_Inconsistencias = nullptr;
    db::DataSource* DS_Inconsistencias = nullptr;
    ui::grid::TcxGrid* grdInconsistencias = nullptr;
    ui::grid::TcxGridDBBandedTableView* viewInconsistencias = nullptr;

    // Opens the failures of the list's current title.
    void FormShow(QObject* sender);
};

} // namespace quira::receivables
