#pragma once
// Collection instructions: the orders to the collecting bank about a receivable title (an
// abatement, a protest, a due-date change, a species change...). The codes are the rows of
// QUIRA_FIN.INSTRUCAO_COBRANCA; every instruction given is a row of QUIRA_FIN.INSTRUCAO_TITULO.
//
// What the instruction screens share lives here: how a code's complement is typed, which user may
// give which code, the statements that write, relate and remove rows, the title's fine and daily
// interest after a species change, and the title record screen's instruction query. An
// instruction reaches the bank and changes what the customer pays, so the rows are written exactly
// as given and an instruction the bank already has is never removed by the returns mode.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace quira::db {
class Field;
class Query;
class UpdateSql;
} // namespace quira::db

namespace quira::ui {
class TControl;
class TDBEdit;
class TColor;
} // namespace quira::ui

namespace quira::receivables {

namespace MensagensInstrucao {
inline const QString InstrucaoInvalida = QStringLiteral("Instrução cobrança inválida !");
inline const QString InstrucaoNaoValida = QStringLiteral("A instrução de cobrança informada não é válida.");
// The refusal of a code to the database user: both names between double quotes, two blanks
// before "Por favor, verifique".
QString SemPermissao(const QString& usuario, const QString& descricao);
} // namespace MensagensInstrucao

// ---------------------------------------------------------------------------------------------
// The complement of a code: COMPLEMENTO 1 means the user types one, of kind TIPO_COMPLEMENTO
// ('N' number, 'D' date, 'C' text, 'V' none); any other flag means none.

struct RegraComplemento {
    bool caixaHabilitada = false;   // the box is enabled (window colour) or not (menu colour)
    QString mascara;                // the edit mask; empty for none
    bool somenteLeitura = false;    // the field cannot be typed into
    bool ponto = false;             // the field takes "." (nothing to type)
};
RegraComplemento RegraDoComplemento(const QVariant& temComplemento, const QVariant& tipoComplemento);
// The box's colour for the rule: window when enabled, menu otherwise.
ui::TColor CorDoComplemento(const RegraComplemento& regra);

// Applies the rule to the complement field and its box: the mask is cleared first (field and box),
// so no mask survives from the previous code, then set by kind.
void AplicaRegraComplemento(db::Field& complemento, ui::TDBEdit& caixa, const QVariant& temComplemento,
                            const QVariant& tipoComplemento);

// ---------------------------------------------------------------------------------------------
// Permission: QUIRA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO gives 0 or null for a code the
// database user may not give. Shows the refusal (information) and abandons (EAbort).
void VerificaPermissaoInstrucao(const QVariant& permissao, const QString& descricao);

// One code as the instruction screen adds it.
struct InstrucaoCobranca {
    QVariant geraRemessa;
    QString descricao;
    QString tipoComplemento;
    QVariant temComplemento;
    QVariant permissaoUsuario;
};
// Looks the trimmed code up; without a row shows "Instrução cobrança inválida !" (error), gives
// `caixaCodigo` the focus when given and abandons. Then the permission rule.
InstrucaoCobranca BuscaInstrucaoCobranca(const QString& codigo, ui::TControl* caixaCodigo = nullptr);

// ---------------------------------------------------------------------------------------------
// Rows of the instruction screen.

// An amount as an instruction's complement: a plain number with the decimal comma and no
// thousand separators ("1500,75"), whatever the workstation's locale; what the boleto queries
// read back.
QString ComplementoValor(double valor);

struct NovaInstrucaoTitulo {
    double codigoInstrucao = 0;
    double sequencialTitulo = 0;
    QDate data;                 // the date part is all that is stored
    QString complemento;        // "." when the code has none
    QString observacao;
    double contaCorrente = 0;   // 0: no account (null)
};
// Draws the key from quira_fin.sq_instrucao_titulo and inserts the row, the database user's uid
// as its user; gives back the key. Runs in the caller's transaction.
double InsereInstrucaoTitulo(const NovaInstrucaoTitulo& linha);

// Ties an inserted instruction to a return of goods (returns mode).
void RelacionaInstrucaoDevolucao(double idDevolucaoPedido, double sequencialInstrucao);

// The instructions one showing of the returns mode inserted. When the user refuses the return's
// total at closing, only these go, and only while the bank has neither received nor answered
// them: a protest or abatement already sent, and any other process's instruction on the order's
// titles, stay.
class InstrucoesDaDevolucao {
public:
    void Registra(double sequencialInstrucao) { chaves_ << sequencialInstrucao; }
    void Limpa() { chaves_.clear(); }
    const QList<double>& Chaves() const { return chaves_; }
    // Deletes those of them on titles related to the order, in one transaction (joined when one
    // is running); gives back how many went. The keys deleted leave the list once the removal's
    // own transaction commits; in a caller's transaction they stay, as a rollback may bring the rows back.
    int RemoveDoPedido(double sequencialPedido);

private:
    QList<double> chaves_;
};

// The title's fine and daily interest after a species-change instruction, in the caller's
// transaction: only for an open title typed in on the record screen (origin 'D') moving to a
// bank-collection species ('CO') of another bank. CALCULO_MORA "METODO_C" keeps the species'
// daily rate, otherwise it becomes an amount on the title's value; CALCULO_MULTA "METODO_C"
// turns the species' fine into an amount, otherwise keeps it.
void AtualizaMultaMoraEspecie(double sequencialTitulo, double idEspecieCobranca);

// ---------------------------------------------------------------------------------------------
// The title record screen's instruction query Q_Instrucao (parameter SEQUENCIAL: the title) and
// its update object Upd_Instrucao: insert of the row's eight columns, change of OBSERVACAO only,
// delete by key. Sets the query's database, statement, cached updates and update object.
void ConfiguraUpd_Instrucao(db::UpdateSql& upd);
void ConfiguraQ_Instrucao(db::Query& Q_Instrucao, db::UpdateSql& Upd_Instrucao);

} // namespace quira::receivables
