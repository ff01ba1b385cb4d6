/*
 * Reads and writes the database through short-lived queries on the shared connection: single
 * values, whole records, sequences, key lists, company data and answers from database packages.
 * Most routines build a RoutineQuery, bind their values as parameters, open it and copy the result
 * out before the query is freed on return; AbreConsulta instead hands its open query to the
 * caller. BuscaValor and BuscaRegistro share prepareBusca, and the key list routines share one
 * table. A further group rewrites the SQL text of a caller's query or inspects its current record
 * without opening a query.
 */
#include "module/foundation/DatabaseRoutines.h"

#include "platform/base/NumberFormat.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <QRegularExpression>

namespace quira {

namespace {

// A query on the shared connection, freed when the routine leaves.
class RoutineQuery {
public:
    RoutineQuery() { q_.SetDatabaseName(DataBaseName); }
    db::Query* operator->() { return &q_; }
    db::Query& operator*() { return q_; }

private:
    db::Query q_;
};

// Gives the name back unchanged so that it can be used inside an initializer or a concatenation; a
// name that fails the pattern throws before any SQL is run.
QString checkedIdentifier(const QString& name)
{
    if (!isSqlIdentifier(name))
        throw EInvalidIdentifier(QStringLiteral("Nome inválido para o banco de dados: \"%1\"").arg(name));
    return name;
}

// The key list column a key of this type goes to; empty for a type that has none.
QString clausulaInColumn(const QVariant& chave)
{
    if (!chave.isValid())
        return {};
    const int type = chave.typeId();
    if (type == QMetaType::Short || type == QMetaType::Int || type == QMetaType::Float
        || type == QMetaType::Double || type == QMetaType::UChar
        || type == QMetaType::fromType<Currency>().id())
        return QStringLiteral("NUMERO ) ");
    if (type == QMetaType::QDate || type == QMetaType::QDateTime)
        return QStringLiteral("DATA )");
    if (type == QMetaType::QString)
        return QStringLiteral("CARACTER ) ");
    return {};
}

// Relies on clausulaInColumn having accepted the type first. Whatever has no case here is taken as
// Currency, so a type added to that function also needs its case in this switch.
void bindClausulaInKey(db::Param& param, const QVariant& chave)
{
    switch (chave.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UChar:
        param.SetAsInteger(chave.toInt());
        return;
    case QMetaType::Float:
    case QMetaType::Double:
        param.SetAsFloat(chave.toDouble());
        return;
    case QMetaType::QDate:
        param.SetAsDate(chave.toDate());
        return;
    case QMetaType::QDateTime:
        param.SetAsDateTime(chave.toDateTime());
        return;
    case QMetaType::QString:
        param.SetAsString(chave.toString());
        return;
    default:
        param.SetAsCurrency(chave.value<Currency>());
        return;
    }
}

// The parameter is named "1", the name prepareBusca looks up.
QString buscaValorSql(const SqlTable& tabela, const SqlExpression& coluna, const SqlColumn& colunaChave)
{
    return QStringLiteral("SELECT ") + coluna.toString() + QStringLiteral(" FROM ") + tabela.toString()
        + QStringLiteral(" WHERE ") + colunaChave.toString() + QStringLiteral(" = :1");
}

enum class ChaveComo { Texto, TipoProprio };

void prepareBusca(db::Query& q, const SqlTable& tabela, const SqlExpression& coluna,
                  const SqlColumn& colunaChave, const SqlCondition& condicao, const QVariant& chave, ChaveComo como)
{
    q.SQL().Add(buscaValorSql(tabela, coluna, colunaChave));
    // The parentheses keep an OR inside the condition from escaping the key test: without them "A
    // = 1 OR B = 2" would also accept rows of other keys where B is 2.
    if (!condicao.isEmpty())
        q.SQL().Add(QStringLiteral("AND (") + condicao.toString() + QStringLiteral(")"));
    db::Param& key = q.ParamByName(QStringLiteral("1"));
    // A null key is bound as null, and in SQL an equality with null is never true, so the lookup
    // finds no row.
    if (!chave.isValid() || chave.isNull()) {
        key.Clear();
        return;
    }
    key.SetValue(chave);
    // The key as text, written as the module writes numbers and dates ("2" for 2.0, "2,5",
    // "15/03/2024"); the database converts it to the key column's type.
    if (como == ChaveComo::Texto)
        key.SetAsString(key.AsString());
}

// The text a value shows when compared as text (null is an empty text).
QString variantText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return value.toString();
}

} // namespace

// Accepts one or more parts joined by dots, each starting with a letter or underscore.
// "QUIRA.CONFIG_QUIRA" matches; an empty text, "1A" and "A..B" do not.
bool isSqlIdentifier(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)*$"));
    return pattern.match(text).hasMatch();
}

// The name is checked on construction, so the routines taking a SqlTable or SqlColumn can join it
// to their SQL without another check.
SqlTable::SqlTable(const QString& name) : name_(checkedIdentifier(name)) {}

SqlColumn::SqlColumn(const QString& name) : name_(checkedIdentifier(name)) {}

// Gives an invalid QVariant when the table has no row; otherwise the value comes from the first
// row.
QVariant LeConfiguracao(const SqlColumn& coluna)
{
    RoutineQuery q;
    q->SQL().Add(QStringLiteral("SELECT ") + coluna.toString() + QStringLiteral(" FROM QUIRA.CONFIG_QUIRA"));
    q->Open();
    if (q->IsEmpty())
        return {};
    return q->FieldByName(coluna.toString())->Value();
}

// The key is bound as text. When several rows match, the first one answers, and an invalid
// QVariant means that no row was found.
QVariant BuscaValor(const SqlTable& tabela, const SqlExpression& coluna, const SqlColumn& colunaChave,
                    const SqlCondition& condicao, const QVariant& chave)
{
    RoutineQuery q;
    prepareBusca(*q, tabela, coluna, colunaChave, condicao, chave, ChaveComo::Texto);
    q->Open();
    if (q->IsEmpty())
        return {};
    return q->Fields(0)->Value();
}

// The key keeps its own type here, unlike in BuscaValor. The first matching row is copied into
// parameters named after its fields, which the caller owns and can use after the query is gone; no
// row gives nullptr.
std::unique_ptr<db::Params> BuscaRegistro(const SqlTable& tabela, const SqlExpression& colunas,
                                          const SqlColumn& colunaChave, const SqlCondition& condicao,
                                          const QVariant& chave)
{
    RoutineQuery q;
    prepareBusca(*q, tabela, colunas, colunaChave, condicao, chave, ChaveComo::TipoProprio);
    q->Open();
    if (q->IsEmpty())
        return nullptr;
    auto registro = std::make_unique<db::Params>();
    for (db::Field* field : q->FieldList()) {
        db::Param& param = registro->CreateParam(field->FieldName(), field->DataType());
        param.SetParamType(db::ParamType::InputOutput);
        // Null texts and memos become empty texts, so callers can read them as strings; null
        // fields of other types stay null but keep the data type given to CreateParam.
        if (!field->IsNull())
            param.SetValue(field->Value());
        else if (field->DataType() == db::FieldType::String || field->DataType() == db::FieldType::Memo)
            param.SetAsString(QString());
        else
            param.Clear();
    }
    return registro;
}

// A select from dual gives one row, so the result is read without an IsEmpty test; the next
// routines on dual do the same.
QVariant EmpresaAtual()
{
    RoutineQuery q;
    q->SQL().Add(QStringLiteral("select QUIRA.PKG_QUIRA.Get_Empresa EMPRESA from dual"));
    q->Open();
    return QVariant(q->FieldByName(QStringLiteral("EMPRESA"))->AsInteger());
}

QString UsuarioBanco()
{
    RoutineQuery q;
    // USER is a reserved word in Oracle, so as an alias it needs the double quotes.
    q->SQL().Add(QStringLiteral("select user \"USER\" from dual"));
    q->Open();
    return q->FieldByName(QStringLiteral("USER"))->AsString();
}

int CodigoUsuarioBanco()
{
    RoutineQuery q;
    q->SQL().Add(QStringLiteral("select uid \"CODIGO_USER\" from dual"));
    q->Open();
    return q->FieldByName(QStringLiteral("CODIGO_USER"))->AsInteger();
}

// The time comes from the database server's clock, so it does not depend on the workstation's.
QDateTime DataServidor()
{
    RoutineQuery q;
    q->SQL().Add(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    q->Open();
    return q->FieldByName(QStringLiteral("Data"))->AsDateTime();
}

// Each successful call uses up a number, which a rollback does not give back. A double holds whole
// numbers exactly up to 2^53.
double ProximoSequencial(const QString& sequencia)
{
    const QString nome = sequencia.trimmed();
    try {
        RoutineQuery q;
        q->SQL().Add(QStringLiteral("SELECT ") + checkedIdentifier(nome)
                     + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"));
        q->Open();
        return q->FieldByName(QStringLiteral("SEQUENCIAL"))->AsFloat();
    } catch (const std::exception&) {
        // Replaces anything derived from std::exception, whether raised by building, opening or
        // reading the query, so the caller gets the same message whatever the cause.
        throw Exception(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    }
}

// Removes every row of the list at once. InsereClausulaIn only adds rows, so a list number that is
// to be refilled from empty has to pass through here first.
void LimpaClausulaIn(int lista)
{
    RoutineQuery q;
    q->SQL().Add(QStringLiteral("DELETE QUIRA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q->ParamByName(QStringLiteral("Chave")).SetAsInteger(lista);
    q->ExecSQL();
}

// Adds one key to the list. The type is judged before the query is built, so an unsupported one,
// such as a bool or a 64-bit integer, throws without touching the table.
void InsereClausulaIn(int lista, const QVariant& chave)
{
    const QString coluna = clausulaInColumn(chave);
    if (coluna.isEmpty())
        throw Exception(QStringLiteral("Tipo de dado inválido!"));
    RoutineQuery q;
    q->SQL().Add(QStringLiteral("INSERT INTO QUIRA.CLAUSULA_IN ( CHAVE , "));
    // The text of `coluna` also closes the parenthesis opened in the line above: an int key gives
    // "( CHAVE , NUMERO )", a date "( CHAVE , DATA )".
    q->SQL().Add(coluna);
    q->SQL().Add(QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
    q->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(lista);
    bindClausulaInKey(q->ParamByName(QStringLiteral("DADOS")), chave);
    q->ExecSQL();
}

// Replaces from left to right in one pass, respecting case, and never searches the inserted text
// again. That lets AlternaBlocoSQL turn ":" into "::" without looping on its own output.
QString SubstituiTexto(const QString& texto, const QString& antigo, const QString& novo)
{
    // An empty search text would be found at every position without moving forward, and the loop
    // would not end.
    if (antigo.isEmpty())
        return texto;
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = texto.indexOf(antigo, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        result += QStringView(texto).mid(from, at - from);
        result += novo;
        from = at + antigo.size();
    }
    result += QStringView(texto).mid(from);
    return result;
}

// Works line by line, so a text that runs across a line break is not found.
void SubstituiNoSQL(db::Query& query, const QString& antigo, const QString& novo)
{
    db::SqlStrings& sql = query.SQL();
    sql.BeginUpdate();
    for (int i = 0; i < sql.Count(); ++i)
        sql.SetStrings(i, SubstituiTexto(sql[i], antigo, novo));
    sql.EndUpdate();
}

void AlternaBlocoSQL(db::Query& query, const QStringList& blocos, bool ligar)
{
    QString s = query.SQL().Text();
    for (const QString& nome : blocos) {
        const QString ativoAbre = QStringLiteral("/*") + nome + QStringLiteral("(I)*/");
        const QString ativoFecha = QStringLiteral("/*") + nome + QStringLiteral("(F)*/");
        const QString removidoAbre = QStringLiteral("/*") + nome + QStringLiteral("(R)");
        const QString removidoFecha = nome + QStringLiteral("(R)*/");
        const QString& velhoAbre = ligar ? removidoAbre : ativoAbre;
        const QString& velhoFecha = ligar ? removidoFecha : ativoFecha;
        const QString& novoAbre = ligar ? ativoAbre : removidoAbre;
        const QString& novoFecha = ligar ? ativoFecha : removidoFecha;

        // Each round switches one block; a round that finds no complete block ends the name.
        // The bound guards against marker texts that a switch could bring back.
        for (qsizetype rounds = s.count(velhoAbre); rounds >= 0; --rounds) {
            const qsizetype abre = s.indexOf(velhoAbre);
            const qsizetype fecha = s.indexOf(velhoFecha);
            // A missing or misplaced closing marker leaves the rest of this name's blocks as they
            // are; the loop goes on with the next name.
            if (abre < 0 || fecha < 0 || fecha < abre)
                break;
            const qsizetype fim = fecha + velhoFecha.size();
            // The replacements run on the cut-out block alone, so colons elsewhere in the
            // statement stay single.
            QString bloco = s.mid(abre, fim - abre);
            bloco = SubstituiTexto(bloco, velhoAbre, novoAbre);
            bloco = SubstituiTexto(bloco, velhoFecha, novoFecha);
            bloco = ligar ? SubstituiTexto(bloco, QStringLiteral("::"), QStringLiteral(":"))
                          : SubstituiTexto(bloco, QStringLiteral(":"), QStringLiteral("::"));
            s = s.left(abre) + bloco + s.mid(fim);
        }
    }
    query.SQL().SetText(s);
}

// The caller owns the new query, and a query that the pointer held before is not freed here. The
// pointer is set before Open, so the caller can still free the query when opening throws.
db::Query* AbreConsulta(db::Query*& query, const QString& sql)
{
    query = new db::Query();
    query->SetDatabaseName(DataBaseName);
    query->SQL().Clear();
    query->SQL().Add(sql);
    query->Open();
    return query;
}

// Tells whether the current record holds changes. A closed, empty or missing query counts as
// unchanged.
bool RegistroAlterado(const db::Query* query)
{
    if (!query || !query->Active() || query->IsEmpty())
        return false;
    const db::DataSetState state = query->State();
    for (const db::Field* field : query->FieldList()) {
        // Blobs are judged by their Modified flag in any state, which avoids comparing their
        // contents.
        if (field->IsBlob()) {
            if (field->Modified())
                return true;
            continue;
        }
        // Compares the values, not the act of editing: 5 changed to 6 and back to 5 is no change,
        // and neither is null against an empty text.
        if (state == db::dsEdit && variantText(field->NewValue()) != variantText(field->OldValue()))
            return true;
        // A new record counts as changed as soon as one field that is not a blob has a value, even
        // if the program filled it in.
        if (state == db::dsInsert && !field->IsNull())
            return true;
    }
    return false;
}

// A missing row, a null column, bytes that do not decode and any exception all give a null QImage,
// so callers tell the absence of a logo by isNull().
QImage LogotipoEmpresa()
{
    try {
        RoutineQuery q;
        q->SQL().Add(QStringLiteral("SELECT LOGOTIPO FROM QUIRA_FIS.EMPRESA"));
        q->SQL().Add(QStringLiteral(" WHERE CODIGO_EMPRESA = QUIRA.PKG_QUIRA.GET_EMPRESA"));
        q->Open();
        if (q->IsEmpty())
            return {};
        const db::Field* logo = q->FieldByName(QStringLiteral("LOGOTIPO"));
        if (logo->IsNull())
            return {};
        QImage image;
        if (!image.loadFromData(logo->AsBytes()))
            return {};
        return image;
    } catch (...) {
        // A logo that cannot be read leaves the report without one.
        return {};
    }
}

// A code of zero or less stands for all companies and is answered without a query. An unknown
// positive code gives an empty text; a known one gives its name in upper case.
QString BuscaNomeEmpresa(double codigoEmpresa)
{
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    RoutineQuery q;
    q->SQL().Add(QStringLiteral("select RAZAO_SOCIAL NOME from QUIRA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    q->ParamByName(QStringLiteral("empresa")).SetAsFloat(codigoEmpresa);
    q->Open();
    if (q->IsEmpty())
        return {};
    return q->FieldByName(QStringLiteral("NOME"))->AsString().toUpper();
}

QString RamoAtividadeEmpresa(double codigoEmpresa)
{
    RoutineQuery q;
    q->SQL().Add(QStringLiteral("SELECT RAMO_ATIVIDADE FROM QUIRA_FIS.EMPRESA "));
    q->SQL().Add(QStringLiteral(" WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA "));
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(codigoEmpresa);
    q->Open();
    if (q->IsEmpty())
        return {};
    return q->FieldByName(QStringLiteral("RAMO_ATIVIDADE"))->AsString();
}

// An unknown entity gives 0, the same answer as a row whose ativa is 0, so the caller cannot tell
// the two apart.
int EntidadeAtiva(double idEntidade)
{
    RoutineQuery q;
    q->SQL().Add(QStringLiteral(" select ativa "));
    q->SQL().Add(QStringLiteral("   from quira_ven.entidade "));
    q->SQL().Add(QStringLiteral("  where id_entidade = :id_entidade "));
    q->ParamByName(QStringLiteral("id_entidade")).SetAsFloat(idEntidade);
    q->Open();
    if (q->IsEmpty())
        return 0;
    return q->FieldByName(QStringLiteral("ATIVA"))->AsInteger();
}

// The decision is made by the database package; this routine only binds the five values by name
// and passes the integer answer on.
int BuscaLiberacaoVencimentoPagar(const NumeroTitulo& numeroTitulo, const UsuarioLiberado& usuario,
                                  const CodigoEmpresa& empresa, const CodigoFornecedor& fornecedor,
                                  const QDateTime& dataVencimento)
{
    RoutineQuery q;
    q->SQL().Add(QStringLiteral("select quira_fin.pkg_titulo_pagar.LiberacaoVencimentoPagar(:codigo_empresa, "
                                ":codigo_fornecedor, :numero_titulo, :usuario_liberado, :data_vencimento) liberacao"));
    q->SQL().Add(QStringLiteral("  from quira.dual"));
    q->ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(empresa.valor);
    q->ParamByName(QStringLiteral("codigo_fornecedor")).SetAsFloat(fornecedor.valor);
    q->ParamByName(QStringLiteral("numero_titulo")).SetAsString(numeroTitulo.valor);
    q->ParamByName(QStringLiteral("usuario_liberado")).SetAsString(usuario.valor);
    q->ParamByName(QStringLiteral("data_vencimento")).SetAsDateTime(dataVencimento);
    q->Open();
    return q->FieldByName(QStringLiteral("liberacao"))->AsInteger();
}

QString FormataNumeroTituloReceber(const NumeroTitulo& numeroTitulo, const SeparadorParcela& separador,
                                   const FormatoNumero& formato, const CodigoEmpresa& empresa,
                                   const Parcela& parcela)
{
    RoutineQuery q;
    q->SQL().Add(QStringLiteral("select quira_fin.pkg_titulo_receber.formatanumerotituloreceber(:p_codigo_empresa, "
                                ":p_numero_titulo, :p_parcela, :p_separador, :p_formato) retorno"));
    // The function is evaluated for the rows of this table, so an empty table gives no row and
    // hence an empty text.
    q->SQL().Add(QStringLiteral("  from quira.config_quira"));
    q->ParamByName(QStringLiteral("p_codigo_empresa")).SetAsFloat(empresa.valor);
    q->ParamByName(QStringLiteral("p_numero_titulo")).SetAsString(numeroTitulo.valor);
    q->ParamByName(QStringLiteral("p_parcela")).SetAsFloat(parcela.valor);
    q->ParamByName(QStringLiteral("p_separador")).SetAsString(separador.valor);
    q->ParamByName(QStringLiteral("p_formato")).SetAsString(formato.valor);
    q->Open();
    if (q->IsEmpty())
        return {};
    return q->FieldByName(QStringLiteral("retorno"))->AsString();
}

// The lookup goes by the current account's sequence number and the billing kind; `conta` is used
// only in the message. `avisar` controls the warning and does not affect the answer.
bool BoletoHomologado(const NumeroConta& conta, bool avisar, const SequencialContaCorrente& contaCorrente,
                      const EspecieCobranca& especie)
{
    bool homologado = false;
    {
        // The inner block frees the query before the message box opens, so it is not held while
        // the user reads.
        RoutineQuery q;
        q->SQL().Add(QStringLiteral("select hb.versao_patch, nvl(hb.homologado, 0) homologado, hb.chave_boleto"));
        q->SQL().Add(QStringLiteral("  from quira_fin.homologacao_boleto hb"));
        q->SQL().Add(QStringLiteral(" where hb.id_especie_cobranca = :id_especie_cobranca"));
        q->SQL().Add(QStringLiteral("   and hb.sequencial_conta_corrente = :sequencial_conta_corrente"));
        q->ParamByName(QStringLiteral("id_especie_cobranca")).SetAsFloat(especie.valor);
        q->ParamByName(QStringLiteral("sequencial_conta_corrente")).SetAsFloat(contaCorrente.valor);
        q->Open();
        homologado = !q->IsEmpty();
    }
    if (!homologado && avisar) {
        // The billing kind is padded to five digits, so 7 is shown as 00007.
        ui::MessageDlg(QStringLiteral("ATENÇÃO: Não está homologada a impressão de boleto para a conta ") + conta.valor
                           + QStringLiteral(", espécie de cobrança ") + formatFloat(QStringLiteral("00000"), especie.valor)
                           + QStringLiteral("  e não será possível a emissão do boleto, por favor, contacte o "
                                            "administrador do sistema!"),
                       ui::mtWarning, {ui::mbOK}, QStringLiteral(".:: Advertência ::."));
    }
    return homologado;
}

bool PermiteImpressao(const QString& nomeFormulario)
{
    (void)nomeFormulario;
    return true;
}

} // namespace quira
