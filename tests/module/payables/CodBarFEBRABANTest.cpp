// The collection barcode of bills and taxes: amount, due date, general and block digits.

#include "module/payables/CodBarFEBRABAN.h"

#include <gtest/gtest.h>

namespace quira::test {
namespace {

// Checks the FEBRABAN decoder against fixed 44-digit barcodes, through tables of cases and one
// search for a fitting general digit. DecodificaCodBarFEBRABAN either returns a filled
// TCodBarFEBRABAN or throws ECodBarFEBRABAN, while CodBarFEBRABANComVencimento answers the
// due-date question without throwing and has to agree with the decoder. ModuloCodBarFEBRABAN is
// checked on its own, since its answer decides how check digits are computed.
QString u(const char* t) { return QString::fromUtf8(t); }

TEST(CodBarFEBRABAN, DecodesAmountDueDateAndBlocks)
{
    const struct {
        const char* nome;
        const char* codigo;
        // An issue date later than the date in the free field voids the due date: 16 March against
        // 20250315 gives none, while 15 March itself still counts. A null issue date skips that
        // comparison.
        QDate emissao;
        // Each block is eleven barcode digits plus their own check digit. For 82690000000 under
        // modulus 10 the weights 2 and 1 alternate from the right, the digit sums of the products
        // add to 7+2+3+9 = 21, and the check digit is 9.
        const char* blocos[4];
        // Digits 5 to 15 hold the amount in cents, so 00000008743 is 87.43.
        double valor;
        QDate vencimento;
    } casos[] = {
        {"modulus 10", "82690000000874300022025031512345678901234567", QDate(2025, 3, 1),
         {"826900000009", "874300022025", "503151234567", "789012345672"}, 87.43, QDate(2025, 3, 15)},
        {"issued on the due day", "82690000000874300022025031512345678901234567", QDate(2025, 3, 15),
         {"826900000009", "874300022025", "503151234567", "789012345672"}, 87.43, QDate(2025, 3, 15)},
        {"issued after the due day", "82690000000874300022025031512345678901234567", QDate(2025, 3, 16),
         {"826900000009", "874300022025", "503151234567", "789012345672"}, 87.43, QDate()},
        {"no issue date", "82690000000874300022025031512345678901234567", QDate(),
         {"826900000009", "874300022025", "503151234567", "789012345672"}, 87.43, QDate(2025, 3, 15)},
        {"modulus 11", "81880000001200000012025032099887766554433221", QDate(2025, 3, 1),
         {"818800000017", "200000012028", "503209988777", "665544332213"}, 120.00, QDate(2025, 3, 20)},
        {"segment 6 reads its date at 24", "86630000000500000019999202503100000000001200", QDate(2025, 3, 1),
         {}, 50.00, QDate(2025, 3, 10)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const TCodBarFEBRABAN r = DecodificaCodBarFEBRABAN(QLatin1String(c.codigo), c.emissao);
        EXPECT_EQ(r.codigoBarra, QLatin1String(c.codigo));
        // A case with an empty block list has a null first pointer and checks only amount and
        // date.
        if (c.blocos[0]) {
            EXPECT_EQ(r.linhaDigitavelBloco1, QLatin1String(c.blocos[0]));
            EXPECT_EQ(r.linhaDigitavelBloco2, QLatin1String(c.blocos[1]));
            EXPECT_EQ(r.linhaDigitavelBloco3, QLatin1String(c.blocos[2]));
            EXPECT_EQ(r.linhaDigitavelBloco4, QLatin1String(c.blocos[3]));
        }
        EXPECT_DOUBLE_EQ(r.Valor, c.valor);
        EXPECT_EQ(r.DataVencimento, c.vencimento);
        EXPECT_EQ(CodBarFEBRABANComVencimento(QLatin1String(c.codigo), c.emissao), c.vencimento.isValid());
    }
}

TEST(CodBarFEBRABAN, NoDueDateWhenTheFreeFieldDoesNotStartWithOne)
{
    // Free field "20251345...": month 13. The general digit is recomputed for the changed barcode.
    QString codigo = QStringLiteral("82600000000874300022025134512345678901234567");
    // A wrong digit throws and the loop goes on. The modulus 10 sum of the other 43 digits is 139,
    // which makes the general digit 1: the pass for 0 throws and the next one decodes and returns.
    for (int d = 0; d <= 9; ++d) {
        codigo[3] = QChar(u'0' + d);
        try {
            const TCodBarFEBRABAN r = DecodificaCodBarFEBRABAN(codigo, QDate(2025, 1, 1));
            EXPECT_FALSE(r.DataVencimento.isValid());
            EXPECT_DOUBLE_EQ(r.Valor, 87.43);
            EXPECT_FALSE(CodBarFEBRABANComVencimento(codigo, QDate(2025, 1, 1)));
            return;
        } catch (const ECodBarFEBRABAN&) {
        }
    }
    FAIL() << "no general digit fits";
}

TEST(CodBarFEBRABAN, RefusesWrongLengthAndWrongGeneralDigit)
{
    const QString comprimento = u("Atenção! Quantidade de dígitos do Código de Barra Incorreta!");
    const QString digito = u("Atenção! Dígito Verificador não confere!");
    const struct {
        const char* codigo;
        QString mensagem;
    } casos[] = {
        {"8269000000087430002202503151234567890123456", comprimento},     // 43: would have been decoded incomplete
        {"826900000008743000220250315123456789012345678", comprimento},   // 45
        {"", comprimento},
        {"82680000000874300022025031512345678901234567", digito},         // fourth digit changed
        {"81870000001200000012025032099887766554433221", digito},
        {"82690000000874300022025031512345678901234568", digito},         // last digit changed
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        try {
            // Length is tested before the general digit, so the empty text gets the length
            // message. The general digit covers the free field too: changing the last digit from 7
            // to 8 is refused like changing the fourth digit itself.
            DecodificaCodBarFEBRABAN(QLatin1String(c.codigo), QDate());
            ADD_FAILURE() << "decoded";
        } catch (const ECodBarFEBRABAN& e) {
            EXPECT_EQ(e.message(), c.mensagem);
        }
    }
    // The due-date query turns a refusal into false; an exception here would fail the test.
    EXPECT_FALSE(CodBarFEBRABANComVencimento(QStringLiteral("8269000000087430002202503151234567890123456"), QDate()));
}

// The third character decides: 6 and 7 give 10, 8 gives 11. A letter or a missing third character
// also falls to 11, so a partial code still gets an answer.
TEST(CodBarFEBRABAN, ModulusByTheKindOfValue)
{
    EXPECT_EQ(ModuloCodBarFEBRABAN(QStringLiteral("826")), 10);
    EXPECT_EQ(ModuloCodBarFEBRABAN(QStringLiteral("817")), 10);
    EXPECT_EQ(ModuloCodBarFEBRABAN(QStringLiteral("818")), 11);
    EXPECT_EQ(ModuloCodBarFEBRABAN(QStringLiteral("81X")), 11);
    EXPECT_EQ(ModuloCodBarFEBRABAN(QStringLiteral("8")), 11);
}

} // namespace
} // namespace quira::test
