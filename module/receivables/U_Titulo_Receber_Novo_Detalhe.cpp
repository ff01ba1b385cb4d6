/*
 * Drives the detail screen of one receivable title: it builds the datasets and tabs in code,
 * decides on showing which controls may be edited, and checks codes as the user leaves their
 * fields. The title row lives in the list's dataset, reached through lista_, so edits, lookups and
 * rules act on that shared row. FormShow loads parameters, then the title's queries, then runs the
 * rules in a fixed order, later ones adjusting what earlier ones set. Exit handlers fill in
 * descriptions and abort on a refused code. Saving writes the title first and its observation in
 * the same transaction.
 */
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include "module/foundation/C_PesquisaGlobal.h"
#include "module/foundation/ControlState.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/goods_returns/U_DevolucaoMercadoriaAssistente.h"
#include "module/receivables/Consulta.h"
#include "module/receivables/InstrucaoCobranca.h"
#include "module/receivables/U_Acompanhamento_Titulo_Receber.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe_Instrucao.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Graphics.h"

#include <vector>

namespace quira {
// The screen's destructor sets this back to null, but only while it still points at the instance
// being destroyed, so a newer instance is not forgotten.
TF_Titulo_Receber_Novo_Detalhe* F_Titulo_Receber_Novo_Detalhe = nullptr;
}

namespace quira::receivables {

namespace {

// Background of the approval text for status A. The colour below is the fallback for a status
// other than N, A and R.
const ui::TColor corAprovado = ui::TColor::FromRgb(0, 158, 15);
const ui::TColor corPendente = ui::TColor::FromRgb(43, 121, 228);

// The size is the same for every label made here; a caller that needs more room widens the
// returned label itself, as buildPages does for Label32.
ui::TLabel* rotulo(QWidget* pai, const QString& nome, const QString& texto, int x, int y)
{
    auto* l = new ui::TLabel(pai, nome, texto);
    l->SetBounds(x, y, 140, 13);
    return l;
}

// Works for any control type that is built from a parent and a name and has SetDataField and
// SetDataSource. A null source with an empty field name leaves the control unbound, which the
// receipt summary panel uses.
template <class T>
T* controle(QWidget* pai, db::DataSource* fonte, const QString& nome, const QString& campo, int x, int y, int w)
{
    auto* c = new T(pai, nome);
    c->SetBounds(x, y, w, 21);
    c->SetDataField(campo);
    c->SetDataSource(fonte);
    return c;
}

// The button is as high as the edits made by controle, and the edit helper in buildPages puts it
// 102 pixels right of the edit's left side, 2 pixels past an edit 100 wide.
ui::TSpeedButton* botao(QWidget* pai, const QString& nome, int x, int y)
{
    auto* b = new ui::TSpeedButton(pai, nome, QStringLiteral("..."));
    b->SetBounds(x, y, 22, 21);
    return b;
}

// Opens a tab dataset whose statement its tab gives; without one it stays closed and reads as empty.
void reabre(db::Query* q)
{
    // Closing first forces a new read, since a query that is still open would go on showing the
    // rows of the previous showing.
    q->Close();
    if (q->SQL().Count() > 0)
        q->Open();
}

// Asks for Active before IsEmpty because a tab query without a statement stays closed. A closed
// query therefore counts as having no row.
bool temLinha(db::Query* q)
{
    return q->Active() && !q->IsEmpty();
}

// Reads one column of the general configuration. A null value turns into 0 or an empty string
// through QVariant, so the tests against 1 in the callers treat an unset option as off.
QVariant configuracao(const char* coluna)
{
    return LeConfiguracao(SqlColumn(QLatin1String(coluna)));
}

} // namespace

// The bare text is what VerificaSituacaoNota throws while a boleto is being printed; the longer
// one below is what it shows in a dialog. The document number replaces %1.
QString MensagensDetalhe::NotaNaoAutorizada(const QString& numeroDocumento)
{
    return QStringLiteral("Só é possível visualizar o boleto se a Nota Fiscal %1 estiver Autorizada!").arg(numeroDocumento);
}

// Builds on the shorter message, so a change of wording there reaches both.
QString MensagensDetalhe::NotaNaoAutorizadaVerifique(const QString& numeroDocumento)
{
    return NotaNaoAutorizada(numeroDocumento) + QStringLiteral(" Por favor, verifique!");
}

// Sets up the observation query and its three write statements as a matching pair. The statements
// are added to what is already there, so call it once for each pair of objects; a second call
// would double the SQL text.
void ConfiguraQ_Observacao(db::Query& Q_Observacao, db::UpdateSql& Upd_Observacao)
{
    Q_Observacao.SetDatabaseName(DataBaseName);
    // The four generic OBSERVACAO columns are renamed here to DIA, N_NOTA, SERIE and VALOR. The
    // insert and update statements bind their parameters by these same aliases, so an alias
    // renamed here must be renamed there too.
    Q_Observacao.SQL().AddStrings({
        QStringLiteral("SELECT /*PRG #4050*/ T.ID_TITULO_RECEBER_OBSERVACAO, T.SEQUENCIAL_TITULO_RECEBER,"),
        QStringLiteral("       T.OBSERVACAO1 DIA, T.OBSERVACAO2 N_NOTA, T.OBSERVACAO3 SERIE, T.OBSERVACAO4 VALOR"),
        QStringLiteral("  FROM QUIRA_FIN.TITULO_RECEBER_OBSERVACAO T"),
        QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER =:SEQUENCIAL"),
        QStringLiteral(" ORDER BY T.ID_TITULO_RECEBER_OBSERVACAO"),
    });
    Upd_Observacao.InsertSQL().AddStrings({
        QStringLiteral("INSERT /*PRG #4050*/ INTO QUIRA_FIN.TITULO_RECEBER_OBSERVACAO"),
        QStringLiteral("  (ID_TITULO_RECEBER_OBSERVACAO, SEQUENCIAL_TITULO_RECEBER, OBSERVACAO1, OBSERVACAO2, OBSERVACAO3, OBSERVACAO4)"),
        QStringLiteral("VALUES (:ID_TITULO_RECEBER_OBSERVACAO, :SEQUENCIAL_TITULO_RECEBER, :DIA, :N_NOTA, :SERIE, :VALOR)"),
    });
    // The row is found by the OLD_ value of its key, the one it had when it was read, so an edit
    // cannot make the update look for a different row.
    Upd_Observacao.ModifySQL().AddStrings({
        QStringLiteral("UPDATE /*PRG #4050*/ QUIRA_FIN.TITULO_RECEBER_OBSERVACAO"),
        QStringLiteral("   SET SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER, OBSERVACAO1 = :DIA, OBSERVACAO2 = :N_NOTA,"),
        QStringLiteral("       OBSERVACAO3 = :SERIE, OBSERVACAO4 = :VALOR"),
        QStringLiteral(" WHERE ID_TITULO_RECEBER_OBSERVACAO = :OLD_ID_TITULO_RECEBER_OBSERVACAO"),
    });
    Upd_Observacao.DeleteSQL().AddStrings({
        QStringLiteral("DELETE /*PRG #4050*/ FROM QUIRA_FIN.TITULO_RECEBER_OBSERVACAO"),
        QStringLiteral(" WHERE ID_TITULO_RECEBER_OBSERVACAO = :OLD_ID_TITULO_RECEBER_OBSERVACAO"),
    });
    // Posted rows stay in the cache until ApplyUpdates is called. That is what lets the
    // observation wait for the title and go into the database in the title's transaction.
    Q_Observacao.SetCachedUpdates(true);
    Q_Observacao.SetUpdateObject(&Upd_Observacao);
}

// ---------------------------------------------------------------------------------------------

TF_Titulo_Receber_Novo_Detalhe::TF_Titulo_Receber_Novo_Detalhe(QObject* owner, ListaDoDetalhe lista)
    : TF_DetailGrid2(owner, QStringLiteral("F_Titulo_Receber_Novo_Detalhe"),
                     forms::FormClass(QStringLiteral("TF_Titulo_Receber_Novo_Detalhe"), QStringLiteral("TF_DetailGrid2"))),
      lista_(std::move(lista))
{
    SetCaption(QStringLiteral("Detalhes do Título a Receber"));
    resize(900, 600);
    // The datasets must come first because the pages bind controls to DS_Documento and DS_Indice,
    // which buildDatasets creates.
    buildDatasets();
    buildHeader();
    buildPages();
    buildParcelasAprovacao();
}

TF_Titulo_Receber_Novo_Detalhe::~TF_Titulo_Receber_Novo_Detalhe()
{
    // The companions go with the screen (destruction), and their single instances with them.
    if (F_Titulo_Receber_Novo_Detalhe_Instrucao == instrucao_)
        F_Titulo_Receber_Novo_Detalhe_Instrucao = nullptr;
    // Only the global pointer needs clearing here: the follow-up screen was created with this
    // screen as its owner, unlike the two deleted below.
    if (acompanhamento_ && F_Acompanhamento_Titulo_Receber == acompanhamento_)
        F_Acompanhamento_Titulo_Receber = nullptr;
    // FormCreate makes these two without an owner, so nobody else deletes them.
    delete instrucao_;
    delete assistente_;
    if (F_Titulo_Receber_Novo_Detalhe == this)
        F_Titulo_Receber_Novo_Detalhe = nullptr;
}

// Creates the queries and gives a statement to those whose SQL belongs to the screen itself.
// Several are left without one here, which is why FormShow looks at the number of SQL lines before
// it opens Q_Baixa, Q_Bordero and Q_Resumo.
void TF_Titulo_Receber_Novo_Detalhe::buildDatasets()
{
    auto query = [this](const char* nome) {
        auto* q = new db::Query(this);
        q->setObjectName(QLatin1String(nome));
        q->SetDatabaseName(DataBaseName);
        return q;
    };
    // Company parameters read once per showing. FormShow, the access rules and the approval button
    // all read this query, so it has to be open before any of them runs.
    Q_Parametros = query("Q_Parametros");
    Q_Parametros->SQL().AddStrings({QStringLiteral("SELECT /*PRG #4050*/ codigo_especie_cobranca, juros_mora, obrig_aprov_receber_manuais"),
                                    QStringLiteral("  FROM quira_fin.parametros"),
                                    QStringLiteral(" WHERE codigo_empresa = :CODIGO_EMPRESA")});
    // Takes all columns of the company's parameters. Unlike Q_Parametros it is read again whenever
    // the company field is left, because the need for a cost object depends on the company typed.
    // Its object name differs from the member's name.
    Q_ParametroQuery = query("Q_Parametro");
    Q_ParametroQuery->SQL().AddStrings({QStringLiteral("select /*PRG #4050*/ * from ("),
                                        QStringLiteral("  select * from quira_fin.parametros where codigo_empresa = :codigo_empresa"),
                                        QStringLiteral(") p")});
    // Gives the number of the originating document to DBText26 through the data source below; the
    // text is only visible for titles whose origin is the third radio item.
    Q_Documento = query("Q_Documento");
    Q_Documento->SQL().AddStrings({QStringLiteral("SELECT /*PRG #4050*/ sequencial_titulo_receber, numero_documento"),
                                   QStringLiteral("  FROM quira_fin.v_relacionamento_titulo_receb"),
                                   QStringLiteral(" WHERE sequencial_titulo_receber = :Sequencial")});
    DS_Documento = new db::DataSource(this);
    DS_Documento->SetDataSet(Q_Documento);
    // The first and second currencies other than the national one the title was received in.
    Q_ConfigQuira = query("Q_ConfigQuira");
    // First means the lowest bank movement number. With national currency 1 and movements 10 in
    // currency 2, 11 in currency 2 and 12 in currency 3, the first column gives 2 from movement
    // 10, and the second skips both 1 and 2 and gives 3 from movement 12. With no foreign receipt
    // both are null: the comparison with the empty first currency matches nothing.
    Q_ConfigQuira->SQL().AddStrings({
        QStringLiteral("SELECT /*PRG #4050*/ c.conta_moeda_internacional,"),
        QStringLiteral("       (SELECT r.moeda_recebimento FROM quira_fin.recebimento_titulo r"),
        QStringLiteral("         WHERE r.sequencial_titulo_receber = :sequencial_titulo_receber AND r.moeda_recebimento <> c.moeda_nacional"),
        QStringLiteral("           AND r.sequencial_movimento_bancario = (SELECT MIN(r1.sequencial_movimento_bancario)"),
        QStringLiteral("                 FROM quira_fin.recebimento_titulo r1 WHERE r1.sequencial_titulo_receber = :sequencial_titulo_receber"),
        QStringLiteral("                  AND r1.moeda_recebimento <> c.moeda_nacional)) moeda_internacional1,"),
        QStringLiteral("       (SELECT r.moeda_recebimento FROM quira_fin.recebimento_titulo r"),
        QStringLiteral("         WHERE r.sequencial_titulo_receber = :sequencial_titulo_receber AND r.moeda_recebimento <> c.moeda_nacional"),
        QStringLiteral("           AND r.sequencial_movimento_bancario = (SELECT MIN(r2.sequencial_movimento_bancario)"),
        QStringLiteral("                 FROM quira_fin.recebimento_titulo r2 WHERE r2.sequencial_titulo_receber = :sequencial_titulo_receber"),
        QStringLiteral("                  AND r2.moeda_recebimento <> c.moeda_nacional"),
        QStringLiteral("                  AND r2.moeda_recebimento <> (SELECT r3.moeda_recebimento FROM quira_fin.recebimento_titulo r3"),
        QStringLiteral("                        WHERE r3.sequencial_titulo_receber = :sequencial_titulo_receber AND r3.moeda_recebimento <> c.moeda_nacional"),
        QStringLiteral("                          AND r3.sequencial_movimento_bancario = (SELECT MIN(r4.sequencial_movimento_bancario)"),
        QStringLiteral("                                FROM quira_fin.recebimento_titulo r4 WHERE r4.sequencial_titulo_receber = :sequencial_titulo_receber"),
        QStringLiteral("                                 AND r4.moeda_recebimento <> c.moeda_nacional)))) moeda_internacional2"),
        QStringLiteral("  FROM quira.config_quira c"),
    });
    // Created without text here; the statement is assigned at the end of the method.
    Q_ContaContabil = query("Q_ContaContabil");
    Q_ParametrosVenda = query("Q_ParametrosVenda");
    Q_ParametrosVenda->SQL().AddStrings({QStringLiteral("select /*PRG# 4048*/ desconto_abatimento_boleto,"),
                                         QStringLiteral("codigo_instrucao_cancelamento"),
                                         QStringLiteral("  from quira_ven.parametros"),
                                         QStringLiteral(" where codigo_empresa = :codigo_empresa")});
    Q_Instrucao = query("Q_Instrucao");
    Upd_Instrucao = new db::UpdateSql(this);
    ConfiguraQ_Instrucao(*Q_Instrucao, *Upd_Instrucao);
    // The title key is bound at each opening, so whoever reopens the instructions only has to
    // close and open the query. The observation query has no such hook, and its caller binds the
    // key by hand.
    Q_Instrucao->BeforeOpen = [this](db::Dataset&) {
        ligaNumero(Q_Instrucao->ParamByName(QStringLiteral("SEQUENCIAL")), campo("CHAVE")->Value());
    };
    Q_Observacao = query("Q_Observacao");
    Upd_Observacao = new db::UpdateSql(this);
    // Must run before the data source is of use, since it gives the query both its statement and
    // its cached updates.
    ConfiguraQ_Observacao(*Q_Observacao, *Upd_Observacao);
    DS_Observacao = new db::DataSource(this);
    DS_Observacao->SetDataSet(Q_Observacao);
    Q_Baixa = query("Q_Baixa");
    Q_Bordero = query("Q_Bordero");
    Q_Resumo = query("Q_Resumo");
    qryTituloReceberBoleto = query("qryTituloReceberBoleto");
    Q_Comissao = query("Q_Comissao");
    Q_HistCancelamentoBaixa = query("Q_HistCancelamentoBaixa");
    Q_Cotacao = query("Q_Cotacao");
    Q_Comentario = query("Q_Comentario");
    // The profit-or-loss currency's list: the currencies, by name.
    Q_Indice = query("Q_Indice");
    // Has no parameter, so its content does not depend on the title; FormShow still reopens it to
    // pick up changed currencies.
    Q_Indice->SQL().AddStrings({QStringLiteral("SELECT /*PRG #4050*/ CODIGO_INDICE, DESCRICAO FROM QUIRA_FIN.INDICE ORDER BY DESCRICAO")});
    DS_Indice = new db::DataSource(this);
    DS_Indice->SetDataSet(Q_Indice);
    Q_ContaContabil->SQL().Assign(SqlContaContabil());
}

void TF_Titulo_Receber_Novo_Detalhe::buildHeader()
{
    // The data source belongs to the list. Controls bound to it show and edit the list's current
    // row directly, with no copy held by the screen.
    db::DataSource* ds = lista_.DS_Titulo_Receber;

    b_parcela = new ui::TSpeedButton(ToolBar1, QStringLiteral("b_parcela"), QStringLiteral("G&erar Parcelas"));
    b_parcela->SetHint(QStringLiteral("Gera as parcelas do Título"));
    B_EnviarAprovacao = new ui::TSpeedButton(ToolBar1, QStringLiteral("B_EnviarAprovacao"), QStringLiteral("Enviar Aprovação"));
    B_EnviarAprovacao->SetHint(QStringLiteral("Enviar para Aprovação"));
    // Stays hidden until ConfiguraEnvioAprovacao finds that the company demands approval and the
    // title is a manual one.
    B_EnviarAprovacao->SetVisible(false);

    pnlSituacaoAprovacao = new ui::TPanel(this, QStringLiteral("pnlSituacaoAprovacao"));
    pnlSituacaoAprovacao->SetBounds(8, 44, 880, 22);
    pnlSituacaoAprovacao->SetVisible(false);
    Label36 = rotulo(pnlSituacaoAprovacao, QStringLiteral("Label36"), QStringLiteral("Aprovação"), 4, 4);
    DBText_DESCRICAO_SITUACAO = controle<ui::TDBText>(pnlSituacaoAprovacao, ds, QStringLiteral("DBText_DESCRICAO_SITUACAO"),
                                                      QStringLiteral("DESCRICAO_SITUACAO_APROVACAO"), 120, 2, 300);
    // The status is told by the background colour that MostraSituacaoAprovacao sets, and a
    // transparent text would not paint it.
    DBText_DESCRICAO_SITUACAO->SetTransparent(false);

    // The items are not set here but in FormCreate, because one of them depends on the
    // configuration.
    AdrockDBRadioGroup1 = new ui::TDBRadioGroup(this, QStringLiteral("AdrockDBRadioGroup1"), QStringLiteral("Origem"));
    AdrockDBRadioGroup1->SetBounds(740, 70, 150, 170);
    AdrockDBRadioGroup1->SetDataField(QStringLiteral("ORIGEM"));
    AdrockDBRadioGroup1->SetDataSource(ds);
    AdrockDBRadioGroup1->OnClick = [this](QObject* s) { AdrockDBRadioGroup1Change(s); };
}

// Builds the tabs and their controls, with positions computed rather than laid out by a designer.
// The order of the calls matters: positions follow from earlier controls, and the events are
// attached only once the edits exist.
void TF_Titulo_Receber_Novo_Detalhe::buildPages()
{
    db::DataSource* ds = lista_.DS_Titulo_Receber;
    PageControl1 = new ui::TPageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetBounds(8, 70, 725, 520);
    // The captions hold accented letters and are passed as narrow strings, so they are converted
    // explicitly from UTF-8.
    auto pagina = [this](const char* nome, const char* texto) {
        return new ui::TTabSheet(PageControl1, QLatin1String(nome), QString::fromUtf8(texto));
    };
    TabSheet1 = pagina("TabSheet1", "Documento");
    TabSheet5 = pagina("TabSheet5", "Instruções");
    TabBoleto = pagina("TabBoleto", "Boleto");
    TabSheet4 = pagina("TabSheet4", "Negociação");
    TabSheet2 = pagina("TabSheet2", "Histórico Recebimento");
    TabConversao = pagina("TabConversao", "Conversão");
    TabSerasa = pagina("TabSerasa", "Serasa/PEFIN");
    TabSheet7 = pagina("TabSheet7", "Lucros e Perdas");
    TabSheet3 = pagina("TabSheet3", "Observações");
    TabSheet6 = pagina("TabSheet6", "Comentários");
    TabSheet8 = pagina("TabSheet8", "Comissão");
    TabSheet9 = pagina("TabSheet9", "Hist. Cancelamento Baixa");

    // --- "Documento": two columns of edits with their labels and lookup buttons ---
    QWidget* p = TabSheet1;
    int linha = 0;
    // Maps a column and the current row to a point: column 0 starts at 8, column 1 at 360, and
    // rows are 40 apart. Row 2 of column 1 gives (360, 88).
    auto proxima = [&linha](int coluna) { return QPoint(coluna == 0 ? 8 : 360, 8 + 40 * linha); };
    // Creates label, edit and, when a pointer for it is given, the lookup button. The edit goes 14
    // pixels under the label. Without a label name it takes "lb" plus the edit's name, for example
    // lbDBEdit11. The edit and the button are returned through the reference and the pointer, the
    // label as the result.
    auto edit = [&](ui::TDBEdit*& e, ui::TSpeedButton** b, const char* nome, const char* campoNome, const char* legenda,
                    const char* nomeBotao, int coluna, const char* nomeRotulo = nullptr) -> ui::TLabel* {
        const QPoint pt = proxima(coluna);
        ui::TLabel* l = rotulo(p, nomeRotulo ? QLatin1String(nomeRotulo) : QStringLiteral("lb") + QLatin1String(nome),
                               QString::fromUtf8(legenda), pt.x(), pt.y());
        e = controle<ui::TDBEdit>(p, ds, QLatin1String(nome), QLatin1String(campoNome), pt.x(), pt.y() + 14, 100);
        if (b)
            *b = botao(p, QLatin1String(nomeBotao), pt.x() + 102, pt.y() + 14);
        // Only a call for column 1 moves to the next row, so the calls below must stay in pairs of
        // column 0 then column 1. Two calls in a row for column 0 would land on top of each other.
        if (coluna == 1)
            ++linha;
        return l;
    };
    edit(DBEdit11, &b_Local, "DBEdit11", "CODIGO_EMPRESA_LOCAL", "Local", "b_Local", 0);
    edit(DBEdit30, &b_empresa, "DBEdit30", "CODIGO_EMPRESA", "Empresa", "b_empresa", 1);
    edit(DBEdit12, &B_Especie, "DBEdit12", "CODIGO_ESPECIE", "Espécie", "B_Especie", 0);
    edit(DBEdit1, nullptr, "DBEdit1", "NUMERO_TITULO", "Número", nullptr, 1);
    edit(DBEdit2, &b_cliente, "DBEdit2", "CODIGO_CLIENTE", "Cliente", "b_cliente", 0);
    edit(edtCedente, &btnCedente, "edtCedente", "CODIGO_CEDENTE", "Cedente", "btnCedente", 1);
    edit(DBEdit14, &b_emitente, "DBEdit14", "CODIGO_CLIENTE_EMITENTE", "Emitente", "b_emitente", 0);
    edit(DBEdit16, &b_representante, "DBEdit16", "CODIGO_REPRESENTANTE", "Agente", "b_representante", 1);
    Label4 = edit(DBEdit3, &b_empenho, "DBEdit3", "CODIGO_EMPENHO", "Empenho", "b_empenho", 0, "Label4");
    lbObjetoCusto = edit(DBEdit15, &b_objeto_custo, "DBEdit15", "CODIGO_OBJETO_CUSTO", "Objeto Custo", "b_objeto_custo", 1,
                         "lbObjetoCusto");
    // Placed from the edit's own position, so it follows when the rows above change. The 128
    // pixels clear the edit of 100 and its button.
    DBTextObjetoCusto = controle<ui::TDBText>(p, ds, QStringLiteral("DBTextObjetoCusto"), QStringLiteral("DESCRICAO_OBJETO_CUSTO"),
                                              DBEdit15->Left() + 128, DBEdit15->Top() + 4, 200);
    // Shown once a company asks for a cost object.
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{lbObjetoCusto, DBEdit15, b_objeto_custo, DBTextObjetoCusto})
        c->SetVisible(false);
    edit(DBEdit8, &b_Especie_Cobranca, "DBEdit8", "ID_ESPECIE_COBRANCA", "Espécie Cobrança", "b_Especie_Cobranca", 0);
    edit(DBEdit27, &b_banco, "DBEdit27", "CODIGO_BANCO", "Banco", "b_banco", 1);
    lbContaCorrente = edit(DBEdit17, &b_conta_corrente, "DBEdit17", "NUMERO_CONTA", "Conta Corrente", "b_conta_corrente", 0,
                           "lbContaCorrente");
    DBText27 = controle<ui::TDBText>(p, ds, QStringLiteral("DBText27"), QStringLiteral("NOME_CONTA_CORRENTE"), 140, DBEdit17->Top() + 4, 200);
    edit(DBEdit13, &b_indice, "DBEdit13", "CODIGO_INDICE", "Moeda", "b_indice", 1);
    edit(DBEdit4, nullptr, "DBEdit4", "VALOR", "Valor", nullptr, 0);
    edit(DBEdit5, nullptr, "DBEdit5", "MULTA", "Multa", nullptr, 1);
    edit(DBEdit6, nullptr, "DBEdit6", "MORA_DIARIA", "Mora Diária", nullptr, 0);
    edit(DBEdit7, nullptr, "DBEdit7", "DESCONTO", "Desconto", nullptr, 1);
    edit(DBEdit9, nullptr, "DBEdit9", "DESPESAS", "Despesas", nullptr, 0);
    edit(DBEdit20, nullptr, "DBEdit20", "VALOR_FECHAMENTO_CAMBIO", "Valor Fechamento Câmbio", nullptr, 1);
    // Sits on the same row as the discount edit, which ends at 460, and shares its fate:
    // HabilitaDesconto and AjustaDataDesconto open and close the date according to the discount.
    DBDateEdit4 = controle<ui::TDBDateEdit>(p, ds, QStringLiteral("DBDateEdit4"), QStringLiteral("DATA_DESCONTO"), 470, DBEdit7->Top(), 100);
    rotulo(p, QStringLiteral("lbDataDesconto"), QStringLiteral("%  até"), 470, DBEdit7->Top() - 14);
    // The ten pairs above leave linha at 10. This extra step keeps one row free, so the dates
    // start at 8 + 40 * 11 = 448.
    ++linha;
    int y = 8 + 40 * linha;
    Label5 = rotulo(p, QStringLiteral("Label5"), QStringLiteral("Emissão"), 8, y);
    AdrockDBDateTimeEdit1 = controle<ui::TDBDateEdit>(p, ds, QStringLiteral("AdrockDBDateTimeEdit1"), QStringLiteral("DATA_EMISSAO"), 8, y + 14, 100);
    rotulo(p, QStringLiteral("lbVencimentoOriginal"), QStringLiteral("Vencimento Original"), 120, y);
    AdrockDBDateTimeEdit2 = controle<ui::TDBDateEdit>(p, ds, QStringLiteral("AdrockDBDateTimeEdit2"),
                                                      QStringLiteral("DATA_VENCIMENTO_ORIGINAL"), 120, y + 14, 100);
    rotulo(p, QStringLiteral("lbVencimento"), QStringLiteral("Vencimento"), 232, y);
    AdrockDBDateTimeEdit3 = controle<ui::TDBDateEdit>(p, ds, QStringLiteral("AdrockDBDateTimeEdit3"), QStringLiteral("DATA_VENCIMENTO"), 232, y + 14, 100);
    // The two currency signs are seen only when the title's currency is not the national one;
    // FormShow and DBEdit13Exit set that.
    DBTextMoeda1 = controle<ui::TDBText>(p, ds, QStringLiteral("DBTextMoeda1"), QStringLiteral("CIFRA"), 112, DBEdit4->Top() + 4, 30);
    DBTextMoeda2 = controle<ui::TDBText>(p, ds, QStringLiteral("DBTextMoeda2"), QStringLiteral("CIFRA"), 464, DBEdit9->Top() + 4, 30);
    Label45 = rotulo(p, QStringLiteral("Label45"), QStringLiteral("Cotação Dia"), 360, y);
    DBText28 = controle<ui::TDBText>(p, ds, QStringLiteral("DBText28"), QStringLiteral("COTACAO_DIA"), 360, y + 18, 100);
    // Not bound to a field: it shows the client's CGC, which FormShow and DBEdit2Exit read from
    // the client table. B_NovoClick has to empty it by hand for the same reason.
    Label32 = rotulo(p, QStringLiteral("Label32"), QString(), 140, DBEdit2->Top() + 4);
    Label32->SetWidth(200);

    y += 44;
    // Makes an edit that only displays, read-only and in the button colour. It takes y by
    // reference, so it uses the row that is current at the time of the call.
    auto fixo = [&](ui::TDBEdit*& e, const char* nome, const char* campoNome, const char* legenda, int x) {
        rotulo(p, QStringLiteral("lb") + QLatin1String(nome), QString::fromUtf8(legenda), x, y);
        e = controle<ui::TDBEdit>(p, ds, QLatin1String(nome), QLatin1String(campoNome), x, y + 14, 100);
        e->SetReadOnly(true);
        e->SetColor(ui::clBtnFace);
    };
    fixo(DBEdit10, "DBEdit10", "NUMERO_TITULO_BANCO", "Nosso Número", 8);
    fixo(DBEdit21, "DBEdit21", "NOTA_SAIDA", "Nota", 120);
    fixo(DBEdit22, "DBEdit22", "ESPECIE_NOTA", "Espécie Nota", 232);
    fixo(DBEdit23, "DBEdit23", "SERIE_NOTA", "Série", 344);
    Label40 = rotulo(p, QStringLiteral("Label40"), QStringLiteral("Documento Origem"), 456, y);
    DBText26 = controle<ui::TDBText>(p, DS_Documento, QStringLiteral("DBText26"), QStringLiteral("NUMERO_DOCUMENTO"), 456, y + 18, 120);
    // Starts hidden; AdrockDBRadioGroup1Change shows the label and the number for the third origin
    // and hides them for the others.
    Label40->SetVisible(false);
    DBText26->SetVisible(false);
    y += 44;
    // Groups the correspondent bank's data in one panel so that it can be shown or hidden as a
    // whole. FormShow shows it only when the title has a correspondent account.
    Panel8 = new ui::TPanel(p, QStringLiteral("Panel8"));
    Panel8->SetBounds(0, y, 700, 44);
    {
        QWidget* q = Panel8;
        rotulo(q, QStringLiteral("lbBancoCorrespondente"), QStringLiteral("Banco Correspondente"), 8, 0);
        DBEdit18 = controle<ui::TDBEdit>(q, ds, QStringLiteral("DBEdit18"), QStringLiteral("BANCO_CORRESPONDENTE"), 8, 14, 100);
        rotulo(q, QStringLiteral("lbContaCorrespondente"), QStringLiteral("Conta Correspondente"), 120, 0);
        DBEdit19 = controle<ui::TDBEdit>(q, ds, QStringLiteral("DBEdit19"), QStringLiteral("NUMERO_CONTA_CORRES"), 120, 14, 100);
        rotulo(q, QStringLiteral("lbNossoNumeroCorrespondente"), QStringLiteral("Nosso Número Correspondente"), 232, 0);
        DBEdit24 = controle<ui::TDBEdit>(q, ds, QStringLiteral("DBEdit24"), QStringLiteral("NOSSO_NUMERO_BCOCORRESPONDENTE"), 232, 14, 120);
        for (ui::TDBEdit* e : {DBEdit18, DBEdit19, DBEdit24}) {
            e->SetReadOnly(true);
            e->SetColor(ui::clBtnFace);
        }
    }

    // --- "Boleto": the buttons panel ---
    pnlBoletoBotao = new ui::TPanel(TabBoleto, QStringLiteral("pnlBoletoBotao"));
    pnlBoletoBotao->SetBounds(0, 0, 700, 34);
    int x = 4;
    // Each call moves x on by 104, the button's width plus a gap of 4, so the buttons start at 4,
    // 108, 212, 316 and 420. A button inserted between them shifts the later ones by itself.
    auto btn = [&](ui::TButton*& b, const char* nome, const char* texto) {
        b = new ui::TButton(pnlBoletoBotao, QLatin1String(nome), QString::fromUtf8(texto));
        b->SetBounds(x, 4, 100, 25);
        x += 104;
    };
    btn(btnVisualizaBoleto, "btnVisualizaBoleto", "Visualiza");
    btn(btnEnvia, "btnEnvia", "Envia");
    btn(btnNovoBoleto, "btnNovoBoleto", "Atualizar");
    btn(btnComplementar, "btnComplementar", "Complementar");
    btn(btnSubstituirBoleto, "btnSubstituirBoleto", "Substituir");

    // --- "Histórico Recebimento": the summary panel ---
    Panel4 = new ui::TPanel(TabSheet2, QStringLiteral("Panel4"));
    Panel4->SetBounds(0, 0, 720, 74);
    pMoedaNacional = new ui::TPanel(Panel4, QStringLiteral("pMoedaNacional"));
    pMoedaNacional->SetBounds(185, 0, 608, 104);
    lbMoedaNacional = rotulo(pMoedaNacional, QStringLiteral("lbMoedaNacional"), QStringLiteral("Moeda Nacional"), 4, 2);
    LbNacional = rotulo(pMoedaNacional, QStringLiteral("LbNacional"), QStringLiteral("Liquidado"), 4, 22);
    LbEstrangeira1 = rotulo(pMoedaNacional, QStringLiteral("LbEstrangeira1"), QStringLiteral("Liquidado"), 4, 40);
    // These texts are created without a source or a field, and only their places are fixed here.
    DBText29 = controle<ui::TDBText>(pMoedaNacional, nullptr, QStringLiteral("DBText29"), QString(), 140, 40, 90);
    DBText22 = controle<ui::TDBText>(pMoedaNacional, nullptr, QStringLiteral("DBText22"), QString(), 240, 40, 90);
    LbEstrangeira2 = rotulo(pMoedaNacional, QStringLiteral("LbEstrangeira2"), QStringLiteral("Liquidado"), 4, 58);
    DBText30 = controle<ui::TDBText>(pMoedaNacional, nullptr, QStringLiteral("DBText30"), QString(), 140, 58, 90);
    DBText32 = controle<ui::TDBText>(pMoedaNacional, nullptr, QStringLiteral("DBText32"), QString(), 240, 58, 90);
    // Shares the top of 58 with the second foreign line. aplicaR10 settles which lines are shown
    // and moves this one below them when needed.
    Label19 = rotulo(pMoedaNacional, QStringLiteral("Label19"), QStringLiteral("Em Aberto"), 4, 58);
    DBText8 = controle<ui::TDBText>(pMoedaNacional, nullptr, QStringLiteral("DBText8"), QString(), 140, 58, 90);
    DBText18 = controle<ui::TDBText>(pMoedaNacional, nullptr, QStringLiteral("DBText18"), QString(), 240, 58, 90);
    DBText39 = controle<ui::TDBText>(pMoedaNacional, nullptr, QStringLiteral("DBText39"), QString(), 340, 58, 90);
    // Starts at 602 and is 78 wide, so it ends at 680, exactly where the foreign currency panel
    // begins. MostraPaineisMoeda sets the same left positions again.
    pCotacao = new ui::TPanel(Panel4, QStringLiteral("pCotacao"));
    pCotacao->SetBounds(602, 0, 78, 104);
    pMoedaEstrangeira = new ui::TPanel(Panel4, QStringLiteral("pMoedaEstrangeira"));
    pMoedaEstrangeira->SetBounds(680, 0, 120, 104);
    lbMoedaEstrangeira = rotulo(pMoedaEstrangeira, QStringLiteral("lbMoedaEstrangeira"), QStringLiteral("U$"), 4, 2);

    Pnl_ComissaoConversao = new ui::TPanel(TabSheet8, QStringLiteral("Pnl_ComissaoConversao"));
    Pnl_ComissaoConversao->SetBounds(0, 0, 700, 60);

    // --- "Lucros e Perdas" ---
    rotulo(TabSheet7, QStringLiteral("lbDataLucroPerda"), QStringLiteral("Data"), 8, 8);
    DBDateEditLucroPerda = controle<ui::TDBDateEdit>(TabSheet7, ds, QStringLiteral("DBDateEditLucroPerda"), QStringLiteral("DATA_LUCRO_PERDA"), 8, 22, 100);
    rotulo(TabSheet7, QStringLiteral("lbMoedaLucroPerda"), QStringLiteral("Moeda"), 120, 8);
    // Lists the currencies by name from DS_Indice and stores the code of the chosen one in the
    // title's CODIGO_INDICE_LUCRO_PERDA.
    DBLookupComboBox3 = new ui::TDBLookupComboBox(TabSheet7, QStringLiteral("DBLookupComboBox3"));
    DBLookupComboBox3->SetBounds(120, 22, 180, 21);
    DBLookupComboBox3->SetListSource(DS_Indice);
    DBLookupComboBox3->SetKeyField(QStringLiteral("CODIGO_INDICE"));
    DBLookupComboBox3->SetListField(QStringLiteral("DESCRICAO"));
    DBLookupComboBox3->SetDataField(QStringLiteral("CODIGO_INDICE_LUCRO_PERDA"));
    DBLookupComboBox3->SetDataSource(ds);
    rotulo(TabSheet7, QStringLiteral("lbValorLucroPerda"), QStringLiteral("Valor"), 312, 8);
    DBEditLucroPerda = controle<ui::TDBEdit>(TabSheet7, ds, QStringLiteral("DBEditLucroPerda"), QStringLiteral("VALOR_LUCRO_PERDA"), 312, 22, 100);

    // Has to follow the creation of all the edits and buttons above, because it reads their
    // pointers to attach the events.
    ligaCampos();

    buildAbaRecebimentos();
    buildAbaInstrucoes();
    buildAbaBoleto();
    buildAbaComentarios();
    buildAbaConversao();
}

// The shortcut to a field of the list's current title. It asks the dataset anew on each call, so
// it follows that row rather than one remembered from the showing.
db::Field* TF_Titulo_Receber_Novo_Detalhe::campo(const char* nome) const
{
    return lista_.Q_Titulo_Receber->FieldByName(QLatin1String(nome));
}

// Tells whether the goods return wizard is working on this title. Saving and closing then leave
// the transaction and the closing question to the wizard.
bool TF_Titulo_Receber_Novo_Detalhe::modoDevolucao() const
{
    return assistente_ && assistente_->titulo_devolucao;
}

// ---------------------------------------------------------------------------------------------
// Creation

void TF_Titulo_Receber_Novo_Detalhe::FormCreate(QObject* sender)
{
    // The base prepares the form first; the steps below then add the commit hook, the companion
    // screens and the origin items.
    TF_DetailGrid2::FormCreate(sender);
    // Every save of the title (the button, Yes to the close question, New) carries the
    // observation in its transaction.
    OnCommit = [this](bool exclusao) {
        if (!exclusao && Q_Observacao->Active())
            Q_Observacao->ApplyUpdates();
    };
    // Created without an owner, so the destructor has to delete it.
    instrucao_ = new TF_Titulo_Receber_Novo_Detalhe_Instrucao(nullptr);
    F_Titulo_Receber_Novo_Detalhe_Instrucao = instrucao_;
    // Gives the instruction screen the very dataset edited here, so both work on one row.
    instrucao_->TituloMainTable = lista_.Q_Titulo_Receber;
    assistente_ = new TF_DevolucaoMercadoriaAssistente(nullptr);
    assistente_->hide();
    F_DevolucaoMercadoriaAssistente = assistente_;

    // The two lists run in parallel: the text at a position belongs to the code at the same
    // position. Other methods test ItemIndex 0, 1 and 2 for D, P and F, so the first three must
    // keep their places.
    QStringList itens{QStringLiteral("Diversos"), QStringLiteral("Previsões"), QStringLiteral("Faturamento"),
                      QStringLiteral("Contrato"), QStringLiteral("Adiantamento")};
    QStringList valores{QStringLiteral("D"), QStringLiteral("P"), QStringLiteral("F"), QStringLiteral("T"), QStringLiteral("A")};
    // The item for M goes before O, so O is at index 5 without it and at 6 with it. Ask for it by
    // its value, not by its index.
    if (configuracao("UTILIZA_ACADEMICO").toInt() == 1) {
        itens << QStringLiteral("Mensalidades");
        valores << QStringLiteral("M");
    }
    itens << QStringLiteral("Conversão");
    valores << QStringLiteral("O");
    AdrockDBRadioGroup1->SetItems(itens);
    AdrockDBRadioGroup1->SetValues(valores);

    // While this is set, FormShow skips the base showing and the focus, and VerificaSituacaoNota
    // throws its text instead of opening a dialog.
    ImpressaoBoletoPelaTelaTituloReceber = false;
    vErroHomologacao = false;
}

// ---------------------------------------------------------------------------------------------
// Showing

void TF_Titulo_Receber_Novo_Detalhe::FormShow(QObject* sender)
{
    db::Query* q = lista_.Q_Titulo_Receber;
    // Raised for the whole of the setup because the widget is not visible yet, and
    // ConfiguraEnvioAprovacao does nothing unless Showing answers true.
    mostrando_ = true;
    // Lowers the flag when the method is left by any path, an exception included. Otherwise the
    // screen would count as showing for good.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{mostrando_};

    // These percentages come from the collection species in DBEdit8Exit and are used by
    // DBEdit4Exit. Those of the title shown before must not reach this one.
    mora = 0;
    multa = 0;
    {
        // Both settings are kept in members because later handlers use them: the first chooses
        // between the commitment and the accounting account rules, the second is passed on by
        // conta. Without a configuration row both count as 0.
        Consulta c({QStringLiteral("SELECT PLANO_CONTAS_UNIFICADO,"), QStringLiteral("UTILIZA_EMPRESA_LOCAL"),
                    QStringLiteral("FROM QUIRA.CONFIG_QUIRA C")});
        db::Query& r = c.abre();
        plano_contas_unificado_ = r.IsEmpty() ? 0 : r.Fields(0)->AsInteger();
        nUtilizaEmpresaLocal = r.IsEmpty() ? 0 : r.Fields(1)->AsInteger();
    }
    // The same field holds a commitment or an accounting account, depending on the plan in use, so
    // the label has to say which.
    Label4->SetCaption(plano_contas_unificado_ == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));

    // Closed before the parameter changes and opened after it, so the rows read belong to the
    // current title. The queries below follow the same pattern.
    Q_Documento->Close();
    ligaNumero(Q_Documento->ParamByName(QStringLiteral("Sequencial")), campo("CHAVE")->Value());
    Q_Documento->Open();

    Q_Parametros->Close();
    ligaNumero(Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA")), campo("CODIGO_EMPRESA")->Value());
    Q_Parametros->Open();
    // No parameter row and a default species of 0 both mean that the company has no default
    // collection species; the date's label then reads "Movimento".
    const bool semEspeciePadrao = Q_Parametros->IsEmpty() || Q_Parametros->FieldByName(QStringLiteral("CODIGO_ESPECIE_COBRANCA"))->AsFloat() == 0;
    Label5->SetCaption(semEspeciePadrao ? QStringLiteral("Movimento") : QStringLiteral("Emissão"));
    Q_ParametroQuery->Close();
    ligaNumero(Q_ParametroQuery->ParamByName(QStringLiteral("codigo_empresa")), campo("CODIGO_EMPRESA")->Value());
    Q_ParametroQuery->Open();

    // Set before the base showing runs, so the base already finds the first field.
    FirstTabField = DBEdit11;
    // When the screen is used only to print a boleto, the base showing is left out, as is the
    // focus further down.
    if (!ImpressaoBoletoPelaTelaTituloReceber)
        TF_DetailGrid2::FormShow(sender);
    MainTable = q;

    // A new title is left out here. For a stored one the call settles whether the cost object is
    // fixed, free to choose or empty, and it also puts a title that is only being browsed into
    // edit state.
    if (q->State() != db::dsInsert && plano_contas_unificado_ == 1)
        verifica_conta_contabil(campo("CODIGO_EMPENHO")->AsFloat());

    Panel8->SetVisible(!campo("SEQ_CONTA_CORRESPONDENTE")->IsNull());

    Q_Baixa->Close();
    // The statement may not have been given; opening a query without SQL would fail, so it then
    // stays closed and temLinha answers false.
    if (Q_Baixa->SQL().Count() > 0) {
        ligaNumero(Q_Baixa->ParamByName(QStringLiteral("sequencial")), campo("CHAVE")->Value());
        Q_Baixa->Open();
    }
    Q_Bordero->Close();
    if (Q_Bordero->SQL().Count() > 0) {
        ligaNumero(Q_Bordero->ParamByName(QStringLiteral("sequencial")), campo("SEQUENCIAL_BORDERO")->Value());
        ligaNumero(Q_Bordero->ParamByName(QStringLiteral("sequencial_titulo_receber")), campo("CHAVE")->Value());
        Q_Bordero->Open();
    }
    // The negotiation tab is of use only when the title is in a bordero; a closed or empty query
    // hides it.
    TabSheet4->SetTabVisible(temLinha(Q_Bordero));
    // The key is bound by the BeforeOpen hook set in buildDatasets, which is why no parameter is
    // set here.
    Q_Instrucao->Close();
    Q_Instrucao->Open();
    Q_Observacao->Close();
    ligaNumero(Q_Observacao->ParamByName(QStringLiteral("SEQUENCIAL")), campo("CHAVE")->Value());
    Q_Observacao->Open();
    // Details of the list's row: they follow it from here on.
    for (db::Query* detalhe : {Q_Comissao, Q_HistCancelamentoBaixa})
        if (!detalhe->Active())
            detalhe->Open();

    // The observations belong to cooperatives: the tab shows only when a cooperative code above 0
    // is configured.
    TabSheet3->SetTabVisible(configuracao("CODIGO_COOPERATIVA").toDouble() > 0);

    // Must be open before Q_Resumo and before aplicaR10, as both take the two foreign currencies
    // of the receipts from it.
    Q_ConfigQuira->Close();
    ligaNumero(Q_ConfigQuira->ParamByName(QStringLiteral("sequencial_titulo_receber")), campo("CHAVE")->Value());
    Q_ConfigQuira->Open();
    Q_Resumo->Close();
    if (Q_Resumo->SQL().Count() > 0) {
        ligaNumero(Q_Resumo->ParamByName(QStringLiteral("sequencial")), campo("CHAVE")->Value());
        ligaNumero(Q_Resumo->ParamByName(QStringLiteral("moeda_internacional1")),
                   Q_ConfigQuira->FieldByName(QStringLiteral("MOEDA_INTERNACIONAL1"))->Value());
        ligaNumero(Q_Resumo->ParamByName(QStringLiteral("moeda_internacional2")),
                   Q_ConfigQuira->FieldByName(QStringLiteral("MOEDA_INTERNACIONAL2"))->Value());
        Q_Resumo->Open();
    }

    {
        // Fills the label beside the client code. Without a matching client the label is emptied,
        // so it cannot go on showing the previous title's client.
        Consulta c({QStringLiteral("SELECT /*PRG #4050*/ CGC, razao_social FROM QUIRA_FIN.Cliente"),
                    QStringLiteral("WHERE Codigo_Cliente = :cliente")});
        ligaNumero(c[QStringLiteral("cliente")], campo("CODIGO_CLIENTE")->Value());
        db::Query& r = c.abre();
        Label32->SetCaption(r.IsEmpty() ? QString() : r.FieldByName(QStringLiteral("CGC"))->AsString());
    }

    PageControl1->SetActivePage(TabSheet1);

    // A stored commitment refused (an account deactivated since) shows its warning; the showing
    // goes on, so that the screen is not left half set up.
    if (!campo("CODIGO_EMPENHO")->IsNull()) {
        try {
            DBEdit3Exit(DBEdit3);
        } catch (const EAbort&) {
        }
    }
    // Entering and then leaving makes the old and the new bank equal. The exit thus refreshes the
    // bank's name but sees no change of bank and proposes no default account over the stored one.
    DBEdit27Enter(DBEdit27);
    DBEdit27Exit(DBEdit27);
    // Refreshes the company's name and its parameters, and shows the cost object controls when the
    // company requires one.
    DBEdit30Exit(DBEdit30);

    TabSheet7->SetTabVisible(configuracao("CONTROLA_LUCRO_PERDA").toInt() == 1);
    reabre(Q_Indice);

    // A title that has an instruction changing the field letter T gets its discount closed, so the
    // discount is then changed through instructions and not here.
    HabilitaDesconto(!PossuiInstrucaoCampo(QStringLiteral("T")));   // R1
    // Needs R1 before it, since it looks at whether the discount edit is enabled.
    AjustaDataDesconto();                                             // R2
    // Sets the title's general access; the rules after it then adjust single fields, so they must
    // stay behind it.
    aplicaR3();
    aplicaR4();

    // Cleared at each showing, because passosDoFechamento reads both to decide which search of the
    // list to run again.
    gerou_parcela = 0;
    gerou_abatimento_integral = 0;

    aplicaR5();
    aplicaR6();
    // The four controls of the account field share one visibility, taken from the label, so they
    // cannot end up half shown.
    lbContaCorrente->SetVisible(configuracao("CONTA_CORRENTE_TITULO_RECEBER").toInt() == 1);   // R7
    DBEdit17->SetVisible(lbContaCorrente->Visible());
    b_conta_corrente->SetVisible(lbContaCorrente->Visible());
    DBText27->SetVisible(lbContaCorrente->Visible());
    const QVariant moedaNacional = configuracao("MOEDA_NACIONAL");
    // A title without a currency is not foreign here. Without the null test it would be compared
    // as 0 and differ from the national code.
    const bool estrangeira = !campo("CODIGO_INDICE")->IsNull() && campo("CODIGO_INDICE")->AsFloat() != moedaNacional.toDouble();
    Label45->SetVisible(estrangeira);   // R8
    DBText28->SetVisible(estrangeira);
    // Relies on Q_Baixa opened above and on the access already applied to the currency button.
    aplicaR9();
    aplicaR10();

    DBEdit30Exit(DBEdit30);

    // A stored title that has an advance reimbursement row keeps its client: the edit becomes
    // read-only and the lookup is switched off.
    if (q->State() == db::dsEdit) {
        Consulta c({QStringLiteral("select * from quira_fin.Adiantamento_Resarcimento where sequencial_titulo_receber = "
                                   ":sequencial_titulo_receber ")});
        ligaNumero(c[QStringLiteral("sequencial_titulo_receber")], campo("CHAVE")->Value());
        if (!c.abre().IsEmpty()) {
            DBEdit2->SetReadOnly(true);
            b_cliente->SetEnabled(false);
        }
    }

    // The starting point for finding out later whether bank, account or local company changed. It
    // is taken after the exits above, which may themselves have written to the row.
    Conta.old_banco = campo("CODIGO_BANCO")->AsFloat();
    Conta.old_conta = campo("SEQUENCIAL_CONTA_CORRENTE")->AsFloat();
    Conta.old_empresa_local = campo("CODIGO_EMPRESA_LOCAL")->AsFloat();
    // Setting up the row can raise the flag through the account number link; clearing it here
    // leaves only the user's own changes to start a search.
    Conta.PesquisarConta = false;

    aplicaR11();
    // The letter L stands for the local company in the instructions: one such instruction on the
    // title closes that field.
    HabilitaEmpresaLocal(!PossuiInstrucaoCampo(QStringLiteral("L")));   // R12
    if (!ImpressaoBoletoPelaTelaTituloReceber)
        FocaPrimeiroCampo();

    reabre(qryTituloReceberBoleto);
    DBTextMoeda1->SetVisible(campo("CODIGO_INDICE")->AsFloat() != moedaNacional.toDouble());
    DBTextMoeda2->SetVisible(DBTextMoeda1->Visible());

    Q_ParametrosVenda->Close();
    ligaNumero(Q_ParametrosVenda->ParamByName(QStringLiteral("codigo_empresa")), campo("CODIGO_EMPRESA")->Value());
    Q_ParametrosVenda->Open();

    // One follow-up screen per record screen: the previous showing's goes first.
    if (acompanhamento_ && F_Acompanhamento_Titulo_Receber == acompanhamento_)
        F_Acompanhamento_Titulo_Receber = nullptr;
    // The global pointer is cleared first so that it does not point at a deleted screen while the
    // new one is being built.
    delete acompanhamento_;
    acompanhamento_ = new TF_Acompanhamento_Titulo_Receber(this);
    F_Acompanhamento_Titulo_Receber = acompanhamento_;

    // The rules from here on mostly close controls, so they come after those that may open them.
    aplicaR14();
    HabilitaDataEmissao();   // R15
    ConfiguraEnvioAprovacao();   // R16
    aplicaR17ouR18();

    // Collapses the commission panel: without alignment its height can be set to 0 and stays
    // there.
    Pnl_ComissaoConversao->SetAlign(ui::alNone);
    Pnl_ComissaoConversao->SetHeight(0);
    // Comes last, as a rule running after it could open a control again on a screen meant only for
    // consultation.
    if (SomenteConsulta)
        AplicaSomenteConsulta();
}

// Counts the setup in FormShow as showing, though the widget only becomes visible afterwards.
bool TF_Titulo_Receber_Novo_Detalhe::Showing() const
{
    return mostrando_ || isVisible();
}

// ---------------------------------------------------------------------------------------------
// The rules

void TF_Titulo_Receber_Novo_Detalhe::aplicaR3()
{
    db::Query* q = lista_.Q_Titulo_Receber;
    const bool inserindo = q->State() == db::dsInsert;
    const QString origem = campo("ORIGEM")->AsString();
    QVariant direito;
    // The user's own right to change titles is looked up only for stored titles of an origin other
    // than F, M and P. In the other cases direito stays an invalid QVariant, and the column is
    // decided from the state and the origin.
    if (!inserindo && origem != QLatin1String("F") && origem != QLatin1String("M") && origem != QLatin1String("P"))
        direito = BuscaValor(SqlTable(QStringLiteral("QUIRA_RH.FUNCIONARIO")), "ALTERAR_TITULO", SqlColumn(QStringLiteral("USERNAME")),
                             SqlCondition(), UsuarioBanco());
    // Chooses one column of the access table; the notes below then carry the exceptions that
    // AplicaAcesso takes into account. HabilitaEdicaoTitulo builds the same notes, so keep the two
    // in step.
    const ColunaAcesso coluna = ColunaDoTitulo(inserindo, origem, direito);
    NotasAcesso notas;
    notas.replicacaoDados = configuracao("UTILIZA_REPLICACAO_DADOS").toInt() == 1;
    notas.semEspeciePadrao = Q_Parametros->IsEmpty() || Q_Parametros->FieldByName(QStringLiteral("CODIGO_ESPECIE_COBRANCA"))->AsFloat() == 0;
    // An invoice title counts as billed outside only when it has both an integration date and an
    // external record number.
    notas.faturadoExterno = origem == QLatin1String("F") && !campo("DATA_INTEGRACAO")->IsNull() && !campo("NUMERO_RECNO_DATAFLEX")->IsNull();
    AplicaAcesso(*this, coluna, notas);
}

void TF_Titulo_Receber_Novo_Detalhe::aplicaR4()
{
    // Concerns only titles of origin D that have a collection species; for the others the bank
    // stays as R3 left it.
    if (campo("ORIGEM")->AsString() != QLatin1String("D") || campo("ID_ESPECIE_COBRANCA")->IsNull())
        return;
    Consulta c({QStringLiteral("SELECT /*PRG #4050*/ tipo, codigo_banco, percentual_mora_diaria, multa "),
                QStringLiteral("  FROM QUIRA_FIN.ESPECIE_COBRANCA"), QStringLiteral(" WHERE id_especie_cobranca = :id_especie_cobranca")});
    ligaNumero(c[QStringLiteral("id_especie_cobranca")], campo("ID_ESPECIE_COBRANCA")->Value());
    db::Query& r = c.abre();
    // A species of type CO decides the bank, so the bank cannot be typed. A title that already has
    // a correspondent bank is exempt, and so is one whose species is not found.
    const bool bloqueia = !r.IsEmpty() && r.FieldByName(QStringLiteral("TIPO"))->AsString() == QLatin1String("CO") &&
                          campo("BANCO_CORRESPONDENTE")->IsNull();
    DBEdit27->SetEnabled(!bloqueia);
    b_banco->SetEnabled(!bloqueia);
    DBEdit27->SetColor(bloqueia ? ui::clBtnFace : ui::clWindow);
}

void TF_Titulo_Receber_Novo_Detalhe::aplicaR5()
{
    // Applies only under the billing method METODO_C and reopens the title's number, so it must
    // run after R3.
    if (configuracao("CALCULO_FATURAMENTO").toString() != QLatin1String("METODO_C"))
        return;
    // Read from the table rather than from the row on the screen, so the decision rests on what is
    // stored. An unsaved title finds no row and changes nothing.
    Consulta c({QStringLiteral("SELECT /*PRG #4050*/ numero_recno_dataflex, data_integracao, origem  FROM quira_fin.titulo_receber "),
                QStringLiteral(" Where sequencial_titulo_receber = :sequencial_titulo_receber ")});
    ligaNumero(c[QStringLiteral("sequencial_titulo_receber")], campo("CHAVE")->Value());
    db::Query& r = c.abre();
    if (r.IsEmpty())
        return;
    // Either an external record number alone is enough, or an integration date on a title of
    // origin F.
    if (!r.Fields(0)->IsNull() || (!r.Fields(1)->IsNull() && r.Fields(2)->AsString() == QLatin1String("F"))) {
        DBEdit1->SetEnabled(true);
        Abre(DBEdit1, nullptr);
    }
}

void TF_Titulo_Receber_Novo_Detalhe::aplicaR6()
{
    // Only the first origin depends on the emitter setting; for the others the emitter keeps the
    // access it already has.
    if (AdrockDBRadioGroup1->ItemIndex() != 0)
        return;
    Consulta c({QStringLiteral("select /*PRG #4050*/ UTILIZA_EMITENTE_TITULO"), QStringLiteral("from quira.config_quira")});
    db::Query& r = c.abre();
    const bool usa = !r.IsEmpty() && r.Fields(0)->AsInteger() != 0;
    DBEdit14->SetEnabled(usa);
    b_emitente->SetEnabled(usa);
    DBEdit14->SetColor(usa ? ui::clWindow : ui::clBtnFace);
}

void TF_Titulo_Receber_Novo_Detalhe::aplicaR9()
{
    // This rule may only narrow the access. If an earlier rule closed the currency, going on would
    // open it again for a title without receipts.
    if (!b_indice->Enabled())
        return;
    // Once something has been received, the currency is fixed, since those amounts were recorded
    // against it.
    const bool recebido = temLinha(Q_Baixa);
    DBEdit13->SetEnabled(!recebido);
    b_indice->SetEnabled(!recebido);
    DBEdit13->SetColor(recebido ? ui::clBtnFace : ui::clWindow);
}

void TF_Titulo_Receber_Novo_Detalhe::aplicaR10()
{
    Consulta c({
        QStringLiteral("select /*PRG #4050*/ (select cifra from quira_fin.indice where codigo_indice = c.moeda_nacional) cifra_nacional, "),
        QStringLiteral("       (select cifra from quira_fin.indice where codigo_indice = c.moeda_estrangeira1) cifra_estrangeira1, "),
        QStringLiteral("       (select cifra from quira_fin.indice where codigo_indice = c.moeda_estrangeira2) cifra_estrangeira2, "),
        QStringLiteral("       c.conta_moeda_internacional, "),
        QStringLiteral("       (select cifra from quira_fin.indice where codigo_indice = :moeda1) cifra_internacional1, "),
        QStringLiteral("       (select cifra from quira_fin.indice where codigo_indice = :moeda2) cifra_internacional2 "),
        QStringLiteral("  from quira.config_quira c "),
    });
    // The currencies of the receipts come from Q_ConfigQuira; without a row there, null is bound
    // and the two signs come back null.
    ligaNumero(c[QStringLiteral("moeda1")], Q_ConfigQuira->IsEmpty() ? QVariant() : Q_ConfigQuira->FieldByName(QStringLiteral("MOEDA_INTERNACIONAL1"))->Value());
    ligaNumero(c[QStringLiteral("moeda2")], Q_ConfigQuira->IsEmpty() ? QVariant() : Q_ConfigQuira->FieldByName(QStringLiteral("MOEDA_INTERNACIONAL2"))->Value());
    db::Query& r = c.abre();
    // Moves the open amount line as a whole and fits the panel's height to it. The branches below
    // pick the numbers by how many foreign lines stand above.
    auto posiciona = [this](int topo, int altura) {
        for (ui::TControl* e : std::initializer_list<ui::TControl*>{Label19, DBText8, DBText18, DBText39})
            e->SetTop(topo);
        Panel4->SetHeight(altura);
    };
    // Shows or hides the first and the second foreign line, each with its label and its two texts.
    auto linhas = [this](bool primeira, bool segunda) {
        for (ui::TControl* e : std::initializer_list<ui::TControl*>{LbEstrangeira1, DBText29, DBText22})
            e->SetVisible(primeira);
        for (ui::TControl* e : std::initializer_list<ui::TControl*>{LbEstrangeira2, DBText30, DBText32})
            e->SetVisible(segunda);
    };
    if (r.IsEmpty()) {
        linhas(false, false);
        posiciona(58, 74);
        return;
    }
    auto texto = [&r](const char* nome) { return r.FieldByName(QLatin1String(nome))->AsString(); };
    auto cifra = [](const QString& s) { return QStringLiteral(" (") + s + QStringLiteral(") "); };
    // Adds to the present caption, giving for example "Moeda Nacional (R$) ". passosDoFechamento
    // puts the plain captions back; without that, each showing would add one more sign.
    lbMoedaNacional->SetCaption(lbMoedaNacional->Caption() + cifra(texto("CIFRA_NACIONAL")));
    lbMoedaEstrangeira->SetCaption(campo("CIFRA")->AsString());
    const QVariant moedaNacional = configuracao("MOEDA_NACIONAL");
    MostraPaineisMoeda(campo("CODIGO_INDICE")->AsFloat() != moedaNacional.toDouble());

    // Tells whether the title really had receipts in a first and a second foreign currency, as
    // opposed to what the configuration merely allows.
    const bool temInter1 = !r.FieldByName(QStringLiteral("CIFRA_INTERNACIONAL1"))->IsNull();
    const bool temInter2 = !r.FieldByName(QStringLiteral("CIFRA_INTERNACIONAL2"))->IsNull();
    const int contaInternacional = r.FieldByName(QStringLiteral("CONTA_MOEDA_INTERNACIONAL"))->AsInteger();
    const bool semRecebimento = !temInter1 && !temInter2;
    // No foreign currency configured, no international account and no foreign receipt: only the
    // national line remains, at its base position of 58.
    if (r.FieldByName(QStringLiteral("CIFRA_ESTRANGEIRA1"))->IsNull() && contaInternacional == 0 && semRecebimento) {
        linhas(false, false);
        posiciona(58, 74);
    } else if (contaInternacional != 1 && semRecebimento) {
        // Without foreign receipts but with currencies configured, the lines carry the configured
        // signs. Their visibility is not touched in this branch.
        LbEstrangeira1->SetCaption(LbEstrangeira1->Caption() + cifra(texto("CIFRA_ESTRANGEIRA1")));
        LbEstrangeira2->SetCaption(LbEstrangeira2->Caption() + cifra(texto("CIFRA_ESTRANGEIRA2")));
        posiciona(76, 93);
        // The amounts go 2 pixels below the label's top of 76, so this must follow posiciona,
        // which had set them level with it.
        for (ui::TControl* e : std::initializer_list<ui::TControl*>{DBText8, DBText18, DBText39})
            e->SetTop(78);
    } else if (temInter1 && temInter2) {
        // Receipts in two currencies: both lines are named after the currencies actually received
        // and the open amount moves down to 87.
        LbEstrangeira1->SetCaption(LbEstrangeira1->Caption() + cifra(texto("CIFRA_INTERNACIONAL1")));
        LbEstrangeira2->SetCaption(LbEstrangeira2->Caption() + cifra(texto("CIFRA_INTERNACIONAL2")));
        linhas(true, true);
        posiciona(87, 104);
    } else if (temInter1 || temInter2) {
        // With a single foreign currency, only the line that has a sign is shown, and the panel
        // needs less height than for two.
        if (temInter1) {
            LbEstrangeira1->SetCaption(LbEstrangeira1->Caption() + cifra(texto("CIFRA_INTERNACIONAL1")));
            linhas(true, false);
        } else {
            LbEstrangeira2->SetCaption(LbEstrangeira2->Caption() + cifra(texto("CIFRA_INTERNACIONAL2")));
            linhas(false, true);
        }
        posiciona(73, 87);
    } else {
        // Reached only when the international account option is 1 and the title has no foreign
        // receipt, since the earlier branches take the other combinations.
        linhas(false, false);
        posiciona(60, 80);
    }
}

// Arranges the summary for a title in national or in foreign currency. Called on showing and again
// when the value is left, so it sets the full layout each time instead of relying on the present
// one.
void TF_Titulo_Receber_Novo_Detalhe::MostraPaineisMoeda(bool estrangeira)
{
    pMoedaNacional->SetVisible(true);
    pCotacao->SetVisible(estrangeira);
    pMoedaEstrangeira->SetVisible(estrangeira);
    if (estrangeira) {
        // The national panel is raised last and so lies on top of the other two.
        pCotacao->raise();
        pMoedaEstrangeira->raise();
        pMoedaNacional->raise();
        pCotacao->SetLeft(602);
        pMoedaEstrangeira->SetLeft(680);
        pMoedaNacional->SetLeft(185);
        // From 185 the narrow panel reaches 185 + 409 = 594 and leaves the quotation panel at 602
        // free. With the two others hidden it takes the full 608.
        pMoedaNacional->SetWidth(409);
    } else {
        pMoedaNacional->SetWidth(608);
    }
}

void TF_Titulo_Receber_Novo_Detalhe::aplicaR11()
{
    // The origin can be chosen only while a title is being inserted and is not an invoice one, and
    // then only between D and P. The other origins are set elsewhere or are already fixed.
    const bool escolhe = campo("ORIGEM")->AsString() != QLatin1String("F") && lista_.Q_Titulo_Receber->State() == db::dsInsert;
    for (int i = 0; i < AdrockDBRadioGroup1->ItemCount(); ++i) {
        const QString v = AdrockDBRadioGroup1->ButtonValue(i);
        AdrockDBRadioGroup1->SetItemEnabled(i, escolhe && (v == QLatin1String("D") || v == QLatin1String("P")));
    }
}

void TF_Titulo_Receber_Novo_Detalhe::aplicaR14()
{
    // A title that comes from a shipping list takes its origin, client and companies from there,
    // so these are closed. A null number reads as 0 and leaves them alone.
    if (campo("SEQUENCIAL_ROMANEIO")->AsFloat() == 0)
        return;
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{AdrockDBRadioGroup1, DBEdit2, b_cliente, DBEdit11, b_Local, DBEdit30, b_empresa})
        c->SetEnabled(false);
    DBEdit2->SetColor(ui::clBtnFace);
}

void TF_Titulo_Receber_Novo_Detalhe::aplicaR17ouR18()
{
    // A manual title of origin D that has left status P is locked as a whole. The supplier's
    // boleto rule is applied only when that lock is not.
    if (campo("MANUAL")->AsInteger() == 1 && campo("ORIGEM")->AsString() == QLatin1String("D") &&
        campo("SITUACAO_APROVACAO")->AsString() != QLatin1String("P"))
        HabilitaEdicaoTitulo(false);
    else
        BloqueiaBoletoFornecedor();
}

// Opens or closes the title as a whole by applying the column of a new title or the locked one,
// with the same notes that aplicaR3 uses.
void TF_Titulo_Receber_Novo_Detalhe::HabilitaEdicaoTitulo(bool habilita)
{
    NotasAcesso notas;
    notas.replicacaoDados = configuracao("UTILIZA_REPLICACAO_DADOS").toInt() == 1;
    notas.semEspeciePadrao = Q_Parametros->IsEmpty() || Q_Parametros->FieldByName(QStringLiteral("CODIGO_ESPECIE_COBRANCA"))->AsFloat() == 0;
    notas.faturadoExterno = campo("ORIGEM")->AsString() == QLatin1String("F") && !campo("DATA_INTEGRACAO")->IsNull() &&
                            !campo("NUMERO_RECNO_DATAFLEX")->IsNull();
    AplicaAcesso(*this, habilita ? ColunaAcesso::Novo : ColunaAcesso::Travado, notas);
}

void TF_Titulo_Receber_Novo_Detalhe::ConfiguraEnvioAprovacao()
{
    // Also called from the origin's click, which may come while the screen is not shown; the flag
    // raised by FormShow lets the call during setup through.
    if (!Showing())
        return;
    // Three conditions must hold: the company demands approval of manual titles, the title is
    // manual, and the first origin is selected. Otherwise button and status panel are hidden and
    // nothing else changes.
    const bool obriga = !Q_Parametros->IsEmpty() && Q_Parametros->FieldByName(QStringLiteral("OBRIG_APROV_RECEBER_MANUAIS"))->AsInteger() == 1;
    const bool mostra = obriga && campo("MANUAL")->AsInteger() == 1 && AdrockDBRadioGroup1->ItemIndex() == 0;
    B_EnviarAprovacao->SetVisible(mostra);
    pnlSituacaoAprovacao->SetVisible(mostra);
    if (!mostra)
        return;
    MostraSituacaoAprovacao();
    // Status P means that the title is still being edited, so the button sends it for approval. In
    // any other status the same button brings it back to editing.
    if (campo("SITUACAO_APROVACAO")->AsString() == QLatin1String("P")) {
        B_EnviarAprovacao->SetCaption(QStringLiteral("Enviar Aprovação"));
        B_EnviarAprovacao->SetHint(QStringLiteral("Enviar Título para Aprovação"));
    } else {
        B_EnviarAprovacao->SetCaption(QStringLiteral("Retornar Edição"));
        B_EnviarAprovacao->SetHint(QStringLiteral("Retornar Enviar Título Edição"));
    }
}

// Sets every property again from the defaults, so that nothing remains of the status shown before,
// such as the label "Reprovação" after a title goes back to P.
void TF_Titulo_Receber_Novo_Detalhe::MostraSituacaoAprovacao()
{
    const QString s = campo("SITUACAO_APROVACAO")->AsString();
    Label36->SetCaption(QStringLiteral("Aprovação"));
    // White suits the coloured backgrounds; only N replaces it with black, because its background
    // is yellow.
    DBText_DESCRICAO_SITUACAO->SetFontColor(ui::clWhite);
    if (s == QLatin1String("N")) {
        DBText_DESCRICAO_SITUACAO->SetFontColor(ui::clBlack);
        DBText_DESCRICAO_SITUACAO->SetColor(ui::clYellow);
    } else if (s == QLatin1String("A")) {
        DBText_DESCRICAO_SITUACAO->SetColor(corAprovado);
    } else if (s == QLatin1String("R")) {
        DBText_DESCRICAO_SITUACAO->SetColor(ui::clRed);
        Label36->SetCaption(QStringLiteral("Reprovação"));
    } else {
        DBText_DESCRICAO_SITUACAO->SetColor(corPendente);
    }
}

// Tells whether the title has at least one instruction whose type changes the field with the given
// letter. Callers turn the answer around: a field governed by an instruction is closed to direct
// edits.
bool TF_Titulo_Receber_Novo_Detalhe::PossuiInstrucaoCampo(const QString& campoLetra)
{
    Consulta c({QStringLiteral("Select /*PRG# 4050*/ COUNT(1) liberado  "),
                QStringLiteral("  From  QUIRA_FIN.INSTRUCAO_TITULO   IT,"),
                QStringLiteral("        QUIRA_FIN.INSTRUCAO_COBRANCA IC "),
                QStringLiteral(" Where IT.CODIGO_INSTRUCAO_COBRANCA = IC.CODIGO_INSTRUCAO_COBRANCA "),
                QStringLiteral("   And IC.CAMPO_MODIFICACAO = :campo_modificacao"),
                QStringLiteral("   And IT.SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber")});
    // The letter is raised to upper case because the comparison in SQL distinguishes case; a
    // caller may pass "t" or "T".
    c[QStringLiteral("campo_modificacao")].SetAsString(campoLetra.toUpper());
    ligaNumero(c[QStringLiteral("sequencial_titulo_receber")], campo("CHAVE")->Value());
    db::Query& r = c.abre();
    return !r.IsEmpty() && r.Fields(0)->AsInteger() > 0;
}

void TF_Titulo_Receber_Novo_Detalhe::HabilitaEmpresaLocal(bool habilita)
{
    DBEdit11->SetEnabled(habilita);
    b_Local->SetEnabled(habilita);
    DBEdit11->SetColor(habilita ? ui::clWindow : ui::clMenu);
}

void TF_Titulo_Receber_Novo_Detalhe::HabilitaDesconto(bool habilita)
{
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{DBEdit7, DBDateEdit4}) {
        c->SetEnabled(habilita);
        c->SetColor(habilita ? ui::clWindow : ui::clMenu);
    }
}

// Keeps discount and discount date consistent: without a discount there is no limit date. It
// clears and closes only; the date is opened again by DBEdit7Enter when the user goes into the
// discount.
void TF_Titulo_Receber_Novo_Detalhe::AjustaDataDesconto()
{
    const bool semDesconto = campo("DESCONTO")->IsNull() || campo("DESCONTO")->AsFloat() == 0;
    db::Query* q = lista_.Q_Titulo_Receber;
    // The date is cleared only while the row can be written and the discount is open. A title
    // locked by an instruction keeps its date even if the discount is 0.
    if (DBEdit7->Enabled() && semDesconto && !campo("DATA_DESCONTO")->IsNull() &&
        (q->State() == db::dsInsert || q->State() == db::dsEdit))
        campo("DATA_DESCONTO")->Clear();
    if (!(DBEdit7->Enabled() && !semDesconto)) {
        DBDateEdit4->SetReadOnly(true);
        DBDateEdit4->SetColor(ui::clMenu);
    }
}

void TF_Titulo_Receber_Novo_Detalhe::HabilitaDataEmissao()
{
    // Without a rules object in the list the issue date stays closed. The three properties are set
    // together because rules before this one may have changed just one of them.
    const bool habilita = lista_.Regras && lista_.Regras->habilitarDataEmissao(*lista_.Q_Titulo_Receber);
    AdrockDBDateTimeEdit1->SetEnabled(habilita);
    AdrockDBDateTimeEdit1->SetReadOnly(!habilita);
    AdrockDBDateTimeEdit1->SetColor(habilita ? ui::clWindow : ui::clBtnFace);
}

void TF_Titulo_Receber_Novo_Detalhe::FocaPrimeiroCampo()
{
    // Takes the first control, in this order, that can take the focus and is not read-only. The
    // rules have to be applied before, or the focus might land on a field that is then closed. If
    // none fits, the focus stays where it is.
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{DBEdit11, DBEdit30, DBEdit12, DBEdit1, DBEdit2, DBEdit14, DBEdit16, DBEdit3,
                                                                DBEdit15, DBEdit8, DBEdit27, DBEdit17, DBEdit18, DBEdit19, DBEdit21,
                                                                DBEdit22, DBEdit23, DBEdit13, DBEdit4, DBEdit5, DBEdit6}) {
        if (c->CanFocus() && !SomenteLeitura(c)) {
            c->SetFocus();
            return;
        }
    }
}

void TF_Titulo_Receber_Novo_Detalhe::BloqueiaBoletoFornecedor()
{
    // A title authorised at a supplier keeps its boleto as it is: the whole panel is switched off
    // and only viewing and sending are given back, so the order of these calls matters.
    if (campo("SUPPLIER_CODIGO_AUTORIZACAO")->IsNull())
        return;
    HabilitaControles(pnlBoletoBotao, false);
    btnVisualizaBoleto->SetEnabled(true);
    btnEnvia->SetEnabled(true);
}

// Closes the edits and buttons among the control's children, recognised by their exact class
// names. A control of a class that is not listed keeps its state, so a new kind of edit has to be
// added here.
void TF_Titulo_Receber_Novo_Detalhe::DesabilitaEdicaoDetalhe(ui::TControl* componente)
{
    for (ui::TControl* c : componente->Controls()) {
        const QString classe = c->ClassName();
        if (classe == QLatin1String("TDBEdit") || classe == QLatin1String("TEdit") || classe == QLatin1String("TDBMemo")) {
            c->SetEnabled(false);
            c->SetColor(ui::clBtnFace);
        } else if (classe == QLatin1String("TDBCheckBox") || classe == QLatin1String("TSpeedButton") ||
                   classe == QLatin1String("TComboBox") || classe == QLatin1String("TDBComboBox") ||
                   classe == QLatin1String("TDBLookupComboBox")) {
            c->SetEnabled(false);
        }
    }
}

void TF_Titulo_Receber_Novo_Detalhe::AdrockDBRadioGroup1Change(QObject*)
{
    // The approval button depends on the selected origin, so it is settled again first.
    ConfiguraEnvioAprovacao();
    const int item = AdrockDBRadioGroup1->ItemIndex();
    // Opens what a previously selected origin may have closed; the branches below then settle
    // emitter, bank and document number.
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{DBEdit2, b_cliente, DBEdit3, b_empenho})
        c->SetEnabled(true);
    auto bancoAberto = [this] {
        DBEdit27->SetEnabled(true);
        DBEdit27->SetColor(ui::clWindow);
        b_banco->SetVisible(true);
    };
    auto emitenteAberto = [this] {
        DBEdit14->SetEnabled(true);
        DBEdit14->SetColor(ui::clWindow);
        b_emitente->SetEnabled(true);
    };
    // The third item, F: it is the only one that shows the number of the originating document.
    if (item == 2) {
        Label40->SetVisible(true);
        DBText26->SetVisible(true);
        emitenteAberto();
        bancoAberto();
    } else if (item == 1) {
        // The second item, P, is a forecast and has no client yet, so the code is cleared, but
        // only while the row may be written; on a row being browsed the assignment would fail.
        db::Query* q = lista_.Q_Titulo_Receber;
        if (q->State() == db::dsInsert || q->State() == db::dsEdit)
            campo("CODIGO_CLIENTE")->Clear();
        Label40->SetVisible(false);
        DBText26->SetVisible(false);
        emitenteAberto();
        bancoAberto();
    } else {
        bancoAberto();
        Label40->SetVisible(false);
        DBText26->SetVisible(false);
        // For the first origin the emitter follows the configuration; for the remaining ones this
        // call returns at once and the emitter stays as it is.
        aplicaR6();
    }
    // The account always follows the bank here, in access and in colour.
    DBEdit17->SetEnabled(DBEdit27->Enabled());
    DBEdit17->SetColor(DBEdit27->Color());
    b_conta_corrente->SetEnabled(DBEdit17->Enabled());
}

// Evaluates the two rules that depend on the title's instructions again, since those on record may
// have changed since the showing.
void TF_Titulo_Receber_Novo_Detalhe::regrasAposGravar()
{
    HabilitaDesconto(!PossuiInstrucaoCampo(QStringLiteral("T")));
    HabilitaEmpresaLocal(!PossuiInstrucaoCampo(QStringLiteral("L")));
}

// ---------------------------------------------------------------------------------------------
// New, save, exit, close

void TF_Titulo_Receber_Novo_Detalhe::B_NovoClick(QObject* sender)
{
    TF_DetailGrid2::B_NovoClick(sender);
    // The base has moved to a new row, but this label and the two percentages are not bound to it
    // and would keep the previous title's values.
    Label32->SetCaption(QString());
    b_parcela->SetEnabled(true);
    mora = 0;
    multa = 0;
    DBEdit30->SetEnabled(true);
    DBEdit30->SetColor(ui::clWindow);
    b_empresa->SetEnabled(true);
    // The list may come without a state object; when it has one, the link to a supplier advance is
    // dropped, as it belonged to the previous title.
    if (lista_.Estado)
        lista_.Estado->id_adiantamento_fornecedor = 0;
}

void TF_Titulo_Receber_Novo_Detalhe::B_GravaClick(QObject*)
{
    // Must come before anything is posted, so that what the exit handlers fill in still goes into
    // the save.
    ExecutaOnExit();
    // The observation row: an empty dataset gets one by the edit, which its post then removes
    // again unless it has a day and a value.
    if (Q_Observacao->Active()) {
        if (Q_Observacao->State() != db::dsEdit && Q_Observacao->State() != db::dsInsert)
            Q_Observacao->Edit();
        Q_Observacao->Post();
    }
    if (modoDevolucao()) {
        // The wizard's transaction holds the title and its observation.
        lista_.Q_Titulo_Receber->ApplyUpdates();
        // The title's row is applied before the observation, which refers to it by its key.
        if (Q_Observacao->Active())
            Q_Observacao->ApplyUpdates();
        // The caches are confirmed only after both writes went through. If the observation fails,
        // the title is still pending and can be sent again.
        lista_.Q_Titulo_Receber->CommitUpdates();
        if (Q_Observacao->Active())
            Q_Observacao->CommitUpdates();
        Close();
    } else {
        // The observation is written in the title's transaction, after the title (OnCommit, set
        // at creation): a failed save stores neither and keeps both in their caches.
        Grava();
        // Grava has already written these rows through OnCommit; this only marks them as saved, so
        // that FormClose does not ask about them again.
        if (Q_Observacao->Active())
            Q_Observacao->CommitUpdates();
        Close();
    }
    // Comes after both branches, because the instruction rules apply in either mode.
    regrasAposGravar();
}

void TF_Titulo_Receber_Novo_Detalhe::B_SairClick(QObject*)
{
    Close();
}

void TF_Titulo_Receber_Novo_Detalhe::FormClose(QObject* sender, ui::TCloseAction& Action)
{
    // With the wizard in charge there is no question to ask here, as the wizard decides what
    // becomes of the title.
    if (!modoDevolucao()) {
        // The base asks only about the title's row: an observation typed on an unchanged title would
        // be dropped without a word. Both are saved together, so one question covers both.
        const bool tituloAlterado = RegistroPrincipalAlterado();
        // Taken before the base closing runs, because its question may save or discard and so
        // change the answer. It covers rows already posted to the cache as well as one still being
        // typed.
        const bool observacaoAlterada =
            Q_Observacao->Active()
            && (Q_Observacao->UpdatesPending()
                || ((Q_Observacao->State() == db::dsEdit || Q_Observacao->State() == db::dsInsert)
                    && Q_Observacao->Modified()));
        TF_DetailGrid2::FormClose(sender, Action);
        // Asks only when the base had no reason to: the title itself is unchanged, the close has
        // not been cancelled and the table uses cached updates. So the user never gets two
        // questions for one closing.
        if (Action != ui::caNone && !tituloAlterado && observacaoAlterada && !NO_Update && MainTable
            && MainTable->CachedUpdates())
            forms::AskToSaveOnClose(*this, QStringLiteral("Dados alterados. Deseja gravar o registro?"), Action);
    }
    // A cancelled close keeps the screen, the list and the row being edited as they are.
    if (Action == ui::caNone)
        return;
    passosDoFechamento();
}

// Refreshes the list and puts the screen back for its next showing. FormClose skips it when the
// close is cancelled, since the screen then stays in use.
void TF_Titulo_Receber_Novo_Detalhe::passosDoFechamento()
{
    // Each search is optional in the list and runs only if the matching step was taken on this
    // showing. Both flags may be set, and the one for the instalments then runs last.
    if (gerou_abatimento_integral == 1 && lista_.Pesquisa)
        lista_.Pesquisa();
    if (gerou_parcela == 1 && lista_.PesquisaAbertos)
        lista_.PesquisaAbertos(numero);
    // Undoes the currency signs that aplicaR10 added to these captions.
    LbNacional->SetCaption(QStringLiteral("Liquidado"));
    LbEstrangeira1->SetCaption(QStringLiteral("Liquidado"));
    LbEstrangeira2->SetCaption(QStringLiteral("Liquidado"));
    lbMoedaNacional->SetCaption(QStringLiteral("Moeda Nacional"));
    if (lista_.Estado)
        lista_.Estado->id_adiantamento_fornecedor = 0;
}

void TF_Titulo_Receber_Novo_Detalhe::FormActivate(QObject* sender)
{
    TF_DetailGrid2::FormActivate(sender);
}

// ---------------------------------------------------------------------------------------------
// Title refresh

void TF_Titulo_Receber_Novo_Detalhe::AtualizaTituloReceber()
{
    RecarregaTituloReceber(false);
}

// Reads the title again and copies the values into the row being edited, without writing them back
// to the title. The cached update is sent with a substitute statement in place of the title's own,
// which makes the dataset take the new values as saved. The unnamed parameter has no effect.
void TF_Titulo_Receber_Novo_Detalhe::RecarregaTituloReceber(bool)
{
    db::Query* q = lista_.Q_Titulo_Receber;
    db::UpdateSql* upd = q->UpdateObject();
    // Kept so that the title's real update statement can be put back; while the substitute is in
    // place, a save of the title would not store it.
    const QString modifica = upd ? upd->ModifySQL().Text() : QString();
    // Runs on every way out, the early return included: the row is left in edit state and gets its
    // update statement back. It refers to the text by reference, so modifica must be declared
    // before it and thus outlives it.
    struct Restaura {
        db::Query* q;
        db::UpdateSql* upd;
        const QString& texto;
        ~Restaura()
        {
            // Going back to edit may fail, and an exception leaving a destructor during another
            // one's unwinding would end the program.
            try {
                if (q->State() != db::dsEdit && q->State() != db::dsInsert)
                    q->Edit();
            } catch (...) {
                // The failure that brought us here is the one to report.
            }
            if (upd)
                upd->ModifySQL().SetText(texto);
        }
    } restaura{q, upd, modifica};

    Consulta c({
        QStringLiteral(" SELECT /*PRG #4050*/ "),
        QStringLiteral("Titulo_Receber.*,"),
        QStringLiteral("B.NOME NOME_BANCO,"),
        QStringLiteral("CC.NUMERO_CONTA,"),
        QStringLiteral("CC.NOME NOME_CONTA_CORRENTE,"),
        QStringLiteral("BC.NOME NOME_BANCO_CORRESPONDENTE,"),
        QStringLiteral("CCC.NUMERO_CONTA NUMERO_CONTA_CORRES,"),
        QStringLiteral("CCC.NOME NOME_CONTA_CORRES,"),
        QStringLiteral("ESPECIE_COBRANCA.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,"),
        QStringLiteral("QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(:sequencial) VALOR_ATUALIZADO"),
        QStringLiteral("FROM QUIRA_FIN.Titulo_Receber Titulo_Receber"),
        QStringLiteral("LEFT JOIN QUIRA_FIN.BANCO B ON B.CODIGO_BANCO = Titulo_Receber.CODIGO_BANCO"),
        QStringLiteral("LEFT JOIN QUIRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = Titulo_Receber.SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral("LEFT JOIN QUIRA_FIN.BANCO BC ON BC.CODIGO_BANCO = Titulo_Receber.BANCO_CORRESPONDENTE"),
        QStringLiteral("LEFT JOIN QUIRA_FIN.CONTA_CORRENTE CCC ON CCC.SEQUENCIAL_CONTA_CORRENTE = Titulo_Receber.SEQ_CONTA_CORRESPONDENTE"),
        QStringLiteral("LEFT JOIN QUIRA_FIN.ESPECIE_COBRANCA ESPECIE_COBRANCA ON ESPECIE_COBRANCA.ID_ESPECIE_COBRANCA = Titulo_Receber.ID_ESPECIE_COBRANCA"),
        QStringLiteral("WHERE Titulo_Receber.SEQUENCIAL_TITULO_RECEBER = :sequencial"),
    });
    ligaNumero(c[QStringLiteral("sequencial")], campo("CHAVE")->Value());
    db::Query& r = c.abre();
    if (r.IsEmpty())
        return;
    // Comes before the substitute statement, which inserts a row under the same key 43.
    LimpaClausulaIn(43);
    if (q->State() != db::dsEdit && q->State() != db::dsInsert)
        q->Edit();
    // A harmless insert takes the place of the title's update, so that applying the cache has
    // something to run without touching the title.
    upd->ModifySQL().SetText(QStringLiteral("INSERT INTO quira.clausula_in(chave, numero) VALUES (43,1)"));
    // What was read belongs to the caller's transaction, which rolls back when the refresh
    // fails: the row then gets its own values back, or the next save would store the undone ones.
    std::vector<std::pair<db::Field*, QVariant>> anteriores;
    for (int i = 0; i < r.FieldCount(); ++i) {
        db::Field* origem = r.Fields(i);
        // Columns of the query that the list's dataset does not have are passed over, so the two
        // column lists need not match.
        if (db::Field* destino = q->FindField(origem->FieldName())) {
            // The old value is kept before it is overwritten, which lets the handler below put the
            // row back as it was.
            anteriores.emplace_back(destino, destino->Value());
            destino->SetValue(origem->Value());
        }
    }
    try {
        q->ApplyUpdates();
        q->CommitUpdates();
    } catch (...) {
        // The failed apply may have left the row out of edit state, and the values can only be put
        // back while it is in it. The exception then goes on to the caller, whose transaction it
        // concerns.
        if (q->State() != db::dsEdit && q->State() != db::dsInsert)
            q->Edit();
        for (const auto& [campoDaLinha, valor] : anteriores)
            campoDaLinha->SetValue(valor);
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// Invoice authorisation

void TF_Titulo_Receber_Novo_Detalhe::VerificaSituacaoNota(double p_sequencial_titulo_receber)
{
    // Follows the title to its outgoing invoice and on to the electronic one. Only the first row
    // found is looked at.
    Consulta c({QStringLiteral(" select nf.situacao, nf.numero_documento "),
                QStringLiteral("   from quira_fin.relacionamento_titulo_receber r, quira_mat.nota_saida ns, quira_nfe.nota_fiscal nf"),
                QStringLiteral("  where r.sequencial_nota_saida = ns.sequencial_nota_saida"),
                QStringLiteral("    and ns.id_nota_fiscal = nf.id_nota_fiscal"),
                QStringLiteral("    and r.sequencial_titulo_receber = :p_sequencial_titulo_receber")});
    c[QStringLiteral("p_sequencial_titulo_receber")].SetAsFloat(p_sequencial_titulo_receber);
    db::Query& r = c.abre();
    // No linked invoice is no obstacle; only one that exists in a status other than A stops the
    // boleto.
    if (r.IsEmpty() || r.FieldByName(QStringLiteral("SITUACAO"))->AsString() == QLatin1String("A"))
        return;
    const QString numeroNota = r.FieldByName(QStringLiteral("NUMERO_DOCUMENTO"))->AsString();
    // Printing from the title screen reports through the exception's text. Otherwise the user sees
    // the dialog first and the EAbort only stops the action, with nothing more to show.
    if (ImpressaoBoletoPelaTelaTituloReceber)
        throw Exception(MensagensDetalhe::NotaNaoAutorizada(numeroNota));
    ui::MessageDlg(MensagensDetalhe::NotaNaoAutorizadaVerifique(numeroNota), ui::mtError, ui::mbOKOnly);
    throw EAbort();
}

QString TF_Titulo_Receber_Novo_Detalhe::empresaEditada() const
{
    // The text in the edit, which can be ahead of the row's field while the user is still typing.
    return DBEdit30->Text();
}

QString TF_Titulo_Receber_Novo_Detalhe::objetoCustoEditado() const
{
    return DBEdit15->Text();
}

// Only makes the date read-only and grey. HabilitaDataEmissao also disables it, and opens it again
// when the rules allow.
void TF_Titulo_Receber_Novo_Detalhe::fechaDataEmissao()
{
    AdrockDBDateTimeEdit1->SetReadOnly(true);
    AdrockDBDateTimeEdit1->SetColor(ui::clBtnFace);
}

void TF_Titulo_Receber_Novo_Detalhe::fechaEmpresa()
{
    Fecha(DBEdit30, b_empresa);
}

void TF_Titulo_Receber_Novo_Detalhe::mostraPainelCorrespondente(bool visivel)
{
    Panel8->SetVisible(visivel);
}

// Finds the item by its code rather than its position, since the position of the later origins
// depends on the configuration. An unknown code changes nothing.
void TF_Titulo_Receber_Novo_Detalhe::habilitaOrigem(const QString& valor, bool habilitada)
{
    for (int i = 0; i < AdrockDBRadioGroup1->ItemCount(); ++i)
        if (AdrockDBRadioGroup1->ButtonValue(i) == valor)
            AdrockDBRadioGroup1->SetItemEnabled(i, habilitada);
}

// ---------------------------------------------------------------------------------------------
// Field edits and lookups

namespace {

const QString PrgTag = QStringLiteral("/*PRG #4050*/");

// The search shared by the company and the local company. Column 1 is the name and column 2 the
// code, so callers ask for result 2. The permission function limits it to companies open to the
// user.
QStringList sqlEmpresa()
{
    return {QStringLiteral("SELECT /*PRG #4050*/ razao_social \"Empresa\", codigo_empresa \"Código\""),
            QStringLiteral("  FROM QUIRA_FIS.Empresa Empresa"),
            QStringLiteral("WHERE razao_social like :wordsearch"),
            QStringLiteral("  AND QUIRA.PERMISSAO_EMPRESA(Empresa.Codigo_Empresa)=1 ")};
}

} // namespace

// Guards the exit handlers: they write to the row, which is possible only in these two states, so
// on a row being browsed they must leave it alone.
bool TF_Titulo_Receber_Novo_Detalhe::tituloEmEdicao() const
{
    const db::DataSetState s = lista_.Q_Titulo_Receber->State();
    return s == db::dsEdit || s == db::dsInsert;
}

// Builds a short-lived helper for each call. What has to last between calls, such as the old bank
// and the search flag, is therefore kept in the member Conta that is passed to it.
ContaTituloReceber TF_Titulo_Receber_Novo_Detalhe::conta()
{
    return ContaTituloReceber(*lista_.Q_Titulo_Receber, Conta, nUtilizaEmpresaLocal == 1);
}

// Never returns: it shows the message, puts the focus back on the refused field if it can take it,
// and throws EAbort. Callers rely on that and have no return after it.
void TF_Titulo_Receber_Novo_Detalhe::recusa(const QString& texto, ui::TMsgDlgType tipo, ui::TControl* foco)
{
    ui::MessageDlg(texto, tipo, ui::mbOKOnly);
    if (foco && foco->CanFocus())
        foco->SetFocus();
    throw EAbort();
}

namespace {

// The account number changed in the row, by typing or by a handler: what the account edit's change
// event sees.
class MudancaNumeroConta : public db::DataLink {
public:
    explicit MudancaNumeroConta(std::function<void()> mudou) : mudou_(std::move(mudou)) {}
    void RecordChanged(db::Field* field) override
    {
        // A notification without a field does not name the account number and is passed over. The
        // name is compared without regard to case, as datasets may report it either way.
        if (field && field->FieldName().compare(QLatin1String("NUMERO_CONTA"), Qt::CaseInsensitive) == 0)
            mudou_();
    }

private:
    std::function<void()> mudou_;
};

} // namespace

void TF_Titulo_Receber_Novo_Detalhe::ligaCampos()
{
    // Typing raises the edit's own change event, but a number set by a handler does not have to;
    // the link catches both. Being owned by the screen, it goes away with it.
    numeroContaLink_ = std::make_unique<MudancaNumeroConta>([this] { DBEdit17Change(DBEdit17); });
    numeroContaLink_->SetDataSource(lista_.DS_Titulo_Receber);
    // Ties an edit to its lookup button and to the method both should run, so the button and the
    // F3 key cannot drift apart.
    struct Pesquisa {
        ui::TDBEdit* edit;
        ui::TSpeedButton* botao;
        void (TF_Titulo_Receber_Novo_Detalhe::*clique)(QObject*);
    };
    const Pesquisa pesquisas[] = {
        {DBEdit11, b_Local, &TF_Titulo_Receber_Novo_Detalhe::b_LocalClick},
        {DBEdit30, b_empresa, &TF_Titulo_Receber_Novo_Detalhe::b_empresaClick},
        {DBEdit12, B_Especie, &TF_Titulo_Receber_Novo_Detalhe::B_EspecieClick},
        {DBEdit2, b_cliente, &TF_Titulo_Receber_Novo_Detalhe::b_clienteClick},
        {DBEdit14, b_emitente, &TF_Titulo_Receber_Novo_Detalhe::b_emitenteClick},
        {DBEdit16, b_representante, &TF_Titulo_Receber_Novo_Detalhe::b_representanteClick},
        {DBEdit3, b_empenho, &TF_Titulo_Receber_Novo_Detalhe::b_empenhoClick},
        {DBEdit15, b_objeto_custo, &TF_Titulo_Receber_Novo_Detalhe::b_objeto_custoClick},
        {DBEdit8, b_Especie_Cobranca, &TF_Titulo_Receber_Novo_Detalhe::b_Especie_CobrancaClick},
        {DBEdit27, b_banco, &TF_Titulo_Receber_Novo_Detalhe::b_bancoClick},
        {DBEdit13, b_indice, &TF_Titulo_Receber_Novo_Detalhe::b_indiceClick},
        {DBEdit17, b_conta_corrente, &TF_Titulo_Receber_Novo_Detalhe::b_conta_correnteClick},
    };
    for (const Pesquisa& p : pesquisas) {
        // Copied into locals because p refers to an array that is gone once this method returns,
        // while the events run much later.
        ui::TSpeedButton* botao = p.botao;
        auto clique = p.clique;
        botao->OnClick = [this, clique](QObject* s) { (this->*clique)(s); };
        // F3 in the edit does the same as the button, but only while the button is enabled; a
        // field closed by a rule cannot be changed by way of the keyboard.
        p.edit->OnKeyDown = [this, botao, clique](QObject*, int& key, ui::TShiftState) {
            if (key == Qt::Key_F3 && botao->Enabled())
                (this->*clique)(botao);
        };
    }
    // The invoice edits share the account edit's events.
    for (ui::TDBEdit* e : {DBEdit21, DBEdit22, DBEdit23}) {
        // Copies the key handler that the loop above has just given to DBEdit17, so this must come
        // after the loop. F3 in an invoice edit opens the account search.
        e->OnKeyDown = DBEdit17->OnKeyDown;
        e->OnChange = [this](QObject* s) { DBEdit17Change(s); };
        e->OnExit = [this](QObject* s) { DBEdit17Exit(s); };
    }
    DBEdit11->OnExit = [this](QObject*) { DBEdit11Exit(); };
    DBEdit30->OnExit = [this](QObject* s) { DBEdit30Exit(s); };
    DBEdit12->OnExit = [this](QObject* s) { DBEdit12Exit(s); };
    DBEdit2->OnExit = [this](QObject* s) { DBEdit2Exit(s); };
    edtCedente->OnExit = [this](QObject* s) { edtCedenteExit(s); };
    DBEdit14->OnExit = [this](QObject* s) { DBEdit14Exit(s); };
    DBEdit16->OnExit = [this](QObject* s) { DBEdit16Exit(s); };
    DBEdit3->OnExit = [this](QObject* s) { DBEdit3Exit(s); };
    DBEdit15->OnExit = [this](QObject* s) { DBEdit15Exit(s); };
    DBEdit8->OnExit = [this](QObject* s) { DBEdit8Exit(s); };
    DBEdit27->OnEnter = [this](QObject* s) { DBEdit27Enter(s); };
    DBEdit27->OnExit = [this](QObject* s) { DBEdit27Exit(s); };
    DBEdit17->OnChange = [this](QObject* s) { DBEdit17Change(s); };
    DBEdit17->OnExit = [this](QObject* s) { DBEdit17Exit(s); };
    DBEdit13->OnExit = [this](QObject* s) { DBEdit13Exit(s); };
    AdrockDBDateTimeEdit2->OnExit = [this](QObject* s) { AdrockDBDateTimeEdit2Exit(s); };
    DBEdit4->OnExit = [this](QObject* s) { DBEdit4Exit(s); };
    DBEdit7->OnEnter = [this](QObject* s) { DBEdit7Enter(s); };
    DBEdit7->OnExit = [this](QObject* s) { DBEdit7Exit(s); };
    // Leaving the exchange closing value runs the discount's handler too, so the discount and its
    // date are settled again there.
    DBEdit20->OnExit = [this](QObject* s) { DBEdit7Exit(s); };
    DBLookupComboBox3->OnExit = [this](QObject* s) { DBLookupComboBox3Exit(s); };
}

// The lookup common to the fields: it runs the search, writes the chosen code into the row and
// then calls the field's exit handler, so a chosen code goes through the same checks as a typed
// one.
void TF_Titulo_Receber_Novo_Detalhe::pesquisa(ui::TControl* edit, const QStringList& sql, int resultado, bool palavra,
                                              const char* campoNome, const std::function<void()>& saida,
                                              const std::function<void(db::Query&)>& liga)
{
    if (edit->CanFocus())
        edit->SetFocus();
    // One query is shared by the searches, so it is closed and given its whole statement each
    // time. The parameters exist only once the statement is set, and that is why liga is called
    // after it.
    db::Query& consulta = *F_PesquisaGlobal->Query;
    consulta.Close();
    consulta.SQL().Assign(sql);
    if (liga)
        liga(consulta);
    // The number of the column whose value is returned, counted from 1: with name first and code
    // second, 2 returns the code.
    F_PesquisaGlobal->ResultField = resultado;
    F_PesquisaGlobal->WordSearch = palavra;
    const QVariant escolhido = F_PesquisaGlobal->Open();
    // A null result means that nothing was chosen; the row is left untouched and is not even put
    // into edit state.
    if (escolhido.isNull())
        return;
    if (!tituloEmEdicao())
        lista_.Q_Titulo_Receber->Edit();
    campo(campoNome)->SetValue(escolhido);
    saida();
}

void TF_Titulo_Receber_Novo_Detalhe::verificaEntidade(const char* tabela, const char* chave, const char* codigo,
                                                      const QString& mensagem, ui::TControl* edit)
{
    // A code without an entity key counts as an entity without a row.
    const QVariant entidade = BuscaValor(SqlTable(QLatin1String(tabela)), "ID_ENTIDADE", SqlColumn(QLatin1String(chave)), {},
                                         campo(codigo)->Value());
    // Looks up the entity behind a client or agent and refuses the code when that entity is not
    // active. The refusal throws, so code after a call runs only for an active one.
    if (EntidadeAtiva(entidade.isNull() ? 0 : entidade.toDouble()) == 0)
        recusa(mensagem, ui::mtError, edit);
}

// --- companies and species -------------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::DBEdit11Exit()
{
    if (!tituloEmEdicao())
        return;
    // The name is read by the code in the row and stored beside it. A code that finds nothing
    // empties the name and is not refused.
    const QVariant nome = BuscaValor(SqlTable(QStringLiteral("QUIRA_FIS.Empresa")), "Razao_Social", SqlColumn(QStringLiteral("CODIGO_EMPRESA")),
                                     {}, campo("CODIGO_EMPRESA_LOCAL")->Value());
    campo("RAZAO_SOCIAL_EMPRESA_ORIGEM")->SetAsString(nome.toString());
}

void TF_Titulo_Receber_Novo_Detalhe::b_LocalClick(QObject*)
{
    pesquisa(DBEdit11, sqlEmpresa(), 2, true, "CODIGO_EMPRESA_LOCAL", [this] { DBEdit11Exit(); });
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit30Exit(QObject*)
{
    if (tituloEmEdicao())
        campo("RAZAO_SOCIAL_EMPRESA")
            ->SetValue(BuscaValor(SqlTable(QStringLiteral("QUIRA_FIS.Empresa")), "Razao_Social",
                                  SqlColumn(QStringLiteral("CODIGO_EMPRESA")), {}, campo("CODIGO_EMPRESA")->Value()));
    // Done even when the title is only being browsed, because the requirement of a cost object
    // concerns the display too; only the name above needs an editable row.
    Q_ParametroQuery->Close();
    ligaNumero(Q_ParametroQuery->ParamByName(QStringLiteral("codigo_empresa")), campo("CODIGO_EMPRESA")->Value());
    Q_ParametroQuery->Open();
    if (!Q_ParametroQuery->IsEmpty() && Q_ParametroQuery->FieldByName(QStringLiteral("OBRIGATORIO_OBJETO_CUSTO"))->AsInteger() == 1)
        for (ui::TControl* c : std::initializer_list<ui::TControl*>{lbObjetoCusto, DBEdit15, b_objeto_custo, DBTextObjetoCusto})
            c->SetVisible(true);
}

void TF_Titulo_Receber_Novo_Detalhe::b_empresaClick(QObject*)
{
    pesquisa(DBEdit30, sqlEmpresa(), 2, true, "CODIGO_EMPRESA", [this] { DBEdit30Exit(DBEdit30); });
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit12Exit(QObject*)
{
    if (!tituloEmEdicao())
        return;
    campo("DESCRICAO_ESPECIE_TITULO")
        ->SetValue(BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.ESPECIE_TITULO")), "Descricao", SqlColumn(QStringLiteral("Codigo_Especie")),
                              {}, campo("CODIGO_ESPECIE")->AsString()));
}

void TF_Titulo_Receber_Novo_Detalhe::B_EspecieClick(QObject*)
{
    // The statement has no :wordsearch parameter, which is why the word search is switched off
    // here.
    pesquisa(DBEdit12,
             {QStringLiteral("SELECT /*PRG #4050*/ descricao \"Descrição\", Codigo_especie \"Código\""),
              QStringLiteral("  FROM QUIRA_FIN.ESPECIE_TITULO"), QStringLiteral("  ORDER BY descricao")},
             2, false, "CODIGO_ESPECIE", [this] { DBEdit12Exit(DBEdit12); });
}

// --- client, assignor, emitter, agent --------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::DBEdit2Exit(QObject*)
{
    // An empty code passes unchecked, so the user can leave the field. In browse state nothing may
    // be written, so the handler ends as well.
    if (campo("CODIGO_CLIENTE")->AsString().isEmpty() || lista_.Q_Titulo_Receber->State() == db::dsBrowse)
        return;
    const QVariant cliente = campo("CODIGO_CLIENTE")->Value();
    const QVariant nome = BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.Cliente")), "razao_social", SqlColumn(QStringLiteral("CODIGO_CLIENTE")),
                                     {}, cliente);
    // The name is written before it is tested, so an unknown code leaves the name empty instead of
    // keeping the previous client's.
    campo("RAZAO_SOCIAL_CLIENTE")->SetValue(nome);
    if (nome.isNull())
        recusa(MensagensTituloReceber::ClienteNaoCadastrado, ui::mtError, DBEdit2);
    verificaEntidade("QUIRA_FIN.Cliente", "CODIGO_CLIENTE", "CODIGO_CLIENTE", MensagensTituloReceber::ClienteInativo, DBEdit2);
    {
        Consulta c({QStringLiteral("SELECT /*PRG #4050*/ CGC FROM QUIRA_FIN.Cliente"), QStringLiteral("WHERE Codigo_Cliente = :cliente")});
        ligaNumero(c[QStringLiteral("cliente")], cliente);
        db::Query& r = c.abre();
        Label32->SetCaption(r.IsEmpty() ? QString() : r.Fields(0)->AsString());
    }
    // The assignor defaults to the client when it is null or 0. One already chosen is kept, even
    // if the client changes afterwards. The handler is called directly, as the focus never passes
    // through that field.
    if (campo("CODIGO_CEDENTE")->IsNull() || campo("CODIGO_CEDENTE")->AsFloat() == 0) {
        campo("CODIGO_CEDENTE")->SetValue(cliente);
        edtCedenteExit(edtCedente);
    }
}

void TF_Titulo_Receber_Novo_Detalhe::edtCedenteExit(QObject*)
{
    if (campo("CODIGO_CEDENTE")->AsString().isEmpty() || lista_.Q_Titulo_Receber->State() == db::dsBrowse)
        return;
    // The assignor is itself a client, so it is looked up in the client table and has to exist and
    // be active there.
    const QVariant nome = BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.Cliente")), "razao_social", SqlColumn(QStringLiteral("CODIGO_CLIENTE")),
                                     {}, campo("CODIGO_CEDENTE")->Value());
    campo("RAZAO_SOCIAL_CEDENTE")->SetValue(nome);
    if (nome.isNull())
        recusa(MensagensTituloReceber::CedenteNaoCadastrado, ui::mtError, edtCedente);
    verificaEntidade("QUIRA_FIN.Cliente", "CODIGO_CLIENTE", "CODIGO_CEDENTE", MensagensTituloReceber::CedenteInativo, edtCedente);
}

void TF_Titulo_Receber_Novo_Detalhe::b_clienteClick(QObject*)
{
    pesquisa(DBEdit2,
             {QStringLiteral("SELECT /*PRG #4050*/ Cliente.razao_social \"Razão Social\", Cliente.codigo_cliente \"Código\", Cliente.CGC \"CGC\""),
              QStringLiteral("  FROM QUIRA_FIN.Cliente Cliente, quira_ven.v_entidade e"),
              QStringLiteral("WHERE razao_social like :wordsearch and cliente.id_entidade = e.id_entidade")},
             2, true, "CODIGO_CLIENTE", [this] { DBEdit2Exit(DBEdit2); });
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit14Exit(QObject*)
{
    if (!tituloEmEdicao())
        return;
    const QVariant nome = BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.Cliente")), "razao_social", SqlColumn(QStringLiteral("CODIGO_CLIENTE")),
                                     {}, campo("CODIGO_CLIENTE_EMITENTE")->Value());
    // The emitter is optional: an unknown code only empties the name, and the active check is made
    // only for one that was found.
    campo("EMITENTE")->SetValue(nome);
    if (!nome.toString().isEmpty())
        verificaEntidade("QUIRA_FIN.Cliente", "CODIGO_CLIENTE", "CODIGO_CLIENTE_EMITENTE", MensagensTituloReceber::EmitenteInativo, DBEdit14);
}

void TF_Titulo_Receber_Novo_Detalhe::b_emitenteClick(QObject*)
{
    pesquisa(DBEdit14,
             {QStringLiteral("SELECT /*PRG #4050*/ Cliente.Razao_Social \"Razão Social\", Cliente.Codigo_Cliente \"Código\""),
              QStringLiteral("  FROM QUIRA_FIN.Cliente Cliente, quira_ven.v_entidade e"),
              QStringLiteral(" WHERE Razao_Social like :wordsearch and cliente.id_entidade = e.id_entidade")},
             2, true, "CODIGO_CLIENTE_EMITENTE", [this] { DBEdit14Exit(DBEdit14); });
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit16Exit(QObject*)
{
    if (!tituloEmEdicao())
        return;
    const QVariant nome = BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.REPRESENTANTE")), "razao_social",
                                     SqlColumn(QStringLiteral("CODIGO_REPRESENTANTE")), {}, campo("CODIGO_REPRESENTANTE")->Value());
    // Treated like the emitter: an agent that is not found empties the name without a refusal, and
    // one that is found must be active.
    campo("RAZAO_SOCIAL_REPRESENTANTE")->SetValue(nome);
    if (!nome.toString().isEmpty())
        verificaEntidade("QUIRA_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE", "CODIGO_REPRESENTANTE", MensagensTituloReceber::AgenteInativo,
                         DBEdit16);
}

void TF_Titulo_Receber_Novo_Detalhe::b_representanteClick(QObject*)
{
    QStringList sql{QStringLiteral("SELECT /*PRG #4050*/ R.razao_social \"Razão Social\", R.codigo_representante \"Código\""),
                    QStringLiteral("  FROM QUIRA_FIN.Representante R, quira_ven.v_entidade e"),
                    QStringLiteral("WHERE R.razao_social like :wordsearch and r.id_entidade = e.id_entidade ")};
    // With this option on, only agents linked to the title's client are offered, so the client
    // should be filled in before.
    const bool filtra = configuracao("FILTRA_AGENTE_TITULO_RECEBER").toInt() == 1;
    if (filtra)
        sql << QStringLiteral("AND EXISTS(SELECT codigo_representante FROM QUIRA_FIN.Cliente_Representante")
            << QStringLiteral("WHERE codigo_cliente = :cliente") << QStringLiteral("AND R.codigo_representante = codigo_representante)");
    // The parameter exists only when the extra clause was added, so the binding checks the same
    // flag, captured by value.
    pesquisa(DBEdit16, sql, 2, true, "CODIGO_REPRESENTANTE", [this] { DBEdit16Exit(DBEdit16); },
             [this, filtra](db::Query& q) {
                 if (filtra)
                     ligaNumero(q.ParamByName(QStringLiteral("cliente")), campo("CODIGO_CLIENTE")->Value());
             });
}

// --- commitment and cost object ----------------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::DBEdit3Exit(QObject*)
{
    if (!tituloEmEdicao() || campo("CODIGO_EMPENHO")->AsString().isEmpty())
        return;
    // The description is filled in first, so it is visible behind the message if the code is
    // refused below.
    campo("DESCRICAO_EMPENHO")
        ->SetValue(BuscaValor(SqlTable(QStringLiteral("QUIRA_GER.EMPENHO")), "descricao", SqlColumn(QStringLiteral("CODIGO_EMPENHO")), {},
                              campo("CODIGO_EMPENHO")->Value()));
    const bool unificado = plano_contas_unificado_ != 0;
    // Settles the cost object for the account before the account itself is judged; a refusal below
    // does not undo that.
    if (plano_contas_unificado_ == 1)
        verifica_conta_contabil(campo("CODIGO_EMPENHO")->AsFloat());
    Consulta c(SqlVerificaEmpenho(unificado));
    ligaNumero(c[QStringLiteral("codigo_empenho")], campo("CODIGO_EMPENHO")->Value());
    if (unificado)
        ligaNumero(c[QStringLiteral("codigo_empresa")], campo("CODIGO_EMPRESA")->Value());
    db::Query& r = c.abre();
    // Without a row each value reads as 0. An unknown code thus fails the ATIVO test and is
    // refused as deactivated.
    auto valor = [&r](const char* nome) { return r.IsEmpty() ? 0 : r.FieldByName(QLatin1String(nome))->AsInteger(); };
    if (unificado) {
        // Under the unified plan an entry may go only to an account of the lowest level, so one
        // with children is refused before the other tests.
        if (valor("POSSUI_FILHO") == 1)
            recusa(QStringLiteral("Não pode haver lançamentos para conta ") + campo("CODIGO_EMPENHO")->AsString()
                       + QStringLiteral(" porque ela não é do Ultimo Nível"),
                   ui::mtWarning, DBEdit3);
        if (valor("ATIVO") == 0)
            recusa(QStringLiteral("Conta Contábil Desativada!!"), ui::mtWarning, DBEdit3);
        if (valor("TIPO_EMPENHO_FINANCEIRO") == 0)
            recusa(QStringLiteral("Conta Contábil não ativada para Financeiro!!"), ui::mtWarning, DBEdit3);
    } else {
        if (valor("ATIVO") == 0)
            recusa(QStringLiteral("Empenho Desativado!!"), ui::mtWarning, DBEdit3);
        if (valor("TIPO_EMPENHO_FINANCEIRO") == 0)
            recusa(QStringLiteral("Empenho não ativado para Financeiro!!"), ui::mtWarning, DBEdit3);
    }
}

void TF_Titulo_Receber_Novo_Detalhe::b_empenhoClick(QObject*)
{
    const bool unificado = plano_contas_unificado_ == 1;
    pesquisa(DBEdit3, SqlPesquisaEmpenho(unificado), 2, true, "CODIGO_EMPENHO", [this] { DBEdit3Exit(DBEdit3); },
             [this, unificado](db::Query& q) {
                 if (unificado)
                     ligaNumero(q.ParamByName(QStringLiteral("codigo_empresa")), campo("CODIGO_EMPRESA")->Value());
             });
}

// Reads how the account relates to cost objects and sets that field to match: a single one is
// filled in and locked, several leave the choice open, none clears the field and locks it.
void TF_Titulo_Receber_Novo_Detalhe::verifica_conta_contabil(double codigoEmpenho)
{
    Q_ContaContabil->Close();
    Q_ContaContabil->ParamByName(QStringLiteral("codigo_empenho")).SetAsFloat(codigoEmpenho);
    ligaNumero(Q_ContaContabil->ParamByName(QStringLiteral("codigo_empresa")), campo("CODIGO_EMPRESA")->Value());
    Q_ContaContabil->Open();
    // The branches below may write to the row, so a title being browsed is put into edit state
    // first.
    if (lista_.Q_Titulo_Receber->State() == db::dsBrowse)
        lista_.Q_Titulo_Receber->Edit();
    const ContaContabilEmpenho c = contaContabil();
    switch (DecideObjetoCusto(c.possuiCentroCusto, c.possuiObjetoCusto)) {
    case ObjetoCustoConta::Unico:
        if (tituloEmEdicao()) {
            // With one possible cost object there is nothing to choose, so code and description
            // are taken straight from the account's row.
            campo("CODIGO_OBJETO_CUSTO")->SetValue(Q_ContaContabil->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->Value());
            campo("DESCRICAO_OBJETO_CUSTO")->SetValue(Q_ContaContabil->FieldByName(QStringLiteral("DESCRICAO"))->Value());
        }
        b_objeto_custo->SetEnabled(false);
        DBEdit15->SetReadOnly(true);
        break;
    case ObjetoCustoConta::Escolha:
        b_objeto_custo->SetEnabled(true);
        DBEdit15->SetReadOnly(false);
        break;
    case ObjetoCustoConta::Nenhum:
        if (tituloEmEdicao()) {
            // An object left over from another account would not belong to this one, so both
            // fields are cleared.
            campo("CODIGO_OBJETO_CUSTO")->Clear();
            campo("DESCRICAO_OBJETO_CUSTO")->Clear();
        }
        b_objeto_custo->SetEnabled(false);
        DBEdit15->SetReadOnly(true);
        break;
    }
}

ContaContabilEmpenho TF_Titulo_Receber_Novo_Detalhe::contaContabil() const
{
    ContaContabilEmpenho c;
    // A query that is closed or found nothing gives back the struct with its default values.
    if (!Q_ContaContabil->Active() || Q_ContaContabil->IsEmpty())
        return c;
    c.possuiCentroCusto = Q_ContaContabil->FieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO"))->AsInteger();
    c.possuiObjetoCusto = Q_ContaContabil->FieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO"))->AsInteger();
    c.codigoContaContabil = Q_ContaContabil->FieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL"))->Value();
    return c;
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit15Exit(QObject*)
{
    if (!tituloEmEdicao() || campo("CODIGO_OBJETO_CUSTO")->AsString().isEmpty())
        return;
    campo("DESCRICAO_OBJETO_CUSTO")
        ->SetValue(BuscaValor(SqlTable(QStringLiteral("QUIRA_GER.OBJETO_CUSTO")), "descricao",
                              SqlColumn(QStringLiteral("CODIGO_OBJETO_CUSTO")), {}, campo("CODIGO_OBJETO_CUSTO")->Value()));
    Consulta c({QStringLiteral(" select /*PRG #4050*/ ativo from quira_ger.objeto_custo "),
                QStringLiteral(" where codigo_objeto_custo = :codigo_objeto_custo ")});
    ligaNumero(c[QStringLiteral("codigo_objeto_custo")], campo("CODIGO_OBJETO_CUSTO")->Value());
    db::Query& r = c.abre();
    // A cost object that is not found is treated like a deactivated one.
    if (r.IsEmpty() || r.Fields(0)->AsInteger() == 0)
        recusa(QStringLiteral("Objeto de Custo Desativado!!"), ui::mtWarning, DBEdit15);
}

void TF_Titulo_Receber_Novo_Detalhe::b_objeto_custoClick(QObject*)
{
    QVariant conta;
    if (plano_contas_unificado_ == 1) {
        // Read again because the account or the company may have changed since the last check; it
        // also settles whether the field is open.
        verifica_conta_contabil(campo("CODIGO_EMPENHO")->AsFloat());
        const ContaContabilEmpenho c = contaContabil();
        // The search is tied to the account only when the account has more than one cost object;
        // otherwise conta stays null.
        if (c.possuiObjetoCusto > 1)
            conta = c.codigoContaContabil;
    }
    if (DBEdit15->CanFocus())
        DBEdit15->SetFocus();
    const QVariant escolhido = F_PesquisaGlobal5->Open(SqlPesquisaObjetoCusto(conta), 2, 1, 3, pgWordSearch, QString());
    if (escolhido.isNull())
        return;
    if (!tituloEmEdicao())
        lista_.Q_Titulo_Receber->Edit();
    campo("CODIGO_OBJETO_CUSTO")->SetValue(escolhido);
    DBEdit15Exit(DBEdit15);
}

// --- collection species, bank and account ------------------------------------------------------

void TF_Titulo_Receber_Novo_Detalhe::DBEdit8Exit(QObject*)
{
    // Leaving the collection species decides the bank, its account and the percentages for
    // interest and fine that DBEdit4Exit applies to the value later.
    if (!tituloEmEdicao())
        return;
    if (campo("ID_ESPECIE_COBRANCA")->AsString().isEmpty())
        campo("DESCRICAO_ESPECIE_COBRANCA")->SetAsString(QStringLiteral("< Todos >"));
    else
        campo("DESCRICAO_ESPECIE_COBRANCA")
            ->SetValue(BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.Especie_Cobranca")), "Descricao",
                                  SqlColumn(QStringLiteral("ID_ESPECIE_COBRANCA")), {}, campo("ID_ESPECIE_COBRANCA")->Value()));
    auto abreBancoEJuros = [this] {
        for (ui::TControl* c : std::initializer_list<ui::TControl*>{DBEdit27, DBEdit6, DBEdit5}) {
            c->SetEnabled(true);
            c->SetColor(ui::clWindow);
        }
        b_banco->SetEnabled(true);
    };
    // The species governs bank and percentages only for the first origin; for the others the
    // fields are simply opened.
    if (AdrockDBRadioGroup1->ItemIndex() != 0) {
        abreBancoEJuros();
    } else {
        Consulta c({QStringLiteral("SELECT /*PRG #4050*/ tipo, codigo_banco, percentual_mora_diaria, multa "),
                    QStringLiteral("  FROM QUIRA_FIN.ESPECIE_COBRANCA"), QStringLiteral(" WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA")});
        ligaNumero(c[QStringLiteral("ID_ESPECIE_COBRANCA")], campo("ID_ESPECIE_COBRANCA")->Value());
        db::Query& r = c.abre();
        // The account belongs to a bank, and the species may bring another one, so the old account
        // is dropped first.
        LimpaContaCorrente();
        if (r.IsEmpty() || r.FieldByName(QStringLiteral("TIPO"))->AsString() != QLatin1String("CO")) {
            abreBancoEJuros();
            // A species that is not of type CO sets no percentages; with 0, DBEdit4Exit leaves
            // both fields open for typing.
            mora = 0;
            multa = 0;
        } else {
            // The order is exit, then entry: the exit still compares with the previous bank and
            // can propose a default account, and the entry then records the new bank as the old
            // one. FormShow uses the reverse order to avoid just that.
            campo("CODIGO_BANCO")->SetValue(r.FieldByName(QStringLiteral("CODIGO_BANCO"))->Value());
            DBEdit27Exit(DBEdit27);
            DBEdit27Enter(DBEdit27);
            DBEdit27->SetEnabled(false);
            DBEdit27->SetColor(ui::clBtnFace);
            b_banco->SetEnabled(false);
            mora = r.FieldByName(QStringLiteral("PERCENTUAL_MORA_DIARIA"))->AsFloat();
            multa = r.FieldByName(QStringLiteral("MULTA"))->AsFloat();
        }
    }
    PageControl1Change(PageControl1);
}

void TF_Titulo_Receber_Novo_Detalhe::b_Especie_CobrancaClick(QObject*)
{
    pesquisa(DBEdit8,
             {QStringLiteral("SELECT /*PRG #4050*/ ID_ESPECIE_COBRANCA \"Código\", DESCRICAO \"Descrição\""),
              QStringLiteral("  FROM QUIRA_FIN.ESPECIE_COBRANCA"), QStringLiteral(" WHERE DESCRICAO like :wordsearch ")},
             1, true, "ID_ESPECIE_COBRANCA", [this] { DBEdit8Exit(DBEdit8); });
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit27Enter(QObject*)
{
    // Remembers the bank on entry, so that the exit can tell a real change from merely passing
    // through the field.
    OldCodBanco = campo("CODIGO_BANCO")->AsFloat();
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit27Exit(QObject*)
{
    NewCodBanco = campo("CODIGO_BANCO")->AsFloat();
    if (!tituloEmEdicao() || campo("CODIGO_BANCO")->IsNull())
        return;
    campo("NOME_BANCO")->SetValue(BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.Banco")), "Nome", SqlColumn(QStringLiteral("CODIGO_BANCO")),
                                             {}, campo("CODIGO_BANCO")->Value()));
    // A default account is proposed only when accounts are in use and the bank has changed;
    // otherwise leaving the field would replace an account picked by hand.
    if (configuracao("CONTA_CORRENTE_TITULO_RECEBER").toInt() == 1 && NewCodBanco != OldCodBanco)
        conta().PropoeContaPadrao();
}

void TF_Titulo_Receber_Novo_Detalhe::b_bancoClick(QObject*)
{
    pesquisa(DBEdit27,
             {QStringLiteral("SELECT /*PRG #4050*/ Nome \"Nome\", codigo_banco \"Código\""), QStringLiteral("  FROM QUIRA_FIN.Banco"),
              QStringLiteral("WHERE nome like :wordsearch")},
             2, true, "CODIGO_BANCO", [this] { DBEdit27Exit(DBEdit27); });
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit17Change(QObject*)
{
    // Only notes that the number changed. The search waits for the exit, since this runs at each
    // change while the number is still incomplete.
    if (tituloEmEdicao())
        Conta.PesquisarConta = true;
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit17Exit(QObject*)
{
    // The search is handed over as a function, so the helper can open it if it needs the user to
    // choose. Column 5 is the one returned.
    conta().Resolve([this] { return pesquisaContaCorrente(5); });
}

// Opens the account search with the statement and parameters that the helper builds from the
// title's row. The row itself is not changed here; the caller decides what to do with the key
// returned.
QVariant TF_Titulo_Receber_Novo_Detalhe::pesquisaContaCorrente(int colunaRetorno)
{
    const ContaTituloReceber c = conta();
    db::Query& consulta = *F_PesquisaGlobal->Query;
    consulta.Close();
    consulta.SQL().Assign(c.SqlPesquisa());
    c.LigaPesquisa(consulta);
    F_PesquisaGlobal->ResultField = colunaRetorno;
    F_PesquisaGlobal->WordSearch = true;
    return F_PesquisaGlobal->Open();
}

void TF_Titulo_Receber_Novo_Detalhe::b_conta_correnteClick(QObject*)
{
    if (DBEdit17->CanFocus())
        DBEdit17->SetFocus();
    const QVariant chave = pesquisaContaCorrente(5);
    if (chave.isNull())
        return;
    if (!tituloEmEdicao())
        lista_.Q_Titulo_Receber->Edit();
    // The chosen key is handed to the helper instead of being written here, unlike the other
    // lookups, which set one field and call its exit handler.
    conta().AssumeConta(chave);
}

bool TF_Titulo_Receber_Novo_Detalhe::BuscarDadosConta(double SEQUENCIAL_CONTA_CORRENTE)
{
    return conta().BuscarDadosConta(SEQUENCIAL_CONTA_CORRENTE);
}

void TF_Titulo_Receber_Novo_Detalhe::LimpaContaCorrente()
{
    conta().LimpaContaCorrente();
}

void TF_Titulo_Receber_Novo_Detalhe::ValidaContaCorrente()
{
    // Turns the helper's negative answer into an EAbort, with the focus on the account, so that a
    // caller stops without checking a result.
    if (!conta().Valida()) {
        if (DBEdit17->CanFocus())
            DBEdit17->SetFocus();
        throw EAbort();
    }
}

// --- currency, dates and values ----------------------------------------------------------------

double TF_Titulo_Receber_Novo_Detalhe::CotacaoIndice(const QVariant& indice)
{
    Consulta c({QStringLiteral("SELECT QUIRA_FIN.VALOR_INDICE(:INDICE, :DATA) FROM DUAL")});
    ligaNumero(c[QStringLiteral("INDICE")], indice);
    // The server's date without the time of day, so the quotation does not depend on the clock of
    // the user's machine.
    c[QStringLiteral("DATA")].SetAsDateTime(makeDateTime(DataServidor().date()));
    db::Query& r = c.abre();
    // Without a row the factor is 1, which leaves an amount as it is when it is multiplied by the
    // quotation.
    return r.IsEmpty() ? 1 : r.Fields(0)->AsFloat();
}

QString TF_Titulo_Receber_Novo_Detalhe::CifraMoeda(const QVariant& indice)
{
    Consulta c({QStringLiteral("SELECT CIFRA FROM QUIRA_FIN.INDICE WHERE CODIGO_INDICE = :CODIGO_MOEDA")});
    ligaNumero(c[QStringLiteral("CODIGO_MOEDA")], indice);
    db::Query& r = c.abre();
    return r.IsEmpty() ? QString() : r.Fields(0)->AsString();
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit13Exit(QObject*)
{
    const double moedaNacional = configuracao("MOEDA_NACIONAL").toDouble();
    const bool estrangeira = campo("CODIGO_INDICE")->AsFloat() != moedaNacional;
    DBTextMoeda1->SetVisible(estrangeira);
    DBTextMoeda2->SetVisible(estrangeira);
    if (tituloEmEdicao()) {
        campo("DESCRICAO_INDICE")
            ->SetValue(BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.indice")), "Descricao", SqlColumn(QStringLiteral("CODIGO_INDICE")), {},
                                  campo("CODIGO_INDICE")->Value()));
        // A title without a currency gets no quotation. The two currency signs above use a wider
        // test that does not look for null.
        const bool cotacao = !campo("CODIGO_INDICE")->IsNull() && estrangeira;
        if (cotacao) {
            // The database builds the finished text: today's date, " - R$ " and the quotation with
            // five decimals.
            Consulta c({QStringLiteral("SELECT /*PRG #4050*/ trunc(sysdate) || ' - R$ ' || "
                                       "TO_CHAR(quira_fin.valor_indice(:codigo_indice,TRUNC(SYSDATE)),'FM9999D00000') Cotacao_Dia From dual")});
            ligaNumero(c[QStringLiteral("codigo_indice")], campo("CODIGO_INDICE")->Value());
            campo("COTACAO_DIA")->SetValue(c.abre().Fields(0)->Value());
        }
        Label45->SetVisible(cotacao);
        DBText28->SetVisible(cotacao);
    }
    // The other amounts take the display format that VALOR has, so they show the same decimals.
    // FindField lets a list without one of these columns pass.
    const QString formato = campo("VALOR")->DisplayFormat();
    for (const char* nome : {"MULTA", "VALOR_ATUALIZADO", "VALOR_CONVERTIDO", "VALOR_ABERTO", "DESPESAS", "ABATIMENTO"})
        if (db::Field* f = lista_.Q_Titulo_Receber->FindField(QLatin1String(nome)))
            f->SetDisplayFormat(formato);
    if (Q_Baixa->Active())
        if (db::Field* f = Q_Baixa->FindField(QStringLiteral("VALOR_RECEBIDO")))
            f->SetDisplayFormat(formato);
}

void TF_Titulo_Receber_Novo_Detalhe::b_indiceClick(QObject*)
{
    pesquisa(DBEdit13,
             {QStringLiteral("SELECT /*PRG #4050*/ descricao \"Descricao\", codigo_indice \"Código\""), QStringLiteral("  FROM QUIRA_FIN.Indice")},
             2, false, "CODIGO_INDICE", [this] { DBEdit13Exit(DBEdit13); });
}

void TF_Titulo_Receber_Novo_Detalhe::AdrockDBDateTimeEdit2Exit(QObject*)
{
    // On a new title, or after instalments were generated, the due date follows the original one.
    // For other titles the two dates may differ, so nothing is copied.
    if (!(lista_.Q_Titulo_Receber->State() == db::dsInsert || (gerou_parcela == 1 && tituloEmEdicao())))
        return;
    campo("DATA_VENCIMENTO")->SetValue(campo("DATA_VENCIMENTO_ORIGINAL")->Value());
    AdrockDBDateTimeEdit3->SetEnabled(false);
    // The due date would be next but has just been disabled, so the focus is sent on to the
    // currency.
    if (DBEdit13->CanFocus())
        DBEdit13->SetFocus();
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit4Exit(QObject*)
{
    db::Query* q = lista_.Q_Titulo_Receber;
    const double valor = campo("VALOR")->AsFloat();
    if (q->State() == db::dsInsert) {
        reabre(Q_Cotacao);
        // With a value of 100 and a quotation of 5, the converted, updated and open amounts become
        // 500, while the total in the title's currency stays 100. Only a new title is computed; a
        // stored one keeps its amounts.
        const double cotacao = CotacaoIndice(campo("CODIGO_INDICE")->Value());
        if (campo("CODIGO_INDICE")->AsFloat() != 1) {
            campo("VALOR_ABERTO")->SetAsFloat(valor * cotacao);
            campo("VALOR_TOTAL_CONVERTIDO")->SetAsFloat(valor);
        }
        campo("VALOR_CONVERTIDO")->SetAsFloat(valor * cotacao);
        campo("VALOR_ATUALIZADO")->SetAsFloat(valor * cotacao);
        // Q_Cotacao may have no statement or no row; the exchange values then stay as they are.
        if (temLinha(Q_Cotacao)) {
            campo("VALOR_CAMBIO")->SetValue(Q_Cotacao->FieldByName(QStringLiteral("VALOR_CAMBIO"))->Value());
            campo("COTACAO_HOJE")->SetValue(Q_Cotacao->FieldByName(QStringLiteral("COTACAO_HOJE"))->Value());
        }
    }
    if (campo("CODIGO_INDICE")->AsFloat() != configuracao("MOEDA_NACIONAL").toDouble()) {
        MostraPaineisMoeda(true);
        lbMoedaEstrangeira->SetCaption(CifraMoeda(campo("CODIGO_INDICE")->Value()));
    } else {
        MostraPaineisMoeda(false);
    }
    if (AdrockDBRadioGroup1->ItemIndex() != 0)
        return;
    // Under "METODO_C" the daily interest keeps the species' percentage and the fine becomes an
    // amount; under any other method the other way round.
    auto fecha = [](ui::TControl* c, bool fechado) {
        c->SetEnabled(!fechado);
        c->SetColor(fechado ? ui::clBtnFace : ui::clWindow);
    };
    if (mora != 0) {
        const bool metodoC = configuracao("CALCULO_MORA").toString().toUpper() == QLatin1String("METODO_C");
        if (tituloEmEdicao())
            campo("MORA_DIARIA")->SetAsFloat(metodoC ? mora : valor * mora / 100);
        // An interest that comes from the species is computed here and closed to typing; without
        // one the field is open.
        fecha(DBEdit6, true);
    } else {
        fecha(DBEdit6, false);
    }
    if (multa != 0) {
        // A setting of its own, separate from that of the interest. With 2 percent on 1000,
        // METODO_C stores 20, any other method 2.
        const bool metodoC = configuracao("CALCULO_MULTA").toString().toUpper() == QLatin1String("METODO_C");
        if (tituloEmEdicao())
            campo("MULTA")->SetAsFloat(metodoC ? valor * multa / 100 : multa);
        fecha(DBEdit5, true);
    } else {
        fecha(DBEdit5, false);
    }
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit7Enter(QObject*)
{
    // Opens the date while the discount is being typed; the exit handler closes it again if no
    // discount remains.
    DBDateEdit4->SetReadOnly(false);
    DBDateEdit4->SetColor(ui::clWindow);
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit7Exit(QObject*)
{
    // An emptied discount is stored as 0 rather than null. AjustaDataDesconto treats both alike
    // and then clears the date.
    if (tituloEmEdicao() && campo("DESCONTO")->IsNull())
        campo("DESCONTO")->SetAsFloat(0);
    AjustaDataDesconto();
}

void TF_Titulo_Receber_Novo_Detalhe::DBLookupComboBox3Exit(QObject*)
{
    if (!tituloEmEdicao())
        return;
    // Converts the stored title's open amount with the chosen currency's index at the due date. It
    // works from the table, so changes not saved yet do not count.
    Consulta c({QStringLiteral("SELECT /*PRG #4050*/ (QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(SEQUENCIAL_TITULO_RECEBER) * "),
                QStringLiteral("        QUIRA_FIN.VALOR_INDICE(:codigo_indice,DATA_VENCIMENTO) ) VALOR_CONVERTIDO "),
                QStringLiteral("  FROM Quira_Fin.Titulo_Receber"), QStringLiteral(" WHERE sequencial_titulo_receber = :sequencial")});
    ligaNumero(c[QStringLiteral("codigo_indice")], campo("CODIGO_INDICE_LUCRO_PERDA")->Value());
    ligaNumero(c[QStringLiteral("sequencial")], campo("CHAVE")->Value());
    db::Query& r = c.abre();
    // A title that is not stored finds no row, and the value already in the field is kept.
    if (!r.IsEmpty())
        campo("VALOR_LUCRO_PERDA")->SetValue(r.Fields(0)->Value());
}

} // namespace quira::receivables
