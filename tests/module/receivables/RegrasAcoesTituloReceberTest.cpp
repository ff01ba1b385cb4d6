// The list's title actions without forms: export lines, number split and instalment due dates.

#include "module/receivables/RegrasAcoesTituloReceber.h"

#include <gtest/gtest.h>

using namespace quira::receivables;

namespace {

// Checks the export text, the number split and the due dates as plain functions on literal values.
// The export tests start from this open title, whose receipt fields are left unset, and change
// only what each case is about. Lines are compared whole, so separators, empty columns and stray
// spaces count as part of the format. The split tests pass the instalment they obtain on to the
// function that gives the next one.
LinhaExportacaoTitulo tituloAberto()
{
    LinhaExportacaoTitulo l;
    l.codigoEmpresa = 1;
    l.chave = 1;
    l.codigoEspecie = QStringLiteral("DM");
    l.numeroTitulo = QStringLiteral("000851/01");
    l.descricaoTitulo = QStringLiteral("MERCADO BOA VISTA LTDA");
    l.codigoCliente = 201;
    l.codigoEmpenho = 3101;
    l.dataEmissao = QDate(2024, 7, 1);
    l.dataVencimento = QDate(2024, 7, 31);
    l.dataVencimentoOriginal = QDate(2024, 7, 31);
    l.valor = 2100.0;
    l.descricaoEspecieCobranca = QStringLiteral("Cobrança Simples");
    return l;
}

TEST(ExportacaoTitulos, HeaderAndLinesOfOpenAndWrittenOffTitles)
{
    // The spaces around the commas are uneven and belong to the expected header, as does the one
    // at its end.
    EXPECT_EQ(CabecalhoExportacaoTitulos(),
              QStringLiteral("Empresa ,Chave ,Espécie ,Titulo ,Descrição ,Cliente ,Empenho ,Emissão ,Vencimento ,"
                             "Vencimento Original ,Valor ,Data Baixa ,Valor Baixa ,Tipo Baixa, Espécie Cobrança "));
    // An open title keeps its receipt columns: date and type are empty between their commas, while
    // the amount is written 0.00.
    EXPECT_EQ(LinhaExportacao(tituloAberto()),
              QStringLiteral("1,1,DM,000851/01,MERCADO BOA VISTA LTDA,201,3101,01/07/2024,31/07/2024,31/07/2024,2100.00,,0.00,, Cobrança Simples"));

    LinhaExportacaoTitulo baixado = tituloAberto();
    baixado.valor = 1234.5;
    baixado.dataBaixa = QDate(2024, 8, 2);
    baixado.valorRecebido = 1234.5;
    baixado.codigoTipoBaixa = 3;
    EXPECT_EQ(LinhaExportacao(baixado),
              QStringLiteral("1,1,DM,000851/01,MERCADO BOA VISTA LTDA,201,3101,01/07/2024,31/07/2024,31/07/2024,1234.50,02/08/2024,1234.50,3, Cobrança Simples"));
}

TEST(ExportacaoTitulos, AmountsAndFileName)
{
    struct Caso { QVariant valor; const char* texto; };
    // Amounts use a point and no thousands separator, because a comma would split the column.
    // 0.005 rounds up to 0.01 and a null value gives 0.00.
    for (const Caso& c : {Caso{1234.5, "1234.50"}, Caso{1234567.891, "1234567.89"}, Caso{0.005, "0.01"}, Caso{-12.3, "-12.30"},
                          Caso{QVariant(), "0.00"}})
        EXPECT_EQ(ValorExportacao(c.valor), QString::fromUtf8(c.texto)) << c.texto;
    EXPECT_EQ(NomeArquivoExportacao(QStringLiteral("titulos")), QStringLiteral("titulos.csv"));
    // The extension is appended without looking at the name, so it can appear twice.
    EXPECT_EQ(NomeArquivoExportacao(QStringLiteral("titulos.csv")), QStringLiteral("titulos.csv.csv"));
}

TEST(ExportacaoTitulos, TextsThatWouldBreakTheColumnsAreQuoted)
{
    LinhaExportacaoTitulo l = tituloAberto();
    l.descricaoTitulo = QStringLiteral("Silva, Irmãos");
    // The inner quote is doubled and then the field is wrapped, so 7"A becomes "7""A".
    l.numeroTitulo = QStringLiteral("7\"A");
    const QString linha = LinhaExportacao(l);
    EXPECT_EQ(linha, QStringLiteral("1,1,DM,\"7\"\"A\",\"Silva, Irmãos\",201,3101,01/07/2024,31/07/2024,31/07/2024,2100.00,,0.00,, Cobrança Simples"));
    // A line break also forces quotes and is kept as it is inside them.
    EXPECT_EQ(TextoExportacao(QStringLiteral("linha\r\nnova")), QStringLiteral("\"linha\r\nnova\""));
    EXPECT_EQ(TextoExportacao(QStringLiteral("sem nada")), QStringLiteral("sem nada"));
}

TEST(NumeroTitulo, SplitIntoPrefixAndInstalment)
{
    struct Caso { const char* numero; const char* separador; const char* prefixo; const char* parcela; int seguinte; };
    // A slash splits the number even when the separator given is "-". Without any separator the
    // whole text is the instalment and the prefix is empty. An empty instalment becomes "1", so
    // the next is 2, while letters such as "X" lead to 1.
    const Caso casos[] = {
        {"1234-02", "-", "1234", "02", 3},
        {"1234/02-A", "-", "1234", "02", 3},
        {"500-1", "-", "500", "1", 2},
        {"500/1", "/", "500", "1", 2},
        {"000851/01", "/", "000851", "01", 2},
        {"ABC", "-", "", "ABC", 1},
        {"1234-", "-", "1234", "1", 2},
        {"1234-X", "-", "1234", "X", 1},
        {"1234-02", "", "", "123402", 123403},
    };
    for (const Caso& c : casos) {
        const NumeroParcelasDividido d = DivideNumeroParcelas(QString::fromUtf8(c.numero), QString::fromUtf8(c.separador));
        EXPECT_EQ(d.prefixo, QString::fromUtf8(c.prefixo)) << c.numero;
        EXPECT_EQ(d.parcela, QString::fromUtf8(c.parcela)) << c.numero;
        EXPECT_EQ(PrimeiraParcelaSeguinte(d.parcela), c.seguinte) << c.numero;
    }
}

TEST(Parcelas, DueDatesByDaysOrFixed)
{
    // The interval is counted in days, not months: 10 January plus 30, 60 and 90 days gives 9
    // February, 11 March and 10 April.
    EXPECT_EQ(VencimentosParcelas(QDate(2025, 1, 10), 3, false, 30),
              (QList<QDate>{QDate(2025, 2, 9), QDate(2025, 3, 11), QDate(2025, 4, 10)}));
    // With fixed dates the interval of 30 is ignored and the base date repeats.
    EXPECT_EQ(VencimentosParcelas(QDate(2025, 1, 10), 3, true, 30),
              (QList<QDate>{QDate(2025, 1, 10), QDate(2025, 1, 10), QDate(2025, 1, 10)}));
    // Zero instalments give an empty list, not the base date.
    EXPECT_TRUE(VencimentosParcelas(QDate(2025, 1, 10), 0, false, 30).isEmpty());
}

} // namespace
