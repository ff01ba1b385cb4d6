/*
 * Checks what each supported bank makes of a title: its check digit, free field, slip texts and
 * barcode, its name, and how it answers requests for collection files. Most tests take the same
 * path: montaTitulo fills a TCobTitulo from a case, CobRegistro::Localizar finds the bank object
 * by its code, and the results are compared with literals or with a second title's results. The
 * tests that pin the date do so through the global Clock before any title is built, and the
 * fixture restores it. Tables drive most tests, so a new bank or layout usually means a new row.
 */
#include "tests/module/boleto/CasosBancos.h"

#include "module/boleto/CobRegistro.h"
#include "module/boleto/Cobranca.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"

#include <gtest/gtest.h>

using namespace quira;
using namespace quira::boleto;
using namespace quira::boleto::teste;

namespace {

// Clock is global state, so a date fixed by one test would leak into the next. Resetting it in
// TearDown covers tests that stop early on a failed ASSERT as well.
class CobBancos : public ::testing::Test {
protected:
    void TearDown() override { Clock::reset(); }
};

TEST_F(CobBancos, EachBankMakesItsDigitFreeFieldSlipTextsAndBarcode)
{
    for (const CasoBanco& caso : casosBancos) {
        SCOPED_TRACE(descricao(caso).toStdString());
        // The clock has to be set before montaTitulo and the calculations, because each case's
        // expected texts belong to its own day.
        Clock::setFixed(QDateTime(QDate::fromString(QLatin1String(caso.hoje), Qt::ISODate), QTime(10, 0)));
        TCobTitulo t;
        montaTitulo(caso, t);
        const TCobBancoBase* banco = CobRegistro::Localizar(t.Cedente.ContaBancaria.Banco.Codigo());
        // ASSERT rather than EXPECT, as the pointer is dereferenced below. A failure here ends the
        // whole test, so the remaining cases do not run.
        ASSERT_NE(banco, nullptr);

        EXPECT_EQ(t.CalcularDigitoNossoNumero(), QLatin1String(caso.digito));
        EXPECT_EQ(banco->GetCampoLivreCodigoBarra(t), QLatin1String(caso.campoLivre));

        // The markers differ from one another and are not empty, so a text the bank leaves
        // untouched shows up as "nn?" and cannot pass for one deliberately set to empty.
        QString ac = "ac?", nn = "nn?", ct = "ct?", esp = "esp?", ub = "ub?";
        banco->FormatarBoleto(t, ac, nn, ct, esp, ub);
        EXPECT_EQ(ac, QLatin1String(caso.agenciaCodigoCedente));
        EXPECT_EQ(nn, QLatin1String(caso.nossoNumero));
        EXPECT_EQ(ct, QLatin1String(caso.carteira));
        EXPECT_EQ(esp, QLatin1String(caso.especie));
        EXPECT_EQ(ub, QLatin1String(caso.usoBanco));

        EXPECT_EQ(t.CodigoBarra()->Codigo, QLatin1String(caso.codigoBarra));
    }
}

// Everything a bank makes of a title: digit, free field, slip texts and barcode.
QStringList tudoQueOBancoFaz(const char* banco, const char* ajustes)
{
    // Only the bank and its adjustments are given; the other members of CasoBanco are
    // value-initialised, so this helper suits comparisons between results, not checks against
    // expected values.
    TCobTitulo t;
    montaTitulo(CasoBanco{banco, ajustes}, t);
    const TCobBancoBase* b = CobRegistro::Localizar(t.Cedente.ContaBancaria.Banco.Codigo());
    QString ac = "ac?", nn = "nn?", ct = "ct?", esp = "esp?", ub = "ub?";
    b->FormatarBoleto(t, ac, nn, ct, esp, ub);
    // Callers index this list by position: 0 is the digit, 1 the free field, 3 the slip's our
    // number and 7 the barcode. Reordering it breaks them silently.
    return {t.CalcularDigitoNossoNumero(), b->GetCampoLivreCodigoBarra(t), ac, nn, ct, esp, ub, t.CodigoBarra()->Codigo};
}

TEST_F(CobBancos, BlanksAroundAFieldChangeNothing)
{
    Clock::setFixed(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    // Left is the adjustment with blanks, right the same one without. The test only demands equal
    // results; whether those are correct is left to the table of expected values in the first
    // test.
    const std::pair<const char*, const char*> casos[] = {
        {"CONV=1234567 ", "CONV=1234567"},                        // 001: the 17-digit layout
        {"NN=1234567 ", "NN=1234567"},                            // 033: the 7-digit our number
        {"CED=7654321 ", "CED=7654321"},                          // 033, 094, 237, 329: the code's width
        {"CORR=229 ", "CORR=229"},                                // 237: the correspondent's layout
        {"CORR= 422", "CORR=422"},
        {"CORR= ;REGRA=1", "CORR=;REGRA=1"},
        {"NN= 12345678;REGRA=1", "NN=12345678;REGRA=1"},
        {"CORR=637 ;CC=678901", "CORR=637;CC=678901"},            // 399: the six-digit account
        {"CORR=637;CC=678901;DC=3 ", "CORR=637;CC=678901;DC=3"},
        {"REG=0;NN=1234567890123 ;JUL=3456", "REG=0;NN=1234567890123;JUL=3456"},   // 399 without registration
        {"CC=6789012 ", "CC=6789012"},                            // 021: account and digit side by side
        {"NN=12345678 ", "NN=12345678"},                          // 748: our number and digit side by side
    };
    for (const char* banco : {"001", "021", "033", "094", "237", "329", "399", "748"}) {
        for (const auto& [comBrancos, semBrancos] : casos) {
            // Skips a pair when exactly one of the two conditions holds, so 399 runs only the
            // CORR=637 and REG=0 rows and the other banks run only the rest. That gives 3
            // comparisons for 399 and 9 for each of the other seven banks.
            if ((std::string(banco) == "399") != (std::string(comBrancos).find("CORR=637") != std::string::npos
                                                  || std::string(comBrancos).find("REG=0") != std::string::npos))
                continue;
            SCOPED_TRACE(std::string(banco) + " " + comBrancos);
            EXPECT_EQ(tudoQueOBancoFaz(banco, comBrancos), tudoQueOBancoFaz(banco, semBrancos));
        }
    }
}

TEST_F(CobBancos, TheSlipShowsTheOurNumberTheBarcodeCarries)
{
    Clock::setFixed(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    struct Caso {
        const char* banco;
        const char* ajustes;
        int prefixo;   // characters of the slip's our number before it (portfolio, year)
        int inicio;    // where the free field carries it, and how many characters
        int largura;
    };
    // Several banks appear with both a long and a short our number. For 094 the free field has 10
    // places, so the 12-digit 123456789012 cannot fit whole and the slip must show the same digits
    // the barcode kept.
    const Caso casos[] = {
        {"094", "NN=123456789012", 0, 12, 10}, {"094", "NN=1234", 0, 12, 10},
        {"329", "NN=123456789012", 0, 6, 11},  {"329", "NN=1234", 0, 6, 11},
        {"356", "NN=1234567890", 0, 12, 13},   {"356", "NN=12345", 0, 12, 13},
        {"745", "NN=12345678901", 0, 13, 11},  {"745", "NN=1234", 0, 13, 11},
        {"748", "NN=12345", 0, 2, 8},          {"748", "NN=1234567890", 0, 2, 8},
        {"237", "CORR=422;NN=123456789", 5, 8, 9},
    };
    // Slip and free field may pad differently, so both are reduced to bare digits: "00/001234"
    // becomes "1234". The size test keeps the last character, so "000" becomes "0" and not an
    // empty string.
    const auto semZerosAEsquerda = [](QString x) {
        x.remove(u'/');
        while (x.size() > 1 && x.startsWith(u'0'))
            x.remove(0, 1);
        return x;
    };
    for (const Caso& caso : casos) {
        const QStringList feito = tudoQueOBancoFaz(caso.banco, caso.ajustes);
        const QString& digito = feito[0];
        const QString& campoLivre = feito[1];
        const QString& nossoNumero = feito[3];
        // Bank 356 prints no digit after its our number.
        qsizetype hifen = nossoNumero.lastIndexOf(u'-');
        // Without a hyphen the number runs to the end of the text and there is no digit to
        // compare. With one, what follows the last hyphen must equal the calculated digit.
        if (hifen < 0)
            hifen = nossoNumero.size();
        else
            EXPECT_EQ(nossoNumero.mid(hifen + 1), digito) << caso.banco << " " << caso.ajustes;
        // For 237 with CORR=422 this drops the first 5 characters of the slip text and compares
        // the rest, up to the hyphen, with free field positions 8 to 16, counted from 0.
        EXPECT_EQ(semZerosAEsquerda(nossoNumero.mid(caso.prefixo, hifen - caso.prefixo)),
                  semZerosAEsquerda(campoLivre.mid(caso.inicio, caso.largura)))
            << caso.banco << " " << caso.ajustes << ": " << nossoNumero.toStdString() << " / " << campoLivre.toStdString();
    }
}

TEST_F(CobBancos, UnibancoWithoutDueDateWritesZerosForTheDate)
{
    TCobTitulo t;
    montaTitulo(casosBancos[0], t);
    // Replaces the bank of the first case after the title is filled, so its account and amount
    // stay in use.
    t.Cedente.ContaBancaria.Banco.SetCodigo("409");
    t.DataVencimento = QDate();
    // After 409, the currency 9 and the check digit 8 come four zeros for the due date factor,
    // then the amount 0000123456. The free field starts with 04 and six more zeros in place of the
    // date.
    EXPECT_EQ(t.CodigoBarra()->Codigo, "40998000000001234560400000012345001234567892");
}

TEST_F(CobBancos, NamesOfTheBanks)
{
    // Names are compared exactly, including letter case and the leading blank of 212.
    const std::pair<const char*, const char*> casos[] = {
        {"001", "Banco do Brasil SA"}, {"004", "BANCO DO NORDESTE"}, {"021", "BANESTES"},
        {"033", "Santander"}, {"094", "Banco FINAXIS"}, {"104", "Caixa Econ. Federal"},
        {"212", " Banco Original S/A"}, {"224", "BANCO FIBRA"}, {"237", "BRADESCO S.A."},
        {"246", "ABC do Brasil"}, {"275", "Banco Real S.A."}, {"329", "QI SCD"}, {"341", "Banco Itaú S.A."},
        {"347", "SUDAMERIS"}, {"356", "Banco Real ABN AMRO"}, {"399", "HSBC"}, {"409", "UNIBANCO"},
        {"422", "Banco Safra"}, {"453", "BANCO RURAL"}, {"457", "UY3"}, {"479", "Bank Boston"},
        {"604", "BANCO INDUSTRIAL DO BRASIL"}, {"643", "Banco Pine S/A"},
        {"653", "Banco Indusval S. A. - Voiter"}, {"707", "DAYCOVAL"}, {"745", "CITIBANK"},
        {"748", "SICREDI"}, {"756", "SICOOB"}};
    for (const auto& [codigo, nome] : casos)
        EXPECT_EQ(CobRegistro::Localizar(codigo)->GetNomeBanco(), QString::fromUtf8(nome)) << codigo;
}

TEST_F(CobBancos, CollectionFilesAreRefusedOrLeftEmpty)
{
    const QString remessa = QStringLiteral("Geração de arquivo remessa não está disponível para o banco %1 - %2");
    const QString retorno = QStringLiteral("Processamento de arquivo retorno não está disponível para o banco %1 - %2");
    // Banks 347 and 604 word their return file refusal with "remessa", and the test holds them to
    // that text.
    const QString retornoComoRemessa =
        QStringLiteral("Processamento de arquivo remessa não está disponível para o banco %1 - %2");
    TCobranca cobranca;
    // Shared by all banks and never cleared here, so the single check after the loop catches lines
    // left behind by any of the calls.
    QStringList linhas;
    // 104, 341 and 653 write and read their files (CobArquivosTest.cpp).
    for (const char* codigoBanco : {"001", "004", "021", "033", "094", "212", "224", "237", "246", "275", "329",
                                    "347", "356", "399", "409", "422", "453", "457", "479", "604", "643", "707",
                                    "745", "748", "756"}) {
        const QString codigo = QLatin1String(codigoBanco);
        const TCobBancoBase* banco = CobRegistro::Localizar(codigo);
        ASSERT_NE(banco, nullptr) << codigoBanco;
        SCOPED_TRACE(codigoBanco);
        // These eight banks refuse by returning false; the other seventeen throw an Exception
        // whose message is checked.
        if (QStringList{"707", "237", "748", "756", "224", "329", "457", "094"}.contains(codigo)) {
            EXPECT_FALSE(banco->GerarRemessa(cobranca, linhas));
            EXPECT_FALSE(banco->LerRetorno(cobranca, linhas));
            continue;
        }
        // Bank 275 reports code 356 in its message, but together with its own name.
        const QString codigoMensagem = codigo == u"275" ? QStringLiteral("356") : codigo;
        const QString nomeBanco = banco->GetNomeBanco();
        try {
            banco->GerarRemessa(cobranca, linhas);
            // Reached only if the call returns without throwing. It records a failure without
            // stopping, so the return file is still tried.
            ADD_FAILURE() << "remessa aceita";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), remessa.arg(codigoMensagem, nomeBanco));
        }
        const QString& textoRetorno = codigo == u"347" || codigo == u"604" ? retornoComoRemessa : retorno;
        try {
            banco->LerRetorno(cobranca, linhas);
            ADD_FAILURE() << "retorno aceito";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), textoRetorno.arg(codigoMensagem, nomeBanco));
        }
    }
    EXPECT_TRUE(linhas.isEmpty());
}

TEST_F(CobBancos, NonDigitInACheckedFieldFailsWithTheConversionError)
{
    TCobTitulo t;
    montaTitulo(casosBancos[0], t);
    // The letter sits among valid digits, and the error must come out of both the digit
    // calculation and the barcode, not be swallowed into a wrong number.
    t.NossoNumero = "12A45678";
    EXPECT_THROW(t.CalcularDigitoNossoNumero(), EConvertError);
    EXPECT_THROW(t.CodigoBarra(), EConvertError);
}

} // namespace
