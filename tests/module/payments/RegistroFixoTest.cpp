/*
 * Checks the builder of fixed-width records against a small 40-column table, then the in-memory
 * output that encodes lines. A Registro takes its variable fields in table order, supplies the
 * fixed ones itself and gives the text through linha(). Data that cannot be written raises
 * EEncodingError, while a faulty table or a wrong call raises std::logic_error. The padding and
 * rounding helpers are also tested directly.
 */
#include "module/payments/LeiauteRemessa.h"
#include "module/payments/RegistroFixo.h"
#include "platform/base/Errors.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quira;
using namespace quira::payments;

namespace {

// The same three steps in two orders. "Ação e mais" cut to four is "Ação"; capitals reach only
// a-z, giving "AçãO", and removing accents last leaves "AcaO". With accents removed first the
// result is "ACAO".
constexpr Passos CMS{Passo::Corta, Passo::Maiusculas, Passo::SemAcentos};
constexpr Passos SCM{Passo::SemAcentos, Passo::Corta, Passo::Maiusculas};

// Each entry gives a name, first column and width, and the entries cover columns 1 to 40 without a
// gap. The table is built once, on the first call, and shared by the tests.
const LeiauteRegistro& teste()
{
    static const LeiauteRegistro l(QStringLiteral("Teste"), 40, {
        {"BANCO", 1, 3, Formato::Fixo, {}, "341"},
        {"NUMERO", 4, 5, Formato::Numerico},
        {"BRANCO", 9, 2, Formato::Fixo},
        {"NOME_CMS", 11, 4, Formato::Alfanumerico, CMS},
        {"NOME_SCM", 15, 4, Formato::Alfanumerico, SCM},
        {"LIVRE", 19, 4, Formato::Alfanumerico},
        {"VALOR", 23, 8, Formato::Valor},
        {"DATA", 31, 8, Formato::Data},
        {"FIM", 39, 2, Formato::Fixo, {}, "XY"},
    });
    return l;
}

} // namespace

TEST(RegistroFixo, StepOrderDecidesTheTextAndFieldsLandInTheirColumns)
{
    Registro r(teste());
    const QString linha = r.texto("NUMERO", "42")
                              .texto("NOME_CMS", QStringLiteral("Ação e mais"))
                              .texto("NOME_SCM", QStringLiteral("Ação e mais"))
                              .texto("LIVRE", "ab")
                              .valor("VALOR", centavos(12.345))
                              .data("DATA", QDate(2025, 3, 7))
                              .linha();
    // 341, 00042, two blanks from the fixed field without a constant, AcaO, ACAO, "ab" padded to
    // four, 1235 cents over eight columns, the date as ddMMyyyy and XY.
    EXPECT_EQ(linha, QStringLiteral("34100042  AcaOACAOab  0000123507032025XY"));
    EXPECT_EQ(linha.size(), 40);
}

TEST(RegistroFixo, FillsNeverCutUnlessTheFieldSaysSo)
{
    Registro r(teste());
    const QString linha = r.texto("NUMERO", "1234567")
                              .texto("NOME_CMS", "abcdefg")
                              .texto("NOME_SCM", "x")
                              .texto("LIVRE", "longer")
                              .valor("VALOR", 150)
                              .data("DATA", QDate())
                              .linha();
    // The number and the free text lengthen the record; the cut field keeps its first four.
    EXPECT_EQ(linha, QStringLiteral("3411234567  ABCDX   longer0000015000000000XY"));
    // Two digits too many in NUMERO and two letters too many in LIVRE, so the columns after them
    // shift. The null date still takes eight zeros.
    EXPECT_EQ(linha.size(), 40 + 2 + 2);
}

// A negative amount never becomes a "-" in a numeric field: the item reaching the writer in spite
// of the pre-checks (a day change between the checks and the writing) fails the job naming the field.
TEST(RegistroFixo, ANegativeAmountIsRefusedNamingItsField)
{
    Registro r(teste());
    // The fields before VALOR come first, because an out-of-order call would raise the other kind
    // of exception.
    r.texto("NUMERO", "1").texto("NOME_CMS", "a").texto("NOME_SCM", "b").texto("LIVRE", "c");
    try {
        r.valor("VALOR", -49900);
        FAIL() << "a negative amount was written";
    } catch (const EEncodingError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Valor negativo no campo Teste, VALOR (posições 23-30): -499,00"));
    }
}

TEST(RegistroFixo, PaddingRoutinesAndAmounts)
{
    EXPECT_EQ(CompletaZerosEsquerda("7", 3), "007");
    EXPECT_EQ(CompletaZerosEsquerda("12345", 3), "12345");
    EXPECT_EQ(CompletaZerosEsquerda("", 2), "00");
    EXPECT_EQ(CompletaEspacosDireita("ab", 4), "ab  ");
    EXPECT_EQ(CompletaEspacosDireita("abcdef", 4), "abcdef");
    // Accented letters and ß keep their case, which is what makes the order of the steps visible.
    EXPECT_EQ(MaiusculasAZ(QStringLiteral("ação-ß")), QStringLiteral("AçãO-ß"));

    // Halves go away from zero on both sides. 1.005 is stored slightly below its decimal value and
    // must still give 101, which a plain multiply and round would miss.
    const std::pair<double, std::int64_t> valores[] = {
        {1.005, 101}, {0.125, 13}, {-0.125, -13}, {1234567.89, 123456789}, {0.0, 0}, {4.99995, 500}};
    for (const auto& [valor, esperado] : valores)
        EXPECT_EQ(centavos(valor), esperado) << valor;
    EXPECT_EQ(TextoCentavos(123, 6), "000123");
    // The width counts digits, and the sign comes in front of them.
    EXPECT_EQ(TextoCentavos(-5, 3), "-005");
    EXPECT_EQ(DataArquivo(QDate(1999, 12, 31)), "31121999");
    EXPECT_EQ(DataArquivo(QDate()), "00000000");
}

TEST(RegistroFixo, ACharacterOutsideWindows1252IsRefusedNamingTheField)
{
    Registro r(teste());
    r.texto("NUMERO", "1").texto("NOME_CMS", QStringLiteral("ok"));
    try {
        // The refusal comes from setting the field, before linha() is called.
        r.texto("NOME_SCM", QStringLiteral("日本"));
        FAIL() << "aceitou um caractere fora do Windows-1252";
    } catch (const EEncodingError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Teste, NOME_SCM (posições 15-18)"))) << e.message().toStdString();
    }
    // Characters of the code page pass, also where no step removes them.
    Registro ok(teste());
    // LIVRE has no steps, so both characters stay as given; the euro sign is in Windows-1252
    // though not in Latin-1.
    EXPECT_NO_THROW(ok.texto("NUMERO", "1").texto("NOME_CMS", "a").texto("NOME_SCM", "b").texto("LIVRE", QStringLiteral("ç€")));
}

TEST(RegistroFixo, TableFaultsAndOutOfOrderFieldsAreProgrammingErrors)
{
    // Column 5 belongs to no field, although B does end at column 10.
    EXPECT_THROW(LeiauteRegistro(QStringLiteral("Buraco"), 10, {{"A", 1, 4, Formato::Numerico}, {"B", 6, 5, Formato::Numerico}}),
                 std::logic_error);
    EXPECT_THROW(LeiauteRegistro(QStringLiteral("Curto"), 10, {{"A", 1, 4, Formato::Numerico}}), std::logic_error);
    // A constant must fill its field exactly: two characters in three columns are refused.
    EXPECT_THROW(LeiauteRegistro(QStringLiteral("Constante"), 3, {{"A", 1, 3, Formato::Fixo, {}, "34"}}), std::logic_error);

    Registro foraDeOrdem(teste());
    EXPECT_THROW(foraDeOrdem.texto("LIVRE", "x"), std::logic_error);
    // linha() refuses a record while fields are still unset.
    Registro incompleto(teste());
    incompleto.texto("NUMERO", "1");
    EXPECT_THROW(incompleto.linha(), std::logic_error);
    // An amount field does not accept texto(), even when it is the next one due.
    Registro tipoErrado(teste());
    EXPECT_THROW(tipoErrado.texto("NUMERO", "1").texto("NOME_CMS", "").texto("NOME_SCM", "").texto("LIVRE", "").texto("VALOR", "1"),
                 std::logic_error);
}

TEST(SaidaMemoria, WritesWindows1252WithCrLf)
{
    SaidaMemoria saida;
    saida.linha(QStringLiteral("Aç€"));
    saida.linha(QStringLiteral("B"));
    // In this code page ç is E7 and the euro sign is 80, one byte each, and the last line also
    // ends with CR LF.
    EXPECT_EQ(saida.conteudo(), QByteArray("A\xE7\x80\r\nB\r\n"));
    EXPECT_EQ(saida.linhas(), 2);
    EXPECT_THROW(saida.linha(QStringLiteral("Ω")), EEncodingError);
}
