// The printed slips read back from their page model: every value in its box, the bank's
// captions and marks, the variants, the pagination, the PDF, the file name and the pictures.

#include "module/boleto/CobBoleto5.h"
#include "module/boleto/CobSaida.h"
#include "platform/base/Clock.h"
#include "platform/base/Errors.h"
#include "tests/module/boleto/CasosBancos.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace quira::boleto {
namespace {

using report::Document;
using report::PageItem;

// Each test builds a title with titulo, fills and lays it out with pagina, then looks boxes up in
// documento_ through item and texto. The fixture replaces whatever would vary between runs: the
// clock, the temporary folder and the screen and printer output. What SetUp displaces is kept in
// members so that TearDown can put it back.
class Boleto : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This moment shows up in expected values: 16/12/2026 is the processing date on the slip,
        // and 16122026042659 ends the PDF file names.
        Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(4, 26, 59)));
        temp_ = test::makeTempDir();
        // The old value must be read before the next line overwrites it. The PDF paths expected
        // below all start with temp_.
        tmpAntes_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp_));
        saidaAntes_ = SetSaidaBoleto({[this](TBoleto& p) { eventos_ << QStringLiteral("V:") + p.Impressora + existe(); },
                                      [this](TBoleto& p) { eventos_ << QStringLiteral("I:") + p.Impressora + existe(); },
                                      [] { return QStringList{QStringLiteral("Laser"), QStringLiteral("Virtual-pdf")}; }});
    }
    void TearDown() override
    {
        // The recording handlers capture this, so they have to be gone before the fixture is
        // destroyed.
        SetSaidaBoleto(saidaAntes_);
        qputenv("TMPDIR", tmpAntes_);
        Clock::reset();
    }
    // The file is looked for when a handler runs, not when the test ends, which is what shows the
    // order of writing and output. A test must set ultimo_ before calling GerarPDF; while it is
    // empty the suffix stays empty.
    QString existe() const { return !ultimo_.isEmpty() && QFileInfo::exists(ultimo_) ? QStringLiteral(":file") : QString(); }

    // A title of the bank as the bank-class tests make it, with a payer and a beneficiary.
    static void titulo(TCobTitulo& t, const char* banco, const char* ajustes = "")
    {
        teste::CasoBanco caso{};
        caso.banco = banco;
        caso.ajustes = ajustes;
        // montaTitulo runs first, and the assignments below then replace its values, so the tests
        // can count on the same payer, dates and amount for whichever bank is asked for.
        teste::montaTitulo(caso, t);
        t.NumeroDocumento = QStringLiteral("1001");
        t.DataDocumento = QDate(2026, 12, 1);
        t.DataVencimento = QDate(2026, 12, 20);
        // The comma is the decimal mark, so this is 1234.50, printed as 1.234,50.
        t.ValorDocumento = Currency::parse(QStringLiteral("1234,5"));
        t.Cedente.Nome = QStringLiteral("Quira Demonstração Ltda");
        t.Cedente.EnderecoCedente = QStringLiteral("Av. Paulista, 1000 - São Paulo/SP");
        // Lower case on purpose: the boxes are expected in capitals, while the report title keeps
        // the name as typed.
        t.Sacado.Nome = QStringLiteral("joão da silva");
        t.Sacado.TipoInscricao = tiPessoaFisica;
        t.Sacado.NumeroCPFCGC = QStringLiteral("12345678909");
        t.Sacado.Endereco.Rua = QStringLiteral("Rua das Acácias");
        t.Sacado.Endereco.Numero = QStringLiteral("45");
        t.Sacado.Endereco.Bairro = QStringLiteral("Centro");
        t.Sacado.Endereco.Cidade = QStringLiteral("Campinas");
        t.Sacado.Endereco.Estado = QStringLiteral("SP");
        t.Sacado.Endereco.CEP = QStringLiteral("01310100");
    }

    // The title's page, filled and laid out.
    std::unique_ptr<TBoleto> pagina(TCobTitulo& t)
    {
        // The page is created from the title, which is how a bank gets its variant layout, then
        // filled, then laid out. documento_ is overwritten on each call, so a pointer obtained
        // from item must not be used after the next call.
        auto p = CriaPaginaBoleto(t);
        PreenchePaginaBoleto(t, *p);
        documento_ = p->prepare();
        return p;
    }
    const PageItem* item(const QString& nome) const
    {
        // Pages are searched in order and the first match wins. A component that was not laid out
        // gives nullptr, which some tests expect.
        for (const report::Page& page : documento_.pages)
            if (const PageItem* i = page.find(nome))
                return i;
        return nullptr;
    }
    QString texto(const QString& nome) const
    {
        // The marker keeps a missing box apart from a box that is there but blank: an expectation
        // of an empty text fails if the box was not laid out.
        const PageItem* i = item(nome);
        return i ? i->text() : QStringLiteral("<absent>");
    }

    QString temp_;
    QByteArray tmpAntes_;
    SaidaBoleto saidaAntes_;
    QStringList eventos_;
    // Full path of the PDF that the recording handlers look for.
    QString ultimo_;
    // The latest layout made by pagina; item and texto read from here.
    Document documento_;
};

TEST_F(Boleto, BankCodeBoxNameLabelMarkAndLocalCaptionByBank)
{
    struct Caso {
        const char* banco;
        const char* ajustes;
        const char* codigo;
        const char* legenda;   // null: not checked
        // Null skips the check, while an empty string demands a blank label, as for bank 341,
        // whose mark is shown.
        const char* nome;      // the compensation slip's name label
        const char* logo;      // the mark shown, or null for none
    };
    // Bank 237 comes three times because its correspondent changes the slip: plain, it asks for
    // payment at its own branches; with CORR=229 the caption loses that request; with CORR=707 and
    // REGRA=1 the digit after the bank code also goes from 2 to 4.
    const Caso casos[] = {
        {"001", "", "001-9", "Local de Pagamento", "Banco do Brasil SA", nullptr},
        {"237", "", "237-2", "Local de Pagamento (Pagável preferencialmente em qualquer Agência BRADESCO S.A.)",
         "BRADESCO S.A.", nullptr},
        {"237", "CORR=229", "237-2", "Local de Pagamento", "BRADESCO S.A.", nullptr},
        {"237", "CORR=707;REGRA=1", "237-4", "Local de Pagamento", "BRADESCO S.A.", nullptr},
        {"341", "", "341-7", "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)", "", "imgNomeBancoItau3"},
        {"094", "", "094-1", nullptr, nullptr, "imgNomeBancoFinaxis3"},
        {"748", "", "748-X", "Local de Pagamento (Pagável preferencialmente em qualquer Agência )", "",
         "imgNomeBancoSicredi3"},
        {"329", "", "329-8", "Local de Pagamento", nullptr, "imgNomeBancoQI3"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.banco) + " " + c.ajustes);
        TCobTitulo t;
        titulo(t, c.banco, c.ajustes);
        const auto p = pagina(t);
        EXPECT_EQ(texto(QStringLiteral("txtCodigoBanco3")), QLatin1String(c.codigo));
        EXPECT_EQ(texto(QStringLiteral("txtCodigoBanco")), QLatin1String(c.codigo));
        // The guard is needed because fromUtf8 turns a null pointer into a null QString, which
        // compares equal to an empty one: an unchecked case would become a demand for a blank
        // caption.
        if (c.legenda) {
            EXPECT_EQ(texto(QStringLiteral("lblLocalPagamento3")), QString::fromUtf8(c.legenda));
        }
        if (c.nome) {
            EXPECT_EQ(p->L(QStringLiteral("txtNomeBanco3"))->caption(), QString::fromUtf8(c.nome));
        }
        // Only the bank's own mark prints, in each part.
        int marcas = 0;
        // Counting by name prefix and band catches a second bank's mark left visible, which a
        // lookup of the expected mark alone would miss.
        for (const PageItem& i : documento_.page(0).items)
            if (i.kind == PageItem::Kind::Image && i.band == QLatin1String("bandDetalhe") && i.name.startsWith(u"imgNome"))
                ++marcas;
        EXPECT_EQ(marcas, c.logo ? 1 : 0);
        // The count would also be 1 if another bank's mark had been printed, so the name is
        // checked as well.
        if (c.logo) {
            EXPECT_NE(item(QLatin1String(c.logo)), nullptr);
        }
    }
    // A bank without a mark shows its name at 10 pt.
    TCobTitulo t;
    titulo(t, "237");
    const auto p = pagina(t);
    EXPECT_EQ(item(QStringLiteral("txtNomeBanco3"))->font.pointSize, 10);
}

TEST_F(Boleto, InstructionLinesStandardOnesAroundTheTitleLines)
{
    // Each line draws on the title set up below: protest on DataProtesto, the rebate until the due
    // date 20/12/2026 given by titulo, the discount until DataDesconto, and interest of 0,33 a
    // day.
    const QStringList padrao{QStringLiteral("Protestar em 10/01/2027"),
                             QStringLiteral("Conceder abatimento de R$ 10,00 para pagamento até 20/12/2026"),
                             QStringLiteral("Conceder desconto de R$ 5,00 para pagamento até 15/12/2026"),
                             QStringLiteral("Cobrar juros de R$ 0,33 por dia de atraso")};
    const QString linha = QStringLiteral("NAO RECEBER APOS 30 DIAS");
    for (const char* banco : {"341", "329"}) {
        SCOPED_TRACE(banco);
        TCobTitulo t;
        titulo(t, banco);
        // Switches the standard lines on; the amounts and dates that follow supply their contents.
        t.GeraObsevacaoPadraoVariaveis = 1;
        t.DataProtesto = QDate(2027, 1, 10);
        t.ValorAbatimento = Currency::fromInt(10);
        t.ValorDesconto = Currency::fromInt(5);
        t.DataDesconto = QDate(2026, 12, 15);
        t.ValorMoraJuros = Currency::parse(QStringLiteral("0,33"));
        t.Instrucoes = QStringList{linha};
        const auto p = pagina(t);
        // The position of the title's own line depends on the bank: 329 puts it before the four
        // standard ones, 341 after them.
        const QStringList esperado = QLatin1String(banco) == u"329" ? QStringList{linha} + padrao : padrao + QStringList{linha};
        EXPECT_EQ(p->M(QStringLiteral("txtInstrucoes"))->lines(), esperado);
        EXPECT_EQ(p->M(QStringLiteral("txtInstrucoes3"))->lines(), esperado);
    }
    // Without the standard lines, a zero amount or an unset date gives none.
    TCobTitulo t;
    titulo(t, "001");
    // This block sets a discount but neither its date nor the switch for the standard lines, so
    // the title's own line is expected alone.
    t.ValorDesconto = Currency::fromInt(5);
    t.Instrucoes = QStringList{linha};
    EXPECT_EQ(pagina(t)->M(QStringLiteral("txtInstrucoes3"))->lines(), QStringList{linha});
}

TEST_F(Boleto, PayerValuesDatesAndAmountsInTheirFormats)
{
    TCobTitulo t;
    titulo(t, "001");
    // The guarantor gets no registration type in this test; its 14 digits are expected to print
    // with the CNPJ label and mask.
    t.SacadoAvalista.Nome = QStringLiteral("garantia ltda");
    t.SacadoAvalista.NumeroCPFCGC = QStringLiteral("11222333000181");
    auto p = pagina(t);
    EXPECT_EQ(texto(QStringLiteral("txtSacadoNome3")), QStringLiteral("JOÃO DA SILVA"));
    EXPECT_EQ(texto(QStringLiteral("txtSacadoCPFCGC3")), QStringLiteral("CPF: 123.456.789-09"));
    // No complement is given, which leaves the three blanks at the end. They are part of the
    // expected caption, so trimming here would break the comparison.
    EXPECT_EQ(p->L(QStringLiteral("txtSacadoRuaNumeroComplemento3"))->caption(), QStringLiteral("RUA DAS ACÁCIAS, 45   "));
    EXPECT_EQ(p->L(QStringLiteral("txtSacadoCEPBairroCidadeEstado3"))->caption(),
              QStringLiteral("01310-100    CENTRO    CAMPINAS    SP"));
    EXPECT_EQ(texto(QStringLiteral("txtValorDocumento3")), QStringLiteral("1.234,50"));
    EXPECT_EQ(texto(QStringLiteral("txtDataVencimento3")), QStringLiteral("20/12/2026"));
    EXPECT_EQ(texto(QStringLiteral("txtDataDocumento")), QStringLiteral("01/12/2026"));
    EXPECT_EQ(texto(QStringLiteral("txtDataProcessamento3")), QStringLiteral("16/12/2026"));
    EXPECT_EQ(texto(QStringLiteral("txtSacadoAvalistaNome3")), QStringLiteral("GARANTIA LTDA"));
    EXPECT_EQ(texto(QStringLiteral("txtSacadoAvalistaCPFCGC")), QStringLiteral("CNPJ: 11.222.333/0001-81"));
    // The blanks in this title are exact: one in front and two after the document number. The
    // payer's name is not put in capitals here, unlike in its box.
    EXPECT_EQ(p->title(), QStringLiteral(" Cobrança - 1001  Banco do Brasil SA - Sacado: joão da silva"));

    t.Sacado.TipoInscricao = tiPessoaJuridica;
    t.Sacado.NumeroCPFCGC = QStringLiteral("11222333000181");
    // Changing the title does not touch a finished layout, so the page has to be built again
    // before texto can show the new type.
    pagina(t);
    EXPECT_EQ(texto(QStringLiteral("txtSacadoCPFCGC3")), QStringLiteral("CNPJ: 11.222.333/0001-81"));
    // Under this type the number prints exactly as typed, with neither label nor mask.
    t.Sacado.TipoInscricao = tiOutro;
    t.Sacado.NumeroCPFCGC = QStringLiteral("RNE 123/45");
    pagina(t);
    EXPECT_EQ(texto(QStringLiteral("txtSacadoCPFCGC3")), QStringLiteral("RNE 123/45"));
}

TEST_F(Boleto, PortfolioAmountBoxesAndTheBeneficiaryAddress)
{
    TCobTitulo t;
    titulo(t, "341");
    // With registration off, the amount charged of 7 and the portfolio must stay off the slip even
    // though the title has them. The same 7 appears as 7,00 once registration is on.
    t.CobrancaRegistrada = 0;
    t.ValorCobrado = Currency::fromInt(7);
    auto p = pagina(t);
    for (const char* nome : {"txtCarteira3", "txtValorCobrado3", "txtValorDescontoAbatimento", "lblOutrasDeducoes3",
                             "lblOutrosAcrescimos"})
        EXPECT_TRUE(p->L(QLatin1String(nome))->caption().isEmpty()) << nome;

    t.CobrancaRegistrada = 1;
    // A negative amount of other credits is set while txtValorMoraMultaB3 is expected to stay
    // blank, so no -1,00 may show up there.
    t.ValorOutrosCreditos = Currency::fromInt(-1);
    p = pagina(t);
    EXPECT_EQ(texto(QStringLiteral("txtValorCobrado3")), QStringLiteral("7,00"));
    EXPECT_EQ(texto(QStringLiteral("txtCarteira3")), QStringLiteral("009"));
    EXPECT_TRUE(p->L(QStringLiteral("txtValorMoraMultaB3"))->caption().isEmpty());

    TCobTitulo santander;
    titulo(santander, "033", "NN=12345678;CED=7654321;CART=101");
    // This replaces documento_, so the address line read below comes from the page of bank 033 and
    // not from that of bank 341.
    pagina(santander);
    EXPECT_EQ(texto(QStringLiteral("txtCarteira")), QStringLiteral("RCR"));

    // With the address line the name stands beside its caption; without it, alone at the left.
    EXPECT_EQ(texto(QStringLiteral("txtEnderecoCedente3")), QStringLiteral("Av. Paulista, 1000 - São Paulo/SP"));
    t.Cedente.EnderecoCedente.clear();
    p = pagina(t);
    EXPECT_EQ(item(QStringLiteral("txtEnderecoCedente")), nullptr);
    // Without an address the name moves to 8 from the left and 71 from the top. The positions are
    // floating point, hence the tolerance.
    EXPECT_NEAR(p->L(QStringLiteral("txtNomeCedente"))->left(), 8, 1e-9);
    EXPECT_NEAR(p->L(QStringLiteral("txtNomeCedente"))->top(), 71, 1e-9);
    EXPECT_EQ(texto(QStringLiteral("txtNomeCedente3")), QStringLiteral("QUIRA DEMONSTRAÇÃO LTDA"));
}

TEST_F(Boleto, AnOurNumberThatIsEmptyOrZeroStopsBeforeAnythingIsWritten)
{
    // Zero is recognised in whatever length it is written: "000" is refused like "0", and the
    // message quotes the number as given, for instance (000).
    for (const char* numero : {"0", "", "000"}) {
        TCobTitulo t;
        titulo(t, "341");
        t.NossoNumero = QLatin1String(numero);
        // A fresh page made without CriaPaginaBoleto, so its captions still have their initial
        // texts when PreencheBoleto starts.
        TBoleto p;
        try {
            // The exception is caught by hand because its message is compared, and because the
            // page is inspected after the failure.
            PreencheBoleto(t, p);
            ADD_FAILURE() << "accepted " << numero;
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Nosso Número em branco ou Inválido (%1)!").arg(QLatin1String(numero)));
        }
        // 000-0 is the caption the page starts with. Finding it unchanged shows that the number is
        // checked before the first box is filled.
        EXPECT_EQ(p.L(QStringLiteral("txtCodigoBanco3"))->caption(), QStringLiteral("000-0"));
        EXPECT_EQ(p.title(), QString());
    }    // A bank without a class keeps the texts as they are and stops at the report title.
    TCobTitulo t;
    titulo(t, "341");
    t.Cedente.ContaBancaria.Banco.SetCodigo(QStringLiteral("998"));
    TBoleto p;
    try {
        PreencheBoleto(t, p);
        ADD_FAILURE() << "accepted bank 998";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O banco 998 não está disponível"));
    }
    EXPECT_EQ(p.title(), QString());
}

TEST_F(Boleto, VariantPagesOf021And104And399WithoutRegistration)
{
    TCobTitulo b021;
    titulo(b021, "021");
    // With the key cleared, both captions are expected to end right after the label and its blank.
    b021.ChaveASBACE.clear();
    auto p = pagina(b021);
    EXPECT_EQ(p->layout(), TBoleto::Layout::Banco021);
    EXPECT_EQ(p->L(QStringLiteral("txtChaveASBACE1"))->caption(), QStringLiteral("CHAVE ASBACE: "));
    EXPECT_EQ(p->L(QStringLiteral("txtChaveASBACE3"))->caption(), QStringLiteral("CHAVE ASBACE: "));
    EXPECT_EQ(texto(QStringLiteral("txtEnderecoCedente")), QStringLiteral("Av. Paulista, 1000 - São Paulo/SP"));
    // This layout prints the beneficiary's address on the receipt but has no such item on the
    // compensation slip.
    EXPECT_EQ(item(QStringLiteral("txtEnderecoCedente3")), nullptr);
    EXPECT_NE(item(QStringLiteral("imgNomeBancoBanestes3")), nullptr);

    // The telephone numbers in the memo of bank 104 come from the environment. The other two
    // variables are removed so that a value set on the machine cannot alter the expected lines;
    // the line for hearing-impaired callers then ends after its colon.
    qputenv("QUIRA_BOLETO_104_SAC", "0800 000 0001");
    qputenv("QUIRA_BOLETO_104_OUVIDORIA", "0800 000 0002");
    qunsetenv("QUIRA_BOLETO_104_SAC_DEFICIENTE");
    qunsetenv("QUIRA_BOLETO_104_SITE");
    TCobTitulo b104;
    titulo(b104, "104");
    // Both optional parts are switched on so that the loop below finds a bank mark in each of the
    // four parts, told apart by the suffixes Entrega, none, 2 and 3.
    b104.ImprimeFichaRegistro = tSim;
    b104.ImprimeComprovanteEntrega = aSim;
    p = pagina(b104);
    // The memo is already filled at this point, so the variables can go before the checks, and
    // later tests in the same process do not see them.
    qunsetenv("QUIRA_BOLETO_104_SAC");
    qunsetenv("QUIRA_BOLETO_104_OUVIDORIA");
    EXPECT_EQ(p->layout(), TBoleto::Layout::Banco104);
    for (const char* parte : {"Entrega", "", "2", "3"}) {
        EXPECT_NE(item(QStringLiteral("imgNomeBanco") + QLatin1String(parte)), nullptr) << parte;
        EXPECT_EQ(p->L(QStringLiteral("txtNomeBanco") + QLatin1String(parte))->caption(), QString()) << parte;
    }
    EXPECT_EQ(p->M(QStringLiteral("QRMemoSAC"))->lines(),
              (QStringList{QStringLiteral("SAC CAIXA: 0800 000 0001 (informações, reclamações, sugestões e elogios)"),
                           QStringLiteral("Para pessoas com deficiência auditiva ou de fala: "),
                           QStringLiteral("Ouvidoria: 0800 000 0002 ")}));
    // This variant repeats the typeable line in a further item, which must agree with the one on
    // the compensation slip.
    EXPECT_EQ(texto(QStringLiteral("txtLinhaDigitavel4")), texto(QStringLiteral("txtLinhaDigitavel3")));
    EXPECT_EQ(texto(QStringLiteral("lblLocalPagamento2")), QStringLiteral("Local de Pagamento"));

    TCobTitulo b399;
    // REG=0 is what leads bank 399 to the layout without registration, where the our number prints
    // with its 13 digits as given.
    titulo(b399, "399", "REG=0;NN=1234567890123;JUL=3456");
    b399.Parcela = QStringLiteral("1/3");
    p = pagina(b399);
    EXPECT_EQ(p->layout(), TBoleto::Layout::SemRegistro);
    EXPECT_EQ(texto(QStringLiteral("txtNossoNumero3")), QStringLiteral("1234567890123"));
    EXPECT_EQ(texto(QStringLiteral("txtAgenciaCodigoCedente3")), QStringLiteral("7654321"));
    // These boxes must exist and be blank: a missing one would read "<absent>" and fail.
    for (const char* vazio : {"txtEspecieDocumento3", "txtAceite3", "txtDataProcessamento3", "txtCodigoBaixa3"})
        EXPECT_EQ(texto(QLatin1String(vazio)), QString()) << vazio;
    EXPECT_EQ(texto(QStringLiteral("txtEspecieMoeda3")), QStringLiteral("REAL"));
    EXPECT_EQ(texto(QStringLiteral("txtNomeBanco3")), QStringLiteral("HSBC"));
    EXPECT_NE(item(QStringLiteral("imgNomeBanco03")), nullptr);
    EXPECT_EQ(item(QStringLiteral("imgNomeBancoReal3")), nullptr);
    EXPECT_EQ(texto(QStringLiteral("txtParcela3")), QStringLiteral("1/3"));
    EXPECT_EQ(texto(QStringLiteral("txtNomeCedente3")), QStringLiteral("QUIRA DEMONSTRAÇÃO LTDA"));
    EXPECT_EQ(p->title(), QStringLiteral("Cobrança - 1001 - HSBC - Sacado: joão da silva"));
}

TEST_F(Boleto, EveryFixedCaptionPrintsWholeOnOneLine)
{
    // A caption broken by its box loses its second line: "Pagador" printed as "Pagado", the
    // header of bank 399 without registration as "CNR - COBRANÇA NÃO".
    struct Caso {
        const char* banco;
        const char* ajustes;
    };
    // Bank 341 stands beside the three cases whose variant layouts are checked in the test above.
    for (const Caso& c : {Caso{"341", ""}, Caso{"021", ""}, Caso{"104", ""}, Caso{"399", "REG=0;NN=1234567890123;JUL=3456"}}) {
        SCOPED_TRACE(c.banco);
        TCobTitulo t;
        titulo(t, c.banco, c.ajustes);
        // Turning on both optional parts brings their captions into the layout as well.
        t.ImprimeComprovanteEntrega = aSim;
        t.ImprimeFichaRegistro = tSim;
        pagina(t);
        int legendas = 0;
        for (const report::Page& page : documento_.pages)
            for (const PageItem& i : page.items)
                if (i.kind == PageItem::Kind::Text && (i.name.startsWith(u"lbl") || i.name.startsWith(u"QRLabel"))
                    && !i.lines.isEmpty()) {
                    ++legendas;
                    EXPECT_EQ(i.lines.size(), 1) << i.name.toStdString() << ": " << i.text().toStdString();
                }
        // Guards against an empty pass: if the name prefixes stopped matching, no caption would be
        // examined and the loop would succeed without testing anything.
        EXPECT_GT(legendas, 100);
    }
}

TEST_F(Boleto, PartsThatDoNotFitMoveTheCompensationSlipToASecondPage)
{
    TCobTitulo t;
    titulo(t, "341");
    // The registration slip alone still leaves room for the compensation slip on the first page;
    // adding the delivery receipt below takes that room away.
    t.ImprimeFichaRegistro = tSim;
    pagina(t);
    ASSERT_EQ(documento_.pageCount(), 1);
    EXPECT_NE(documento_.page(0).find(QStringLiteral("txtLinhaDigitavel3")), nullptr);

    t.ImprimeComprovanteEntrega = aSim;
    pagina(t);
    // An assertion that ends the test, because page(1) is read next and exists only if the break
    // took place.
    ASSERT_EQ(documento_.pageCount(), 2);
    EXPECT_NE(documento_.page(0).find(QStringLiteral("txtNomeCedenteEntrega")), nullptr);
    EXPECT_NE(documento_.page(0).find(QStringLiteral("txtNossoNumero2")), nullptr);
    EXPECT_NE(documento_.page(1).find(QStringLiteral("txtLinhaDigitavel3")), nullptr);
}

TEST_F(Boleto, GerarPdfNamesTheFileWritesOneA4PageAndReturnsTheReceiptLines)
{
    TCobTitulo t;
    titulo(t, "341");
    t.Instrucoes = QStringList{QStringLiteral("NAO RECEBER APOS 30 DIAS")};
    // An old line is put in first to show that GerarPDF replaces the list and does not append to
    // it.
    QStringList mensagem{QStringLiteral("linha antiga")};
    const QString caminho = GerarPDF(t, QString(), QStringLiteral("M"), mensagem);
    // The name is Tit, the our number 12345678, the document number 1001, then the fixed clock as
    // day, month, year and time: 16122026 and 042659. The folder carries the user id.
    EXPECT_EQ(caminho, temp_ + QStringLiteral("/quira-%1/Tit12345678100116122026042659.pdf").arg(::getuid()));
    EXPECT_EQ(mensagem, t.Instrucoes);
    EXPECT_TRUE(eventos_.isEmpty());

    // The name, the receipt lines and the absence of output have been checked by now; a machine
    // without these tools skips just the reading back.
    if (!report::test::hasProgram(QStringLiteral("qpdf")) || !report::test::hasProgram(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "qpdf and pdftotext (install-deps) are needed to read the PDF back";
    const auto check = report::test::runProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), caminho});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    EXPECT_EQ(report::test::runProgram(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), caminho}).out.trimmed(),
              QStringLiteral("1"));
    // The final "-" sends the text to standard output, and -layout keeps what is printed on one
    // row together, which the search for the whole typeable line relies on.
    const auto pdf = report::test::runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), caminho, QStringLiteral("-")});
    EXPECT_TRUE(pdf.out.contains(t.CodigoBarra()->LinhaDigitavel()));
    EXPECT_TRUE(pdf.out.contains(QStringLiteral("JOÃO DA SILVA")));
}

TEST_F(Boleto, GerarPdfOperationsPrinterChoiceAndASafeFileName)
{
    TCobTitulo t;
    titulo(t, "341");
    // The slash would split the path, so the file name is expected to have 1001_2.
    t.NumeroDocumento = QStringLiteral("1001/2");
    QStringList mensagem;
    struct Caso {
        const char* operacao;
        const char* origem;
        const char* evento;   // what ran after the file was written; null: nothing
    };
    // An empty or unknown operation outputs nothing. V previews, and both "Imprimir" and "I"
    // print. Origin M picks Virtual-pdf from the printer list, while A leaves the printer name
    // empty, which is why its event reads "I::file".
    for (const Caso& c : {Caso{"", "M", nullptr}, Caso{"X", "M", nullptr}, Caso{"V", "M", "V:Virtual-pdf:file"},
                          Caso{"Imprimir", "M", "I:Virtual-pdf:file"}, Caso{"I", "A", "I::file"}}) {
        SCOPED_TRACE(c.operacao);
        eventos_.clear();
        // Set before the call because the handlers look for this path while GerarPDF is still
        // running. With the clock fixed, each case gets the same name.
        ultimo_ = temp_ + QStringLiteral("/quira-%1/Tit123456781001_216122026042659.pdf").arg(::getuid());
        EXPECT_EQ(GerarPDF(t, QLatin1String(c.operacao), QLatin1String(c.origem), mensagem), ultimo_);
        EXPECT_EQ(eventos_, c.evento ? QStringList{QLatin1String(c.evento)} : QStringList());
    }
    // A failing fill passes its error on and leaves no file.
    QFile::remove(ultimo_);
    t.NossoNumero = QStringLiteral("0");
    EXPECT_THROW(GerarPDF(t, QStringLiteral("V"), QStringLiteral("M"), mensagem), Exception);
    // The whole folder is listed because a file left by this failure would be named after the
    // number 0 and not after ultimo_. That is why the earlier PDF is removed first.
    EXPECT_TRUE(QDir(temp_ + QStringLiteral("/quira-%1").arg(::getuid())).entryList(QDir::Files).isEmpty());
    // So does a failing preview, after the file was written.
    t.NossoNumero = QStringLiteral("12345678");
    // The returned handlers are dropped here without loss: saidaAntes_ still has the original ones
    // for TearDown.
    SetSaidaBoleto({[](TBoleto&) { throw Exception(QStringLiteral("sem tela")); }, {}, {}});
    EXPECT_THROW(GerarPDF(t, QStringLiteral("V"), QStringLiteral("A"), mensagem), Exception);
    // With the our number back at 12345678 and the clock fixed, the file of this call has the path
    // already in ultimo_.
    EXPECT_FALSE(QFileInfo::exists(ultimo_));
}

TEST_F(Boleto, PagePicturesOfTheWholeSlipAndOfTheCompensationSlip)
{
    TCobTitulo t;
    titulo(t, "104");   // always the general page
    const QImage boleto = GetImagemBoleto(t);
    // A4 at 96 dots per inch: 210 mm is 793.7 pixels and 297 mm is 1122.5, rounded up to 794 by
    // 1123.
    EXPECT_EQ(boleto.size(), QSize(794, 1123));
    EXPECT_EQ(boleto.format(), QImage::Format_Mono);
    // Just the compensation slip: the full page width, but 404 rows high.
    EXPECT_EQ(GetImagemFichaCompensacao(t).size(), QSize(794, 404));
}

} // namespace
} // namespace quira::boleto
