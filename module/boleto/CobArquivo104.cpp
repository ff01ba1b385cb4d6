// The collection files of bank 104: CNAB 240 (file header, one batch of P and Q segments, trailers)
// and CNAB 400.

#include "module/boleto/CobArquivos.h"
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"

namespace quira::boleto {

using namespace campos;
using namespace arquivos;

namespace {

// Written in columns 1 to 3 of the CNAB 240 records below and compared with the bank code of
// titles and return files.
const QString codigo104 = QStringLiteral("104");

// Beneficiary type for the file and batch headers. Types other than person and company become 3
// here but 9 in inscricaoSacado, so the two functions cannot be merged.
QString inscricaoHeader(TTipoInscricao tipo)
{
    switch (tipo) {
    case tiPessoaFisica: return QStringLiteral("1");
    case tiPessoaJuridica: return QStringLiteral("2");
    default: return QStringLiteral("3");
    }
}

// Payer type for segment Q, where the fallback is 9.
QString inscricaoSacado(TTipoInscricao tipo)
{
    switch (tipo) {
    case tiPessoaFisica: return QStringLiteral("1");
    case tiPessoaJuridica: return QStringLiteral("2");
    default: return QStringLiteral("9");
    }
}

// Reads the type back for both beneficiary and payer. The match is exact, so a blank, a 3 or a 9
// ends as tiOutro.
TTipoInscricao inscricaoLida(const QString& codigo)
{
    return codigo == u"1" ? tiPessoaFisica : codigo == u"2" ? tiPessoaJuridica : tiOutro;
}

// Movement code for columns 16 and 17 of both segments of a title, which have to agree. An
// occurrence without a code stops the remittance with the title's identification, so that no wrong
// instruction is sent to the bank.
QString movimento(const TCobTitulo& t)
{
    switch (t.TipoOcorrencia) {
    case toRemessaRegistrar: return QStringLiteral("01");
    case toRemessaBaixar: return QStringLiteral("02");
    case toRemessaConcederAbatimento: return QStringLiteral("04");
    case toRemessaCancelarAbatimento: return QStringLiteral("05");
    case toRemessaAlterarVencimento: return QStringLiteral("06");
    case toRemessaConcederDesconto: return QStringLiteral("07");
    case toRemessaCancelarDesconto: return QStringLiteral("08");
    case toRemessaProtestar: return QStringLiteral("09");
    case toRemessaCancelarInstrucaoProtesto: return QStringLiteral("10");
    // Two different occurrences share code 31, so the code alone does not tell them apart.
    case toRemessaDispensarJuros:
    case toRemessaAlterarNomeEnderecoSacado: return QStringLiteral("31");
    default:
        throw Exception(QStringLiteral("Ocorrência inválida em remessa - ") + IdentificacaoTitulo(t));
    }
}

// Gives the two characters of columns 61 and 62 of segment P together. The switch has no default,
// which lets a compiler warn when a new enumerator lacks a case; a value outside the cases reaches
// the throw below it.
QString emissao(const TCobTitulo& t)
{
    switch (t.EmissaoBoleto) {
    case ebBancoEmite: return QStringLiteral("11");
    case ebClienteEmite: return QStringLiteral("22");
    case ebBancoReemite: return QStringLiteral("41");
    case ebBancoNaoReemite: return QStringLiteral("52");
    }
    throw Exception(QStringLiteral("Identificação inválida de emissão de boleto em remessa - ") + IdentificacaoTitulo(t));
}

// Document kind for columns 107 and 108 of segment P. Unlike movimento, a kind without a code of
// its own does not stop the file: it is sent as 99.
QString especie(TEspecieDocumento e)
{
    switch (e) {
    case edCheque: return QStringLiteral("01");
    case edDuplicataMercantil: return QStringLiteral("02");
    case edDuplicataMercantialIndicacao: return QStringLiteral("03");
    case edDuplicataServico: return QStringLiteral("04");
    case edDuplicataServicoIndicacao: return QStringLiteral("05");
    case edDuplicataRural: return QStringLiteral("06");
    case edLetraCambio: return QStringLiteral("07");
    case edNotaCreditoComercial: return QStringLiteral("08");
    case edNotaCreditoExportacao: return QStringLiteral("09");
    case edNotaCreditoIndustrial: return QStringLiteral("10");
    case edNotaCreditoRural: return QStringLiteral("11");
    case edNotaPromissoria: return QStringLiteral("12");
    case edNotaPromissoriaRural: return QStringLiteral("13");
    case edTriplicataMercantil: return QStringLiteral("14");
    case edTriplicataServico: return QStringLiteral("15");
    case edNotaSeguro: return QStringLiteral("16");
    case edRecibo: return QStringLiteral("17");
    case edFatura: return QStringLiteral("18");
    case edNotaDebito: return QStringLiteral("19");
    case edApoliceSeguro: return QStringLiteral("20");
    case edMensalidadeEscolar: return QStringLiteral("21");
    case edParcelaConsorcio: return QStringLiteral("22");
    default: return QStringLiteral("99");
    }
}

// Translates the occurrence code of segment T. Several codes fall together: 3 and 30 both mean
// refused, 6 and 17 both mean settled. A code not listed becomes toRetornoOutrasOcorrencias, and
// the CNAB 240 reader does not store the number itself, so a new code has to be added here to be
// told apart.
TTipoOcorrencia ocorrencia240(qint64 codigo)
{
    switch (codigo) {
    case 2: return toRetornoRegistroConfirmado;
    case 3:
    case 30: return toRetornoRegistroRecusado;
    case 6:
    case 17: return toRetornoLiquidado;
    case 9: return toRetornoBaixado;
    case 12: return toRetornoRecebimentoInstrucaoConcederAbatimento;
    case 13: return toRetornoRecebimentoInstrucaoCancelarAbatimento;
    case 14: return toRetornoRecebimentoInstrucaoAlterarVencimento;
    case 19: return toRetornoRecebimentoInstrucaoProtestar;
    case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23: return toRetornoEncaminhadoACartorio;
    case 24: return toRetornoRetiradoDeCartorio;
    case 25: return toRetornoProtestado;
    case 26: return toRetornoComandoRecusado;
    case 27: return toRetornoRecebimentoInstrucaoAlterarDados;
    case 28: return toRetornoDebitoTarifas;
    case 36: return toRetornoRecebimentoInstrucaoConcederDesconto;
    case 37: return toRetornoRecebimentoInstrucaoCancelarDesconto;
    case 43: return toRetornoProtestoOuSustacaoEstornado;
    case 44: return toRetornoBaixaOuLiquidacaoEstornada;
    case 45: return toRetornoDadosAlterados;
    default: return toRetornoOutrasOcorrencias;
    }
}

// The CNAB 400 codes are numbered differently, so the two tables cannot be shared: 2 is a
// confirmed registration in CNAB 240 but a write-off here, and 3 is a refusal there but a granted
// rebate here.
TTipoOcorrencia ocorrencia400(qint64 codigo)
{
    switch (codigo) {
    case 1: return toRetornoRegistroConfirmado;
    case 2:
    case 23:
    case 24: return toRetornoBaixado;
    case 3: return toRetornoAbatimentoConcedido;
    case 4: return toRetornoAbatimentoCancelado;
    case 5: return toRetornoVencimentoAlterado;
    case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 30: return toRetornoDadosAlterados;
    case 20: return toRetornoTituloEmSer;
    case 21:
    case 22: return toRetornoLiquidado;
    case 25: return toRetornoProtestado;
    case 26: return toRetornoEncaminhadoACartorio;
    case 27: return toRetornoProtestoSustado;
    case 28:
    case 29: return toRetornoProtestoOuSustacaoEstornado;
    case 31:
    case 32: return toRetornoDebitoTarifas;
    case 33: return toRetornoBaixaOuLiquidacaoEstornada;
    case 99: return toRetornoRegistroRecusado;
    default: return toRetornoOutrasOcorrencias;
    }
}

// The account digit of bank 104: modulo 11 of the agency and the account.
QString digitoAgenciaConta(const TCobContaBancaria& c)
{
    // Uses the widths 5 and 12 with which the agency and the account are written in the records,
    // 17 positions in all. The separate agency and account digits are not part of the calculation.
    return M11(F(c.CodigoAgencia, 5) + F(c.NumeroConta, 12), 9);
}

// Compares the bank code at width 3 with 104 and throws, naming the title's number, when they
// differ. GerarRemessaCNAB240 runs it on the first title before writing the header and then on
// each title in the loop.
void verificaBanco240(const TCobTitulo& t)
{
    if (F(t.Cedente.ContaBancaria.Banco.Codigo(), 3) != codigo104)
        throw Exception(QStringLiteral("O título (Nosso Número: %1) não pertence ao banco %2 (%3)")
                            .arg(t.NossoNumero, codigo104, QStringLiteral("Caixa Econ. Federal")));
}

QString mensagemBancoRetorno()
{
    return QStringLiteral("Este não é um retorno de cobrança do banco %1 - %2").arg(codigo104, QStringLiteral("Caixa Econ. Federal"));
}

// Has to run before a reader calls first(), which must not be called on an empty list. LerRetorno
// and both layout readers do so, and the readers therefore also work when called directly.
void falhaRetornoVazio(const QStringList& retorno)
{
    if (retorno.isEmpty())
        throw Exception(QStringLiteral("O retorno está vazio. Não há dados para processar"));
}

// Builds the first of the two records of a title. The index i counts from zero, and the record
// number is 2 * i + 1: titles 0 and 1 give P records 1 and 3, with Q records 2 and 4 between and
// after them.
QString segmentoP(const TCobTitulo& t, int i)
{
    const TCobContaBancaria& c = t.Cedente.ContaBancaria;
    // These two flags keep code, date and amount consistent. Without interest the record gets code
    // 4 with zeros for date and amount; without a discount it gets code 0 with zeros.
    const bool juros = t.ValorMoraJuros > Currency();
    const bool desconto = t.ValorDesconto > Currency();
    // Both periods are counted from the due date and passed to VerificaPrazos before the record is
    // built. They end up in fields of two and three positions, columns 222 and 225.
    const int diasProtesto = DiasAposVencimento(t, t.DataProtesto);
    const int diasBaixa = DiasAposVencimento(t, t.DataBaixa);
    VerificaPrazos(t, diasProtesto, diasBaixa);
    // An entry gives the first column, counted from 1, the width and the text. The entries join
    // without gaps up to column 240, so a change of width moves all that follow. A period above
    // zero sets its code to 1: protest five days after the due date gives 1 and 05, while no
    // protest gives 3 and 00.
    return Registro("segmento P", 240,
                    {{1, 3, codigo104},
                     {4, 4, QStringLiteral("0001")},
                     {8, 1, QStringLiteral("3")},
                     {9, 5, F(QString::number(2 * i + 1), 5)},
                     {14, 1, QStringLiteral("P")},
                     {15, 1, Brancos(1)},
                     {16, 2, movimento(t)},
                     {18, 5, F(c.CodigoAgencia, 5)},
                     {23, 1, F(c.DigitoAgencia, 1)},
                     {24, 12, F(c.NumeroConta, 12)},
                     {36, 1, F(c.DigitoConta, 1)},
                     {37, 1, digitoAgenciaConta(c)},
                     {38, 9, Brancos(9)},
                     {47, 11, F(t.NossoNumero, 11)},
                     {58, 1, QStringLiteral("1")},
                     {59, 1, QStringLiteral("1")},
                     {60, 1, QStringLiteral("1")},
                     {61, 2, emissao(t)},
                     {63, 11, F(t.SeuNumero, 11)},
                     {74, 4, Brancos(4)},
                     {78, 8, Data8(t.DataVencimento)},
                     {86, 15, Valor(t.ValorDocumento, 15)},
                     {101, 5, QStringLiteral("00000")},
                     {106, 1, Brancos(1)},
                     {107, 2, especie(t.EspecieDocumento)},
                     {109, 1, t.AceiteDocumento == adSim ? QStringLiteral("A") : QStringLiteral("N")},
                     {110, 8, Data8(t.DataDocumento)},
                     {118, 1, juros ? QStringLiteral("1") : QStringLiteral("4")},
                     {119, 8, juros ? Data8(t.DataMoraJuros) : Zeros(8)},
                     {127, 15, juros ? Valor(t.ValorMoraJuros, 15) : Zeros(15)},
                     {142, 1, desconto ? QStringLiteral("1") : QStringLiteral("0")},
                     {143, 8, desconto ? Data8(t.DataDesconto) : Zeros(8)},
                     {151, 15, desconto ? Valor(t.ValorDesconto, 15) : Zeros(15)},
                     {166, 15, Valor(t.ValorIOF, 15)},
                     {181, 15, Valor(t.ValorAbatimento, 15)},
                     {196, 25, FL(t.SeuNumero, 25, u' ')},
                     {221, 1, diasProtesto > 0 ? QStringLiteral("1") : QStringLiteral("3")},
                     {222, 2, diasProtesto > 0 ? F(QString::number(diasProtesto), 2) : QStringLiteral("00")},
                     {224, 1, diasBaixa > 0 ? QStringLiteral("1") : QStringLiteral("2")},
                     {225, 3, diasBaixa > 0 ? F(QString::number(diasBaixa), 3) : QStringLiteral("000")},
                     {228, 2, QStringLiteral("09")},
                     {230, 10, Brancos(10)},
                     {240, 1, Brancos(1)}},
                    IdentificacaoTitulo(t));
}

// Builds the payer's record, which goes directly after segment P of the same title. It takes the
// same i and numbers itself 2 * i + 2, so both calls must receive the same index.
QString segmentoQ(const TCobTitulo& t, int i)
{
    const TCobEndereco& e = t.Sacado.Endereco;
    // Text fields are filled with blanks on the right, but the postal code is filled with zeros on
    // the right: 01310 becomes 01310000.
    return Registro("segmento Q", 240,
                    {{1, 3, codigo104},
                     {4, 4, QStringLiteral("0001")},
                     {8, 1, QStringLiteral("3")},
                     {9, 5, F(QString::number(2 * i + 2), 5)},
                     {14, 1, QStringLiteral("Q")},
                     {15, 1, Brancos(1)},
                     {16, 2, movimento(t)},
                     {18, 1, inscricaoSacado(t.Sacado.TipoInscricao)},
                     {19, 15, F(t.Sacado.NumeroCPFCGC, 15)},
                     {34, 40, FL(t.Sacado.Nome, 40, u' ')},
                     {74, 40, FL(LinhaEndereco(e), 40, u' ')},
                     {114, 15, FL(e.Bairro, 15, u' ')},
                     {129, 8, FL(e.CEP, 8, u'0')},
                     {137, 15, FL(e.Cidade, 15, u' ')},
                     {152, 2, FS(e.Estado, 2)},
                     {154, 1, QStringLiteral("0")},
                     {155, 15, Zeros(15)},
                     {170, 40, Brancos(40)},
                     {210, 3, Brancos(3)},
                     {213, 20, Brancos(20)},
                     {233, 8, Brancos(8)}},
                    IdentificacaoTitulo(t));
}

} // namespace

// Chooses the writer by the layout set in the collection. Both writers either return true or
// throw, so false comes only from an unsupported layout.
bool TCobBanco104::GerarRemessa(TCobranca& cobranca, QStringList& remessa) const
{
    switch (cobranca.LayoutArquivo) {
    case laCNAB240: return GerarRemessaCNAB240(cobranca, remessa);
    case laCNAB400: return GerarRemessaCNAB400(cobranca, remessa);
    default: return false;   // no layout of this bank: nothing written, so no file is saved
    }
}

// Finds the layout from the length of the first line and overwrites the one set in the collection.
// The titles are cleared by the layout readers, so a file with another line length throws while
// the old titles are still in place.
bool TCobBanco104::LerRetorno(TCobranca& cobranca, const QStringList& retorno) const
{
    falhaRetornoVazio(retorno);
    const qsizetype tamanho = retorno.first().size();
    if (tamanho == 240) {
        cobranca.LayoutArquivo = laCNAB240;
        return LerRetornoCNAB240(cobranca, retorno);
    }
    if (tamanho == 400) {
        cobranca.LayoutArquivo = laCNAB400;
        return LerRetornoCNAB400(cobranca, retorno);
    }
    // Set before the throw, so that the collection does not keep the layout of an earlier file.
    cobranca.LayoutArquivo = laOutro;
    throw Exception(QStringLiteral("Tamanho de registro inválido: %1").arg(tamanho));
}

// Writes file header, batch header, a P and a Q record per title, batch trailer and file trailer.
// The order matters because the trailers take their counts from the size of remessa at that
// moment, so the list may hold nothing but this file's records. Both headers take the beneficiary
// from the first title, while the P records take the account from their own title.
bool TCobBanco104::GerarRemessaCNAB240(TCobranca& cobranca, QStringList& remessa) const
{
    const TCobTitulo& primeiro = IniciaRemessa(cobranca, remessa);
    const TCobTituloList& titulos = cobranca.Titulos();
    verificaBanco240(primeiro);

    const TCobCedente& cedente = primeiro.Cedente;
    const TCobContaBancaria& c = cedente.ContaBancaria;
    const QString inscricao = inscricaoHeader(cedente.TipoInscricao);
    const QString ad = digitoAgenciaConta(c);
    const QDate data = cobranca.DataArquivo.date();
    const QTime hora = cobranca.DataArquivo.time();
    // An invalid time would format to an empty text, so six zeros are written to keep the field
    // filled.
    const QString horaTexto = hora.isValid() ? hora.toString(QStringLiteral("HHmmss")) : Zeros(6);
    // The beneficiary stands in the same columns from which LerRetornoCNAB240 reads it back: 18,
    // 19, 33, 53, 58, 59, 71 and 73. Column 143 holds 1 for a remittance, where that reader
    // demands 2. Column 192 marks a test file and is blank otherwise.
    remessa << Registro("header de arquivo", 240,
                        {{1, 3, codigo104},
                         {4, 4, QStringLiteral("0000")},
                         {8, 1, QStringLiteral("0")},
                         {9, 9, Brancos(9)},
                         {18, 1, inscricao},
                         {19, 14, F(cedente.NumeroCPFCGC, 14)},
                         {33, 16, F(cedente.CodigoCedente, 16)},
                         {49, 4, Brancos(4)},
                         {53, 5, F(c.CodigoAgencia, 5)},
                         {58, 1, F(c.DigitoAgencia, 1)},
                         {59, 12, F(c.NumeroConta, 12)},
                         {71, 1, F(c.DigitoConta, 1)},
                         {72, 1, ad},
                         {73, 30, FL(cedente.Nome, 30, u' ')},
                         {103, 30, FL(QStringLiteral("CAIXA ECONOMICA FEDERAL"), 30, u' ')},
                         {133, 10, Brancos(10)},
                         {143, 1, QStringLiteral("1")},
                         {144, 8, Data8(data)},
                         {152, 6, horaTexto},
                         {158, 6, F(QString::number(cobranca.NumeroArquivo), 6)},
                         {164, 3, QStringLiteral("030")},
                         {167, 5, QStringLiteral("00000")},
                         {172, 20, Brancos(20)},
                         {192, 20, cobranca.TipoMovimento == tmRemessaTeste ? FL(QStringLiteral("REMESSA-TESTE"), 20, u' ') : Brancos(20)},
                         {212, 29, Brancos(29)}});
    // The registration number has 15 positions here against 14 in the file header, so the fields
    // after it sit one column further right: the agency starts at 54, not 53. The file number also
    // has another width, 8 instead of 6.
    remessa << Registro("header de lote", 240,
                        {{1, 3, codigo104},
                         {4, 4, QStringLiteral("0001")},
                         {8, 1, QStringLiteral("1")},
                         {9, 1, QStringLiteral("R")},
                         {10, 2, QStringLiteral("01")},
                         {12, 2, QStringLiteral("00")},
                         {14, 3, QStringLiteral("020")},
                         {17, 1, Brancos(1)},
                         {18, 1, inscricao},
                         {19, 15, F(cedente.NumeroCPFCGC, 15)},
                         {34, 16, F(cedente.CodigoCedente, 16)},
                         {50, 4, Brancos(4)},
                         {54, 5, F(c.CodigoAgencia, 5)},
                         {59, 1, F(c.DigitoAgencia, 1)},
                         {60, 12, F(c.NumeroConta, 12)},
                         {72, 1, F(c.DigitoConta, 1)},
                         {73, 1, ad},
                         {74, 30, FL(cedente.Nome, 30, u' ')},
                         {104, 40, Brancos(40)},
                         {144, 40, Brancos(40)},
                         {184, 8, F(QString::number(cobranca.NumeroArquivo), 8)},
                         {192, 8, Data8(data)},
                         {200, 8, Brancos(8)},
                         {208, 33, Brancos(33)}});

    // All titles go into the single batch 0001. If a title is refused on the way, the exception
    // leaves the records already added in remessa.
    for (int i = 0; i < titulos.Count(); ++i) {
        const TCobTitulo& t = titulos[i];
        // The check before the header covered the first title alone; a list may mix banks.
        verificaBanco240(t);
        remessa << segmentoP(t, i);
        remessa << segmentoQ(t, i);
    }

    // The batch count covers its header, the segments and this trailer. The size read here
    // includes the file header but not yet this trailer, so the two cancel out: three titles give
    // 2 + 6 = 8 lines so far and a batch of 1 + 6 + 1 = 8 records.
    remessa << Registro("trailer de lote", 240,
                        {{1, 3, codigo104},
                         {4, 4, QStringLiteral("0001")},
                         {8, 1, QStringLiteral("5")},
                         {9, 9, Brancos(9)},
                         {18, 6, F(QString::number(remessa.size()), 6)},
                         {24, 6, QStringLiteral("000000")},
                         {30, 17, Zeros(17)},
                         {47, 23, Brancos(23)},
                         {70, 6, QStringLiteral("000000")},
                         {76, 17, Zeros(17)},
                         {93, 31, Brancos(31)},
                         {124, 117, Brancos(117)}});
    // The number of batches is fixed at 1, matching the single batch written above. The record
    // count covers the whole file, and the 1 added stands for this trailer: three titles give 9
    // lines so far and a total of 10.
    remessa << Registro("trailer de arquivo", 240,
                        {{1, 3, codigo104},
                         {4, 4, QStringLiteral("9999")},
                         {8, 1, QStringLiteral("9")},
                         {9, 9, Brancos(9)},
                         {18, 6, F(QStringLiteral("1"), 6)},
                         {24, 6, F(QString::number(remessa.size() + 1), 6)},
                         {30, 6, Brancos(6)},
                         {36, 205, Brancos(205)}});
    return true;
}

// Writes a header, one detail line per title and a trailer. The header describes the first title's
// account, while a detail line carries the beneficiary and account of its own title.
bool TCobBanco104::GerarRemessaCNAB400(TCobranca& cobranca, QStringList& remessa) const
{
    const TCobTitulo& primeiro = IniciaRemessa(cobranca, remessa);
    const TCobTituloList& titulos = cobranca.Titulos();
    const TCobContaBancaria& conta = primeiro.Cedente.ContaBancaria;
    remessa << Registro("header", 400,
                        {{1, 11, QStringLiteral("01REMESSA01")},
                         {12, 15, FL(QStringLiteral("COBRANCA"), 15, u' ')},
                         {27, 4, F(conta.CodigoAgencia, 4)},
                         {31, 11, F(conta.NumeroConta, 11)},
                         {42, 1, FL(conta.DigitoConta, 1, u' ')},
                         {43, 4, Brancos(4)},
                         {47, 30, FL(primeiro.Cedente.Nome, 30, u' ')},
                         {77, 3, F(conta.Banco.Codigo(), 3)},
                         {80, 15, FL(QStringLiteral("C ECON FEDERAL"), 15, u' ')},
                         {95, 6, Data6(cobranca.DataArquivo.date())},
                         {101, 289, Brancos(289)},
                         {390, 5, F(QString::number(cobranca.NumeroArquivo), 5)},
                         {395, 6, QStringLiteral("000001")}});

    for (int i = 0; i < titulos.Count(); ++i) {
        const TCobTitulo& t = titulos[i];
        const TCobContaBancaria& c = t.Cedente.ContaBancaria;
        // Covers the first title too, as the header was written from its account without a check.
        // A title of another bank throws here, with the earlier lines already in remessa.
        if (F(c.Banco.Codigo(), 3) != codigo104)
            throw Exception(QStringLiteral("Titulo não pertence ao banco %1 - %2").arg(codigo104, GetNomeBanco()));
        const TCobEndereco& e = t.Sacado.Endereco;
        // The reader of this layout finds the account at columns 22 and 33, the number at 63 and
        // the portfolio at 107, the same places as here. The line number in column 395 is i + 2:
        // the first title has i = 0 and gets 000002.
        remessa << Registro("detalhe", 400,
                            {{1, 1, QStringLiteral("1")},
                             {2, 2, Inscricao400(t.Cedente.TipoInscricao)},
                             {4, 14, F(t.Cedente.NumeroCPFCGC, 14)},
                             {18, 4, F(c.CodigoAgencia, 4)},
                             {22, 11, F(c.NumeroConta, 11)},
                             {33, 1, FL(c.DigitoConta, 1, u' ')},
                             {34, 2, Brancos(2)},
                             {36, 2, QStringLiteral("00")},
                             {38, 25, FL(t.SeuNumero, 25, u' ')},
                             {63, 10, F(t.NossoNumero, 10)},
                             {73, 1, F(CalcularDigitoNossoNumero(t), 1)},
                             {74, 3, Brancos(3)},
                             {77, 30, FL(t.Instrucoes.join(u'\n'), 30, u' ')},
                             {107, 2, F(t.Carteira, 2)},
                             {109, 2, QStringLiteral("01")},
                             {111, 10, FL(t.SeuNumero, 10, u' ')},
                             {121, 6, Data6(t.DataVencimento)},
                             {127, 13, Valor(t.ValorDocumento, 13)},
                             {140, 3, F(c.Banco.Codigo(), 3)},
                             {143, 5, QStringLiteral("00000")},
                             {148, 2, QStringLiteral("09")},
                             {150, 1, QStringLiteral("N")},
                             {151, 6, Data6(t.DataDocumento)},
                             {157, 4, Brancos(4)},
                             {161, 13, Zeros(13)},
                             {174, 6, Zeros(6)},
                             {180, 13, Zeros(13)},
                             {193, 13, Zeros(13)},
                             {206, 13, Zeros(13)},
                             {219, 2, Inscricao400(t.Sacado.TipoInscricao)},
                             {221, 14, F(t.Sacado.NumeroCPFCGC, 14)},
                             {235, 40, FL(t.Sacado.Nome, 40, u' ')},
                             {275, 40, FL(LinhaEndereco(e), 40, u' ')},
                             {315, 12, FL(e.Bairro, 12, u' ')},
                             {327, 8, FL(e.CEP, 8, u'0')},
                             {335, 15, FL(e.Cidade, 15, u' ')},
                             {350, 2, FS(e.Estado, 2)},
                             {352, 6, Zeros(6)},
                             {358, 10, Zeros(10)},
                             {368, 22, Brancos(22)},
                             {390, 2, QStringLiteral("00")},
                             {392, 2, QStringLiteral("00")},
                             {394, 1, QStringLiteral("1")},
                             {395, 6, F(QString::number(i + 2), 6)}},
                            IdentificacaoTitulo(t));
    }
    remessa << Trailer400(titulos.Count());
    return true;
}

// Checks the headers, keeps the beneficiary in a model title and then turns the T and U segments
// into titles. The checks run from the outside in: line length, file type, bank, record type,
// batch. A failed check throws.
bool TCobBanco104::LerRetornoCNAB240(TCobranca& cobranca, const QStringList& retorno) const
{
    TCobTituloList& titulos = cobranca.Titulos();
    // Cleared before the checks, so a refused file leaves the collection without titles instead of
    // with those of the previous one.
    titulos.Clear();
    falhaRetornoVazio(retorno);
    if (retorno.first().size() != 240) {
        cobranca.LayoutArquivo = laOutro;
        throw Exception(QStringLiteral("Tamanho de registro diferente de 240 bytes. Tamanho = %1 bytes").arg(retorno.first().size()));
    }
    cobranca.LayoutArquivo = laCNAB240;

    // LinhaRetorno is addressed by columns counted from 1, as in the layout, while mid on the raw
    // text counts from 0. The second argument is the line number, also from 1.
    const LinhaRetorno h(retorno[0], 1);
    // A remittance written by GerarRemessaCNAB240 has 1 in this column and is refused here.
    if (h.bruto(143, 1) != u"2")
        throw Exception(cobranca.NomeArquivo + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB240"));
    if (h.bruto(1, 3) != codigo104)
        throw Exception(mensagemBancoRetorno());
    if (h.bruto(8, 1) != u"0")
        throw Exception(QStringLiteral("Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240"));

    // Every title read starts from the beneficiary of the file header and nothing else.
    TCobTitulo modelo;
    modelo.Cedente.TipoInscricao = inscricaoLida(h.bruto(18, 1));
    modelo.Cedente.NumeroCPFCGC = h.texto(19, 14);
    modelo.Cedente.CodigoCedente = h.texto(33, 16);
    TCobContaBancaria& conta = modelo.Cedente.ContaBancaria;
    // The constant can be used because the header's bank code was compared with it above.
    conta.Banco.SetCodigo(codigo104);
    conta.CodigoAgencia = h.texto(53, 5);
    conta.DigitoAgencia = h.texto(58, 1);
    conta.NumeroConta = h.texto(59, 12);
    conta.DigitoConta = h.texto(71, 1);
    modelo.Cedente.Nome = h.texto(73, 30);

    // The size is tested first, so that index 1 exists when it is read. Position 8 from zero is
    // column 9, where the batch header must have T01.
    if (retorno.size() < 2 || retorno[1].mid(8, 3) != u"T01")
        throw Exception(QStringLiteral("Este não é um lote de retorno de cobrança"));
    // The last record is recognised by a 9 in column 8, as GerarRemessaCNAB240 writes it.
    VerificaTrailer(retorno, [](const QString& linha) { return linha.mid(7, 1) == u"9"; });
    const LinhaRetorno lote(retorno[1], 2);
    const QDate data = lote.data8(192);
    // An unreadable date gives a null date and time, which replaces the value of any earlier file.
    cobranca.DataArquivo = data.isValid() ? makeDateTime(data) : QDateTime();
    cobranca.NumeroArquivo = int(lote.inteiro(184, 8));

    // Title lines run from index 2 up to, but not including, fim. In a file of eight lines fim is
    // 6, which leaves indexes 2 to 5, enough for two titles with T and U.
    const qsizetype fim = retorno.size() - 2;   // the batch trailer and the file trailer
    // Gives the segment letter in column 14, or an empty text from fim onwards, so looking one
    // line ahead from the last segment does not take a trailer for a segment.
    const auto segmento = [&](qsizetype n) { return n < fim ? retorno[n].mid(13, 1) : QString(); };
    // The loop has no step of its own: the body moves n by one for a skipped line or a lone
    // segment and by two for a T and U pair.
    for (qsizetype n = 2; n < fim;) {
        const bool t = segmento(n) == u"T";
        // A T followed by a U makes one title. A T without a U still makes a title, and so does a
        // U without a T before it.
        const bool u = t ? segmento(n + 1) == u"U" : segmento(n) == u"U";
        if (!t && !u) {
            ++n;
            continue;
        }
        // A fresh copy of the model for each title keeps values of the previous one from showing
        // through when a segment is absent.
        TCobTitulo titulo;
        titulo.Assign(modelo);
        if (t) {
            const LinhaRetorno l(retorno[n], int(n + 1));
            titulo.TipoOcorrencia = ocorrencia240(l.inteiro(16, 2));
            titulo.NossoNumero = l.texto(47, 10);
            titulo.SeuNumero = l.texto(59, 11);
            titulo.DataVencimento = l.data8(74);
            titulo.ValorDocumento = l.valor(82, 15);
            titulo.Sacado.TipoInscricao = inscricaoLida(l.bruto(133, 1));
            titulo.Sacado.NumeroCPFCGC = l.texto(134, 15);
            titulo.Sacado.Nome = l.texto(149, 40);
            titulo.ValorDespesaCobranca = l.valor(199, 15);
            titulo.MotivoRejeicaoComando = l.texto(214, 10);
            // Moves on to the U line when there is one, so the block below can read retorno[n]
            // both for a pair and for a lone U.
            ++n;
        }
        // Amounts and the credit date come from this segment. After a T without a U they keep
        // their initial values, and after a lone U it is the number, occurrence and payer that do.
        if (u) {
            const LinhaRetorno l(retorno[n], int(n + 1));
            titulo.ValorMoraJuros = l.valor(18, 15);
            titulo.ValorDesconto = l.valor(33, 15);
            titulo.ValorAbatimento = l.valor(48, 15);
            titulo.ValorIOF = l.valor(63, 15);
            titulo.ValorOutrasDespesas = l.valor(108, 15);
            titulo.ValorOutrosCreditos = l.valor(123, 15);
            titulo.DataCredito = l.data8(146);
            ++n;
        }
        titulos.Add(titulo);
    }
    return true;
}

// Does the clearing and the length check itself and leaves the walk through the lines to the
// shared LeRetornoCNAB400. The function passed to it fills in the title fields whose place or
// coding belongs to this bank.
bool TCobBanco104::LerRetornoCNAB400(TCobranca& cobranca, const QStringList& retorno) const
{
    TCobTituloList& titulos = cobranca.Titulos();
    titulos.Clear();
    falhaRetornoVazio(retorno);
    if (retorno.first().size() != 400) {
        cobranca.LayoutArquivo = laOutro;
        throw Exception(QStringLiteral("Tamanho de registro diferente de 400 bytes. Tamanho = %1 bytes").arg(retorno.first().size()));
    }
    cobranca.LayoutArquivo = laCNAB400;

    return LeRetornoCNAB400(cobranca, retorno, codigo104,
                            cobranca.NomeArquivo + QStringLiteral(" não é um arquivo de retorno de cobrança com layout CNAB400"),
                            mensagemBancoRetorno(), 390, [](const LinhaRetorno& l, TCobTitulo& t) {
                                t.Cedente.ContaBancaria.NumeroConta = l.texto(22, 11);
                                t.Cedente.ContaBancaria.DigitoConta = l.texto(33, 1);
                                t.NossoNumero = l.texto(63, 10);
                                // Columns 80 to 82 are read twice: as a number for the occurrence,
                                // and as text kept in MotivoRejeicaoComando. The text still shows
                                // the bank's code when the table gives toRetornoOutrasOcorrencias.
                                t.TipoOcorrencia = ocorrencia400(l.inteiro(80, 3));
                                t.MotivoRejeicaoComando = l.texto(80, 3);
                                t.Carteira = l.texto(107, 2);
                                t.DataCredito = l.data6(294);
                            });
}

} // namespace quira::boleto
