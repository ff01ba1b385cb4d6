#pragma once
// The shared lookup dialogs. Each is created once when the library loads and reused by every
// caller: the caller hands over a statement, the user narrows and orders the list and picks a
// row, and the caller gets back the value of one column of that row (null when the user
// cancels).
//
//   F_PesquisaGlobal        the caller's statement compares a column with :WordSearch; the
//                           typed word is bound to it. One column, or all of the row (Results).
//   F_PesquisaGlobal2       a condition from a column, an operator and a typed value.
//   F_PesquisaGlobal5       as 2, with an initial order, hidden ROWID columns and acceptance of
//                           a single match.
//   F_PesquisaGlobal5Report as 5, with an active/inactive filter and multi-selection; gives a
//                           list of values.
//
//     const QVariant codigo = F_PesquisaGlobal5->Open(QStringLiteral("SELECT CODIGO, NOME FROM ..."),
//                                                   1, 2, 1, pgWordSearch, QStringLiteral("NOME"));
//
// What the user types never becomes SQL text: the search condition is built by CondicaoPesquisa,
// which takes the column only from the dialog's own columns and binds the value as a parameter
// ("%" and "_" keep their wildcard meaning in the LIKE forms). Screens that search by a typed
// value use the same routine.

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace quira::ui::grid {
class GridColumn;
class TDBGrid;
class TcxGrid;
class TcxGridDBTableView;
class TcxGridDBColumn;
} // namespace quira::ui::grid

namespace quira {

// ---------------------------------------------------------------------------------------------
// The search condition with its value bound.

// How the column and the typed value are compared: both upper-cased ("&Maiúsculas"), both
// lower-cased ("Mi&núsculas"), or as they are ("&Idêntico").
enum class TCaixaPesquisa { Maiusculas, Minusculas, Identico };

// A condition whose value travels apart from the SQL text.
struct TPredicadoPesquisa {
    QString Sql;         // the SQL text, naming the parameter
    QString Parametro;   // the parameter's name
    QString Valor;       // its value (text)

    // Sets the parameter of `query` (whose SQL already holds Sql) to the value, as text.
    void Bind(db::Query& query) const;
};

inline const QString ParametroPesquisa = QStringLiteral("pValorPesquisa");

// The operators of the search lists: "Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">",
// ">=", "<>".
const QStringList& OperadoresPesquisa();

// The predicate of an operator on the trimmed value: "LIKE :p " with "%v%", "v%" or "%v" for
// "Contendo", "Iniciado" and "Finalizado"; the operator and ":p " with v for the others. An
// operator outside the list is refused (Exception).
TPredicadoPesquisa Predicado(const QString& operador, const QString& valor,
                             const QString& parametro = ParametroPesquisa);

// The listed spelling of `coluna` among `colunas` (compared ignoring case); anything else is
// refused with an Exception naming it.
QString ColunaPesquisa(const QStringList& colunas, const QString& coluna);

// The whole condition on one column: the column between double quotes (inside Upper() or
// Lower() by `caixa`, with the value in that case), then the predicate. `coluna` must be one of
// `colunas` (compared ignoring case; the listed spelling is used); anything else is refused
// with an Exception naming it, before any SQL is touched.
TPredicadoPesquisa CondicaoPesquisa(const QStringList& colunas, const QString& coluna, const QString& operador,
                                    const QString& valor, TCaixaPesquisa caixa,
                                    const QString& parametro = ParametroPesquisa);

// ---------------------------------------------------------------------------------------------

enum pgStyle { pgSingle, pgWordSearch };

// Title click of grids over a query (this unit's first dialog and list screens of other
// subsystems): orders by the column's field, ascending, and descending when the same column is
// clicked again, keeping the statement's condition and parameters. A statement that no longer
// opens shows "Erro no filtro!", gets its previous text back and gives up silently (EAbort).
void OrdenarGridPorColuna(ui::grid::TDBGrid& grid, ui::grid::GridColumn* column);

// ---------------------------------------------------------------------------------------------
class TF_PesquisaGlobal : public ui::TForm {
public:
    explicit TF_PesquisaGlobal(QObject* owner);

    ui::TToolBar* ToolBar1 = nullptr;
    ui::TSpeedButton* B_OK = nullptr;
    ui::TSpeedButton* B_Cancela = nullptr;
    ui::TSpeedButton* B_Tabela = nullptr;
    ui::TPanel* Panel1 = nullptr;
    ui::TLabel* Label1 = nullptr;
    ui::TEdit* Word_Search = nullptr;
    ui::TRadioButton* RadioButton1 = nullptr;   // Conteúdo
    ui::TRadioButton* RadioButton2 = nullptr;   // Iniciado por
    ui::TRadioButton* RadioButton3 = nullptr;   // Finalizado por
    ui::TButton* B_Pesquisar = nullptr;
    ui::grid::TDBGrid* DBGrid1 = nullptr;
    db::DataSource* DataSource1 = nullptr;
    db::Query* Query = nullptr;
    ui::TPopupMenu* PopupMenu1 = nullptr;       // grid
    ui::TMenuItem* Pesquisar1 = nullptr;
    ui::TMenuItem* OK1 = nullptr;
    ui::TMenuItem* Cancela1 = nullptr;
    ui::TPopupMenu* PopupMenu2 = nullptr;       // search panel
    ui::TMenuItem* Localizar1 = nullptr;

    // Set by the caller before Open, with the statement in Query.
    int ResultField = 1;          // 1-based column of the result
    bool WordSearch = false;      // show the search panel and bind the word to :WordSearch
    QVariantList Results;         // every column of the row chosen in the last confirmed Open

    QVariant Open();
    QVariant GetResults(int index) const;

    virtual void FormShow(QObject* sender);
    virtual void B_PesquisarClick(QObject* sender);
    virtual void B_OKClick(QObject* sender);
    virtual void B_CancelaClick(QObject* sender);
    virtual void Localizar1Click(QObject* sender);

private:
    void bindWord();
    QVariant result_;
};

// ---------------------------------------------------------------------------------------------
// Dialogs 2, 5 and 5Report share the search panel: column, operator, value and letter case.
class TF_PesquisaGlobal2 : public ui::TForm {
public:
    explicit TF_PesquisaGlobal2(QObject* owner);

    ui::TToolBar* ToolBar1 = nullptr;
    ui::TSpeedButton* B_OK = nullptr;
    ui::TSpeedButton* B_Cancela = nullptr;
    ui::TSpeedButton* B_Tabela = nullptr;
    ui::TPanel* Panel1 = nullptr;
    ui::TComboBox* ComboBox1 = nullptr;         // columns
    ui::TComboBox* ComboBox2 = nullptr;         // operators
    ui::TEdit* Word_Search = nullptr;
    ui::TRadioButton* RadioButton1 = nullptr;   // &Maiúsculas
    ui::TRadioButton* RadioButton2 = nullptr;   // Mi&núsculas
    ui::TRadioButton* RadioButton3 = nullptr;   // &Idêntico
    ui::TButton* B_Pesquisar = nullptr;
    ui::grid::TDBGrid* DBGrid1 = nullptr;
    db::DataSource* DataSource1 = nullptr;
    db::Query* Query = nullptr;
    ui::TPopupMenu* PopupMenu1 = nullptr;
    ui::TMenuItem* Pesquisar1 = nullptr;
    ui::TMenuItem* OK1 = nullptr;
    ui::TMenuItem* Cancela1 = nullptr;

    int ResultField = 1;
    bool WordSearch = false;

    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);
    // The condition text of an operator with its bound value (as Predicado above).
    TPredicadoPesquisa Predicado(const QString& operador, const QString& valor) const;

    virtual void FormShow(QObject* sender);
    virtual void B_PesquisarClick(QObject* sender);
    virtual void B_OKClick(QObject* sender);
    virtual void B_CancelaClick(QObject* sender);
    virtual void DBGrid1TitleClick(ui::grid::GridColumn* Column);

private:
    QVariant result_;
};

// ---------------------------------------------------------------------------------------------
class TF_PesquisaGlobal5 : public ui::TForm {
public:
    explicit TF_PesquisaGlobal5(QObject* owner);

    ui::TToolBar* ToolBar1 = nullptr;
    ui::TSpeedButton* B_OK = nullptr;
    ui::TSpeedButton* B_Cancela = nullptr;
    ui::TSpeedButton* B_Tabela = nullptr;
    ui::TPanel* Panel1 = nullptr;
    ui::TComboBox* ComboBox1 = nullptr;
    ui::TComboBox* ComboBox2 = nullptr;
    ui::TEdit* Word_Search = nullptr;
    ui::TRadioButton* RadioButton1 = nullptr;
    ui::TRadioButton* RadioButton2 = nullptr;
    ui::TRadioButton* RadioButton3 = nullptr;
    ui::TButton* B_Localizar = nullptr;
    ui::grid::TDBGrid* DBGrid1 = nullptr;
    db::DataSource* DataSource1 = nullptr;
    db::Query* Query = nullptr;
    ui::TPopupMenu* PopupMenu1 = nullptr;       // grid
    ui::TMenuItem* Localizar1 = nullptr;
    ui::TMenuItem* OK1 = nullptr;
    ui::TMenuItem* Cancela1 = nullptr;
    ui::TPopupMenu* PopupMenu2 = nullptr;       // word edit
    ui::TMenuItem* Localizar2 = nullptr;

    int ResultField = 1;
    bool WordSearch = false;

    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);
    TPredicadoPesquisa Predicado(const QString& operador, const QString& valor) const;

    virtual void FormShow(QObject* sender);
    virtual void B_LocalizarClick(QObject* sender);
    virtual void B_OKClick(QObject* sender);
    virtual void B_CancelaClick(QObject* sender);
    virtual void Word_SearchChange(QObject* sender);
    virtual void DBGrid1TitleClick(ui::grid::GridColumn* Column);
    virtual void QueryAfterOpen(db::Dataset& DataSet);

private:
    QVariant result_;
};

// ---------------------------------------------------------------------------------------------
// What the caller of the report lookup sets before Open; reset after every Open.
struct TParametrosPesquisa {
    QString Sql;
    QVariant ResultField = 1;
    QVariant DefaultField = 2;
    QVariant DefaultOperator = 3;
    QString nomeCampoAtivo;
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;

    void Reset() { *this = TParametrosPesquisa(); }
};

class TF_PesquisaGlobal5Report : public ui::TForm {
public:
    explicit TF_PesquisaGlobal5Report(QObject* owner);

    ui::TToolBar* ToolBar1 = nullptr;
    ui::TSpeedButton* B_OK = nullptr;
    ui::TSpeedButton* B_Cancela = nullptr;
    ui::TSpeedButton* B_Tabela = nullptr;
    ui::TPanel* Panel1 = nullptr;
    ui::TComboBox* ComboBox1 = nullptr;
    ui::TComboBox* ComboBox2 = nullptr;
    ui::TEdit* Word_Search = nullptr;
    ui::TRadioButton* RadioButton1 = nullptr;
    ui::TRadioButton* RadioButton2 = nullptr;
    ui::TRadioButton* RadioButton3 = nullptr;
    ui::TButton* B_Localizar = nullptr;
    ui::TPanel* pnlAtivo = nullptr;
    ui::TCheckBox* chkAtivos = nullptr;
    ui::TCheckBox* chkInativos = nullptr;
    ui::grid::TcxGrid* grdPesquisa = nullptr;
    ui::grid::TcxGridDBTableView* grdPesquisaDBTableView = nullptr;
    ui::grid::TcxGridDBColumn* grdColunSelecionado = nullptr;
    ui::grid::TcxGridDBColumn* grdColunas[9] = {};
    ui::grid::TcxGridDBColumn* grdAtivo = nullptr;
    ui::TPanel* pnlMultiplasSelecao = nullptr;
    ui::TButton* btnSelecionarTodos = nullptr;
    ui::TButton* btnDesmarcarTodos = nullptr;
    ui::TButton* btnInverterSelecao = nullptr;
    db::DataSource* DataSource1 = nullptr;
    db::Query* Query = nullptr;
    ui::TPopupMenu* PopupMenu1 = nullptr;
    ui::TMenuItem* Localizar1 = nullptr;
    ui::TMenuItem* OK1 = nullptr;
    ui::TMenuItem* Cancela1 = nullptr;
    ui::TPopupMenu* PopupMenu2 = nullptr;
    ui::TMenuItem* Localizar2 = nullptr;

    TParametrosPesquisa parametrosPesquisa;

    // The values chosen (one, or every ticked row's with multi-selection), or none when
    // cancelled.
    std::optional<QStringList> Open();
    TPredicadoPesquisa Predicado(const QString& operador, const QString& valor) const;

    virtual void FormShow(QObject* sender);
    virtual void FormClose(QObject* sender, ui::TCloseAction& Action);
    virtual void B_LocalizarClick(QObject* sender);
    virtual void B_OKClick(QObject* sender);
    virtual void B_CancelaClick(QObject* sender);
    virtual void Word_SearchChange(QObject* sender);
    virtual void chkAtivosClick(QObject* sender);
    virtual void chkInativosClick(QObject* sender);
    virtual void btnSelecionarTodosClick(QObject* sender);
    virtual void btnDesmarcarTodosClick(QObject* sender);
    virtual void btnInverterSelecaoClick(QObject* sender);
    virtual void grdPesquisaDblClick();

private:
    void montaSql();
    void marcaLinhas(int modo);
    std::optional<QStringList> result_;
    bool showing_ = false;
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

} // namespace quira
