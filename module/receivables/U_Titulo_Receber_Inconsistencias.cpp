/*
 * Shows in a read-only grid the failure messages stored for the title that is current in the
 * receivables list. The constructor builds the query, its data source and the grid, but opens
 * nothing. FormShow then takes the key from the list's query through the global
 * F_Titulo_Receber_Novo, so that form must exist and stand on the wanted row before this one is
 * shown.
 */
#include "module/receivables/U_Titulo_Receber_Inconsistencias.h"

#include "module/foundation/DatabaseRoutines.h"
#include "module/receivables/U_Titulo_Receber_Novo.h"
#include "platform/ui/grid/CxGrid.h"

namespace quira::receivables {

TF_Titulo_Receber_Inconsistencias::TF_Titulo_Receber_Inconsistencias(QObject* owner)
    : TCF_DetailGrid7(owner, QStringLiteral("F_Titulo_Receber_Inconsistencias"),
                      forms::FormClass(QStringLiteral("TF_Titulo_Receber_Inconsistencias"), QStringLiteral("TCF_DetailGrid7")))
{
    SetCaption(QStringLiteral("Detalhes Inconsistência"));
    resize(640, 360);
    // The inherited buttons for a new record and for saving are hidden, since the rows here are
    // only read.
    B_Novo->SetVisible(false);
    B_Grava->SetVisible(false);

    Q_Inconsistencias = new db::Query(this);
    Q_Inconsistencias->setObjectName(QStringLiteral("Q_Inconsistencias"));
    Q_Inconsistencias->SetDatabaseName(DataBaseName);
    Q_Inconsistencias->SQL().Assign({QStringLiteral("select id_titulo_receb_inconsistencia, sequencial_titulo_receber, mensagem "),
                                     QStringLiteral("from quira_fin.titulo_receb_inconsistencia"),
                                     QStringLiteral("where sequencial_titulo_receber = :sequencial_titulo_receber"),
                                     QStringLiteral(" order by id_titulo_receb_inconsistencia")});
    Q_Inconsistencias->SetCachedUpdates(true);
    DS_Inconsistencias = new db::DataSource(this);
    DS_Inconsistencias->SetDataSet(Q_Inconsistencias);

    using namespace ui::grid;
    grdInconsistencias = new TcxGrid(this, QStringLiteral("grdInconsistencias"));
    grdInconsistencias->SetAlign(ui::alClient);
    viewInconsistencias = grdInconsistencias->CreateView<TcxGridDBBandedTableView>(QStringLiteral("viewInconsistencias"));
    viewInconsistencias->DataController().SetDataSource(DS_Inconsistencias);
    viewInconsistencias->OptionsView().SetGroupByBox(false);
    viewInconsistencias->OptionsView().SetBandHeaders(false);
    // The one visible column is the failure's text: it takes the grid's width.
    viewInconsistencias->OptionsView().SetColumnAutoWidth(true);
    viewInconsistencias->OptionsData().SetInserting(false);
    viewInconsistencias->OptionsData().SetDeleting(false);
    viewInconsistencias->AddBand(QString());
    struct Coluna {
        const char* nome;
        const char* campo;
        const char* titulo;
        bool visivel;
    };
    // Hidden columns still bind the row's own id and the title's key to the view. Captions are
    // decoded as UTF-8 because they carry accents, names and fields as Latin-1. The MENSAGEM entry
    // has to stay in this list: the memo setting after the loop looks the column up by that field
    // and uses the result directly.
    for (const Coluna& c : {Coluna{"colId", "ID_TITULO_RECEB_INCONSISTENCIA", "Id", false},
                            Coluna{"colTitulo", "SEQUENCIAL_TITULO_RECEBER", "Título", false},
                            Coluna{"colMensagem", "MENSAGEM", "Inconsistência", true}}) {
        TcxGridDBBandedColumn* col = viewInconsistencias->CreateColumn(QString::fromLatin1(c.nome), 0);
        col->SetFieldName(QString::fromLatin1(c.campo));
        col->SetCaption(QString::fromUtf8(c.titulo));
        col->SetVisible(c.visivel);
        col->SetReadOnly(true);
    }
    // A failure's text runs to several lines (a divergence names the account and the species).
    viewInconsistencias->ColumnByFieldName(QStringLiteral("MENSAGEM"))->SetMemo();
    OnShow = [this](QObject* s) { FormShow(s); };
}

TF_Titulo_Receber_Inconsistencias::~TF_Titulo_Receber_Inconsistencias() = default;

void TF_Titulo_Receber_Inconsistencias::FormShow(QObject*)
{
    // Closed first so that showing the form again reads afresh with the new key instead of keeping
    // the rows of the title shown before.
    Q_Inconsistencias->Close();
    // CHAVE is the list's alias for SEQUENCIAL_TITULO_RECEBER, the column this query filters on. A
    // title without failures opens to an empty grid.
    Q_Inconsistencias->ParamByName(QStringLiteral("sequencial_titulo_receber"))
        .SetAsFloat(F_Titulo_Receber_Novo->Q_Titulo_Receber->FieldByName(QStringLiteral("CHAVE"))->AsFloat());
    Q_Inconsistencias->Open();
}

} // namespace quira::receivables
