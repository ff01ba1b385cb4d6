/*
 * Keeps the bank account of a receivable title in step with its account number, and builds the
 * statements for the ledger account, the empenho and the cost object. PesquisarConta marks a
 * number still to be resolved: PropoeContaPadrao raises it, Resolve consumes it and looks up key
 * and name, and AssumeConta settles them from a chosen key instead. Valida then checks the
 * account, may move the title to a linked one, and keeps bank, account and company in the state
 * for its next comparison. The free functions at the end touch no data: they return SQL text or
 * decide a case.
 */
#include "module/receivables/ContaTituloReceber.h"

#include "module/receivables/Consulta.h"
#include "platform/base/Errors.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"

namespace quira::receivables {

namespace {

// The company (bound as `parametro`) or the company it is a branch of.
QString daEmpresaOuMatriz(const QString& alias, const QString& parametro)
{
    // The text starts with AND, so it can only follow a WHERE that already has a condition. The
    // brackets keep the OR from loosening the conditions before it.
    return QStringLiteral("   AND (%1.CODIGO_EMPRESA = :%2 OR %1.CODIGO_EMPRESA IN "
                          "(SELECT F.CODIGO_EMPRESA FROM QUIRA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :%2))")
        .arg(alias, parametro);
}

double numero(const QVariant& v)
{
    // Null counts as 0 here, which suits the comparisons in Valida: a missing account equals a
    // remembered 0. Values bound to a statement go through ligaNumero instead, where null stays
    // null.
    return v.isNull() ? 0 : v.toDouble();
}

} // namespace

QString MensagensConta::VariasContas()
{
    return QStringLiteral("Existem várias contas correntes com o número informado..") + QChar(13)
         + QStringLiteral(" Informe a conta corrente desejada na pesquisa a seguir!");
}

// With restrito set, the searches by bank or number also carry a company condition and its
// parameter. SqlPesquisa and LigaPesquisa both depend on it, so they must be called on objects
// built with the same value.
ContaTituloReceber::ContaTituloReceber(db::Dataset& titulo, EstadoContaTitulo& estado, bool restrito)
    : t_(titulo), e_(estado), restrito_(restrito)
{
}

// Key, number and name are emptied together so that none of them describes an account the others
// no longer name. The bank and the correspondent fields are left alone.
void ContaTituloReceber::LimpaContaCorrente()
{
    for (const char* c : {"SEQUENCIAL_CONTA_CORRENTE", "NUMERO_CONTA", "NOME_CONTA_CORRENTE"})
        t_.FieldByName(QLatin1String(c))->Clear();
}

// Takes the account that the title's bank row points to. The answer is false, with the title
// untouched, when the bank has no such account, when the account has no number, or when the
// title's bank is null, since a null never matches in the WHERE.
bool ContaTituloReceber::PropoeContaPadrao()
{
    QStringList sql{QStringLiteral("SELECT /*PRG #4050*/ CC.SEQUENCIAL_CONTA_CORRENTE, CC.NUMERO_CONTA"),
                    QStringLiteral("  FROM QUIRA_FIN.CONTA_CORRENTE CC, QUIRA_FIN.BANCO B"),
                    QStringLiteral(" WHERE CC.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE"),
                    QStringLiteral("   AND B.CODIGO_BANCO = :CODIGO_BANCO")};
    if (restrito_)
        sql << daEmpresaOuMatriz(QStringLiteral("CC"), QStringLiteral("CODIGO_EMPRESA"));
    Consulta c(sql);
    ligaNumero(c[QStringLiteral("CODIGO_BANCO")], t_.FieldByName(QStringLiteral("CODIGO_BANCO"))->Value());
    if (restrito_)
        ligaNumero(c[QStringLiteral("CODIGO_EMPRESA")], t_.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    db::Query& r = c.abre();
    if (r.IsEmpty() || r.FieldByName(QStringLiteral("NUMERO_CONTA"))->IsNull())
        return false;
    t_.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->SetValue(r.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->Value());
    t_.FieldByName(QStringLiteral("NUMERO_CONTA"))->SetValue(r.FieldByName(QStringLiteral("NUMERO_CONTA"))->Value());
    // Only key and number were copied. The raised flag makes the next Resolve look the number up
    // and fill in the name.
    e_.PesquisarConta = true;
    return true;
}

// Turns the title's number into an account key and name. No match leaves both null, one match is
// taken directly, and two or more are put to the user through escolhe.
void ContaTituloReceber::Resolve(const std::function<QVariant()>& escolhe)
{
    if (!e_.PesquisarConta)
        return;
    // Lowered before any work, so a further call does nothing until the flag is raised again.
    e_.PesquisarConta = false;
    db::Field* numeroConta = t_.FieldByName(QStringLiteral("NUMERO_CONTA"));
    // No number means no account, so the old key and name go without a query.
    if (numeroConta->AsString().isEmpty()) {
        t_.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->Clear();
        t_.FieldByName(QStringLiteral("NOME_CONTA_CORRENTE"))->Clear();
        return;
    }
    try {
        // The accounts with the number at the title's bank (and company): the same conditions
        // count them and, when there is one, read it, so that a number of another bank or
        // company never becomes the title's account.
        QStringList condicoes{QStringLiteral("  FROM QUIRA_FIN.CONTA_CORRENTE C, QUIRA_FIN.AGENCIA A"),
                              QStringLiteral(" WHERE C.SEQUENCIAL_AGENCIA = A.SEQUENCIAL_AGENCIA"),
                              QStringLiteral("   AND A.CODIGO_BANCO       = :CODIGO_BANCO       "),
                              QStringLiteral("   AND C.NUMERO_CONTA       IN (:CONTA)           ")};
        if (restrito_)
            condicoes << daEmpresaOuMatriz(QStringLiteral("C"), QStringLiteral("CODIGO_EMPRESA_LOCAL"));
        // Both statements below are built from the same conditions, so one lambda binds them both.
        // The company parameter exists only when the restricted condition was added, and must be
        // bound under the same test.
        auto liga = [this, numeroConta](Consulta& c) {
            ligaNumero(c[QStringLiteral("CODIGO_BANCO")], t_.FieldByName(QStringLiteral("CODIGO_BANCO"))->Value());
            c[QStringLiteral("CONTA")].SetAsString(numeroConta->AsString());
            if (restrito_)
                ligaNumero(c[QStringLiteral("CODIGO_EMPRESA_LOCAL")], t_.FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"))->Value());
        };
        Consulta contagem(QStringList{QStringLiteral("SELECT /*PRG #4050*/ COUNT(1) QTDE")} + condicoes);
        liga(contagem);
        const int quantidade = contagem.abre().Fields(0)->AsInteger();
        // With no match, chave and nome stay null and are written as such, but the number remains
        // in the title. Valida then finds a number without a key and refuses it, instead of the
        // entry vanishing silently.
        if (quantidade < 2) {
            QVariant chave, nome;
            if (quantidade == 1) {
                Consulta conta(QStringList{QStringLiteral("SELECT /*PRG #4050*/ C.SEQUENCIAL_CONTA_CORRENTE, C.NOME")} + condicoes);
                liga(conta);
                db::Query& r = conta.abre();
                chave = r.Fields(0)->Value();
                nome = r.Fields(1)->Value();
            }
            t_.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->SetValue(chave);
            t_.FieldByName(QStringLiteral("NOME_CONTA_CORRENTE"))->SetValue(nome);
            return;
        }
        ui::MessageDlg(MensagensConta::VariasContas(), ui::mtWarning, ui::mbOKOnly);
        // An empty escolhe counts as a cancelled choice. Cancelling also clears the number,
        // because it alone cannot tell which of the accounts was meant.
        const QVariant escolhida = escolhe ? escolhe() : QVariant();
        if (escolhida.isNull()) {
            t_.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->Clear();
            numeroConta->Clear();
            t_.FieldByName(QStringLiteral("NOME_CONTA_CORRENTE"))->Clear();
            // Emptying the number is no new number to resolve.
            e_.PesquisarConta = false;
            return;
        }
        t_.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->SetValue(escolhida);
        // The number is already in the title and is the one the accounts share, so only the name
        // still has to be read by the key.
        BuscarDadosConta(escolhida.toDouble());
    } catch (const std::exception&) {
        // A failure in a query or in the choice is not passed on. It ends with no account at all,
        // so that a key from a half-finished resolution cannot stay beside another number.
        LimpaContaCorrente();
        e_.PesquisarConta = false;
    }
}

// Searches the accounts of the title's bank by name. LigaPesquisa binds the bank and company but
// not :WORDSEARCH, which whoever runs the search must supply. The ID column carries the key that
// AssumeConta takes.
QStringList ContaTituloReceber::SqlPesquisa() const
{
    QStringList sql{QStringLiteral("SELECT /*PRG #6025*/ C.NUMERO_CONTA \"Conta\", C.NOME \"Nome\", B.NOME \"Banco\", A.NOME \"Agência\","),
                    QStringLiteral("       C.SEQUENCIAL_CONTA_CORRENTE \"ID\""),
                    QStringLiteral("  FROM QUIRA_FIN.CONTA_CORRENTE C, QUIRA_FIN.AGENCIA A, QUIRA_FIN.BANCO B"),
                    QStringLiteral(" WHERE C.SEQUENCIAL_AGENCIA = A.SEQUENCIAL_AGENCIA"),
                    QStringLiteral("   AND A.CODIGO_BANCO = B.CODIGO_BANCO"),
                    QStringLiteral("   AND B.CODIGO_BANCO       = :CODIGO_BANCO       "),
                    QStringLiteral("   AND C.NOME               LIKE :WORDSEARCH      ")};
    if (restrito_)
        sql << daEmpresaOuMatriz(QStringLiteral("C"), QStringLiteral("CODIGO_EMPRESA_LOCAL"));
    return sql;
}

void ContaTituloReceber::LigaPesquisa(db::Query& consulta) const
{
    ligaNumero(consulta.ParamByName(QStringLiteral("CODIGO_BANCO")), t_.FieldByName(QStringLiteral("CODIGO_BANCO"))->Value());
    // The parameter is in the text only when SqlPesquisa added the company condition, hence the
    // same test here.
    if (restrito_)
        ligaNumero(consulta.ParamByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")),
                   t_.FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"))->Value());
}

// Settles the account from its key, so two accounts with the same number cause no question. If the
// key finds no row, number and name become null while the key stays as given.
void ContaTituloReceber::AssumeConta(const QVariant& sequencial)
{
    t_.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->SetValue(sequencial);
    Consulta c({QStringLiteral("SELECT /*PRG #4050*/ NUMERO_CONTA, NOME FROM QUIRA_FIN.CONTA_CORRENTE"),
                QStringLiteral(" WHERE SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE")});
    ligaNumero(c[QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")], sequencial);
    db::Query& r = c.abre();
    t_.FieldByName(QStringLiteral("NUMERO_CONTA"))->SetValue(r.IsEmpty() ? QVariant() : r.Fields(0)->Value());
    t_.FieldByName(QStringLiteral("NOME_CONTA_CORRENTE"))->SetValue(r.IsEmpty() ? QVariant() : r.Fields(1)->Value());
    // Key, number and name are now set together, so Resolve has nothing left to look up.
    e_.PesquisarConta = false;
}

// Fills in only the account's name. The joins require the account's agency and bank to exist;
// otherwise the result is false and the name in the title stays as it was.
bool ContaTituloReceber::BuscarDadosConta(double sequencialContaCorrente)
{
    Consulta c({QStringLiteral("SELECT C.nome nome_conta, B.codigo_banco, B.nome nome_banco, A.codigo_agencia, A.nome nome_agencia"),
                QStringLiteral("  FROM quira_fin.conta_corrente C, quira_fin.agencia A, quira_fin.banco B"),
                QStringLiteral(" WHERE C.sequencial_conta_corrente = :sequencial_conta_corrente"),
                QStringLiteral("   AND C.sequencial_agencia = A.sequencial_agencia"),
                QStringLiteral("   AND A.codigo_banco = B.codigo_banco")});
    c[QStringLiteral("sequencial_conta_corrente")].SetAsFloat(sequencialContaCorrente);
    db::Query& r = c.abre();
    if (r.IsEmpty())
        return false;
    t_.FieldByName(QStringLiteral("NOME_CONTA_CORRENTE"))->SetValue(r.FieldByName(QStringLiteral("NOME_CONTA"))->Value());
    return true;
}

// Checks the account before the title is accepted, and may rewrite the title's fields on the way.
// False means a message was shown and the account key cleared. True means the remembered values
// were renewed, also for a title with DATA_BAIXA filled, which skips every check.
bool ContaTituloReceber::Valida()
{
    auto campo = [this](const char* nome) { return t_.FieldByName(QLatin1String(nome)); };
    e_.new_banco = numero(campo("CODIGO_BANCO")->Value());
    e_.new_conta = numero(campo("SEQUENCIAL_CONTA_CORRENTE")->Value());

    // Clears the key and raises the flag, so the number is resolved again. The remembered values
    // are not renewed, and the null key alone makes a title that still has a number count as
    // changed at the next call. It returns false so that callers can return its result directly.
    auto recusa = [&](const QString& texto, ui::TMsgDlgType tipo, bool limpaNome) {
        e_.PesquisarConta = true;
        campo("SEQUENCIAL_CONTA_CORRENTE")->Clear();
        if (limpaNome)
            campo("NOME_CONTA_CORRENTE")->Clear();
        ui::MessageDlg(texto, tipo, ui::mbOKOnly);
        return false;
    };

    if (campo("DATA_BAIXA")->IsNull()) {
        const bool temNumero = !campo("NUMERO_CONTA")->AsString().isEmpty();
        // A number without its account (one the resolution did not find) is checked too, so that
        // it is refused instead of leaving the title without an account.
        const bool mudou = e_.new_conta != e_.old_conta || e_.new_banco != e_.old_banco || campo("SEQUENCIAL_CONTA_CORRENTE")->IsNull()
                           || (restrito_ && numero(campo("CODIGO_EMPRESA_LOCAL")->Value()) != e_.old_empresa_local);
        // An unchanged account is not queried again. If account 10 at bank 1 was remembered and
        // the title now has account 10 at bank 2, the bank differs, the query finds no account 10
        // at bank 2, and the title is refused.
        if (temNumero && mudou) {
            // The account must exist and belong to the title's bank, as both are conditions; a
            // null key matches nothing. The left joins keep the row when the account has no linked
            // one, leaving those columns null.
            Consulta c({
                QStringLiteral("select /*PRG #4049*/ c.nome, c.sequencial_conta_corrente, c.numero_conta, a.codigo_banco,"),
                QStringLiteral("       b.banco_correspondente correspondente, c.seq_conta_correspondente,"),
                QStringLiteral("       cc.numero_conta nro_correspondente, aa.codigo_banco banco_correspondente, c.codigo_empresa,"),
                QStringLiteral("       cc.nome nome_correspondente, b.nome nome_banco"),
                QStringLiteral("  from quira_fin.conta_corrente c"),
                QStringLiteral("  join quira_fin.agencia a on a.sequencial_agencia = c.sequencial_agencia"),
                QStringLiteral("  join quira_fin.banco b on b.codigo_banco = a.codigo_banco"),
                QStringLiteral("  left join quira_fin.conta_corrente cc on cc.sequencial_conta_corrente = c.seq_conta_correspondente"),
                QStringLiteral("  left join quira_fin.agencia aa on aa.sequencial_agencia = cc.sequencial_agencia"),
                QStringLiteral(" where c.sequencial_conta_corrente = :sequencial_conta_corrente"),
                QStringLiteral("   and a.codigo_banco              = :codigo_banco                  "),
            });
            ligaNumero(c[QStringLiteral("sequencial_conta_corrente")], campo("SEQUENCIAL_CONTA_CORRENTE")->Value());
            ligaNumero(c[QStringLiteral("codigo_banco")], campo("CODIGO_BANCO")->Value());
            db::Query& r = c.abre();
            auto col = [&r](const char* nome) { return r.FieldByName(QLatin1String(nome)); };
            if (r.IsEmpty())
                return recusa(MensagensConta::ContaInvalida, ui::mtError, true);
            if (restrito_ && numero(col("CODIGO_EMPRESA")->Value()) != numero(campo("CODIGO_EMPRESA_LOCAL")->Value()))
                return recusa(MensagensConta::OutraEmpresa, ui::mtError, true);
            campo("NOME_CONTA_CORRENTE")->SetValue(col("NOME")->Value());
            const bool correspondente = col("CORRESPONDENTE")->AsInteger() == 1;
            const double vinculada = numero(col("SEQ_CONTA_CORRESPONDENTE")->Value());
            // Both are needed: the bank must be flagged as correspondent and the account must have
            // a link. A null link counts as 0 and is treated as a plain account.
            if (correspondente && vinculada != 0) {
                // The title moves to the real account behind the typed one, which it keeps as its
                // correspondent; the names are those of the two accounts themselves.
                const QVariant digitada = col("SEQUENCIAL_CONTA_CORRENTE")->Value();
                // Bank and number are read before the assignments below overwrite them. Say
                // account 10 at bank 900 links to account 55 at bank 1: the title ends with 55 and
                // bank 1, and its correspondent fields hold 10 and 900.
                const QVariant bancoDigitado = campo("CODIGO_BANCO")->Value();
                const QVariant numeroDigitado = campo("NUMERO_CONTA")->Value();
                campo("SEQUENCIAL_CONTA_CORRENTE")->SetValue(col("SEQ_CONTA_CORRESPONDENTE")->Value());
                campo("CODIGO_BANCO")->SetValue(col("BANCO_CORRESPONDENTE")->Value());
                campo("NUMERO_CONTA")->SetValue(col("NRO_CORRESPONDENTE")->Value());
                campo("NOME_CONTA_CORRENTE")->SetValue(col("NOME_CORRESPONDENTE")->Value());
                campo("NOME_BANCO_CORRESPONDENTE")->SetValue(col("NOME_BANCO")->Value());
                campo("NOME_CONTA_CORRES")->SetValue(col("NOME")->Value());
                campo("SEQ_CONTA_CORRESPONDENTE")->SetValue(digitada);
                campo("BANCO_CORRESPONDENTE")->SetValue(bancoDigitado);
                campo("NUMERO_CONTA_CORRES")->SetValue(numeroDigitado);
            } else {
                campo("SEQUENCIAL_CONTA_CORRENTE")->SetValue(col("SEQUENCIAL_CONTA_CORRENTE")->Value());
                // A plain account has no correspondent, so the link a previous account left in the
                // title is dropped.
                campo("SEQ_CONTA_CORRESPONDENTE")->Clear();
                campo("BANCO_CORRESPONDENTE")->Clear();
            }
        } else if (e_.new_conta != e_.old_conta && !campo("BANCO_CORRESPONDENTE")->IsNull()) {
            // A changed account already counts as changed above, so this branch is reached only
            // when the number is empty. An active account is then refused with its name kept; an
            // inactive or unknown one passes and is cleared below.
            Consulta c({QStringLiteral("Select /*PRG #4049*/ ativa from quira_fin.conta_corrente "),
                        QStringLiteral(" where sequencial_conta_corrente = :sequencial_conta_corrente")});
            ligaNumero(c[QStringLiteral("sequencial_conta_corrente")], campo("SEQUENCIAL_CONTA_CORRENTE")->Value());
            db::Query& r = c.abre();
            if (!r.IsEmpty() && r.Fields(0)->AsString() == QLatin1String("S"))
                return recusa(MensagensConta::NumeroInvalido, ui::mtWarning, false);
        }
        // This comes after the check above, which still needs the key and the correspondent bank.
        // Without a number the account and all its correspondent data go, while the title's own
        // bank stays.
        if (campo("NUMERO_CONTA")->AsString().isEmpty()) {
            for (const char* c : {"SEQUENCIAL_CONTA_CORRENTE", "NOME_CONTA_CORRENTE", "NOME_BANCO_CORRESPONDENTE", "NOME_CONTA_CORRES",
                                  "SEQ_CONTA_CORRESPONDENTE", "BANCO_CORRESPONDENTE", "NUMERO_CONTA_CORRES"})
                campo(c)->Clear();
        }
    }
    // Read from the fields again, not from new_banco and new_conta, because the title may have
    // moved. In the example of 10 linked to 55, remembering 10 would make the next call see a
    // change, look up 55 as a plain account and drop the correspondent.
    e_.old_banco = numero(campo("CODIGO_BANCO")->Value());
    e_.old_conta = numero(campo("SEQUENCIAL_CONTA_CORRENTE")->Value());
    e_.old_empresa_local = numero(campo("CODIGO_EMPRESA_LOCAL")->Value());
    // The account just validated (or moved to the real one) is no typed number to resolve.
    e_.PesquisarConta = false;
    return true;
}

// --- the ledger account ----------------------------------------------------------------------------

QStringList SqlContaContabil()
{
    // possui_objeto_custo is a count, not a yes or no. Only when it is 1 does codigo_objeto_custo
    // get a value, MAX merely fetching that one row. With a count of 3 the code is null, and the
    // left join still returns the row with a null descricao.
    return {
        QStringLiteral("SELECT /*PRG #4050*/ Tmp.*, o.descricao"),
        QStringLiteral("  FROM (SELECT e.codigo_empenho, c.possui_centro_custo,"),
        QStringLiteral("               (SELECT COUNT(1) FROM quira_fis.conta_contabil_objeto_custo co"),
        QStringLiteral("                 WHERE co.codigo_conta_contabil = c.codigo_conta_contabil) possui_objeto_custo,"),
        QStringLiteral("               CASE WHEN (SELECT COUNT(1) FROM quira_fis.conta_contabil_objeto_custo co"),
        QStringLiteral("                           WHERE co.codigo_conta_contabil = c.codigo_conta_contabil) = 1"),
        QStringLiteral("                    THEN (SELECT MAX(co.codigo_objeto_custo) FROM quira_fis.conta_contabil_objeto_custo co"),
        QStringLiteral("                           WHERE co.codigo_conta_contabil = c.codigo_conta_contabil) END codigo_objeto_custo,"),
        QStringLiteral("               c.codigo_conta_contabil, c.conta"),
        QStringLiteral("          FROM quira_ger.empenho e, quira_fis.conta_contabil c"),
        QStringLiteral("         WHERE e.codigo_empenho = c.conta"),
        QStringLiteral("           AND e.codigo_empenho = :codigo_empenho"),
        daEmpresaOuMatriz(QStringLiteral("c"), QStringLiteral("codigo_empresa")),
        QStringLiteral("       ) Tmp"),
        QStringLiteral("  LEFT JOIN quira_ger.objeto_custo o ON o.codigo_objeto_custo = Tmp.codigo_objeto_custo"),
    };
}

// The second argument is the count from SqlContaContabil. So 1 and 1 give Unico, 1 and 0 or 1 and
// 3 give Escolha, and 0 and 1 give Nenhum. The single case must be tested first, as the second
// test would also accept it.
ObjetoCustoConta DecideObjetoCusto(int possuiCentroCusto, int possuiObjetoCusto)
{
    if (possuiCentroCusto == 1 && possuiObjetoCusto == 1)
        return ObjetoCustoConta::Unico;
    if (possuiCentroCusto != 0)
        return ObjetoCustoConta::Escolha;
    return ObjetoCustoConta::Nenhum;
}

// The inner query is wrapped as X so that a unified plan can join the ledger accounts to it from
// outside. The :wordsearch parameter is always present, codigo_empresa only with planoUnificado.
QStringList SqlPesquisaEmpenho(bool planoUnificado)
{
    QStringList sql{
        QStringLiteral(" SELECT /*PRG #4050*/ X.* FROM( "),
        QStringLiteral(" SELECT empenho.descricao \"Descrição\", empenho.codigo_empenho \"Código\""),
        QStringLiteral("   FROM QUIRA_GER.Empenho Empenho, QUIRA_GER.grupo_empenho grupo_empenho"),
        QStringLiteral(" WHERE empenho.codigo_grupo_empenho = grupo_empenho.codigo_grupo_empenho"),
        QStringLiteral(" AND grupo_empenho.tipo in ('R','I') "),
        QStringLiteral(" And empenho.ativo = 1 "),
        QStringLiteral(" And empenho.tipo_empenho_financeiro = 1 "),
        QStringLiteral(" AND empenho.descricao like :wordsearch"),
        QStringLiteral(" )X "),
    };
    if (planoUnificado) {
        // The order of these pieces matters: the comma adds a table to the open FROM, and the
        // WHERE has to stand before the company condition, which begins with AND. The last
        // condition keeps only accounts for which possui_filhos gives 0.
        sql << QStringLiteral("     ,quira_fis.conta_contabil cc")
            << QStringLiteral(" WHERE X.\"Código\" = cc.conta")
            << daEmpresaOuMatriz(QStringLiteral("cc"), QStringLiteral("codigo_empresa"))
            << QStringLiteral("  AND quira_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) = 0");
    }
    // Added last because an ORDER BY must follow the optional WHERE.
    sql << QStringLiteral(" ORDER BY X.\"Código\"");
    return sql;
}

// The two forms differ for the caller: possui_filho and the codigo_empresa parameter exist only
// with a unified plan. There an empenho without a ledger account in the company or its parent
// returns no row.
QStringList SqlVerificaEmpenho(bool planoUnificado)
{
    if (!planoUnificado)
        return {QStringLiteral(" Select /*PRG #4050*/ e.ativo, e.tipo_empenho_financeiro from quira_ger.empenho e "),
                QStringLiteral(" Where e.codigo_empenho = :codigo_empenho ")};
    return {QStringLiteral(" Select /*PRG #4050*/ quira_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) possui_filho, "
                           "e.ativo, e.tipo_empenho_financeiro from quira_ger.empenho e, quira_fis.conta_contabil cc "),
            QStringLiteral(" Where e.codigo_empenho = cc.conta and e.codigo_empenho = :codigo_empenho "),
            daEmpresaOuMatriz(QStringLiteral("cc"), QStringLiteral("codigo_empresa"))};
}

// A null account offers every active cost object; otherwise only those linked to that account
// remain. The key passes through qint64 so that 1234.0 is written as 1234, without decimals or an
// exponent in the SQL.
QString SqlPesquisaObjetoCusto(const QVariant& contaContabil)
{
    QString sql = QStringLiteral("SELECT /*PRG #4050*/ o.descricao \"Descrição\", o.codigo_objeto_custo \"Código\""
                                 " FROM quira_ger.objeto_custo o WHERE o.ativo = 1");
    // The key is a number the database gave the screen, never typed text.
    if (!contaContabil.isNull())
        sql += QStringLiteral(" and exists (select 1 from quira_fis.conta_contabil_objeto_custo co "
                              "    where co.codigo_objeto_custo = O.codigo_objeto_custo "
                              "      and co.codigo_conta_contabil = %1 ) ")
                   .arg(qint64(contaContabil.toDouble()));
    return sql;
}

} // namespace quira::receivables
