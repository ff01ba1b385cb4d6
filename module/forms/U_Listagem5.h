#pragma once
// TF_Listagem5: the listing of TF_Listagem (U_Listagem.h) on the page of the second family,
// built from a data grid or from a table or banded view of the grid pack. Every column of a data
// grid or table view is printed, hidden ones included; a banded view gives its visible columns.
// Numbers are right-aligned; for the two views text and date-time columns are too.

#include "module/forms/U_Listagem.h"
#include "module/forms/U_Relatorio_Default5.h"

namespace quira::ui::grid {
class TcxGridTableView;
class TcxGridBandedTableView;
} // namespace quira::ui::grid

namespace quira {

class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    explicit TF_Listagem5(QObject* owner = nullptr, const QString& name = QStringLiteral("F_Listagem5"));
    ~TF_Listagem5() override;

    report::Band* ColumnHeaderBand1 = nullptr;
    report::Band* DetailBand1 = nullptr;

    void CriaRelatorio(ui::grid::TDBGrid* Grid);
    void CriaRelatorio(ui::grid::TcxGridTableView* View);
    void CriaRelatorio(ui::grid::TcxGridBandedTableView* View);

private:
    void bind(db::Dataset* dataset);
    void fromView(ui::grid::TcxGridTableView* view, bool visibleOnly);

    std::unique_ptr<report::DatasetSource> source_;
};

extern TF_Listagem5* F_Listagem5;

} // namespace quira
