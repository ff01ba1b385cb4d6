/*
 * Fixes the results of the text, date and module path helpers with small tables of input and
 * expected output, mostly at the edges: widths too small or negative, text with outer spaces,
 * positions out of range. Literals are UTF-8 and are turned into QString by q on their way into a
 * helper. The width helpers share one table runner, while other tests loop over tables of their
 * own. No state is kept between the tests, so a row can be added without regard to the others.
 */
#include "module/foundation/TextHelpers.h"
#include "platform/base/Errors.h"

#include <QFileInfo>
#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace quira;

namespace {

// Decodes as UTF-8, so the accented literals below depend on the source file being stored in that
// encoding.
QString q(const char* text) { return QString::fromUtf8(text); }

struct WidthCase {
    const char* text;
    int width;
    const char* expected;
};

// The helpers under test share one signature and can be passed as a pointer; name serves only to
// tell in a failure message which of them gave the wrong text.
void expectAll(QString (*f)(const QString&, int), std::initializer_list<WidthCase> cases, const char* name)
{
    for (const WidthCase& c : cases)
        EXPECT_EQ(f(q(c.text), c.width), q(c.expected)) << name << "(\"" << c.text << "\", " << c.width << ")";
}

} // namespace

TEST(Trimming, OnlyTheSpaceCharacterGoes)
{
    EXPECT_EQ(TiraEspacos(q("  ab  ")), q("ab"));
    // QString() compares equal to an empty string, so this does not tell a null result from an
    // empty one.
    EXPECT_EQ(TiraEspacos(q("   ")), QString());
    EXPECT_EQ(TiraEspacosDireita(q(" a b  ")), q(" a b"));
    EXPECT_EQ(TiraEspacosEsquerda(q("   a b ")), q("a b "));
    EXPECT_EQ(TiraEspacos(q("\tab \n")), q("\tab \n"));
    // The leading space goes, and the tab behind it ends the trimming.
    EXPECT_EQ(TiraEspacos(q(" \tab")), q("\tab"));
}

TEST(Justification, FillCountsTheUntrimmedLength)
{
    // " ab " at width 5 has length 4, so one space of fill is added to the trimmed "ab", giving
    // three characters and not five. Text longer than the width is not cut.
    expectAll(AlinhaEsquerda, {{"ab", 5, "ab   "}, {" ab ", 5, "ab "}, {"abcdef", 4, "abcdef"}, {"ab", -3, "ab"}, {"", 2, "  "}},
              "AlinhaEsquerda");
    expectAll(AlinhaDireita, {{"ab", 5, "   ab"}, {" ab ", 5, " ab"}, {"abcdef", 4, "abcdef"}, {"  ", 3, " "}}, "AlinhaDireita");
    // Here trimming comes before the cut: "  abcdef  " gives "abcd". The fill still uses the full
    // length, so "  ab  " (6 characters, width 4) gets none and stays "ab".
    expectAll(AlinhaDireitaCorta, {{"abcdef", 4, "abcd"}, {"ab", 4, "  ab"}, {"  abcdef  ", 4, "abcd"}, {" abcd ", 4, "abcd"},
                                   {"  ab  ", 4, "ab"}, {"abc", 0, ""}, {"abc", -1, ""}},
              "AlinhaDireitaCorta");
    expectAll(AlinhaEsquerdaCorta, {{"abcdef", 4, "abcd"}, {"ab", 4, "ab  "}, {" abcde", 4, "abcd"}, {" ab ", 5, "ab "}},
              "AlinhaEsquerdaCorta");
    // Half the fill rounded towards zero, and nothing after the text.
    expectAll(Centraliza, {{"ab", 7, "  ab"}, {"ab", 6, "  ab"}, {"ab", 3, "ab"}, {" ab ", 8, "  ab"}, {"abcdef", 3, "abcdef"}},
              "Centraliza");
    // The same rule with zeros: " 12 " at width 7 gets 7 - 4 = 3 zeros and becomes "00012".
    expectAll(ZerosEsquerda, {{"123", 7, "0000123"}, {" 12 ", 7, "00012"}, {"12345678", 7, "12345678"}, {"", 3, "000"}},
              "ZerosEsquerda");
}

TEST(BuildingBlocks, FillsAndEdits)
{
    EXPECT_EQ(Espacos(3), q("   "));
    EXPECT_EQ(Espacos(0), QString());
    EXPECT_EQ(Espacos(-2), QString());
    EXPECT_EQ(ReplicaCaractere(u'-', 4), q("----"));
    EXPECT_EQ(ReplicaCaractere(u'-', -1), QString());
    EXPECT_EQ(ReplicaTexto(q("ab"), 3), q("ababab"));
    EXPECT_EQ(ReplicaTexto(q("ab"), 0), QString());
    EXPECT_EQ(TrocaCaractere(q("1.234.567"), u'.', u','), q("1,234,567"));

    // Positions count from 1: index 2 and count 3 remove "bcd" from "abcdef". A count past the end
    // stops there, and an index of 0 or 7 or a count below 1 changes nothing.
    struct Case { const char* text; int index; int count; const char* expected; };
    const Case cases[] = {
        {"abcdef", 2, 3, "aef"}, {"abcdef", 1, 1, "bcdef"}, {"abcdef", 5, 10, "abcd"}, {"abcdef", 6, 1, "abcde"},
        {"abcdef", 0, 2, "abcdef"}, {"abcdef", 7, 1, "abcdef"}, {"abcdef", 2, 0, "abcdef"}, {"abcdef", 2, -1, "abcdef"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApagaTrecho(q(c.text), c.index, c.count), q(c.expected)) << c.text << " " << c.index << " " << c.count;
}

TEST(Digits, ExtractionAndZeroFilledNumbers)
{
    EXPECT_EQ(SomenteDigitos(q("12.345.678/0001-90")), q("12345678000190"));
    EXPECT_EQ(SomenteDigitos(q("abc")), QString());
    EXPECT_EQ(SomenteDigitos(q("١٢3")), q("3"));   // other scripts' digits are not digits here
    EXPECT_EQ(SomenteLetrasDigitos(q("12.345.678/0001-90")), q("12345678000190"));
    EXPECT_EQ(SomenteLetrasDigitos(q("Ação zZ-9_١")), q("AozZ9"));   // ASCII letters and digits only, in order

    // Both widths are minimums. The 14 digits of "12.345.678/0001-90" pass the eight-digit form
    // whole and get one zero in the fifteen-digit form; leading zeros of the input are dropped
    // before filling.
    struct Case { const char* text; const char* eight; const char* fifteen; };
    const Case cases[] = {
        {"12-3", "00000123", "000000000000123"},
        {"abc", "00000000", "000000000000000"},
        {"", "00000000", "000000000000000"},
        {"000", "00000000", "000000000000000"},
        {"01310-100", "01310100", "000000001310100"},
        {"12.345.678/0001-90", "12345678000190", "012345678000190"},
        // Past what a double holds every digit is still there.
        {"98765432109876543210", "98765432109876543210", "98765432109876543210"},
        {"0012345678901234567", "12345678901234567", "12345678901234567"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormataNumero8(q(c.text)), q(c.eight)) << c.text;
        EXPECT_EQ(FormataNumero15(q(c.text)), q(c.fifteen)) << c.text;
    }
}

TEST(Accents, TableRows)
{
    EXPECT_EQ(RetiraAcentos(q("Ação São João")), q("Acao Sao Joao"));
    EXPECT_EQ(RetiraAcentos(q("Müller")), q("Müller"));
    EXPECT_EQ(RetiraAcentos(QString()), QString());
    EXPECT_EQ(RetiraAcentos(q("")), q(""));
    struct Case { const char* from; const char* to; };
    // Each character is replaced by exactly one, so both sides of a row have the same length. The
    // plain ASCII row leaves out the two quote characters because the first row turns them into
    // spaces.
    const Case rows[] = {
        {"\"'£¤©¬±¶¼½¾¿Þ÷þ”†‡", "                  "},
        {"ÀÁÂÃÄÅÆ", "AAAAAAA"}, {"¦ªàáâãäåæ", "aaaaaaaaa"}, {"ß", "b"}, {"Ç", "C"}, {"¢ç", "cc"}, {"Ð", "D"},
        {"ÈÉÊË", "EEEE"}, {"èéêë", "eeee"}, {"ƒ", "f"}, {"¡ÌÍÎÏ", "IIIII"}, {"ìíîï", "iiii"}, {"Ñ", "N"},
        {"ñ", "n"}, {"ÒÓÔÕÖØ", "OOOOOO"}, {"§°ºòóôõöø", "ooooooooo"}, {"Œ", "R"}, {"œŠ", "SS"},
        {"ÙÚÛ", "UUU"}, {"µùúû", "uuuu"}, {"ÝŸ", "YY"}, {"¥ýÿ", "yyy"}, {"Ž", "Z"}, {"ž", "z"}, {"²³", "23"},
        // Not in the table: unchanged.
        {"Üüð×", "Üüð×"}, {"ABC xyz 019 !#$%&()*+,-./:;<=>?@[\\]^_`{|}~", "ABC xyz 019 !#$%&()*+,-./:;<=>?@[\\]^_`{|}~"},
        {"š€“", "š€“"},
    };
    for (const Case& r : rows)
        EXPECT_EQ(RetiraAcentos(q(r.from)), q(r.to)) << r.from;
}

TEST(Filters, CheckReaderAndFileNames)
{
    EXPECT_EQ(LimpaCMC7(q("<23722438<0180001755>800001234567:")), q("237224380180001755800001234567"));
    // Only digits survive, so letters and punctuation both vanish without a replacement.
    EXPECT_EQ(LimpaCMC7(q("!12?Ç3ç4")), q("1234"));
    EXPECT_EQ(NomeArquivoValido(q("a/b:c")), q("a-b-c"));
    // One hyphen per forbidden character, with no merging: "?<" becomes "--". The dot of the
    // extension stays.
    EXPECT_EQ(NomeArquivoValido(q("\"x*y?<z>\\w|v.pdf")), q("-x-y--z--w-v.pdf"));
}

TEST(Dates, MonthNamesAndDecoding)
{
    const char* names[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                           "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(NomeMes(m), q(names[m - 1]));
    EXPECT_THROW(NomeMes(0), Exception);
    EXPECT_THROW(NomeMes(13), Exception);

    std::array<std::uint16_t, 7> parts{};
    DecodificaDataHora(parts, QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 45)));
    EXPECT_EQ(parts, (std::array<std::uint16_t, 7>{2024, 3, 5, 7, 8, 9, 45}));
    // An invalid date and time decodes to 30 December 1899, the zero day of Delphi's TDateTime.
    // Reusing the filled array also shows that all seven elements are overwritten.
    DecodificaDataHora(parts, QDateTime());
    EXPECT_EQ(parts, (std::array<std::uint16_t, 7>{1899, 12, 30, 0, 0, 0, 0}));
}

TEST(Module, PathOfTheFileHoldingTheCode)
{
    // Linked statically into this test program, the code lives in the program's own file.
    const QFileInfo path(CaminhoModulo());
    EXPECT_TRUE(path.isAbsolute());
    // Canonical paths resolve symbolic links, so the check holds when the program is started
    // through one.
    EXPECT_EQ(path.canonicalFilePath(), QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
}
