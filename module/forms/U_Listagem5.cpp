/*
 * Builds the listing from a data grid or from a view of the grid pack, leaving column placement,
 * the turn to landscape and the dropping of columns to AdicionaColunaListagem. The CriaRelatorio
 * overloads bind the dataset first and then pass their columns in index order through one
 * Montagem. A null grid or view, or one without a dataset, returns before anything is bound.
 */
#include "module/forms/U_Listagem5.h"

#include "platform/db/Dataset.h"
#include "platform/ui/grid/CxGrid.h"
#include "platform/ui/grid/DBGrid.h"

namespace quira {

TF_Listagem5* F_Listagem5 = nullptr;

namespace {

// Alignment follows the field's type, not the alignment set in the grid. An Integer field goes
// right from either source, a String field goes right only when fromView is true, and a column
// whose field is not in the dataset goes left.
bool rightAligned(const db::Dataset* dataset, const QString& fieldName, bool fromView)
{
    const db::Field* field = dataset->FindField(fieldName);
    if (!field)
        return false;
    switch (field->DataType()) {
    case db::FieldType::SmallInt:
    case db::FieldType::Integer:
    case db::FieldType::Word:
    case db::FieldType::Float:
    case db::FieldType::Currency:
    case db::FieldType::BCD:
    case db::FieldType::LargeInt:
        return true;
    case db::FieldType::String:
    case db::FieldType::DateTime:
        return fromView;
    default:
        return false;
    }
}

listagem::Coluna coluna(const db::Dataset* dataset, const ui::grid::GridColumn* column, bool fromView)
{
    listagem::Coluna c;
    c.titulo = column->Caption();
    c.campo = column->FieldName();
    c.largura = column->Width();
    const report::HAlign align = rightAligned(dataset, c.campo, fromView) ? report::HAlign::Right : report::HAlign::Left;
    c.alinhamentoTitulo = align;
    c.alinhamentoDado = align;
    return c;
}

} // namespace

TF_Listagem5::TF_Listagem5(QObject* owner, const QString& name) : TF_Relatorio_Default5(owner, name)
{
    ColumnHeaderBand1 = report_.addBand(report::BandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"));
    ColumnHeaderBand1->setHeight(20);
    DetailBand1 = report_.addBand(report::BandType::Detail, QStringLiteral("DetailBand1"));
    DetailBand1->setHeight(16);
}

TF_Listagem5::~TF_Listagem5()
{
    if (F_Listagem5 == this)
        F_Listagem5 = nullptr;
}

// Callers have already refused a null dataset. The report is given a plain pointer, which source_
// keeps valid after the call.
void TF_Listagem5::bind(db::Dataset* dataset)
{
    source_ = std::make_unique<report::DatasetSource>(dataset);
    report_.setDataSource(source_.get());
}

void TF_Listagem5::CriaRelatorio(ui::grid::TDBGrid* Grid)
{
    db::Dataset* dataset = Grid ? Grid->DataSet() : nullptr;
    if (!dataset)
        return;
    bind(dataset);
    listagem::Montagem m{this, ColumnHeaderBand1, DetailBand1};
    auto& columns = Grid->Columns();
    // The result is ignored on purpose of the layout: a column that does not fit is left out and
    // the loop goes on to the next.
    for (int i = 0; i < columns.Count(); ++i)
        listagem::AdicionaColunaListagem(m, coluna(dataset, columns.Items(i), false));
}

void TF_Listagem5::fromView(ui::grid::TcxGridTableView* view, bool visibleOnly)
{
    db::Dataset* dataset = view ? view->DataController().DataSet() : nullptr;
    if (!dataset)
        return;
    bind(dataset);
    listagem::Montagem m{this, ColumnHeaderBand1, DetailBand1};
    for (int i = 0; i < view->ColumnCount(); ++i) {
        const ui::grid::TcxGridColumn* column = view->Columns(i);
        if (visibleOnly && !column->Visible())
            continue;
        listagem::AdicionaColunaListagem(m, coluna(dataset, column, true));
    }
}

void TF_Listagem5::CriaRelatorio(ui::grid::TcxGridTableView* View)
{
    fromView(View, false);
}

// The overload is chosen by the pointer's declared type, so a banded view passed as a
// TcxGridTableView pointer lands in the one above and prints its hidden columns too.
void TF_Listagem5::CriaRelatorio(ui::grid::TcxGridBandedTableView* View)
{
    fromView(View, true);
}

} // namespace quira
