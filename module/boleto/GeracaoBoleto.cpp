// The boleto generation run: for each title of the key list its our number, the range warning,
// the engine title filled from the boleto data row, the configuration seal, the PDF, the stored
// row and the payer's e-mail; at the end one merged file printed or opened.
//
// Transactions: the our number is drawn and committed on its own (a drawn number is never handed
// out twice). A title's boleto row and its typeable line are written in one transaction that is
// committed before the payer's e-mail is queued: the notification queue commits whatever is open
// on the connection, so nothing of a title may still be open when it runs. A failure therefore
// leaves every earlier title complete and no half-stored title behind.

#include "module/boleto/GeracaoBoletoInterna.h"

#include "module/boleto/CobSaida.h"
#include "module/boleto/U_Rel_DivergenciaHomologacao.h"
#include "module/boleto/U_ValidacaoHomologacaoBoleto.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/Shell.h"
#include "module/foundation/TextHelpers.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/base/NumberFormat.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

namespace quira {

using G = GeracaoBoletoInterna;
using namespace boleto;

namespace {

const QString kSemBoletos = QStringLiteral("Não há boletos a serem impressos!");
const QString kSemConta = QStringLiteral("Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!");
const QString kNaoAutorizada = QStringLiteral(
    "Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de Notas de Saída não autorizada!");
const QString kComponentePdf = QStringLiteral(
    "É necessário Registrar as Dlls PDFSplitMerge.DLL e pdfkit.dll! Por favor, contacte o Setor de T.I. ");
const QString kSeloAlterado = QStringLiteral(
    "Chave inválida! Não é possível gerar o boleto porque a parametrização homologada foi alterada!");

// A code printed in a fixed number of digits ("000000000"); an empty code is 0.
QString formataCodigo(const QString& mascara, const QString& valor, const char* coluna)
{
    const QString t = valor.trimmed();
    if (t.isEmpty())
        return formatFloat(mascara, 0.0);
    bool ok = false;
    const double numero = t.toDouble(&ok);
    // A code that is not a number stops the run with the column's name in the message instead of
    // printing a wrong code. A valid "12345" under "000000000" becomes "000012345".
    if (!ok)
        throw Exception(QStringLiteral("'%1' não é um valor numérico válido (%2).").arg(valor, QString::fromLatin1(coluna)));
    return formatFloat(mascara, numero);
}

// The guarantor's document: its digits in at least 14 places ("#00000000000000"); fifteen zeros
// when it has no digit.
QString documentoAvalista(const QString& valor)
{
    QString digitos = SomenteDigitos(valor);
    if (digitos.isEmpty())
        return QStringLiteral("000000000000000");
    // Leading zeros go first so that a 15-digit "012345678000195" shrinks to its 14 digits, while
    // the 11 digits of "123.456.789-09" are padded to "00012345678909". The last digit is kept
    // even when it is zero, so "000" ends as fourteen zeros.
    while (digitos.size() > 1 && digitos.startsWith(u'0'))
        digitos.remove(0, 1);
    return digitos.rightJustified(14, u'0');
}

// A lookup of the template's placeholders: nothing when it fails (the placeholder then stays).
std::optional<QString> consulta(const QString& sql, double titulo)
{
    try {
        db::Query q;
        q.SetDatabaseName(DataBaseName);
        q.SQL().Assign({sql});
        q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(titulo);
        q.Open();
        // Three outcomes must stay apart: a value, an empty string when no row is found, and
        // nullopt when the query fails. Only the first row counts, so the ORDER BY of a lookup
        // decides which related record is used.
        return q.IsEmpty() ? QString() : q.Fields(0)->AsString();
    } catch (...) {
        return std::nullopt;
    }
}

QDate dataTexto(const QString& texto)
{
    // An empty text or one in another format gives an invalid QDate, not an error.
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Shared by the run, the component's path and the laser print.

QString G::texto(db::Query& q, const char* coluna)
{
    return q.FieldByName(QString::fromLatin1(coluna))->AsString();
}

bool G::nulo(db::Query& q, const char* coluna)
{
    return q.FieldByName(QString::fromLatin1(coluna))->IsNull();
}

int G::inteiro(db::Query& q, const char* coluna)
{
    db::Field* f = q.FieldByName(QString::fromLatin1(coluna));
    // Null counts as 0, so a flag that was never filled in behaves as switched off in the
    // comparisons with 1; decimals are cut, not rounded.
    return f->IsNull() ? 0 : int(f->AsFloat());
}

Currency G::moeda(db::Query& q, const char* coluna)
{
    db::Field* f = q.FieldByName(QString::fromLatin1(coluna));
    return f->IsNull() ? Currency() : f->AsCurrency();
}

QDate G::data(db::Query& q, const char* coluna)
{
    db::Field* f = q.FieldByName(QString::fromLatin1(coluna));
    return f->IsNull() ? QDate() : f->AsDateTime().date();
}

// Does not return: callers go on without an else because control leaves here. From the receivable
// title screen the refusal travels as ERecusaBoleto without a dialog; otherwise the user sees
// `caixa`, or `mensagem` when that is empty, and EAbort ends the run.
void G::falha(TF_eDocImpressaoBoleto& f, const QString& mensagem, const QString& caixa)
{
    if (f.ImpressaoBoletoPelaTelaTituloReceber)
        throw ERecusaBoleto(mensagem);
    ui::MessageDlg(caixa.isEmpty() ? mensagem : caixa, ui::mtError, ui::mbOKOnly);
    throw EAbort();
}

// Checks only the row the query stands on, which is the first one after PreparaImpressaoBoleto.
// The bank and account are demanded only when the caller found no supplier authorization code on
// that row.
void G::verificaPrimeiraLinha(TF_eDocImpressaoBoleto& f, bool semAutorizacao)
{
    db::Query& q = *f.Q_Impressao_Boleto_Laser;
    if (q.IsEmpty())
        falha(f, kSemBoletos);
    if (semAutorizacao) {
        if (nulo(q, "CODIGO_BANCO"))
            falha(f, QStringLiteral("O título referente a nota ") + texto(q, "NOTA_SAIDA")
                         + QStringLiteral(" não esta relacionado a nenhum banco!"));
        if (nulo(q, "CONTA_CORRENTE_DEFAULT"))
            falha(f, kSemConta);
    }
    // The merge is built in, so this never installs anything; kept for a build where it is not.
    if (!DLLCarregavel(QStringLiteral("PDFSplitMerge.DLL")) || !DLLCarregavel(QStringLiteral("pdfkit.dll"))) {
        try {
            InstalaComponentePDF(false);
        } catch (...) {
            if (f.ImpressaoBoletoPelaTelaTituloReceber)
                throw ERecusaBoleto(kComponentePdf);
            // Unlike falha, this path shows the message and lets the run continue; only the
            // receivable title screen gets an exception.
            ui::MessageDlg(kComponentePdf, ui::mtError, ui::mbOKOnly);
        }
    }
}

void G::abreParametrosFinanceiro(TF_eDocImpressaoBoleto& f)
{
    db::Query& q = *f.Q_Impressao_Boleto_Laser;
    f.Q_ParametrosFinanceiro->Close();
    f.Q_ParametrosFinanceiro->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(q.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat());
    f.Q_ParametrosFinanceiro->Open();
}

// Needs the data query on a row, whose values are bound here. GerarBoleto calls it once before its
// loop, so the first title's companies serve the whole run. The two parameter queries go by
// CODIGO_EMPRESA, the beneficiary data by EMPRESA_LOCAL.
void G::abreParametros(TF_eDocImpressaoBoleto& f)
{
    db::Query& q = *f.Q_Impressao_Boleto_Laser;
    abreParametrosFinanceiro(f);
    f.Q_Parametros->Close();
    f.Q_Parametros->ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(q.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat());
    f.Q_Parametros->Open();
    f.Q_DadosCedente->Close();
    f.Q_DadosCedente->ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(q.FieldByName(QStringLiteral("EMPRESA_LOCAL"))->AsFloat());
    f.Q_DadosCedente->Open();
}

// Finds the note template of the bank and account, collects the values its placeholders may need
// and has SubstituiObservacao fill them in. The abatement value and protest days come back in the
// result and are also copied to the form. With no template the result keeps its defaults.
G::Observacao G::observacao(TF_eDocImpressaoBoleto& f, int opcaoValor)
{
    db::Query& q = *f.Q_Impressao_Boleto_Laser;
    db::Query& o = *f.Q_Observacao_Banco;
    o.Close();
    // The corresponding bank, when there is one, takes the place of the title's own bank; the
    // account stays the title's default account in both cases.
    o.ParamByName(QStringLiteral("BANCO")).SetAsFloat(
        nulo(q, "BANCO_CORRESPONDENTE") ? q.FieldByName(QStringLiteral("CODIGO_BANCO"))->AsFloat()
                                        : q.FieldByName(QStringLiteral("BANCO_CORRESPONDENTE"))->AsFloat());
    o.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).SetAsFloat(q.FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"))->AsFloat());
    o.Open();

    Observacao r;
    // Reset before the early return, so a title without a template does not keep the figures of
    // the title before it.
    f.ObservacaoValorAbatimento = 0;
    f.ObservacaoDiasProtesto = 0;
    if (o.IsEmpty() || nulo(o, "OBSERVACAO_BOLETO"))
        return r;
    const QString modelo = texto(o, "OBSERVACAO_BOLETO");
    // The form keeps the template as stored, placeholders included; the filled-in text goes only
    // into the result.
    f.V_ObservacaoBoleto = modelo;
    r.gerarObsPadraoVariaveis = inteiro(o, "GERAR_OBS_PADRAO_VARIAVEIS");

    const double titulo = q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
    ValoresObservacao v;
    v.numeroNota = consulta(QStringLiteral("SELECT N.NOTA_SAIDA FROM QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER R"
                                           " JOIN QUIRA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA"
                                           " WHERE R.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"
                                           " ORDER BY R.ID_RELACIONAMENTO_TITULO_RECEB"),
                            titulo);
    v.numeroPedido = consulta(QStringLiteral("SELECT P.NUMERO_PEDIDO FROM QUIRA_FIN.RELACIONAMENTO_TITULO_RECEBER R"
                                             " JOIN QUIRA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO"
                                             " WHERE R.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"
                                             " ORDER BY R.ID_RELACIONAMENTO_TITULO_RECEB"),
                              titulo);
    v.codigoCliente = consulta(QStringLiteral("SELECT CODIGO_CLIENTE FROM QUIRA_FIN.TITULO_RECEBER"
                                              " WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
                               titulo);
    v.codigoAgente = consulta(QStringLiteral("SELECT CODIGO_REPRESENTANTE FROM QUIRA_FIN.TITULO_RECEBER"
                                             " WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
                              titulo);
    v.gerarObsPadraoVariaveis = r.gerarObsPadraoVariaveis;
    v.opcaoValor = opcaoValor;
    v.descontoAbatimento = moeda(q, "DESCONTO_ABATIMENTO");
    v.valorMulta = moeda(q, "VALOR_MULTA");
    v.multa = moeda(q, "MULTA");
    v.moraDiaria = moeda(q, "MORA_DIARIA");
    v.percentualMoraDiaria = moeda(q, "PERCENTUAL_MORA_DIARIA");
    v.valorDesconto = moeda(q, "VALOR_DESCONTO");
    v.desconto = moeda(q, "DESCONTO");
    v.dataDesconto = data(q, "DATA_DESCONTO");
    // DATA_PROTESTO is read as dd/MM/yyyy text, while DATA_DESCONTO is read as a date field.
    v.dataProtesto = dataTexto(texto(q, "DATA_PROTESTO"));
    v.diasProtesto = inteiro(q, "DIAS_PROTESTO");
    const ObservacaoSubstituida s = SubstituiObservacao(modelo, v);
    r.texto = s.texto;
    r.valorAbatimento = s.observacaoValorAbatimento;
    r.diasProtesto = s.observacaoDiasProtesto;
    f.ObservacaoValorAbatimento = s.observacaoValorAbatimento;
    f.ObservacaoDiasProtesto = s.observacaoDiasProtesto;
    return r;
}

// Builds the engine title from the current data row, the agency row and the beneficiary row.
// numeraTitulo must have run before it, because it opens the agency query and sets
// NumeroBoletoTitulo; abreParametros must have opened the beneficiary and parameter queries.
// Besides filling CobBoleto it sets the form's agency fields, and it returns the filled-in note,
// empty when there is none.
QString G::preencheCobBoleto(TF_eDocImpressaoBoleto& f, int opcaoValor, bool laser)
{
    db::Query& q = *f.Q_Impressao_Boleto_Laser;
    db::Query& ag = *f.Q_AgenciaBoleto;
    db::Query& ced = *f.Q_DadosCedente;
    // A fresh title: whatever a condition does not set keeps the value a new title has.
    f.CobBoleto = std::make_unique<TCobTitulo>();
    TCobTitulo& t = *f.CobBoleto;
    TCobCedente& c = t.Cedente;
    TCobContaBancaria& conta = c.ContaBancaria;

    const int banco = inteiro(q, "CODIGO_BANCO");
    const QString correspondente = nulo(q, "BANCO_CORRESPONDENTE") ? QString() : texto(q, "BANCO_CORRESPONDENTE");

    t.NossoNumero = f.NumeroBoletoTitulo;
    // The row's own payment place wins; without it, bank 341 gets a fixed text and the others the
    // city.
    if (!nulo(q, "LOCAL_PAGAMENTO"))
        t.LocalPagamento = texto(q, "LOCAL_PAGAMENTO");
    else
        t.LocalPagamento = banco == 341 ? QStringLiteral("APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ") : texto(q, "CIDADE");
    c.LinhaDigitavelRecibPagador = texto(q, "LINHA_DIGITAVEL_RECIB_PAGADOR");
    t.DataVencimento = data(q, "DATA_VENCIMENTO");
    t.DataDocumento = data(q, "DATA_EMISSAO");
    t.DataProcessamento = Clock::today();
    t.DataJuliana = texto(q, "VENCIMENTO_JULIANO");
    t.Parcela = texto(q, "PARCELA");
    t.TipoIdentificadorBoleto = inteiro(q, "TIPO_IDENTIFICADOR_BOLETO");
    t.CobrancaRegistrada = inteiro(q, "COBRANCA_REGISTRADA");

    // Banks 107 and 741 use the engine class of 237. `banco` keeps the real code, which the tests
    // below still need: 741, for example, has its own portfolio.
    const QString classe = (banco == 107 || banco == 741) ? QStringLiteral("237") : QString::number(banco);
    conta.Banco.SetCodigo(classe);

    if (banco == 604 && !laser)
        c.Nome = texto(q, "NOME_BENEFICIARIO");
    else
        c.Nome = texto(q, "NOME_CEDENTE").isEmpty() ? texto(ced, "CEDENTE") : texto(q, "NOME_CEDENTE");
    if (inteiro(q, "IMPRIME_ENDERECO_CEDENTE") == 1)
        c.EnderecoCedente = texto(q, "ENDERECO_CEDENTE");
    c.IdentificacaoEmpresa = texto(q, "IDENTIFICACAO_EMPRESA_COBRANCA");
    c.CodigoEmpresaBanco = texto(q, "CODIGO_EMPRESA_BANCO");

    // The laser print reads the same columns for every bank. On the other path 707 takes its code,
    // digit and agreement from columns of its own, while 224 shares only the agreement column with
    // it.
    if (laser) {
        c.CodigoCedente = formataCodigo(QStringLiteral("000000000"), texto(q, "CODIGO_CEDENTE"), "CODIGO_CEDENTE");
        c.DigitoCodigoCedente = texto(q, "DIGITO_CEDENTE");
        c.CodigoConvenio = texto(q, "CODIGO_EMPRESA_BANCO");
    } else if (banco == 707) {
        c.CodigoCedente = formataCodigo(QStringLiteral("000000000"), texto(q, "CODIGO_CEDENTE_DAYCOVAL"), "CODIGO_CEDENTE_DAYCOVAL");
        c.DigitoCodigoCedente = texto(q, "DIGITO_CEDENTE_DAYCOVAL");
        c.CodigoConvenio = texto(q, "OPERACAO_DAYCOVAL");
    } else if (banco == 224) {
        c.CodigoCedente = formataCodigo(QStringLiteral("000000000"), texto(q, "CODIGO_CEDENTE"), "CODIGO_CEDENTE");
        c.DigitoCodigoCedente = texto(q, "DIGITO_CEDENTE");
        c.CodigoConvenio = texto(q, "OPERACAO_DAYCOVAL");
    } else {
        const QString codigo = texto(q, "CODIGO_CEDENTE");
        // Bank 33 codes of up to 7 characters are padded to seven digits, so "12345" becomes
        // "0012345"; a longer "12345678" takes the nine-digit mask and becomes "012345678".
        const QString mascara = (banco == 33 && codigo.size() <= 7) ? QStringLiteral("0000000") : QStringLiteral("000000000");
        c.CodigoCedente = formataCodigo(mascara, codigo, "CODIGO_CEDENTE");
        c.DigitoCodigoCedente = texto(q, "DIGITO_CEDENTE");
        c.CodigoConvenio = texto(q, "CODIGO_EMPRESA_BANCO");
    }
    // The length is taken from the column, not from CodigoCedente, which the nine-digit mask has
    // already padded for this bank.
    if (!laser)
        c.Cedente7posicoes = banco == 104 && texto(q, "CODIGO_CEDENTE").size() == 7;

    conta.NumeroConta = texto(q, "CONTA_CORRENTE_DEFAULT");
    conta.DigitoConta = texto(q, "DIGITO_CONTA_CORRENTE_DEFAULT");
    conta.TipoConta = texto(q, "TIPO_CONTA");
    conta.BancoCorrespondente = correspondente;
    conta.UsoBanco = texto(q, "USO_BANCO_COBRANCA");
    conta.ImprimirDigitoBoleto = inteiro(q, "IMPRIME_DIGITO_VERIFICADOR");
    conta.CIP = texto(q, "CIP");
    conta.NossoNumeroRegraPadrao = inteiro(q, "NOSSO_NUMERO_REGRA_PADRAO");
    conta.BoletoResponsabilidade = nulo(q, "BOLETO_RESPONSABILIDADE") ? QStringLiteral("B") : texto(q, "BOLETO_RESPONSABILIDADE");
    t.AceiteDocumento = texto(q, "ACEITE_COBRANCA") == QLatin1String("S") ? adSim : adNao;
    // Must stay after the beneficiary code block above, because it replaces the agreement code set
    // there.
    if (banco == 246 || banco == 643)
        c.CodigoConvenio = texto(q, "CODIGO_CONVENIO_PAGAMENTO");
    if (banco == 453) {
        // The contract is cut out of the company identification by position: "ABCD1234567890"
        // gives type "12", number "3456789" and digit "0". A text that is too short leaves the
        // parts beyond its end empty.
        const QString id = texto(q, "IDENTIFICACAO_EMPRESA_COBRANCA");
        conta.TipoContrato = id.mid(4, 2);
        conta.NumeroContrato = id.mid(6, 7);
        conta.DigitoContrato = id.mid(13, 1);
    }
    if (correspondente == QLatin1String("320")) {
        c.RazaoSocial = texto(ced, "CEDENTE");
        c.NumeroCPFCGC = FormataNumero15(texto(ced, "CGC"));
        c.Endereco.Rua = texto(ced, "ENDERECO");
        c.Endereco.CEP = texto(ced, "CEP");
        c.Endereco.Bairro = texto(ced, "BAIRRO");
        c.Endereco.Cidade = texto(ced, "CIDADE");
        c.Endereco.Estado = texto(ced, "UF");
    }
    // Comes after the block for correspondent 320, so where both apply this street replaces the
    // one set there.
    if (classe == QLatin1String("399") && inteiro(q, "COBRANCA_REGISTRADA") == 0) {
        c.Endereco.Rua = texto(q, "ENDERECO_CEDENTE");
        c.Endereco.Complemento = texto(q, "COMPLEMENTO_CEDENTE");
    }
    conta.CodigoAgencia = texto(ag, "CODIGO_AGENCIA_DEFAULT");
    conta.DigitoAgencia = texto(ag, "DIGITO_AGENCIA_DEFAULT");
    conta.CodigoAgenciaCorrespondente = texto(ag, "CODIGO_AGENCIA_CORRESPONDENTE");
    conta.DigitoAgenciaCorrespondente = texto(ag, "DIGITO_AGENCIA_CORRESPONDENTE");
    conta.NumeroContaCorrespondente = texto(ag, "NUMERO_CONTA_CORRESPONDENTE");
    conta.DigitoContaCorrespondente = texto(ag, "DIGITO_CONTA_CORRESPONDENTE");
    conta.PostoAgencia = texto(ag, "POSTO_AGENCIA");
    t.NumeroDocumento = NomeArquivoValido(texto(q, "NUMERO_TITULO"));

    // Portfolio.
    const int registrada = inteiro(q, "COBRANCA_REGISTRADA");
    // A filled CARTEIRA_IMPRESSAO normally wins, with two exceptions: 741 is fixed at "19", and
    // 399 goes by its registration flag while TIPO_COBRANCA_CARTEIRA is 0 or null. So 399 with
    // flag 1 and type 0 gives "CSB", but with type 1 it gives the column's text. When the column
    // is null, the bank rules below decide and CARTEIRA is the last resort.
    if (!nulo(q, "CARTEIRA_IMPRESSAO")) {
        if (banco == 741)
            t.Carteira = QStringLiteral("19");
        else if (banco == 399 && registrada == 1 && inteiro(q, "TIPO_COBRANCA_CARTEIRA") == 0)
            t.Carteira = QStringLiteral("CSB");
        else if (banco == 399 && registrada == 0 && inteiro(q, "TIPO_COBRANCA_CARTEIRA") == 0)
            t.Carteira = QStringLiteral("CNR");
        else
            t.Carteira = texto(q, "CARTEIRA_IMPRESSAO");
    } else if (banco == 453) {
        t.Carteira = QStringLiteral("CS-46");
    } else if (banco == 422 && f.Metodo_Faturamento == QLatin1String("METODO_H")) {
        t.Carteira = QStringLiteral("02");
    } else if (banco == 399) {
        t.Carteira = registrada == 1 ? QStringLiteral("CSB") : QStringLiteral("CNR");
    } else if (banco == 741) {
        t.Carteira = QStringLiteral("19");
    } else {
        t.Carteira = texto(q, "CARTEIRA");
    }

    const Currency valor = moeda(q, "VALOR");
    t.ValorDocumento = valor;
    const QString& metodo = f.Metodo_Faturamento;
    const bool abatimento = metodo == QLatin1String("METODO_C") || metodo == QLatin1String("METODO_H")
        || metodo == QLatin1String("METODO_E");
    // Under option 2 the discount, abatement and daily interest are left as a new title has them.
    // Otherwise VALOR_DESCONTO goes to exactly one place: the abatement for billing methods C, H
    // and E, the discount for the rest. Only E also dates the abatement.
    if (opcaoValor != 2) {
        if (!abatimento) {
            t.DataDesconto = data(q, "DATA_DESCONTO");
            t.ValorDesconto = moeda(q, "VALOR_DESCONTO");
        } else {
            t.ValorAbatimento = moeda(q, "VALOR_DESCONTO");
            if (metodo == QLatin1String("METODO_E"))
                t.DataAbatimento = data(q, "DATA_DESCONTO");
        }
        // With Calculo_Mora METODO_C, MORA_DIARIA is a percentage of the title's value: 0.20 on
        // 1500.00 gives 3.00 a day. With other methods it is already the daily amount.
        t.ValorMoraJuros = f.Calculo_Mora == QLatin1String("METODO_C")
            ? moeda(q, "MORA_DIARIA") * valor / Currency::fromInt(100)
            : moeda(q, "MORA_DIARIA");
    }
    const QString especie = texto(q, "ESPECIE_BOLETO").trimmed();
    if (especie == QLatin1String("DM"))
        t.EspecieDocumento = edDuplicataMercantil;
    else if (especie == QLatin1String("DMI"))
        t.EspecieDocumento = edDuplicataMercantialIndicacao;

    // The instruction list (the fixed texts may make the species an invoice).
    const Observacao obs = observacao(f, opcaoValor);
    DadosInstrucoes d;
    d.observacao = obs.texto;
    d.gerarObsPadraoVariaveis = obs.gerarObsPadraoVariaveis;
    d.observacaoValorAbatimento = obs.valorAbatimento;
    d.observacaoDiasProtesto = obs.diasProtesto;
    d.metodoFaturamento = metodo;
    d.empresaLocal = inteiro(q, "EMPRESA_LOCAL");
    d.banco = banco;
    d.bancoCorrespondente = correspondente;
    d.opcaoValor = opcaoValor;
    d.valor = valor;
    d.multa = moeda(q, "MULTA");
    d.cgcCedente = texto(ced, "CGC");
    d.codigoClienteRepresentante = texto(q, "CODIGO_CLIENTE_REPRESENTANTE");
    // Goes through qlonglong so that the invoice number is written without decimals or an
    // exponent.
    d.numeroNota = nulo(q, "NOTA_SAIDA") ? QString() : QString::number(qlonglong(q.FieldByName(QStringLiteral("NOTA_SAIDA"))->AsFloat()));
    d.descontoAbatimentoBoleto = f.Q_Parametros->IsEmpty() ? 0 : inteiro(*f.Q_Parametros, "DESCONTO_ABATIMENTO_BOLETO");
    d.descontoAbatimento = moeda(q, "DESCONTO_ABATIMENTO");
    d.laser = laser;
    ComporInstrucoes(t, d);

    // Payer.
    t.Sacado.Nome = texto(q, "NOME_CLIENTE");
    // Only "F" marks a natural person, whose document is passed on unchanged; any other value,
    // null included, is treated as a company and goes through FormataNumero15.
    if (texto(q, "TIPO_INSCRICAO") == QLatin1String("F")) {
        t.Sacado.TipoInscricao = tiPessoaFisica;
        t.Sacado.NumeroCPFCGC = texto(q, "CNPJ_CLIENTE");
    } else {
        t.Sacado.TipoInscricao = tiPessoaJuridica;
        t.Sacado.NumeroCPFCGC = FormataNumero15(texto(q, "CNPJ_CLIENTE"));
    }
    t.Sacado.Endereco.Rua = texto(q, "ENDERECO");
    t.Sacado.Endereco.CEP = texto(q, "CEP");
    t.Sacado.Endereco.Bairro = texto(q, "BAIRRO");
    t.Sacado.Endereco.Cidade = texto(q, "CIDADE");
    t.Sacado.Endereco.Estado = texto(q, "UF");

    // Guarantor.
    if (!correspondente.isEmpty() || inteiro(q, "IMPRIME_SACADOR_AVALISTA") == 1) {
        // Filled in when a corresponding bank is involved, even if the print flag is off;
        // otherwise only the flag brings it in.
        t.SacadoAvalista.Nome = texto(q, "SACADOR_AVALISTA");
        t.SacadoAvalista.NumeroCPFCGC = documentoAvalista(texto(q, "SACADOR_AVALISTA_CNPJ"));
    }

    if (!f.Q_ParametrosFinanceiro->IsEmpty())
        t.ImprimeComprovanteEntrega = inteiro(*f.Q_ParametrosFinanceiro, "IMPRIME_COMPROVANTE_ENTREGA") == 1 ? aSim : aNao;

    // The seal's inputs.
    QStringList agencia;
    // The order of the columns and the separator are part of the joined text: an empty column
    // still keeps its place between two bars. Both form fields must be filled before verificaSelo
    // runs.
    for (const char* coluna : {"CODIGO_AGENCIA_DEFAULT", "DIGITO_AGENCIA_DEFAULT", "CODIGO_AGENCIA_CORRESPONDENTE",
                               "DIGITO_AGENCIA_CORRESPONDENTE", "NUMERO_CONTA_CORRESPONDENTE", "DIGITO_CONTA_CORRESPONDENTE"})
        agencia << texto(ag, coluna);
    f.V_DadosAgenciaBoleto = agencia.join(u'|');
    f.V_PostoAgencia = texto(ag, "POSTO_AGENCIA");
    return obs.texto.value_or(QString());
}

// Called for each title before its stored boleto is looked up. A title served from storage never
// reaches preencheCobBoleto, so without this the form would still hold the previous title's agency
// data and note.
void G::limpaTitulo(TF_eDocImpressaoBoleto& f)
{
    f.V_DadosAgenciaBoleto.clear();
    f.V_PostoAgencia.clear();
    f.V_ObservacaoBoleto.clear();
    f.ObservacaoValorAbatimento = 0;
    f.ObservacaoDiasProtesto = 0;
}

// Reopened for each title to be generated, since the account can change from row to row.
// preencheCobBoleto reads its agency and correspondent columns from this query.
void G::abreAgencia(TF_eDocImpressaoBoleto& f)
{
    db::Query& q = *f.Q_Impressao_Boleto_Laser;
    f.Q_AgenciaBoleto->Close();
    f.Q_AgenciaBoleto->ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).SetAsFloat(q.FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"))->AsFloat());
    if (G::nulo(q, "SEQ_CONTA_CORRESPONDENTE"))
        f.Q_AgenciaBoleto->ParamByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).SetDataType(db::FieldType::Float);
    else
        f.Q_AgenciaBoleto->ParamByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).SetAsFloat(q.FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE"))->AsFloat());
    f.Q_AgenciaBoleto->Open();
}

// Prepares the form for one title in a fixed order: bank and correspondent, agency query, our
// number, then the range warning, whose answer is not used.
void G::numeraTitulo(TF_eDocImpressaoBoleto& f)
{
    db::Query& q = *f.Q_Impressao_Boleto_Laser;
    f.Codigo_Banco = G::inteiro(q, "CODIGO_BANCO");
    f.Banco_Correspondente = G::nulo(q, "BANCO_CORRESPONDENTE") ? QVariant() : q.FieldByName(QStringLiteral("BANCO_CORRESPONDENTE"))->Value();
    abreAgencia(f);
    f.NumeroBoletoTitulo = f.ObtemNossoNumero();
    // The range belongs to whoever numbers the boleto: with a correspondent, its bank and account
    // are checked, otherwise the title's own bank and default account.
    if (!f.Banco_Correspondente.isNull())
        f.VerificaFaixaNossoNumero(f.Banco_Correspondente, q.FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE"))->Value());
    else
        f.VerificaFaixaNossoNumero(q.FieldByName(QStringLiteral("CODIGO_BANCO"))->Value(),
                                   q.FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT"))->Value());
    if (G::inteiro(q, "UTILIZA_COBREBEMX") == 1) {
        f.ImprimeBoletoCobreBemX();
        // ImprimeBoletoCobreBemX has taken over the printing, so EAbort leaves the whole run, not
        // just this title; the rows after it are not visited by the loop.
        throw EAbort();
    }
}

// ---------------------------------------------------------------------------------------------
// The run

namespace {

// The seal: a configuration changed after homologation prints nothing.
void verificaSelo(TF_eDocImpressaoBoleto& f)
{
    // Needs the form's title and agency fields filled by preencheCobBoleto. The flag is cleared
    // first and stays true after a divergence, so it can still be read once the exception has left
    // the run. The receivable title screen gets only the exception; otherwise the message is
    // followed by the divergence report.
    f.VDivergenciaHomologacao = false;
    ValidaHomologacaoBoleto(&f);
    if (!ContaDivergenciasHomologacao())
        return;
    f.VDivergenciaHomologacao = true;
    if (f.ImpressaoBoletoPelaTelaTituloReceber)
        throw ERecusaBoleto(kSeloAlterado);
    ui::MessageDlg(kSeloAlterado, ui::mtError, ui::mbOKOnly);
    auto* relatorio = new TF_Rel_DivergenciaHomologacao(nullptr);
    try {
        relatorio->Pr_ImprimeDivergenciaHomologacao();
    } catch (...) {
        relatorio->Free();
        throw;
    }
    relatorio->Free();
    throw EAbort();
}

} // namespace

// Each title either reuses its stored boleto or is numbered, filled, checked and rendered anew;
// both ways leave a path in `caminho`, which may join the print list. The answer is false when a
// notification that counts fails, or when the final print does.
bool TF_eDocImpressaoBoleto::GerarBoleto(const QString& Origem, const QString& Operacao, int OpcaoValor,
                                         const QDateTime& DataBase, const QString& Justificativa, bool regerar,
                                         bool Enviar, bool SomenteLinhaDigitavel)
{
    bool resultado = true;
    QStringList impressao;
    const bool faturamento = Origem == QLatin1String("A");

    db::Query& q = *Q_Impressao_Boleto_Laser;
    VDivergenciaHomologacao = false;
    PreparaImpressaoBoleto(q, sql_boleto_laser.split(u'\n'), faturamento ? SelecaoBoleto::NotasSaida : SelecaoBoleto::Titulos,
                           static_cast<boleto::OpcaoValor>(OpcaoValor), DataBase);

    // This test looks at the first row only; the approval test inside the loop is made for each
    // title.
    G::verificaPrimeiraLinha(*this, G::texto(q, "SUPPLIER_CODIGO_AUTORIZACAO").trimmed().isEmpty());
    G::abreParametros(*this);

    bool adicionaImpressao = false, imprimeFim = false, enviaEmail = false;
    for (; !q.Eof(); q.Next()) {
        const double titulo = q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->AsFloat();
        // An unapproved title is accepted only when just the typeable line is wanted. A refusal at
        // a later row ends the run there, with the titles before it already stored.
        if (G::texto(q, "SITUACAO_APROVACAO") != QLatin1String("A") && !SomenteLinhaDigitavel)
            G::falha(*this, kNaoAutorizada);

        if (faturamento && Enviar && G::inteiro(q, "NAO_EMITE_BOLETO_FATURAMENTO") == 1) {
            // Turns off only the print and the e-mail: the boleto is still looked up or generated
            // and stored below.
            adicionaImpressao = false;
            enviaEmail = false;
        } else if (FEnviaBoletoApenasSeNaoExistir == 1) {
            adicionaImpressao = imprimeFim = !ExisteBoletoTitulo(titulo);
            enviaEmail = Enviar;
        } else {
            adicionaImpressao = imprimeFim = true;
            enviaEmail = Enviar;
        }

        G::limpaTitulo(*this);
        // A title with a supplier authorization code is not regenerated on request: its stored
        // boleto is used, and a new one is made only when none is found.
        if (!G::texto(q, "SUPPLIER_CODIGO_AUTORIZACAO").trimmed().isEmpty())
            regerar = false;

        QString caminho;
        if (!regerar) {
            // An empty path means nothing is stored, and that sends the title into the generation
            // block below. A stored boleto draws no new number.
            caminho = carregarBoleto(titulo);
            if (!caminho.isEmpty()) {
                // For a stored boleto only operation "N" notifies the payer; other operations just
                // take the file.
                if (Operacao == QLatin1String("N")) {
                    if (GerarNotificacaoEnvioBoleto(titulo, caminho, enviaEmail)) {
                        resultado = true;
                    } else {
                        resultado = false;
                        imprimeFim = false;
                    }
                } else {
                    resultado = true;
                }
            }
        }

        if (caminho.isEmpty()) {
            G::numeraTitulo(*this);
            const QString observacao = G::preencheCobBoleto(*this, OpcaoValor, false);
            // The barcode can be built only now, since it depends on the number, bank, account,
            // value and due date filled in just above.
            const std::unique_ptr<TCobCodBar> codigo = CobBoleto->CodigoBarra();
            const QString linhaDigitavel = codigo->LinhaDigitavel();
            const QString localPagamento = CobBoleto->LocalPagamento.left(70);
            const std::array<QString, 8> linhas = LinhasInstrucao(observacao, CobBoleto->Instrucoes);

            // Placed after the filling, which supplies the data to compare, and before the PDF, so
            // a divergence leaves no file and no row. The our number drawn for the title stays
            // used.
            verificaSelo(*this);

            QStringList mensagem;
            // Another title's file in the print list keeps its content until the merge.
            caminho = boleto::GerarPDF(*CobBoleto, QStringLiteral("X"), Origem, mensagem, impressao);
            // The boleto row and the title's typeable line, committed together.
            ExecutaConfirmando([&] {
                GravaBoletoGerado(caminho, Origem, mensagem, localPagamento, linhas, linhaDigitavel, Justificativa,
                                  G::moeda(q, "VALOR"), titulo);
            });
            resultado = true;

            // The two origins treat a failed notification differently: outside invoicing the
            // answer is ignored, while for origin "A" it cancels the final print and makes the run
            // answer false. The boleto is already committed in either case.
            if (!faturamento) {
                GerarNotificacaoEnvioBoleto(titulo, caminho, enviaEmail);
            } else if (!GerarNotificacaoEnvioBoleto(titulo, enviaEmail)) {
                imprimeFim = false;
                resultado = false;
            }
        }

        if (adicionaImpressao)
            impressao << caminho;
    }

    // `Faturamento` is the form's own field, not the local `faturamento` taken from Origem. When
    // the print runs, its answer replaces the result gathered in the loop.
    if (imprimeFim && !Faturamento)
        resultado = ImprimeBoletosGerados(impressao);
    return resultado;
}

// Runs the generation for invoices with fixed choices: original value, today as base date, no
// justification and no forced regeneration. A preview passes "I", so a stored boleto is not
// notified again; one generated during the preview still goes through the notification, with
// `Enviar` deciding about the e-mail.
bool TF_eDocImpressaoBoleto::GerenciarGeracaoBoleto(TOperacaoBoleto Operacao, bool Enviar, bool SomenteLinhaDigitavel)
{
    // The host's e-document form, which would switch the origin for a preview, is absent here.
    return GerarBoleto(QStringLiteral("A"), Operacao == opVisualizar ? QStringLiteral("I") : QStringLiteral("N"), 0,
                       makeDateTime(Clock::today()), QString(), false, Enviar, SomenteLinhaDigitavel);
}

} // namespace quira
