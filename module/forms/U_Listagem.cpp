/*
 * Turns a data grid into a printed listing. CriaRelatorio binds the report to the grid's dataset
 * and passes the visible columns, in grid order, to AdicionaColunaListagem, which puts a title in
 * the header band and a data text in the detail band. The Montagem carries the next left edge and
 * the column number from call to call, so one Montagem has to serve a whole listing.
 */
#include "module/forms/U_Listagem.h"

#include "platform/db/DataSource.h"
#include "platform/ui/grid/DBGrid.h"

namespace quira {

TF_Listagem* F_Listagem = nullptr;

namespace listagem {

namespace {

constexpr double AlturaTitulo = 16;
constexpr double AlturaDado = 14;

// Meant to run while the page is still portrait, which the caller checks: a second run would shift
// the footer controls by another 328.
void turnToLandscape(TRelatorioPagina& page)
{
    report::Report& r = page.QuickRep();
    r.setOrientation(report::Orientation::Landscape);
    for (report::Control* c : std::initializer_list<report::Control*>{page.QRLabel5, page.QRSysData1, page.QRLabel6,
                                                                      page.QRSysData2})
        if (c)
            c->setLeft(c->left() + DeslocamentoPaisagem);
}

} // namespace

bool AdicionaColunaListagem(Montagem& m, const Coluna& coluna)
{
    report::Report& r = m.pagina->QuickRep();
    const double left = m.proximaEsquerda;
    const double width = coluna.largura;
    // Counted before the column is known to fit, so the number of a dropped column is not used
    // again: if column 4 is left out, the next one is QRLabelColuna5.
    ++m.colunas;

    report::Label* label = m.cabecalho->addLabel(QStringLiteral("QRLabelColuna%1").arg(m.colunas), coluna.titulo,
                                                 left, 2, width, AlturaTitulo);
    label->setAutoSize(false);
    label->setTransparent(true);
    report::FontSpec bold = r.font();
    bold.bold = true;
    label->setFont(bold);
    label->setAlignment(coluna.alinhamentoTitulo);

    report::DataText* data = m.detalhe->addDataText(QStringLiteral("QRDBTextColuna%1").arg(m.colunas), coluna.campo,
                                                    left, 1, width, AlturaDado);
    data->setAutoSize(false);
    data->setAlignment(coluna.alinhamentoDado);

    if (left + width > r.bandWidth() && r.orientation() == report::Orientation::Portrait)
        turnToLandscape(*m.pagina);
    // The band width is read again here, so the column that turned the page is measured against
    // the landscape width. When it is dropped, proximaEsquerda stays put and a narrower column can
    // take its place.
    if (left + width > r.bandWidth()) {
        m.cabecalho->removeControl(label);
        m.detalhe->removeControl(data);
        return false;
    }
    m.proximaEsquerda = left + width;
    return true;
}

// Right is tested first, then centre; other flags, justified included, become left.
static report::HAlign toHAlign(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return report::HAlign::Right;
    if (alignment & Qt::AlignHCenter)
        return report::HAlign::Center;
    return report::HAlign::Left;
}

} // namespace listagem

// ---------------------------------------------------------------------------------------------

TF_Listagem::TF_Listagem(QObject* owner, const QString& name) : TF_Relatorio_Default(owner, name)
{
    ColumnHeaderBand1 = report_.addBand(report::BandType::ColumnHeader, QStringLiteral("ColumnHeaderBand1"));
    ColumnHeaderBand1->setHeight(20);
    DetailBand1 = report_.addBand(report::BandType::Detail, QStringLiteral("DetailBand1"));
    DetailBand1->setHeight(16);
}

TF_Listagem::~TF_Listagem()
{
    if (F_Listagem == this)
        F_Listagem = nullptr;
}

void TF_Listagem::CriaRelatorio(ui::grid::TDBGrid* Grid)
{
    db::Dataset* dataset = Grid ? Grid->DataSet() : nullptr;
    if (!dataset)
        return;
    // The report receives a plain pointer, so source_ keeps the object alive after this method
    // returns.
    source_ = std::make_unique<report::DatasetSource>(dataset);
    report_.setDataSource(source_.get());

    listagem::Montagem m{this, ColumnHeaderBand1, DetailBand1};
    auto& columns = Grid->Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        ui::grid::TColumn* column = columns.Items(i);
        if (!column->Visible())
            continue;
        listagem::Coluna c;
        c.titulo = column->Title().Caption();
        c.campo = column->FieldName();
        c.largura = column->Width();
        c.alinhamentoTitulo = listagem::toHAlign(column->Title().Alignment());
        c.alinhamentoDado = listagem::toHAlign(column->Alignment());
        listagem::AdicionaColunaListagem(m, c);
    }
}

} // namespace quira
