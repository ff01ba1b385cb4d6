#pragma once
// The receivable-title row: the statements that store it (Upd_Titulo_Receber) and the rules that
// run as the event handlers of the list's master query Q_Titulo_Receber (defaults of a new title,
// origin choices on edit, the checks before a title is stored, and the companion rows and the
// extended due date after it).
//
// The rules work on any dataset holding the list's row, so they run without a form: the list
// screen binds them to Q_Titulo_Receber, tests to a query of their own. What they read of the
// list is one state object; what they call of the record screen is one interface
// (TelaTituloReceberDetalhe), which the record screen implements.
//
// A refused title shows its message and abandons the post (EAbort): the row stays in insert or
// edit with what was typed, and nothing is written.

#include <QString>
#include <QVariant>

namespace quira::db {
class Dataset;
class Query;
class UpdateSql;
} // namespace quira::db

namespace quira::receivables {

// The public state of the list screen TF_Titulo_Receber_Novo that the rules read and write. All
// zero or empty when the list is created; no screen of this module sets them.
struct EstadoListaTituloReceber {
    bool avulsa = false;                        // the title belongs to a loose outgoing invoice
    bool cte = false;                           // the title is created for the transport document id_cte
    double id_cte = 0;
    double vSeqPedido = 0;                      // order and invoice of the titles created while the list is open
    double vSeqNotaSaida = 0;
    bool AdiantamentoFornecedorDetalhe = false; // the list was opened from the supplier-advance screen
    int telaAdiantamentoFornecedor = 0;         // 1: the reimbursement check speaks to the supplier-advance screen
    double id_adiantamento_fornecedor = 0;      // the advance the title being saved reimburses; 0 after every save
    bool vSelecao = false;                      // the post in progress only changes the batch mark
    double empresaFiltro = 0;                   // the company filter's code; 0 is "<Todas>"
};

// The host's screens that may stand behind a new title (invoicing, order and invoice, loose
// invoice, contract). No screen of this module supplies one: without it the origin 'F' is always
// refused on insert and no link row is written.
struct ContextoExternoTitulo {
    bool faturamento = false;    // invoicing: may insert titles of origin 'F'
    bool pedidoNota = false;     // order and invoice: the title is linked to sequencialPedido and sequencialNotaSaida
    bool notaAvulsa = false;     // loose invoice: the title is linked to sequencialNotaSaida alone
    bool contrato = false;
    double sequencialPedido = 0;
    double sequencialNotaSaida = 0;
};

// The ledger account of a commitment as the record screen's Q_ContaContabil holds it after
// verifica_conta_contabil; all zero or null when the commitment has none in the company.
struct ContaContabilEmpenho {
    int possuiCentroCusto = 0;      // possui_centro_custo
    int possuiObjetoCusto = 0;      // possui_objeto_custo: the account's number of cost objects
    QVariant codigoContaContabil;   // codigo_conta_contabil
};

// What the rules call of the record screen TF_Titulo_Receber_Novo_Detalhe.
class TelaTituloReceberDetalhe {
public:
    virtual ~TelaTituloReceberDetalhe() = default;

    virtual bool Showing() const = 0;
    // Fills the local company's name after CODIGO_EMPRESA_LOCAL changed.
    virtual void DBEdit11Exit() = 0;
    // Opens Q_ContaContabil for the commitment and the title's company and decides the cost object.
    virtual void verifica_conta_contabil(double codigoEmpenho) = 0;
    virtual ContaContabilEmpenho contaContabil() const = 0;
    // Checks and completes the title's bank account; refuses with its own message (EAbort).
    virtual void ValidaContaCorrente() = 0;
    // The company's row of QUIRA_FIN.PARAMETROS (parameter codigo_empresa).
    virtual db::Query& Q_Parametro() = 0;
    virtual int plano_contas_unificado() const = 0;   // 1: the commitment is a ledger account

    virtual QString empresaEditada() const = 0;        // the company edit's text (DBEdit30)
    virtual QString objetoCustoEditado() const = 0;    // the cost-object edit's text (DBEdit15)
    // The emission-date edit becomes read-only with the button-face colour.
    virtual void fechaDataEmissao() = 0;
    // The company edit becomes read-only with the button-face colour and b_empresa is disabled.
    virtual void fechaEmpresa() = 0;
    // The correspondent-bank panel (Panel8).
    virtual void mostraPainelCorrespondente(bool visivel) = 0;
    // An item of the origin radio group, by its value ("D", "P", "F", "T", "A", "O").
    virtual void habilitaOrigem(const QString& valor, bool habilitada) = 0;
    virtual void setOldBanco(double banco) = 0;        // old_banco
    virtual void setOldConta(double conta) = 0;        // old_conta
};

// The texts the rules show.
namespace MensagensTituloReceber {
inline const QString OrigemFaturamento = QStringLiteral("Não é possível incluir títulos com a Origem Faturamento!");
inline const QString GrupoContaContabil =
    QStringLiteral("A Conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não Operacionais' !");
inline const QString GrupoEmpenho =
    QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !");
inline const QString ObjetoCustoObrigatorio = QStringLiteral("Objeto de Custo Obrigatório");
inline const QString ObjetoCustoNaoPermitido =
    QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ");
inline const QString ContaContabilInvalida = QStringLiteral(
    "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário configurá-la no "
    "cadastro de Plano de Contas! ");
inline const QString ClienteInativo =
    QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
inline const QString CedenteInativo =
    QStringLiteral("Atenção! Esse Cedente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
inline const QString ClienteNaoCadastrado =
    QStringLiteral("Atenção! Cliente não cadastrado no Sistema. Verificar o código informado!");
inline const QString CedenteNaoCadastrado =
    QStringLiteral("Atenção! Cedente não cadastrado no Sistema. Verificar o código informado!");
inline const QString EmitenteInativo =
    QStringLiteral("Atenção! Esse Emitente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
inline const QString AgenteInativo =
    QStringLiteral("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
inline const QString DataEmissao = QStringLiteral("Data de Emissão não permitida!");
inline const QString TituloDataEmissao = QStringLiteral("Atenção");
} // namespace MensagensTituloReceber

// The insert, update and delete statements of Upd_Titulo_Receber, tag "/*PRG #4049*/". The list
// row's key is CHAVE; update and delete find the row by OLD_CHAVE.
void ConfiguraUpd_Titulo_Receber(db::UpdateSql& upd);

class RegrasTituloReceber {
public:
    // `tela` and `contexto` may be null (no record screen, no outside context); all three must
    // outlive the rules.
    RegrasTituloReceber(EstadoListaTituloReceber& lista, TelaTituloReceberDetalhe* tela,
                        const ContextoExternoTitulo* contexto = nullptr);

    void setTela(TelaTituloReceberDetalhe* tela) { tela_ = tela; }
    void setContexto(const ContextoExternoTitulo* contexto) { contexto_ = contexto; }

    // Binds the handlers below to the dataset's AfterInsert, AfterEdit, BeforePost and AfterPost.
    void liga(db::Dataset& Q_Titulo_Receber);

    void Q_Titulo_ReceberAfterInsert(db::Dataset& q);
    void Q_Titulo_ReceberAfterEdit(db::Dataset& q);
    void Q_Titulo_ReceberBeforePost(db::Dataset& q);
    void Q_Titulo_ReceberAfterPost(db::Dataset& q);

    // Whether the emission-date window applies: a row being inserted, origin 'D', and a positive
    // 'p$dias_emissao_titulo_avulso'.
    bool habilitarDataEmissao(db::Dataset& q);
    // The window check; shows its warning and returns false when the date is outside it.
    bool ValidaDataEmissao(db::Dataset& q);
    // VALOR_N of 'p$dias_emissao_titulo_avulso' of QUIRA_FIS.PARAMETRO_CONTABIL; 0 when missing.
    int DiasEmissaoAvulso();

private:
    void regrasAoGravar(db::Dataset& q, bool inserindo);
    void verificaEmpenho(db::Dataset& q, bool inserindo);
    void verificaAdiantamento(db::Dataset& q);
    void verificaEntidades(db::Dataset& q);
    void gravaVinculos(db::Dataset& q);
    void prorrogaVencimento(db::Dataset& q);
    bool objetoCustoObrigatorio(bool inserindo);

    EstadoListaTituloReceber& lista_;
    TelaTituloReceberDetalhe* tela_;
    const ContextoExternoTitulo* contexto_;
};

} // namespace quira::receivables
