// Duplicates on pre-printed forms over the demo database: the host's invoice screen with invoices
// 901-903 and titles 911-913, the forms printer a device file in a private folder, the duplicate's
// printer object with the capture back end and scripted dialogs.

#include "module/bank_returns/U_Impressao_Duplicata.h"

#include "erp/objects/U_Nota_Faturada.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/Shell.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/devices/FormsPrinter.h"
#include "platform/textprint/Backends.h"
#include "platform/textprint/RDprint.h"
#include "platform/ui/Dialogs.h"
#include "tests/module/bank_returns/ImpressoraRecusa.h"
#include "tests/module/foundation/ModuleTestDatabase.h"
#include "tests/support/TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quira;
using namespace quira::bank_returns;
using textprint::Pitch;
using test::ImpressoraRecusa;

namespace {

// Prints duplicates through ImpressaoDuplicataGruvandale and ImpressaoDuplicataPelquinza and
// checks both the output and the state left in the title rows. The first writes Dup.txt and sends
// it to the device file, so its tests read the file back with linhas() and compare it with
// destino. The second fills the document of the screen's RDPrintDup, so its tests script the
// dialogs first and then look at cells with confere(). In both, situacao() gives 'G' until the
// printer has taken the job and 'I' afterwards. The fixture owns the database, screen and dialog
// script they share.
const QDateTime Agora = makeDateTime(QDate(2025, 3, 10), QTime(9, 0));

// One expected cell of a printed document: the line and column where its text starts, counted as
// cellAt() counts them. The pitch defaults to S10cpp, so the tables name it only for a cell set in
// another one.
struct Celula {
    int linha;
    int coluna;
    const char* texto;
    Pitch passo = Pitch::S10cpp;
};

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Members are built in the order they are declared: the database before the screen that works on
// it, and the folder before the device path made from it.
class ImpressaoDuplicata : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::SetScriptFailureHandler([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        Clock::setFixed(Agora);
        banco.setServerNow(Agora);
        // The forms printer is chosen by an environment variable; with the file: prefix its bytes
        // go to a path. The variable, like the fixed clock, belongs to the whole process, so
        // TearDown takes both back.
        qputenv("QUIRA_FORMS_PRINTER", (QStringLiteral("file:") + destino).toUtf8());
        executa(QStringLiteral("UPDATE QUIRA_FIN.CLIENTE SET CEP = '13010-000' WHERE CODIGO_CLIENTE = 201"));
        tela.RDPrintDup->setPrinterBackend(captura);
    }
    void TearDown() override
    {
        dialogos->Verify();
        qunsetenv("QUIRA_FORMS_PRINTER");
        Clock::reset();
    }

    void executa(const QString& sql) { banco.sql().execute(sql); }
    QString valor(const QString& sql) { return banco.sql().queryValue(sql).s; }
    QString situacao(int titulo)
    {
        return valor(QStringLiteral("SELECT SITUACAO_DUPLICATA FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1").arg(titulo));
    }

    // The invoice made current and listed, as the screen's button does.
    void gruvandale(qint64 nota)
    {
        // A fatal assertion leaves only this helper, not the test that called it, so the later
        // checks of the test still run.
        ASSERT_TRUE(tela.Marca(nota));
        tela.ListaNotas({nota});
        TF_Nota_Faturada* p = &tela;
        ImpressaoDuplicataGruvandale(&p);
    }
    // The routine takes the address of a pointer to the screen, so a named pointer is needed.
    // Unlike gruvandale(), no invoice is made current first: the listed titles decide what is
    // printed, one job for each.
    void pelquinza(const QList<qint64>& titulos)
    {
        tela.ListaTitulos(titulos);
        TF_Nota_Faturada* p = &tela;
        ImpressaoDuplicataPelquinza(&p);
    }
    QString arquivo() const { return PastaTemporaria() + QStringLiteral("Dup.txt"); }
    // Splitting "a\r\nb\r\n" at the line feeds gives "a\r", "b\r" and an empty rest. The rest is
    // dropped and each CR removed, leaving two lines. An empty file gives an empty list; a missing
    // one fails the check on the rest.
    QList<QByteArray> linhas() const
    {
        QList<QByteArray> l = le(arquivo()).split('\n');
        EXPECT_TRUE(l.last().isEmpty()); // every line, the last one too, ends with CR LF
        l.removeLast();
        for (QByteArray& x : l) {
            EXPECT_TRUE(x.endsWith('\r'));
            x.chop(1);
        }
        return l;
    }
    const textprint::TextDocument& ultimo() const { return captura->jobs.last(); }
    // A missing cell ends the comparison, because its text and pitch cannot be read; a wrong text
    // or pitch is reported and the next cell is still checked. Only the first page, index 0, is
    // looked at.
    void confere(const textprint::TextDocument& doc, std::initializer_list<Celula> celulas)
    {
        for (const Celula& c : celulas) {
            SCOPED_TRACE(QStringLiteral("(%1,%2) %3").arg(c.linha).arg(c.coluna).arg(QString::fromUtf8(c.texto)).toStdString());
            const textprint::TextCell* cel = doc.cellAt(0, c.linha, c.coluna);
            ASSERT_TRUE(cel);
            EXPECT_EQ(cel->text, QString::fromUtf8(c.texto));
            EXPECT_EQ(cel->pitch, c.passo);
        }
    }

    test::ModuleTestDatabase banco{true};
    const QString pasta = test::makeTempDir();
    // Only a path: no test creates the file itself, so its absence after a run proves that nothing
    // was sent.
    const QString destino = pasta + QStringLiteral("/lp0");
    ui::TScopedDialogs dialogos;
    TF_Nota_Faturada tela{nullptr, DataBaseName};
    std::shared_ptr<textprint::CaptureBackend> captura = std::make_shared<textprint::CaptureBackend>();
};

// Expected lines spell the fixed columns as runs of blanks: a text after n blanks starts at index
// n, counted from 0.
QByteArray espacos(int n)
{
    return QByteArray(n, ' ');
}

TEST_F(ImpressaoDuplicata, GruvandaleFileHoldsEveryLineOfTheFormAndReachesThePrinter)
{
    // One duplicate: 912 written off for the moment.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET DATA_BAIXA = SYSDATE WHERE SEQUENCIAL_TITULO_RECEBER = 912"));
    gruvandale(901);
    const QList<QByteArray> l = linhas();
    ASSERT_EQ(l.size(), 37);
    EXPECT_EQ(l[0], QByteArray("\x1B\x0F"));
    // These are line numbers from 1, hence the i - 1. Together with the 13 lines compared one by
    // one in this test they account for the whole 37, so a text that strays to another line is
    // caught.
    for (int i : {2, 3, 4, 5, 7, 8, 9, 11, 12, 13, 14, 15, 16, 23, 24, 28, 29, 30, 31, 32, 33, 34, 35, 36})
        EXPECT_TRUE(l[i - 1].isEmpty()) << i;
    EXPECT_EQ(l[5], espacos(90) + "05/03/2025");
    // The runs follow from the columns: 38 blanks and 6 digits reach 44, and 17 more put the
    // amount at 61. Its 8 characters end at 69, and 17 more give 86; the title's 6 end at 92, and
    // 9 more give 101.
    EXPECT_EQ(l[9], espacos(38) + "004521" + espacos(17) + "3.333,00" + espacos(17) + "4521/1" + espacos(9) + "04/04/2025");
    EXPECT_EQ(l[9].indexOf("3.333,00"), 61);
    EXPECT_EQ(l[9].indexOf("4521/1"), 86);
    EXPECT_EQ(l[9].indexOf("04/04/2025"), 101);
    EXPECT_EQ(l[16], espacos(47) + "MERCADO BOA VISTA LTDA");
    EXPECT_EQ(l[18], espacos(47) + "CAMPINAS" + espacos(54) + "SP");
    EXPECT_EQ(l[18].indexOf("SP"), 109);
    EXPECT_EQ(l[19], espacos(47) + "CAMPINAS - SP" + espacos(43) + "13010-000");
    EXPECT_EQ(l[19].indexOf("13010-000"), 103);
    EXPECT_EQ(l[17], espacos(47) + "Rua do Com\xE9rcio, 210");
    EXPECT_EQ(l[20], l[17]);
    EXPECT_EQ(l[21], espacos(47) + "22.333.444/0001-81" + espacos(43) + "244.556.778.119");
    // Upper-cased a to z only: ê stays lower case, as the byte EA of the code page.
    EXPECT_EQ(l[24], espacos(47) + "TR\xEAS MIL TREZENTOS E TRINTA E TR\xEAS REAIS");
    // The amount in words has three lines. Those it does not fill still carry their 47 blanks, so
    // they are not empty like the spacing lines.
    EXPECT_EQ(l[25], espacos(47));
    EXPECT_EQ(l[26], espacos(47));
    EXPECT_EQ(l[36], QByteArray("\x1B\x12"));
    EXPECT_EQ(tela.ExtensoDuplicata, QStringLiteral("três mil trezentos e trinta e três reais"));
    EXPECT_EQ(tela.ExtensoDuplicataLinha1, QStringLiteral("TRêS MIL TREZENTOS E TRINTA E TRêS REAIS"));
    EXPECT_EQ(le(destino), le(arquivo()));
    EXPECT_EQ(situacao(911), QStringLiteral("I"));
    EXPECT_EQ(situacao(912), QStringLiteral("G"));

    // Both duplicates: 911, already printed, is printed again and stays 'I'; 912 becomes 'I'.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET DATA_BAIXA = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 912"));
    // The device file is removed so that what is compared afterwards can only come from the second
    // run.
    QFile::remove(destino);
    gruvandale(901);
    const QList<QByteArray> duas = linhas();
    ASSERT_EQ(duas.size(), 73);
    EXPECT_TRUE(duas[9].contains("4521/1"));
    EXPECT_TRUE(duas[45].contains("4521/2"));
    EXPECT_EQ(le(destino), le(arquivo()));
    EXPECT_EQ(situacao(911), QStringLiteral("I"));
    EXPECT_EQ(situacao(912), QStringLiteral("I"));
}

// The folder of the device path does not exist, so the printer cannot be opened. Titles are marked
// only after the printer has taken the file, so neither of the two may leave 'G', although both
// forms were already written.
TEST_F(ImpressaoDuplicata, GruvandalePrinterThatFailsLeavesEveryDuplicateGenerated)
{
    const QString ausente = pasta + QStringLiteral("/nao-existe/lp0");
    qputenv("QUIRA_FORMS_PRINTER", (QStringLiteral("file:") + ausente).toUtf8());
    try {
        gruvandale(901);
        FAIL() << "expected the printer's failure";
    } catch (const devices::ERawPrinterError& e) {
        EXPECT_TRUE(e.message().contains(ausente)) << e.message().toStdString();
    }
    EXPECT_EQ(situacao(911), QStringLiteral("G"));
    EXPECT_EQ(situacao(912), QStringLiteral("G"));
    EXPECT_EQ(linhas().size(), 73); // the file stays for another try
}

// A text of the row that would break the form (a line break moves every later line of the form, a
// tab or an escape moves or resets the printer) stops the run before anything is sent.
TEST_F(ImpressaoDuplicata, GruvandaleRefusesControlCharactersOfTheRow)
{
    // valor is an SQL expression, not a plain text: it goes into the UPDATE unquoted so that the
    // database evaluates the CHR() calls.
    struct Caso {
        const char* coluna;
        const char* valor;
    };
    for (const Caso& c : {Caso{"RAZAO_SOCIAL", "'MERCADO' || CHR(13) || CHR(10) || 'BOA VISTA'"},
                          Caso{"ENDERECO", "'Rua' || CHR(9) || 'Um'"},
                          Caso{"CGC", "'22' || CHR(27) || '@'"}}) {
        SCOPED_TRACE(c.coluna);
        executa(QStringLiteral("UPDATE QUIRA_FIN.CLIENTE SET %1 = %2 WHERE CODIGO_CLIENTE = 201")
                    .arg(QLatin1String(c.coluna), QLatin1String(c.valor)));
        try {
            gruvandale(901);
            ADD_FAILURE() << "expected the row to be refused";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("4521/1"))) << e.message().toStdString();
        }
        EXPECT_FALSE(QFile::exists(destino));
        EXPECT_EQ(situacao(911), QStringLiteral("G"));
        // Puts back all three columns, so that the next case is refused for its own column and not
        // for one left from this pass.
        executa(QStringLiteral("UPDATE QUIRA_FIN.CLIENTE SET RAZAO_SOCIAL = 'MERCADO BOA VISTA LTDA', ENDERECO = 'Rua', "
                               "CGC = '22333444000181' WHERE CODIGO_CLIENTE = 201"));
    }
}

// Another job of the same user (a second window, a batch run) holding the file: this one waits
// for it instead of rewriting the file the other is sending, and sends its own lines.
TEST_F(ImpressaoDuplicata, GruvandaleWaitsForAnotherJobOfTheFile)
{
    // The lock is a separate file beside Dup.txt. flock() is advisory, so the wait works only
    // while both jobs lock this same name.
    const QByteArray trava = QFile::encodeName(arquivo() + QStringLiteral(".lock"));
    int pronto[2];
    ASSERT_EQ(::pipe(pronto), 0);
    // The child plays the other job. It leaves through _exit() on both paths, so the fixture and
    // test framework copied by fork() are not torn down a second time. Its end also releases the
    // lock, after it has rewritten the file.
    const pid_t outro = ::fork();
    ASSERT_GE(outro, 0);
    if (outro == 0) {
        const int fd = ::open(trava.constData(), O_RDWR | O_CREAT, 0600);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            ::_exit(1);
        (void)!::write(pronto[1], "x", 1);
        ::usleep(700 * 1000);
        const int dup = ::open(QFile::encodeName(arquivo()).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        (void)!::write(dup, "outro\r\n", 7);
        ::close(dup);
        ::_exit(0);
    }
    ::close(pronto[1]);
    char c = 0;
    // Waits until the child holds the lock; otherwise this process could take it first and there
    // would be nothing to wait for. If the child dies early, read() returns 0 instead of blocking,
    // because the write end is already closed here.
    ASSERT_EQ(::read(pronto[0], &c, 1), 1);
    ::close(pronto[0]);
    QElapsedTimer relogio;
    relogio.start();
    gruvandale(901);
    const qint64 esperou = relogio.elapsed();
    int estado = 0;
    ASSERT_EQ(::waitpid(outro, &estado, 0), outro);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    // The child keeps the lock at least 700 ms after its signal. The limit of 500 leaves room for
    // the time between that signal and the start of the timer.
    EXPECT_GE(esperou, 500);
    EXPECT_EQ(le(destino).count("\r\n"), 73);
    EXPECT_TRUE(le(destino).contains("4521/2"));
    EXPECT_EQ(le(destino), le(arquivo()));
}

// Invoice 902 is served by the fallback, 901 by its own titles. Running 901 after 902 shows that
// the fallback did not stay behind: both titles come out again and the screen's query text is what
// it was at the start.
TEST_F(ImpressaoDuplicata, GruvandaleFallbackServesOnlyItsOwnCall)
{
    const QString base = tela.TextoSQLDuplicata;
    gruvandale(902);
    const QList<QByteArray> marchant = linhas();
    ASSERT_EQ(marchant.size(), 37);
    EXPECT_EQ(marchant[9], espacos(38) + "004522" + espacos(17) + "1.250,00" + espacos(17) + "4522-1" + espacos(9) + "06/03/2025");
    EXPECT_EQ(marchant[24], espacos(47) + "MIL DUZENTOS E CINQUENTA REAIS");

    gruvandale(901);
    const QList<QByteArray> proprias = linhas();
    ASSERT_EQ(proprias.size(), 73);
    EXPECT_TRUE(proprias[9].contains("4521/1"));
    EXPECT_TRUE(proprias[45].contains("4521/2"));
    EXPECT_EQ(tela.TextoSQLDuplicata, base);

    // Neither titles nor an order of a commission-type-3 agent: only the closing line, sent.
    executa(QStringLiteral("INSERT INTO QUIRA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_EMPRESA, CODIGO_CLIENTE, "
                           "DATA_EMISSAO, VALOR_TOTAL, SEQUENCIAL_ROMANEIO) VALUES (904, 4524, 1, 201, SYSDATE, 10, NULL)"));
    // The invoices are read again, because the row was inserted after the screen had been created
    // and Marca() must find it.
    tela.AbreNotas();
    gruvandale(904);
    EXPECT_EQ(le(arquivo()), QByteArray("\x1B\x12\r\n"));
    EXPECT_EQ(le(destino), QByteArray("\x1B\x12\r\n"));
}

TEST_F(ImpressaoDuplicata, PelquinzaPlacesTheDuplicateAndMarksItOnceItIsPrinted)
{
    // The box cancelled keeps the proposed answer.
    dialogos->ExpectInput(QString(), std::nullopt);
    // The script follows the order of the run: the question about special conditions comes first,
    // then one printer setup for each duplicate.
    dialogos->ExpectPrinterSetup(ui::TPrintSetup{});
    // The ESC/P stream of the host's object, accents transliterated.
    tela.RDPrintDup->setPrinterBackend(std::make_shared<textprint::FormsPrinterBackend>());
    pelquinza({911});
    const textprint::TextDocument& doc = tela.RDPrintDup->document();
    EXPECT_EQ(doc.lines, 36);
    EXPECT_EQ(doc.columns, 80);
    // Padding is part of the expected text: amounts are right-aligned in 10 characters. The amount
    // in words is filled to 43 characters: the phrase has 40, so a blank and two asterisks
    // complete it, and its other two lines are 43 asterisks.
    confere(doc, {{7, 56, "05 DE MARçO DE 2025"},
                  {9, 7, "MARçO"},
                  {9, 22, "2025"},
                  {11, 29, "4521/1", Pitch::S17cpp},
                  {11, 38, "R$"},
                  {11, 41, "  3.333,00"},
                  {11, 53, "4521/1", Pitch::S17cpp},
                  {11, 62, "04/04/2025", Pitch::S12cpp},
                  {14, 38, "APOS VCTO COBRAR COMIS.DE PERMANEN.DE 5,00% AO MES", Pitch::S17cpp},
                  {15, 39, "MERCADO BOA VISTA LTDA"},
                  {16, 39, "Rua do Comércio 210"},
                  {17, 39, "CAMPINAS"},
                  {17, 66, "13010-000", Pitch::S17cpp},
                  {17, 77, "SP ", Pitch::S17cpp},
                  {18, 39, "Avenida Brasil 1500 - CEP.13070-178 - CAMPINAS-SP", Pitch::S17cpp},
                  {19, 39, "Jardim Guanabara", Pitch::S17cpp},
                  {20, 39, "22.333.444/0001-81", Pitch::S17cpp},
                  {20, 66, "244.556.778.119", Pitch::S17cpp},
                  {22, 38, "TRES MIL TREZENTOS E TRINTA E TRES REAIS **"},
                  {23, 38, "*******************************************"},
                  {24, 38, "*******************************************"},
                  {31, 29, "06"},
                  {32, 29, "COBRANCA BRADESCO FORMULARIO"},
                  {33, 29, "REPRESENTANTE.: 7 - CARLOS VENDAS LTDA"},
                  // The observations in key order from line 13.
                  {13, 2, "02"},
                  {13, 5, "FRETE"},
                  {13, 13, "FOB"},
                  {13, 17, "     20,00"},
                  {14, 2, "01"},
                  {14, 5, "PARC"},
                  {14, 13, "AV"},
                  {14, 17, "    150,00"}});
    // The document keeps the ç, while the device file holds a plain c: the replacement happens in
    // the back end, on the way out.
    EXPECT_TRUE(le(destino).contains("05 DE MARcO DE 2025"));
    EXPECT_EQ(situacao(911), QStringLiteral("I"));
    EXPECT_EQ(tela.ExtensoDuplicataLinha2, QString(43, u'*'));
}

TEST_F(ImpressaoDuplicata, PelquinzaCasesOfTheLayout)
{
    // Only one answer is scripted for the four runs of this test, since the screen asks once; each
    // run needs a printer setup of its own.
    dialogos->ExpectInput(QString(), QStringLiteral("2%"));
    // Due on its emission date, abatement with discount and agreement, a rural property's sale.
    dialogos->ExpectPrinterSetup(ui::TPrintSetup{});
    pelquinza({913});
    confere(ultimo(), {{11, 62, "C/Apresen.", Pitch::S12cpp},
                       {13, 36, "R$ 150,00 REF. ACORDO COMERCIAL", Pitch::S17cpp},
                       {14, 38, "APOS VCTO COBRAR COMIS.DE PERMANEN.DE 2% AO MES", Pitch::S17cpp},
                       {16, 39, "Estrada do Sitio Boa Vista, km 4"},
                       {17, 39, "MOGI MIRIM"},
                       {17, 66, "13800-970", Pitch::S17cpp},
                       {17, 77, "SP ", Pitch::S17cpp},
                       {20, 66, "PR-778.112", Pitch::S17cpp}});
    // The agreement text starts at column 36 and runs over 38, yet no cell may start at 38 or 60,
    // where the discount and its date stand when there is no abatement.
    EXPECT_FALSE(ultimo().cellAt(0, 13, 38));
    EXPECT_FALSE(ultimo().cellAt(0, 13, 60));

    // The discount alone, a person's CPF.
    executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET ABATIMENTO = 0 WHERE SEQUENCIAL_TITULO_RECEBER = 913"));
    executa(QStringLiteral("UPDATE QUIRA_FIN.CLIENTE SET TIPO_PESSOA = 'F', CGC = '12345678909' WHERE CODIGO_CLIENTE = 201"));
    dialogos->ExpectPrinterSetup(ui::TPrintSetup{});
    pelquinza({913});
    confere(ultimo(), {{13, 38, "100,00"}, {13, 60, "20/03/2025"}, {20, 39, "123.456.789-09", Pitch::S17cpp}});
    EXPECT_FALSE(ultimo().cellAt(0, 13, 36));

    // A document without digits prints nothing and fails nothing.
    for (const char* documento : {"", "ISENTO"}) {
        executa(QStringLiteral("UPDATE QUIRA_FIN.CLIENTE SET CGC = '%1' WHERE CODIGO_CLIENTE = 201").arg(QLatin1String(documento)));
        dialogos->ExpectPrinterSetup(ui::TPrintSetup{});
        pelquinza({913});
        EXPECT_FALSE(ultimo().cellAt(0, 20, 39)) << documento;
    }
}

// A longer number than the picture widens its first group, as a picture format does.
TEST(FormaDocumento, DigitsReadAsANumber)
{
    struct Caso {
        const char* entrada;
        const char* cnpj;
        const char* cpf;
    };
    // The digits fill the picture from the right. For a CPF, 22333444000181 gives 81, then 001 and
    // 440, and the remaining 223334 stays whole in the first group. Short numbers get leading
    // zeros, as 191 does, but no digits at all gives an empty text instead of zeros.
    for (const Caso& c : {Caso{"22.333.444/0001-81", "22.333.444/0001-81", "223334.440.001-81"},
                          Caso{"12345678909", "00.012.345/6789-09", "123.456.789-09"},
                          Caso{"191", "00.000.000/0001-91", "000.000.001-91"},
                          Caso{"", "", ""},
                          Caso{"ISENTO", "", ""}}) {
        EXPECT_EQ(FormataCNPJ(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.cnpj)) << c.entrada;
        EXPECT_EQ(FormataCPF(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.cpf)) << c.entrada;
    }
}

TEST_F(ImpressaoDuplicata, PelquinzaSpecialConditionsAreAskedOncePerScreen)
{
    // Spaces only: no special-conditions line on the later duplicates, and no second question.
    dialogos->ExpectInput(QString(), QStringLiteral("   "));
    dialogos->ExpectPrinterSetup(ui::TPrintSetup{});
    dialogos->ExpectPrinterSetup(ui::TPrintSetup{});
    pelquinza({911, 912});
    ASSERT_EQ(captura->jobs.size(), 2);
    dialogos->ExpectPrinterSetup(ui::TPrintSetup{});
    pelquinza({912});
    ASSERT_EQ(captura->jobs.size(), 3);
    for (const textprint::TextDocument& job : captura->jobs)
        EXPECT_FALSE(job.cellAt(0, 14, 38));
    // An empty text alone would look like a question not yet asked; the flag is what keeps it from
    // being asked again.
    EXPECT_TRUE(tela.CondicoesEspeciaisInformadas);
    EXPECT_TRUE(tela.CondicoesEspeciais.isEmpty());
}

// An answer pasted with a line break (a spreadsheet cell) or a tab: the printer object refuses
// control characters, and the answer serves every later duplicate of the screen. The answer stops
// at its first line break, as a one-line box keeps it; a tab becomes a space.
TEST_F(ImpressaoDuplicata, PelquinzaSpecialConditionsPastedWithControlCharacters)
{
    struct Caso {
        const char* resposta;
        const char* linha;
    };
    // In the second case the line feed cuts off "3%" and the tab turns into a blank, leaving "2%
    // A.M." between the fixed words. A break at the very start leaves nothing, so no line is
    // printed.
    for (const Caso& c : {Caso{"5,00%\r\n", "APOS VCTO COBRAR COMIS.DE PERMANEN.DE 5,00% AO MES"},
                          Caso{"2%\tA.M.\n3%", "APOS VCTO COBRAR COMIS.DE PERMANEN.DE 2% A.M. AO MES"},
                          Caso{"\r\n", ""}}) {
        SCOPED_TRACE(c.resposta);
        // Each case needs a new screen, because a screen that has its answer would not ask again.
        TF_Nota_Faturada outra{nullptr, DataBaseName};
        outra.RDPrintDup->setPrinterBackend(captura);
        dialogos->ExpectInput(QString(), QString::fromUtf8(c.resposta));
        dialogos->ExpectPrinterSetup(ui::TPrintSetup{});
        dialogos->ExpectPrinterSetup(ui::TPrintSetup{});
        outra.ListaTitulos({911});
        TF_Nota_Faturada* p = &outra;
        ImpressaoDuplicataPelquinza(&p);
        ImpressaoDuplicataPelquinza(&p);
        EXPECT_EQ(outra.CondicoesEspeciais, QString::fromUtf8(c.linha));
        const textprint::TextCell* cel = ultimo().cellAt(0, 14, 38);
        EXPECT_EQ(cel ? cel->text : QString(), QString::fromUtf8(c.linha));
        EXPECT_EQ(situacao(911), QStringLiteral("I"));
        // Back to 'G', so that the 'I' seen in the next case comes from its own run.
        executa(QStringLiteral("UPDATE QUIRA_FIN.TITULO_RECEBER SET SITUACAO_DUPLICATA = 'G' WHERE SEQUENCIAL_TITULO_RECEBER = 911"));
    }
}

TEST_F(ImpressaoDuplicata, PelquinzaKeepsGeneratedWhatDidNotReachThePrinter)
{
    dialogos->ExpectInput(QString(), std::nullopt);
    // Setup cancelled: the job still ends, the duplicate stays generated.
    dialogos->ExpectPrinterSetup(std::nullopt);
    pelquinza({911});
    // The capture back end receives the job even after a cancelled setup, so the arrival of a job
    // alone must not mark the title.
    EXPECT_EQ(captura->jobs.size(), 1);
    EXPECT_EQ(situacao(911), QStringLiteral("G"));

    // Confirmed, the printer refuses: its error, still generated.
    tela.RDPrintDup->setPrinterBackend(std::make_shared<ImpressoraRecusa>());
    dialogos->ExpectPrinterSetup(ui::TPrintSetup{});
    try {
        pelquinza({911});
        FAIL() << "expected the printer's failure";
    } catch (const devices::ERawPrinterError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("A impressora recusou o trabalho: sem papel."));
    }
    EXPECT_EQ(situacao(911), QStringLiteral("G"));
}

} // namespace
