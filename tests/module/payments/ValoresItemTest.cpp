/*
 * Checks how one payment item turns into the amounts, barcode and tax rate of a bank remittance.
 * Each test builds a small in-memory row with titulo, defines further columns on it and hands the
 * row, or plain cents, to the function under test. Column amounts are decimal numbers, while
 * results come back as whole cents. Two rules split an item into gross, additions and deductions
 * and derive the nominal amount from them; the other tests cover the barcode, the DARF rate and
 * the refusal of negative amounts.
 */
#include "module/foundation/CheckDigits.h"
#include "module/payments/MensagensRemessa.h"
#include "module/payments/ValoresItem.h"
#include "platform/base/Errors.h"

#include <functional>
#include <gtest/gtest.h>

using namespace quira;
using namespace quira::payments;

namespace {

// Starts with just the type and the gross amount, so the other columns a case relies on are those
// it defines itself. TIPO "D" matters: the same row switched to "T" loses its additions and
// deductions.
LinhaMemoria titulo(double bruto)
{
    LinhaMemoria item(FonteRemessaMemoria::colunasItem());
    item.define("TIPO", "D");
    item.define("VALOR_BRUTO", bruto);
    return item;
}

} // namespace

TEST(ValoresItem, TwoPartRule)
{
    // Payment falls three days after today, which shows the date each discount uses: a fixed
    // discount is held against the payment date, the daily one is counted from today.
    const QDate pagamento(2025, 3, 10), hoje(2025, 3, 7);
    constexpr auto Antes = DescontoDiarioSemAbatimento::SoAntesDoVencimento;
    constexpr auto Ate = DescontoDiarioSemAbatimento::AteOVencimento;
    struct Caso {
        const char* nome;
        std::function<void(LinhaMemoria&)> define;
        // Expected cents. Late by two days, a fine of 3.00 plus interest of 1.50 gives 450; once
        // DESPESAS of 1.00 is present, the fine gives 100 + 300 = 400 and the interest drops out.
        std::int64_t acrescimos, deducoes;
        DescontoDiarioSemAbatimento descontoDiario = Antes;
        // The date is written out again because a default initializer in a local struct cannot use
        // the function's own variable hoje.
        QDate hoje = QDate(2025, 3, 7);
    } casos[] = {
        {"nada", [](LinhaMemoria&) {}, 0, 0},
        {"atraso sem despesas: multa e mora",
         [](LinhaMemoria& i) { i.define("DIAS_ATRASO", 2); i.define("MULTA", 3.0); i.define("VALOR_MORA", 1.5); }, 450, 0},
        {"atraso com despesas: a multa",
         [](LinhaMemoria& i) { i.define("DIAS_ATRASO", 2); i.define("DESPESAS", 1.0); i.define("MULTA", 3.0); i.define("VALOR_MORA", 1.5); }, 400, 0},
        {"atraso com despesas, sem multa: a mora",
         [](LinhaMemoria& i) { i.define("DIAS_ATRASO", 2); i.define("DESPESAS", 1.0); i.define("MORA_DIARIA", 0.75); i.define("VALOR_MORA", 1.5); }, 250, 0},
        {"desconto antes da data: nenhum",
         [](LinhaMemoria& i) { i.define("DESCONTO", 4.0); i.define("DATA_DESCONTO1", QDate(2025, 3, 9)); }, 0, 0},
        {"abatimento e desconto válido: sem desconto diário",
         [](LinhaMemoria& i) { i.define("ABATIMENTO", 10.0); i.define("DESCONTO", 5.0); i.define("DATA_DESCONTO1", QDate(2025, 3, 10));
                               // The discount date equals the payment date and still counts, so
                               // 10.00 + 5.00 gives 1500 with the daily discount left out. In the
                               // next case there is no fixed discount, and 13 days from 7 to 20
                               // March at 1.00 join the 10.00 to make 2300.
                               i.define("DESCONTO_DIARIO", 1.0); i.define("DATA_VENCIMENTO_ORIGINAL", QDate(2025, 3, 20)); }, 0, 1500},
        {"abatimento sem desconto: diário desde hoje",
         [](LinhaMemoria& i) { i.define("ABATIMENTO", 10.0); i.define("DESCONTO_DIARIO", 1.0); i.define("DATA_VENCIMENTO_ORIGINAL", QDate(2025, 3, 20)); }, 0, 2300},
        {"desconto percentual e diário",
         [](LinhaMemoria& i) { i.define("TIPO_DESCONTO", "P"); i.define("DESCONTO", 10.0); i.define("DATA_DESCONTO1", QDate(2025, 3, 11));
                               // 10 % of 100.00 is 1000 cents, and the four days from 7 to 11
                               // March at 0.50 add 200. Without a rebate, the fixed and daily
                               // discounts combine.
                               i.define("DESCONTO_DIARIO", 0.5); i.define("DATA_VENCIMENTO_ORIGINAL", QDate(2025, 3, 11)); }, 0, 1200},
        // Today past the due date: the banks that wait for today to be before it give no daily
        // discount; the others count the days back (a negative deduction the checks refuse).
        {"vencido hoje, regra Itaú",
         [](LinhaMemoria& i) { i.define("DESCONTO_DIARIO", 0.5); i.define("DATA_VENCIMENTO_ORIGINAL", QDate(2025, 3, 11)); }, 0, 0,
         Antes, QDate(2025, 3, 12)},
        {"vencido hoje, sem a condição",
         [](LinhaMemoria& i) { i.define("DESCONTO_DIARIO", 0.5); i.define("DATA_VENCIMENTO_ORIGINAL", QDate(2025, 3, 11)); }, 0, -50,
         Ate, QDate(2025, 3, 12)},
        {"antes do vencimento, sem a condição",
         [](LinhaMemoria& i) { i.define("DESCONTO_DIARIO", 0.5); i.define("DATA_VENCIMENTO_ORIGINAL", QDate(2025, 3, 11)); }, 0, 200, Ate},
    };
    for (const Caso& c : casos) {
        LinhaMemoria item = titulo(100.0);
        c.define(item);
        const ValoresItem v = CalculaValoresDuasPartes(item, pagamento, c.hoje, c.descontoDiario);
        EXPECT_EQ(v.bruto, 10000) << c.nome;
        EXPECT_EQ(v.acrescimos, c.acrescimos) << c.nome;
        EXPECT_EQ(v.deducoes, c.deducoes) << c.nome;
        // Nominal works back from the gross: additions are subtracted and deductions added, as in
        // 10000 - 450 = 9550 for the late item without expenses.
        EXPECT_EQ(v.nominal, 10000 - c.acrescimos + c.deducoes) << c.nome;
        // A transfer has neither.
        item.define("TIPO", "T");
        // The case's columns are still on the row, so TIPO alone switches them off. This call
        // takes the outer hoje, not the case's own date.
        EXPECT_EQ(CalculaValoresDuasPartes(item, pagamento, hoje, c.descontoDiario).nominal, 10000) << c.nome;
        EXPECT_EQ(CalculaValoresSoma(item, pagamento, hoje).nominal, 10000) << c.nome;
    }
}

TEST(ValoresItem, SumRule)
{
    // Both date arguments get this value, so the cases pin down the day boundary: a discount dated
    // 17 December still applies, one dated the 16th does not.
    const QDate hoje(2026, 12, 17);   // today is the payment date
    struct Caso {
        const char* nome;
        std::function<void(LinhaMemoria&)> define;
        // The first case adds 100 + 250 + 25 + 400 = 775 although DIAS_ATRASO is not defined; the
        // late cases of the two-part rule define it.
        std::int64_t acrescimos, deducoes;
    } casos[] = {
        {"todos os acréscimos, com ou sem atraso",
         [](LinhaMemoria& i) { i.define("DESPESAS", 1.0); i.define("TAXA_BOLETO", 2.5); i.define("VALOR_MORA", 0.25); i.define("MULTA", 4.0); },
         775, 0},
        {"desconto percentual na data do desconto",
         [](LinhaMemoria& i) { i.define("TIPO_DESCONTO", "P"); i.define("DESCONTO", 10.0); i.define("DATA_DESCONTO1", QDate(2026, 12, 17)); },
         0, 2000},
        {"abatimento, desconto fixo e diário somados",
         [](LinhaMemoria& i) { i.define("ABATIMENTO", 3.0); i.define("DESCONTO", 5.0); i.define("DATA_DESCONTO1", QDate(2026, 12, 18));
                               // Three days at 1.50 make 4.50, and 3.00 + 5.00 + 4.50 is 12.50.
                               // The two-part rule would leave the daily part out next to a rebate
                               // and a valid discount.
                               i.define("DESCONTO_DIARIO", 1.5); i.define("DATA_VENCIMENTO_ORIGINAL", QDate(2026, 12, 20)); },
         0, 1250},
        {"desconto diário por três dias", [](LinhaMemoria& i) { i.define("DESCONTO_DIARIO", 1.5); i.define("DATA_VENCIMENTO_ORIGINAL", QDate(2026, 12, 20)); },
         0, 450},
        {"vencendo hoje: sem desconto diário",
         [](LinhaMemoria& i) { i.define("DESCONTO_DIARIO", 1.5); i.define("DATA_VENCIMENTO_ORIGINAL", QDate(2026, 12, 17)); }, 0, 0},
        {"desconto com data passada: nenhum",
         [](LinhaMemoria& i) { i.define("DESCONTO", 5.0); i.define("DATA_DESCONTO1", QDate(2026, 12, 16)); }, 0, 0},
    };
    for (const Caso& c : casos) {
        LinhaMemoria item = titulo(200.0);
        c.define(item);
        const ValoresItem v = CalculaValoresSoma(item, hoje, hoje);
        EXPECT_EQ(v.acrescimos, c.acrescimos) << c.nome;
        EXPECT_EQ(v.deducoes, c.deducoes) << c.nome;
        EXPECT_EQ(v.nominal, 20000 - c.acrescimos + c.deducoes) << c.nome;
    }
}

TEST(ValoresItem, SegmentJBarcode)
{
    LinhaMemoria item = titulo(100.0);
    item.define("CODIGO_BANCO_FORNECEDOR", 341);
    item.define("CAMPO_LIVRE", "1234567890123456789012345");
    // Zero here selects the rebuilt barcode. It reads as bank 341, currency 9, check digit,
    // four-digit due-date factor, ten digits of cents and the 25-character free field.
    item.define("VALOR_DOCUMENTO", 0.0);
    // Rebuilt from VALOR_BRUTO and the due date the caller names, its digit computed.
    EXPECT_EQ(CodigoBarrasSegmentoJ(item, QDate(2000, 7, 3)), QStringLiteral("34198100000000100001234567890123456789012345"));
    // This date lies 10663 days after 07/10/1997, too many for four digits. The factor goes back
    // to 1000 after 9999, which gives 1663.
    EXPECT_EQ(CodigoBarrasSegmentoJ(item, QDate(2026, 12, 17)), QStringLiteral("34193166300000100001234567890123456789012345"));
    EXPECT_TRUE(ValidaCodigoBarras(CodigoBarrasSegmentoJ(item, QDate(2026, 12, 17))));
    // A null date is accepted and leaves the factor as zeros, whereas a real date that is too old
    // throws.
    EXPECT_EQ(CodigoBarrasSegmentoJ(item, QDate()).mid(5, 4), QStringLiteral("0000"));
    // A due date on or before 07/10/1997 has no factor: refused naming the title, never a "-".
    item.define("NUMERO_TITULO", " NF 12 ");
    for (const QDate& antiga : {QDate(1997, 10, 7), QDate(1997, 10, 6)}) {
        try {
            CodigoBarrasSegmentoJ(item, antiga);
            ADD_FAILURE() << "a barcode was built for " << antiga.toString(Qt::ISODate).toStdString();
        } catch (const quira::Exception& e) {
            EXPECT_EQ(e.message(), QStringLiteral("O vencimento %1 do título NF 12 é anterior a 08/10/1997 e não cabe no código de barras")
                                       .arg(antiga.toString(u"dd/MM/yyyy")));
        }
    }

    // A title with its document value keeps the parts stored with it, its typed digit included.
    item.define("CAMPO_LIVRE", QStringLiteral("ação123456789012345678901"));
    // With a document value present the source changes: 337.63 replaces the gross 100.00, and the
    // stored digit 3 and factor 1035 are used although 3 July 2000 would give 1000. The free field
    // is normalised too, "ação" becoming "ACAO".
    item.define("VALOR_DOCUMENTO", 337.63);
    item.define("DIGITO_CODIGO_BARRA", 3);
    item.define("FATOR_VENCIMENTO", 1035);
    EXPECT_EQ(CodigoBarrasSegmentoJ(item, QDate(2000, 7, 3)), QStringLiteral("3419310350000033763ACAO123456789012345678901"));
    EXPECT_EQ(CodigoBarrasInformado(item), CodigoBarrasSegmentoJ(item, QDate()));
}

TEST(ValoresItem, DarfSimplesRateAndItsRefusals)
{
    // The result is in hundredths of a percent: 15000 over 10000000 is 0.15 %, hence 15, and
    // 123456 over 25000000 is 49.38 hundredths, hence 49.
    EXPECT_EQ(PercentualDarfSimples(15000, 10000000), 15);
    EXPECT_EQ(PercentualDarfSimples(123456, 25000000), 49);
    EXPECT_EQ(PercentualDarfSimples(25, 10000), 25);        // 0.25 %: exact
    EXPECT_EQ(PercentualDarfSimples(1, 200), 50);
    EXPECT_EQ(PercentualDarfSimples(1, 40000), 0);          // 0.25 of a hundredth: down
    EXPECT_EQ(PercentualDarfSimples(3, 20000), 2);          // 1.5 hundredths: to even
    EXPECT_EQ(PercentualDarfSimples(5, 20000), 2);          // 2.5 hundredths: to even
    try {
        PercentualDarfSimples(100, 0);
        ADD_FAILURE() << "a revenue of 0 must be refused";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), MsgReceitaBruta);
    }

    LinhaMemoria item = titulo(100.0);
    // No revenue is defined yet. The check answers with a message where the rate function throws,
    // and an empty string means accepted.
    EXPECT_EQ(ChecaDarfSimples(item, 10000, 4), MsgReceitaBruta);
    item.define("VALOR_RECEITA_BRUTA_ACUMULADA", 100.0);
    EXPECT_EQ(ChecaDarfSimples(item, 10000, 4), MsgPercentual);   // 100 % needs five digits
    EXPECT_EQ(ChecaDarfSimples(item, 10000, 7), QString());
    // One cent more of revenue gives about 9999.0001 hundredths, rounded to 9999, which fits in
    // four digits.
    item.define("VALOR_RECEITA_BRUTA_ACUMULADA", 100.01);
    EXPECT_EQ(ChecaDarfSimples(item, 10000, 4), QString());
}

TEST(ValoresItem, NegativeAmountsAreRefusedOnce)
{
    LinhaMemoria item = titulo(100.0);
    item.define("NUMERO_TITULO", "  NF 77 ");
    QStringList logadas;
    const auto loga = [&](const QString& m) { logadas << m; };
    // Zero is allowed; only amounts below it count. The second call holds two negative amounts and
    // still logs a single message, with the title number trimmed.
    EXPECT_FALSE(ChecaValoresNegativos(item, {0, 1, 10000}, loga));
    EXPECT_TRUE(ChecaValoresNegativos(item, {10000, -1, -5000}, loga));
    EXPECT_EQ(logadas, QStringList{QStringLiteral("O título NF 77 resulta em valor negativo no arquivo de remessa!")});
}
