#pragma once
// TF_Listagem: a conference listing built at run time from the visible columns of a data grid and
// printed on the default report page. The caller sets the title (QRLabel1) and previews it.
//
// Columns are placed from left to right at their grid widths. The first column that does not fit
// a portrait page turns the page to landscape (the footer's date and page number move with the
// wider page); a column that does not fit even then is left out, and the next ones are tried.

#include "module/forms/U_Relatorio_Default.h"
#include "platform/report/DatasetSource.h"

namespace quira::ui::grid {
class TDBGrid;
} // namespace quira::ui::grid

namespace quira {

namespace listagem {

struct Coluna {
    QString titulo;
    QString campo;
    int largura = 0;
    report::HAlign alinhamentoTitulo = report::HAlign::Left;
    report::HAlign alinhamentoDado = report::HAlign::Left;
};

// The header and detail bands of a listing and where its next column goes.
struct Montagem {
    TRelatorioPagina* pagina = nullptr;
    report::Band* cabecalho = nullptr;
    report::Band* detalhe = nullptr;
    double proximaEsquerda = 0;
    int colunas = 0;
};

// How far the footer's date and page number move when the page turns to landscape.
inline constexpr double DeslocamentoPaisagem = 328;

// Adds the column's title and data text; false when it did not fit and was left out.
bool AdicionaColunaListagem(Montagem& montagem, const Coluna& coluna);

} // namespace listagem

class TF_Listagem : public TF_Relatorio_Default {
public:
    explicit TF_Listagem(QObject* owner = nullptr, const QString& name = QStringLiteral("F_Listagem"));
    ~TF_Listagem() override;

    report::Band* ColumnHeaderBand1 = nullptr;
    report::Band* DetailBand1 = nullptr;

    // Binds the listing to the grid's dataset and adds one column per visible grid column, with
    // the title's and the column's alignments. A grid without a dataset gives no columns.
    void CriaRelatorio(ui::grid::TDBGrid* Grid);

private:
    std::unique_ptr<report::DatasetSource> source_;
};

extern TF_Listagem* F_Listagem;

} // namespace quira
