#pragma once
// The payable-title record screen (TF_Titulo_Pagar_Detalhe, single instance
// F_Titulo_Pagar_Detalhe): one row of the list's Q_TituloPagar, inserted, changed or shown. It
// owns no title query: its MainTable is the list's query and its data controls are bound to the
// list's DS_TituloPagar, so the title's rules are the list's query events. It is created and
// released by the list (TF_Titulo_Pagar).
//
// The satellites of later work (cost shares, instalments, occurrences, attachments, the payment
// modality screen) and the field behaviour of the document, value and origin tabs hook in at the
// empty steps named below.

#include "module/forms/C_DetailGrid2.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "platform/base/Currency.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Menus.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <QImage>
#include <QTextStream>

#include <functional>
#include <memory>

namespace quira::ui::grid {
class TDBGrid;
struct GridCellDraw;
} // namespace quira::ui::grid

namespace quira::report {
class Report;
} // namespace quira::report

namespace quira {

class TF_Titulo_Pagar;
class TF_Titulo_Pagar_Detalhe_Modalidade;
class TF_Titulo_Pagar_Detalhe_Custo;
class TF_GerarParcelasContasPagar;
class TF_Titulo_Pagar_Detalhe_Ocorrencia;
class TF_Titulo_Pagar_Detalhe_Anexos;
class TCheckCGC;
class TCheckCPF;

// The batch job "historico-pagamento CHAVE PDF": one title's payment-history printout to a PDF
// (0; 1 after "Não há Dados para Imprimir! " for an empty history; 2 on any other error).
int HistoricoPagamentoTitulo(const QStringList& argumentos, QTextStream& out);

class TF_Titulo_Pagar_Detalhe : public TF_DetailGrid2 {
public:
    explicit TF_Titulo_Pagar_Detalhe(QObject* owner, const QString& name = QStringLiteral("F_Titulo_Pagar_Detalhe"));
    ~TF_Titulo_Pagar_Detalhe() override;

    // --- public fields ---
    bool AtivaOuDesativa = true;
    bool altera_distribuicao = false;
    int plano_contas_unificado = 0;
    int gerou_parcela = 0;
    QString numero;

    // --- header ---
    ui::TPanel* Panel1 = nullptr;
    ui::TDBText* DBText1 = nullptr;          // key
    ui::TDBEdit* DBEdit20 = nullptr;         // company
    ui::TSpeedButton* b_Empresa = nullptr;
    ui::TDBText* DBText2 = nullptr;
    ui::TDBEdit* DBEdit13 = nullptr;         // collecting company
    ui::TSpeedButton* B_Local = nullptr;
    ui::TDBText* DBText16 = nullptr;
    ui::TDBEdit* DBEdit15 = nullptr;         // species
    ui::TSpeedButton* B_Especie = nullptr;
    ui::TDBText* DBText3 = nullptr;
    ui::TDBEdit* DBEdit1 = nullptr;          // number
    ui::TDBEdit* DBEdit2 = nullptr;          // supplier
    ui::TSpeedButton* b_Fornecedor = nullptr;
    ui::TDBText* DBText4 = nullptr;
    ui::TDBText* DBText25 = nullptr;
    ui::TDBEdit* DBEdit18 = nullptr;         // contract
    ui::TSpeedButton* B_Contrato = nullptr;
    ui::TLabel* Label40 = nullptr;
    ui::TDBEdit* dbdtDocumento = nullptr;    // document
    ui::TSpeedButton* b_Matricula = nullptr;
    ui::TLabel* lblDocumento = nullptr;
    ui::TDBRadioGroup* RG_Origem = nullptr;
    ui::TLabel* Label32 = nullptr;
    ui::TLabel* Label46 = nullptr;
    ui::TDBText* DBText32 = nullptr;

    // --- tabs ---
    ui::TPageControl* PageControl1 = nullptr;
    ui::TTabSheet* TabSheet1 = nullptr;      // "Documento"
    ui::TTabSheet* TabSheet2 = nullptr;      // "Distribuição Financeira"
    ui::TTabSheet* tbFavorecido = nullptr;
    ui::TTabSheet* TabSheet4 = nullptr;      // "Modalidade Pagamento"
    ui::TTabSheet* TabSheet3 = nullptr;      // "Histórico Pagamento"
    ui::TTabSheet* TabSheet5 = nullptr;      // "Ocorrências"
    ui::TTabSheet* tabAnexos = nullptr;
    ui::TTabSheet* TabSheet6 = nullptr;      // "Nota Entrada"
    ui::TTabSheet* TabSheet7 = nullptr;      // "Histórico Cancelamento PagFor"
    ui::TTabSheet* tbs_Conversao = nullptr;
    ui::TTabSheet* tabTitulosAdiantamento = nullptr;
    ui::TTabSheet* tbHistoricoCancelamentoBaixa = nullptr;
    ui::TTabSheet* tbsHistoricoAprovacao = nullptr;

    // "Documento"
    ui::TLabel* Label6 = nullptr;
    ui::TDBDateEdit* DBDateEdit1 = nullptr;  // emission
    ui::TDBDateEdit* DBDateEdit2 = nullptr;  // agreed due date
    ui::TDBDateEdit* DBDateEdit3 = nullptr;  // due date
    ui::TDBEdit* DBEdit7 = nullptr;          // value
    ui::TDBEdit* DBEdit4 = nullptr;          // currency
    ui::TSpeedButton* b_indice = nullptr;
    ui::TDBText* DBText5 = nullptr;
    ui::TDBEdit* DBEdit8 = nullptr;          // fine
    ui::TDBEdit* dbMultaPerc = nullptr;
    ui::TDBEdit* DBEdit9 = nullptr;          // daily interest
    ui::TDBEdit* dbMoraPerc = nullptr;
    ui::TDBEdit* DBEdit12 = nullptr;         // fixed interest
    ui::TDBCalcEdit* AdrockDBCalcEdit4 = nullptr;   // discount
    ui::TDBComboBox* DBComboBox1 = nullptr;  // "%" or "$"
    ui::TDBDateEdit* DBDateEdit4 = nullptr;  // discount limit
    ui::TDBEdit* DBEdit16 = nullptr;         // daily discount
    ui::TDBEdit* DBEdit14 = nullptr;         // expenses
    ui::TDBEdit* DBEdit11 = nullptr;         // bank number
    ui::TDBEdit* DBEdit10 = nullptr;         // bearer bank
    ui::TSpeedButton* b_Banco = nullptr;
    ui::TDBText* DBText6 = nullptr;
    ui::TDBEdit* dbEdtTaxaBoleto = nullptr;
    ui::TPageControl* pgcObservacao = nullptr;
    ui::TTabSheet* tbsObservacao = nullptr;
    ui::TTabSheet* tbsObservacaoPagEletronico = nullptr;
    ui::TDBMemo* edmObservacao = nullptr;
    ui::TDBMemo* edmObservacaoPagEletronico = nullptr;
    ui::TPanel* pnlFechamentoCambio = nullptr;
    ui::TDBDateEdit* cxDBDateEdit1 = nullptr;
    ui::TDBEdit* DBEdit3 = nullptr;

    // "Favorecido"
    ui::TLabel* lblFavorecido = nullptr;
    ui::TDBEdit* edtFavorecido = nullptr;
    ui::TSpeedButton* btnFavorecido = nullptr;
    ui::TDBText* txtFavorecido = nullptr;
    ui::TLabel* lblCNPJ = nullptr;
    ui::TDBText* txtCNPJ = nullptr;
    ui::TDBText* txtBanco = nullptr;
    ui::TDBText* txtAgencia = nullptr;
    ui::TDBText* txtConta = nullptr;

    // "Distribuição Financeira"
    db::Query* Q_Custo_Titulo_Pagar = nullptr;
    db::DataSource* DS_Custo_Titulo_Pagar = nullptr;
    db::Query* Q_Total_Custo = nullptr;
    ui::grid::TDBGrid* DBGrid2 = nullptr;
    ui::TSpeedButton* b_adiciona = nullptr;
    ui::TSpeedButton* b_modifica = nullptr;
    ui::TSpeedButton* b_exclui = nullptr;
    ui::TPanel* Panel12 = nullptr;
    ui::TEdit* Edit2 = nullptr;
    ui::TSpeedButton* SpeedButton4 = nullptr;
    ui::TSpeedButton* SpeedButton5 = nullptr;
    ui::TLabel* Label44 = nullptr;
    // The footer: the title's value, what its stored shares distribute and what is left.
    ui::TPanel* Panel_TotalCusto = nullptr;
    ui::TLabel* lblValorTitulo = nullptr;
    ui::TLabel* lblDistribuido = nullptr;
    ui::TLabel* lblADistribuir = nullptr;

    // "Modalidade Pagamento"
    db::Query* Q_Titulo_Modalidade = nullptr;
    db::DataSource* DS_Titulo_Modalidade = nullptr;
    db::Query* Q_Total_Modalidade = nullptr;
    ui::grid::TDBGrid* DBGrid3 = nullptr;
    ui::TSpeedButton* SpeedButton1 = nullptr;
    ui::TSpeedButton* SpeedButton2 = nullptr;
    ui::TSpeedButton* SpeedButton3 = nullptr;
    ui::TLabel* lblValorCarteira = nullptr;
    ui::TDBEdit* edtValorCarteira = nullptr;   // the title's VALOR_CARTEIRA, read-only
    ui::TPopupMenu* PopupMenu3 = nullptr;
    ui::TMenuItem* MenuItem1 = nullptr;         // Insert: "Ad&iciona"
    ui::TMenuItem* MenuItem2 = nullptr;         // Enter: "&Modifica"
    ui::TMenuItem* MenuItem3 = nullptr;         // Ctrl+Del: "Excl&ui"

    // "Ocorrências"
    db::Query* Q_HistoricoOcorrencia = nullptr;
    db::DataSource* DS_HistoricoOcorrencia = nullptr;
    db::UpdateSql* Upd_HistoricoOcorrencia = nullptr;
    ui::grid::TDBGrid* DBGrid4 = nullptr;
    ui::TSpeedButton* b_add_ocorrencia = nullptr;
    ui::TSpeedButton* b_del_ocorrencia = nullptr;
    ui::TPopupMenu* PopupMenu4 = nullptr;
    // "Anexos"
    db::Query* Q_TituloPagarAnexos = nullptr;
    db::DataSource* DS_TituloPagarAnexos = nullptr;
    db::UpdateSql* Upd_TituloPagarAnexos = nullptr;
    ui::grid::TDBGrid* cxGridAnexos = nullptr;
    ui::TSpeedButton* B_AdicionaAnexos = nullptr;
    ui::TSpeedButton* B_ModificaAnexos = nullptr;
    ui::TSpeedButton* B_ExcluiAnexos = nullptr;
    ui::TPopupMenu* PopupMenuAnexos = nullptr;

    // "Histórico Pagamento": the payments and reversals, and the summary per currency.
    db::Query* Q_Baixa = nullptr;
    db::DataSource* DS_Baixa = nullptr;
    ui::grid::TDBGrid* DBGrid1 = nullptr;
    db::Query* Q_ConfigQuira = nullptr;
    db::Query* Q_Resumo = nullptr;
    db::DataSource* DS_Resumo = nullptr;
    db::Query* Q_Cotacao = nullptr;
    db::DataSource* DS_Cotacao = nullptr;
    ui::TPanel* pnlResumo = nullptr;
    ui::TLabel* lblMoedaNacional = nullptr;
    ui::TLabel* lblCotacao = nullptr;
    ui::TLabel* lblMoedaEstrangeira = nullptr;
    // The summary's lines: Original, Atualizado, Liquidado (national, first and second foreign),
    // Em Aberto; each a caption, a national value and, on some lines, a quote and a foreign value.
    enum LinhaResumo { lnOriginal, lnAtualizado, lnLiquidadoN, lnLiquidado1, lnLiquidado2, lnEmAberto, nLinhasResumo };
    ui::TLabel* lblLinha[nLinhasResumo] = {};
    ui::TDBText* txtNacional[nLinhasResumo] = {};
    ui::TDBText* txtCotacao[nLinhasResumo] = {};
    ui::TDBText* txtEstrangeira[nLinhasResumo] = {};
    ui::TLabel* lblLiquidacao = nullptr;
    ui::TLabel* lblEstorno = nullptr;
    ui::TSpeedButton* b_imprimir = nullptr;

    // "Nota Entrada" ("Compensação" for an advance): the title's entry invoices, and for an
    // advance its compensation totals and the titles it paid.
    db::Query* Q_NotaEntrada = nullptr;
    db::DataSource* DS_NotaEntrada = nullptr;
    ui::TPanel* gbNotaEntrada = nullptr;
    ui::grid::TDBGrid* dbgNotaEntrada = nullptr;
    ui::TSpeedButton* B_AnexosNotaEntrada = nullptr;
    ui::TSpeedButton* SpeedButton6 = nullptr;     // "&Vencimentos"
    ui::TPanel* p_Total = nullptr;
    db::DataSource* DS_Total = nullptr;
    ui::TDBText* txtValorTitulo = nullptr;
    ui::TDBText* txtCompensado = nullptr;
    ui::TDBText* txtRessarcido = nullptr;
    ui::TDBText* txtSaldo = nullptr;
    ui::TPanel* gbTipoBaixa = nullptr;
    db::Query* Q_TipoBaixa = nullptr;
    db::DataSource* DS_TipoBaixa = nullptr;
    ui::grid::TDBGrid* DBGrid5 = nullptr;
    // "Conversão"
    db::Query* Q_ConversaoOrigem = nullptr;
    db::Query* Q_ConversaoDestino = nullptr;
    db::DataSource* DS_ConversaoOrigem = nullptr;
    db::DataSource* DS_ConversaoDestino = nullptr;
    ui::grid::TDBGrid* dbg_Origem = nullptr;
    ui::grid::TDBGrid* dbg_Destino = nullptr;
    // "Títulos de Adiantamento"
    db::Query* Q_TitulosAdiantamento = nullptr;
    db::DataSource* DS_TitulosAdiantamento = nullptr;
    ui::grid::TDBGrid* dbgTitulosAdiantamento = nullptr;
    ui::TDBText* txtTotalPago = nullptr;

    // histories
    db::Query* Q_Total = nullptr;
    db::Query* Q_HistoricoCancelamentoPagFor = nullptr;
    db::DataSource* DS_HistoricoCancelamentoPagFor = nullptr;
    ui::grid::TDBGrid* DBGrid6 = nullptr;
    db::Query* Q_HistoricoCancelamento = nullptr;
    db::DataSource* DS_HistoricoCancelamento = nullptr;
    db::Query* Q_HistoricoAprovacao = nullptr;
    db::DataSource* DS_HistoricoAprovacao = nullptr;
    db::Query* Q_Parametros = nullptr;
    db::Query* Q_Conversao = nullptr;

    // tool bar
    ui::TToolButton* ToolButton1 = nullptr;
    ui::TSpeedButton* b_parcela = nullptr;

    // --- handlers ---
    void FormCreate(QObject* sender) override;
    void FormShow(QObject* sender) override;
    void FormClose(QObject* sender, ui::TCloseAction& Action) override;
    void B_GravaClick(QObject* sender) override;
    void B_NovoClick(QObject* sender) override;
    void Grava() override;
    // Drops the changes, and with them the removal of the invoice links.
    void Cancela();
    void AtivaDesativaControle();
    // Posts `query`, applies and commits its cache and puts it back into edit, outside any
    // transaction (the return-of-goods save).
    void Gravar(db::Query* query);
    void PageControl1Change(QObject* sender);
    void SpeedButton1Click(QObject* sender);
    void SpeedButton2Click(QObject* sender);
    void SpeedButton3Click(QObject* sender);
    void SpeedButton4Click(QObject* sender);
    void SpeedButton5Click(QObject* sender);
    void Edit2Exit(QObject* sender);

    // --- document fields and values ---
    void DBEdit1Exit(QObject* sender);
    // The title's net value as of the workstation's date (also the ceiling of its payment
    // instructions).
    Currency CalculaValorLiquidoTitulo();
    // Refreshes the updated and net values of the title being inserted or edited.
    void Calcula_Valor_Liquido();
    void dbMultaPercExit(QObject* sender);
    void DBEdit8Exit(QObject* sender);
    void dbMoraPercExit(QObject* sender);
    void DBEdit9Exit(QObject* sender);
    void DBEdit12Exit(QObject* sender);
    void DBEdit16Exit(QObject* sender);
    void dbEdtTaxaBoletoExit(QObject* sender);
    void DBEdit20Exit(QObject* sender);
    void DBEdit13Exit(QObject* sender);
    void DBEdit15Exit(QObject* sender);
    void DBEdit2Exit(QObject* sender);
    void DBEdit10Exit(QObject* sender);
    void DBDateEdit2Exit(QObject* sender);
    void DBDateEdit3Exit(QObject* sender);
    // Raises "Empresa não permitida!" (focus back to `controle`) for a company the user may not use.
    void ValidaEmpresaPermitida(const QVariant& empresa, ui::TControl* controle);

    // --- lookups (F3 in the edit clicks its button); a cancelled lookup changes nothing ---
    void b_EmpresaClick(QObject* sender);
    void B_LocalClick(QObject* sender);
    void B_EspecieClick(QObject* sender);
    void b_FornecedorClick(QObject* sender);
    void b_BancoClick(QObject* sender);
    void btnFavorecidoClick(QObject* sender);
    void edtFavorecidoExit(QObject* sender);
    // The favoured party's document: label "CNPJ" or "CPF" and the configured mask of the person
    // type ("J", "F"; none for any other).
    void AjustaDocumentoFavorecido(const QString& tipoPessoa);

    // --- currency ---
    // The currency's rate at the server's date (0 when it has none) and its symbol.
    double CotacaoIndice(const QVariant& codigo);
    QString CifraMoeda(const QVariant& codigo);
    // Shows the quote and foreign-currency columns of the summary, or only the national one.
    void MostraPaineisMoeda(bool estrangeira);
    void DBEdit7Exit(QObject* sender);
    void DBEdit4Exit(QObject* sender);
    void b_indiceClick(QObject* sender);
    void Q_BaixaAfterOpen(db::Dataset& dataSet);
    void DBGrid1DrawColumnCell(ui::grid::GridCellDraw& cell);
    // The captions and lines of the summary by the configured and the paid currencies.
    void ApresentaResumo();
    // The payment history's printout of the title (A4, on the rows of Q_Baixa).
    std::unique_ptr<report::Report> RB_Relatorio();
    void b_imprimirClick(QObject* sender);
    // The history and summary of the current title of `lista`, as the show opens them (for the
    // printout without the screen).
    void AbreHistorico(TF_Titulo_Pagar* lista);
    // The line whose place "Em Aberto" takes (it moves up when the foreign lines are hidden).
    int PosicaoEmAberto() const { return posicaoEmAberto_; }

    // --- origin ---
    int oldOrigem = 0;
    void RG_OrigemEnter(QObject* sender);
    void RG_OrigemClick(QObject* sender);
    void RG_OrigemChange(QObject* sender);
    void RG_OrigemExit(QObject* sender);
    void B_ContratoClick(QObject* sender);
    void DBEdit18Exit(QObject* sender);
    void b_MatriculaClick(QObject* sender);
    void dbg_DrawColumnCell(ui::grid::TDBGrid* grid, ui::grid::GridCellDraw& cell);
    // The invoice links the user chose to remove: written by the title's next save, inside its
    // transaction; a cancelled edit keeps them.
    bool NotasPorExcluir() const { return excluirNotas_; }
    // Reopens the invoices, the compensation of an advance, the conversion and the advance titles.
    void ReabreOrigem();

    // --- cost shares (U_Titulo_Pagar_Detalhe_Satelites.cpp) ---
    db::UpdateSql* Upd_Custo_Titulo_Pagar = nullptr;
    TF_Titulo_Pagar_Detalhe_Custo* F_Custo = nullptr;
    void PreparaSatelites();
    // True, or an abort after "Usuário não possui permissão para ..." (kind 0 add, 1 change, 2 delete).
    bool VerificaPermissaoDistribuicao(int tipo);
    void b_adicionaClick(QObject* sender);
    void b_modificaClick(QObject* sender);
    void b_excluiClick(QObject* sender);
    // Re-reads the totals of the stored shares and shows what is left to distribute.
    void AtualizaTotalCusto();
    double ADistribuir() const;
    void Q_Custo_Titulo_PagarAfterInsert(db::Dataset& custo);
    void Q_Custo_Titulo_PagarBeforePost(db::Dataset& custo);
    void Q_Custo_Titulo_PagarAfterPost(db::Dataset& custo);
    void Q_Custo_Titulo_PagarBeforeDelete(db::Dataset& custo);
    // The entry-invoice lock: true when the title's shares follow its invoice's apportionment.
    bool CustoTravadoPelaNota();
    // Rebuilds the shares of an entry-invoice title from its invoice when due; inside a save of
    // the title it waits until that save has committed.
    void GeraCustoTituloPagar();
    void Verifica_Rateio();
    // After a save of the title has committed: the regeneration the save asked for.
    void TituloSalvo();
    void ReabreCusto();

    // --- instalments ---
    TF_GerarParcelasContasPagar* F_Parcelas = nullptr;
    void b_parcelaClick(QObject* sender);

    // --- occurrences ---
    TF_Titulo_Pagar_Detalhe_Ocorrencia* F_Ocorrencia = nullptr;
    void b_add_ocorrenciaClick(QObject* sender);
    void b_del_ocorrenciaClick(QObject* sender);
    void DBGrid4Click(QObject* sender);
    void Q_HistoricoOcorrenciaAfterInsert(db::Dataset& ocorrencia);
    void Q_HistoricoOcorrenciaBeforePost(db::Dataset& ocorrencia);
    void Q_HistoricoOcorrenciaAfterPost(db::Dataset& ocorrencia);
    void Q_HistoricoOcorrenciaBeforeDelete(db::Dataset& ocorrencia);
    void AtualizaTituloOcorrencia();
    void ReabreOcorrencias();
    void SpeedButton6Click(QObject* sender);
    // The text of "Operação não permitida! Usuário: ..." for a kind the user may not use.
    QString MensagemPermissaoOcorrencia(const QString& descricao) const;

    // --- attachments ---
    TF_Titulo_Pagar_Detalhe_Anexos* F_Anexos = nullptr;
    void B_AdicionaAnexosClick(QObject* sender);
    void B_ModificaAnexosClick(QObject* sender);
    void B_ExcluiAnexosClick(QObject* sender);
    void cxGridAnexosDblClick(QObject* sender);
    // A click on the "Arquivo" link opens the current attachment.
    void cxGridAnexosClick(QObject* sender);
    void B_AnexosNotaEntradaClick(QObject* sender);
    void ReabreAnexos();
    void Q_TituloPagarAnexosAfterInsert(db::Dataset& anexo);
    void Q_TituloPagarAnexosBeforePost(db::Dataset& anexo);
    void Q_TituloPagarAnexosAfterPost(db::Dataset& anexo);

    // Saves the title before a detail row is added (Gravar in return-of-goods mode, else the base's
    // Grava) and puts it back into edit.
    void SalvaTituloParaDetalhe();
    bool Devolucao() const;

    // --- steps of later work (empty until their screens exist) ---
    void desabilita_origem_avulso();
    void habilita_origem_previsao();
    void AjustaFechamentoCambio();
    void AjustaDataEmissao();
    void SugereEmpresaLocal();

    // --- payment instructions (U_Titulo_Pagar_Detalhe_Instrucoes.cpp) ---
    db::UpdateSql* Upd_Titulo_Modalidade = nullptr;
    TCheckCGC* CheckCGC1 = nullptr;
    TCheckCPF* CheckCPF1 = nullptr;
    QStringList sql_baixa;   // Q_Baixa as designed, "/*FILTRO*/" marking where settlements are narrowed
    void PreparaInstrucoes();
    void Q_Titulo_ModalidadeAfterOpen(db::Dataset& lista);
    void Q_Titulo_ModalidadeAfterInsert(db::Dataset& instrucao);
    void Q_Titulo_ModalidadeBeforePost(db::Dataset& instrucao);
    // The gross value settled on the title outside payment instructions.
    double ValorBaixadoSemModalidade();
    // The favoured party's CPF or CNPJ of the instruction being posted.
    void ValidaDocumentoFavorecido();
    TF_Titulo_Pagar_Detalhe_Modalidade* TelaModalidade() const;
    // The modality screen on the current instruction: a new one (dsInsert), the current one
    // changed (dsEdit) or deleted (dsBrowse).
    void ShowModalidade(db::DataSetState acao);

    // The list whose query the screen edits.
    TF_Titulo_Pagar* Lista() const;

    // The origin items of RG_Origem by value ("M", "T", ...); -1 when not listed.
    int IndiceOrigem(const QString& origem) const;

private:
    void buildControls();
    // Focuses `edit`, opens a lookup and, when a value comes back, writes it into `nomeCampo` and
    // runs the edit's exit.
    void pesquisa(ui::TControl* edit, const std::function<QVariant()>& abre, const char* nomeCampo,
                  const std::function<void()>& saida);
    void habilitaCampo(ui::TControl* edit, ui::TControl* botao, bool habilitado);
    bool pendente() const;
    bool editando() const;
    db::Field* campo(const char* nome) const;
    void habilitaDocumento();
    bool prazoMinimoRespeitado();
    void restauraCampos();
    void reabreDetalhes();
    QStringList origens_;
    int posicaoEmAberto_ = lnEmAberto;
    bool excluirNotas_ = false;
    bool perguntandoNotas_ = false;
    void reabreNotas();
    void excluiNotas();
    int posicaoOrigem(const QString& origem) const { return IndiceOrigem(origem); }
    LogotipoRelatorio logotipo_;
    void posicionaLinhas();
    void reabreHistorico();
    bool atualizandoCarteira_ = false;
    bool salvandoTitulo_ = false;
    bool regenerarCusto_ = false;
    bool regenerando_ = false;
    double chaveRegenerar_ = 0;
};

extern TF_Titulo_Pagar_Detalhe* F_Titulo_Pagar_Detalhe;

} // namespace quira
