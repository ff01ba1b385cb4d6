/*
 * Checks the text cipher Criptografa and Decriptografa and the splitter DivideTexto. The cipher
 * takes its constant from the environment, so the fixture puts a known 47-character one there
 * before each test and restores the old value afterwards. Round trips, fixed seals, malformed
 * input and a missing or wrongly sized constant are then tried against it.
 */
#include "module/foundation/Cipher.h"
#include "tests/support/TestEnv.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace quira;

namespace {

// Each test sets the installation's cipher constant itself; no settings file is read.
class Cipher : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedKey_ = qgetenv("QUIRA_CIPHER_KEY");
        // An unset variable and an empty one both read as an empty array, so the difference is
        // kept apart for TearDown.
        hadKey_ = qEnvironmentVariableIsSet("QUIRA_CIPHER_KEY");
        savedSettings_ = qgetenv("QUIRA_SETTINGS");
        // The path lies in a temporary directory and names a file that is not created here, so the
        // constant can come only from the environment.
        qputenv("QUIRA_SETTINGS", (quira::test::makeTempDir() + QStringLiteral("/none.conf")).toUtf8());
        setConstant(QStringLiteral("Çhave de teste: quarenta e sete caracteres, ok!"));
    }
    void TearDown() override
    {
        if (hadKey_)
            qputenv("QUIRA_CIPHER_KEY", savedKey_);
        else
            qunsetenv("QUIRA_CIPHER_KEY");
        qputenv("QUIRA_SETTINGS", savedSettings_);
    }
    static void setConstant(const QString& value) { qputenv("QUIRA_CIPHER_KEY", value.toUtf8()); }

private:
    QByteArray savedKey_;
    QByteArray savedSettings_;
    bool hadKey_ = false;
};

} // namespace

// A seal is upper-case hex: one start byte and then one byte for each character, so the five
// letters of "senha" give 2 + 2 * 5 = 12 digits. That also holds for the accented letters, the
// dash and the euro sign.
TEST_F(Cipher, AccentedTextsGoRoundTripAndEachSealIsDifferent)
{
    // The length counts characters: Ç is two bytes in the UTF-8 environment value but one
    // character of the constant.
    ASSERT_EQ(QStringLiteral("Çhave de teste: quarenta e sete caracteres, ok!").size(), TamanhoConstanteCifra);
    const QString texts[] = {
        QStringLiteral("senha"),
        QStringLiteral("Ação, coração e pão — €100 às 10h"),
        QStringLiteral("ÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿ"),
        QString(120, u'z'),   // longer than the key: the key position wraps
        QString(),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // The start byte varies from seal to seal, so a single round trip would try just one of
        // its values.
        for (int i = 0; i < 20; ++i) {
            const QString sealed = Criptografa(QStringLiteral("E"), text, QStringLiteral("empresa 1"));
            EXPECT_EQ(sealed.size(), 2 + 2 * text.size());
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]*$")).match(sealed).hasMatch());
            EXPECT_EQ(Criptografa(QStringLiteral("D"), sealed, QStringLiteral("empresa 1")), text);
        }
    }
    QSet<QString> seals;
    for (int i = 0; i < 10; ++i)
        seals.insert(Criptografa(QStringLiteral("E"), QStringLiteral("mesmo texto"), {}));
    // Two seals may share a start byte by chance, so the test asks for more than one distinct seal
    // and not for ten.
    EXPECT_GT(seals.size(), 1);
    EXPECT_NE(Decriptografa(Criptografa(QStringLiteral("E"), QStringLiteral("texto"), QStringLiteral("a")),
                            QStringLiteral("b")),
              QStringLiteral("texto"));
}

// Fixed seals pin the format, so texts sealed earlier stay readable. Opening reverses the step:
// for FF03, 3 xor 65 is 66, 66 - 255 is -189, and adding 255 gives 66, "B". Lower-case digits are
// accepted, and a seal with nothing but its start byte is an empty text.
TEST_F(Cipher, KnownSealsOfTheAlgorithm)
{
    // With the constant all "A" (65) and no caller key: b = ((b + c) mod 255) xor 65.
    setConstant(QString(47, u'A'));
    EXPECT_EQ(Decriptografa(QStringLiteral("0000"), {}), QStringLiteral("A"));   // (0 + 65) xor 65 = 0
    EXPECT_EQ(Decriptografa(QStringLiteral("FF03"), {}), QStringLiteral("B"));   // (255 + 66) mod 255 = 66, xor 65 = 3
    EXPECT_EQ(Decriptografa(QStringLiteral("ff03"), {}), QStringLiteral("B"));
    EXPECT_EQ(Decriptografa(QStringLiteral("7F"), {}), QString());
    const QString empty = Criptografa(QStringLiteral("E"), QString(), {});
    EXPECT_EQ(empty.size(), 2);
}

// The mode letter is case-sensitive, and an unknown mode gives an empty text without an exception.
// A seal must be whole pairs of hex digits: an empty one, an odd length, a G and a sign are each
// refused.
TEST_F(Cipher, ModesAndMalformedTexts)
{
    EXPECT_EQ(Criptografa(QStringLiteral("e"), QStringLiteral("x"), {}), QString());
    EXPECT_EQ(Criptografa(QStringLiteral("X"), QStringLiteral("x"), {}), QString());
    for (const char* bad : {"", "A", "0G", "12345", "+1"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Criptografa(QStringLiteral("D"), QString::fromLatin1(bad), {}), EConvertError);
    }
    EXPECT_THROW(Criptografa(QStringLiteral("E"), QStringLiteral("emoji \U0001F600"), {}), EEncodingError);
    // Two null bytes in a row cannot come back with any start value under this key.
    EXPECT_THROW(Criptografa(QStringLiteral("E"), QString(2, QChar(0)), {}), EEncodingError);
    // The caller's key goes through the same single-byte encoding as the text, so a character
    // outside it is refused there too.
    EXPECT_THROW(Criptografa(QStringLiteral("E"), QStringLiteral("x"), QStringLiteral("chave \u4E2D")), EEncodingError);
}

TEST_F(Cipher, TheInstallationConstantIsRequiredWithExactly47Characters)
{
    qunsetenv("QUIRA_CIPHER_KEY");
    try {
        Criptografa(QStringLiteral("E"), QStringLiteral("x"), {});
        FAIL() << "expected a refusal";
    } catch (const ECipherKey& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("CIPHER_KEY")));
    }
    EXPECT_THROW(Criptografa(QStringLiteral("D"), QStringLiteral("0000"), {}), ECipherKey);
    // 46 and 48 are the nearest wrong lengths on either side of 47. With length 1 the message may
    // not contain a lower-case k anywhere.
    for (int length : {46, 48, 1}) {
        setConstant(QString(length, u'k'));
        try {
            Criptografa(QStringLiteral("E"), QStringLiteral("x"), {});
            FAIL() << "expected a refusal of length " << length;
        } catch (const ECipherKey& e) {
            EXPECT_FALSE(e.message().contains(QString(length, u'k')));   // the value is never shown
        }
    }
}

// Line breaks are removed before the split, so "cid\r\nade" becomes one piece, "cidade". Each
// character of the delimiter text splits on its own, and empty pieces between or after delimiters
// are kept. A text with nothing left after the removal gives an empty list, not a list with one
// empty piece.
TEST(DivideTexto, LineBreaksGoAndEveryDelimiterSplits)
{
    const struct {
        const char* text;
        const char* delimiters;
        QStringList expected;
    } cases[] = {
        {"a;b;c", ";", {"a", "b", "c"}},
        {"a;;b", ";", {"a", "", "b"}},
        {"a;b;", ";", {"a", "b", ""}},
        {"nome|cid\r\nade;UF", "|;", {"nome", "cidade", "UF"}},
        {"x\ry\nz", ";", {"xyz"}},
        {"a,b;c", ",;", {"a", "b", "c"}},
        {"", ";", {}},
        {"\r\n", ";", {}},
        {"sem delimitador", "", {"sem delimitador"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DivideTexto(QString::fromUtf8(c.text), QString::fromUtf8(c.delimiters)), c.expected);
    }
}
