/*
 * Builds the boleto generation form, with its queries, its two buttons and its start-up settings,
 * and passes the storing and look-up of boletos on to the free functions of namespace boleto. The
 * constructor gives each query a database and a text but opens none of them, then runs FormCreate,
 * which resets the public fields and reads the configuration. A caller therefore sets its fields
 * after construction and before the call that uses them. Two calls depend on form state:
 * GravaBoletoGerado takes ID_SERASA_PEFIN_ITEM as it stands at that moment, and ObtemNossoNumero
 * takes the title on which Q_Impressao_Boleto_Laser is standing.
 */
#include "module/boleto/U_EdocImpressaoBoleto.h"

#include "module/foundation/DatabaseRoutines.h"
#include "module/forms/FormLook.h"
#include "module/boleto/NotificacaoBoleto.h"
#include "platform/ui/StdCtrls.h"

namespace quira {

// Starts null, and neither the constructor nor the destructor touches it, so its upkeep lies with
// the code that creates and releases the form.
TF_eDocImpressaoBoleto* F_eDocImpressaoBoleto = nullptr;

namespace {

// The query is created with the form as its owner and comes back closed, with its parameters still
// unset. Code that opens it must first fill in the parameters named in its text.
db::Query* consulta(QObject* dono, const QString& nome, const QStringList& texto)
{
    auto* q = new db::Query(dono);
    q->setObjectName(nome);
    q->SetDatabaseName(DataBaseName);
    q->SQL().Assign(texto);
    return q;
}

} // namespace

TF_eDocImpressaoBoleto::TF_eDocImpressaoBoleto(QObject* owner)
    : TFilter(owner, QStringLiteral("F_eDocImpressaoBoleto"),
              forms::FormClass(QStringLiteral("TF_eDocImpressaoBoleto"), QStringLiteral("TFilter")))
{
    // Starts with the laser text, the same one FormCreate keeps in sql_boleto_laser, so the query
    // has a usable text before a run chooses between the two.
    Q_Impressao_Boleto_Laser = consulta(this, QStringLiteral("Q_Impressao_Boleto_Laser"), boleto::TextoImpressaoBoletoLaser());
    Q_Parametros = consulta(this, QStringLiteral("Q_Parametros"),
        {QStringLiteral("select valor_minimo_boleto, taxa_adicional, desconto_abatimento_boleto"),
         QStringLiteral("  from quira_ven.parametros where codigo_empresa = :codigo_empresa")});
    Q_ParametrosFinanceiro = consulta(this, QStringLiteral("Q_ParametrosFinanceiro"),
        {QStringLiteral("select IMPRIME_COMPROVANTE_ENTREGA, CAMINHO_IMAGENS_COBREBEMX"),
         QStringLiteral("  from QUIRA_FIN.PARAMETROS where CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    // The beneficiary company; under billing method "METODO_E" companies 1 and 2 issue their boletos
    // as companies 3 and 4.
    Q_DadosCedente = consulta(this, QStringLiteral("Q_DadosCedente"),
        {QStringLiteral("SELECT E.RAZAO_SOCIAL CEDENTE, E.CGC, E.ENDERECO, E.CEP, E.BAIRRO, E.CIDADE, E.UF"),
         QStringLiteral("  FROM QUIRA_FIS.EMPRESA E"),
         QStringLiteral(" WHERE E.CODIGO_EMPRESA = CASE WHEN (SELECT MAX(C.CALCULO_FATURAMENTO) FROM QUIRA.CONFIG_QUIRA C) = 'METODO_E'"),
         QStringLiteral("                               THEN DECODE(:EMPRESA, 1, 3, 2, 4, :EMPRESA) ELSE :EMPRESA END")});
    // One row, also without accounts: the default account's agency and account, the
    // correspondent account's, and the larger agency post of the two.
    Q_AgenciaBoleto = consulta(this, QStringLiteral("Q_AgenciaBoleto"),
        {QStringLiteral("SELECT AG.CODIGO_AGENCIA CODIGO_AGENCIA_DEFAULT, AG.DIGITO_AGENCIA DIGITO_AGENCIA_DEFAULT,"),
         QStringLiteral("       CC.NUMERO_CONTA NUMERO_CONTA_DEFAULT, CC.DIGITO_CONTA DIGITO_CONTA_DEFAULT, CC.PREFIXO_BOLETO PREFIXO_BOLETO_DEFAULT,"),
         QStringLiteral("       AGC.CODIGO_AGENCIA CODIGO_AGENCIA_CORRESPONDENTE, AGC.DIGITO_AGENCIA DIGITO_AGENCIA_CORRESPONDENTE,"),
         QStringLiteral("       CCR.NUMERO_CONTA NUMERO_CONTA_CORRESPONDENTE, CCR.DIGITO_CONTA DIGITO_CONTA_CORRESPONDENTE,"),
         QStringLiteral("       CCR.PREFIXO_BOLETO PREFIXO_BOLETO_CORRESPONDENTE,"),
         QStringLiteral("       CASE WHEN CCR.POSTO_AGENCIA IS NULL OR CC.POSTO_AGENCIA >= CCR.POSTO_AGENCIA THEN CC.POSTO_AGENCIA"),
         QStringLiteral("            ELSE CCR.POSTO_AGENCIA END POSTO_AGENCIA"),
         QStringLiteral("  FROM DUAL"),
         QStringLiteral("  LEFT JOIN QUIRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"),
         QStringLiteral("  LEFT JOIN QUIRA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"),
         QStringLiteral("  LEFT JOIN QUIRA_FIN.CONTA_CORRENTE CCR ON CCR.SEQUENCIAL_CONTA_CORRENTE = :SEQ_CONTA_CORRESPONDENTE"),
         QStringLiteral("  LEFT JOIN QUIRA_FIN.AGENCIA AGC ON AGC.SEQUENCIAL_AGENCIA = CCR.SEQUENCIAL_AGENCIA")});
    // The observation template: the account's own when it uses one, else the bank's.
    Q_Observacao_Banco = consulta(this, QStringLiteral("Q_Observacao_Banco"),
        {QStringLiteral("SELECT CASE WHEN CC.UTILIZA_OBSERVACAO_BOLETO = 1 THEN CC.OBSERVACAO_BOLETO ELSE B.OBSERVACAO_BOLETO END OBSERVACAO_BOLETO,"),
         QStringLiteral("       CASE WHEN CC.UTILIZA_OBSERVACAO_BOLETO = 1 THEN NVL(CC.GERAR_OBS_PADRAO_VARIAVEIS, 0) ELSE 0 END"),
         QStringLiteral("         GERAR_OBS_PADRAO_VARIAVEIS"),
         QStringLiteral("  FROM DUAL"),
         QStringLiteral("  LEFT JOIN QUIRA_FIN.BANCO B ON B.CODIGO_BANCO = :BANCO"),
         QStringLiteral("  LEFT JOIN QUIRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE")});
    // This text and the next come from functions, not from literals here, so a change to the
    // e-mail columns belongs in those functions.
    qryDadosEmail = consulta(this, QStringLiteral("qryDadosEmail"), ConsultaDadosEmail());
    qryEntidade = consulta(this, QStringLiteral("qryEntidade"), ConsultaEmailsEntidade());
    // Reachable only for a host that shows the form.
    B_ImpressaoLaser = new ui::TButton(this, QStringLiteral("B_ImpressaoLaser"), QStringLiteral("&Impressão"));
    b_Sair = new ui::TButton(this, QStringLiteral("b_Sair"), QStringLiteral("&Sair"));
    // Both handlers capture the form itself. That holds because the buttons are created with the
    // form as owner and are not meant to outlive it.
    B_ImpressaoLaser->OnClick = [this](QObject* s) { B_ImpressaoLaserClick(s); };
    b_Sair->OnClick = [this](QObject* s) { b_SairClick(s); };
    // Called by hand and last, when the queries and buttons exist. It overwrites public fields, so
    // running it again would discard what a caller has set.
    FormCreate(this);
}

// Nothing is deleted by hand: queries and buttons were created with the form as owner, while
// CobBoleto and CobreBemX are released by their unique_ptr.
TF_eDocImpressaoBoleto::~TF_eDocImpressaoBoleto() = default;

void TF_eDocImpressaoBoleto::FormCreate(QObject*)
{
    Empresa = 0;
    ID_SERASA_PEFIN_ITEM = 0;
    Imprimir = true;
    Faturamento = false;
    // Both texts are kept as single strings, one line of SQL per list item, so that a run can
    // switch the data query from one to the other without building them again.
    sql_boleto_laser = boleto::TextoImpressaoBoletoLaser().join(u'\n');
    sql_boleto_avulso = boleto::TextoImpressaoBoletoAvulsaLaser().join(u'\n');

    // A local query without owner, gone when the routine ends; the method is read once, so a later
    // change in the table is not seen by a form already created.
    db::Query metodo;
    metodo.SetDatabaseName(DataBaseName);
    metodo.SQL().Assign({QStringLiteral("select calculo_faturamento from quira.config_quira")});
    metodo.Open();
    // Only the first row's first column counts. The empty check comes first so that a table
    // without rows gives an empty method and no field is read.
    Metodo_Faturamento = metodo.IsEmpty() ? QString() : metodo.Fields(0)->AsString();
    Calculo_Mora = LeConfiguracao(SqlColumn(QStringLiteral("calculo_mora"))).toString();
    Calculo_Multa = LeConfiguracao(SqlColumn(QStringLiteral("calculo_multa"))).toString();
}

void TF_eDocImpressaoBoleto::FormShow(QObject*)
{
    // The member already starts at zero, so this matters only when the form is shown after a run
    // has changed the value.
    ObservacaoDiasProtesto = 0;
}

// Gathers the loose arguments into one BoletoGerado record and returns the storing routine's
// answer unchanged. The neighbouring text arguments share a type, so a swapped pair would still
// compile; check their order at each call.
bool TF_eDocImpressaoBoleto::GravaBoletoGerado(const QString& caminhoPdf, const QString& Origem,
                                               const QStringList& instrucoes, const QString& localPagamento,
                                               const std::array<QString, 8>& linhasInstrucao,
                                               const QString& linhaDigitavel, const QString& Justificativa,
                                               Currency valor, double sequencialTitulo)
{
    boleto::BoletoGerado b;
    b.caminhoPdf = caminhoPdf;
    b.origem = Origem;
    b.mensagemCompleta = instrucoes;
    b.localPagamento = localPagamento;
    b.linhasInstrucao = linhasInstrucao;
    b.linhaDigitavel = linhaDigitavel;
    b.justificativa = Justificativa;
    b.valorBoleto = valor;
    b.sequencialTitulo = sequencialTitulo;
    // The item key travels beside the record, not inside it. It stays on the form between calls,
    // so a caller handling several titles must set it again, or back to zero, for each one.
    return boleto::GravaBoletoGerado(b, ID_SERASA_PEFIN_ITEM);
}

// Works from the key alone, so neither the data query nor a run needs to be open. The key is a
// double, which holds whole numbers exactly up to 9,007,199,254,740,992.
QString TF_eDocImpressaoBoleto::carregarBoleto(double SequencialTitulo)
{
    return boleto::CarregarBoleto(SequencialTitulo);
}

bool TF_eDocImpressaoBoleto::ExisteBoletoTitulo(double sequencialTitulo)
{
    return boleto::ExisteBoletoTitulo(sequencialTitulo);
}

// The data query must be open and standing on the wanted title, because the key is read from its
// current row; moving the cursor first would draw the number for another title.
QString TF_eDocImpressaoBoleto::ObtemNossoNumero()
{
    return boleto::ObtemNossoNumero(
        Q_Impressao_Boleto_Laser->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat());
}

} // namespace quira
