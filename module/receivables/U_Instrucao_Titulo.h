#pragma once
// The collection instruction screen (TF_Instrucao_Titulo, instance F_Instrucao_Titulo): one
// instruction code, with the new collection species (and for a bank-collection species the local
// company and the bank account) when the code changes the species, given to many open titles at
// once. The user searches titles, moves them with the instruction into a pending list, typing the
// complement, date and observation in the detail dialog (TF_Instrucao_Titulo_Detalhe), and
// confirms, which writes every pending row in one transaction; what is confirmed goes to the bank
// in the next collection remittance. The pending list lives in memory only: a screen closed with
// pending rows writes nothing.
//
// Every value the user types in a search travels as a bound parameter; the column searched must
// be one of the title list's own.

#include "module/forms/C_Filter.h"
#include "module/forms/C_Global_Form.h"
#include "module/foundation/C_PesquisaGlobal.h"
#include "module/receivables/InstrucaoCobranca.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemoryDataset.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/grid/DBGrid.h"

#include <optional>

namespace quira {

// The bank account chosen for a species-change instruction.
class TContaCorrente {
public:
    // Loads the account by its key; without a row every field is cleared.
    void carregaDados(double sequencialContaCorrente);
    void limpaDados();
    double getSequencialContaCorrente() const { return sequencialContaCorrente; }

    double numeroConta = 0;
    double codigoBanco = 0;
    QString descricaoConta;
    QString nomeBanco;
    QString codigoAgencia;
    QString nomeAgencia;

private:
    double sequencialContaCorrente = 0;
};

class TF_Instrucao_Titulo_Detalhe;

class TF_Instrucao_Titulo : public TF_Single_Form {
public:
    explicit TF_Instrucao_Titulo(QObject* owner);
    ~TF_Instrucao_Titulo() override;

    ui::TSpeedButton* b_confirmar = nullptr;
    ui::TPanel* pnlInstrucao = nullptr;
    ui::TEdit* Edit_Instrucao = nullptr;
    ui::TSpeedButton* b_instrucao = nullptr;
    ui::TLabel* Lb_Instrucao = nullptr;
    ui::TEdit* Edit_Especie = nullptr;
    ui::TSpeedButton* b_especie = nullptr;
    ui::TLabel* Lb_Especie = nullptr;
    ui::TPanel* pnlContaCorrente = nullptr;
    ui::TEdit* EdtEmpresaLocal = nullptr;
    ui::TSpeedButton* b_pesquisaEmpresaLocal = nullptr;
    ui::TLabel* lblDescricaoEmpresaLocal = nullptr;
    ui::TEdit* EdtContaCorrente = nullptr;
    ui::TSpeedButton* b_pesquisaContaCorrente = nullptr;
    ui::TLabel* lblDescricaoContaCorrente = nullptr;
    ui::TLabel* lblDescricaoBanco = nullptr;
    ui::TLabel* lblDescricaoAgencia = nullptr;
    ui::TGroupBox* GroupBox1 = nullptr;   // " Títulos "
    ui::TDBLookupComboBox* DBLookupComboBox1 = nullptr;
    ui::TCheckBox* CheckBox1 = nullptr;   // "Período"
    ui::TDateEdit* DateEdit1 = nullptr;
    ui::TDateEdit* DateEdit2 = nullptr;
    ui::TRadioButton* RadioVencimento = nullptr;
    ui::TRadioButton* RadioEmissao = nullptr;
    ui::TCheckBox* CheckBox2 = nullptr;   // "Todos os Títulos de Pastas Fechadas"
    ui::TCheckBox* cbEspecie = nullptr;   // "Espécie"
    ui::TEdit* edEspecie = nullptr;
    ui::TSpeedButton* SpeedButton1 = nullptr;
    ui::TLabel* lblEspecieTitulo = nullptr;
    ui::TComboBox* ComboBox1 = nullptr;
    ui::TComboBox* ComboBox2 = nullptr;
    ui::TEdit* Word_Search = nullptr;
    ui::TButton* B_Pesquisa = nullptr;
    ui::TButton* SpeedButton2 = nullptr;   // "Pesquisar e &Incluir"
    ui::TButton* b_seleciona = nullptr;
    ui::TRadioButton* RadioMaiuscula = nullptr;
    ui::TRadioButton* RadioMinuscula = nullptr;
    ui::TRadioButton* RadioIdentico = nullptr;
    ui::grid::TDBGrid* DBGrid1 = nullptr;
    ui::TButton* b_adiciona = nullptr;
    ui::TButton* b_remove = nullptr;
    ui::TGroupBox* GroupBox2 = nullptr;   // "Instruções"
    ui::grid::TDBGrid* DBGrid2 = nullptr;
    ui::TLabel* Label5 = nullptr;         // "Total"
    ui::TLabel* Label6 = nullptr;
    // Pop-ups: Insert on the title grid adds, Ctrl+Del on the pending grid removes, each only while
    // its button is enabled.
    ui::TPopupMenu* PopupMenu1 = nullptr;
    ui::TMenuItem* Adiciona1 = nullptr;
    ui::TPopupMenu* PopupMenu2 = nullptr;
    ui::TMenuItem* Remove1 = nullptr;

    db::Query* Q_Titulo = nullptr;
    db::DataSource* DS_Titulo = nullptr;
    db::Query* Q_Auxiliar = nullptr;
    db::Query* Q_Empresa = nullptr;
    db::DataSource* DS_Empresa = nullptr;
    db::Query* Q_Parametro = nullptr;
    db::MemoryDataset* Q_Instrucao = nullptr;
    db::DataSource* DS_Instrucao = nullptr;
    db::Query* Q_Parametros_Financeiro = nullptr;   // returns mode: the codes a return proposes

    bool devolucao = false;
    double valor_total = 0;
    TContaCorrente contaCorrenteSelecionada;

    void FormCreate(QObject* sender) override;
    void FormShow(QObject* sender) override;
    void FormDestroy(QObject* sender) override;
    void Edit_InstrucaoExit(QObject* sender);
    void b_instrucaoClick(QObject* sender);
    void Edit_EspecieExit(QObject* sender);
    void b_especieClick(QObject* sender);
    void EdtEmpresaLocalExit(QObject* sender);
    void EdtContaCorrenteExit(QObject* sender);
    void B_PesquisaClick(QObject* sender);
    void SpeedButton2Click(QObject* sender);
    void b_selecionaClick(QObject* sender);
    void DBGrid1TitleClick(ui::grid::TColumn* column);
    void CheckBox1Click(QObject* sender);
    void CheckBox2Click(QObject* sender);
    void cbEspecieClick(QObject* sender);
    void SpeedButton1Click(QObject* sender);
    void edEspecieExit(QObject* sender);
    void b_adicionaClick(QObject* sender);
    void Adiciona1Click(QObject* sender);
    void b_removeClick(QObject* sender);
    void Remove1Click(QObject* sender);
    void b_confirmarClick(QObject* sender);
    void Montar_SQL_Titulo();
    void Atualiza_Dados();
    bool Valida_Empresa_Local(bool pesquisa);
    bool Valida_Conta_Corrente(bool pesquisa);
    // Returns mode: the code the return proposes for the species in the species box.
    void PropoeInstrucaoDevolucao();
    // Returns mode: the integral-return instructions must add up to the return's total.
    void FormCloseQuery(QObject* sender, bool& canClose);

    // The statement of Q_Titulo as designed and with each period variant.
    static QStringList SqlTitulo(const QString& periodo = {});
    // The titles of closed load lists still to be sent to the bank (Q_PastasFechadas).
    static QStringList SqlPastasFechadas();

private:
    void Ordenar_Coluna(const QString& campo);
    void confirmaDevolucao();
    // The pending row under the cursor as the row to insert.
    receivables::NovaInstrucaoTitulo linhaPendente() const;
    QString baseDaPesquisa() const;
    // The filter line of the search boxes (column and operator checked, value bound later).
    TPredicadoPesquisa filtro() const;
    void ligaParametros(db::Query& q) const;
    QList<double> chavesPendentes() const;
    void atualizaBotoes();
    void preencheLinha(double data, const QString& complemento, const QString& observacao, bool mudancaEspecie);
    db::Field* pendente(const char* nome) const;
    db::Field* titulo(const char* nome) const;
    QString listaContas(const QString& banco, const QString& empresaLocal, bool ligada) const;

    // The screen empties its boxes after a confirmation: no exit of the user's, so their exit
    // checks (which would ask for the species or account just emptied) stay silent meanwhile.
    bool reiniciando_ = false;
    QString sql_anterior_titulo;
    QString sql_apos_pesquisa;
    QString sql_apos_pesquisa2;
    QString filtro_pesquisar_incluir;
    TPredicadoPesquisa filtroTitulo_;     // the value of the last search's filter line
    TPredicadoPesquisa filtroAuxiliar_;   // and of the last search-and-include
    receivables::InstrucoesDaDevolucao inseridas_;     // returns mode: what this showing wrote
    // Returns mode: the first pending row's instruction, written by a confirmation that failed
    // before the row was done (tied to the return, kept in key list 5); a repeated confirmation
    // goes on from there instead of writing it again, while that work is still in the database.
    struct EscritaInacabada {
        receivables::NovaInstrucaoTitulo linha;
        double chave = 0;
        quint64 transacao = 0;
        bool relacionada = false;
    };
    std::optional<EscritaInacabada> inacabada_;
};

class TF_DevolucaoMercadoria;
// The returns wizard's opening of the instruction screen over the open titles of the returned
// order, without showing it: returns mode, the host's title statement for the order, the search
// controls out of use (also the company, period and select-all ones from the main instruction
// button) and the proposed code with its description.
void PreparaInstrucaoDevolucao(TF_Instrucao_Titulo& tela, TF_DevolucaoMercadoria& host, bool botaoPrincipal,
                               const QString& codigo, const QString& descricao);
// Creates the screen, prepares it with the host's integral-return code, shows it modally and
// releases it.
void AbreInstrucaoDevolucao(TF_DevolucaoMercadoria& host);

// The detail dialog of one pending row: date (the server's, locked), complement and observation.
class TF_Instrucao_Titulo_Detalhe : public TFilter {
public:
    TF_Instrucao_Titulo_Detalhe(QObject* owner, TF_Instrucao_Titulo& tela);

    ui::TLabel* Label1 = nullptr;
    ui::TDBDateEdit* DBDateEdit1 = nullptr;
    ui::TLabel* Label2 = nullptr;
    ui::TDBEdit* DBEdit1 = nullptr;
    ui::TLabel* Label3 = nullptr;
    ui::TDBMemo* DBMemo1 = nullptr;
    // Pop-up: Insert clicks OK and Esc clicks Cancela, each only while its button is enabled.
    ui::TPopupMenu* PopupMenu1 = nullptr;
    ui::TMenuItem* OK1 = nullptr;
    ui::TMenuItem* Cancela1 = nullptr;

    virtual void FormShow(QObject* sender);
    void B_OKClick(QObject* sender) override;
    void B_CancelaClick(QObject* sender) override;
    // Writes what the boxes hold into the pending row (as leaving a box does).
    void Q_InstrucaoPost();

private:
    TF_Instrucao_Titulo& tela_;
};

extern TF_Instrucao_Titulo* F_Instrucao_Titulo;
extern TF_Instrucao_Titulo_Detalhe* F_Instrucao_Titulo_Detalhe;

namespace MensagensInstrucaoTitulo {
inline const QString Atencao = QStringLiteral(".:: Atenção ::.");
inline const QString SelecioneEspecie = QStringLiteral("É necessário selecionar uma Espécie Cobrança!");
inline const QString InformeEspecie = QStringLiteral("Informe a Epécie de Cobrança!");
inline const QString EspecieNaoCadastrada = QStringLiteral("Espécie de Cobrança não cadastrada!");
inline const QString EspecieSemBanco = QStringLiteral("Banco não informado na Epécie de Cobrança!");
inline const QString InformeEmpresaLocal = QStringLiteral("Informe a Empresa Local!");
inline const QString EmpresaLocalNaoCadastrada = QStringLiteral("Empresa Local não cadastrada!");
inline const QString ContaNaoCadastrada =
    QStringLiteral("Conta Corrente não cadastrada ou não pertence ao banco da Espécie de Cobrança!");
inline const QString ContaNaoInformada = QStringLiteral(
    "Conta Corrente não Informada!\rPreenchimento obrigatório para Instruções de alteração de Espécie de Cobrança.");
inline const QString ValorNegativo = QStringLiteral("Não são permitidos valores negativos!");
inline const QString DataInvalida = QStringLiteral("Data inválida. Por favor, verifique!");
inline const QString Confirmada = QStringLiteral("Operação confirmada !");
inline const QString Nenhum = QStringLiteral("< Nenhum >");
} // namespace MensagensInstrucaoTitulo

} // namespace quira
