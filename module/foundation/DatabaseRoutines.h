#pragma once
// The general database routines every screen and job calls to talk to the database without a
// dataset of its own. Each routine creates its own query on the shared connection "Data_Base",
// runs it and frees it before returning (also on failure); none keeps state, commits or starts a
// transaction.
//
// Values always travel as bound parameters of their own type. Names that reach the SQL text are
// either checked identifiers (SqlTable, SqlColumn, sequence names) or the module's own constants
// (SqlExpression, SqlCondition: constructible only from string literals), never typed text.
//
// Where two arguments of a routine could be swapped by mistake they have distinct types, so that
// a swapped call does not compile.

#include "platform/base/Errors.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstddef>
#include <memory>

namespace quira::db {
class Params;
class Query;
} // namespace quira::db

namespace quira {

// The database name of the module's one connection.
inline const QString DataBaseName = QStringLiteral("Data_Base");

// A name that is not an SQL identifier where one was expected; the message names the text.
class EInvalidIdentifier : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("EInvalidIdentifier"); }
};

// Whether `text` is a plain identifier or a dotted chain of them ("QUIRA_FIN.TITULO_PAGAR"):
// letters, digits, "_", "$" and "#", starting with a letter or "_".
bool isSqlIdentifier(const QString& text);

namespace detail {
// Compile-time check of a module constant that becomes SQL text: not empty, no statement
// separator, no comment opener, balanced quotes. Reading every character makes the constructor
// refuse anything that is not a constant (a buffer filled at run time does not compile).
consteval bool isSafeSqlConstant(const char* text, std::size_t length)
{
    if (length == 0)
        return false;
    bool inQuote = false;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '\0')
            return false;
        if (c == '\'') {
            inQuote = !inQuote;
            continue;
        }
        if (inQuote)
            continue;
        if (c == ';')
            return false;
        if (i + 1 < length && ((c == '-' && text[i + 1] == '-') || (c == '/' && text[i + 1] == '*')))
            return false;
    }
    return !inQuote;
}
} // namespace detail

// A piece of SQL written in the module's source: only string literals convert to it.
class SqlExpression {
public:
    template <std::size_t N>
    consteval SqlExpression(const char (&text)[N]) : text_(text), length_(N - 1)   // NOLINT: implicit on purpose
    {
        if (!detail::isSafeSqlConstant(text, N - 1))
            throw "SQL constant with a separator, a comment or an open quote";
    }
    QString toString() const { return QString::fromUtf8(text_, qsizetype(length_)); }

private:
    const char* text_;
    std::size_t length_;
};

// An extra condition written in the module's source; empty by default.
class SqlCondition {
public:
    constexpr SqlCondition() = default;
    template <std::size_t N>
    consteval SqlCondition(const char (&text)[N]) : text_(text), length_(N - 1)   // NOLINT: implicit on purpose
    {
        if (N > 1 && !detail::isSafeSqlConstant(text, N - 1))
            throw "SQL constant with a separator, a comment or an open quote";
    }
    bool isEmpty() const { return length_ == 0; }
    QString toString() const { return QString::fromUtf8(text_, qsizetype(length_)); }

private:
    const char* text_ = "";
    std::size_t length_ = 0;
};

// A table name (optionally schema-qualified), checked as an identifier when made.
class SqlTable {
public:
    explicit SqlTable(const QString& name);
    const QString& toString() const { return name_; }

private:
    QString name_;
};

// A column name, checked as an identifier when made.
class SqlColumn {
public:
    explicit SqlColumn(const QString& name);
    const QString& toString() const { return name_; }

private:
    QString name_;
};

// Argument types of the look-ups whose arguments share a plain type.
struct CodigoEmpresa {
    explicit CodigoEmpresa(double v) : valor(v) {}
    double valor;
};
struct CodigoFornecedor {
    explicit CodigoFornecedor(double v) : valor(v) {}
    double valor;
};
struct NumeroTitulo {
    explicit NumeroTitulo(QString v) : valor(std::move(v)) {}
    QString valor;
};
struct UsuarioLiberado {
    explicit UsuarioLiberado(QString v) : valor(std::move(v)) {}
    QString valor;
};
struct SeparadorParcela {
    explicit SeparadorParcela(QString v) : valor(std::move(v)) {}
    QString valor;
};
struct FormatoNumero {
    explicit FormatoNumero(QString v) : valor(std::move(v)) {}
    QString valor;
};
struct Parcela {
    explicit Parcela(double v) : valor(v) {}
    double valor;
};
struct NumeroConta {
    explicit NumeroConta(QString v) : valor(std::move(v)) {}
    QString valor;
};
struct SequencialContaCorrente {
    explicit SequencialContaCorrente(double v) : valor(v) {}
    double valor;
};
struct EspecieCobranca {
    explicit EspecieCobranca(double v) : valor(v) {}
    double valor;
};

// One column of the configuration row QUIRA.CONFIG_QUIRA; null when the table has no row or the
// column is null.
QVariant LeConfiguracao(const SqlColumn& coluna);

// The column (or expression) of the first row of `tabela` whose key column equals `chave`, with
// the extra condition when given; null when there is none. The key is bound with its own type:
// a null key matches no row.
QVariant BuscaValor(const SqlTable& tabela, const SqlExpression& coluna, const SqlColumn& colunaChave,
                    const SqlCondition& condicao, const QVariant& chave);
// The same row as a parameter list owned by the caller: one parameter per column, named after
// it, of the column's type, input-output, holding the value as text (empty for null). Null when
// no row matches.
std::unique_ptr<db::Params> BuscaRegistro(const SqlTable& tabela, const SqlExpression& colunas,
                                          const SqlColumn& colunaChave, const SqlCondition& condicao,
                                          const QVariant& chave);

QVariant EmpresaAtual();           // the session's current company (an integer)
QString UsuarioBanco();            // the database user name
int CodigoUsuarioBanco();          // the database user id
QDateTime DataServidor();          // the server's date and time

// The next value of a sequence. Any failure, a name that is no identifier included, gives
// "Sequence " + the trimmed name + " não existe!".
double ProximoSequencial(const QString& sequencia);

// Key lists of QUIRA.CLAUSULA_IN. A key goes into NUMERO, DATA or CARACTER by its type
// (small integer, integer, single, double, currency or byte; date; text); any other type
// (null, Boolean, 64-bit or unsigned integers, ...) is refused with "Tipo de dado inválido!"
// before the database is touched.
void LimpaClausulaIn(int lista);
void InsereClausulaIn(int lista, const QVariant& chave);

// Every occurrence of `antigo`, scanned from the left without rescanning replacements;
// case-sensitive; an empty `antigo` leaves the text unchanged.
QString SubstituiTexto(const QString& texto, const QString& antigo, const QString& novo);
// SubstituiTexto on every line of the query's SQL (which closes the query).
void SubstituiNoSQL(db::Query& query, const QString& antigo, const QString& novo);
// Switches the named optional blocks of the query's SQL on ("/*NAME(I)*/ ... /*NAME(F)*/") or off
// ("/*NAME(R) ... NAME(R)*/", colons doubled inside).
void AlternaBlocoSQL(db::Query& query, const QStringList& blocos, bool ligar);

// Creates a query on Data_Base into `query` (what it held before is not freed), opens `sql` and
// returns it; the caller owns it.
db::Query* AbreConsulta(db::Query*& query, const QString& sql);

// Whether the current record of an open query differs from the stored one.
bool RegistroAlterado(const db::Query* query);

// The current company's logo; a null image when there is none or it cannot be read.
QImage LogotipoEmpresa();

QString BuscaNomeEmpresa(double codigoEmpresa);        // "<Todas>" for 0 or less; upper case
QString RamoAtividadeEmpresa(double codigoEmpresa);
int EntidadeAtiva(double idEntidade);

int BuscaLiberacaoVencimentoPagar(const NumeroTitulo& numeroTitulo, const UsuarioLiberado& usuario,
                                  const CodigoEmpresa& empresa, const CodigoFornecedor& fornecedor,
                                  const QDateTime& dataVencimento);
QString FormataNumeroTituloReceber(const NumeroTitulo& numeroTitulo, const SeparadorParcela& separador,
                                   const FormatoNumero& formato, const CodigoEmpresa& empresa,
                                   const Parcela& parcela);
// Whether the boleto configuration of the account and species is approved; warns the user when
// it is not and `avisar` is set.
bool BoletoHomologado(const NumeroConta& conta, bool avisar, const SequencialContaCorrente& contaCorrente,
                      const EspecieCobranca& especie);

bool PermiteImpressao(const QString& nomeFormulario);   // always true

} // namespace quira
