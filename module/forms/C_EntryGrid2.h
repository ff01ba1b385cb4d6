#pragma once
// The base of the list screens: the rows of a master query in a grid, with new, change, delete,
// filter, print and exit. The new, change and delete work is the descendant's; the base gives
// the buttons their state from the user's rights (without the insert or delete right the button
// is disabled; without the update right "&Altera" reads "&Visualiza" and stays enabled), rebuilds
// the list's query for the filter dialog and for ordering by a clicked title, and refreshes the
// current row from the database without reopening the list.
//
// A descendant sets MainTable (and, when another query is to be filtered, SetMaintableFiltro)
// and a grid for the printed listing (Grid, cxGridTV or cxGridBandTV) before the form is shown,
// binds its grid's title click to OnCliqueTitulo, and overrides the handlers it needs, calling
// the base version as inherited:
//
//     void TF_Banco::FormShow(QObject* sender)
//     {
//         MainTable = Q_Banco;
//         Grid = DBGrid1;
//         TF_EntryGrid2::FormShow(sender);
//     }

#include "platform/db/Query.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

#include <QString>

namespace quira::ui::grid {
class GridColumn;
class TDBGrid;
class TcxGridTableView;
class TcxGridBandedTableView;
} // namespace quira::ui::grid

namespace quira {

class TF_EntryGrid2 : public ui::TForm {
public:
    explicit TF_EntryGrid2(QObject* owner, const QString& name = QStringLiteral("F_EntryGrid2"),
                           const QString& className = QStringLiteral("TF_EntryGrid2"));
    ~TF_EntryGrid2() override;

    ui::TPanel* Panel_ToolBar = nullptr;
    ui::TPanel* Panel_TopToolBar = nullptr;
    ui::TToolBar* ToolBar1 = nullptr;
    ui::TBevel* Bevel_Panel = nullptr;
    ui::TSpeedButton* B_Novo = nullptr;
    ui::TSpeedButton* B_Altera = nullptr;
    ui::TSpeedButton* B_Exclui = nullptr;
    ui::TToolButton* ToolButton1 = nullptr;
    ui::TSpeedButton* B_Filtro = nullptr;
    ui::TSpeedButton* B_Print = nullptr;
    ui::TToolButton* ToolButton2 = nullptr;
    ui::TSpeedButton* B_Sair = nullptr;
    ui::TPopupMenu* PopupMenu1 = nullptr;
    ui::TMenuItem* Novo1 = nullptr;
    ui::TMenuItem* Altera1 = nullptr;
    ui::TMenuItem* Exclui1 = nullptr;
    ui::TMenuItem* N1 = nullptr;
    ui::TMenuItem* Filtro1 = nullptr;
    ui::TMenuItem* Imprime1 = nullptr;
    ui::TMenuItem* N2 = nullptr;
    ui::TMenuItem* Sair1 = nullptr;
    ui::TMenuItem* N3 = nullptr;
    ui::TMenuItem* Permisses1 = nullptr;

    db::Query* MainTable = nullptr;
    db::Query* MainTableFiltro = nullptr;
    QString SQL_INICIAL_Filtro;
    QString ULTIMO_CRITERIO_Filtro;
    QString ULTIMO_ORDER_BY_Filtro;
    QString ULTIMA_CONDICAO_EXTRA;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    ui::grid::TDBGrid* Grid = nullptr;
    ui::grid::TcxGridTableView* cxGridTV = nullptr;
    ui::grid::TcxGridBandedTableView* cxGridBandTV = nullptr;

    void SetMaintableFiltro(db::Query* Query) { MainTableFiltro = Query; }
    QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }
    // The last filter again, with `Condicao` ANDed to it, without showing the dialog.
    void AplicaFiltro(const QString& Condicao);
    // Reads the current row of MainTable again from the database (by its key column) and puts
    // the fresh values into that row in memory; the other rows and their pending changes stay.
    void AtualizaValueFields(const QString& pChaveUnica);

    // --- handlers ---
    virtual void FormCreate(QObject* sender);
    virtual void FormShow(QObject* sender);
    virtual void FormDestroy(QObject* sender);
    virtual void FormKeyPress(QObject* sender, QChar& key);
    virtual void B_NovoClick(QObject* sender);
    virtual void B_AlteraClick(QObject* sender);
    virtual void B_ExcluiClick(QObject* sender);
    virtual void B_FiltroClick(QObject* sender);
    // The conference listing of Grid (or of cxGridTV, or of cxGridBandTV), titled "Listagem "
    // and the screen's caption, in the preview.
    virtual void B_PrintClick(QObject* sender);
    virtual void B_SairClick(QObject* sender);
    virtual void Novo1Click(QObject* sender);
    virtual void Altera1Click(QObject* sender);
    virtual void Exclui1Click(QObject* sender);
    virtual void Filtro1Click(QObject* sender);
    virtual void Imprime1Click(QObject* sender);
    virtual void Sair1Click(QObject* sender);
    // Title click: orders by the column's field, ascending, then descending on the next click.
    virtual void OnCliqueTitulo(ui::grid::GridColumn* Column);

private:
    void filtra(bool oculto, const QString& condicaoExtra);
};

// Title click of the record screens' grids: orders the column's query by its field, always
// ascending. The grid itself is not used.
void OrdenarGridAscendente(QObject* Grid, ui::grid::GridColumn* Column);

} // namespace quira
