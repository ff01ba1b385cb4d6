/*
 * Carries a collection instruction from the typed code to its stored row. The code is looked up
 * and the user's permission checked, a rule then decides how the complement is entered, and the
 * insert returns the key by which the row can be related to a return of goods or later removed.
 * Refusals show their message and then throw EAbort, so a caller that continues holds a valid
 * code. Apart from the key list of the returns mode, the functions keep no state between calls.
 * The rest recalculates a title's fine and daily interest and sets up the query that shows and
 * edits its instructions.
 */
#include "module/receivables/InstrucaoCobranca.h"

#include "module/receivables/Consulta.h"

#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"

namespace quira::receivables {

QString MensagensInstrucao::SemPermissao(const QString& usuario, const QString& descricao)
{
    const QChar aspas(u'"');
    return QStringLiteral("Operação não permitida! Usuário: ") + aspas + usuario + aspas
           + QStringLiteral(", não tem permissão na instrução de cobrança: ") + aspas + descricao + aspas
           + QStringLiteral(".  Por favor, verifique");
}

namespace {

const QString MascaraData = QStringLiteral("99/99/0000");

// Hands the column over as a variant, so a null flag stays distinct from 0 for the isNull tests in
// RegraDoComplemento and VerificaPermissaoInstrucao.
QVariant valor(db::Query& q, const char* coluna)
{
    return q.FieldByName(QLatin1String(coluna))->Value();
}

double numero(db::Query& q, const char* coluna)
{
    return q.FieldByName(QLatin1String(coluna))->AsFloat();
}

QString texto(db::Query& q, const char* coluna)
{
    return q.FieldByName(QLatin1String(coluna))->AsString();
}

// A setting that cannot be read counts as empty.
QString configuracaoMaiuscula(const char* coluna)
{
    try {
        return LeConfiguracao(SqlColumn(QLatin1String(coluna))).toString().toUpper();
    } catch (const EAbort&) {
        // EAbort must be caught ahead of the general handler: it abandons the whole operation and
        // may not be turned into an empty setting. Any other standard exception gives an empty
        // text, which never equals "METODO_C", so AtualizaMultaMoraEspecie then takes its other
        // formula.
        throw;
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------

RegraComplemento RegraDoComplemento(const QVariant& temComplemento, const QVariant& tipoComplemento)
{
    RegraComplemento r;
    bool ok = false;
    const double flag = temComplemento.toDouble(&ok);
    // Null, text that is no number and any number but 1 all end here: the box stays disabled and
    // the field takes the dot, whatever the kind says.
    if (temComplemento.isNull() || !ok || flag != 1) {
        r.ponto = true;
        return r;
    }
    r.caixaHabilitada = true;
    // With the flag at 1 the box is enabled for every kind. "D" adds the date mask and "V" the dot
    // and read-only; any other kind, "N" and "C" among them, is typed freely without a mask.
    const QString tipo = tipoComplemento.toString();
    if (tipo == QLatin1String("D"))
        r.mascara = MascaraData;
    else if (tipo == QLatin1String("V")) {
        r.ponto = true;
        r.somenteLeitura = true;
    }
    return r;
}

ui::TColor CorDoComplemento(const RegraComplemento& regra)
{
    return regra.caixaHabilitada ? ui::clWindow : ui::clMenu;
}

void AplicaRegraComplemento(db::Field& complemento, ui::TDBEdit& caixa, const QVariant& temComplemento,
                            const QVariant& tipoComplemento)
{
    const RegraComplemento r = RegraDoComplemento(temComplemento, tipoComplemento);
    complemento.SetEditMask(QString());
    caixa.SetEditMask(QString());
    // A previous code of kind "V" leaves the field read-only, so the flag is lifted before the dot
    // is written and the new rule's own flag is set only afterwards. The dot also goes in while no
    // mask is set, as it would not fit a date mask. Without r.ponto the field keeps the value it
    // had.
    complemento.SetReadOnly(false);
    if (r.ponto)
        complemento.SetAsString(QStringLiteral("."));
    complemento.SetEditMask(r.mascara);
    caixa.SetEditMask(r.mascara);
    complemento.SetReadOnly(r.somenteLeitura);
    caixa.SetReadOnly(r.somenteLeitura);
    caixa.SetEnabled(r.caixaHabilitada);
    caixa.SetColor(CorDoComplemento(r));
}

void VerificaPermissaoInstrucao(const QVariant& permissao, const QString& descricao)
{
    // Text that does not convert to a number gives 0 here and is refused like 0 and null; any
    // other number, negative ones included, grants the permission.
    if (!permissao.isNull() && permissao.toDouble() != 0)
        return;
    ui::MessageDlg(MensagensInstrucao::SemPermissao(UsuarioBanco(), descricao), ui::mtInformation, ui::mbOKOnly);
    // The user has already read the reason in the dialog, so the exception only has to unwind the
    // caller and carries no message.
    throw EAbort();
}

InstrucaoCobranca BuscaInstrucaoCobranca(const QString& codigo, ui::TControl* caixaCodigo)
{
    Consulta c({
        QStringLiteral("SELECT i.gera_remessa, i.descricao, i.tipo_complemento, i.complemento tem_complemento, "
                       "quira_fin.pkg_instrucao_cobranca.permissao_usuario(i.codigo_instrucao_cobranca) permissao_usuario"),
        QStringLiteral("  FROM QUIRA_FIN.Instrucao_Cobranca I "),
        QStringLiteral(" WHERE i.codigo_instrucao_cobranca = :codigo"),
    });
    c[QStringLiteral("codigo")].SetAsString(codigo.trimmed());
    db::Query& q = c.abre();
    if (q.IsEmpty()) {
        ui::MessageDlg(MensagensInstrucao::InstrucaoInvalida, ui::mtError, ui::mbOKOnly);
        if (caixaCodigo && caixaCodigo->CanFocus())
            caixaCodigo->SetFocus();
        throw EAbort();
    }
    InstrucaoCobranca i;
    i.geraRemessa = valor(q, "gera_remessa");
    i.descricao = texto(q, "descricao");
    i.tipoComplemento = texto(q, "tipo_complemento");
    i.temComplemento = valor(q, "tem_complemento");
    i.permissaoUsuario = valor(q, "permissao_usuario");
    // Checked last because the refusal quotes the description just read. A structure that reaches
    // the caller has therefore passed the permission rule.
    VerificaPermissaoInstrucao(i.permissaoUsuario, i.descricao);
    return i;
}

// ---------------------------------------------------------------------------------------------

QString ComplementoValor(double v)
{
    return formatFloat(QStringLiteral("0.00"), v);
}

double InsereInstrucaoTitulo(const NovaInstrucaoTitulo& linha)
{
    // The key is drawn before the insert so that it can be returned for
    // RelacionaInstrucaoDevolucao and InstrucoesDaDevolucao::Registra. A sequence number is not
    // given back on rollback, so gaps in the keys are normal.
    const double chave = ProximoSequencial(QStringLiteral("quira_fin.sq_instrucao_titulo"));
    Consulta c({
        QStringLiteral("INSERT INTO QUIRA_FIN.Instrucao_Titulo(sequencial_instrucao_receber, codigo_instrucao_cobranca, sequencial_titulo_receber, "),
        QStringLiteral("                                       data, usuario, complemento, observacao, seq_conta_corrente) "),
        QStringLiteral(" VALUES ( :sequencial_instrucao_receber, :codigo_instrucao, :sequencial_titulo_receber, "),
        QStringLiteral("          :data, uid, :complemento, :observacao, :seq_conta_corrente ) "),
    });
    // The user has no parameter: uid is evaluated by the database for the connected session,
    // unlike the insert in ConfiguraUpd_Instrucao, which binds USUARIO from the row.
    c[QStringLiteral("sequencial_instrucao_receber")].SetAsFloat(chave);
    c[QStringLiteral("codigo_instrucao")].SetAsFloat(linha.codigoInstrucao);
    c[QStringLiteral("sequencial_titulo_receber")].SetAsFloat(linha.sequencialTitulo);
    c[QStringLiteral("data")].SetAsDate(linha.data);
    c[QStringLiteral("complemento")].SetAsString(linha.complemento);
    c[QStringLiteral("observacao")].SetAsString(linha.observacao);
    db::Param& conta = c[QStringLiteral("seq_conta_corrente")];
    if (linha.contaCorrente != 0) {
        conta.SetAsFloat(linha.contaCorrente);
    } else {
        // No value is ever assigned on this path, so the type is stated before clearing and the
        // null is still bound as a number.
        conta.SetDataType(db::FieldType::Float);
        conta.Clear();
    }
    c.executa();
    return chave;
}

void RelacionaInstrucaoDevolucao(double idDevolucaoPedido, double sequencialInstrucao)
{
    // A packaged procedure is called from an anonymous block, and the semicolons inside belong to
    // the block. The instruction's row should already be inserted, since its key is what gets
    // related.
    Consulta c({
        QStringLiteral(" begin "),
        QStringLiteral(" quira_ven.pkg_devolucao_pedido.relaciona_instrucao(:id_devolucao_pedido, :sequencial_instrucao_receber); "),
        QStringLiteral(" end; "),
    });
    c[QStringLiteral("id_devolucao_pedido")].SetAsFloat(idDevolucaoPedido);
    c[QStringLiteral("sequencial_instrucao_receber")].SetAsFloat(sequencialInstrucao);
    c.executa();
}

// Runs one prepared delete once per remembered key. The statement itself tests the order, the
// remittance and the return, so a row sent to the bank after it was registered is still spared at
// the moment of deletion.
int InstrucoesDaDevolucao::RemoveDoPedido(double sequencialPedido)
{
    if (chaves_.isEmpty())
        return 0;
    Consulta c({
        QStringLiteral("delete from quira_fin.instrucao_titulo "),
        QStringLiteral("where sequencial_titulo_receber IN (SELECT sequencial_titulo_receber "),
        QStringLiteral("FROM quira_fin.relacionamento_titulo_receber "),
        QStringLiteral("WHERE sequencial_pedido = :sequencial_pedido)"),
        QStringLiteral("  and sequencial_instrucao_receber = :sequencial_instrucao_receber"),
        QStringLiteral("  and sequencial_remessa is null"),
        QStringLiteral("  and sequencial_retorno is null"),
    });
    db::Database* base = c.query().database();
    if (!base)
        throw Exception(QStringLiteral("A consulta não tem banco de dados."));
    // Only a transaction started here is committed or rolled back here. When the caller already
    // has one open, its outcome is left to the caller, even after an error.
    const bool propria = !base->InTransaction();
    if (propria)
        base->StartTransaction();
    // Deleted keys are gathered apart, and chaves_ is not touched inside the loop, so a failure
    // halfway leaves the list complete for another attempt.
    QList<double> removidas;
    try {
        for (double chave : std::as_const(chaves_)) {
            c[QStringLiteral("sequencial_pedido")].SetAsFloat(sequencialPedido);
            c[QStringLiteral("sequencial_instrucao_receber")].SetAsFloat(chave);
            c.executa();
            // No row is affected when the instruction is already in a remittance or return, is on
            // a title of another order, or no longer exists; its key then stays listed. Of three
            // keys with one already sent, two are deleted, the result is 2 and one key remains.
            if (c.query().RowsAffected() > 0)
                removidas << chave;
        }
        if (propria)
            base->Commit();
    } catch (...) {
        // A failing commit also lands here, since it is inside the try. The exception goes on to
        // the caller after the rollback.
        if (propria)
            base->Rollback();
        throw;
    }
    // In the caller's transaction the deletes are not final: rolled back, the rows are this
    // showing's again, so their keys stay (deleting a key already gone changes nothing).
    if (propria) {
        for (double chave : std::as_const(removidas))
            chaves_.removeOne(chave);
    }
    // Counts the rows deleted by this call, also when the keys stay listed. A second call within
    // the same caller's transaction finds those rows gone and gives 0.
    return int(removidas.size());
}

void AtualizaMultaMoraEspecie(double sequencialTitulo, double idEspecieCobranca)
{
    Consulta especie({QStringLiteral("SELECT tipo, codigo_banco, percentual_mora_diaria, multa FROM quira_fin.especie_cobranca "
                                    "WHERE id_especie_cobranca = :id_especie_cobranca")});
    especie[QStringLiteral("id_especie_cobranca")].SetAsFloat(idEspecieCobranca);
    db::Query& e = especie.abre();
    if (e.IsEmpty())
        return;

    Consulta titulo({
        QStringLiteral("SELECT T.*"),
        QStringLiteral("  FROM QUIRA_FIN.V_Titulo_Receber T"),
        QStringLiteral(" WHERE T.Data_Baixa is null"),
        QStringLiteral("   AND T.Sequencial_Titulo_Receber = :Sequencial_Titulo_Receber"),
    });
    titulo[QStringLiteral("Sequencial_Titulo_Receber")].SetAsFloat(sequencialTitulo);
    db::Query& t = titulo.abre();
    if (t.IsEmpty())
        return;
    // A species of the title's own bank changes nothing, so the values already on the title stay.
    // Like the two empty results above, this leaves silently and the caller cannot tell that no
    // update was made.
    if (texto(t, "ORIGEM") != QLatin1String("D") || texto(e, "tipo") != QLatin1String("CO")
        || numero(t, "CODIGO_BANCO") == numero(e, "codigo_banco"))
        return;

    const double valorTitulo = numero(t, "VALOR");
    const double percentualMora = numero(e, "percentual_mora_diaria");
    const double multaEspecie = numero(e, "multa");
    const QString metodo = QStringLiteral("METODO_C");
    // The two settings work in opposite directions under METODO_C. For a title of 1000 and a daily
    // rate of 0.2, METODO_C stores 0.2 and any other setting stores 1000 * 0.2 / 100 = 2. For a
    // species fine of 2, METODO_C stores 1000 * 2 / 100 = 20 and any other setting stores 2.
    const double moraDiaria = configuracaoMaiuscula("CALCULO_MORA") == metodo ? percentualMora
                                                                               : valorTitulo * percentualMora / 100;
    const double multa = configuracaoMaiuscula("CALCULO_MULTA") == metodo ? valorTitulo * multaEspecie / 100 : multaEspecie;

    Consulta update({
        QStringLiteral("update quira_fin.titulo_receber"),
        QStringLiteral("   set multa           =:multa,"),
        QStringLiteral("         mora_diaria =:mora_diaria"),
        QStringLiteral("  where sequencial_titulo_receber =:sequencial_titulo_receber"),
    });
    update[QStringLiteral("multa")].SetAsFloat(multa);
    update[QStringLiteral("mora_diaria")].SetAsFloat(moraDiaria);
    update[QStringLiteral("sequencial_titulo_receber")].SetAsFloat(sequencialTitulo);
    update.executa();
}

// ---------------------------------------------------------------------------------------------

namespace {

// The user of an instruction's latest endorsement ('V') or approval ('A'), by DATA and then key,
// so that one value comes back however many users signed it; and the moment of the latest one.
QString ultimoUsuario(const QString& tipo, const QString& alias)
{
    // A row is the latest when no other of its type has a later date, or the same date and a
    // higher key. NVL gives undated rows a common old date: compared as nulls they would never be
    // beaten, and several could come back where a scalar subquery allows only one row.
    return QStringLiteral(
               "       (SELECT A.USUARIO FROM QUIRA_FIN.TITULO_PAGAR_APROVACAO A"
               " WHERE A.SEQUENCIAL_INSTRUCAO_RECEBER = IT.SEQUENCIAL_INSTRUCAO_RECEBER AND A.TIPO = '%1'"
               " AND NOT EXISTS (SELECT 1 FROM QUIRA_FIN.TITULO_PAGAR_APROVACAO B"
               " WHERE B.SEQUENCIAL_INSTRUCAO_RECEBER = A.SEQUENCIAL_INSTRUCAO_RECEBER AND B.TIPO = A.TIPO"
               " AND (NVL(B.DATA, TO_DATE('01/01/1900', 'DD/MM/YYYY')) > NVL(A.DATA, TO_DATE('01/01/1900', 'DD/MM/YYYY'))"
               " OR (NVL(B.DATA, TO_DATE('01/01/1900', 'DD/MM/YYYY')) = NVL(A.DATA, TO_DATE('01/01/1900', 'DD/MM/YYYY'))"
               " AND B.ID_TITULO_PAGAR_APROVACAO > A.ID_TITULO_PAGAR_APROVACAO)))) %2,")
        .arg(tipo, alias);
}

// MAX skips null dates and gives null when there is no approval, so the column is then empty. The
// result is formatted text, not a date. `virgula` is false for the last column, which stands right
// before FROM.
QString ultimaData(const QString& tipo, const QString& alias, bool virgula)
{
    return QStringLiteral("       (SELECT TO_CHAR(MAX(A.DATA), 'DD/MM/YYYY HH24:MI:SS') FROM QUIRA_FIN.TITULO_PAGAR_APROVACAO A"
                          " WHERE A.SEQUENCIAL_INSTRUCAO_RECEBER = IT.SEQUENCIAL_INSTRUCAO_RECEBER AND A.TIPO = '%1') %2%3")
        .arg(tipo, alias, virgula ? QStringLiteral(",") : QString());
}

} // namespace

// The parameters take their values from the row's fields of the same name; the OLD_ prefix means
// the value before editing, so the row is found by the key it was read with. Edits to fields other
// than OBSERVACAO are not written by the update.
void ConfiguraUpd_Instrucao(db::UpdateSql& upd)
{
    upd.InsertSQL().Assign({
        QStringLiteral("INSERT /*PRG #4050*/ INTO QUIRA_FIN.INSTRUCAO_TITULO"),
        QStringLiteral("  (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO,"),
        QStringLiteral("   COMPLEMENTO, OBSERVACAO, DATA_CRIACAO)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (:SEQUENCIAL_INSTRUCAO_RECEBER, :CODIGO_INSTRUCAO_COBRANCA, :SEQUENCIAL_TITULO_RECEBER, :DATA, :USUARIO,"),
        QStringLiteral("   :COMPLEMENTO, :OBSERVACAO, :DATA_CRIACAO)"),
    });
    upd.ModifySQL().Assign({
        QStringLiteral("UPDATE /*PRG #4050*/ QUIRA_FIN.INSTRUCAO_TITULO"),
        QStringLiteral("   SET OBSERVACAO = :OBSERVACAO"),
        QStringLiteral(" WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :OLD_SEQUENCIAL_INSTRUCAO_RECEBER"),
    });
    upd.DeleteSQL().Assign({
        QStringLiteral("DELETE /*PRG #4050*/ FROM QUIRA_FIN.INSTRUCAO_TITULO"),
        QStringLiteral(" WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :OLD_SEQUENCIAL_INSTRUCAO_RECEBER"),
    });
}

void ConfiguraQ_Instrucao(db::Query& Q_Instrucao, db::UpdateSql& Upd_Instrucao)
{
    ConfiguraUpd_Instrucao(Upd_Instrucao);
    Q_Instrucao.SetDatabaseName(DataBaseName);
    // The left joins keep instructions that have no remittance or return yet. OBSERVACAO comes
    // twice, in full for editing and cut to 250 characters as OBSERVACAO_mostrar.
    Q_Instrucao.SQL().Assign({
        QStringLiteral("SELECT /*PRG #4050*/ IT.DATA, IT.DATA_CRIACAO, IT.CODIGO_INSTRUCAO_COBRANCA, IT.USUARIO, IT.COMPLEMENTO,"),
        QStringLiteral("       IT.SEQUENCIAL_INSTRUCAO_RECEBER, IT.SEQUENCIAL_TITULO_RECEBER, IT.SITUACAO_APROVACAO,"),
        QStringLiteral("       IT.ID_BOLETIM_OCORRENCIA_DEV, IT.OBSERVACAO, IT.USUARIO_CRIACAO USERNAME,"),
        QStringLiteral("       IC.DESCRICAO, IC.NECESSITA_APROVACAO, IC.CAMPO_MODIFICACAO,"),
        QStringLiteral("       R.NUMERO_REMESSA, R.DATA DATA_REMESSA, RT.DATA DATA_RETORNO, IT.SEQUENCIAL_RETORNO,"),
        QStringLiteral("       SUBSTR(IT.OBSERVACAO,1,250) OBSERVACAO_mostrar,"),
        ultimoUsuario(QStringLiteral("V"), QStringLiteral("USUARIO_VISTO")),
        ultimaData(QStringLiteral("V"), QStringLiteral("DATA_VISTO"), true),
        ultimoUsuario(QStringLiteral("A"), QStringLiteral("USUARIO_APROVACAO")),
        ultimaData(QStringLiteral("A"), QStringLiteral("DATA_APROVACAO"), false),
        QStringLiteral("  FROM QUIRA_FIN.INSTRUCAO_TITULO IT"),
        QStringLiteral("  JOIN QUIRA_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.REMESSA R ON R.SEQUENCIAL_REMESSA = IT.SEQUENCIAL_REMESSA"),
        QStringLiteral("  LEFT JOIN QUIRA_FIN.RETORNO RT ON RT.SEQUENCIAL_RETORNO = IT.SEQUENCIAL_RETORNO"),
        QStringLiteral(" WHERE IT.SEQUENCIAL_TITULO_RECEBER  = :SEQUENCIAL"),
        QStringLiteral(" ORDER BY IT.DATA_CRIACAO, IT.SEQUENCIAL_INSTRUCAO_RECEBER"),
    });
    // The statement joins several tables, so changes are held in the cache and written through the
    // update object to INSTRUCAO_TITULO alone. That object is attached by address and must outlive
    // its use by the query.
    Q_Instrucao.SetCachedUpdates(true);
    Q_Instrucao.SetUpdateObject(&Upd_Instrucao);
}

} // namespace quira::receivables
