// The CNAB 400 collection files of banks 341 and 653: one layout, the two classes differ only in the
// code and name they check and report.

#include "module/boleto/CobArquivos.h"
#include "module/boleto/CobBancos.h"
#include "module/boleto/CobCampos.h"
#include "platform/base/Errors.h"

namespace quira::boleto {

using namespace campos;
using namespace arquivos;

namespace {

// Gives the two-digit instruction that the detail carries at 109-110. An occurrence without a case
// here throws with the title's own numbers, which stops the whole remittance instead of sending
// the bank an order nobody chose.
QString comando(const TCobTitulo& t)
{
    switch (t.TipoOcorrencia) {
    case toRemessaRegistrar: return QStringLiteral("01");
    case toRemessaBaixar: return QStringLiteral("02");
    case toRemessaConcederAbatimento: return QStringLiteral("04");
    case toRemessaCancelarAbatimento: return QStringLiteral("05");
    case toRemessaAlterarVencimento: return QStringLiteral("06");
    case toRemessaAlterarNumeroControle: return QStringLiteral("08");
    case toRemessaProtestar: return QStringLiteral("09");
    case toRemessaCancelarInstrucaoProtesto: return QStringLiteral("18");
    case toRemessaDispensarJuros: return QStringLiteral("47");
    default:
        throw Exception(QStringLiteral("Ocorrência inválida em remessa - ") + IdentificacaoTitulo(t));
    }
}

// Unlike comando, this never refuses: a kind without a case goes out as "99". The mapping loses
// detail, since both mercantile duplicates become "01" and both service duplicates "08", so
// especieLida cannot tell the pairs apart on the way back.
QString especie(TEspecieDocumento e)
{
    switch (e) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao: return QStringLiteral("01");
    case edNotaPromissoria:
    case edNotaPromissoriaRural: return QStringLiteral("02");
    case edNotaSeguro: return QStringLiteral("03");
    case edMensalidadeEscolar: return QStringLiteral("04");
    case edRecibo: return QStringLiteral("05");
    case edContrato: return QStringLiteral("06");
    case edCosseguros: return QStringLiteral("07");
    case edDuplicataServico:
    case edDuplicataServicoIndicacao: return QStringLiteral("08");
    case edLetraCambio: return QStringLiteral("09");
    case edNotaDebito: return QStringLiteral("13");
    default: return QStringLiteral("99");
    }
}

// The way back from especie, read at 174-175 of a return detail, whereas the remittance writes the
// kind at 148-149.
TEspecieDocumento especieLida(const LinhaRetorno& l)
{
    // Blank columns must be caught before the switch: inteiro converts the trimmed text, and an
    // empty one is no number, so a title without a kind would stop the whole file.
    if (l.texto(174, 2).isEmpty())
        return edOutros;
    // Comparing as a number drops the leading zero, so "08" matches case 8. "99" has no case and
    // falls to edOutros with the unlisted codes.
    switch (l.inteiro(174, 2)) {
    case 1: return edDuplicataMercantil;
    case 2: return edNotaPromissoria;
    case 3: return edNotaSeguro;
    case 4: return edMensalidadeEscolar;
    case 5: return edRecibo;
    case 6: return edContrato;
    case 7: return edCosseguros;
    case 8: return edDuplicataServico;
    case 9: return edLetraCambio;
    case 13: return edNotaDebito;
    default: return edOutros;
    }
}

// Return codes are a separate table from the one in comando, and the same digits differ in
// meaning: "02" sent asks for a write-off, while 2 received confirms a registration. A code
// without a case becomes toRetornoOutrasOcorrencias, so an unfamiliar one does not stop the file.
TTipoOcorrencia ocorrenciaLida(qint64 codigo)
{
    switch (codigo) {
    case 2: return toRetornoRegistroConfirmado;
    case 3: return toRetornoRegistroRecusado;
    case 6:
    case 8: return toRetornoLiquidado;
    case 9: return toRetornoBaixado;
    case 11: return toRetornoTituloEmSer;
    case 12: return toRetornoAbatimentoConcedido;
    case 13: return toRetornoAbatimentoCancelado;
    case 14: return toRetornoVencimentoAlterado;
    case 16:
    case 17: return toRetornoComandoRecusado;
    case 19: return toRetornoRecebimentoInstrucaoProtestar;
    case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23: return toRetornoEncaminhadoACartorio;
    case 32: return toRetornoProtestado;
    case 34:
    case 45: return toRetornoDespesasProtesto;
    case 35:
    case 46: return toRetornoDespesasSustacaoProtesto;
    // The run has gaps on purpose of the cases above: 32, 34, 35, 45 and 46 have results of their
    // own, and a duplicate case label would not compile.
    case 26: case 27: case 28: case 29: case 30: case 33: case 36: case 37: case 38: case 39: case 40:
    case 41: case 42: case 43: case 44: case 48: case 51: case 52: case 53: case 54: case 55: case 56:
        return toRetornoDebitoTarifas;
    default: return toRetornoOutrasOcorrencias;
    }
}

// Appends header, details and trailer to `remessa` in file order. Failures leave as exceptions and
// the lines built so far stay in `remessa`, so a caller must use it only after a normal return.
bool gerarRemessa(const TCobBancoBase& banco, TCobranca& cobranca, QStringList& remessa)
{
    // Has to come first: it refuses an empty collection, and the header below is filled from this
    // first title's account and beneficiary.
    const TCobTitulo& primeiro = IniciaRemessa(cobranca, remessa);
    const TCobTituloList& titulos = cobranca.Titulos();
    const TCobContaBancaria& conta = primeiro.Cedente.ContaBancaria;
    // Start plus length must give the next start, e.g. {47, 30} is followed by 77. When a field
    // grows, later starts move and the blanks at 101 shrink so that 101 + 294 still reaches 395,
    // where the six-digit line number closes column 400.
    remessa << Registro("header", 400,
                        {{1, 11, QStringLiteral("01REMESSA01")},
                         {12, 15, FL(QStringLiteral("COBRANCA"), 15, u' ')},
                         {27, 4, F(conta.CodigoAgencia, 4)},
                         {31, 2, QStringLiteral("00")},
                         {33, 5, F(conta.NumeroConta, 5)},
                         {38, 1, FL(conta.DigitoConta, 1, u' ')},
                         {39, 8, Brancos(8)},
                         {47, 30, FL(primeiro.Cedente.Nome, 30, u' ')},
                         {77, 3, F(conta.Banco.Codigo(), 3)},
                         {80, 15, FL(conta.Banco.Nome(), 15, u' ')},
                         {95, 6, Data6(cobranca.DataArquivo.date())},
                         {101, 294, Brancos(294)},
                         {395, 6, QStringLiteral("000001")}});

    for (int i = 0; i < titulos.Count(); ++i) {
        const TCobTitulo& t = titulos[i];
        const TCobContaBancaria& c = t.Cedente.ContaBancaria;
        // Each title is checked before its own line is built. The first pass also covers the
        // header, whose bank code came from that same first title.
        if (F(c.Banco.Codigo(), 3) != banco.Codigo())
            throw Exception(QStringLiteral("Titulo não pertence ao banco %1 - %2").arg(banco.Codigo(), banco.GetNomeBanco()));
        remessa << Registro("detalhe", 400,
                            {{1, 1, QStringLiteral("1")},
                             {2, 2, Inscricao400(t.Cedente.TipoInscricao)},
                             {4, 14, F(t.Cedente.NumeroCPFCGC, 14)},
                             {18, 4, F(c.CodigoAgencia, 4)},
                             {22, 2, QStringLiteral("00")},
                             {24, 5, F(c.NumeroConta, 5)},
                             {29, 1, FL(c.DigitoConta, 1, u' ')},
                             {30, 8, Brancos(8)},
                             {38, 25, FL(t.SeuNumero, 25, u' ')},
                             {63, 8, F(t.NossoNumero, 8)},
                             {71, 13, Zeros(13)},
                             {84, 3, F(t.Carteira, 3)},
                             {87, 21, Brancos(21)},
                             {108, 1, QStringLiteral("I")},
                             {109, 2, comando(t)},
                             {111, 10, FL(t.NumeroDocumento, 10, u' ')},
                             {121, 6, Data6(t.DataVencimento)},
                             {127, 13, Valor(t.ValorDocumento, 13)},
                             {140, 3, F(c.Banco.Codigo(), 3)},
                             {143, 5, QStringLiteral("00000")},
                             {148, 2, especie(t.EspecieDocumento)},
                             {150, 1, t.AceiteDocumento == adSim ? QStringLiteral("A") : QStringLiteral("N")},
                             {151, 6, Data6(t.DataDocumento)},
                             {157, 4, Brancos(4)},
                             {161, 13, Valor(t.ValorMoraJuros, 13)},
                             {174, 6, Data6(t.DataDesconto)},
                             {180, 13, Valor(t.ValorDesconto, 13)},
                             {193, 13, Valor(t.ValorIOF, 13)},
                             {206, 13, Valor(t.ValorAbatimento, 13)},
                             {219, 2, Inscricao400(t.Sacado.TipoInscricao)},
                             {221, 14, F(t.Sacado.NumeroCPFCGC, 14)},
                             {235, 30, FL(t.Sacado.Nome, 30, u' ')},
                             {265, 10, Brancos(10)},
                             {275, 40, FL(LinhaEndereco(t.Sacado.Endereco), 40, u' ')},
                             {315, 12, FL(t.Sacado.Endereco.Bairro, 12, u' ')},
                             {327, 8, FL(t.Sacado.Endereco.CEP, 8, u'0')},
                             {335, 15, FL(t.Sacado.Endereco.Cidade, 15, u' ')},
                             {350, 2, FS(t.Sacado.Endereco.Estado, 2)},
                             {352, 43, Brancos(43)},
                             {395, 6, F(QString::number(i + 2), 6)}},
                            IdentificacaoTitulo(t));
    }

    remessa << Trailer400(titulos.Count());
    return true;
}

// Supplies the shared frame with what is particular here: the bank code, the two refusal texts,
// the column of the file number and the reader of the remaining fields. The 109 passed here is a
// header column, unrelated to the occurrence at 109 of a detail.
bool lerRetorno(const TCobBancoBase& banco, TCobranca& cobranca, const QStringList& retorno)
{
    return LeRetornoCNAB400(
        cobranca, retorno, banco.Codigo(), cobranca.NomeArquivo + QStringLiteral(" não é um arquivo de retorno de cobrança"),
        QStringLiteral("Este não é um retorno de cobrança do banco %1 - %2").arg(banco.Codigo(), banco.GetNomeBanco()), 109,
        [](const LinhaRetorno& l, TCobTitulo& t) {
            // Runs after the common fields are filled. The account number and digit also serve as
            // the beneficiary's code and digit, so they are read first and then copied.
            t.Cedente.ContaBancaria.NumeroConta = l.texto(24, 5);
            t.Cedente.CodigoCedente = t.Cedente.ContaBancaria.NumeroConta;
            t.Cedente.ContaBancaria.DigitoConta = l.texto(29, 1);
            t.Cedente.DigitoCodigoCedente = t.Cedente.ContaBancaria.DigitoConta;
            t.NossoNumero = l.texto(63, 8);
            // Begins at 83 in the return but at 84 in the remittance; the two column tables are
            // independent and cannot be copied from one another.
            t.Carteira = l.texto(83, 3);
            // There is no blank guard as in especieLida: an occurrence that is not a number fails
            // the reading with its line and positions.
            t.TipoOcorrencia = ocorrenciaLida(l.inteiro(109, 2));
            t.EspecieDocumento = especieLida(l);
            t.DataCredito = l.data6(296);
            // No inscription of the payer is read from the line, so its type is set explicitly
            // instead of being left to the title's default.
            t.Sacado.TipoInscricao = tiOutro;
        });
}

} // namespace

bool TCobBanco341::GerarRemessa(TCobranca& cobranca, QStringList& remessa) const
{
    return gerarRemessa(*this, cobranca, remessa);
}

bool TCobBanco341::LerRetorno(TCobranca& cobranca, const QStringList& retorno) const
{
    return lerRetorno(*this, cobranca, retorno);
}

// Shares gerarRemessa with 341, so a column changed there changes the files of both banks.
bool TCobBanco653::GerarRemessa(TCobranca& cobranca, QStringList& remessa) const
{
    return gerarRemessa(*this, cobranca, remessa);
}

bool TCobBanco653::LerRetorno(TCobranca& cobranca, const QStringList& retorno) const
{
    return lerRetorno(*this, cobranca, retorno);
}

} // namespace quira::boleto
