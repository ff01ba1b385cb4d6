#pragma once
// The record screen of one receivable title (TF_Titulo_Receber_Novo_Detalhe, instance
// F_Titulo_Receber_Novo_Detalhe). It has no dataset of its own for the title: its data controls
// are bound to the list's data source, the current row of the list's Q_Titulo_Receber, whose rules
// (TituloReceber.h) store the title. The list creates the screen once and opens it for new, change
// and delete; the boleto batch runs its show without showing it.
//
// Every showing re-evaluates which fields are open (AcessoTituloReceber.h and the rules below);
// a control no rule of a showing touches keeps its state from the one before.

#include "module/forms/C_DetailGrid2.h"
#include "module/receivables/AcessoTituloReceber.h"
#include "module/receivables/ContaTituloReceber.h"
#include "module/receivables/TituloReceber.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/grid/CxGrid.h"
#include "platform/ui/grid/DBGrid.h"

#include <functional>
#include <memory>

namespace quira {
class TF_Titulo_Receber_Novo_Detalhe_Instrucao;
class TF_Acompanhamento_Titulo_Receber;
class TF_DevolucaoMercadoriaAssistente;
class TF_eDocImpressaoBoleto;
} // namespace quira

namespace quira::receivables {
class TF_GerarParcelasContasReceber;

// What the record screen reads and does of the list TF_Titulo_Receber_Novo: the list fills it
// when it creates the screen (tests fill it with a query of their own).
struct ListaDoDetalhe {
    db::Query* Q_Titulo_Receber = nullptr;
    db::DataSource* DS_Titulo_Receber = nullptr;
    EstadoListaTituloReceber* Estado = nullptr;
    RegrasTituloReceber* Regras = nullptr;
    // B_Pesquisa: the list reloads with its current criteria.
    std::function<void()> Pesquisa;
    // The reload after instalments: open titles of every company, "Numero Titulo" "Contendo" `texto`.
    std::function<void(const QString& texto)> PesquisaAbertos;
    // The approval request keeps the title's report as sent (the list's GeraRelatorio with a file).
    std::function<void(double chave, const QDate& data)> GuardaRelatorio;
};

namespace MensagensDetalhe {
QString NotaNaoAutorizada(const QString& numeroDocumento);            // batch mode
QString NotaNaoAutorizadaVerifique(const QString& numeroDocumento);   // the error box
} // namespace MensagensDetalhe

// The statement of the observation row of a title (parameter sequencial) and its update object.
void ConfiguraQ_Observacao(db::Query& Q_Observacao, db::UpdateSql& Upd_Observacao);

class TF_Titulo_Receber_Novo_Detalhe : public TF_DetailGrid2, public TelaTituloReceberDetalhe {
public:
    TF_Titulo_Receber_Novo_Detalhe(QObject* owner, ListaDoDetalhe lista);
    ~TF_Titulo_Receber_Novo_Detalhe() override;

    // --- tool bar ---
    ui::TSpeedButton* b_parcela = nullptr;
    ui::TSpeedButton* B_EnviarAprovacao = nullptr;
    ui::TPanel* pnlSituacaoAprovacao = nullptr;
    ui::TLabel* Label36 = nullptr;
    ui::TDBText* DBText_DESCRICAO_SITUACAO = nullptr;

    // --- header and tab "Documento" ---
    ui::TDBRadioGroup* AdrockDBRadioGroup1 = nullptr;
    ui::TDBEdit* DBEdit11 = nullptr;  ui::TSpeedButton* b_Local = nullptr;
    ui::TDBEdit* DBEdit30 = nullptr;  ui::TSpeedButton* b_empresa = nullptr;
    ui::TDBEdit* DBEdit12 = nullptr;  ui::TSpeedButton* B_Especie = nullptr;
    ui::TDBEdit* DBEdit1 = nullptr;
    ui::TDBEdit* DBEdit2 = nullptr;   ui::TSpeedButton* b_cliente = nullptr;
    ui::TDBEdit* edtCedente = nullptr; ui::TSpeedButton* btnCedente = nullptr;
    ui::TDBEdit* DBEdit14 = nullptr;  ui::TSpeedButton* b_emitente = nullptr;
    ui::TDBEdit* DBEdit16 = nullptr;  ui::TSpeedButton* b_representante = nullptr;
    ui::TDBEdit* DBEdit3 = nullptr;   ui::TSpeedButton* b_empenho = nullptr;
    ui::TDBEdit* DBEdit15 = nullptr;  ui::TSpeedButton* b_objeto_custo = nullptr;
    ui::TDBEdit* DBEdit8 = nullptr;   ui::TSpeedButton* b_Especie_Cobranca = nullptr;
    ui::TDBEdit* DBEdit27 = nullptr;  ui::TSpeedButton* b_banco = nullptr;
    ui::TDBEdit* DBEdit17 = nullptr;  ui::TSpeedButton* b_conta_corrente = nullptr;
    ui::TLabel* lbContaCorrente = nullptr;
    ui::TDBText* DBText27 = nullptr;
    ui::TDBEdit* DBEdit13 = nullptr;  ui::TSpeedButton* b_indice = nullptr;
    ui::TDBDateEdit* AdrockDBDateTimeEdit1 = nullptr;   // DATA_EMISSAO
    ui::TDBDateEdit* AdrockDBDateTimeEdit2 = nullptr;   // DATA_VENCIMENTO_ORIGINAL
    ui::TDBDateEdit* AdrockDBDateTimeEdit3 = nullptr;   // DATA_VENCIMENTO
    ui::TDBEdit* DBEdit4 = nullptr;   // VALOR
    ui::TDBEdit* DBEdit5 = nullptr;   // MULTA
    ui::TDBEdit* DBEdit6 = nullptr;   // MORA_DIARIA
    ui::TDBEdit* DBEdit7 = nullptr;   // DESCONTO
    ui::TDBDateEdit* DBDateEdit4 = nullptr;   // DATA_DESCONTO
    ui::TDBEdit* DBEdit9 = nullptr;   // DESPESAS
    ui::TDBEdit* DBEdit20 = nullptr;  // VALOR_FECHAMENTO_CAMBIO
    // The cost object's label and name, shown only where the company asks for a cost object.
    ui::TLabel* lbObjetoCusto = nullptr;
    ui::TDBText* DBTextObjetoCusto = nullptr;
    // Always read-only.
    ui::TDBEdit* DBEdit10 = nullptr;  // NUMERO_TITULO_BANCO
    ui::TDBEdit* DBEdit24 = nullptr;  // NOSSO_NUMERO_BCOCORRESPONDENTE
    ui::TDBEdit* DBEdit18 = nullptr;  // BANCO_CORRESPONDENTE
    ui::TDBEdit* DBEdit19 = nullptr;  // NUMERO_CONTA_CORRES
    ui::TDBEdit* DBEdit21 = nullptr;  // NOTA_SAIDA
    ui::TDBEdit* DBEdit22 = nullptr;  // ESPECIE_NOTA
    ui::TDBEdit* DBEdit23 = nullptr;  // SERIE_NOTA
    ui::TPanel* Panel8 = nullptr;     // correspondent bank and account
    ui::TLabel* Label4 = nullptr;     // "Empenho" / "Conta Contábil"
    ui::TLabel* Label5 = nullptr;     // "Emissão" / "Movimento"
    ui::TLabel* Label32 = nullptr;    // the client's CGC
    ui::TLabel* Label40 = nullptr;    // "Documento Origem"
    ui::TDBText* DBText26 = nullptr;  // the origin document's number
    ui::TLabel* Label45 = nullptr;    // "Cotação Dia"
    ui::TDBText* DBText28 = nullptr;  // COTACAO_DIA
    ui::TDBText* DBTextMoeda1 = nullptr;
    ui::TDBText* DBTextMoeda2 = nullptr;

    // --- pages ---
    ui::TPageControl* PageControl1 = nullptr;
    ui::TTabSheet* TabSheet1 = nullptr;     // "Documento"
    ui::TTabSheet* TabSheet5 = nullptr;     // "Instruções"
    ui::TTabSheet* TabBoleto = nullptr;     // "Boleto"
    ui::TTabSheet* TabSheet4 = nullptr;     // "Negociação"
    ui::TTabSheet* TabSheet2 = nullptr;     // "Histórico Recebimento"
    ui::TTabSheet* TabConversao = nullptr;  // "Conversão"
    ui::TTabSheet* TabSerasa = nullptr;     // "Serasa/PEFIN"
    ui::TTabSheet* TabSheet7 = nullptr;     // "Lucros e Perdas"
    ui::TTabSheet* TabSheet3 = nullptr;     // "Observações"
    ui::TTabSheet* TabSheet6 = nullptr;     // "Comentários"
    ui::TTabSheet* TabSheet8 = nullptr;     // "Comissão"
    ui::TTabSheet* TabSheet9 = nullptr;     // "Hist. Cancelamento Baixa"
    // Boleto tab.
    ui::TPanel* pnlBoletoBotao = nullptr;
    ui::TButton* btnVisualizaBoleto = nullptr;
    ui::TButton* btnEnvia = nullptr;
    ui::TButton* btnNovoBoleto = nullptr;
    ui::TButton* btnComplementar = nullptr;
    ui::TButton* btnSubstituirBoleto = nullptr;
    ui::grid::TcxGrid* grdBoleto = nullptr;
    ui::grid::TcxGridDBTableView* grdBoletoDBTV = nullptr;
    db::DataSource* DS_TituloReceberBoleto = nullptr;
    // The checks of the boleto actions (U_Titulo_Receber_Novo_Detalhe_AbaBoleto.cpp).
    db::Query* Q_InstrucaoValor = nullptr;
    db::Query* Q_VerficaConversao = nullptr;
    db::Query* Q_RetiradaBanco = nullptr;
    void qryTituloReceberBoletoBeforeOpen(db::Dataset& DataSet);
    void qryTituloReceberBoletoAfterOpen(db::Dataset& DataSet);
    void btnVisualizaBoletoClick(QObject* sender);
    void btnNovoBoletoClick(QObject* sender);
    void btnEnviaClick(QObject* sender);
    void btnComplementarClick(QObject* sender);
    void btnSubstituirBoletoClick(QObject* sender);
    void btnCedenteClick(QObject* sender);
    // The five boleto buttons by the title's species, invoice and origin.
    void HabilitaBotoesBoleto();
    // What the tab change loads on the tabs whose datasets come with their own tabs; each runs
    // when set, at its place in PageControl1Change.
    std::function<void()> CarregaAbaComentarios;
    std::function<void()> CarregaAbaConversao;
    std::function<void()> CarregaAbaSerasa;
    std::function<void()> CarregaAbaComissao;
    // Receipt summary.
    ui::TPanel* Panel4 = nullptr;
    ui::TPanel* pCotacao = nullptr;
    ui::TPanel* pMoedaEstrangeira = nullptr;
    ui::TLabel* lbMoedaEstrangeira = nullptr;
    ui::TPanel* pMoedaNacional = nullptr;
    ui::TLabel* lbMoedaNacional = nullptr;
    ui::TLabel* LbNacional = nullptr;
    ui::TLabel* LbEstrangeira1 = nullptr;
    ui::TDBText* DBText29 = nullptr;
    ui::TDBText* DBText22 = nullptr;
    ui::TLabel* LbEstrangeira2 = nullptr;
    ui::TDBText* DBText30 = nullptr;
    ui::TDBText* DBText32 = nullptr;
    ui::TLabel* Label19 = nullptr;    // "Em Aberto"
    ui::TDBText* DBText8 = nullptr;
    ui::TDBText* DBText18 = nullptr;
    ui::TDBText* DBText39 = nullptr;
    ui::TPanel* Pnl_ComissaoConversao = nullptr;
    // "Lucros e Perdas".
    ui::TDBLookupComboBox* DBLookupComboBox3 = nullptr;   // CODIGO_INDICE_LUCRO_PERDA
    ui::TDBDateEdit* DBDateEditLucroPerda = nullptr;      // DATA_LUCRO_PERDA
    ui::TDBEdit* DBEditLucroPerda = nullptr;              // VALOR_LUCRO_PERDA

    // --- datasets ---
    db::Query* Q_Parametros = nullptr;
    db::Query* Q_ParametroQuery = nullptr;      // Q_Parametro
    db::Query* Q_Documento = nullptr;
    db::DataSource* DS_Documento = nullptr;
    db::Query* Q_ConfigQuira = nullptr;
    db::Query* Q_ContaContabil = nullptr;
    db::Query* Q_ParametrosVenda = nullptr;
    db::Query* Q_Instrucao = nullptr;
    db::UpdateSql* Upd_Instrucao = nullptr;
    db::Query* Q_Observacao = nullptr;
    db::UpdateSql* Upd_Observacao = nullptr;
    db::DataSource* DS_Observacao = nullptr;
    // Tab datasets whose statements come with their tabs: one without a statement is not opened.
    db::Query* Q_Baixa = nullptr;
    db::Query* Q_Bordero = nullptr;
    db::Query* Q_Resumo = nullptr;
    db::Query* qryTituloReceberBoleto = nullptr;
    db::Query* Q_Comissao = nullptr;
    db::Query* Q_HistCancelamentoBaixa = nullptr;
    db::Query* Q_Cotacao = nullptr;
    db::Query* Q_Comentario = nullptr;
    // The currencies offered for the profit or loss.
    db::Query* Q_Indice = nullptr;
    db::DataSource* DS_Indice = nullptr;

    // --- "Histórico Recebimento" and "Negociação" (U_Titulo_Receber_Novo_Detalhe_AbaRecebimentos.cpp) ---
    db::DataSource* DSQ_Baixa = nullptr;
    db::DataSource* DS_Resumo = nullptr;
    db::DataSource* DS_Bordero = nullptr;
    ui::grid::TDBGrid* DBGrid1 = nullptr;
    ui::TDBText* DBText2 = nullptr;    // VALOR_CAMBIO
    ui::TDBText* DBText6 = nullptr;    // VALOR_CONVERTIDO
    ui::TDBText* DBText7 = nullptr;    // VALOR_LIQUIDO_N
    ui::TDBText* DBText9 = nullptr;    // VALOR_ATUALIZADO
    ui::TDBText* DBText14 = nullptr;   // COTACAO_HOJE
    ui::TDBText* DBText19 = nullptr;   // VALOR_TOTAL_CONVERTIDO
    ui::TDBText* DBText20 = nullptr;   // VALOR_ATUALIZADO_DOLAR
    ui::TDBText* DBText21 = nullptr;   // VALOR_LIQUIDO_DOLAR
    ui::TPanel* pnlFactoring = nullptr;
    ui::TRadioButton* cxRB_Factoring = nullptr;
    ui::TPanel* pnlBanco = nullptr;
    ui::TRadioButton* cxRB_Banco = nullptr;
    ui::TDBCheckBox* dbckbTitRetornaCartCobranca = nullptr;
    void Q_BaixaCalcFields(db::Dataset& DataSet);
    void DBGrid1TitleClick(ui::grid::TColumn* Column);
    void Q_BorderoAfterOpen(db::Dataset& DataSet);
    void Q_ResumoAfterOpen(db::Dataset& DataSet);
    // What the tab change does when "Negociação" becomes active.
    void MarcaTituloRetornadoCarteira();

    // --- "Instruções" (U_Titulo_Receber_Novo_Detalhe_AbaInstrucoes.cpp) ---
    db::DataSource* DSQ_Instrucao_Titulo = nullptr;
    ui::grid::TDBGrid* DBGrid2 = nullptr;
    ui::TPanel* pnlInstrucao = nullptr;
    ui::TSpeedButton* b_add_instrucao = nullptr;
    ui::TSpeedButton* b_mod_Instrucao = nullptr;
    ui::TSpeedButton* b_del_instrucao = nullptr;
    ui::TPopupMenu* PopupMenu3 = nullptr;
    ui::TMenuItem* Adiciona2 = nullptr;
    ui::TMenuItem* Exclui2 = nullptr;
    void Q_InstrucaoAfterOpen(db::Dataset& DataSet);
    void Q_InstrucaoAfterScroll(db::Dataset& DataSet);
    void Q_InstrucaoAfterInsert(db::Dataset& DataSet);
    void Q_InstrucaoBeforePost(db::Dataset& DataSet);
    void Q_InstrucaoAfterPost(db::Dataset& DataSet);
    void Q_InstrucaoBeforeDelete(db::Dataset& DataSet);
    void b_add_instrucaoClick(QObject* sender);
    void b_mod_InstrucaoClick(QObject* sender);
    void b_del_instrucaoClick(QObject* sender);
    void Adiciona2Click(QObject* sender);
    void Exclui2Click(QObject* sender);
    void DBGrid2DblCick(QObject* sender);
    void DBGrid2TitleClick(ui::grid::TColumn* Column);

    // --- "Observações" and "Comentários" (U_Titulo_Receber_Novo_Detalhe_AbaComentarios.cpp) ---
    ui::grid::TDBGrid* DBGrid3 = nullptr;
    ui::TSpeedButton* b_add_pagar = nullptr;
    ui::TSpeedButton* b_modifica_pagar = nullptr;
    ui::TSpeedButton* b_exclui_pagar = nullptr;
    db::UpdateSql* Upd_Comentario = nullptr;
    db::DataSource* Ds_Comentario = nullptr;
    db::Query* QParametroVenda = nullptr;
    ui::grid::TDBGrid* DBGrid4 = nullptr;
    ui::TSpeedButton* b_add_adiciona = nullptr;
    ui::TSpeedButton* b_Mod_Comentario = nullptr;
    ui::TSpeedButton* b_Del_comentario = nullptr;
    void b_add_pagarClick(QObject* sender);
    void b_modifica_pagarClick(QObject* sender);
    void b_exclui_pagarClick(QObject* sender);
    void Q_ObservacaoAfterInsert(db::Dataset& DataSet);
    void Q_ObservacaoAfterPost(db::Dataset& DataSet);
    void Q_ObservacaoAfterOpen(db::Dataset& DataSet);
    void DBGrid3TitleClick(ui::grid::TColumn* Column);
    void b_add_adicionaClick(QObject* sender);
    void b_Mod_ComentarioClick(QObject* sender);
    void b_exclui_comentarioClick(QObject* sender);
    void DBGrid4DblClick(QObject* sender);
    void Q_ComentarioAfterInsert(db::Dataset& DataSet);
    // What the tab change does when "Comentários" becomes active (CarregaAbaComentarios).
    void carregaComentarios();

    // --- "Comissão", "Hist. Cancelamento Baixa", "Conversão", "Serasa/PEFIN" and the exchange
    // quotation (U_Titulo_Receber_Novo_Detalhe_AbaConversao.cpp) ---
    db::DataSource* DS_Comissao = nullptr;
    ui::grid::TDBGrid* Grd_Comissao = nullptr;
    db::Query* Q_Comissao_Transferida = nullptr;
    ui::TLabel* Lbl_ComissaoConversao = nullptr;
    ui::TLabel* Lbl_TituloConversao = nullptr;
    db::DataSource* DS_HistCancelamentoBaixa = nullptr;
    ui::grid::TDBGrid* Grd_HistCancelamentoBaixa = nullptr;
    db::Query* Q_Conversao = nullptr;
    db::Query* Q_Origem = nullptr;
    db::DataSource* DS_Origem = nullptr;
    ui::grid::TcxGrid* cxGrid1 = nullptr;
    ui::grid::TcxGridDBTableView* cxGrid1DBTableView1 = nullptr;
    db::Query* Q_Destino = nullptr;
    db::DataSource* DS_Destino = nullptr;
    ui::grid::TcxGrid* cxGrid2 = nullptr;
    ui::grid::TcxGridDBTableView* cxGrid2DBTableView1 = nullptr;
    db::Query* Q_OrigemSerasa = nullptr;
    db::DataSource* DS_OrigemSerasa = nullptr;
    ui::grid::TcxGrid* grdOrigemSerasa = nullptr;
    ui::grid::TcxGridDBTableView* grdOrigemSerasaDBTableView1 = nullptr;
    db::Query* Q_BoletoSerasa = nullptr;
    db::UpdateSql* Upd_BoletoSerasa = nullptr;
    db::DataSource* DS_BoletoSerasa = nullptr;
    ui::grid::TcxGrid* grdDestinoSerasa = nullptr;
    ui::grid::TcxGridDBTableView* grdDestinoSerasaDBTableView1 = nullptr;
    ui::TButton* btnVisualizaBoletoSerasa = nullptr;
    db::DataSource* DS_Conversao = nullptr;   // Q_Cotacao's
    void Q_ComissaoAfterOpen(db::Dataset& DataSet);
    void Q_Comissao_TransferidaBeforeOpen(db::Dataset& DataSet);
    void Q_HistCancelamentoBaixaAfterOpen(db::Dataset& DataSet);
    void Q_OrigemAfterOpen(db::Dataset& DataSet);
    void Q_DestinoAfterOpen(db::Dataset& DataSet);
    void Q_OrigemSerasaAfterOpen(db::Dataset& DataSet);
    void Q_BoletoSerasaAfterOpen(db::Dataset& DataSet);
    void btnVisualizaBoletoSerasaClick(QObject* sender);
    void Q_CotacaoBeforeOpen(db::Dataset& DataSet);
    void Q_CotacaoAfterOpen(db::Dataset& DataSet);
    // What the tab change does when each of these tabs becomes active.
    void carregaComissao();
    void carregaConversao();
    void carregaSerasa();
    // Stands in for the generator's GerarBoleto in the PEFIN boleto (tests); empty: the generator's own.
    std::function<bool(TF_eDocImpressaoBoleto& gerador, const QString& Origem, const QString& Operacao, int OpcaoValor,
                       const QDateTime& DataBase, const QString& Justificativa, bool regerar, bool Enviar,
                       bool SomenteLinhaDigitavel)>
        GerarBoletoPefin;

    // --- public fields ---
    // Shown by the read-only opener (AbreTituloReceberConsulta.h): every showing ends with the
    // controls closed, nothing saved.
    bool SomenteConsulta = false;
    void AplicaSomenteConsulta();
    QString numero;
    int gerou_parcela = 0;
    int gerou_abatimento_integral = 0;
    double mora = 0;
    double multa = 0;
    // old_banco, old_conta, new_banco, new_conta and PesquisarConta.
    EstadoContaTitulo Conta;
    double NewCodBanco = 0, OldCodBanco = 0;
    int plano_contas_unificado_ = 0;
    int nUtilizaEmpresaLocal = 0;
    bool ImpressaoBoletoPelaTelaTituloReceber = false;
    bool vErroHomologacao = false;
    bool vMostrouTelaImpressaoBoleto = false;
    // The instalment generator, created with the screen.
    TF_GerarParcelasContasReceber* F_GerarParcelasContasReceber = nullptr;

    ListaDoDetalhe& Lista() { return lista_; }

    // --- handlers ---
    void FormCreate(QObject* sender) override;
    void FormShow(QObject* sender) override;
    void FormActivate(QObject* sender) override;
    void FormClose(QObject* sender, ui::TCloseAction& Action) override;
    void B_NovoClick(QObject* sender) override;
    void B_GravaClick(QObject* sender) override;
    void B_SairClick(QObject* sender) override;
    void AdrockDBRadioGroup1Change(QObject* sender);
    void B_EnviarAprovacaoClick(QObject* sender);
    void b_parcelaClick(QObject* sender);

    // --- public operations ---
    void AtualizaTituloReceber();
    void RecarregaTituloReceber(bool excluindo);
    void VerificaSituacaoNota(double p_sequencial_titulo_receber);

    // --- the access rules' operations ---
    void HabilitaEdicaoTitulo(bool habilita);
    void ConfiguraEnvioAprovacao();
    void MostraSituacaoAprovacao();
    bool PossuiInstrucaoCampo(const QString& campo);
    void HabilitaEmpresaLocal(bool habilita);
    void HabilitaDesconto(bool habilita);
    void AjustaDataDesconto();
    void HabilitaDataEmissao();
    void FocaPrimeiroCampo();
    void MostraPaineisMoeda(bool estrangeira);
    void BloqueiaBoletoFornecedor();
    void DesabilitaEdicaoDetalhe(ui::TControl* componente);

    // --- field edits: exits act only while the row is edited, unless said otherwise; a refusal
    // shows its message, puts the focus where it says and abandons silently (EAbort) ---
    void DBEdit30Exit(QObject* sender);    // in every state: Q_Parametro and the cost-object controls
    void DBEdit12Exit(QObject* sender);
    void DBEdit2Exit(QObject* sender);
    void edtCedenteExit(QObject* sender);
    void DBEdit14Exit(QObject* sender);
    void DBEdit16Exit(QObject* sender);
    void DBEdit3Exit(QObject* sender);
    void DBEdit15Exit(QObject* sender);
    void DBEdit8Exit(QObject* sender);
    void DBEdit27Enter(QObject* sender);
    void DBEdit27Exit(QObject* sender);    // NewCodBanco in every state
    void DBEdit17Change(QObject* sender);
    void DBEdit17Exit(QObject* sender);
    void DBEdit13Exit(QObject* sender);    // in every state
    void AdrockDBDateTimeEdit2Exit(QObject* sender);
    void DBEdit4Exit(QObject* sender);     // in every state
    void DBEdit7Enter(QObject* sender);
    void DBEdit7Exit(QObject* sender);     // also the exchange closing value's exit
    void DBLookupComboBox3Exit(QObject* sender);
    // The tab change (U_Titulo_Receber_Novo_Detalhe_AbaBoleto.cpp).
    void PageControl1Change(QObject* sender);

    // --- lookups (the buttons; F3 in an edit runs its button's when that is enabled) ---
    void b_LocalClick(QObject* sender);
    void b_empresaClick(QObject* sender);
    void B_EspecieClick(QObject* sender);
    void b_clienteClick(QObject* sender);
    void b_emitenteClick(QObject* sender);
    void b_representanteClick(QObject* sender);
    void b_empenhoClick(QObject* sender);
    void b_objeto_custoClick(QObject* sender);
    void b_Especie_CobrancaClick(QObject* sender);
    void b_bancoClick(QObject* sender);
    void b_indiceClick(QObject* sender);
    void b_conta_correnteClick(QObject* sender);

    // --- the account ---
    // The lookup of the title's bank's accounts; the chosen row's column (from 1), null when cancelled.
    QVariant pesquisaContaCorrente(int colunaRetorno);
    bool BuscarDadosConta(double SEQUENCIAL_CONTA_CORRENTE);

    // The rate of a currency on the server's day (VALOR_INDICE), and its symbol.
    double CotacaoIndice(const QVariant& indice);
    QString CifraMoeda(const QVariant& indice);

    // --- TelaTituloReceberDetalhe ---
    bool Showing() const override;
    void DBEdit11Exit() override;
    void verifica_conta_contabil(double codigoEmpenho) override;
    ContaContabilEmpenho contaContabil() const override;
    void ValidaContaCorrente() override;
    db::Query& Q_Parametro() override { return *Q_ParametroQuery; }
    int plano_contas_unificado() const override { return plano_contas_unificado_; }
    QString empresaEditada() const override;
    QString objetoCustoEditado() const override;
    void fechaDataEmissao() override;
    void fechaEmpresa() override;
    void mostraPainelCorrespondente(bool visivel) override;
    void habilitaOrigem(const QString& valor, bool habilitada) override;
    void setOldBanco(double banco) override { Conta.old_banco = banco; }
    void setOldConta(double conta) override { Conta.old_conta = conta; }

    // The companions the screen owns.
    TF_Titulo_Receber_Novo_Detalhe_Instrucao* Instrucao() const { return instrucao_; }
    TF_DevolucaoMercadoriaAssistente* Assistente() const { return assistente_; }
    TF_Acompanhamento_Titulo_Receber* Acompanhamento() const { return acompanhamento_; }

private:
    void buildHeader();
    void buildPages();
    void buildDatasets();
    db::Field* campo(const char* nome) const;
    bool modoDevolucao() const;
    void regrasAposGravar();   // R1 and R12
    void aplicaR3();
    void aplicaR4();
    void aplicaR5();
    void aplicaR6();
    void aplicaR9();
    void aplicaR10();
    void aplicaR11();
    void aplicaR14();
    void aplicaR17ouR18();
    void passosDoFechamento();
    void buildAbaRecebimentos();
    void buildAbaInstrucoes();
    void buildAbaBoleto();
    void buildParcelasAprovacao();
    void novoBoletoEmLote();
    // The complementary ("C") or substitute ("S") boleto title screen, then the title read again.
    void abreBoletoComplementar(const QString& origemProcesso);
    void complementaOuSubstitui(bool substituir);
    void perguntaGerarBoleto();
    bool temLinhaResumo() const;
    void buildAbaComentarios();
    void buildAbaConversao();
    void regraRolagemInstrucao();
    void naTelaDeInstrucao(const std::function<void()>& entrada);
    bool tituloEmEdicao() const;
    ContaTituloReceber conta();
    void LimpaContaCorrente();
    // Puts `sql` into F_PesquisaGlobal and, on a choice, stores it into the row's `campo` and runs
    // `saida`; a cancel changes nothing.
    void pesquisa(ui::TControl* edit, const QStringList& sql, int resultado, bool palavra, const char* campoNome,
                  const std::function<void()>& saida, const std::function<void(db::Query&)>& liga = {});
    // The active-entity check of a customer or agent; refuses with `mensagem` (error box).
    void verificaEntidade(const char* tabela, const char* chave, const char* codigo, const QString& mensagem,
                          ui::TControl* edit);
    [[noreturn]] void recusa(const QString& texto, ui::TMsgDlgType tipo, ui::TControl* foco);
    void ligaCampos();

    ListaDoDetalhe lista_;
    std::unique_ptr<db::DataLink> numeroContaLink_;
    TF_Titulo_Receber_Novo_Detalhe_Instrucao* instrucao_ = nullptr;
    TF_DevolucaoMercadoriaAssistente* assistente_ = nullptr;
    TF_Acompanhamento_Titulo_Receber* acompanhamento_ = nullptr;
    bool mostrando_ = false;
    double valorRecebido_ = 0;   // Q_Baixa's calculated field, read once per opening
};

} // namespace quira::receivables

namespace quira {
using receivables::TF_Titulo_Receber_Novo_Detalhe;
extern TF_Titulo_Receber_Novo_Detalhe* F_Titulo_Receber_Novo_Detalhe;
} // namespace quira
