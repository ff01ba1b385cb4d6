/*
 * Builds one text from the boleto settings in force and either stores it enciphered or compares it
 * with the stored one, depending on whether the account and collection species are already
 * homologated. ValidaHomologacaoBoleto drives the run: it deletes the old divergences, loads the
 * homologation row into a state shared by the whole unit, builds the key and then takes one of the
 * two roads. The helpers that save the key or insert divergences read the ids from that state, so
 * they need it loaded first. The position of a value in the key is its identity: old and new
 * values and captions are matched by index alone.
 */
#include "module/boleto/U_ValidacaoHomologacaoBoleto.h"

#include "module/boleto/U_EdocImpressaoBoleto.h"
#include "module/foundation/Cipher.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/DateTime.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

namespace quira {

namespace {

// Where each value of the key comes from.
enum class Origem { Boleto, Financeiro, Vendas, Observacao, Posto, Agencia };

// One entry of the key: its place in kCampos decides its place in the text, and origem decides
// which argument of MontaChaveHomologacao supplies the value.
struct CampoChave {
    Origem origem;
    // Null where the value arrives as a ready text instead of being read from a data set column.
    const char* coluna;
    // Null for the agency entry alone, whose captions come from kLegendasAgencia.
    const char* legenda;
};

// Version 1 of the key. The six agency settings arrive as one prepared text, "|" included, so
// that single entry stands for six positions; the captions below keep all 58.
const CampoChave kCampos[] = {
    {Origem::Boleto, "NUMERO_DOCUMENTO_BOLETO", "Número Documento"},
    {Origem::Boleto, "IMPRESSAO_VENCIMENTO_FAT", "Impressão Vencimento"},
    {Origem::Boleto, "COMPLEMENTO_CEDENTE", "Complemento Cedente"},
    {Origem::Boleto, "VALOR_MINIMO_BOLETO", "Valor Mínimo Boleto"},
    {Origem::Boleto, "NAO_EMITE_BOLETO_FATURAMENTO", "Não Imprimir/Enviar Boleto no Faturamento"},
    {Origem::Boleto, "TAXA_ADICIONAL", "Taxa Adicional"},
    {Origem::Boleto, "PERCENTUAL_MORA_DIARIA", "Mora Diária"},
    {Origem::Boleto, "LOCAL_PAGAMENTO", "Local Pagamento"},
    {Origem::Boleto, "CARTEIRA", "Carteira"},
    {Origem::Boleto, "CARTEIRA_IMPRESSAO", "Carteira Boleto"},
    {Origem::Boleto, "ESPECIE_BOLETO", "Espécie Boleto"},
    {Origem::Boleto, "NOME_CEDENTE", "Nome Cedente"},
    {Origem::Boleto, "IMPRIME_ENDERECO_CEDENTE", "Imprime Endereço Cedente"},
    {Origem::Boleto, "ENDERECO_CEDENTE", "Endereço Cedente"},
    {Origem::Boleto, "IMPRIME_SACADOR_AVALISTA", "Imprime Sacador Avalista"},
    {Origem::Boleto, "USO_BANCO_COBRANCA", "Uso Banco"},
    {Origem::Boleto, "IMPRIME_DIGITO_VERIFICADOR", "Imprime Dígito Verificador"},
    {Origem::Boleto, "NOSSO_NUMERO_REGRA_PADRAO", "Seguir Regra Padrão para o Nosso Número"},
    {Origem::Boleto, "ACEITE_COBRANCA", "Aceite"},
    {Origem::Boleto, "CODIGO_CEDENTE_FORMATADO", "Código Cedente Formatado"},
    {Origem::Boleto, "CODIGO_CEDENTE", "Código Cedente"},
    {Origem::Boleto, "DIGITO_CEDENTE", "Dígito Cedente"},
    {Origem::Boleto, "CODIGO_EMPRESA_BANCO", "Código Empresa Banco"},
    {Origem::Boleto, "IDENTIFICACAO_EMPRESA_COBRANCA", "Identificação Empresa"},
    {Origem::Boleto, "SEQ_CONTA_CORRENTE_DEFAULT", "Sequencial Conta Corrente Default"},
    {Origem::Boleto, "CONTA_CORRENTE_DEFAULT", "Conta Corrente Default"},
    {Origem::Boleto, "DIGITO_CONTA_CORRENTE_DEFAULT", "Dígito Conta Corrente Default"},
    {Origem::Boleto, "TIPO_CONTA", "Tipo Conta"},
    {Origem::Boleto, "MULTA", "Multa"},
    {Origem::Boleto, "TIPO_IDENTIFICADOR_BOLETO", "Tipo Identificador Boleto"},
    {Origem::Boleto, "COBRANCA_REGISTRADA", "Cobrança Registrada"},
    {Origem::Boleto, "TIPO_COBRANCA_CARTEIRA", "Tipo Cobrança"},
    {Origem::Boleto, "CIP", "CIP"},
    {Origem::Boleto, "BOLETO_RESPONSABILIDADE", "Responsabilidade Boleto"},
    {Origem::Boleto, "DIAS_PROTESTO", "Dias Protesto"},
    {Origem::Boleto, "CODIGO_CONVENIO_PAGAMENTO", "Convênio Pagamento"},
    {Origem::Boleto, "LINHA_DIGITAVEL_RECIB_PAGADOR", "Imprime Linha Digitável no Recibo do Pagador"},
    {Origem::Boleto, "OPERACAO_DAYCOVAL", "Operação DAYCOVAL"},
    {Origem::Boleto, "CODIGO_CEDENTE_DAYCOVAL", "Código Cedente DAYCOVAL"},
    {Origem::Boleto, "DIGITO_CEDENTE_DAYCOVAL", "Dígito Cedente DAYCOVAL"},
    {Origem::Boleto, "NOME_BENEFICIARIO", "Nome Beneficiário"},
    {Origem::Financeiro, "IMPRIME_COMPROVANTE_ENTREGA", "Imprime Comprovante Entrega"},
    {Origem::Observacao, nullptr, "Observação"},
    {Origem::Posto, nullptr, "Posto Agência"},
    {Origem::Boleto, "SEQ_CONTA_CORRESPONDENTE", "Conta Correspondente"},
    {Origem::Boleto, "BANCO_CORRESPONDENTE", "Banco Correspondente"},
    {Origem::Agencia, nullptr, nullptr},
    {Origem::Vendas, "DESCONTO_ABATIMENTO_BOLETO", "Desconto Abatimento Boleto"},
    {Origem::Boleto, "NOSSO_NUMERO_INI", "Início Faixa"},
    {Origem::Boleto, "NOSSO_NUMERO_FIM", "Fim Faixa"},
    {Origem::Boleto, "PREFIXO_BOLETO", "Prefixo/Código Convenio"},
    {Origem::Boleto, "QUANTIDADE_RESTA_MSG", "Quantidade para Aviso"},
    {Origem::Boleto, "FLAG_MENSAGEM", "Exibir Aviso de Término da Faixa"},
};

// Must follow the order in which the prepared agency text lists its values, since the captions are
// matched to them by position.
const char* const kLegendasAgencia[] = {
    "Agencia Default",        "Dígito Agência Default", "Agência Correspondente",
    "Dígito Agência Correspondente", "Conta Correspondente", "Dígito Conta Correspondente",
};

// A single record serves the whole process, so it describes one check at a time, whichever form
// started it.
THomologacaoBoleto& estado()
{
    static THomologacaoBoleto atual;
    return atual;
}

// The SQL has to be in place before the caller binds parameters, so each function here calls this
// first.
void prepara(db::Query& q, const QStringList& sql)
{
    q.SetDatabaseName(DataBaseName);
    q.SQL().Assign(sql);
}

// Binds the three ids both insert statements share. Their SQL must use exactly these parameter
// names, and outside a check the ids would all go in as 0.
void ligaEstado(db::Query& q)
{
    const THomologacaoBoleto& e = estado();
    q.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).SetAsFloat(e.sequencial_conta_corrente);
    q.ParamByName(QStringLiteral("ID_ESPECIE_COBRANCA")).SetAsFloat(e.Id_especie_cobranca);
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(e.Sequencial_titulo_receber);
}

// Clears the state whichever way the check ends.
struct LimpaAoSair {
    // Being a destructor, this also runs when a query or the key assembly throws, so no ids of a
    // failed check are left for the next one.
    ~LimpaAoSair() { LimpaHomologacaoBoleto(); }
};

} // namespace

// Built once, on the first call, and kept for the life of the program, so callers may hold the
// reference. The 53 entries of kCampos become 58 captions because the agency entry is replaced by
// six.
const QStringList& LegendasChaveHomologacao()
{
    static const QStringList legendas = [] {
        QStringList l;
        for (const CampoChave& c : kCampos) {
            if (c.origem == Origem::Agencia) {
                for (const char* a : kLegendasAgencia)
                    l << QString::fromUtf8(a);
            } else {
                l << QString::fromUtf8(c.legenda);
            }
        }
        return l;
    }();
    return legendas;
}

const THomologacaoBoleto& HomologacaoBoletoAtual()
{
    return estado();
}

void LimpaHomologacaoBoleto()
{
    // Assigns over the same object instead of replacing it, so references taken from estado()
    // earlier stay valid and simply see the empty values.
    estado() = THomologacaoBoleto();
}

QString MontaChaveHomologacao(db::Dataset& boleto, db::Dataset& parametrosFinanceiro, db::Dataset& parametrosVendas,
                              const QString& observacao, const QString& postoAgencia, const QString& dadosAgencia)
{
    // A closed data set keeps its fields and reads every one as empty: the key would then report
    // settings as changed that were only never read.
    for (db::Dataset* d : {&boleto, &parametrosFinanceiro, &parametrosVendas}) {
        if (!d->Active())
            throw Exception(QStringLiteral("A chave de homologação do boleto não pode ser montada: a consulta %1 está fechada.")
                                .arg(d->objectName()));
    }
    QStringList valores;
    // Reordering, adding or removing entries changes the meaning of keys already stored as version
    // 1: after an insertion, a homologated account would report a changed quantity at its next
    // check. A different layout therefore needs its own version number.
    for (const CampoChave& c : kCampos) {
        const QString coluna = QString::fromLatin1(c.coluna ? c.coluna : "");
        switch (c.origem) {
        case Origem::Boleto: valores << boleto.FieldByName(coluna)->AsString(); break;
        case Origem::Financeiro: valores << parametrosFinanceiro.FieldByName(coluna)->AsString(); break;
        case Origem::Vendas: valores << parametrosVendas.FieldByName(coluna)->AsString(); break;
        case Origem::Observacao: valores << observacao; break;
        case Origem::Posto: valores << postoAgencia; break;
        // Adds one value that has to carry five "|" of its own. It then fills indexes 46 to 51,
        // and the sales discount that follows lands on index 52, where its caption is.
        case Origem::Agencia: valores << dadosAgencia; break;
        }
    }
    // Joining 53 values gives 52 separators; with the five inside the agency text that makes 57,
    // hence 58 positions when split again.
    return valores.join(u'|');
}

// Clears the unit's state, not registro as such; the two are the same object when
// ValidaHomologacaoBoleto calls. Without a matching row registro is left untouched, so its id
// stays 0 and the caller can tell that nothing was found.
void CarregaHomologacaoBoleto(THomologacaoBoleto& registro, double conta, double especie)
{
    LimpaHomologacaoBoleto();
    db::Query q;
    prepara(q, {
        QStringLiteral("SELECT ID_HOMOLOGACAO_BOLETO, HOMOLOGADO, CHAVE_BOLETO, DATA_CHAVE_BOLETO,"),
        QStringLiteral("       USUARIO_CHAVE_BOLETO, VERSAO_CHAVE_BOLETO, ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral("  FROM QUIRA_FIN.HOMOLOGACAO_BOLETO"),
        QStringLiteral(" WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA"),
        QStringLiteral("   AND SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"),
    });
    q.ParamByName(QStringLiteral("ID_ESPECIE_COBRANCA")).SetAsFloat(especie);
    q.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).SetAsFloat(conta);
    q.Open();
    if (q.IsEmpty())
        return;
    auto texto = [&q](const char* c) { return q.FieldByName(QString::fromLatin1(c))->AsString(); };
    registro.Id_homologacao_boleto = q.FieldByName(QStringLiteral("ID_HOMOLOGACAO_BOLETO"))->AsFloat();
    registro.Homologado = texto("HOMOLOGADO");
    registro.Chave_boleto = texto("CHAVE_BOLETO");
    registro.Data_chave_boleto = texto("DATA_CHAVE_BOLETO");
    registro.Usuario_chave_boleto = texto("USUARIO_CHAVE_BOLETO");
    registro.Versao_chave_boleto = texto("VERSAO_CHAVE_BOLETO");
    registro.Id_especie_cobranca = q.FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->AsFloat();
    registro.sequencial_conta_corrente = q.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->AsFloat();
}

void ApagaDivergenciasHomologacao()
{
    // There is no WHERE clause, which is right only because the rows are private to the session;
    // on an ordinary table this would erase the rows of other users as well.
    db::Query q;
    prepara(q, {QStringLiteral("delete from quira_fin.divergencia_homologacao_boleto")});
    q.ExecSQL();
}

bool ContaDivergenciasHomologacao()
{
    db::Query q;
    prepara(q, {QStringLiteral("select count(*) from quira_fin.divergencia_homologacao_boleto")});
    q.Open();
    // A count(*) returns one row even for an empty table, so the field can be read without testing
    // for an empty result.
    return q.Fields(0)->AsInteger() > 0;
}

void InsereDivergenciaHomologacao(const QString& campo, const QString& antigo, const QString& novo)
{
    db::Query q;
    prepara(q, {
        QStringLiteral("insert into quira_fin.divergencia_homologacao_boleto"),
        QStringLiteral("  (SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, SEQUENCIAL_TITULO_RECEBER,"),
        QStringLiteral("   campo_alterado, valor_antigo, valor_novo)"),
        QStringLiteral("values (:SEQUENCIAL_CONTA_CORRENTE, :ID_ESPECIE_COBRANCA, :SEQUENCIAL_TITULO_RECEBER,"),
        QStringLiteral("   :campo_alterado, :valor_antigo, :valor_novo)"),
    });
    ligaEstado(q);
    q.ParamByName(QStringLiteral("campo_alterado")).SetAsString(campo);
    q.ParamByName(QStringLiteral("valor_antigo")).SetAsString(antigo);
    q.ParamByName(QStringLiteral("valor_novo")).SetAsString(novo);
    q.ExecSQL();
}

void RegistraDivergencias(const QStringList& antigos, const QStringList& novos)
{
    // With different quantities the positions no longer line up, and a comparison by index would
    // blame the wrong settings. One row is recorded for the whole key instead. It holds the last
    // index of each list, so 58 values against 57 are written as 57 and 56.
    if (antigos.size() != novos.size()) {
        InsereDivergenciaHomologacao(QStringLiteral("ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE"),
                                     QString::number(antigos.size() - 1), QString::number(novos.size() - 1));
        ui::MessageDlg(QStringLiteral("Houve Alteração na quantidade de registro que compõem a chave de homologação!"),
                       ui::mtError, ui::mbOKOnly, QStringLiteral(".:: Erro ::."));
        return;
    }
    const QStringList& legendas = LegendasChaveHomologacao();
    // Equal sizes make antigos[i] valid here, and the second limit protects the caption lookup.
    // For example, a fine going from "2" to "3" differs at index 28 and gives the row "Multa",
    // "2", "3".
    for (qsizetype i = 0; i < novos.size() && i < legendas.size(); ++i) {
        if (antigos[i] != novos[i])
            InsereDivergenciaHomologacao(legendas[i], antigos[i], novos[i]);
    }
}

// Takes the new key in plain text and deciphers the stored one, because only the plain texts can
// be split and compared setting by setting. The state must already hold the loaded row.
void ComparaChaveHomologacao(const QString& chave)
{
    const THomologacaoBoleto& e = estado();
    const QString guardada = e.Chave_boleto.isEmpty() ? QString() : Criptografa(QStringLiteral("D"), e.Chave_boleto, {});
    const QStringList antigos = DivideTexto(guardada, QStringLiteral("|"));
    const QStringList novos = DivideTexto(chave, QStringLiteral("|"));
    // The captions describe version 1 alone, so a key of another version records no divergence.
    if (e.Versao_chave_boleto == QLatin1String("1"))
        RegistraDivergencias(antigos, novos);
}

void GravaHomologacaoBoleto(const QString& chaveCifrada)
{
    const THomologacaoBoleto& e = estado();
    // Date and user are read once, so the homologation row and its history row carry the same
    // stamp.
    const QDateTime data = DataServidor();
    const QString usuario = UsuarioBanco();
    bool numero = false;
    int versao = e.Versao_chave_boleto.toInt(&numero);
    // Text that is not a number falls back to version 1; an empty version or "0" was already
    // turned into "1" by ValidaHomologacaoBoleto.
    if (!numero)
        versao = 1;

    db::Query q;
    // The homologado line is included only when the column came back empty, turning it into an
    // explicit 0. Otherwise that slot is a blank line in the SQL and the stored value is kept.
    prepara(q, {
        QStringLiteral("update quira_fin.homologacao_boleto"),
        QStringLiteral("   set chave_boleto = :chave_boleto,"),
        e.Homologado.toString().isEmpty() ? QStringLiteral("       homologado = 0,") : QString(),
        QStringLiteral("       data_chave_boleto = :data_chave_boleto,"),
        QStringLiteral("       usuario_chave_boleto = :usuario_chave_boleto,"),
        QStringLiteral("       versao_chave_boleto = :versao_chave_boleto"),
        QStringLiteral(" where id_homologacao_boleto = :id_homologacao_boleto"),
    });
    q.ParamByName(QStringLiteral("chave_boleto")).SetAsString(chaveCifrada);
    q.ParamByName(QStringLiteral("data_chave_boleto")).SetAsDateTime(data);
    q.ParamByName(QStringLiteral("usuario_chave_boleto")).SetAsString(usuario);
    q.ParamByName(QStringLiteral("versao_chave_boleto")).SetAsInteger(versao);
    q.ParamByName(QStringLiteral("id_homologacao_boleto")).SetAsFloat(e.Id_homologacao_boleto);
    q.ExecSQL();

    // Each save adds a history row, even when the key is the same as before.
    db::Query h;
    prepara(h, {
        QStringLiteral("insert into quira_fin.historico_homologacao"),
        QStringLiteral("  (id_historico_homologacao, SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, TIPO,"),
        QStringLiteral("   SEQUENCIAL_TITULO_RECEBER, USUARIO, DATA)"),
        QStringLiteral("values (quira_fin.sq_historico_homologacao.nextval, :SEQUENCIAL_CONTA_CORRENTE,"),
        QStringLiteral("   :ID_ESPECIE_COBRANCA, 'B', :SEQUENCIAL_TITULO_RECEBER, :USUARIO, :DATA)"),
    });
    ligaEstado(h);
    h.ParamByName(QStringLiteral("USUARIO")).SetAsString(usuario);
    h.ParamByName(QStringLiteral("DATA")).SetAsDateTime(data);
    h.ExecSQL();
}

// The form's V_ texts must be prepared beforehand, and both of its parameter queries must be open
// once a version 1 key is to be built, or MontaChaveHomologacao throws.
void ValidaHomologacaoBoleto(TF_eDocImpressaoBoleto* form)
{
    LimpaAoSair limpa;
    db::Query& boleto = *form->Q_Impressao_Boleto_Laser;
    if (!boleto.Active() || boleto.IsEmpty())
        return;
    ApagaDivergenciasHomologacao();
    LimpaHomologacaoBoleto();

    db::Field* correspondente = boleto.FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE"));
    // The correspondent account wins when there is one: with correspondent 30 and default 12 the
    // row of account 30 is sought, and with a null correspondent that of account 12.
    const double conta = correspondente->IsNull()
        ? boleto.FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"))->AsFloat()
        : correspondente->AsFloat();
    const double especie = boleto.FieldByName(QStringLiteral("ID_ESPECIE_COBRANCA"))->AsFloat();

    THomologacaoBoleto& e = estado();
    CarregaHomologacaoBoleto(e, conta, especie);
    // Without a homologation row there is nothing to store or compare. The old divergences are
    // already deleted, so ContaDivergenciasHomologacao then answers false.
    if (e.Id_homologacao_boleto == 0)
        return;

    // Has to come after the load, which clears the state and would wipe the title id that the
    // divergence and history rows need.
    e.Sequencial_titulo_receber = boleto.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    // Rows that never had a version are treated as version 1. This must precede the key assembly,
    // which tests the version, and the save, which writes it back.
    if (e.Versao_chave_boleto.isEmpty() || e.Versao_chave_boleto == QLatin1String("0"))
        e.Versao_chave_boleto = QStringLiteral("1");

    QString chave;
    if (e.Versao_chave_boleto == QLatin1String("1"))
        chave = MontaChaveHomologacao(boleto, *form->Q_ParametrosFinanceiro, *form->Q_Parametros, form->V_ObservacaoBoleto,
                                      form->V_PostoAgencia, form->V_DadosAgenciaBoleto);
    const QString cifrada = chave.isEmpty() ? QString() : Criptografa(QStringLiteral("E"), chave, {});

    const QString homologado = e.Homologado.toString();
    // Empty and "0" both mean homologation is still going on, so the stored key is overwritten
    // with the current settings; with another value the stored key is left as it is and serves as
    // the reference.
    if (homologado.isEmpty() || homologado == QLatin1String("0")) {
        GravaHomologacaoBoleto(cifrada);
        ui::MessageDlg(QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!"), ui::mtWarning, ui::mbOKOnly,
                       QStringLiteral(".:: Advertência ::."));
    } else {
        ComparaChaveHomologacao(chave);
    }
}

} // namespace quira
