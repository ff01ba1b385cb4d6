/*
 * Checks how the instruction texts of a boleto are made, from template to the eight stored lines,
 * with plain values and no database. SubstituiObservacao fills a template's placeholders and
 * reports through flags whether it met the protest or abatement one. ComporInstrucoes takes those
 * flags with the billing method, bank and amounts and builds the title's instruction list.
 * LinhasInstrucao then cuts either the template text or that list into lines. The flags link the
 * steps: what a template already says is not said again by the fixed texts.
 */
#include "module/boleto/InstrucoesBoleto.h"

#include <gtest/gtest.h>

using namespace quira;
using namespace quira::boleto;

namespace {

// Amounts are written the Brazilian way, comma for decimals and an optional point for thousands:
// "1.234,50" and "1234,5" are both accepted.
Currency reais(const char* texto) { return Currency::parse(QString::fromUtf8(texto)); }

std::array<QString, 8> linhas(std::initializer_list<const char*> textos)
{
    // Positions without a text stay empty, so a test names just the leading lines. The array has
    // eight places and the loop does not check, so pass at most eight texts.
    std::array<QString, 8> r;
    int i = 0;
    for (const char* t : textos)
        r[i++] = QString::fromUtf8(t);
    return r;
}

// The stored lines of a title composed without a template.
std::array<QString, 8> semModelo(const DadosInstrucoes& d, TCobTitulo* saida = nullptr)
{
    // A fresh title per call keeps one case's lines and document kind from showing up in the next.
    // The empty template text makes LinhasInstrucao take the list.
    TCobTitulo titulo;
    ComporInstrucoes(titulo, d);
    if (saida) {
        saida->EspecieDocumento = titulo.EspecieDocumento;
        saida->Instrucoes = titulo.Instrucoes;
    }
    return LinhasInstrucao(QString(), titulo.Instrucoes);
}

} // namespace

TEST(InstrucoesBoleto, TemplateSentencesBecomeStoredLinesWithBrazilianNumbers)
{
    ValoresObservacao v;
    v.multa = reais("2");
    v.diasProtesto = 5;
    // Each sentence becomes a line, without the blank that follows the full stop. The comma in
    // 2,00 does not end one.
    const auto r = SubstituiObservacao(
        QString::fromUtf8("Após o vencimento cobrar multa de <multa>%. Protestar após <dias protesto> dias."), v);
    EXPECT_EQ(r.observacaoDiasProtesto, 1);
    EXPECT_EQ(r.observacaoValorAbatimento, 0);
    EXPECT_EQ(LinhasInstrucao(r.texto, {}),
        linhas({"Após o vencimento cobrar multa de 2,00%.", "Protestar após 5 dias.", "", "", "", "", "", ""}));
}

TEST(InstrucoesBoleto, StandardVariablesSettingRewritesProtestAndAbatement)
{
    ValoresObservacao v;
    v.gerarObsPadraoVariaveis = 1;
    // With the setting on and no protest days given, the placeholder vanishes instead of printing
    // a zero.
    EXPECT_EQ(SubstituiObservacao(QStringLiteral("A<dias protesto>B<dias protesto>"), v).texto, QStringLiteral("AB"));
    v.diasProtesto = 5;
    EXPECT_EQ(SubstituiObservacao(QStringLiteral("<dias protesto>"), v).texto,
        QString::fromUtf8("Sujeito a Protesto após 5 dias do Vencimento"));

    v.descontoAbatimento = reais("1.234,50");
    const auto comAbatimento = SubstituiObservacao(QStringLiteral("X<valor abatimento>"), v);
    // The blank after X belongs to the inserted phrase. Option 1 drops the whole phrase, but with
    // the setting off the bare amount is printed even under option 1.
    EXPECT_EQ(comAbatimento.texto, QString::fromUtf8("X Conceder Abatimento de R$1.234,50 sobre o Valor do Título"));
    EXPECT_EQ(comAbatimento.observacaoValorAbatimento, 1);
    v.opcaoValor = 1;
    EXPECT_EQ(SubstituiObservacao(QStringLiteral("X<valor abatimento>"), v).texto, QStringLiteral("X"));
    v.gerarObsPadraoVariaveis = 0;
    EXPECT_EQ(SubstituiObservacao(QStringLiteral("<valor abatimento>"), v).texto, QStringLiteral("1.234,50"));

    // The placeholder's presence keeps the abatement off the slip's field.
    DadosInstrucoes d;
    d.descontoAbatimentoBoleto = 1;
    d.descontoAbatimento = reais("1.234,50");
    d.observacaoValorAbatimento = 1;
    TCobTitulo titulo;
    ComporInstrucoes(titulo, d);
    EXPECT_TRUE(titulo.DescontoAbatimento.isZero());
    d.observacaoValorAbatimento = 0;
    ComporInstrucoes(titulo, d);
    EXPECT_EQ(titulo.DescontoAbatimento, reais("1.234,50"));
    d.descontoAbatimentoBoleto = 0;
    // The title still holds 1.234,50 from the call before, so this also shows that the field is
    // reset to zero and not just left alone.
    ComporInstrucoes(titulo, d);
    EXPECT_TRUE(titulo.DescontoAbatimento.isZero());
}

TEST(InstrucoesBoleto, EveryPlaceholderInOrderAndAFailedLookupKeepsItsPlaceholder)
{
    ValoresObservacao v;
    v.numeroNota = QStringLiteral("4521");
    // A missing value is not the same as an empty one: the placeholder stays readable in the text,
    // whereas the null discount date below becomes nothing.
    v.numeroPedido = std::nullopt;   // the order lookup failed
    v.codigoCliente = QStringLiteral("201");
    v.codigoAgente = QStringLiteral("15");
    v.valorMulta = reais("24,69");
    v.multa = reais("2");
    v.moraDiaria = reais("1234,5");
    v.percentualMoraDiaria = reais("0,033");
    v.valorDesconto = reais("30,86");
    v.desconto = reais("2,5");
    v.dataDesconto = QDate(2026, 12, 7);
    v.dataProtesto = QDate(2026, 12, 22);
    const QString modelo = QStringLiteral(
        "<numero nota>|<numero pedido>|<codigo cliente>/<codigo agente>|<valor_multa>|<valor multa>|<multa>|"
        "<percentual multa>|<valor mora diaria>|<percentual mora diaria>|<valor desconto>|<percentual desconto>|"
        "<data desconto>|<data protesto>|<numero nota>");
    // Amounts are printed with two decimals and no thousands point: 1234,5 becomes 1234,50 and
    // 0,033 becomes 0,03. The fine has two spellings, and a placeholder used twice is replaced
    // both times.
    EXPECT_EQ(SubstituiObservacao(modelo, v).texto,
        QStringLiteral("4521|<numero pedido>|201/15|24,69|24,69|2,00|2,00|1234,50|0,03|30,86|2,50|07/12/2026|"
                       "22/12/2026|4521"));
    v.dataDesconto = QDate();
    EXPECT_EQ(SubstituiObservacao(QStringLiteral("[<data desconto>]"), v).texto, QStringLiteral("[]"));
}

TEST(InstrucoesBoleto, StoredLinesCutSentencesOrTakeTheListEntries)
{
    // Text without a full stop yields no line, and the list is still ignored because a text was
    // given.
    EXPECT_EQ(LinhasInstrucao(QStringLiteral("sem ponto final"), {QStringLiteral("x")}), linhas({}));
    // The line break is dropped, and so is the remainder after the last full stop.
    EXPECT_EQ(LinhasInstrucao(QStringLiteral("Um.\r\nDois. resto"), {}), linhas({"Um.", "Dois."}));
    const QString longa = QString(80, QLatin1Char('a')) + QStringLiteral(".");
    // The sentence has 81 characters; the cut at 70 takes the full stop with it.
    EXPECT_EQ(LinhasInstrucao(longa, {})[0], QString(70, QLatin1Char('a')));
    QStringList nove;
    for (int i = 1; i <= 9; ++i)
        nove << QString::number(i);
    // A template of blanks counts as none, so the list is used and its ninth entry is lost.
    EXPECT_EQ(LinhasInstrucao(QStringLiteral("  "), nove), linhas({"1", "2", "3", "4", "5", "6", "7", "8"}));
}

TEST(InstrucoesBoleto, BillingMethodTexts)
{
    DadosInstrucoes b;
    b.metodoFaturamento = QStringLiteral("METODO_B");
    b.empresaLocal = 1;
    b.valor = reais("300");
    b.cgcCedente = QStringLiteral("11.222.333/0001-81");
    b.codigoClienteRepresentante = QStringLiteral("201/15");
    b.numeroNota = QStringLiteral("4521");
    EXPECT_EQ(semModelo(b), linhas({"  ", "PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO", "  ",
                                "C.N.P.J./CEDENTE - 11.222.333/0001-81", "  ", "  ", "  ", "(201/15) (NF: 4521)"}));
    // The limit is inclusive: 300 still gets 20 days, one cent more gets 05.
    b.valor = reais("300,01");
    EXPECT_EQ(semModelo(b)[1], QStringLiteral("PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO"));
    // With a template the two extra blank lines go.
    b.observacao = QStringLiteral("Obs");
    TCobTitulo t;
    ComporInstrucoes(t, b);
    // The lead line and the template text take the place of the two blanks, so the client and
    // invoice line is still the eighth and is not cut off.
    EXPECT_EQ(t.Instrucoes.size(), 8);
    EXPECT_EQ(t.Instrucoes[1], QStringLiteral("Obs"));

    DadosInstrucoes e;
    e.metodoFaturamento = QStringLiteral("METODO_E");
    e.multa = reais("2");
    e.banco = 453;
    TCobTitulo saida;
    EXPECT_EQ(semModelo(e, &saida),
        linhas({"Apos o vencimento cobrar 2%", "Sujeito a protesto apos 05 dias do vencimento"}));
    EXPECT_EQ(saida.EspecieDocumento, edFatura);
    e.banco = 341;
    EXPECT_EQ(semModelo(e), linhas({"Apos o vencimento cobrar 2%", "***Ordem de pagamento nao quita o boleto***",
                                "Sujeito a protesto apos 03 dias do vencimento"}));
    // The template already mentions the protest, so the fixed line goes and its place stays empty.
    // The flag remains set for the cases below.
    e.observacaoDiasProtesto = 1;
    EXPECT_EQ(semModelo(e)[2], QString());
    e.banco = 1;
    // Bank 1 gets no texts but still the document kind; with correspondent 320, below, even the
    // kind is left alone.
    EXPECT_EQ(semModelo(e, &saida), linhas({}));
    EXPECT_EQ(saida.EspecieDocumento, edFatura);
    e.banco = 341;
    e.bancoCorrespondente = QStringLiteral("320");
    EXPECT_EQ(semModelo(e, &saida), linhas({}));
    EXPECT_NE(saida.EspecieDocumento, edFatura);

    DadosInstrucoes h;
    h.metodoFaturamento = QStringLiteral("METODO_H");
    h.banco = 107;
    h.valor = reais("1500");
    h.multa = reais("0,02");
    semModelo(h, &saida);
    // The rate multiplies the amount directly, 1500 x 0,02 = 30,00. The raw list is compared
    // because its second entry has 82 characters, more than a stored line holds.
    EXPECT_EQ(saida.Instrucoes,
        (QStringList{QString::fromUtf8("Após o vencimento cobrar R$30,00 diários, referentes a mora."),
            QString::fromUtf8("Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto.")}));
    EXPECT_EQ(saida.EspecieDocumento, edFatura);
}

TEST(InstrucoesBoleto, UpdatedValueOptionAddsItsTwoLinesAndDropsTheFineLine)
{
    DadosInstrucoes e;
    e.metodoFaturamento = QStringLiteral("METODO_E");
    e.banco = 453;
    e.multa = reais("2");
    e.opcaoValor = 2;
    // The second line ends in the middle of a word because entries from the list are held to 70
    // characters too.
    EXPECT_EQ(semModelo(e), linhas({"Sujeito a protesto apos 05 dias do vencimento",
                                "ESTE BOLETO DESTINA-SE A PAGAMENTO EXCLUSIVO ATÉ A DATA EXPRESSA NO CA",
                                "VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS."}));
    // A template's blank lead line is left out for correspondent 320.
    DadosInstrucoes o;
    o.observacao = QStringLiteral("Texto");
    o.gerarObsPadraoVariaveis = 1;
    o.bancoCorrespondente = QStringLiteral("320");
    TCobTitulo t;
    ComporInstrucoes(t, o);
    EXPECT_EQ(t.Instrucoes, QStringList{QStringLiteral("Texto")});
    EXPECT_EQ(t.GeraObsevacaoPadraoVariaveis, 1);
}

TEST(InstrucoesBoleto, TheLaserPrintHasItsOwnFixedTexts)
{
    DadosInstrucoes b;
    b.laser = true;
    b.metodoFaturamento = QStringLiteral("METODO_B");
    b.empresaLocal = 1;
    b.valor = reais("500");
    b.cgcCedente = QStringLiteral("11.222.333/0001-81");
    b.codigoClienteRepresentante = QStringLiteral("201/15");
    b.numeroNota = QStringLiteral("4521");
    // No protest line here, although 500 is above the limit that would give 05 days on the other
    // print.
    EXPECT_EQ(semModelo(b), linhas({"  ", "C.N.P.J./CEDENTE - 11.222.333/0001-81", "  ", "  ", "  ", "(201/15) (NF: 4521)"}));

    // Bank 1 included, the protest line before the payment-order line; no value-option lines.
    DadosInstrucoes e;
    e.laser = true;
    e.metodoFaturamento = QStringLiteral("METODO_E");
    e.multa = reais("2");
    e.banco = 1;
    e.opcaoValor = 2;
    // Option 2 is set, yet the fine line stays and the two closing lines are absent.
    EXPECT_EQ(semModelo(e), linhas({"Apos o vencimento cobrar 2%", "Sujeito a protesto apos 03 dias do vencimento",
                                    "***Ordem de pagamento nao quita o boleto***"}));
    e.observacaoDiasProtesto = 1;
    // The flag removes the protest line alone, and the payment-order line moves up without leaving
    // a gap.
    EXPECT_EQ(semModelo(e), linhas({"Apos o vencimento cobrar 2%", "***Ordem de pagamento nao quita o boleto***"}));
}
