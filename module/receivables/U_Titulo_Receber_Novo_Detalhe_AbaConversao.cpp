// Where a title's money and commission went: the agents' commission entries and the titles a
// conversion moved the commission to ("Comissão"), the cancelled write-offs ("Hist. Cancelamento
// Baixa"), the conversions the title takes part in ("Conversão"), the credit-bureau item that
// covers it with that item's own boleto ("Serasa/PEFIN"), and the exchange quotation the value
// edit reads (Q_Cotacao).

#include "module/boleto/U_EdocImpressaoBoleto.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/receivables/Consulta.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"

namespace quira::receivables {

namespace {

// Shared by the field formats and the grid footers, so a footer sum is written the same way as the
// amounts in the column above it.
const QString Valor = QStringLiteral(",0.00");

// Creates the query under its owner and leaves it closed. The database name is set here because
// the queries below have no other place that sets it; parameters and event handlers are added by
// the caller.
db::Query* novaQuery(QObject* dono, const char* nome, const QStringList& sql)
{
    auto* q = new db::Query(dono);
    q->setObjectName(QLatin1String(nome));
    q->SetDatabaseName(DataBaseName);
    q->SQL().Assign(sql);
    return q;
}

db::DataSource* novaFonte(QObject* dono, const char* nome, db::Query* q)
{
    auto* d = new db::DataSource(dono);
    d->setObjectName(QLatin1String(nome));
    d->SetDataSet(q);
    return d;
}

// Sets the display format on the named fields of an open dataset. It is called from the AfterOpen
// handlers because it needs the fields of the result; a name that the query does not return is
// skipped, so renaming a SQL alias loses the format without any error.
void formata(db::Dataset& d, std::initializer_list<const char*> campos, const QString& formato)
{
    for (const char* c : campos)
        if (db::Field* f = d.FindField(QString::fromUtf8(c)))
            f->SetDisplayFormat(formato);
}

// A read-only grid of titles with a footer sum of VALOR.
ui::grid::TcxGridDBTableView* gradeDeTitulos(ui::grid::TcxGrid* grade, const QString& nome, db::DataSource* fonte,
                                             const std::vector<std::pair<const char*, const char*>>& colunas)
{
    auto* v = grade->CreateView<ui::grid::TcxGridDBTableView>(nome);
    v->DataController().SetDataSource(fonte);
    v->OptionsView().SetGroupByBox(false);
    v->OptionsView().SetFooter(true);
    v->OptionsData().SetEditing(false);
    v->OptionsData().SetInserting(false);
    v->OptionsData().SetDeleting(false);
    // The column's object name is the view name plus the field name, as in
    // "cxGrid1DBTableView1VALOR", so that two views can show the same field and still have
    // distinct column names.
    for (const auto& [campo, titulo] : colunas) {
        ui::grid::TcxGridDBColumn* c = v->CreateColumn(nome + QLatin1String(campo));
        c->SetFieldName(QLatin1String(campo));
        c->SetCaption(QString::fromUtf8(titulo));
        // The comparison takes the whole field name: VALOR gets a sum, VALOR_BOLETO does not. A
        // list without a VALOR column therefore ends up with an empty footer unless the caller
        // turns it off.
        if (QLatin1String(campo) == QLatin1String("VALOR"))
            v->DataController().Summary().AddFooterSummaryItem(c, ui::grid::skSum, Valor);
    }
    return v;
}

} // namespace

// Sets up the queries, data sources, grids and handlers but reads no data. Q_Comissao,
// Q_HistCancelamentoBaixa, Q_Cotacao, the tab sheets and Pnl_ComissaoConversao are used without
// being created here, so they must exist before the call. Loading waits until one of the three
// functions assigned at the end is called. The opening order and the parameter values live in
// those functions and in the BeforeOpen handlers.
void TF_Titulo_Receber_Novo_Detalhe::buildAbaConversao()
{
    // --- "Comissão" ---
    Q_Comissao->SQL().Assign({
        QStringLiteral("SELECT /*PRG #4050*/ V.ID_CONTA_CORRENTE_AGENTE \"Conta Corrente Agente\", V.CODIGO_EMPRESA \"Empresa\","),
        QStringLiteral("       V.DATA_CRIACAO \"Criação\", V.DATA_LIBERACAO \"Liberação\", V.STATUS \"Status\","),
        QStringLiteral("       V.CODIGO_REPRESENTANTE \"Agente\", R.RAZAO_SOCIAL \"Razão Social\","),
        QStringLiteral("       V.ESPECIE_COMISSAO \"Cód. Especie Comissão\", V.DESCRICAO_ESPECIE_COMISSAO \"Descrição Espec. Comissão\","),
        QStringLiteral("       V.DOCUMENTO \"Documento\", V.VALOR_BASE \"Valor Base\", V.ALIQUOTA \"Aliquota\", V.VALOR_COMISSAO \"Comissão\","),
        QStringLiteral("       V.TIPO_COMISSAO \"Tipo Comissão\", V.DESCRICAO_TIPO_COMISSAO \"Descrição Tipo Comissão\","),
        QStringLiteral("       V.OPERACAO \"Operação\", V.NUMERO_PEDIDO \"Pedido\", V.CODIGO_INSTRUCAO \"Cód. Instrução\","),
        QStringLiteral("       V.DESCRICAO_INSTRUCAO \"Descrição Instrução\", V.TITULO_PAGAR \"Titulo Pagar\","),
        QStringLiteral("       V.DATA_EMISSAO_TITULO_PAGAR \"Emissão Titulo Pagar\", V.DATA_VENCIMENTO_TITULO_PAGAR \"Vencimento Titulo Pagar\""),
        QStringLiteral("  FROM QUIRA_FIN.V_TITULO_CONTA_CORRENTE_AGENTE V"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = V.CODIGO_REPRESENTANTE"),
        QStringLiteral(" WHERE V.SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
        QStringLiteral(" ORDER BY V.ID_CONTA_CORRENTE_AGENTE"),
    });
    // The SQL filters by :CHAVE, and nothing in this unit binds that parameter. The list's data
    // source is attached to the query to supply it from the current title.
    Q_Comissao->SetDataSource(lista_.DS_Titulo_Receber);
    Q_Comissao->AfterOpen = [this](db::Dataset& d) { Q_ComissaoAfterOpen(d); };
    DS_Comissao = novaFonte(this, "DS_Comissao", Q_Comissao);
    Grd_Comissao = new ui::grid::TDBGrid(TabSheet8, QStringLiteral("Grd_Comissao"));
    Grd_Comissao->SetBounds(0, 60, 715, 420);
    Grd_Comissao->SetDataSource(DS_Comissao);
    Grd_Comissao->SetReadOnly(true);
    // These texts serve as field name and caption at once, so each must equal a quoted alias of
    // the SELECT above, accents and capitals included. Changing an alias means changing it here
    // too, and in Q_ComissaoAfterOpen where a money column is concerned.
    for (const char* titulo : {"Conta Corrente Agente", "Empresa", "Criação", "Liberação", "Status", "Agente", "Razão Social",
                               "Cód. Especie Comissão", "Descrição Espec. Comissão", "Documento", "Valor Base", "Aliquota", "Comissão",
                               "Tipo Comissão", "Descrição Tipo Comissão", "Operação", "Pedido", "Cód. Instrução", "Descrição Instrução",
                               "Titulo Pagar", "Emissão Titulo Pagar", "Vencimento Titulo Pagar"}) {
        ui::grid::TColumn* c = Grd_Comissao->Columns().Add();
        c->SetFieldName(QString::fromUtf8(titulo));
        c->Title().SetCaption(QString::fromUtf8(titulo));
    }

    Lbl_ComissaoConversao = new ui::TLabel(Pnl_ComissaoConversao, QStringLiteral("Lbl_ComissaoConversao"),
                                           QStringLiteral("Comissão transferida para o(s) Título(s)"));
    Lbl_ComissaoConversao->SetBounds(8, 4, 300, 13);
    Lbl_TituloConversao = new ui::TLabel(Pnl_ComissaoConversao, QStringLiteral("Lbl_TituloConversao"));
    Lbl_TituloConversao->SetBounds(8, 20, 680, 36);
    Lbl_TituloConversao->SetWordWrap(true);
    // The item table is joined twice. The first pass (ic) finds the conversions where the title is
    // an origin under a write-off type with gerar_estorno_comissao = 2; the second (d) takes every
    // destination of those conversions, not just the one on the title's own line. If conversion 7
    // holds 10 to 20 and 11 to 21, title 10 lists both 20 and 21. The title itself is left out as
    // a destination.
    Q_Comissao_Transferida = novaQuery(this, "Q_Comissao_Transferida", {
        QStringLiteral("select /*PRG #4050*/ t.numero_titulo, t.sequencial_titulo_receber"),
        QStringLiteral("  from quira_fin.item_conversao_receber ic"),
        QStringLiteral("  join quira_fin.tipo_baixa tb on tb.codigo_tipo_baixa = ic.tipo_baixa"),
        QStringLiteral("  join quira_fin.item_conversao_receber d on d.sequencial_conversao = ic.sequencial_conversao"),
        QStringLiteral("  join quira_fin.v_titulo_receber t on t.sequencial_titulo_receber = d.sequencial_titulo_destino"),
        QStringLiteral(" where ic.sequencial_titulo_origem = :p_sequencial_titulo_origem"),
        QStringLiteral("   and tb.gerar_estorno_comissao = 2"),
        QStringLiteral("   and d.sequencial_titulo_destino <> :p_sequencial_titulo_origem"),
        QStringLiteral(" order by t.numero_titulo, t.sequencial_titulo_receber"),
    });
    // The parameter is bound in the handler, so carregaComissao only has to close and open the
    // query.
    Q_Comissao_Transferida->BeforeOpen = [this](db::Dataset& d) { Q_Comissao_TransferidaBeforeOpen(d); };

    // --- "Hist. Cancelamento Baixa" ---
    Q_HistCancelamentoBaixa->SQL().Assign({
        QStringLiteral("SELECT /*PRG #4050*/ NUMERO_TITULO \"Título\", DATA_CANCELAMENTO \"Cancelamento\", USUARIO \"Usuário\","),
        QStringLiteral("       DATA_BAIXA \"Baixa\", VALOR \"Valor\""),
        QStringLiteral("  FROM QUIRA_FIN.V_CANCELAMENTO_TIT_RECEBER"),
        QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
        QStringLiteral(" ORDER BY DATA_CANCELAMENTO"),
    });
    // As with the commission query, :CHAVE is left to the list's data source and is not bound in
    // this unit.
    Q_HistCancelamentoBaixa->SetDataSource(lista_.DS_Titulo_Receber);
    Q_HistCancelamentoBaixa->AfterOpen = [this](db::Dataset& d) { Q_HistCancelamentoBaixaAfterOpen(d); };
    DS_HistCancelamentoBaixa = novaFonte(this, "DS_HistCancelamentoBaixa", Q_HistCancelamentoBaixa);
    Grd_HistCancelamentoBaixa = new ui::grid::TDBGrid(TabSheet9, QStringLiteral("Grd_HistCancelamentoBaixa"));
    Grd_HistCancelamentoBaixa->SetBounds(0, 0, 715, 480);
    Grd_HistCancelamentoBaixa->SetDataSource(DS_HistCancelamentoBaixa);
    Grd_HistCancelamentoBaixa->SetReadOnly(true);
    for (const char* titulo : {"Título", "Cancelamento", "Usuário", "Baixa", "Valor"}) {
        ui::grid::TColumn* c = Grd_HistCancelamentoBaixa->Columns().Add();
        c->SetFieldName(QString::fromUtf8(titulo));
        c->Title().SetCaption(QString::fromUtf8(titulo));
        // The title number gets a column like the others but is hidden.
        c->SetVisible(QString::fromUtf8(titulo) != QString::fromUtf8("Título"));
    }

    // --- "Conversão" ---
    Q_Conversao = novaQuery(this, "Q_Conversao", {
        QStringLiteral("select /*PRG #4050*/ ic.sequencial_conversao from quira_fin.item_conversao_receber ic"),
        QStringLiteral(" where ic.sequencial_titulo_origem = :p_sequencial_titulo_origem"),
        QStringLiteral("union"),
        QStringLiteral("select ic.sequencial_conversao from quira_fin.item_conversao_receber ic"),
        QStringLiteral(" where ic.sequencial_titulo_destino = :p_sequencial_titulo_origem"),
        QStringLiteral(" order by 1"),
    });
    // Takes no parameter: the conversions come from the rows of clausula_in under chave 50, which
    // carregaConversao must fill before opening this query. Through the join it can show the
    // origins of several conversions at once, ordered by conversion and item.
    Q_Origem = novaQuery(this, "Q_Origem", {
        QStringLiteral("select /*PRG #4050*/ ic.sequencial_item_conversao, ic.sequencial_conversao, ic.sequencial_titulo_origem,"),
        QStringLiteral("       ic.sequencial_titulo_destino, t.data_vencimento, ic.valor, et.codigo_especie, t.numero_titulo,"),
        QStringLiteral("       t.codigo_empenho, t.codigo_indice, t.codigo_empresa, t.codigo_representante, t.codigo_representante_baixa,"),
        QStringLiteral("       t.id_especie_cobranca, i.mascara, t.codigo_banco, i.descricao descricao_indice"),
        QStringLiteral("  from quira_fin.item_conversao_receber ic"),
        QStringLiteral("  join quira.clausula_in ci on ci.numero = ic.sequencial_conversao"),
        QStringLiteral("  join quira_fin.titulo_receber t on t.sequencial_titulo_receber = ic.sequencial_titulo_origem"),
        QStringLiteral("  left join quira_fin.especie_titulo et on et.sequencial_especie_titulo = t.sequencial_especie_titulo"),
        QStringLiteral("  left join quira_fin.indice i on i.codigo_indice = t.codigo_indice"),
        QStringLiteral(" where ci.chave = 50"),
        QStringLiteral(" order by ic.sequencial_conversao, ic.sequencial_item_conversao"),
    });
    Q_Origem->AfterOpen = [this](db::Dataset& d) { Q_OrigemAfterOpen(d); };
    DS_Origem = novaFonte(this, "DS_Origem", Q_Origem);
    // Unlike Q_Origem, this reads a single conversion, the one whose number carregaConversao
    // binds. Moving through the origin grid does not change it.
    Q_Destino = novaQuery(this, "Q_Destino", {
        QStringLiteral("select /*PRG #4050*/ ic.sequencial_item_conversao, ic.sequencial_conversao, t.sequencial_titulo_receber,"),
        QStringLiteral("       t.codigo_empresa_local, t.codigo_empresa, t.data_vencimento, ic.valor, t.codigo_especie, t.numero_titulo,"),
        QStringLiteral("       t.codigo_indice, i.mascara, i.descricao descricao_indice"),
        QStringLiteral("  from quira_fin.item_conversao_receber ic"),
        QStringLiteral("  join quira_fin.v_titulo_receber t on t.sequencial_titulo_receber = ic.sequencial_titulo_destino"),
        QStringLiteral("  left join quira_fin.indice i on i.codigo_indice = t.codigo_indice"),
        QStringLiteral(" where ic.sequencial_conversao = :sequencial_conversao"),
        QStringLiteral(" order by ic.sequencial_item_conversao"),
    });
    Q_Destino->AfterOpen = [this](db::Dataset& d) { Q_DestinoAfterOpen(d); };
    DS_Destino = novaFonte(this, "DS_Destino", Q_Destino);
    auto* grupoOrigem = new ui::TGroupBox(TabConversao, QStringLiteral("gbOrigem"), QStringLiteral("Origem"));
    grupoOrigem->SetBounds(0, 0, 715, 240);
    cxGrid1 = new ui::grid::TcxGrid(grupoOrigem, QStringLiteral("cxGrid1"));
    cxGrid1->SetBounds(4, 16, 706, 220);
    // The key column here is the origin title of each item, while the destination grid below uses
    // the receivable's own key. Both lists include VALOR, so each footer shows a total.
    cxGrid1DBTableView1 = gradeDeTitulos(cxGrid1, QStringLiteral("cxGrid1DBTableView1"), DS_Origem,
                                         {{"CODIGO_EMPRESA", "Empresa"}, {"SEQUENCIAL_TITULO_ORIGEM", "Chave"},
                                          {"DESCRICAO_INDICE", "Índice"}, {"CODIGO_ESPECIE", "Espécie"},
                                          {"NUMERO_TITULO", "Número Título"}, {"DATA_VENCIMENTO", "Vencimento"}, {"VALOR", "Valor"}});
    auto* grupoDestino = new ui::TGroupBox(TabConversao, QStringLiteral("gbDestino"), QStringLiteral("Destino"));
    grupoDestino->SetBounds(0, 244, 715, 240);
    cxGrid2 = new ui::grid::TcxGrid(grupoDestino, QStringLiteral("cxGrid2"));
    cxGrid2->SetBounds(4, 16, 706, 220);
    cxGrid2DBTableView1 = gradeDeTitulos(cxGrid2, QStringLiteral("cxGrid2DBTableView1"), DS_Destino,
                                         {{"CODIGO_EMPRESA_LOCAL", "Local"}, {"CODIGO_EMPRESA", "Empresa"},
                                          {"SEQUENCIAL_TITULO_RECEBER", "Chave"}, {"DESCRICAO_INDICE", "Índice"},
                                          {"CODIGO_ESPECIE", "Espécie"}, {"NUMERO_TITULO", "Número Título"},
                                          {"DATA_VENCIMENTO", "Vencimento"}, {"VALOR", "Valor"}});

    // --- "Serasa/PEFIN" ---
    // The item that covers the title: a title grouped in more than one item shows the newest.
    const QString itemDoTitulo = QStringLiteral(
        "(select max(d2.id_serasa_pefin_item) from quira_fin.serasa_pefin_item_documento d2"
        "   join quira_fin.serasa_pefin_item i2 on i2.id_serasa_pefin_item = d2.id_serasa_pefin_item"
        "  where d2.sequencial_titulo_receber = :sequencial_titulo_receber and i2.indicador_tipo_comunicado = 'B')");
    // This query and Q_BoletoSerasa embed the same subselect, so both grids describe the same
    // item. When the title is in no item of type 'B', max() yields null, the equality matches no
    // row and both queries come back empty.
    Q_OrigemSerasa = novaQuery(this, "Q_OrigemSerasa", {
        QStringLiteral("select /*PRG #4050*/ t.codigo_empresa, t.sequencial_titulo_receber, i.descricao descricao_indice,"),
        QStringLiteral("       et.codigo_especie, t.numero_titulo, t.data_vencimento, t.valor"),
        QStringLiteral("  from quira_fin.serasa_pefin_item_documento d"),
        QStringLiteral("  join quira_fin.titulo_receber t on t.sequencial_titulo_receber = d.sequencial_titulo_receber"),
        QStringLiteral("  left join quira_fin.especie_titulo et on et.sequencial_especie_titulo = t.sequencial_especie_titulo"),
        QStringLiteral("  left join quira_fin.indice i on i.codigo_indice = t.codigo_indice"),
        QStringLiteral(" where d.id_serasa_pefin_item = ") + itemDoTitulo,
        QStringLiteral(" order by t.codigo_empresa, t.sequencial_titulo_receber"),
    });
    Q_OrigemSerasa->AfterOpen = [this](db::Dataset& d) { Q_OrigemSerasaAfterOpen(d); };
    DS_OrigemSerasa = novaFonte(this, "DS_OrigemSerasa", Q_OrigemSerasa);
    // Joins the item to its batch for the closing date, closing user and remittance number. The
    // click handler needs those three to decide whether the boleto may be shown, so they must stay
    // in the list even though the grid has no column for them.
    Q_BoletoSerasa = novaQuery(this, "Q_BoletoSerasa", {
        QStringLiteral("select /*PRG #4050*/ pi.codigo_empresa, pi.data_emissao, pi.data_vencimento, pi.valor_boleto, pi.id_especie_cobranca,"),
        QStringLiteral("       pi.id_serasa_pefin_item, pi.sequencial_titulo_gerado, pi.numero_titulo, pi.numero_titulo_banco, pi.data_base,"),
        QStringLiteral("       p.data_fechamento, p.usuario_fechamento, p.numero_remessa"),
        QStringLiteral("  from quira_fin.serasa_pefin_item pi"),
        QStringLiteral("  join quira_fin.serasa_pefin p on p.id_serasa_pefin = pi.id_serasa_pefin"),
        QStringLiteral(" where pi.id_serasa_pefin_item = ") + itemDoTitulo,
    });
    Upd_BoletoSerasa = new db::UpdateSql(this);
    Upd_BoletoSerasa->setObjectName(QStringLiteral("Upd_BoletoSerasa"));
    // Only the item's own columns; the batch's columns of the query are not written.
    const QString colunasItem = QStringLiteral(
        "id_serasa_pefin_item, codigo_empresa, data_emissao, data_vencimento, valor_boleto, id_especie_cobranca, "
        "sequencial_titulo_gerado, numero_titulo, numero_titulo_banco, data_base");
    QStringList sets;
    QStringList valores;
    // Builds the SET and VALUES lists from the one column list. "data_base" gives "data_base =
    // :data_base" and ":data_base". The split expects exactly a comma and one space between names;
    // with any other separator two names would run together into invalid SQL.
    for (const QString& c : colunasItem.split(QStringLiteral(", "))) {
        sets << c + QStringLiteral(" = :") + c;
        valores << QLatin1Char(':') + c;
    }
    Upd_BoletoSerasa->InsertSQL().Assign({QStringLiteral("insert /*PRG #4050*/ into quira_fin.serasa_pefin_item (") + colunasItem + u')',
                                          QStringLiteral("values (") + valores.join(QStringLiteral(", ")) + u')'});
    // The row is located by :old_id_serasa_pefin_item, the key as it was read, because the key is
    // also among the columns being set.
    Upd_BoletoSerasa->ModifySQL().Assign({QStringLiteral("update /*PRG #4050*/ quira_fin.serasa_pefin_item set ") + sets.join(QStringLiteral(", ")),
                                          QStringLiteral(" where id_serasa_pefin_item = :old_id_serasa_pefin_item")});
    Upd_BoletoSerasa->DeleteSQL().Assign({QStringLiteral("delete /*PRG #4050*/ from quira_fin.serasa_pefin_item"),
                                          QStringLiteral(" where id_serasa_pefin_item = :old_id_serasa_pefin_item")});
    // Changes to the item stay in memory until btnVisualizaBoletoSerasaClick applies them, which
    // lets them share one transaction with the removal of the generated title. On failure they are
    // dropped.
    Q_BoletoSerasa->SetCachedUpdates(true);
    Q_BoletoSerasa->SetUpdateObject(Upd_BoletoSerasa);
    Q_BoletoSerasa->AfterOpen = [this](db::Dataset& d) { Q_BoletoSerasaAfterOpen(d); };
    DS_BoletoSerasa = novaFonte(this, "DS_BoletoSerasa", Q_BoletoSerasa);

    auto* grupoSerasa = new ui::TGroupBox(TabSerasa, QStringLiteral("gbOrigemSerasa"), QStringLiteral("Origem"));
    grupoSerasa->SetBounds(0, 0, 715, 240);
    grdOrigemSerasa = new ui::grid::TcxGrid(grupoSerasa, QStringLiteral("grdOrigemSerasa"));
    grdOrigemSerasa->SetBounds(4, 16, 706, 220);
    grdOrigemSerasaDBTableView1 = gradeDeTitulos(grdOrigemSerasa, QStringLiteral("grdOrigemSerasaDBTableView1"), DS_OrigemSerasa,
                                                 {{"CODIGO_EMPRESA", "Empresa"}, {"SEQUENCIAL_TITULO_RECEBER", "Chave"},
                                                  {"DESCRICAO_INDICE", "Índice"}, {"CODIGO_ESPECIE", "Espécie"},
                                                  {"NUMERO_TITULO", "Número Título"}, {"DATA_VENCIMENTO", "Vencimento"}, {"VALOR", "Valor"}});
    auto* grupoBoleto = new ui::TGroupBox(TabSerasa, QStringLiteral("gbBoletoSerasa"), QStringLiteral("Boleto Destino"));
    grupoBoleto->SetBounds(0, 244, 715, 200);
    grdDestinoSerasa = new ui::grid::TcxGrid(grupoBoleto, QStringLiteral("grdDestinoSerasa"));
    grdDestinoSerasa->SetBounds(4, 16, 706, 180);
    grdDestinoSerasaDBTableView1 = gradeDeTitulos(grdDestinoSerasa, QStringLiteral("grdDestinoSerasaDBTableView1"), DS_BoletoSerasa,
                                                  {{"CODIGO_EMPRESA", "Empresa"}, {"NUMERO_TITULO", "Número Título"},
                                                   {"NUMERO_TITULO_BANCO", "Número Título Banco"}, {"DATA_EMISSAO", "Emissão"},
                                                   {"DATA_VENCIMENTO", "Vencimento"}, {"VALOR_BOLETO", "Valor"}});
    // The amount column here is VALOR_BOLETO, which gradeDeTitulos does not sum, so the footer
    // would be blank.
    grdDestinoSerasaDBTableView1->OptionsView().SetFooter(false);
    btnVisualizaBoletoSerasa = new ui::TButton(TabSerasa, QStringLiteral("btnVisualizaBoletoSerasa"), QStringLiteral("Visualiza"));
    btnVisualizaBoletoSerasa->SetBounds(4, 450, 100, 25);
    // Starts disabled; carregaSerasa decides once it knows whether the title has an item.
    btnVisualizaBoletoSerasa->SetEnabled(false);
    btnVisualizaBoletoSerasa->OnClick = [this](QObject* s) { btnVisualizaBoletoSerasaClick(s); };

    // --- the exchange quotation ---
    Q_Cotacao->SQL().Assign({
        QStringLiteral("SELECT /*PRG #4050*/"),
        QStringLiteral("       NVL(SUM(MC.VALOR), 0) VALOR_LIQUIDADO_CONVERSAO,"),
        QStringLiteral("       NVL(:VALOR_TOTAL - NVL(SUM(MC.VALOR), 0), 0) VALOR_ABERTO_CONVERSAO,"),
        QStringLiteral("       NVL(ROUND((:VALOR_TOTAL - NVL(SUM(MC.VALOR), 0)) * :COTACAO_HOJE, 2), 0) VALOR_LIQUIDADO,"),
        QStringLiteral("       NVL(ROUND(NVL(:VALOR_LIQUIDO_E1, 0) * :COTACAO_HOJE, 2), 0) VALOR_LIQE1_CONVERSAO,"),
        QStringLiteral("       NVL(ROUND(NVL(:VALOR_LIQUIDO_E2, 0) * :COTACAO_HOJE, 2), 0) VALOR_LIQE2_CONVERSAO,"),
        QStringLiteral("       CASE WHEN :ORIGEM = 'F' THEN NVL(:VALOR, QUIRA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE))"),
        QStringLiteral("            ELSE QUIRA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) END VALOR_CAMBIO,"),
        QStringLiteral("       CASE WHEN NVL(QUIRA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE), 0) = 0"),
        QStringLiteral("            THEN QUIRA_FIN.VALOR_INDICE(:CODIGO_INDICE, TRUNC(SYSDATE-1))"),
        QStringLiteral("            ELSE QUIRA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) END COTACAO_HOJE"),
        QStringLiteral("  FROM QUIRA_FIN.RECEBIMENTO_FATURA R"),
        QStringLiteral("  JOIN QUIRA_FIN.MOVIMENTO_CONTRATO_CAMBIO MC ON R.ID_MOVIMENTO_CONTRATO_CAMBIO = MC.ID_MOVIMENTO_CONTRATO_CAMBIO"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.CONTRATO_CAMBIO C ON C.ID_CONTRATO_CAMBIO = MC.ID_CONTRATO_CAMBIO"),
        QStringLiteral(" WHERE R.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
    });
    // An aggregate without GROUP BY gives one row even when the title has no exchange movements,
    // and the sums then read 0. With a total of 1000, movements of 400 and a :COTACAO_HOJE of 5,
    // the row holds 400 settled, 600 open and 600 * 5 = 3000.00 as VALOR_LIQUIDADO. A null total
    // or rate makes the dependent amounts 0 instead of null.
    Q_Cotacao->BeforeOpen = [this](db::Dataset& d) { Q_CotacaoBeforeOpen(d); };
    Q_Cotacao->AfterOpen = [this](db::Dataset& d) { Q_CotacaoAfterOpen(d); };
    // Despite its name this source follows Q_Cotacao, not Q_Conversao, which has no data source
    // here.
    DS_Conversao = novaFonte(this, "DS_Conversao", Q_Cotacao);

    // Hands the loading of each tab to the form as a callable, so these queries run only when
    // asked for. The cancelled write-offs and the quotation have no such function here and are
    // opened elsewhere.
    CarregaAbaComissao = [this] { carregaComissao(); };
    CarregaAbaConversao = [this] { carregaConversao(); };
    CarregaAbaSerasa = [this] { carregaSerasa(); };
}

// ---------------------------------------------------------------------------------------------
// Commission and cancelled write-offs

void TF_Titulo_Receber_Novo_Detalhe::Q_ComissaoAfterOpen(db::Dataset& DataSet)
{
    // The names are the SQL aliases with their accents, since those are the field names of this
    // query.
    formata(DataSet, {"Valor Base", "Comissão"}, Valor);
}

void TF_Titulo_Receber_Novo_Detalhe::Q_Comissao_TransferidaBeforeOpen(db::Dataset&)
{
    // Runs before each opening, so the query follows the title that is current at that moment.
    ligaNumero(Q_Comissao_Transferida->ParamByName(QStringLiteral("p_sequencial_titulo_origem")), campo("CHAVE")->Value());
}

void TF_Titulo_Receber_Novo_Detalhe::Q_HistCancelamentoBaixaAfterOpen(db::Dataset& DataSet)
{
    formata(DataSet, {"Valor"}, Valor);
}

void TF_Titulo_Receber_Novo_Detalhe::carregaComissao()
{
    // Closing first makes Open run the query again with the current title's key instead of keeping
    // the rows already read.
    Q_Comissao_Transferida->Close();
    Q_Comissao_Transferida->Open();
    if (Q_Comissao_Transferida->IsEmpty())
        return;
    // Done only when there are destination titles: the panel then grows to fill its parent and
    // shows the list.
    Pnl_ComissaoConversao->SetAlign(ui::alClient);
    QString texto;
    // Builds one line per title, such as "1234, chave 567", each ended by a carriage return, so
    // the caption breaks between titles and also ends with a break.
    for (Q_Comissao_Transferida->First(); !Q_Comissao_Transferida->Eof(); Q_Comissao_Transferida->Next())
        texto += Q_Comissao_Transferida->FieldByName(QStringLiteral("numero_titulo"))->AsString() + QStringLiteral(", chave ")
                 + Q_Comissao_Transferida->FieldByName(QStringLiteral("sequencial_titulo_receber"))->AsString() + QChar(13);
    Lbl_TituloConversao->SetCaption(texto);
}

// ---------------------------------------------------------------------------------------------
// Conversions

void TF_Titulo_Receber_Novo_Detalhe::carregaConversao()
{
    // Q_Conversao finds each conversion that has the title as origin or destination. Its UNION
    // removes duplicates, so a conversion with the title on both sides appears once. Unlike
    // Q_Comissao_Transferida it has no BeforeOpen handler, so the key must be bound here before
    // Open.
    Q_Conversao->Close();
    ligaNumero(Q_Conversao->ParamByName(QStringLiteral("p_sequencial_titulo_origem")), campo("CHAVE")->Value());
    Q_Conversao->Open();
    // Key 50 must match the "ci.chave = 50" in Q_Origem. Clearing comes before the inserts because
    // conversions left from another title would otherwise join in and show origins that have
    // nothing to do with this one.
    LimpaClausulaIn(50);
    // Keeps the last number read. The query is ordered by that number, so this is the highest:
    // with conversions 7 and 9 the origin grid covers both, while the destination grid shows only
    // 9. With no conversion it stays a null variant.
    QVariant ultima;
    for (Q_Conversao->First(); !Q_Conversao->Eof(); Q_Conversao->Next()) {
        ultima = Q_Conversao->FieldByName(QStringLiteral("sequencial_conversao"))->Value();
        InsereClausulaIn(50, QVariant(ultima.toDouble()));
    }
    // Opened only after the loop, because the join reads the list as it stands at that moment.
    Q_Origem->Close();
    Q_Origem->Open();
    Q_Destino->Close();
    // Binds the last conversion, or the null variant when the loop found none. The query is opened
    // in that case too, so the grid does not keep the destinations of an earlier title.
    ligaNumero(Q_Destino->ParamByName(QStringLiteral("sequencial_conversao")), ultima);
    Q_Destino->Open();
}

void TF_Titulo_Receber_Novo_Detalhe::Q_OrigemAfterOpen(db::Dataset& DataSet)
{
    formata(DataSet, {"VALOR"}, Valor);
}

void TF_Titulo_Receber_Novo_Detalhe::Q_DestinoAfterOpen(db::Dataset& DataSet)
{
    formata(DataSet, {"VALOR"}, Valor);
}

// ---------------------------------------------------------------------------------------------
// Credit bureau

void TF_Titulo_Receber_Novo_Detalhe::carregaSerasa()
{
    // Both queries use the parameter name sequencial_titulo_receber and get the same key, which
    // keeps the two grids on the same item. The value bound to Q_BoletoSerasa here is also the one
    // its reopening in the click handler relies on.
    for (db::Query* q : {Q_OrigemSerasa, Q_BoletoSerasa}) {
        q->Close();
        ligaNumero(q->ParamByName(QStringLiteral("sequencial_titulo_receber")), campo("CHAVE")->Value());
        q->Open();
    }
    // Making the boleto writes (a title, the boleto on the item): not in a read-only consultation.
    btnVisualizaBoletoSerasa->SetEnabled(!Q_BoletoSerasa->IsEmpty() && !SomenteConsulta);
}

void TF_Titulo_Receber_Novo_Detalhe::Q_OrigemSerasaAfterOpen(db::Dataset& DataSet)
{
    formata(DataSet, {"VALOR"}, Valor);
}

void TF_Titulo_Receber_Novo_Detalhe::Q_BoletoSerasaAfterOpen(db::Dataset& DataSet)
{
    // The money field of this query is VALOR_BOLETO, so the format used for the other title grids'
    // VALOR would find nothing here.
    formata(DataSet, {"VALOR_BOLETO"}, Valor);
}

// The item's boleto is made from a receivable title that exists only while the boleto is made:
// the server creates and commits it, the generator makes the boleto and stores it on the item,
// and the title goes again with the item's link to it.
void TF_Titulo_Receber_Novo_Detalhe::btnVisualizaBoletoSerasaClick(QObject*)
{
    // Repeats the button's condition for calls that do not come from a click, and makes sure there
    // is a current row before any field of the item is read.
    if (!btnVisualizaBoletoSerasa->Enabled() || !Q_BoletoSerasa->Active() || Q_BoletoSerasa->IsEmpty())
        return;
    // Looks the field up on each call instead of keeping a pointer, because the query is closed
    // and reopened further down and the later read must come from the new row.
    auto campoItem = [this](const char* nome) { return Q_BoletoSerasa->FieldByName(QLatin1String(nome)); };
    // The batch counts as open only when both the closing date and the closing user are null; with
    // either one filled the boleto goes ahead.
    if (campoItem("DATA_FECHAMENTO")->IsNull() && campoItem("USUARIO_FECHAMENTO")->IsNull()) {
        ui::MessageDlg(QStringLiteral("Atenção! Não é possivel visualizar o boleto pois a remessa ") + campoItem("NUMERO_REMESSA")->AsString()
                           + QStringLiteral(" ainda não foi fechada. Por favor, verifique!"),
                       ui::mtError, ui::mbOKOnly);
        return;
    }
    // Copied out now because the query is closed and reopened during the work, and the cleanup
    // after an error still needs the item's key when no row may be available.
    const QVariant item = campoItem("ID_SERASA_PEFIN_ITEM")->Value();
    const QVariant dataBase = campoItem("DATA_BASE")->Value();
    db::Database* base = db::Database::find(DataBaseName);
    // Raised before any transaction or title exists, so there is nothing to undo at this point.
    if (!base)
        throw Exception(QStringLiteral("Conexão %1 não encontrada.").arg(DataBaseName));
    // Starts a transaction only if none is running, so it can be called again after each step that
    // may have committed. If the connection already had one open, the commits and rollbacks below
    // end that work too.
    auto iniciaTransacao = [base] {
        if (!base->InTransaction())
            base->StartTransaction();
    };
    // Deletes the generated title and clears the item's link to it.
    auto removeTituloGerado = [&item] {
        // The delete must come first: it finds the title through the item's
        // sequencial_titulo_gerado, which the next statement clears. In the opposite order the
        // subselect would give null, nothing would be deleted and the title would be left with no
        // link leading to it. If the link is already null, the delete matches no row.
        Consulta apaga({QStringLiteral(" delete from quira_fin.titulo_receber  "),
                        QStringLiteral("  where sequencial_titulo_receber = (select sequencial_titulo_gerado"),
                        QStringLiteral("         from quira_fin.serasa_pefin_item where id_serasa_pefin_item = :id_serasa_pefin_item) ")});
        ligaNumero(apaga[QStringLiteral("id_serasa_pefin_item")], item);
        apaga.executa();
        Consulta limpa({QStringLiteral(" update quira_fin.serasa_pefin_item                  "),
                        QStringLiteral("  set sequencial_titulo_gerado = null                "),
                        QStringLiteral(" where id_serasa_pefin_item = :id_serasa_pefin_item  ")});
        ligaNumero(limpa[QStringLiteral("id_serasa_pefin_item")], item);
        limpa.executa();
    };

    iniciaTransacao();
    bool tituloGravado = false;
    try {
        // The function's result stays in a local variable of the block and is not returned to the
        // program, which is why the number is read from the item afterwards. The block also
        // commits by itself, so a later Rollback on this connection cannot take the title back.
        Consulta bloco({QStringLiteral("begin   "), QStringLiteral("declare sequencial_titulo_gerado  float;"), QStringLiteral("begin   "),
                        QStringLiteral("sequencial_titulo_gerado := quira_fin.pkg_serasa_pefin_item.gera_boleto_pefin(:p_id_serasa_pefin_item);"),
                        QStringLiteral("end;    "), QStringLiteral("commit; "), QStringLiteral("end;    ")});
        ligaNumero(bloco[QStringLiteral("p_id_serasa_pefin_item")], item);
        bloco.executa();
        // Set only once the block has returned without error. The catch below uses it to tell
        // whether a committed title has to be removed.
        tituloGravado = true;

        // The row in memory was read before the title existed. Reopening brings in the new
        // sequencial_titulo_gerado, using the parameter value bound in carregaSerasa.
        Q_BoletoSerasa->Close();
        Q_BoletoSerasa->Open();
        const QVariant gerado = campoItem("SEQUENCIAL_TITULO_GERADO")->Value();
        // List 10 ends up holding just the generated title before the generator starts. It is
        // separate from list 50, which carregaConversao fills for the origin grid.
        LimpaClausulaIn(10);
        InsereClausulaIn(10, QVariant(gerado.toDouble()));

        {
            auto* gerador = new TF_eDocImpressaoBoleto(this);
            // The global pointer refers to this generator for as long as the inner block lasts;
            // Libera takes it back at the end.
            F_eDocImpressaoBoleto = gerador;
            // Cleans up when the block is left, by an exception as well. The global is cleared
            // only if it still points to this generator, so another one set meanwhile is kept, and
            // it is cleared before the delete so that it never points to a destroyed object.
            // Without this the generator would live as long as the form, its parent. The block
            // ends before the title is removed, so the generator is gone by then.
            struct Libera {
                TF_eDocImpressaoBoleto* g;
                ~Libera()
                {
                    if (F_eDocImpressaoBoleto == g)
                        F_eDocImpressaoBoleto = nullptr;
                    delete g;
                }
            } libera{gerador};
            gerador->ImpressaoBoletoPelaTelaTituloReceber = ImpressaoBoletoPelaTelaTituloReceber;
            gerador->ID_SERASA_PEFIN_ITEM = item.toDouble();
            gerador->Imprimir = false;
            gerador->Empresa = campo("CODIGO_EMPRESA")->AsFloat();
            // A null base date is passed on as an invalid QDateTime.
            const QDateTime data = dataBase.isNull() ? QDateTime() : dataBase.toDateTime();
            // When a GerarBoletoPefin function is assigned, it replaces the generator's own
            // method. Both calls take the same arguments, so a change to one belongs in the other
            // as well.
            if (GerarBoletoPefin)
                GerarBoletoPefin(*gerador, QStringLiteral("M"), QStringLiteral("N"), 0, data, QString(), true, true, false);
            else
                gerador->GerarBoleto(QStringLiteral("M"), QStringLiteral("N"), 0, data, QString(), true, true, false);
        }

        // The generator commits what it stores; the title's removal is a unit of its own.
        iniciaTransacao();
        // The removal and the item's cached changes go into the same transaction, so they are
        // committed together or not at all.
        removeTituloGerado();
        Q_BoletoSerasa->ApplyUpdates();
        if (base->InTransaction())
            base->Commit();
    } catch (...) {
        // Undoes whatever is still uncommitted. The title created by the server block is already
        // permanent and needs the separate removal below.
        if (base->InTransaction())
            base->Rollback();
        // Drops the pending changes of the item, so a later ApplyUpdates cannot send what belonged
        // to the failed attempt.
        Q_BoletoSerasa->CancelUpdates();
        // The server committed the title: it must not stay behind as an open receivable nobody
        // issued. The first error is the one the user sees.
        if (tituloGravado) {
            // The second removal runs in its own transaction, since the first one has just been
            // rolled back. If it fails as well, its error is swallowed and its work rolled back,
            // and the title stays on the server.
            try {
                iniciaTransacao();
                removeTituloGerado();
                base->Commit();
            } catch (...) {
                if (base->InTransaction())
                    base->Rollback();
            }
        }
        // Rethrows the exception that entered the outer catch; the inner one has already been
        // handled and does not replace it.
        throw;
    }
    // Reached only after the database work succeeded, since each failure leaves by the throw
    // above. It marks the cached changes as done, so they are not sent again.
    Q_BoletoSerasa->CommitUpdates();
}

// ---------------------------------------------------------------------------------------------
// Exchange quotation

void TF_Titulo_Receber_Novo_Detalhe::Q_CotacaoBeforeOpen(db::Dataset&)
{
    // A null date is bound as a null of type DateTime, since converting the empty variant would
    // give an invalid date rather than a null.
    auto data = [](db::Param& p, const QVariant& v) {
        if (v.isNull())
            ligaNulo(p, db::FieldType::DateTime);
        else
            p.SetAsDateTime(v.toDateTime());
    };
    // Despite the parameter's name, the date is the title's issue date, not the current day. Only
    // the fallback in the SQL, used when the index has no value or zero for this date, looks at
    // the day before the server's date.
    data(Q_Cotacao->ParamByName(QStringLiteral("HOJE")), campo("DATA_EMISSAO")->Value());
    // With 'F' the query takes VALOR_CAMBIO from :VALOR and turns to the index only if that is
    // null; any other choice goes straight to the index.
    Q_Cotacao->ParamByName(QStringLiteral("ORIGEM")).SetAsString(AdrockDBRadioGroup1->Value());
    ligaNumero(Q_Cotacao->ParamByName(QStringLiteral("VALOR")), campo("VALOR")->Value());
    ligaNumero(Q_Cotacao->ParamByName(QStringLiteral("CODIGO_INDICE")), campo("CODIGO_INDICE")->Value());
    // This input comes from the title's own field and multiplies the amounts. The query also
    // returns a column called COTACAO_HOJE, which is read from the index table, so the two can
    // differ.
    ligaNumero(Q_Cotacao->ParamByName(QStringLiteral("COTACAO_HOJE")), campo("COTACAO_HOJE")->Value());
    ligaNumero(Q_Cotacao->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")), campo("CHAVE")->Value());
    // The net amounts come from the summary query, which may be closed or without rows. Both are
    // then passed as null, which the SQL turns into 0, instead of reading fields of a row that is
    // not there.
    const bool resumo = Q_Resumo->Active() && !Q_Resumo->IsEmpty();
    ligaNumero(Q_Cotacao->ParamByName(QStringLiteral("VALOR_LIQUIDO_E1")),
               resumo ? Q_Resumo->FieldByName(QStringLiteral("VALOR_LIQUIDO_E1"))->Value() : QVariant());
    ligaNumero(Q_Cotacao->ParamByName(QStringLiteral("VALOR_LIQUIDO_E2")),
               resumo ? Q_Resumo->FieldByName(QStringLiteral("VALOR_LIQUIDO_E2"))->Value() : QVariant());
    // The total from which the SQL subtracts the exchange movements to get the open amount.
    ligaNumero(Q_Cotacao->ParamByName(QStringLiteral("VALOR_TOTAL")), campo("VALOR_TOTAL_CONVERTIDO")->Value());
}

void TF_Titulo_Receber_Novo_Detalhe::Q_CotacaoAfterOpen(db::Dataset& DataSet)
{
    // Affects only what is shown: a rate of 5.4321 appears with two decimals but keeps its full
    // value in the field for whoever reads it.
    formata(DataSet,
            {"VALOR_CAMBIO", "COTACAO_HOJE", "VALOR_LIQUIDADO_CONVERSAO", "VALOR_LIQUIDADO", "VALOR_LIQE1_CONVERSAO", "VALOR_LIQE2_CONVERSAO",
             "VALOR_ABERTO_CONVERSAO"},
            Valor);
}

} // namespace quira::receivables
