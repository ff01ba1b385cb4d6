/*
 * Applies the business rules of a receivable title while its dataset is inserted, edited and
 * posted, and supplies the SQL that stores it. liga hooks the handlers: a new row gets its
 * defaults, a post runs the checks of regrasAoGravar in a fixed order, and a stored row gets its
 * link rows and possibly a later due date. A refusal shows its message and raises EAbort, which
 * stops the post. The handlers share flags and the current advance through lista_, and work
 * without the record screen or an outside context when those pointers are null.
 */
#include "module/receivables/TituloReceber.h"

#include "module/receivables/Consulta.h"

#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/Rounding.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Dialogs.h"

namespace quira::receivables {

namespace M = MensagensTituloReceber;

namespace {

// For a column that may be absent from the dataset, such as CHECK, the code uses FindField and
// tests the pointer instead.
db::Field* campo(db::Dataset& q, const char* nome)
{
    return q.FieldByName(QLatin1String(nome));
}

// A null test only: a code of 0 counts as filled.
bool vazio(db::Dataset& q, const char* nome)
{
    return campo(q, nome)->IsNull();
}

// A refused title: the message in its kind, then the silent abort that leaves the row as typed.
[[noreturn]] void recusa(const QString& texto, ui::TMsgDlgType tipo)
{
    // Here mtCustom selects the plain message box; the other kinds go to MessageDlg with an OK
    // button.
    if (tipo == ui::mtCustom)
        ui::ShowMessage(texto);
    else
        ui::MessageDlg(texto, tipo, ui::mbOKOnly);
    throw EAbort();
}

void ligaNumero(db::Param& p, db::Field* f)
{
    // The qualified name is needed: inside this unnamed namespace the plain name would find this
    // function and hide the overload that takes a value.
    receivables::ligaNumero(p, f->Value());
}

// Updates the link row of the title, or inserts it when there is none; one block, so that the
// server sees one call.
const QStringList BlocoRelacionamento = {
    QStringLiteral("BEGIN /*PRG #4049*/"),
    QStringLiteral("  UPDATE QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER"),
    QStringLiteral("     SET SEQUENCIAL_PEDIDO = NVL(:SEQUENCIAL_PEDIDO, SEQUENCIAL_PEDIDO)"),
    QStringLiteral("   WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
    QStringLiteral("     AND SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA;"),
    QStringLiteral("  IF SQL%ROWCOUNT = 0 THEN"),
    QStringLiteral("    INSERT INTO QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER"),
    QStringLiteral("      (ID_RELACIONAMENTO_TITULO_RECEB, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_SAIDA)"),
    QStringLiteral("    VALUES (QUIRA_FIN.SQ_RELACIONAMENTO_TITULO_RECEB.NEXTVAL, :SEQUENCIAL_TITULO_RECEBER, :SEQUENCIAL_PEDIDO,"),
    QStringLiteral("            :SEQUENCIAL_NOTA_SAIDA);"),
    QStringLiteral("  END IF;"),
    QStringLiteral("END;"),
};

// Links the title to a CTE without duplicating the link. Setting ID_CTE to itself changes nothing,
// but its row count tells whether the pair exists; the insert runs when that count is 0, so
// storing the same title again leaves one row.
const QStringList BlocoCte = {
    QStringLiteral("BEGIN /*PRG #4049*/"),
    QStringLiteral("  UPDATE QUIRA_FIS.CTE_TITULO_RECEBER"),
    QStringLiteral("     SET ID_CTE = ID_CTE"),
    QStringLiteral("   WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
    QStringLiteral("     AND ID_CTE = :ID_CTE;"),
    QStringLiteral("  IF SQL%ROWCOUNT = 0 THEN"),
    QStringLiteral("    INSERT INTO QUIRA_FIS.CTE_TITULO_RECEBER (ID_CTE_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, ID_CTE)"),
    QStringLiteral("    VALUES (QUIRA_FIS.SQ_CTE_TITULO_RECEBER.NEXTVAL, :SEQUENCIAL_TITULO_RECEBER, :ID_CTE);"),
    QStringLiteral("  END IF;"),
    QStringLiteral("END;"),
};

} // namespace

// Gives the dataset the three statements that write its rows. The dataset calls the key CHAVE and
// the table calls it SEQUENCIAL_TITULO_RECEBER; parameters are named after dataset fields, and the
// OLD_ prefix asks for the value from before the edit.
void ConfiguraUpd_Titulo_Receber(db::UpdateSql& upd)
{
    // Null amounts are stored as 0, and the emission, due, discount and loss dates lose their time
    // of day. MANUAL is derived from the origin inside the statement ('D' gives 1, anything else
    // 0), so the dataset's own MANUAL field is not what gets stored.
    upd.InsertSQL().Assign({
        QStringLiteral("INSERT /*PRG #4049*/ INTO QUIRA_FIN.TITULO_RECEBER"),
        QStringLiteral("  (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_COBRANCA, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_TRANSPORTADORA,"),
        QStringLiteral("   CODIGO_EMPENHO, CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO, CODIGO_TIPO_BAIXA, CODIGO_REPRESENTANTE,"),
        QStringLiteral("   CODIGO_EMPRESA, SEQUENCIAL_TITULO_ANTERIOR, SEQUENCIAL_BORDERO, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL,"),
        QStringLiteral("   DATA_VENCIMENTO, VALOR, NUMERO_TITULO, MULTA, MORA_DIARIA, DESCONTO, DATA_DESCONTO, DATA_BAIXA,"),
        QStringLiteral("   VALOR_RECEBIDO, ORIGEM, JUSTIFICATIVA, USUARIO_BAIXA, COMISSAO, TERMO_RESPONSABILIDADE,"),
        QStringLiteral("   USUARIO_REABERTURA, DATA_REABERTURA, DATA_COMISSAO, ABATIMENTO, DESPESAS, NUMERO_COBRANCA,"),
        QStringLiteral("   NUMERO_RECNO_DATAFLEX, CODIGO_REPRESENTANTE_BAIXA, SEQUENCIAL_AD, CODIGO_INDICE, CODIGO_BANCO,"),
        QStringLiteral("   DATA_LUCRO_PERDA, CODIGO_INDICE_LUCRO_PERDA, VALOR_LUCRO_PERDA, ID_CONTRATO, ID_ESPECIE_COBRANCA,"),
        QStringLiteral("   CODIGO_EMPRESA_LOCAL, OBSERVACAO, CODIGO_CLIENTE_EMITENTE, CODIGO_OBJETO_CUSTO,"),
        QStringLiteral("   SEQUENCIAL_CONTA_CORRENTE, SEQ_CONTA_CORRESPONDENTE, BANCO_CORRESPONDENTE, DATA_FECHAMENTO_CAMBIO,"),
        QStringLiteral("   VALOR_FECHAMENTO_CAMBIO, SEQUENCIAL_ROMANEIO, MANUAL, CODIGO_CEDENTE)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (:CHAVE, :SEQUENCIAL_COBRANCA, :SEQUENCIAL_NOTA_SAIDA, :SEQUENCIAL_TRANSPORTADORA,"),
        QStringLiteral("   :CODIGO_EMPENHO, :CODIGO_CLIENTE, :SEQUENCIAL_ESPECIE_TITULO, :CODIGO_TIPO_BAIXA, :CODIGO_REPRESENTANTE,"),
        QStringLiteral("   :CODIGO_EMPRESA, :SEQUENCIAL_TITULO_ANTERIOR, :SEQUENCIAL_BORDERO, TRUNC(:DATA_EMISSAO),"),
        QStringLiteral("   TRUNC(:DATA_VENCIMENTO_ORIGINAL), TRUNC(:DATA_VENCIMENTO), NVL(:VALOR, 0), :NUMERO_TITULO,"),
        QStringLiteral("   NVL(:MULTA, 0), NVL(:MORA_DIARIA, 0), NVL(:DESCONTO, 0), TRUNC(:DATA_DESCONTO), :DATA_BAIXA,"),
        QStringLiteral("   NVL(:VALOR_RECEBIDO, 0), :ORIGEM, :JUSTIFICATIVA, :USUARIO_BAIXA, NVL(:COMISSAO, 0),"),
        QStringLiteral("   NVL(:TERMO_RESPONSABILIDADE, 0), :USUARIO_REABERTURA, :DATA_REABERTURA, :DATA_COMISSAO,"),
        QStringLiteral("   NVL(:ABATIMENTO, 0), NVL(:DESPESAS, 0), NVL(:NUMERO_COBRANCA, 0), :NUMERO_RECNO_DATAFLEX,"),
        QStringLiteral("   :CODIGO_REPRESENTANTE_BAIXA, :SEQUENCIAL_AD, :CODIGO_INDICE, :CODIGO_BANCO, TRUNC(:DATA_LUCRO_PERDA),"),
        QStringLiteral("   :CODIGO_INDICE_LUCRO_PERDA, NVL(:VALOR_LUCRO_PERDA, 0), :ID_CONTRATO, :ID_ESPECIE_COBRANCA,"),
        QStringLiteral("   :CODIGO_EMPRESA_LOCAL, :OBSERVACAO, :CODIGO_CLIENTE_EMITENTE, :CODIGO_OBJETO_CUSTO,"),
        QStringLiteral("   :SEQUENCIAL_CONTA_CORRENTE, :SEQ_CONTA_CORRESPONDENTE, :BANCO_CORRESPONDENTE, :DATA_FECHAMENTO_CAMBIO,"),
        QStringLiteral("   NVL(:VALOR_FECHAMENTO_CAMBIO, 0), :SEQUENCIAL_ROMANEIO, DECODE(:ORIGEM, 'D', 1, 0), :CODIGO_CEDENTE)"),
    });
    // DATA_BAIXA, ABATIMENTO, ID_CONTRATO, SEQUENCIAL_ROMANEIO and MANUAL appear in the insert but
    // not here, so changing them in the dataset does not alter the stored row through this
    // statement. The other columns repeat the conversions of the insert, and a rule changed in one
    // statement has to be changed in the other.
    upd.ModifySQL().Assign({
        QStringLiteral("UPDATE /*PRG #4049*/ QUIRA_FIN.TITULO_RECEBER SET"),
        QStringLiteral("  SEQUENCIAL_TITULO_RECEBER = :CHAVE,"),
        QStringLiteral("  SEQUENCIAL_COBRANCA = :SEQUENCIAL_COBRANCA,"),
        QStringLiteral("  SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA,"),
        QStringLiteral("  SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA,"),
        QStringLiteral("  CODIGO_EMPENHO = :CODIGO_EMPENHO,"),
        QStringLiteral("  CODIGO_CLIENTE = :CODIGO_CLIENTE,"),
        QStringLiteral("  SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO,"),
        QStringLiteral("  CODIGO_TIPO_BAIXA = :CODIGO_TIPO_BAIXA,"),
        QStringLiteral("  CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE,"),
        QStringLiteral("  CODIGO_EMPRESA = :CODIGO_EMPRESA,"),
        QStringLiteral("  SEQUENCIAL_TITULO_ANTERIOR = :SEQUENCIAL_TITULO_ANTERIOR,"),
        QStringLiteral("  SEQUENCIAL_BORDERO = :SEQUENCIAL_BORDERO,"),
        QStringLiteral("  DATA_EMISSAO = TRUNC(:DATA_EMISSAO),"),
        QStringLiteral("  DATA_VENCIMENTO_ORIGINAL = TRUNC(:DATA_VENCIMENTO_ORIGINAL),"),
        QStringLiteral("  DATA_VENCIMENTO = TRUNC(:DATA_VENCIMENTO),"),
        QStringLiteral("  VALOR = NVL(:VALOR, 0),"),
        QStringLiteral("  NUMERO_TITULO = :NUMERO_TITULO,"),
        QStringLiteral("  MULTA = NVL(:MULTA, 0),"),
        QStringLiteral("  MORA_DIARIA = NVL(:MORA_DIARIA, 0),"),
        QStringLiteral("  DESCONTO = NVL(:DESCONTO, 0),"),
        QStringLiteral("  DATA_DESCONTO = TRUNC(:DATA_DESCONTO),"),
        QStringLiteral("  VALOR_RECEBIDO = NVL(:VALOR_RECEBIDO, 0),"),
        QStringLiteral("  ORIGEM = :ORIGEM,"),
        QStringLiteral("  JUSTIFICATIVA = :JUSTIFICATIVA,"),
        QStringLiteral("  USUARIO_BAIXA = :USUARIO_BAIXA,"),
        QStringLiteral("  COMISSAO = NVL(:COMISSAO, 0),"),
        QStringLiteral("  TERMO_RESPONSABILIDADE = NVL(:TERMO_RESPONSABILIDADE, 0),"),
        QStringLiteral("  USUARIO_REABERTURA = :USUARIO_REABERTURA,"),
        QStringLiteral("  DATA_REABERTURA = :DATA_REABERTURA,"),
        QStringLiteral("  DATA_COMISSAO = :DATA_COMISSAO,"),
        QStringLiteral("  DESPESAS = NVL(:DESPESAS, 0),"),
        QStringLiteral("  NUMERO_COBRANCA = NVL(:NUMERO_COBRANCA, 0),"),
        QStringLiteral("  NUMERO_RECNO_DATAFLEX = :NUMERO_RECNO_DATAFLEX,"),
        QStringLiteral("  CODIGO_REPRESENTANTE_BAIXA = :CODIGO_REPRESENTANTE_BAIXA,"),
        QStringLiteral("  SEQUENCIAL_AD = :SEQUENCIAL_AD,"),
        QStringLiteral("  CODIGO_INDICE = :CODIGO_INDICE,"),
        QStringLiteral("  CODIGO_BANCO = :CODIGO_BANCO,"),
        QStringLiteral("  DATA_LUCRO_PERDA = TRUNC(:DATA_LUCRO_PERDA),"),
        QStringLiteral("  CODIGO_INDICE_LUCRO_PERDA = :CODIGO_INDICE_LUCRO_PERDA,"),
        QStringLiteral("  VALOR_LUCRO_PERDA = NVL(:VALOR_LUCRO_PERDA, 0),"),
        QStringLiteral("  ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA,"),
        QStringLiteral("  CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA_LOCAL,"),
        QStringLiteral("  OBSERVACAO = :OBSERVACAO,"),
        QStringLiteral("  CODIGO_CLIENTE_EMITENTE = :CODIGO_CLIENTE_EMITENTE,"),
        QStringLiteral("  CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,"),
        QStringLiteral("  SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE,"),
        QStringLiteral("  SEQ_CONTA_CORRESPONDENTE = :SEQ_CONTA_CORRESPONDENTE,"),
        QStringLiteral("  BANCO_CORRESPONDENTE = :BANCO_CORRESPONDENTE,"),
        QStringLiteral("  DATA_FECHAMENTO_CAMBIO = :DATA_FECHAMENTO_CAMBIO,"),
        QStringLiteral("  VALOR_FECHAMENTO_CAMBIO = NVL(:VALOR_FECHAMENTO_CAMBIO, 0),"),
        QStringLiteral("  CODIGO_CEDENTE = :CODIGO_CEDENTE"),
        QStringLiteral("WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_CHAVE"),
    });
    // Uses the key as it was read, so an edited CHAVE still deletes the original row.
    upd.DeleteSQL().Assign({
        QStringLiteral("DELETE /*PRG #4049*/ FROM QUIRA_FIN.TITULO_RECEBER"),
        QStringLiteral("WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_CHAVE"),
    });
}

// Takes its three collaborators from the caller and creates or frees none of them. tela and
// contexto may be null, and the methods test for that before using them; new code has to do the
// same.
RegrasTituloReceber::RegrasTituloReceber(EstadoListaTituloReceber& lista, TelaTituloReceberDetalhe* tela,
                                         const ContextoExternoTitulo* contexto)
    : lista_(lista), tela_(tela), contexto_(contexto)
{
}

// The lambdas capture this object, so it must live for as long as the dataset can fire these
// events. Without this call the dataset posts with none of the rules below.
void RegrasTituloReceber::liga(db::Dataset& q)
{
    q.AfterInsert = [this](db::Dataset& d) { Q_Titulo_ReceberAfterInsert(d); };
    q.AfterEdit = [this](db::Dataset& d) { Q_Titulo_ReceberAfterEdit(d); };
    q.BeforePost = [this](db::Dataset& d) { Q_Titulo_ReceberBeforePost(d); };
    q.AfterPost = [this](db::Dataset& d) { Q_Titulo_ReceberAfterPost(d); };
}

// --- a new title ---------------------------------------------------------------------------------

void RegrasTituloReceber::Q_Titulo_ReceberAfterInsert(db::Dataset& q)
{
    // 1. The key.
    {
        // The key is drawn when the row is opened, not when it is stored, so the checks and link
        // rows can already use CHAVE. A sequence does not take numbers back, so a cancelled title
        // leaves a gap.
        Consulta chave({QStringLiteral("SELECT /*PRG #4049*/ QUIRA_FIN.SQ_TITULO_RECEBER.NEXTVAL SEQUENCIAL FROM DUAL")});
        campo(q, "CHAVE")->SetAsFloat(chave.abre().FieldByName(QStringLiteral("SEQUENCIAL"))->AsFloat());
    }
    // 2. The filter's company, or the session's when the filter shows every company.
    if (lista_.empresaFiltro != 0)
        campo(q, "CODIGO_EMPRESA")->SetAsFloat(lista_.empresaFiltro);
    else
        campo(q, "CODIGO_EMPRESA")->SetValue(EmpresaAtual());
    // 3. The local company, and its name on the record screen unless an outside screen or the
    // supplier-advance screen opened the title.
    campo(q, "CODIGO_EMPRESA_LOCAL")->SetValue(campo(q, "CODIGO_EMPRESA")->Value());
    // Only an order's invoice or a contract counts as an outside opener here. In the remaining
    // cases the screen's exit handler is called as though the user had left the company field,
    // which needs the local company set just above.
    const bool contextoDeFora = contexto_ && (contexto_->pedidoNota || contexto_->contrato);
    if (!contextoDeFora && !lista_.AdiantamentoFornecedorDetalhe && tela_)
        tela_->DBEdit11Exit();
    // 4. A manual title in edition.
    campo(q, "ORIGEM")->SetAsString(QStringLiteral("D"));
    // Agrees with the origin "D" given one line earlier; regrasAoGravar sets it again on insert,
    // because the user may pick another origin before storing.
    campo(q, "MANUAL")->SetAsInteger(1);
    // Neither the approval code nor its text is a column of the insert statement, so both values
    // exist in the dataset row alone.
    campo(q, "SITUACAO_APROVACAO")->SetAsString(QStringLiteral("P"));
    campo(q, "DESCRICAO_SITUACAO_APROVACAO")->SetAsString(QStringLiteral("Pendente"));
    // 5. The company's currency.
    {
        // Depends on step 2: the lookup uses the company already placed in the row.
        Consulta indice({QStringLiteral("SELECT /*PRG #4049*/ codigo_indice FROM QUIRA_FIS.EMPRESA "),
                         QStringLiteral(" WHERE codigo_empresa = :codigo_empresa ")});
        ligaNumero(indice[QStringLiteral("codigo_empresa")], campo(q, "CODIGO_EMPRESA"));
        db::Query& r = indice.abre();
        // A company that is not found clears the currency instead of leaving an earlier value in
        // the field.
        campo(q, "CODIGO_INDICE")->SetValue(r.IsEmpty() ? QVariant() : r.Fields(0)->Value());
    }
    // 6. Emitted today (workstation clock).
    campo(q, "DATA_EMISSAO")->SetAsDate(Clock::today());
    // 7. The greatest species code.
    {
        // MAX returns one row even from an empty table, so the field can be read without an
        // IsEmpty test; the code is then null. The species' key is not set here but when the title
        // is stored.
        Consulta especie({QStringLiteral("SELECT /*PRG #4049*/ MAX(Codigo_especie) codigo_especie FROM QUIRA_FIN.ESPECIE_TITULO")});
        const QVariant codigo = especie.abre().Fields(0)->Value();
        campo(q, "CODIGO_ESPECIE")->SetValue(codigo);
        campo(q, "DESCRICAO_ESPECIE_TITULO")
            ->SetValue(BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.ESPECIE_TITULO")), "DESCRICAO",
                                  SqlColumn(QStringLiteral("CODIGO_ESPECIE")), {}, codigo));
    }
    // 8. No exchange closing yet.
    campo(q, "VALOR_FECHAMENTO_CAMBIO")->SetAsFloat(0);
    // 9. The national currency's symbol.
    {
        Consulta cifra({QStringLiteral("SELECT /*PRG #4049*/ I.CIFRA FROM QUIRA_FIN.INDICE I, QUIRA.CONFIG_QUIRA C"),
                        QStringLiteral(" WHERE I.CODIGO_INDICE = C.MOEDA_NACIONAL")});
        db::Query& r = cifra.abre();
        // Without a matching currency the symbol is left untouched, unlike step 5, which clears
        // its field.
        if (!r.IsEmpty())
            campo(q, "CIFRA_MOEDA_NACIONAL")->SetValue(r.Fields(0)->Value());
    }
    // 10. No our number until the boleto engine issues one.
    campo(q, "NUMERO_TITULO_BANCO")->SetAsString(QStringLiteral("."));
}

// --- origin choices ------------------------------------------------------------------------------

void RegrasTituloReceber::Q_Titulo_ReceberAfterEdit(db::Dataset& q)
{
    // The origin choices exist on the record screen alone, so without one there is nothing to
    // restrict.
    if (!tela_)
        return;
    // An invoiced title keeps its origin; any other moves only between Diversos and Previsões.
    if (tela_->Showing() && campo(q, "ORIGEM")->AsString() == QLatin1String("F")) {
        // With the loop below, this leaves an invoiced title on a visible screen with no origin to
        // choose.
        tela_->habilitaOrigem(QStringLiteral("D"), false);
        tela_->habilitaOrigem(QStringLiteral("P"), false);
    }
    // These four are closed in every edit that has a screen, whatever the title's present origin
    // is.
    for (const char* origem : {"F", "T", "A", "O"})
        tela_->habilitaOrigem(QLatin1String(origem), false);
}

// --- before a title is stored --------------------------------------------------------------------

void RegrasTituloReceber::Q_Titulo_ReceberBeforePost(db::Dataset& q)
{
    // Set for a post that merely records a selection: the checks are skipped here, and the
    // after-post handler clears the flag, so it covers a single post.
    if (lista_.vSelecao)
        return;
    // Ticking or clearing the batch mark stores the row as it is.
    if (db::Field* check = q.FindField(QStringLiteral("CHECK"))) {
        const QVariant antes = check->OldValue();
        const QVariant agora = check->Value();
        // Null and 0 are different states, so going from null to 0 counts as a change. Two filled
        // values are compared as numbers; when neither test finds a difference, the post goes on
        // to the full rules.
        if (antes.isNull() != agora.isNull() || (!agora.isNull() && antes.toDouble() != agora.toDouble()))
            return;
    }
    // The state is read now because it still tells an insert from an edit; some rules apply to new
    // titles only.
    regrasAoGravar(q, q.State() == db::dsInsert);
}

// Runs the checks and derived fields in a fixed order. A refusal throws, so the later steps do not
// run, while fields filled by the earlier ones keep their new values. Step 3 has to come before
// step 6, which reads the parameters it loads.
void RegrasTituloReceber::regrasAoGravar(db::Dataset& q, bool inserindo)
{
    // 1. Manual titles are those of origin Diversos.
    if (inserindo)
        campo(q, "MANUAL")->SetAsInteger(campo(q, "ORIGEM")->AsString() == QLatin1String("D") ? 1 : 0);
    // 2. The species' key from its code.
    campo(q, "SEQUENCIAL_ESPECIE_TITULO")
        ->SetValue(BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.ESPECIE_TITULO")), "SEQUENCIAL_ESPECIE_TITULO",
                              SqlColumn(QStringLiteral("CODIGO_ESPECIE")), {}, campo(q, "CODIGO_ESPECIE")->Value()));
    // 3. The parameters of the company on the record screen.
    if (tela_) {
        // Closed and reopened so that the parameters belong to the company now typed on the
        // screen, which may have changed since the last post. objetoCustoObrigatorio reads this
        // query later.
        db::Query& parametro = tela_->Q_Parametro();
        parametro.Close();
        const QString empresa = tela_->empresaEditada().trimmed();
        if (empresa.isEmpty())
            parametro.ParamByName(QStringLiteral("codigo_empresa")).Clear();
        else
            parametro.ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(empresa.toDouble());
        parametro.Open();
    }
    // 4. Only the invoicing creates invoiced titles.
    if (inserindo && !(contexto_ && contexto_->faturamento) && campo(q, "ORIGEM")->AsString() == QLatin1String("F"))
        recusa(M::OrigemFaturamento, ui::mtInformation);
    // 5. What the list shows as the title's description.
    {
        // The customer's name is preferred; the commitment's description serves titles that have
        // no customer.
        QVariant descricao;
        if (!vazio(q, "CODIGO_CLIENTE"))
            descricao = BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.Cliente")), "Razao_Social",
                                   SqlColumn(QStringLiteral("CODIGO_CLIENTE")), {}, campo(q, "CODIGO_CLIENTE")->Value());
        else
            descricao = BuscaValor(SqlTable(QStringLiteral("QUIRA_GER.EMPENHO")), "Descricao",
                                   SqlColumn(QStringLiteral("CODIGO_EMPENHO")), {}, campo(q, "CODIGO_EMPENHO")->Value());
        // Keeps at most 40 characters, so a name of 55 loses its last 15. A lookup that finds
        // nothing leaves the field null, not an empty text.
        campo(q, "DESCRICAO_TITULO")->SetValue(descricao.isNull() ? QVariant() : QVariant(descricao.toString().left(40)));
    }
    // 6 and 7. The commitment (or ledger account) and the cost object.
    verificaEmpenho(q, inserindo);
    // 8. The collection species' type.
    campo(q, "TIPO_COBRANCA")
        ->SetValue(BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.especie_cobranca")), "TIPO",
                              SqlColumn(QStringLiteral("ID_ESPECIE_COBRANCA")), {}, campo(q, "ID_ESPECIE_COBRANCA")->Value()));
    // Both steps work on screen controls, so a title stored without the record screen skips them.
    if (tela_) {
        // 9. The bank account.
        tela_->ValidaContaCorrente();
        // 10. The correspondent bank's panel.
        tela_->mostraPainelCorrespondente(!vazio(q, "SEQ_CONTA_CORRESPONDENTE"));
    }
    // 11. The reimbursements of a supplier advance.
    verificaAdiantamento(q);
    // 12. Customer, issuer and agent must be active entities.
    verificaEntidades(q);
    // 13. The emission-date window.
    if (!ValidaDataEmissao(q))
        throw EAbort();
    // 14. The approval shown falls back to the creation.
    if (campo(q, "ORIGEM")->AsString() != QLatin1String("F")) {
        // The approval columns are in neither the insert nor the update statement, so this
        // fallback changes what the row shows, not what is stored. User and date fall back
        // separately: a row with an approver but no date keeps the approver and takes the creation
        // date.
        if (campo(q, "USUARIO_APROVA")->AsString().isEmpty())
            campo(q, "USUARIO_APROVA")->SetValue(campo(q, "USUARIO_CRIACAO")->Value());
        if (vazio(q, "DATA_APROVA"))
            campo(q, "DATA_APROVA")->SetValue(campo(q, "DATA_CRIACAO")->Value());
    }
}

// Tells whether a blank cost object must be refused: on insert, with a screen whose cost object is
// empty, and when the company's parameter is 1. Edits are let through, and so is a company without
// a parameter row. It reads Q_Parametro as step 3 of regrasAoGravar left it.
bool RegrasTituloReceber::objetoCustoObrigatorio(bool inserindo)
{
    if (!inserindo || !tela_ || !tela_->objetoCustoEditado().trimmed().isEmpty())
        return false;
    db::Query& parametro = tela_->Q_Parametro();
    return parametro.Active() && !parametro.IsEmpty()
        && parametro.FieldByName(QStringLiteral("OBRIGATORIO_OBJETO_CUSTO"))->AsInteger() == 1;
}

// Checks the commitment in two modes. Both require a group of type R or I. Without the unified
// chart of accounts only the mandatory cost object remains to be tested; with it, the ledger
// account behind the commitment decides which cost objects are accepted and must itself be valid
// for the company.
void RegrasTituloReceber::verificaEmpenho(db::Dataset& q, bool inserindo)
{
    // True only with a screen, which is why the code after the early return uses tela_ without
    // testing it.
    const bool planoUnificado = tela_ && tela_->plano_contas_unificado() == 1;
    {
        Consulta grupo({QStringLiteral("select /*PRG #4049*/ g.tipo from quira_ger.empenho e, quira_ger.grupo_empenho g"),
                        QStringLiteral(" where e.codigo_grupo_empenho = g.codigo_grupo_empenho"),
                        QStringLiteral("   and e.codigo_empenho = :codigo_empenho"),
                        QStringLiteral(" and g.tipo in ('R','I') ")});
        // A null commitment equals nothing in SQL, so the query finds no row and the title is
        // refused just as for a wrong group type.
        ligaNumero(grupo[QStringLiteral("codigo_empenho")], campo(q, "CODIGO_EMPENHO"));
        if (grupo.abre().IsEmpty())
            recusa(planoUnificado ? M::GrupoContaContabil : M::GrupoEmpenho, ui::mtError);
    }
    if (!planoUnificado) {
        if (objetoCustoObrigatorio(inserindo))
            recusa(M::ObjetoCustoObrigatorio, ui::mtCustom);
        return;
    }

    // The lookup runs first and contaContabil() is read afterwards, so the tests below work on the
    // account of the commitment being stored.
    tela_->verifica_conta_contabil(campo(q, "CODIGO_EMPENHO")->AsFloat());
    const ContaContabilEmpenho conta = tela_->contaContabil();
    if (conta.possuiObjetoCusto >= 1) {
        if (objetoCustoObrigatorio(inserindo))
            recusa(M::ObjetoCustoObrigatorio, ui::mtCustom);
        // Being filled is not enough: the cost object must be active and linked to this very
        // account. A null one matches no row, gives a count of 0 and is refused too.
        Consulta objeto({QStringLiteral("select /*PRG #4049*/ count(1) qtde"),
                         QStringLiteral("  from quira_ger.objeto_custo o, quira_fis.conta_contabil_objeto_custo c"),
                         QStringLiteral(" where o.codigo_objeto_custo = c.codigo_objeto_custo"),
                         QStringLiteral("   and o.ativo = 1"),
                         QStringLiteral("   and o.codigo_objeto_custo = :codigo_objeto_custo"),
                         QStringLiteral("   and c.codigo_conta_contabil = :codigo_conta_contabil")});
        ligaNumero(objeto[QStringLiteral("codigo_objeto_custo")], campo(q, "CODIGO_OBJETO_CUSTO"));
        ligaNumero(objeto[QStringLiteral("codigo_conta_contabil")], conta.codigoContaContabil);
        if (objeto.abre().Fields(0)->AsInteger() == 0)
            recusa(M::ObjetoCustoNaoPermitido, ui::mtError);
    }
    // Drops a typed cost object without a message when possuiCentroCusto is 0. It comes after the
    // cost object tests, so those still see the typed value.
    if (conta.possuiCentroCusto == 0)
        campo(q, "CODIGO_OBJETO_CUSTO")->Clear();
    if (!vazio(q, "CODIGO_EMPENHO")) {
        // A leaf account of the title's company, or of the company it is a branch of.
        Consulta contabil({QStringLiteral("select /*PRG #4049*/ count(1) qtde"),
                           QStringLiteral("  from quira_ger.empenho e, quira_fis.conta_contabil c"),
                           QStringLiteral(" where e.codigo_empenho = c.conta"),
                           QStringLiteral("   and e.codigo_empenho = :codigo_empenho"),
                           QStringLiteral("   and e.ativo = 1"),
                           QStringLiteral("   and e.tipo_empenho_financeiro = 1"),
                           QStringLiteral("   and (c.codigo_empresa = :codigo_empresa"),
                           QStringLiteral("        or c.codigo_empresa in (select f.codigo_empresa from quira_fis.filial f"),
                           QStringLiteral("                                 where f.codigo_empresa_filial = :codigo_empresa))"),
                           QStringLiteral("   and quira_fis.pkg_conta_contabil.possui_filhos(c.codigo_conta_contabil) = 0")});
        ligaNumero(contabil[QStringLiteral("codigo_empenho")], campo(q, "CODIGO_EMPENHO"));
        // The statement names this parameter twice, for the account's own company and for the
        // branch lookup; it is bound once by name.
        ligaNumero(contabil[QStringLiteral("codigo_empresa")], campo(q, "CODIGO_EMPRESA"));
        // One message covers several causes: an inactive commitment, one whose
        // tipo_empenho_financeiro is not 1, an account of an unrelated company, or an account that
        // has children.
        if (contabil.abre().Fields(0)->AsInteger() == 0)
            recusa(M::ContaContabilInvalida, ui::mtError);
    }
}

// Keeps the reimbursements of a supplier advance within its amount. It finds the advance the title
// belongs to, adds what was already paid to the other reimbursement titles and the value being
// stored, and refuses when the sum exceeds the advance.
void RegrasTituloReceber::verificaAdiantamento(db::Dataset& q)
{
    {
        const QVariant adiantamento =
            BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.ADIANTAMENTO_RESARCIMENTO")), "ID_ADIANTAMENTO_FORNECEDOR",
                       SqlColumn(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")), {}, campo(q, "CHAVE")->Value());
        // Overwrites whatever advance was in the list's state; 0 stands for a title that belongs
        // to none. The after-post handler sets it back to 0.
        lista_.id_adiantamento_fornecedor = adiantamento.isNull() ? 0 : adiantamento.toDouble();
    }
    Consulta soma({
        QStringLiteral("SELECT /*PRG #4049*/ X.VALOR_ADIANTAMENTO, X.DATA_CRIACAO, X.VALOR_PAGO, X.TOTAL_TITULO,"),
        QStringLiteral("       ROUND(X.VALOR_PAGO + X.TOTAL_TITULO, 2) VALOR_TOTAL"),
        QStringLiteral("  FROM (SELECT A.VALOR_ADIANTAMENTO, A.DATA_CRIACAO,"),
        QStringLiteral("               ROUND(NVL((SELECT SUM(V.VALOR_PAGO) FROM QUIRA_MAT.VENCIMENTOS_NOTA V"),
        QStringLiteral("                           WHERE V.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR), 0), 2) VALOR_PAGO,"),
        QStringLiteral("               ROUND(NVL((SELECT SUM(T.VALOR) FROM QUIRA_FIN.ADIANTAMENTO_RESARCIMENTO R, QUIRA_FIN.TITULO_RECEBER T"),
        QStringLiteral("                           WHERE R.ID_ADIANTAMENTO_FORNECEDOR = A.ID_ADIANTAMENTO_FORNECEDOR"),
        QStringLiteral("                             AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral("                             AND T.SEQUENCIAL_TITULO_RECEBER <> :SEQUENCIAL_TITULO_RECEBER), 0), 2) TOTAL_TITULO"),
        QStringLiteral("          FROM QUIRA_FIN.ADIANTAMENTO_FORNECEDOR A"),
        QStringLiteral("         WHERE A.ID_ADIANTAMENTO_FORNECEDOR = :ID_ADIANTAMENTO_FORNECEDOR) X"),
    });
    // The query leaves this title out of its sum, because the stored value may be outdated and the
    // edited one is added below. Counting both would refuse valid edits.
    ligaNumero(soma[QStringLiteral("SEQUENCIAL_TITULO_RECEBER")], campo(q, "CHAVE"));
    soma[QStringLiteral("ID_ADIANTAMENTO_FORNECEDOR")].SetAsFloat(lista_.id_adiantamento_fornecedor);
    db::Query& r = soma.abre();
    // No advance was found, so there is no limit to check.
    if (r.IsEmpty())
        return;
    const double valor = campo(q, "VALOR")->AsFloat();
    const double valorAdiantamento = r.FieldByName(QStringLiteral("VALOR_ADIANTAMENTO"))->AsFloat();
    const double valorPago = r.FieldByName(QStringLiteral("VALOR_PAGO"))->AsFloat();
    const double totalTitulo = r.FieldByName(QStringLiteral("TOTAL_TITULO"))->AsFloat();
    const double valorTotal = r.FieldByName(QStringLiteral("VALOR_TOTAL"))->AsFloat();
    // With an advance of 1000, 300 paid and 500 in other titles, a value of 200 gives 1000 and
    // passes, while 200.01 is refused. Both sides are rounded to cents so that binary residue
    // cannot turn an exact match into a refusal.
    if (roundHalfToEven(valor + valorTotal, 2) <= roundHalfToEven(valorAdiantamento, 2))
        return;
    const QString dinheiro = QStringLiteral("####0.00");
    // The first figure is the reimbursements with this title included; the paid amount is shown
    // apart. In the example above they read 700.01 and 300.
    QString texto = QStringLiteral("A somatória dos ressarcimentos: ") + formatFloat(dinheiro, totalTitulo + valor)
                  + QStringLiteral(" com valor compensado :") + formatFloat(dinheiro, valorPago)
                  + QStringLiteral(", ultrapassa o valor do adiantamento:") + formatFloat(dinheiro, valorAdiantamento)
                  + QStringLiteral(". Por Favor, verifique!");
    // Outside the supplier-advance screen the user may not know that the title belongs to an
    // advance, so the text first says so and gives its date.
    if (lista_.telaAdiantamentoFornecedor != 1)
        texto = QStringLiteral("Este título pertence a um Adiantamento de Fornecedores do dia ")
              + r.FieldByName(QStringLiteral("DATA_CRIACAO"))->AsString() + QStringLiteral(".") + texto;
    recusa(texto, ui::mtCustom);
}

// Refuses the title at the first inactive party, in the order of the table: customer, issuer,
// agent. Another party can be covered by adding a row there.
void RegrasTituloReceber::verificaEntidades(db::Dataset& q)
{
    struct Verificacao {
        // Dataset columns with the party's code and its displayed name; both must be filled for
        // the check to run.
        const char* codigo;
        const char* nome;
        // Where the party's ID_ENTIDADE is looked up. chave may differ from codigo: the issuer has
        // its own column in the title but is searched among the customers by CODIGO_CLIENTE.
        const char* tabela;
        const char* chave;
        const QString& mensagem;
    };
    const Verificacao verificacoes[] = {
        {"CODIGO_CLIENTE", "RAZAO_SOCIAL_CLIENTE", "QUIRA_FIN.Cliente", "CODIGO_CLIENTE", M::ClienteInativo},
        {"CODIGO_CLIENTE_EMITENTE", "EMITENTE", "QUIRA_FIN.Cliente", "CODIGO_CLIENTE", M::EmitenteInativo},
        {"CODIGO_REPRESENTANTE", "RAZAO_SOCIAL_REPRESENTANTE", "QUIRA_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE",
         M::AgenteInativo},
    };
    for (const Verificacao& v : verificacoes) {
        // A null code reads as 0, so absent parties are skipped, and so is a code whose name is
        // empty.
        if (campo(q, v.codigo)->AsFloat() <= 0 || campo(q, v.nome)->AsString().isEmpty())
            continue;
        const QVariant entidade = BuscaValor(SqlTable(QLatin1String(v.tabela)), "ID_ENTIDADE",
                                             SqlColumn(QLatin1String(v.chave)), {}, campo(q, v.codigo)->Value());
        // A party without an entity is passed on as 0, and EntidadeAtiva's answer for it decides;
        // an answer of 0 refuses the title.
        if (EntidadeAtiva(entidade.toDouble()) == 0)
            recusa(v.mensagem, ui::mtError);
    }
}

// --- the emission-date window --------------------------------------------------------------------

int RegrasTituloReceber::DiasEmissaoAvulso()
{
    // Read from the database on each call, so a changed parameter takes effect at the next check.
    const QVariant dias = BuscaValor(SqlTable(QStringLiteral("QUIRA_FIS.PARAMETRO_CONTABIL")), "VALOR_N",
                                     SqlColumn(QStringLiteral("NOME")), {}, QStringLiteral("p$dias_emissao_titulo_avulso"));
    // A missing parameter becomes 0, which habilitarDataEmissao treats as the window being
    // switched off.
    return dias.isNull() ? 0 : dias.toInt();
}

// The emission date is open to the user, and therefore checked, only on a new title whose origin
// starts with D and with a positive number of days. The database lookup is the last condition, so
// other titles do not cost a query.
bool RegrasTituloReceber::habilitarDataEmissao(db::Dataset& q)
{
    return q.State() == db::dsInsert && campo(q, "ORIGEM")->AsString().startsWith(u'D') && DiasEmissaoAvulso() > 0;
}

bool RegrasTituloReceber::ValidaDataEmissao(db::Dataset& q)
{
    // Edits, other origins and a window switched off pass without a look at the date.
    if (!habilitarDataEmissao(q))
        return true;
    const QDate hoje = Clock::today();
    // Both ends count: with 5 days and today the 20th, dates from the 15th to the 20th are
    // accepted.
    const QDate inicio = hoje.addDays(-DiasEmissaoAvulso());
    const QDate emissao = campo(q, "DATA_EMISSAO")->AsDate();
    // An empty date is invalid and is refused like one outside the window.
    if (emissao.isValid() && emissao >= inicio && emissao <= hoje) {
        // Once accepted, the date is closed on the screen.
        if (tela_)
            tela_->fechaDataEmissao();
        return true;
    }
    // This refusal shows its own text, with the window's limits and a message identifier, so the
    // caller raises EAbort directly instead of going through recusa, which would show a second
    // message.
    ui::MessageDlg(M::DataEmissao + QChar(13) + QStringLiteral(" Informe uma data entre ") + inicio.toString(QStringLiteral("dd/MM/yyyy"))
                       + QStringLiteral(" e ") + hoje.toString(QStringLiteral("dd/MM/yyyy")),
                   ui::mtWarning, ui::mbOKOnly, M::TituloDataEmissao);
    return false;
}

// --- after a title is stored ---------------------------------------------------------------------

void RegrasTituloReceber::Q_Titulo_ReceberAfterPost(db::Dataset& q)
{
    // A selection post ends here: the flag is used up, and the links, the screen and the due date
    // stay as they are.
    if (lista_.vSelecao) {
        lista_.vSelecao = false;
        return;
    }
    // The checks before the post filled this in; clearing it keeps the advance from carrying over
    // to the next title.
    lista_.id_adiantamento_fornecedor = 0;
    gravaVinculos(q);
    if (tela_) {
        // With data replication configured, a stored title that has a company no longer lets the
        // user change it on the screen.
        if (LeConfiguracao(SqlColumn(QStringLiteral("UTILIZA_REPLICACAO_DADOS"))).toInt() == 1 && !vazio(q, "CODIGO_EMPRESA"))
            tela_->fechaEmpresa();
        // The bank and account just stored become the screen's old values.
        tela_->setOldBanco(campo(q, "CODIGO_BANCO")->AsFloat());
        tela_->setOldConta(campo(q, "SEQUENCIAL_CONTA_CORRENTE")->AsFloat());
    }
    // Comes last because it can post the row again and re-enter this handler; by then the links
    // and the screen are up to date.
    prorrogaVencimento(q);
}

void RegrasTituloReceber::gravaVinculos(db::Dataset& q)
{
    // The two kinds of invoice exclude each other through lista_.avulsa: the order's invoice links
    // when it is false, the stand-alone invoice when it is true. A mismatch writes no link.
    if (contexto_ && ((contexto_->pedidoNota && !lista_.avulsa) || (contexto_->notaAvulsa && lista_.avulsa))) {
        Consulta bloco(BlocoRelacionamento);
        ligaNumero(bloco[QStringLiteral("SEQUENCIAL_TITULO_RECEBER")], campo(q, "CHAVE"));
        db::Param& pedido = bloco[QStringLiteral("SEQUENCIAL_PEDIDO")];
        // A stand-alone invoice has no order. The null makes the block's NVL keep an order already
        // on the link row, and a new row gets none.
        if (lista_.avulsa)
            ligaNulo(pedido, db::FieldType::Float);
        else
            pedido.SetAsFloat(contexto_->sequencialPedido);
        bloco[QStringLiteral("SEQUENCIAL_NOTA_SAIDA")].SetAsFloat(contexto_->sequencialNotaSaida);
        bloco.executa();
    }
    // Needs both the flag and a positive key, so a CTE not yet identified leaves no link row.
    if (lista_.cte && lista_.id_cte > 0) {
        // Independent of the block above: one title can receive both links in the same call.
        Consulta bloco(BlocoCte);
        ligaNumero(bloco[QStringLiteral("SEQUENCIAL_TITULO_RECEBER")], campo(q, "CHAVE"));
        bloco[QStringLiteral("ID_CTE")].SetAsFloat(lista_.id_cte);
        bloco.executa();
    }
}

// Asks the database for the extended due date, from the local company and the date stored, and
// moves the title there if it differs. The title is thus stored first with the typed date and a
// second time when the date moves.
void RegrasTituloReceber::prorrogaVencimento(db::Dataset& q)
{
    Consulta prorrogado({QStringLiteral("SELECT  quira_fin.pkg_financeiro.vencimento_prorrogado(:CODIGO_EMPRESA_LOCAL, :DATA_VENCIMENTO)"
                                        " DATA_VENCIMENTO"),
                         QStringLiteral("  FROM DUAL")});
    ligaNumero(prorrogado[QStringLiteral("CODIGO_EMPRESA_LOCAL")], campo(q, "CODIGO_EMPRESA_LOCAL"));
    db::Param& vencimento = prorrogado[QStringLiteral("DATA_VENCIMENTO")];
    // The null is bound with its type, because an untyped one would not tell the function which
    // kind of argument it receives.
    if (vazio(q, "DATA_VENCIMENTO"))
        ligaNulo(vencimento, db::FieldType::DateTime);
    else
        vencimento.SetAsDateTime(campo(q, "DATA_VENCIMENTO")->AsDateTime());
    db::Query& r = prorrogado.abre();
    // Without an answer the typed date stands.
    if (r.IsEmpty() || r.Fields(0)->IsNull())
        return;
    const QDateTime novo = r.Fields(0)->AsDateTime();
    // This comparison also ends the repetition: once the extended date is in the row and the
    // function returns it again, no further post is made.
    if (novo == campo(q, "DATA_VENCIMENTO")->AsDateTime())
        return;
    // The post this causes runs the rules again; the second call finds the date in place.
    if (q.State() == db::dsBrowse)
        q.Edit();
    // Only the working due date moves; DATA_VENCIMENTO_ORIGINAL keeps what was stored.
    campo(q, "DATA_VENCIMENTO")->SetAsDateTime(novo);
    q.ApplyUpdates();
}

} // namespace quira::receivables
