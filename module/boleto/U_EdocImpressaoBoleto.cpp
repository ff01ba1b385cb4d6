#include "module/boleto/U_EdocImpressaoBoleto.h"

#include "module/foundation/DatabaseRoutines.h"
#include "module/forms/FormLook.h"
#include "module/boleto/NotificacaoBoleto.h"

namespace quira {

TF_eDocImpressaoBoleto* F_eDocImpressaoBoleto = nullptr;

namespace {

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
    Q_Impressao_Boleto_Laser = consulta(this, QStringLiteral("Q_Impressao_Boleto_Laser"), {});
    Q_Parametros = consulta(this, QStringLiteral("Q_Parametros"),
        {QStringLiteral("select valor_minimo_boleto, taxa_adicional, desconto_abatimento_boleto"),
         QStringLiteral("  from quira_ven.parametros where codigo_empresa = :codigo_empresa")});
    Q_ParametrosFinanceiro = consulta(this, QStringLiteral("Q_ParametrosFinanceiro"),
        {QStringLiteral("select IMPRIME_COMPROVANTE_ENTREGA, CAMINHO_IMAGENS_COBREBEMX"),
         QStringLiteral("  from QUIRA_FIN.PARAMETROS where CODIGO_EMPRESA = :CODIGO_EMPRESA")});
    Q_DadosCedente = consulta(this, QStringLiteral("Q_DadosCedente"), {});
    Q_AgenciaBoleto = consulta(this, QStringLiteral("Q_AgenciaBoleto"), {});
    Q_Observacao_Banco = consulta(this, QStringLiteral("Q_Observacao_Banco"), {});
    qryDadosEmail = consulta(this, QStringLiteral("qryDadosEmail"), ConsultaDadosEmail());
    qryEntidade = consulta(this, QStringLiteral("qryEntidade"), ConsultaEmailsEntidade());
    FormCreate(this);
}

void TF_eDocImpressaoBoleto::FormCreate(QObject*)
{
    Empresa = 0;
    ID_SERASA_PEFIN_ITEM = 0;
    Imprimir = true;
    Faturamento = false;

    db::Query metodo;
    metodo.SetDatabaseName(DataBaseName);
    metodo.SQL().Assign({QStringLiteral("select calculo_faturamento from quira.config_quira")});
    metodo.Open();
    Metodo_Faturamento = metodo.IsEmpty() ? QString() : metodo.Fields(0)->AsString();
    Calculo_Mora = LeConfiguracao(SqlColumn(QStringLiteral("calculo_mora"))).toString();
    Calculo_Multa = LeConfiguracao(SqlColumn(QStringLiteral("calculo_multa"))).toString();
}

void TF_eDocImpressaoBoleto::FormShow(QObject*)
{
    ObservacaoDiasProtesto = 0;
}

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
    return boleto::GravaBoletoGerado(b, ID_SERASA_PEFIN_ITEM);
}

QString TF_eDocImpressaoBoleto::carregarBoleto(double SequencialTitulo)
{
    return boleto::CarregarBoleto(SequencialTitulo);
}

bool TF_eDocImpressaoBoleto::ExisteBoletoTitulo(double sequencialTitulo)
{
    return boleto::ExisteBoletoTitulo(sequencialTitulo);
}

} // namespace quira
