/*
 * Checks the 44-digit bar code of a bank title from its composition to its drawing. Titles from
 * the bank table are altered one value at a time and CodigoBarra is called again, so each
 * expectation shows what that value does to the code. Refused values must give an exact message
 * and leave the title's ASBACE key as it was. The last two tests set Codigo directly on a
 * TCobCodBar and check the typeable line, the pattern of wide and narrow elements, and the pixels
 * of the picture.
 */
#include "tests/module/boleto/CasosBancos.h"

#include "module/boleto/CobRegistro.h"
#include "module/boleto/Cobranca.h"
#include "platform/base/Errors.h"
#include "tests/module/boleto/MensagemDe.h"

#include <gtest/gtest.h>

using namespace quira;
using namespace quira::boleto;
using namespace quira::boleto::teste;

namespace {

// The bank 001 title of the bank table: agreement of six digits, our number 12345678.
void tituloBancoDoBrasil(TCobTitulo& t)
{
    // Depends on the order of the shared table: entry 0 has to remain the bank 001 case.
    montaTitulo(casosBancos[0], t);
}

TEST(CobCodigoBarra, ComposesBankCurrencyDigitFactorValueAndFreeField)
{
    TCobTitulo t;
    tituloBancoDoBrasil(t);
    t.DataVencimento = QDate(2000, 7, 3);
    t.ValorDocumento = Currency::fromInt(1);
    const QString codigo = t.CodigoBarra()->Codigo;
    // Reads as bank 001, currency 9, general digit 3, factor 1000, value 0000000100 in cents and a
    // free field of 25 digits.
    EXPECT_EQ(codigo, "00193100000000001000001234567812340765432109");
    EXPECT_EQ(codigo.mid(5, 14), "10000000000100");

    t.DataVencimento = QDate();   // no due date: the banks' factor 0000
    EXPECT_EQ(t.CodigoBarra()->Codigo.mid(5, 4), "0000");

    t.ValorDocumento = Currency::fromRaw(1234560);   // 123,456 rounds to the whole cent
    EXPECT_EQ(t.CodigoBarra()->Codigo.mid(9, 10), "0000012346");
}

TEST(CobCodigoBarra, GeneralDigitIsNeverZero)
{
    TCobTitulo t;
    tituloBancoDoBrasil(t);
    t.NossoNumero = "12345600";   // 11 - r is 10 here
    // The fifth digit is the general one. A result of 10 does not fit in one place, so 1 stands
    // there.
    EXPECT_EQ(t.CodigoBarra()->Codigo, "00191166300001234560001234560012340765432109");
}

TEST(CobCodigoBarra, ValueMustFitTenDigitsOfCents)
{
    TCobTitulo t;
    tituloBancoDoBrasil(t);
    t.NumeroDocumento = "NF 123/1";
    // A marker: if a refused call changed the key, the comparison at the end would show it.
    t.ChaveASBACE = "antes";
    // Raw amounts count ten-thousandths, so this is 9999999999 cents, the largest value that fills
    // ten digits. One real cent more needs eleven.
    t.ValorDocumento = Currency::fromRaw(999'999'999'900LL);   // R$ 99.999.999,99
    EXPECT_EQ(t.CodigoBarra()->Codigo.mid(9, 10), "9999999999");
    // The successful call clears the key for a bank other than 021, so the marker is set again
    // before the refusals.
    t.ChaveASBACE = "antes";

    const QString esperado = QStringLiteral(
        "O valor do título NF 123/1 não cabe no código de barras (de R$ 0,00 a R$ 99.999.999,99)");
    t.ValorDocumento = Currency::fromInt(100'000'000);
    EXPECT_EQ(mensagemDe([&] { t.CodigoBarra(); }), esperado);
    // Minus one cent, the nearest amount below the accepted range.
    t.ValorDocumento = Currency::fromRaw(-100);
    EXPECT_EQ(mensagemDe([&] { t.CodigoBarra(); }), esperado);
    EXPECT_EQ(t.ChaveASBACE, "antes");

    t.NumeroDocumento.clear();   // named by its our number then
    EXPECT_TRUE(mensagemDe([&] { t.CodigoBarra(); }).contains(u"título 12345678 "));
}

TEST(CobCodigoBarra, DueDateBeforeTheFactorsFirstDayIsRefused)
{
    TCobTitulo t;
    tituloBancoDoBrasil(t);
    t.NumeroDocumento = "77";
    // Factor 0001 belongs to this day; the day before would give 0, which is why the loop starts
    // there.
    t.DataVencimento = QDate(1997, 10, 8);
    EXPECT_EQ(t.CodigoBarra()->Codigo.mid(5, 4), "0001");
    t.ChaveASBACE = "antes";
    for (const QDate& data : {QDate(1997, 10, 7), QDate(1990, 1, 31)}) {
        t.DataVencimento = data;
        EXPECT_EQ(mensagemDe([&] { t.CodigoBarra(); }),
                  QStringLiteral("O vencimento %1 do título 77 é anterior a 08/10/1997 e não cabe no código de barras")
                      .arg(data.toString(u"dd/MM/yyyy")));
    }
    EXPECT_EQ(t.ChaveASBACE, "antes");
}

TEST(CobCodigoBarra, AsbaceKeyOnlyForBanestes)
{
    TCobTitulo t;
    montaTitulo(casosBancos[3], t);
    // Entry 3 of the table is used by position, so the bank is confirmed before anything rests on
    // it.
    ASSERT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), "021");
    const QString codigo = t.CodigoBarra()->Codigo;
    // The key equals the free field, the 25 digits that start at index 19.
    EXPECT_EQ(t.ChaveASBACE, codigo.mid(19, 25));
    t.Cedente.ContaBancaria.Banco.SetCodigo("001");
    t.CodigoBarra();
    EXPECT_TRUE(t.ChaveASBACE.isEmpty());
}

// Answers a free field one character short.
class BancoCampoCurto : public TCobBancoBase {
public:
    // The code must agree with the name TCobBanco997 under which the test registers the class and
    // with the code it gives the title.
    BancoCampoCurto() : TCobBancoBase(QStringLiteral("997")) {}
    QString GetNomeBanco() const override { return QStringLiteral("Curto"); }
    QString CalcularDigitoNossoNumero(const TCobTitulo&) const override { return QStringLiteral("0"); }
    // One character short of the 25 that the bar code requires, with digits otherwise acceptable.
    QString GetCampoLivreCodigoBarra(const TCobTitulo&) const override { return QString(24, u'1'); }
    void FormatarBoleto(const TCobTitulo&, QString&, QString&, QString&, QString&, QString&) const override {}
};

TEST(CobCodigoBarra, FreeFieldOfAnotherLengthIsRefused)
{
    CobRegistro::Registrar("TCobBanco997", std::make_unique<BancoCampoCurto>());
    TCobTitulo t;
    tituloBancoDoBrasil(t);
    t.NumeroDocumento = "55";
    t.Cedente.ContaBancaria.Banco.SetCodigo("997");
    EXPECT_EQ(mensagemDe([&] { t.CodigoBarra(); }),
              QStringLiteral("O campo livre do código de barras do título 55 tem 24 caracteres, e o banco 997 exige 25"));

    // HSBC with registration needs a two-character account digit (or correspondent 637).
    montaTitulo(casosBancos[0], t);
    t.Cedente.ContaBancaria.Banco.SetCodigo("399");
    t.Cedente.ContaBancaria.DigitoConta = "3";
    EXPECT_THROW(t.CodigoBarra(), Exception);
}

TEST(CobCodigoBarra, TypeableLine)
{
    TCobCodBar barras;
    barras.Codigo = "00194166300001234560001234567812340765432109";
    const QString linha = barras.LinhaDigitavel();
    // The first field is bank, currency and five digits of the free field, 001900012, followed by
    // its check digit 4. The next two fields take ten free digits each, with digits 1 and 5. The
    // general digit 4 stands alone before factor 1663 and value 0000123456.
    EXPECT_EQ(linha, "00190.00124 34567.812341 07654.321095 4 16630000123456");
    ASSERT_EQ(linha.size(), 54);
    // Positions count from 1, hence the subtraction. The size is asserted first so that the
    // indexing stays within the text.
    for (int pos : {12, 25, 38, 40})
        EXPECT_EQ(linha[pos - 1], u' ') << pos;
    for (int pos : {6, 18, 31})
        EXPECT_EQ(linha[pos - 1], u'.') << pos;

    barras.Codigo = "0019416";   // a short code gives short fields, and no crash
    // Fields without digits shrink to their check digit, which is 0 for an empty text, followed by
    // the dot.
    EXPECT_EQ(barras.LinhaDigitavel(), "00190. 0. 0. 4 16");
    barras.Codigo = "00194166300001234560001234567812340765432X09";
    EXPECT_THROW(barras.LinhaDigitavel(), EConvertError);
}

TEST(CobCodigoBarra, BarPatternAndPicture)
{
    TCobCodBar barras;
    EXPECT_EQ(barras.GetPadraoBarras(), "0000100");
    // Seven elements, one of them wide: six of one pixel and one of three make 9.
    EXPECT_EQ(barras.Imagem().size(), QSize(9, 50));

    barras.Codigo = "12";   // 1 = 10001 (bars), 2 = 01001 (spaces)
    // The digits interleave: elements of 1 and 2 alternate, giving 10, 01, 00, 00 and 11.
    EXPECT_EQ(barras.GetPadraoBarras(), "0000" "1001000011" "100");
    barras.Codigo = "2";    // drawn as 02
    EXPECT_EQ(barras.GetPadraoBarras(), "0000" "0001101001" "100");
    barras.Codigo = "1a";
    EXPECT_EQ(barras.GetPadraoBarras(), "Erro");
    EXPECT_FALSE(barras.Imagem().isNull());

    barras.Codigo = "00194166300001234560001234567812340765432109";
    const QString padrao = barras.GetPadraoBarras();
    // Four start elements, ten for each of the 22 digit pairs and three for the stop make 227.
    EXPECT_EQ(padrao.size(), 227);
    const QImage imagem = barras.Imagem();
    // A digit has two wide and three narrow elements, 9 pixels, so 44 digits take 396; the start
    // adds 4 and the stop 5.
    ASSERT_EQ(imagem.size(), QSize(405, 50));
    // Start pattern: narrow bar, narrow space, narrow bar, narrow space; then the first wide-or-narrow bar.
    const QRgb preto = qRgb(0, 0, 0), branco = qRgb(255, 255, 255);
    // The top and bottom rows are both read to show that the bars run the full height.
    for (int y : {0, 49}) {
        EXPECT_EQ(imagem.pixel(0, y), preto);
        EXPECT_EQ(imagem.pixel(1, y), branco);
        EXPECT_EQ(imagem.pixel(2, y), preto);
        EXPECT_EQ(imagem.pixel(3, y), branco);
        EXPECT_EQ(imagem.pixel(404, y), preto);   // the stop's last narrow bar
    }
    int pretos = 0;
    int larguraBarras = 0;
    for (int x = 0; x < imagem.width(); ++x)
        pretos += imagem.pixel(x, 25) == preto;
    // Even positions are bars and odd ones spaces, so stepping by two adds up the black width that
    // the middle row must contain.
    for (qsizetype i = 0; i < padrao.size(); i += 2)
        larguraBarras += padrao[i] == u'1' ? 3 : 1;
    EXPECT_EQ(pretos, larguraBarras);
}

} // namespace
