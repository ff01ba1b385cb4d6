#pragma once
// The bank account and the ledger account of a receivable title, as code over the title row (the
// list's row, or any dataset with its columns): the bank's default account, the resolution of a
// typed account number, the lookup of the bank's accounts, the validation before the title is
// stored (with the move of a correspondent bank's account to the real account behind it), and the
// cost object the commitment's ledger account decides. The record screen wires its controls to
// these; they show their own messages but touch no control.
//
// Where accounts are restricted by company (the installation's UTILIZA_EMPRESA_LOCAL), an account
// counts when it belongs to the given company or to the company that company is a branch of.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace quira::db {
class Dataset;
class Query;
} // namespace quira::db

namespace quira::receivables {

namespace MensagensConta {
inline const QString ContaInvalida = QStringLiteral("Conta corrente inválida ou não pertence ao banco informado!");
inline const QString OutraEmpresa = QStringLiteral("A Conta Corrente informada pertence a outra empresa. Por favor verifique!");
inline const QString NumeroInvalido = QStringLiteral("Número da conta inválido! Verifique!");
// The warning before the lookup of a number the bank has more than once.
QString VariasContas();
} // namespace MensagensConta

// What the validation remembers between saves of one showing, and whether the typed number waits
// for its resolution.
struct EstadoContaTitulo {
    double old_banco = 0;
    double old_conta = 0;
    // The local company the account was last checked against: a title moved to another local
    // company must not keep an account of the company it left.
    double old_empresa_local = 0;
    double new_banco = 0;
    double new_conta = 0;
    bool PesquisarConta = false;
};

class ContaTituloReceber {
public:
    // `titulo` holds the row's columns; `restrito`: nUtilizaEmpresaLocal is 1.
    ContaTituloReceber(db::Dataset& titulo, EstadoContaTitulo& estado, bool restrito);

    // The bank's default account (restricted to the title's company when asked) takes the place
    // of the row's account; true when there was one. The number then waits for its resolution.
    bool PropoeContaPadrao();

    // The resolution of the typed number (the account edit's exit): nothing unless a number is
    // waiting. One account with that number at the title's bank (and company) becomes the
    // title's; none empties key and name; several show the warning and ask `escolhe` (the
    // lookup, giving the chosen key or null). Any failure empties the account, unreported.
    void Resolve(const std::function<QVariant()>& escolhe);

    // The validation before the title is stored. False after a refusal: its message was shown,
    // the key (and, for the first two, the name) emptied and a resolution asked for; the caller
    // puts the focus on the account and abandons the save.
    bool Valida();

    // The lookup of the title's bank's accounts: its statement (word search on the name) and the
    // values it binds (CODIGO_BANCO, and CODIGO_EMPRESA_LOCAL when restricted).
    QStringList SqlPesquisa() const;
    void LigaPesquisa(db::Query& consulta) const;

    // The account chosen in the lookup (by key) becomes the title's, with its number and name; no
    // resolution is needed then.
    void AssumeConta(const QVariant& sequencial);

    // The account's name into the title; true when the account exists.
    bool BuscarDadosConta(double sequencialContaCorrente);

    // Empties key, number and name of the title's account.
    void LimpaContaCorrente();

private:
    db::Dataset& t_;
    EstadoContaTitulo& e_;
    bool restrito_;
};

// --- the commitment's ledger account and its cost object --------------------------------------

// The statement of the record screen's Q_ContaContabil (parameters codigo_empenho and
// codigo_empresa): the commitment's ledger account of the company or its head company, with its
// cost centre flag, how many cost objects it has and, when exactly one, that one and its name.
QStringList SqlContaContabil();

// What the ledger account decides about the title's cost object.
enum class ObjetoCustoConta {
    Unico,      // exactly one cost object: it is the title's, and it cannot be changed
    Escolha,    // a cost centre with none or several: the user picks one
    Nenhum,     // no cost centre (or no ledger account): the title has none
};
ObjetoCustoConta DecideObjetoCusto(int possuiCentroCusto, int possuiObjetoCusto);

// The statements of the commitment's lookup (unified chart: only leaf accounts of the company or
// its head company, parameter codigo_empresa) and of its exit check.
QStringList SqlPesquisaEmpenho(bool planoUnificado);
QStringList SqlVerificaEmpenho(bool planoUnificado);

// The cost objects' lookup: the active ones, only those of the ledger account when one is named.
QString SqlPesquisaObjetoCusto(const QVariant& contaContabil);

} // namespace quira::receivables
