// Slips on pre-printed forms over the demo database: the host's slip dataset of titles 901-903,
// the printer object as the host configures it with the capture back end, scripted dialogs (the
// print setup once per job). Both clocks stand at 10/03/2025 09:00.

#include "module/bank_returns/ImpressaoFormulario.h"
#include "module/bank_returns/U_Impressao_Boleto_Nota_Saida.h"

#include "erp/objects/U_Boleto_Nota_Saida.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/devices/FormsPrinter.h"
#include "platform/db/Query.h"
#include "platform/textprint/Backends.h"
#include "platform/textprint/EscP.h"
#include "platform/ui/Dialogs.h"
#include "tests/module/bank_returns/ImpressoraRecusa.h"
#include "tests/module/foundation/ModuleTestDatabase.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quira;
using namespace quira::bank_returns;
using textprint::Pitch;
using test::ImpressoraRecusa;

namespace {

// One moment for both the application clock and the database server's, so dates from either source
// agree.
const QDateTime Agora = makeDateTime(QDate(2025, 3, 10), QTime(9, 0));

// One expected cell. Bold and pitch have defaults, so a plain 12 cpp cell needs just line, column
// and text in the tables below.
struct Celula {
    int linha;
    int coluna;
    const char* texto;
    bool negrito = false;
    Pitch passo = Pitch::S12cpp;
};

// Sets an environment variable for the scope and puts back what was there.
class Ambiente {
public:
    // The initialisers read the old state before the body overwrites it.
    Ambiente(const char* nome, const QString& valor) : nome_(nome), tinha_(qEnvironmentVariableIsSet(nome)), antes_(qgetenv(nome))
    {
        qputenv(nome, valor.toUtf8());
    }
    ~Ambiente()
    {
        // qgetenv gives an empty array for an unset variable as well as for an empty one, so
        // tinha_ decides between restoring and unsetting.
        if (tinha_)
            qputenv(nome_, antes_);
        else
            qunsetenv(nome_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* nome_;
    bool tinha_;
    QByteArray antes_;
};

// Each test gets a fresh fixture. imprime fills boleto from the database, prints it through
// impressora and leaves the finished document in captura, where ultimo, confere and celulas look
// at it; numeroBanco then tells what the job wrote back to the titles.
class ImpressaoBoleto : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failure of the dialog script becomes a test failure without stopping the test.
        ui::SetScriptFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        Clock::setFixed(Agora);
        banco.setServerNow(Agora);
        boleto.SetDatabaseName(DataBaseName);
        ConfiguraImpressoraFormularios(impressora);
        // Installed after the configuration, so jobs reach captura whatever back end the
        // configuration chose.
        impressora.setPrinterBackend(captura);
    }
    void TearDown() override
    {
        dialogos->Verify();
        // A trace may capture a local of the test body, which is already destroyed here; clearing
        // it keeps later statements from calling into it, also when a test returned early.
        banco.sql().setTrace({});
        Clock::reset();
    }

    void executa(const QString& sql) { banco.sql().execute(sql); }
    // Reads the text member of the value, which is why the counting queries append '' to turn the
    // number into text.
    QString valor(const QString& sql) { return banco.sql().queryValue(sql).s; }
    QString numeroBanco(int titulo)
    {
        // NVL shows a missing number or status as "-": an untouched title reads "-|-", a printed
        // one "1500|I".
        return valor(QStringLiteral("SELECT NVL(NUMERO_TITULO_BANCO, '-') || '|' || NVL(SITUACAO, '-') FROM QUIRA_FIN.TITULO_RECEBER "
                                    "WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                         .arg(titulo));
    }

    // One job of the edition over the titles, the setup confirmed (or cancelled).
    void imprime(EdicaoBoleto edicao, const QList<qint64>& titulos, qint64 primeiro = 1500, bool confirma = true)
    {
        PreparaBoletoNotaSaida(boleto, titulos, primeiro, false);
        // Scripted before the print call, since that call is what asks for the setup. nullopt
        // stands for a cancelled dialog.
        dialogos->ExpectPrinterSetup(confirma ? std::optional<ui::TPrintSetup>(ui::TPrintSetup{}) : std::nullopt);
        ImprimeBoletosNotaSaida(edicao, boleto, impressora);
    }
    // Needs at least one captured job.
    const textprint::TextDocument& ultimo() const { return captura->jobs.last(); }

    // Checks just the cells listed, each looked up where its text begins. Extra cells go unnoticed
    // here, so the tests compare the celulas count as well.
    void confere(const textprint::TextDocument& doc, int pagina, std::initializer_list<Celula> celulas)
    {
        for (const Celula& c : celulas) {
            SCOPED_TRACE(QStringLiteral("(%1,%2) %3").arg(c.linha).arg(c.coluna).arg(QString::fromUtf8(c.texto)).toStdString());
            const textprint::TextCell* cel = doc.cellAt(pagina, c.linha, c.coluna);
            // A missing cell ends the helper, so the cells after it in the list are not checked.
            ASSERT_TRUE(cel);
            EXPECT_EQ(cel->text, QString::fromUtf8(c.texto));
            EXPECT_EQ(cel->bold, c.negrito);
            EXPECT_EQ(cel->pitch, c.passo);
        }
    }
    // Cells of a page, as many as the table lists.
    int celulas(const textprint::TextDocument& doc, int pagina = 0) const { return int(doc.pages.at(pagina).cells.size()); }

    // Members are destroyed in reverse order, so the query is gone before the database.
    test::ModuleTestDatabase banco{true};
    ui::TScopedDialogs dialogos;
    db::Query boleto;
    textprint::RDprint impressora;
    // Shared with the printer, so the jobs remain readable here after each print.
    std::shared_ptr<textprint::CaptureBackend> captura = std::make_shared<textprint::CaptureBackend>();
};

TEST_F(ImpressaoBoleto, BradescoSlipHoldsEveryFieldAtItsPlace)
{
    imprime(EdicaoBoleto::Bradesco, {901});
    ASSERT_EQ(captura->jobs.size(), 1);
    const textprint::TextDocument& doc = ultimo();
    EXPECT_EQ(doc.lines, 24);
    EXPECT_EQ(doc.columns, 82);
    EXPECT_EQ(doc.lineSpacing, textprint::LinesPerInch::Seis);
    EXPECT_EQ(doc.pitch, Pitch::S12cpp);
    ASSERT_EQ(doc.pageCount(), 1);
    // The amount is aligned to the right: the eight characters of 1.500,00 start at column 70 and
    // end at 77.
    confere(doc, 0,
            {{1, 68, "15/04/2025", true},
             {2, 1, "CAMPINAS"},
             {5, 1, "05/03/2025"},
             {5, 13, "4521/1"},
             {5, 43, "05/03/2025"},
             {6, 70, "1.500,00"},
             {8, 1, "R$ 30,00"},
             {8, 23, "20/03/2025"},
             {8, 35, "R$ 0,50"},
             {10, 1, "1.500"},
             {11, 1, "CNPJ cedente: 11.222.333/0001-81"},
             {12, 1, "PROTESTAR 05 DIAS APÓS O VENCIMENTO"},
             {15, 5, "MERCADO BOA VISTA LTDA - 22.333.444/0001-81"},
             {16, 5, "Avenida Brasil, 1500 - Jardim Guanabara"},
             {17, 5, "13070-178 - CAMPINAS - SP"},
             {17, 73, "201/7"}});
    // 1.500,00 is above the minimum: no fee line; the observation line is empty.
    EXPECT_EQ(celulas(doc), 16);
    EXPECT_EQ(numeroBanco(901), QStringLiteral("1500|I"));
}

// The editions run one after another on the same printer object, so each must also set up its own
// page regardless of the job before it. Morquel comes last because it takes over the settings
// changed for it.
TEST_F(ImpressaoBoleto, EveryEditionPlacesTheCellsOfItsForm)
{
    imprime(EdicaoBoleto::BancoDoBrasil, {901});
    confere(ultimo(), 0,
            {{2, 67, "15/04/2025", true},
             {5, 2, "05/03/2025"},
             {5, 14, "4521/1"},
             {5, 38, "DM"},
             {5, 47, "N"},
             {5, 51, "05/03/2025"},
             {6, 73, "1.500,00"},
             {8, 2, "1.500"},
             {9, 2, "Permanencia por dia: R$ 0,50"},
             {10, 2, "Apos o vencimento pagar somente no Banco do Brasil."},
             {11, 2, "CNPJ cedente : 11.222.333/0001-81"},
             {12, 2, "PROTESTAR 05 DIAS APÓS O VENCIMENTO"},
             {15, 6, "MERCADO BOA VISTA LTDA, 22.333.444/0001-81"},
             {16, 6, "Avenida Brasil, 1500 - Jardim Guanabara"},
             {17, 6, "13070-178 - CAMPINAS"},
             {17, 76, "201/7"}});
    EXPECT_EQ(celulas(ultimo()), 16);

    // Credinosp of a title without observations: the invoice lines stay empty.
    imprime(EdicaoBoleto::Credinosp, {901});
    // 32 lines at 8 per inch make 4 inches, the same height as the 24 lines at 6 per inch of the
    // Bradesco form.
    EXPECT_EQ(ultimo().lines, 32);
    EXPECT_EQ(ultimo().lineSpacing, textprint::LinesPerInch::Oito);
    // The pitch changes within the page: the second date is condensed to 17 cpp and the payer's
    // lines to 20, while the rest stays at 12.
    confere(ultimo(), 0,
            {{3, 62, "15/04/2025", true},
             {7, 1, "05/03/2025"},
             {7, 13, "4521/1"},
             {7, 44, "05/03/2025", false, Pitch::S17cpp},
             {9, 62, "1.500,00"},
             {12, 1, "APOS O VENCIMENTO COBRAR COMISSAO DE PERMANENCIA"},
             {13, 1, "DE 5% AO MES"},
             {21, 3, "MERCADO BOA VISTA LTDA - 22.333.444/0001-81", false, Pitch::S20cpp},
             {22, 3, "Avenida Brasil, 1500 - Jardim Guanabara", false, Pitch::S20cpp},
             {23, 3, "13070-178 - CAMPINAS - SP", false, Pitch::S20cpp}});
    EXPECT_EQ(celulas(ultimo()), 10);

    imprime(EdicaoBoleto::Real, {902});
    EXPECT_EQ(ultimo().lines, 24);
    // The same commission text breaks later than on the Credinosp slip, with "DE 5%" still on the
    // first line. Title 902 has observations, so the invoice line is filled.
    confere(ultimo(), 0,
            {{2, 1, "CAMPINAS"},
             {2, 68, "15/05/2025", true},
             {6, 1, "05/03/2025"},
             {6, 13, "4521/2"},
             {6, 47, "05/03/2025"},
             {7, 70, "1.500,00"},
             {9, 1, "APOS O VENCIMENTO COBRAR COMISSAO DE PERMANENCIA DE 5%"},
             {10, 1, "AO MES"},
             {12, 1, "Nota Fiscal: 001234/001235/001236", false, Pitch::S20cpp},
             {15, 5, "MERCADO BOA VISTA LTDA - 22.333.444/0001-81", false, Pitch::S20cpp},
             {16, 5, "Avenida Brasil, 1500 - Jardim Guanabara", false, Pitch::S20cpp},
             {17, 5, "13070-178 - CAMPINAS - SP", false, Pitch::S20cpp}});
    EXPECT_EQ(celulas(ultimo()), 12);

    // Morquel keeps the object's page setup and prints VALOR x MORA as currency.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET VALOR = 2000 WHERE SEQUENCIAL_TITULO_RECEBER = 901"));
    // Values that none of the other editions produce, so finding them in the document shows they
    // came from the object.
    impressora.TamanhoQteLinhas = 20;
    impressora.TamanhoQteColunas = 80;
    impressora.FonteTamanhoPadrao = Pitch::S10cpp;
    imprime(EdicaoBoleto::Morquel, {901});
    EXPECT_EQ(ultimo().lines, 20);
    EXPECT_EQ(ultimo().columns, 80);
    confere(ultimo(), 0,
            {{2, 2, "CAMPINAS", false, Pitch::S10cpp},
             {2, 62, "15/04/2025", false, Pitch::S10cpp},
             {6, 2, "05/03/2025", false, Pitch::S10cpp},
             {6, 14, "4521/1", false, Pitch::S10cpp},
             {6, 30, "DUPL.", false, Pitch::S10cpp},
             {6, 39, "N", false, Pitch::S10cpp},
             {7, 64, "2.000,00", false, Pitch::S10cpp},
             {9, 36, "R$ 2,00", false, Pitch::S10cpp},
             {11, 2, "PROTESTAR APOS 03 DIAS DO VENCIMENTO", false, Pitch::S10cpp},
             {12, 2, "NAO EFETUAR DEPOSITOS", false, Pitch::S10cpp},
             {16, 9, "MERCADO BOA VISTA LTDA, 22.333.444/0001-81", false, Pitch::S10cpp},
             {17, 9, "Avenida Brasil, 1500 - Jardim Guanabara", false, Pitch::S10cpp},
             {18, 9, "13070-178 - CAMPINAS", false, Pitch::S10cpp}});
    EXPECT_EQ(celulas(ultimo()), 13);
    // Every edition stores the number.
    EXPECT_EQ(numeroBanco(901), QStringLiteral("1500|I"));
}

// Title 901 is set to exactly 50,00 and 903 stands at 49,99, one cent apart on either side of the
// limit: the amount equal to the minimum pays no fee.
TEST_F(ImpressaoBoleto, TheAdditionalFeeOnlyBelowTheMinimum)
{
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET VALOR = 50 WHERE SEQUENCIAL_TITULO_RECEBER = 901"));
    imprime(EdicaoBoleto::Bradesco, {901, 903});
    // Five characters from column 73 end at 77, the same right edge as 1.500,00 from column 70.
    EXPECT_EQ(ultimo().textAt(0, 6, 73), QStringLiteral("50,00"));
    for (const textprint::TextCell& c : ultimo().pages.at(0).cells)
        EXPECT_NE(c.line, 13) << c.text.toStdString();
    EXPECT_EQ(ultimo().textAt(1, 6, 73), QStringLiteral("49,99"));
    EXPECT_EQ(ultimo().textAt(1, 13, 1), QStringLiteral("Taxa Adicional: 2,50"));
}

TEST_F(ImpressaoBoleto, CooperativeSlipsCarryTheInvoiceNumbersCutIntoTwoLines)
{
    imprime(EdicaoBoleto::Credinosp, {902});
    confere(ultimo(), 0, {{15, 1, "Nota Fiscal: 001234/001235/001236", false, Pitch::S20cpp}});
    // The text has 33 characters, 13 of prefix and 20 of numbers, so it fits in the first 55 and
    // leaves nothing for the second line.
    EXPECT_FALSE(ultimo().cellAt(0, 16, 1));

    // 200 characters: 55 on the first line, the next 111 on the second, the last 34 not at all.
    QString longo;
    // 187 letters plus the 13 characters of "Nota Fiscal: " give 200. The running alphabet makes a
    // cut that is off by one visible.
    for (int i = 0; longo.size() < 187; ++i)
        longo += QChar(u'A' + i % 26);
    // The remaining observations all get the long text, and the comparison needs that text once,
    // directly after the prefix.
    executa(QStringLiteral("DELETE FROM QUIRA_FIN.TITULO_RECEBER_OBSERVACAO WHERE ID_TITULO_RECEBER_OBSERVACAO > 901"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER_OBSERVACAO SET OBSERVACAO2 = '%1'").arg(longo));
    const QString texto = QStringLiteral("Nota Fiscal: ") + longo;
    ASSERT_EQ(texto.size(), 200);
    imprime(EdicaoBoleto::Credinosp, {902});
    EXPECT_EQ(ultimo().textAt(0, 15, 1), texto.left(55));
    // Takes positions 55 to 165; the 34 characters from 166 to 199 are dropped.
    EXPECT_EQ(ultimo().textAt(0, 16, 1), texto.mid(55, 111));
    EXPECT_EQ(ultimo().textAt(0, 16, 1).size(), 111);

    // Not a cooperative's installation (empty or 0): both lines stay empty.
    for (const char* codigo : {"NULL", "0"}) {
        SCOPED_TRACE(codigo);
        // Title 902 still has its long observation, so the empty lines can come only from the
        // cooperative code.
        executa(QStringLiteral("UPDATE QUIRA.CONFIG_QUIRA SET CODIGO_COOPERATIVA = %1").arg(QLatin1String(codigo)));
        imprime(EdicaoBoleto::Real, {902});
        // The invoice lines of this edition are 12 and 13, where Credinosp uses 15 and 16.
        EXPECT_FALSE(ultimo().cellAt(0, 12, 1));
        EXPECT_FALSE(ultimo().cellAt(0, 13, 1));
    }
}

TEST_F(ImpressaoBoleto, TitlesAreNumberedInTheDatasetsOrderAndOnlyOnceTheJobEnded)
{
    // The keys are passed out of order, yet 901 gets 1500, 902 gets 1501 and 903 gets 1502: the
    // dataset's order decides, not the list's.
    imprime(EdicaoBoleto::Bradesco, {903, 901, 902});
    ASSERT_EQ(ultimo().pageCount(), 3);
    EXPECT_EQ(ultimo().textAt(0, 10, 1), QStringLiteral("1.500"));
    EXPECT_EQ(ultimo().textAt(1, 10, 1), QStringLiteral("1.501"));
    EXPECT_EQ(ultimo().textAt(2, 10, 1), QStringLiteral("1.502"));
    // The text column stores the whole number as Oracle does.
    EXPECT_EQ(numeroBanco(901), QStringLiteral("1500|I"));
    EXPECT_EQ(numeroBanco(902), QStringLiteral("1501|I"));
    EXPECT_EQ(numeroBanco(903), QStringLiteral("1502|I"));

    // A reprint on new forms renumbers; a cancelled setup still prints and numbers.
    imprime(EdicaoBoleto::Bradesco, {901}, 2000, false);
    EXPECT_EQ(captura->jobs.size(), 2);
    EXPECT_EQ(numeroBanco(901), QStringLiteral("2000|I"));
}

// A slip's number follows from its position in the dataset, not from its place among the printed
// pages, and titles outside the chosen range must stay without one.
TEST_F(ImpressaoBoleto, APageRangeNumbersOnlyTheSlipsItPrintedAndDoesNotStayForTheNextCall)
{
    PreparaBoletoNotaSaida(boleto, {901, 902, 903}, 1500, false);
    ui::TPrintSetup paginas;
    paginas.printRange = ui::prPageNums;
    paginas.fromPage = 2;
    paginas.toPage = 2;
    dialogos->ExpectPrinterSetup(paginas);
    ImprimeBoletosNotaSaida(EdicaoBoleto::Bradesco, boleto, impressora);
    ASSERT_EQ(ultimo().pageCount(), 1);
    // The only page printed is the second slip, so it carries 1500 + 1.
    EXPECT_EQ(ultimo().textAt(0, 10, 1), QStringLiteral("1.501"));
    EXPECT_EQ(numeroBanco(901), QStringLiteral("-|-"));
    EXPECT_EQ(numeroBanco(902), QStringLiteral("1501|I"));
    EXPECT_EQ(numeroBanco(903), QStringLiteral("-|-"));

    // The host configures its object again before the next call: the range of another job's
    // pages is not offered again, and every slip of that job prints.
    ConfiguraImpressoraFormularios(impressora);
    EXPECT_EQ(impressora.fromPage, 0);
    EXPECT_EQ(impressora.toPage, 0);
    // Put back after the configuration so that the next job is captured too.
    impressora.setPrinterBackend(captura);
    imprime(EdicaoBoleto::Bradesco, {901, 903});
    EXPECT_EQ(ultimo().pageCount(), 2);
    EXPECT_EQ(numeroBanco(901), QStringLiteral("1500|I"));
    // 903 is second in this dataset and gets 1501; in the dataset of three it would have been
    // 1502.
    EXPECT_EQ(numeroBanco(903), QStringLiteral("1501|I"));
}

TEST_F(ImpressaoBoleto, AnEmptyDatasetIsOneJobWithoutTextAndChangesNoTitle)
{
    // No title has this key, so the dataset is empty, yet the job still ends with one page that
    // has no cells.
    imprime(EdicaoBoleto::Bradesco, {9999});
    ASSERT_EQ(captura->jobs.size(), 1);
    ASSERT_EQ(ultimo().pageCount(), 1);
    EXPECT_EQ(celulas(ultimo()), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) || '' FROM QUIRA_FIN.TITULO_RECEBER WHERE SITUACAO IS NOT NULL")), QStringLiteral("0"));
}

TEST_F(ImpressaoBoleto, APrinterThatFailsLeavesEveryTitleAsItWas)
{
    // Two different failures are tried, a back end that refuses and a file that cannot be created.
    // Both must reach the caller as ERawPrinterError.
    impressora.setPrinterBackend(std::make_shared<ImpressoraRecusa>());
    try {
        imprime(EdicaoBoleto::Bradesco, {901, 902, 903});
        // Reached only if nothing was thrown; FAIL records the failure and returns from the test.
        FAIL() << "expected the printer's failure";
    } catch (const devices::ERawPrinterError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("A impressora recusou o trabalho: sem papel."));
    }
    // The forms printer in a folder that does not exist.
    const QString pasta = test::makeTempDir() + QStringLiteral("/nao-existe");
    const Ambiente ambiente("QUIRA_FORMS_PRINTER", QStringLiteral("file:") + pasta + QStringLiteral("/formularios.prn"));
    impressora.setPrinterBackend(std::make_shared<textprint::FormsPrinterBackend>());
    try {
        imprime(EdicaoBoleto::Bradesco, {901, 902, 903});
        FAIL() << "expected the printer's failure";
    } catch (const devices::ERawPrinterError& e) {
        EXPECT_TRUE(e.message().contains(pasta)) << e.message().toStdString();
    }
    // Checked after both failures: numbers are written only once the output has succeeded, so no
    // title has one.
    for (int t : {901, 902, 903})
        EXPECT_EQ(numeroBanco(t), QStringLiteral("-|-"));
}

TEST_F(ImpressaoBoleto, TheUpdatesAreOneTransactionOfTheJobOrJoinTheHostsOwn)
{
    QStringList rastro;
    // simplified() folds line breaks and runs of spaces, so the layout of the SQL does not affect
    // the comparison.
    banco.sql().setTrace([&rastro](const QString& s) { rastro << s.simplified(); });
    // The job reaching the printer, in the same trace.
    class Marca : public textprint::TextPrintBackend {
    public:
        explicit Marca(QStringList& r) : r_(r) {}
        // Writes its mark into the list that receives the SQL, which puts printing and statements
        // in one sequence.
        void output(const textprint::TextDocument&) override { r_ << QStringLiteral("PRINT"); }
        QStringList& r_;
    };
    impressora.setPrinterBackend(std::make_shared<Marca>(rastro));
    imprime(EdicaoBoleto::Bradesco, {901, 902, 903});
    QStringList escritas;
    for (const QString& s : rastro) {
        const QString u = s.toUpper();
        if (u.startsWith(QLatin1String("UPDATE")) || u.startsWith(QLatin1String("COMMIT")) || u.startsWith(QLatin1String("BEGIN")) ||
            u == QLatin1String("PRINT"))
            escritas << u.section(u' ', 0, 1);
    }
    // PRINT before BEGIN means no transaction of the job is open while it prints, and the three
    // updates share one COMMIT.
    EXPECT_EQ(escritas, QStringList({QStringLiteral("PRINT"), QStringLiteral("BEGIN"), QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER"),
                                     QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER"), QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER"),
                                     QStringLiteral("COMMIT")}))
        << rastro.join(u'\n').toStdString();
    banco.sql().setTrace({});

    // Inside the test's own transaction: nothing is committed; its rollback takes everything back.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL, SITUACAO = NULL"));
    banco.dataBase().StartTransaction();
    // An unrelated row in the same transaction: had the job committed, this row would survive the
    // rollback.
    executa(QStringLiteral("INSERT INTO QUIRA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL) VALUES (8, 'ANTES')"));
    imprime(EdicaoBoleto::Bradesco, {901, 902, 903});
    EXPECT_TRUE(banco.dataBase().InTransaction());
    // Read over the same connection, so the update is visible although it is not committed.
    EXPECT_EQ(numeroBanco(902), QStringLiteral("1501|I"));
    banco.dataBase().Rollback();
    for (int t : {901, 902, 903})
        EXPECT_EQ(numeroBanco(t), QStringLiteral("-|-"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) || '' FROM QUIRA_FIN.REPRESENTANTE WHERE CODIGO_REPRESENTANTE = 8")), QStringLiteral("0"));
}

TEST_F(ImpressaoBoleto, ACooperativeJobLeavesNoLineSpacingForTheNextEdition)
{
    // Both jobs use the same printer object, so a spacing of 8 lines per inch left behind would
    // show in the second document.
    imprime(EdicaoBoleto::Credinosp, {901});
    EXPECT_EQ(ultimo().lineSpacing, textprint::LinesPerInch::Oito);
    imprime(EdicaoBoleto::Bradesco, {901});
    EXPECT_EQ(ultimo().lineSpacing, textprint::LinesPerInch::Seis);
    EXPECT_EQ(ultimo().lines, 24);
}

TEST_F(ImpressaoBoleto, EscPStreamOfACooperativeSlip)
{
    imprime(EdicaoBoleto::Credinosp, {901});
    const QByteArray esc = textprint::encodeEscP(ultimo());
    QByteArray esperado("\x1B\x40\x1B\x30\x1B\x43\x20\x1B\x4D\x12", 10);
    esperado += "\r\n\r\n";
    // ESC $ moves to a position in 1/60 inch, low byte first: 0x31 + 256 = 305, which is 61
    // characters at 12 cpp, or column 62. ESC E and ESC F switch bold on and off.
    esperado += QByteArray("\x1B\x24\x31\x01\x1B\x45", 6) + "15/04/2025" + QByteArray("\x1B\x46\r\n", 4);
    esperado += "\r\n\r\n\r\n";
    // Columns 13 and 44 lie at 12 x 5 = 60 (0x3C) and 43 x 5 = 215 (0xD7). ESC P with 0x0F is
    // condensed 10 cpp, the 17 cpp date; ESC M and 0x12 go back to 12. The lengths are explicit
    // because the zero bytes would end a C string.
    esperado += QByteArray("\x1B\x24\x00\x00", 4) + "05/03/2025" + QByteArray("\x1B\x24\x3C\x00", 4) + "4521/1" +
                QByteArray("\x1B\x24\xD7\x00\x1B\x50\x0F", 7) + "05/03/2025" + QByteArray("\x1B\x4D\x12\r\n", 5);
    // Compares only the opening of the stream, in hexadecimal so that a difference can be read.
    EXPECT_EQ(esc.left(esperado.size()).toHex(' '), esperado.toHex(' '));
}

TEST(ImpressaoFormulario, RightAlignmentEndsAtTheColumnForEveryLength)
{
    textprint::RDprint p;
    p.TamanhoQteColunas = 82;
    p.Abrir();
    // 77 is the longest text that fits: the start is 77 - l + 1, which gives column 1 for 77
    // characters and column 77 for one.
    for (int l = 1; l <= 77; ++l) {
        const QString texto(l, u'9');
        ImpDireita(p, 1, 77, texto);
        const textprint::TextCell& c = p.document().pages.at(0).cells.last();
        EXPECT_EQ(c.column + c.text.size() - 1, 77) << l;
    }
    ImpDireita(p, 2, 77, QStringLiteral("1.500,00"), {textprint::Fonte::negrito});
    // Eight characters ending at 77 start at 70, where the bold cell is looked up.
    EXPECT_TRUE(p.document().cellAt(0, 2, 70)->bold);
}

TEST(ImpressaoFormulario, TextFormsAndAsciiUpperCasing)
{
    // Only a to z are raised; accented letters such as ê and ç keep their case.
    EXPECT_EQ(MaiusculasAscii(QStringLiteral("três")), QStringLiteral("TRêS"));
    EXPECT_EQ(MaiusculasAscii(QStringLiteral("Março de 2025")), QStringLiteral("MARçO DE 2025"));
    EXPECT_EQ(TextoValor(1234.56), QStringLiteral("1.234,56"));
    EXPECT_EQ(TextoMoeda(1.23), QStringLiteral("R$ 1,23"));
    EXPECT_EQ(TextoInteiro(1500), QStringLiteral("1.500"));
    EXPECT_EQ(TextoFormato(QStringLiteral("000000"), 42), QStringLiteral("000042"));
    EXPECT_EQ(TextoData(makeDateTime(QDate(2025, 4, 15), QTime(13, 5))), QStringLiteral("15/04/2025"));
    // A null date gives an empty text.
    EXPECT_EQ(TextoData(QDateTime()), QString());
}

TEST(ImpressaoFormulario, AFileGoesToTheFormsPrinterAsItIs)
{
    const QString pasta = test::makeTempDir();
    // The length is explicit, 16 bytes. 0xC7 followed by a carriage return is not valid UTF-8, so
    // any conversion to text on the way would change it.
    const QByteArray bytes("\x1B@DUPLICATA \xC7\r\n\x0C", 16);
    const QString arquivo = pasta + QStringLiteral("/Dup.txt");
    {
        // The inner scope closes the file, so its content is on disk before it is sent.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A device file (a FIFO a spooler reads) takes the exact bytes.
    const QString fifo = pasta + QStringLiteral("/lp0");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opened before anything is sent: with O_NONBLOCK this returns without waiting for a writer,
    // and with a reader present the sender's open does not block either.
    const int leitor = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(leitor, 0);
    {
        const Ambiente ambiente("QUIRA_FORMS_PRINTER", fifo);
        EnviaArquivoImpressora(arquivo);
    }
    char buffer[64];
    // The bytes stay in the pipe after the writer closes, as this end is still open. The buffer is
    // larger than the 16 bytes sent, so surplus output would show.
    const ssize_t n = ::read(leitor, buffer, sizeof buffer);
    ::close(leitor);
    // A failed read returns -1, which QByteArray would take as a request to measure the string; it
    // becomes length 0 instead.
    EXPECT_EQ(QByteArray(buffer, int(std::max<ssize_t>(n, 0))), bytes);

    // A queue whose lp refuses: its status and message.
    const QString lp = pasta + QStringLiteral("/lp");
    {
        QFile f(lp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\ncat > /dev/null\necho 'lp: Impressora desligada' >&2\nexit 1\n");
    }
    QFile::setPermissions(lp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        const Ambiente ambiente("QUIRA_FORMS_PRINTER", QStringLiteral("lp:Formularios"));
        // The folder goes in front of the existing PATH, so this lp is found first while the
        // script can still find cat.
        const Ambiente caminho("PATH", pasta + u':' + qEnvironmentVariable("PATH"));
        try {
            EnviaArquivoImpressora(arquivo);
            FAIL() << "expected lp's refusal";
        } catch (const devices::ERawPrinterError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("código 1"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("Impressora desligada"))) << e.message().toStdString();
        }
    }
    // No setting: the message that says which one.
    {
        // The settings file is pointed at a missing path too, so a printer configured on the
        // machine cannot supply the answer.
        const Ambiente arquivoConfiguracao("QUIRA_SETTINGS", pasta + QStringLiteral("/nao-existe.conf"));
        const Ambiente vazio("QUIRA_FORMS_PRINTER", QString());
        try {
            EnviaArquivoImpressora(arquivo);
            FAIL() << "expected the missing setting";
        } catch (const devices::ERawPrinterError& e) {
            EXPECT_EQ(e.message(), devices::FormsPrinterMissing);
        }
    }
    // A file that cannot be read names itself.
    try {
        EnviaArquivoImpressora(pasta + QStringLiteral("/Cheque.txt"));
        FAIL() << "expected the missing file";
    } catch (const devices::ERawPrinterError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Cheque.txt")));
    }
}

} // namespace
