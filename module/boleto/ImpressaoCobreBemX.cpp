// The outside boleto component's path: the account and the one document of the current title,
// handed to the component in the order it expects, then printed without preview. Nothing is stored
// or e-mailed; the run that took this path ends after the print.

#include "module/boleto/GeracaoBoletoInterna.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/TextHelpers.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/base/InstallationSettings.h"

namespace quira {

using G = GeracaoBoletoInterna;

namespace {

// An installation setting of the component's e-mail defaults; empty when the installation has none.
QString ajuste(const char* nome)
{
    return installationSetting(QString::fromLatin1(nome)).value_or(QString());
}

// The pattern fixes the slashes and the two-digit day and month, so 5 March 2024 becomes
// 05/03/2024 whatever the locale. An invalid date gives an empty text.
QString dataComponente(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

// Looks up the receipt HTML kept for a bank. A bank without a row and a null column both give an
// empty text, which PreencheDocumentoCobreBemX takes as the sign to use the standard layout. A
// null bank code is bound as 0.
QString TF_eDocImpressaoBoleto::HtmlBoletoBanco(const QVariant& banco)
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().Assign({QStringLiteral("SELECT HTML_BOLETO_COBREBEMX FROM QUIRA_FIN.BANCO WHERE CODIGO_BANCO = :CODIGO_BANCO")});
    q.ParamByName(QStringLiteral("CODIGO_BANCO")).SetAsFloat(banco.toDouble());
    q.Open();
    return q.IsEmpty() || q.Fields(0)->IsNull() ? QString() : q.Fields(0)->AsString();
}

// Keeps the new component in CobreBemX, which both helpers below dereference without a check, so
// neither may run before it is created. The print comes last: an exception from either helper
// leaves this method with nothing printed.
void TF_eDocImpressaoBoleto::ImprimeBoletoCobreBemX()
{
    db::Query& q = *Q_Impressao_Boleto_Laser;
    CobreBemX = com::CriaCobreBemX(com::ProgIdCobreBemX);
    // The message names the account, so the user can tell which one is set up to need the
    // component.
    if (!CobreBemX)
        throw com::ECobreBemXIndisponivel(
            QStringLiteral("O componente externo de boletos (CobreBemX.ContaCorrente) não está disponível neste sistema; a conta ")
            + G::texto(q, "CONTA_CORRENTE_DEFAULT") + QStringLiteral("-") + G::texto(q, "DIGITO_CONTA_CORRENTE_DEFAULT")
            + QStringLiteral(" está configurada para usá-lo."));
    ConfiguraContaCobreBemX();
    PreencheDocumentoCobreBemX();
    CobreBemX->ImprimeBoletosSemPreview();
}

void TF_eDocImpressaoBoleto::ConfiguraContaCobreBemX()
{
    db::Query& q = *Q_Impressao_Boleto_Laser;
    com::TCobreBemXContaCorrente& cbx = *CobreBemX;
    // falha does not return, so the code further down can rely on a path that is not null.
    if (Q_ParametrosFinanceiro->IsEmpty() || G::nulo(*Q_ParametrosFinanceiro, "CAMINHO_IMAGENS_COBREBEMX")) {
        const QString texto = QStringLiteral("É necessário informar o caminho das imagens nos Parâmetros Financeiro!");
        G::falha(*this, texto, texto + QStringLiteral(" "));
    }

    // Must come before the branch fields are read, since they are taken from the query it opens
    // for the current row.
    G::abreAgencia(*this);
    db::Query& ag = *Q_AgenciaBoleto;

    cbx.CodigoAgencia = G::texto(ag, "CODIGO_AGENCIA_DEFAULT");
    const QString digito = G::texto(ag, "DIGITO_AGENCIA_DEFAULT").trimmed();
    // The hyphen is added only with a digit: branch 1234 with digit 5 gives 1234-5, and with a
    // blank digit stays 1234.
    if (!digito.isEmpty())
        cbx.CodigoAgencia += QStringLiteral("-") + digito;
    cbx.NumeroContaCorrente = G::texto(q, "CONTA_CORRENTE_DEFAULT") + QStringLiteral("-") + G::texto(q, "DIGITO_CONTA_CORRENTE_DEFAULT");
    cbx.CodigoCedente = G::texto(q, "CODIGO_CEDENTE_FORMATADO").trimmed();
    // These three values are the same for every account. The number the document carries is set
    // later from NumeroBoletoTitulo.
    cbx.InicioNossoNumero = QStringLiteral("1");
    cbx.FimNossoNumero = QStringLiteral("4");
    cbx.ProximoNossoNumero = QStringLiteral("2");

    auto& email = cbx.PadroesBoleto.PadroesBoletoEmail;
    email.SMTP.Servidor = QStringLiteral("localhost");
    email.SMTP.Porta = 25;
    email.SMTP.Usuario = ajuste("BOLETO_COMPONENTE_SMTP_USUARIO");
    email.SMTP.Senha = ajuste("BOLETO_COMPONENTE_SMTP_SENHA");
    email.URLImagensCodigoBarras = ajuste("BOLETO_COMPONENTE_URL_IMAGENS");
    email.URLLogotipo = ajuste("BOLETO_COMPONENTE_URL_LOGOTIPO");
    email.PadroesEmail.Assunto = QStringLiteral("Boleto de Cobrança");
    email.PadroesEmail.EmailFrom.Endereco = G::texto(q, "EMAIL_FINANCEIRO");
    email.PadroesEmail.EmailFrom.Nome = G::texto(q, "NOME_EMPRESA");
    email.PadroesEmail.FormaEnvio = 0;

    // The folder goes to a Windows component, hence the backslash.
    CaminhoExe = G::texto(*Q_ParametrosFinanceiro, "CAMINHO_IMAGENS_COBREBEMX");
    if (!CaminhoExe.endsWith(u'\\'))
        CaminhoExe += u'\\';
    auto& impresso = cbx.PadroesBoleto.PadroesBoletoImpresso;
    impresso.CaminhoImagensCodigoBarras = CaminhoExe;
    // CaminhoExe is reused: the image folder has to be handed over before this line, because from
    // here on it holds the full path of the logo file and no longer the folder.
    CaminhoExe += QStringLiteral("BannerCBX.gif");
    impresso.ArquivoLogotipo = CaminhoExe;
    impresso.MargemSuperior = 3;
}

void TF_eDocImpressaoBoleto::PreencheDocumentoCobreBemX()
{
    db::Query& q = *Q_Impressao_Boleto_Laser;
    com::TCobreBemXContaCorrente& cbx = *CobreBemX;
    // Leaves the component with just the one document added below.
    cbx.DocumentosCobranca.Clear();

    const QString html = HtmlBoletoBanco(q.FieldByName(QStringLiteral("CODIGO_BANCO"))->Value());
    auto& impresso = cbx.PadroesBoleto.PadroesBoletoImpresso;
    // A bank with HTML of its own needs both the custom layout name and the text; otherwise the
    // layout name alone is enough.
    if (!html.isEmpty()) {
        impresso.LayoutBoleto = QStringLiteral("PadraoReciboPersonalizado");
        impresso.HTMLReciboPersonalizado = html;
    } else {
        impresso.LayoutBoleto = QStringLiteral("CarnetReciboTopo");
    }

    com::TCobreBemXDocumento& doc = cbx.DocumentosCobranca.Add();
    doc.NumeroDocumento = NomeArquivoValido(G::texto(q, "NUMERO_DOCUMENTO"));
    doc.NomeSacado = G::texto(q, "NOME_CLIENTE");
    // Both branches read the same column. Only F sends it to the CPF field; any other type, a null
    // one included, goes to the CNPJ field.
    if (G::texto(q, "TIPO_INSCRICAO") == QLatin1String("F"))
        doc.CPFSacado = G::texto(q, "CNPJ_CLIENTE");
    else
        doc.CNPJSacado = G::texto(q, "CNPJ_CLIENTE");
    doc.EnderecoSacado = G::texto(q, "ENDERECO");
    doc.BairroSacado = G::texto(q, "BAIRRO");
    doc.CidadeSacado = G::texto(q, "CIDADE");
    doc.EstadoSacado = G::texto(q, "UF");
    doc.CepSacado = G::texto(q, "CEP");
    // The date is read once, so the document and processing dates agree even when the run crosses
    // midnight.
    const QString hoje = dataComponente(Clock::today());
    doc.DataDocumento = hoje;
    doc.DataProcessamento = hoje;
    if (!G::nulo(q, "DATA_VENCIMENTO"))
        doc.DataVencimento = dataComponente(G::data(q, "DATA_VENCIMENTO"));
    doc.ValorDocumento = G::moeda(q, "VALOR").toDouble();

    const double mora = G::moeda(q, "MORA_DIARIA").toDouble();
    if (Calculo_Mora == QLatin1String("METODO_C"))
        doc.PercentualJurosDiaAtraso = mora;
    else
        doc.ValorJurosDiaAtraso = mora;
    const double multa = G::moeda(q, "MULTA").toDouble();
    // The same column is a percentage under METODO_A and an amount under any other method, so just
    // one of the two fields is filled.
    if (Calculo_Multa == QLatin1String("METODO_A"))
        doc.PercentualMultaAtraso = multa;
    else
        doc.valorMultaAtraso = multa;

    // Without a parameters row the option counts as 0, and the discount sent is then 0.
    const int descontoAbatimentoBoleto = Q_Parametros->IsEmpty() ? 0 : G::inteiro(*Q_Parametros, "DESCONTO_ABATIMENTO_BOLETO");
    doc.ValorDesconto = (descontoAbatimentoBoleto != 1 || ObservacaoValorAbatimento != 0)
        ? 0.0
        : G::moeda(q, "DESCONTO_ABATIMENTO").toDouble();
    // As the product does it: the percentage of step 4 does not reach the component.
    doc.PercentualJurosDiaAtraso = 0;
    doc.ValorOutrosAcrescimos = 0;
    doc.PadroesBoleto.Demonstrativo.clear();

    // A null template leaves the instructions empty. The 0 asks for the texts of the original
    // value.
    doc.PadroesBoleto.InstrucoesCaixa = G::observacao(*this, 0).texto.value_or(QString());

    doc.EnderecosEmailSacado.append({doc.NomeSacado, QString()});
    doc.ControleProcessamentoDocumento.Imprime = 0;
    doc.ControleProcessamentoDocumento.EnviaEmail = 0;
    doc.ControleProcessamentoDocumento.GravaRemessa = 0;

    // Works on a copy, so NumeroBoletoTitulo keeps its first character. For bank 104 the component
    // gets the number without it: 14000001 is sent as 4000001.
    QString nosso = NumeroBoletoTitulo;
    if (G::inteiro(q, "CODIGO_BANCO") == 104)
        nosso = nosso.mid(1);
    doc.NossoNumero = nosso;
    // Asks the component for the check digit when the number is no longer than the mask length.
    // With a length of 10, a number of 10 characters sets the flag and one of 11 does not.
    if (!nosso.isEmpty() && nosso.size() < cbx.MascaraNossoNumero() + 1)
        doc.CalculaDacNossoNumero = true;
    bool numerico = false;
    const double valorNosso = nosso.toDouble(&numerico);
    // Rejects a blank number, one that does not parse, such as 12-3, and one made only of zeros,
    // such as 000. Since falha leaves by exception, the caller never reaches the print.
    if (nosso.isEmpty() || !numerico || valorNosso == 0)
        G::falha(*this, QStringLiteral("Nosso Número em branco ou Inválido (") + nosso + QStringLiteral(")"));
}

} // namespace quira
