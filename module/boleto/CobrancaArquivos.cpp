// The collection's files and report: the remittance through the bank class of the first title, the
// return through the bank class the file names, and the plain-text report of the titles.

#include "module/boleto/CobArquivos.h"
#include "module/boleto/CobFormatacao.h"
#include "module/boleto/CobRegistro.h"
#include "module/boleto/Cobranca.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/Trim.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quira::boleto {

using namespace arquivos;

namespace {

// Shared by the remittance and the return for a bank code without a registered class. arg()
// returns a filled copy, so the constant keeps its %1 for the next use.
const QString indisponivel = QStringLiteral("Processamento de arquivos remessa / retorno para o banco %1 não está disponível");

} // namespace

// Has a bank class turn the collection into lines, then writes them to NomeArquivo. The result is
// false when the bank class answers false. An empty collection, a bank without a class, an
// operation not offered and a failed write are thrown as Exception instead.
bool TCobranca::GerarRemessa()
{
    // The bank is read from titulos_[0] below, so an empty collection has to stop here.
    if (titulos_.Count() == 0)
        throw Exception(QStringLiteral("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia"));
    // A test remittance stays a test. Another value, such as the tmRetorno left by LerRetorno,
    // becomes tmRemessa. The change comes before the bank checks, so it remains even when one of
    // them throws.
    if (TipoMovimento != tmRemessa && TipoMovimento != tmRemessaTeste)
        TipoMovimento = tmRemessa;

    // The first title decides the bank class for the whole collection; the banks of the other
    // titles are not compared here.
    const QString codigo = Formatar(titulos_[0].Cedente.ContaBancaria.Banco.Codigo(), 3);
    const TCobBancoBase* banco = CobRegistro::Localizar(codigo);
    if (!banco)
        throw Exception(indisponivel.arg(codigo));
    // A class can be registered without offering this operation. Asking Publica first gives that
    // case its own message, apart from the one for an unknown bank.
    if (!banco->Publica(TCobBancoBase::Operacao::GerarRemessa))
        throw Exception(QStringLiteral("A geração de arquivo remessa para o banco %1 não está disponível").arg(codigo));

    QStringList remessa;
    // The bank class receives the whole collection and fills remessa. The file is not opened until
    // it has answered, so a false result or an exception from it leaves the file of that name as
    // it was.
    const bool gerada = banco->GerarRemessa(*this, remessa);
    if (!gerada)
        return false;

    // The file appears whole or not at all: a failing disk leaves any earlier file of that name as it was.
    const QByteArray conteudo = ConteudoDoArquivo(remessa);
    QSaveFile arquivo(NomeArquivo);
    // The order matters: open, write, commit. Comparing the written count with the size catches a
    // short write, and commit is what puts the new content under the final name. If a step fails,
    // the later ones are skipped and QSaveFile drops its temporary file when the exception
    // unwinds.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo remessa %1: %2").arg(NomeArquivo, arquivo.errorString()));
    return true;
}

// Reads NomeArquivo, works out layout and bank code from its first line, and hands the lines to
// that bank's class. False means too few lines or a bank class that answered false; a missing
// file, an unknown header or an unsupported bank throws.
bool TCobranca::LerRetorno()
{
    // Cleared before the checks, so a failed read leaves an empty collection and not the titles of
    // an earlier file.
    titulos_.Clear();
    // isFile is also false for a directory, which therefore gets the same message as a missing
    // file. A file that exists but can't be opened gets the other message below, with the system's
    // reason.
    if (!QFileInfo(NomeArquivo).isFile())
        throw Exception(QStringLiteral("O arquivo %1 não foi localizado").arg(NomeArquivo));
    QFile arquivo(NomeArquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler o arquivo retorno %1: %2").arg(NomeArquivo, arquivo.errorString()));
    const QStringList retorno = LinhasDoArquivo(arquivo.readAll());
    // Two lines or fewer leave no room for a title between an opening and a closing record. An
    // empty file ends here too, so first() below has a line to return. LayoutArquivo and
    // TipoMovimento keep their earlier values on this path.
    if (retorno.size() <= 2)
        return false;

    const QString& primeira = retorno.first();
    QString codigo;
    // The length of the first line alone chooses the layout, and it must match exactly: a line of
    // 239 or 401 characters goes to the last branch and is refused.
    if (primeira.size() == 240) {
        LayoutArquivo = laCNAB240;
        // mid counts from 0, so this is column 143 of the header; it must hold 2 for the file to
        // pass as a return. The bank code is then taken from columns 1 to 3.
        if (primeira.mid(142, 1) != u"2")
            throw Exception(NomeArquivo + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240"));
        codigo = primeira.mid(0, 3);
    } else if (primeira.size() == 400) {
        LayoutArquivo = laCNAB400;
        // The first 19 characters must match exactly, capitals included. The bank code then comes
        // from columns 77 to 79.
        if (primeira.mid(0, 19) != u"02RETORNO01COBRANCA")
            throw Exception(NomeArquivo + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB400"));
        codigo = primeira.mid(76, 3);
    } else {
        // The layout is stored before the throw, so after this failure the collection reports
        // laOutro and no longer the layout of an earlier file.
        LayoutArquivo = laOutro;
        throw Exception(NomeArquivo + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400"));
    }
    // Reached only once the header has passed, so a refused file leaves the previous movement
    // type. A tmRetornoTeste set by the caller is replaced as well.
    TipoMovimento = tmRetorno;

    // The name is looked up as read: a code with blanks or letters finds no class.
    const TCobBancoBase* banco = CobRegistro::LocalizarPorNome(QStringLiteral("TCobBanco") + codigo);
    if (!banco)
        throw Exception(indisponivel.arg(codigo));
    // As in GerarRemessa, a class may exist without offering this operation, so it is asked before
    // the call.
    if (!banco->Publica(TCobBancoBase::Operacao::LerRetorno))
        throw Exception(QStringLiteral("O processamento de arquivo retorno do banco %1 não está disponível").arg(codigo));
    // A bank that reads nothing answers false, and so does the collection.
    return banco->LerRetorno(*this, retorno);
}

namespace {

// Money for the report: the mask asks for grouped thousands and two decimals, with at least one
// digit before them, so zero still shows as a number.
QString valor(const Currency& v)
{
    return formatFloat(QStringLiteral("#,##0.00"), v);
}

QString data(const QDate& d)
{
    return formatDateTime(ShortDateFormat, d);
}

// Currency() is zero and the test is strict, so zero and negative amounts both count as not filled
// in and get no line of their own.
bool positivo(const Currency& v)
{
    return v > Currency();
}

// Gives the report's wording for an occurrence. A value without a case falls to the default text,
// so a newly added occurrence prints as unidentified until it gets a case here.
QString textoOcorrencia(TTipoOcorrencia o)
{
    switch (o) {
    case toRemessaRegistrar: return QStringLiteral("Registrar o título no banco");
    case toRemessaBaixar: return QStringLiteral("Baixar o título no banco");
    case toRemessaDebitarEmConta: return QStringLiteral("Debitar em conta");
    case toRemessaConcederAbatimento: return QStringLiteral("Conceder abatimento");
    case toRemessaCancelarAbatimento: return QStringLiteral("Cancelar abatimento");
    case toRemessaConcederDesconto: return QStringLiteral("Conceder desconto");
    case toRemessaCancelarDesconto: return QStringLiteral("Cancelar desconto");
    case toRemessaAlterarVencimento: return QStringLiteral("Alterar vencimento");
    case toRemessaProtestar: return QStringLiteral("Protestar o título");
    case toRemessaCancelarInstrucaoProtesto: return QStringLiteral("Cancelar instrução de protesto");
    case toRemessaDispensarJuros: return QStringLiteral("Dispensar juros");
    case toRemessaAlterarNomeEnderecoSacado: return QStringLiteral("Alterar nome e endereço do sacado");
    case toRemessaOutrasOcorrencias: return QStringLiteral("Outras ocorrências de remessa");
    case toRetornoRegistroConfirmado: return QStringLiteral("Registro do título foi confirmado");
    case toRetornoRegistroRecusado: return QStringLiteral("Registro do título foi recusado");
    case toRetornoComandoRecusado: return QStringLiteral("Comando recusado");
    case toRetornoLiquidado: return QStringLiteral("O título foi liquidado");
    case toRetornoBaixado: return QStringLiteral("O título foi baixado");
    case toRetornoRecebimentoInstrucaoBaixar: return QStringLiteral("Recebimento de instrução para baixar título");
    case toRetornoBaixaOuLiquidacaoEstornada: return QStringLiteral("Baixa / liquidação estornada");
    case toRetornoTituloEmSer: return QStringLiteral("Título em ser");
    case toRetornoRecebimentoInstrucaoConcederAbatimento: return QStringLiteral("Recebimento de instrução para conceder abatimento");
    case toRetornoAbatimentoConcedido: return QStringLiteral("Abatimento concedido");
    case toRetornoRecebimentoInstrucaoCancelarAbatimento: return QStringLiteral("Recebimento de instrução para cancelar abatimento");
    case toRetornoAbatimentoCancelado: return QStringLiteral("Abatimento cancelado");
    case toRetornoRecebimentoInstrucaoConcederDesconto: return QStringLiteral("Recebimento de instrução para conceder desconto");
    case toRetornoDescontoConcedido: return QStringLiteral("Desconto concedido");
    case toRetornoRecebimentoInstrucaoCancelarDesconto: return QStringLiteral("Recebimento de instrução para cancelar desconto");
    case toRetornoDescontoCancelado: return QStringLiteral("Desconto cancelado");
    case toRetornoRecebimentoInstrucaoAlterarDados: return QStringLiteral("Recebimento de instrução para alterar dados");
    case toRetornoDadosAlterados: return QStringLiteral("Dados alterados");
    case toRetornoRecebimentoInstrucaoAlterarVencimento: return QStringLiteral("Recebimento de instrução para alterar vencimento");
    case toRetornoVencimentoAlterado: return QStringLiteral("Vencimento alterado");
    case toRetornoRecebimentoInstrucaoProtestar: return QStringLiteral("Recebimento de instrução para protestar título");
    case toRetornoProtestado: return QStringLiteral("Título protestado");
    case toRetornoRecebimentoInstrucaoSustarProtesto: return QStringLiteral("Recebimento de instrução para sustar protesto");
    case toRetornoProtestoSustado: return QStringLiteral("Protesto sustado");
    case toRetornoDebitoEmConta: return QStringLiteral("Debitado em conta");
    case toRetornoRecebimentoInstrucaoAlterarNomeSacado: return QStringLiteral("Recebimento de instrução para alterar nome do sacado");
    case toRetornoNomeSacadoAlterado: return QStringLiteral("Nome do sacado alterado");
    case toRetornoRecebimentoInstrucaoAlterarEnderecoSacado: return QStringLiteral("Recebimento instrução para alterar endereço do sacado");
    case toRetornoEnderecoSacadoAlterado: return QStringLiteral("Endereço do sacado alterado");
    case toRetornoEncaminhadoACartorio: return QStringLiteral("Título encaminhado para cartório");
    case toRetornoRetiradoDeCartorio: return QStringLiteral("Título retirado do cartório");
    case toRetornoRecebimentoInstrucaoDispensarJuros: return QStringLiteral("Recebimento de instrucão para dispensar juros");
    case toRetornoJurosDispensados: return QStringLiteral("Juros dispensados");
    case toRetornoManutencaoTituloVencido: return QStringLiteral("Manutenção de título vencido");
    case toRetornoRecebimentoInstrucaoAlterarTipoCobranca: return QStringLiteral("Recebimento de instrução para alterar tipo de cobrança");
    case toRetornoTipoCobrancaAlterado: return QStringLiteral("Tipo de cobrança alterado");
    case toRetornoDespesasProtesto: return QStringLiteral("Despesas com protesto");
    case toRetornoDespesasSustacaoProtesto: return QStringLiteral("Despesas com sustação de protesto");
    case toRetornoProtestoOuSustacaoEstornado: return QStringLiteral("Protesto ou sustação estornado");
    case toRetornoDebitoTarifas: return QStringLiteral("Débito de tarifas");
    case toRetornoOutrasOcorrencias: return QStringLiteral("Outra ocorrência de retorno");
    default: return QStringLiteral("Outra ocorrência não identificada");
    }
}

// Appends the block of one party. cedente is given for the beneficiary and null for the payer; it
// adds the line with the beneficiary code, which TCobPessoa itself is not asked for.
void pessoa(QStringList& linhas, const TCobPessoa& p, const TCobCedente* cedente)
{
    switch (p.TipoInscricao) {
    case tiPessoaFisica:
        linhas << QStringLiteral(" Nome / CPF      : ") + p.Nome + QStringLiteral(" / ")
                + FormatarMascara(u"!###\\.###\\.###\\.###\\-##;0; ", p.NumeroCPFCGC);
        break;
    case tiPessoaJuridica:
        linhas << QStringLiteral(" Nome / CNPJ     : ") + p.Nome + QStringLiteral(" / ")
                + FormatarMascara(u"!##\\.###\\.###\\/####\\-##;0; ", p.NumeroCPFCGC);
        break;
    // With neither of the two known kinds, the number has no fixed shape, so it is printed as
    // stored.
    default:
        linhas << QStringLiteral(" Nome / Inscrição: ") + p.Nome + QStringLiteral(" / ") + p.NumeroCPFCGC;
    }

    const TCobEndereco& e = p.Endereco;
    // One filled part is enough to print the line. The separators are fixed, so the empty parts
    // still leave their blanks and hyphens.
    if (!trimControls(e.Rua + e.Numero + e.Complemento + e.Bairro + e.Cidade + e.Estado.texto() + e.CEP.texto()).isEmpty())
        linhas << QStringLiteral(" Endereço        : ") + e.Rua + u' ' + e.Numero + u' ' + e.Complemento + QStringLiteral(" - ")
                + e.Bairro + QStringLiteral(" - ") + e.Cidade + QStringLiteral(" - ") + e.Estado.texto()
                + QStringLiteral(" - ") + FormatarMascara(u"#####\\-##;0; ", e.CEP.texto());

    const TCobContaBancaria& c = p.ContaBancaria;
    // The bank code decides: without it, an agency or account number that is filled in is not
    // printed either.
    if (!trimControls(c.Banco.Codigo()).isEmpty())
        linhas << QStringLiteral(" Banco/Ag./Conta : ") + c.Banco.Codigo() + u'-' + c.Banco.Digito() + QStringLiteral(" - ")
                + c.Banco.Nome() + QStringLiteral(" / ") + trimControls(c.CodigoAgencia) + QStringLiteral(" / ")
                + trimControls(c.NumeroConta) + u'-' + trimControls(c.DigitoConta);

    // Code and digit are tested together, so a digit alone still gives a line. The null test comes
    // first because the payer passes no cedente.
    if (cedente && !trimControls(cedente->CodigoCedente + cedente->DigitoCodigoCedente).isEmpty())
        linhas << QStringLiteral(" Código cedente  : ") + trimControls(cedente->CodigoCedente) + u'-'
                + trimControls(cedente->DigitoCodigoCedente);
}

// Appends one title's block. Most fields appear only when filled in, through the three helpers
// below; occurrence, document value and the two party headings are printed in every case.
void titulo(QStringList& linhas, const TCobTitulo& t)
{
    // The helpers take their labels as narrow literals, hence fromUtf8 for the accents. The blank
    // test uses the trimmed text, but the text is printed as it stands.
    const auto seTexto = [&](const char* rotulo, const QString& texto) {
        if (!trimControls(texto).isEmpty())
            linhas << QString::fromUtf8(rotulo) + texto;
    };
    const auto seData = [&](const char* rotulo, const QDate& d) {
        if (d.isValid())
            linhas << QString::fromUtf8(rotulo) + data(d);
    };
    const auto seValor = [&](const char* rotulo, const Currency& v) {
        if (positivo(v))
            linhas << QString::fromUtf8(rotulo) + valor(v);
    };

    linhas << QString() << QStringLiteral("Tipo ocorrência  : ") + textoOcorrencia(t.TipoOcorrencia);
    seTexto("Motivo rejeição  : ", t.MotivoRejeicaoComando);
    seTexto("Seu número       : ", t.SeuNumero);
    // Not done with seTexto because the check digit may follow. It is calculated only when the
    // account asks for it with ImprimirDigitoBoleto equal to 1; otherwise the number stands alone.
    if (!trimControls(t.NossoNumero).isEmpty())
        linhas << QStringLiteral("Nosso número     : ") + t.NossoNumero
                + (t.Cedente.ContaBancaria.ImprimirDigitoBoleto == 1 ? u'-' + t.CalcularDigitoNossoNumero() : QString());
    seTexto("Carteira         : ", t.Carteira);
    seTexto("Número documento : ", t.NumeroDocumento);
    seData("Data documento   : ", t.DataDocumento);
    seData("Data vencimento  : ", t.DataVencimento);
    seData("Data ocorrência  : ", t.DataOcorrencia);
    seData("Data crédito     : ", t.DataCredito);
    // Printed without the positive test, so a title with value zero still shows its value.
    linhas << QStringLiteral("Valor documento  : ") + valor(t.ValorDocumento);
    seValor("Despesa cobrança : ", t.ValorDespesaCobranca);
    seData("Abatimento até   : ", t.DataAbatimento);
    seValor("Valor abatimento : ", t.ValorAbatimento);
    // The same amount is worded in two ways: with a valid date, as a limit date followed by a
    // daily value; without one, as a plain discount. The interest below follows the same pattern.
    if (positivo(t.ValorDesconto)) {
        if (t.DataDesconto.isValid())
            linhas << QStringLiteral("Desconto até     : ") + data(t.DataDesconto)
                   << QStringLiteral("Vr. desconto/dia : ") + valor(t.ValorDesconto);
        else
            linhas << QStringLiteral("Valor desconto   : ") + valor(t.ValorDesconto);
    }
    if (positivo(t.ValorMoraJuros)) {
        if (t.DataMoraJuros.isValid())
            linhas << QStringLiteral("Juros a partir de: ") + data(t.DataMoraJuros)
                   << QStringLiteral("Valor juros/dia  : ") + valor(t.ValorMoraJuros);
        else
            linhas << QStringLiteral("Valor mora/juros : ") + valor(t.ValorMoraJuros);
    }
    seValor("Outros acréscimos: ", t.ValorOutrosCreditos);
    seValor("Valor IOF        : ", t.ValorIOF);
    // Worked out here from the title's fields, and only when a credit date exists. For example,
    // 1000 less 5 of charges, 10 of abatement and 20 of discount, plus 3 of interest and 4 of
    // other credits, less 2 of other expenses, gives 970. The fields enter with their sign, even
    // where the positive test gave them no line above.
    if (t.DataCredito.isValid())
        linhas << QStringLiteral("Valor do crédito : ")
                + valor(t.ValorDocumento - t.ValorDespesaCobranca - t.ValorAbatimento - t.ValorDesconto + t.ValorMoraJuros
                        + t.ValorOutrosCreditos - t.ValorOutrasDespesas);
    seData("Protestar em     : ", t.DataProtesto);
    seData("Baixar em        : ", t.DataBaixa);

    linhas << QStringLiteral("CEDENTE");
    // The same object is passed twice: as the person to print and as the source of the beneficiary
    // code.
    pessoa(linhas, t.Cedente, &t.Cedente);
    linhas << QStringLiteral("SACADO");
    pessoa(linhas, t.Sacado, nullptr);

    // The instructions are joined into a single entry, so one element of the report list can hold
    // several line breaks. Code that counts elements does not count printed lines.
    const QString instrucoes = t.Instrucoes.join(u'\n');
    if (!trimControls(instrucoes).isEmpty())
        linhas << QStringLiteral("<INSTRUÇÕES>     :") << instrucoes;
    linhas << QString() << QString(80, u'-');
}

} // namespace

// Returns the report as a list and writes no file. The header comes from the collection's own
// fields, followed by one block per title in collection order; an empty collection gives the
// header alone.
QStringList TCobranca::GerarRelatorio() const
{
    QStringList linhas;
    linhas << QString(80, u'=') << QString();
    linhas << QStringLiteral("Nome do arquivo  : ") + NomeArquivo;
    linhas << QStringLiteral("Número do arquivo: ") + QString::number(NumeroArquivo);
    linhas << QStringLiteral("Data do arquivo  : ") + formatDateTime(ShortDateFormat + u' ' + LongTimeFormat, DataArquivo);
    // Layout and movement type each have a default, so a value without a case still prints its
    // line, as Outro.
    switch (LayoutArquivo) {
    case laCNAB240: linhas << QStringLiteral("Layout do arquivo: CNAB240"); break;
    case laCNAB400: linhas << QStringLiteral("Layout do arquivo: CNAB400"); break;
    default: linhas << QStringLiteral("Layout do arquivo: Outro");
    }
    switch (TipoMovimento) {
    case tmRemessa: linhas << QStringLiteral("Tipo de movimento: Remessa"); break;
    case tmRetorno: linhas << QStringLiteral("Tipo de movimento: Retorno"); break;
    case tmRemessaTeste: linhas << QStringLiteral("Tipo de movimento: Remessa - Teste"); break;
    case tmRetornoTeste: linhas << QStringLiteral("Tipo de movimento: Retorno - Teste"); break;
    default: linhas << QStringLiteral("Tipo de movimento: Outro");
    }
    linhas << QString() << QString(80, u'=');
    for (int i = 0; i < titulos_.Count(); ++i)
        titulo(linhas, titulos_[i]);
    return linhas;
}

} // namespace quira::boleto
