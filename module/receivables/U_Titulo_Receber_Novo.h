#pragma once
// The list of receivable titles (TF_Titulo_Receber_Novo, instance F_Titulo_Receber_Novo): the
// titles of the companies the user may see, filtered by company, by one field with an operator
// and a value, by status (open, liquidated, overdue) and by a due-date period, in a banded grid
// with a batch mark per row, and their listing.
//
// The master query Q_Titulo_Receber holds the title row of the row rules (TituloReceber.h) and
// stores it through Upd_Titulo_Receber. Other screens use the list as the carrier of one title:
// they create it, set the query's EMPRESA, CHAVE, ABERTO, LIQUIDADO and VENCIDO and open it
// without showing the list.
//
// Whatever opens the query, its statement is rebuilt before it runs (Q_Titulo_ReceberBeforeOpen):
// the optional criteria blocks at the end of its inner WHERE are switched from the parameters and
// the search box, and every value the user typed travels as a bound parameter.

#include "module/forms/C_EntryGrid2.h"
#include "module/receivables/TituloReceber.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/report/Report.h"
#include "platform/ui/StdCtrls.h"

#include <QSet>
#include <QStringList>
#include <QTextStream>
#include <memory>

namespace quira::ui {
class TToggleSwitch;
class TDBLookupComboBox;
class TDateEdit;
} // namespace quira::ui

namespace quira::ui::grid {
class TcxGrid;
class TcxGridDBBandedTableView;
class TcxGridDBBandedColumn;
} // namespace quira::ui::grid

namespace quira::receivables {
class TF_Titulo_Receber_Novo_Detalhe;
}

namespace quira::report {
class DatasetSource;
}

namespace quira::receivables {

// ---------------------------------------------------------------------------------------------
// The rules of the list that need no form.

// The designed statement of Q_Titulo_Receber, one line per list entry.
QStringList SqlTituloReceber();

// The 22 searchable fields, "Numero Titulo" to "Data Vencimento (Período)", in the field list's order.
const QStringList& CamposPesquisa();
// The search parameter of each field (the period's two dates are not among them).
QString ParametroCampo(int campo);
// The operators offered for a field.
QStringList OperadoresCampo(int campo);
inline constexpr int CampoPeriodo = 21;
inline constexpr int CampoBoletoGerado = 20;

// The status blocks switched on for the three status parameters ('S' or 'N').
QStringList BlocosStatus(const QString& aberto, const QString& liquidado, const QString& vencido);
// Every optional block of the statement.
const QStringList& TodosBlocos();

// "sim" in any case is "Sim"; "não" or "nao" in any case is "Não"; anything else stays.
QString NormalizaBoletoGerado(const QString& texto);

// In every line of the query's SQL that holds `bloco`, "==" becomes "LIKE" for "Contendo",
// "Iniciado" and "Finalizado", otherwise the operator itself.
void AplicaOperador(db::Query& query, const QString& bloco, const QString& operador);

// The ORDER BY text of the grid's sorted columns ("DATA_VENCIMENTO DESC ,NUMERO_TITULO ASC");
// empty for none. Only plain column names are taken.
QString OrdenacaoDasColunas(const QList<QPair<QString, bool>>& colunasDescendente);

// Relates the titles of key list `lista` of QUIRA.CLAUSULA_IN that exist to the outgoing invoice
// `notaSaida` and the order `pedido` (null when 0): their relation row for that invoice takes the
// order, or is inserted. One block.
void RelacionaTitulosNota(double notaSaida, double pedido, int lista);

// The two arguments of InsereInconsistencia, typed apart so that a swapped call does not compile.
struct ChaveTituloReceber {
    explicit ChaveTituloReceber(double v) : valor(v) {}
    double valor;
};
struct MensagemInconsistencia {
    explicit MensagemInconsistencia(QString v) : texto(std::move(v)) {}
    QString texto;
};

// What GeraRelatorio makes of the title's report: the preview, or the PDF kept as the title's
// attachment. A type of its own, so that the key or the date cannot take its place.
enum class GeraArquivo { Visualiza = 0, Grava = 1 };

// Writes the export file `caminho`: the header, then the lines `proximaLinha` gives until it
// returns false; Windows-1252 with CR LF. The file appears under its name only when complete: a
// failure leaves no file and an older file of that name as it was. Returns the number of lines
// after the header.
int GravaArquivoExportacao(const QString& caminho, const std::function<bool(QString& linha)>& proximaLinha);

// The host's headless jobs: titulos-csv EMPRESA ARQUIVO (the company's open titles exported, the
// path and the count printed) and relatorio-titulo CHAVE (the title's report stored, its name and
// size printed). Exit 0 done, 1 nothing to store, 2 a bad argument or an error with its cause.
int TarefaTitulosCsv(const QStringList& argumentos, QTextStream& out);
int TarefaRelatorioTitulo(const QStringList& argumentos, QTextStream& out);
// The host's headless boleto batch: lote-boletos CHAVE... marks those titles on the list and runs
// its batch, the print dialog answered with the title's own value and "Imprime"; each title's
// failures are printed. Exit 0 every title issued, 1 any failure, 2 a bad argument or an error.
int TarefaLoteBoletos(const QStringList& argumentos, QTextStream& out);

// ---------------------------------------------------------------------------------------------
class TF_Titulo_Receber_Novo : public TF_EntryGrid2 {
public:
    explicit TF_Titulo_Receber_Novo(QObject* owner, const QString& name = QStringLiteral("F_Titulo_Receber_Novo"),
                                    const QString& className = QStringLiteral("TF_Titulo_Receber_Novo"));
    ~TF_Titulo_Receber_Novo() override;

    // --- data ---
    db::Query* Q_Titulo_Receber = nullptr;
    db::DataSource* DS_Titulo_Receber = nullptr;
    db::UpdateSql* Upd_Titulo_Receber = nullptr;
    db::Query* Q_Empresa = nullptr;
    db::DataSource* DS_Empresa = nullptr;

    // --- filter area ---
    ui::TPanel* pnlFiltros = nullptr;
    ui::TLabel* lblEmpresa = nullptr;
    ui::TDBLookupComboBox* DBLookupComboBox1 = nullptr;
    ui::TGroupBox* GroupBox2 = nullptr;
    ui::TComboBox* ComboBox1 = nullptr;
    ui::TComboBox* ComboBox2 = nullptr;
    ui::TEdit* Word_Search = nullptr;
    ui::TPanel* pnlPeriodo = nullptr;
    ui::TDateEdit* edtDataInicial = nullptr;
    ui::TDateEdit* edtDataFinal = nullptr;
    ui::TRadioButton* RadioMaiuscula = nullptr;
    ui::TRadioButton* RadioMinuscula = nullptr;
    ui::TRadioButton* RadioIdentico = nullptr;
    ui::TCheckBox* CheckBox1 = nullptr;   // "Abertos"
    ui::TCheckBox* CheckBox2 = nullptr;   // "Liquidados"
    ui::TCheckBox* CheckBox3 = nullptr;   // "Vencidos"
    ui::TButton* B_Pesquisa = nullptr;
    ui::TToggleSwitch* ToggleSwitchFiltros = nullptr;

    // --- grid ---
    ui::grid::TcxGrid* grd_TituloReceber = nullptr;
    ui::grid::TcxGridDBBandedTableView* view_TituloReceber = nullptr;
    ui::grid::TcxGridDBBandedColumn* colGerar = nullptr;
    ui::grid::TcxGridDBBandedColumn* colGerado = nullptr;
    ui::TPanel* pnlSelecao = nullptr;
    ui::TButton* b_SelecionarTodos = nullptr;
    ui::TButton* b_DesmarcarTodos = nullptr;
    ui::TButton* b_InverterSelecao = nullptr;
    ui::TSpeedButton* b_exportar = nullptr;
    ui::TSpeedButton* b_Boleto = nullptr;
    ui::TSpeedButton* b_reabertura = nullptr;
    ui::TMenuItem* Exportar1 = nullptr;

    // --- listing ---
    std::unique_ptr<report::Report> ppRelatorio;

    // --- public fields ---
    // The state the row rules read and write (avulsa, cte, id_cte, vSeqPedido, vSeqNotaSaida,
    // telaAdiantamentoFornecedor, id_adiantamento_fornecedor, vSelecao, ...).
    EstadoListaTituloReceber Estado;
    QString ImprimeVisualiza;      // "V" view, "I" print: the boleto batch's choice
    int BoletosNovos = 0;          // marked titles of the running batch still without a boleto
    // The titles with a boleto that the last batch went through to the end (printed, viewed or
    // refused), so that a batch cut short can tell which it did not reach.
    QSet<double> TitulosAtendidos;
    QDateTime ImpressaoBoletoDataBase;
    QString ImpressaoBoletoJustificativa;
    int ImpressaoBoletoValorDocumento = 0;
    bool ConsultaParametrosCobranca = false;
    bool consulta = false;
    QString CALCULO_FATURAMENTO;
    QString sql_anterior;          // the designed statement, put back on every search
    QString OrdenacaoCxGrid;       // the grid's ORDER BY text, empty for none
    QString cxcampoGrid;

    // The record screen, created with the list and released with it.
    TF_Titulo_Receber_Novo_Detalhe* Detalhe() const { return detalhe_; }

    RegrasTituloReceber& Regras() { return *regras_; }
    // Whether the emission-date window applies to the row (the record screen asks it too).
    bool habilitarDataEmissao(db::Dataset& dataset) { return regras_->habilitarDataEmissao(dataset); }

    // --- handlers ---
    void FormCreate(QObject* sender) override;
    void FormShow(QObject* sender) override;
    void FormDestroy(QObject* sender) override;
    void B_PrintClick(QObject* sender) override;
    void B_NovoClick(QObject* sender) override;
    void B_AlteraClick(QObject* sender) override;
    void B_ExcluiClick(QObject* sender) override;
    void B_PesquisaClick(QObject* sender);
    void DBLookupComboBox1CloseUp(QObject* sender);
    void ComboBox1Change(QObject* sender);
    void Word_SearchExit(QObject* sender);
    void CheckBoxClick(QObject* sender);
    void b_SelecionarTodosClick(QObject* sender);
    void b_DesmarcarTodosClick(QObject* sender);
    void b_InverterSelecaoClick(QObject* sender);
    void Q_Titulo_ReceberBeforeOpen(db::Dataset& dataset);
    void Q_Titulo_ReceberAfterOpen(db::Dataset& dataset);
    // The user sorted the grid: its columns' order becomes the statement's ORDER BY.
    void view_TituloReceberSortingChanged();

    // Every row's "Gerar" := valor, without the row rules.
    void MarcaTodos(int valor);
    void InverteMarcacao();
    // Whether CRITERIO-U applies: the employee row of the database user says 0.
    bool RestringeUsuario();

    // Fills ppRelatorio for the rows of the query (the preview shows it).
    void MontaRelatorio();

    // --- title actions ---
    db::Query* Q_RelatorioTituloReceber = nullptr;
    std::unique_ptr<report::Report> ppReport_Ocorrencia;
    void b_exportarClick(QObject* sender);
    // The export of every row of the list into `arquivo` + ".csv"; returns the number of titles.
    int ExportaTitulos(const QString& arquivo);
    void GeraRelatorio(GeraArquivo geraArquivo, const QDate& data, double chave);
    void b_reaberturaClick(QObject* sender);

    // --- boleto batch of the marked titles ---
    void b_BoletoClick(QObject* sender);
    // Marked rows ("Gerar" 1), and those of them without a boleto, in the grid.
    int QuantidadeMarcados();
    int QuantidadeBoletosNovos();

    // Records why the title's boleto failed in a batch: one row of QUIRA_FIN.TITULO_RECEB_INCONSISTENCIA.
    // Commits nothing; a database error reaches the caller.
    void InsereInconsistencia(ChaveTituloReceber sequencial_titulo_receber, const MensagemInconsistencia& msg);

private:
    void buildFilterArea();
    void buildGrid();
    void buildReport();
    void buildAcoes();
    void buildRelatorioTitulo();
    void buildLote();
    void loteBoletosExistentes(bool& divergencia);
    // The grid's text of a column of a row, by field name.
    QString textoDaLinha(int linha, const QString& campo) const;
    bool logoCarregado_ = false;
    void marca(const std::function<int(int atual)>& valor);

    std::unique_ptr<RegrasTituloReceber> regras_;
    TF_Titulo_Receber_Novo_Detalhe* detalhe_ = nullptr;
    std::unique_ptr<report::DatasetSource> relatorioDados_;
};

} // namespace quira::receivables

namespace quira {
using receivables::TF_Titulo_Receber_Novo;
// The single instance: the record screen and the boleto screens read the list through it.
extern TF_Titulo_Receber_Novo* F_Titulo_Receber_Novo;
} // namespace quira
