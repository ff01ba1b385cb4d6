// The rules of a payable's satellites without their screens: the sum rule's text, the copy of cost
// shares to an instalment (always the instalment's value to the cent), instalment numbers and due
// dates, and the storing and opening of attachments (a stored name never leaves its private
// folder, programs are never opened).

#include "tests/module/foundation/ModuleTestDatabase.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestEnv.h"

#include "database/Database.h"
#include "module/foundation/Shell.h"
#include "module/payables/SatelitesTituloPagar.h"
#include "platform/base/Errors.h"
#include "platform/db/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sys/stat.h>

namespace quira::test {
namespace {

using namespace pagar;

// Needed for the accented letters and for names compared byte by byte in the file system.
QString u(const char* t) { return QString::fromUtf8(t); }

// An empty message means that the shares match the title. Since both sides are rounded to two
// decimals first, differences below what the text shows do not count.
TEST(RateioCusto, SumAndValueAreComparedAsTheirTextInCents)
{
    // A single cent is enough to be refused.
    EXPECT_EQ(MensagemRateio(999.99, 1000.00),
              u("O total do rateio custo ( 999,99 ) não confere com o \r\nvalor do título ( 1.000,00 ) !"));
    // 600,004 + 399,999 is 1.000,003: the same text as 1.000,00.
    EXPECT_EQ(MensagemRateio(600.004 + 399.999, 1000.00), QString());
    // No shares at all is a mismatch too; the value also shows the thousands separators.
    EXPECT_EQ(MensagemRateio(0, 1234567.5), u("O total do rateio custo ( 0,00 ) não confere com o \r\nvalor do título ( 1.234.567,50 ) !"));
}

// Each share but the last keeps its value and the last takes what remains. For 60 and 40 on 120
// that is 60 and 120 - 60 = 60. If the remainder would be negative, the shares are scaled by the
// total over their sum: on 30 they become 60 x 30 / 100 = 18 and 30 - 18 = 12. Three shares of
// 0,01 on 0,01 scale to 0, 0, and the last holds the cent.
TEST(RateioCusto, InstalmentCopyAddsUpToTheInstalmentToTheCent)
{
    const struct {
        std::vector<double> origem;
        double total;
        std::vector<double> esperado;
    } casos[] = {
        {{60, 40}, 120, {60, 60}},            // the last share takes the difference
        {{60, 40}, 30, {18, 12}},             // the last would be -30: scaled instead
        {{60, 40}, 100, {60, 40}},
        {{333.33, 333.33, 333.34}, 100, {33.33, 33.33, 33.34}},
        {{0.01, 0.01, 0.01}, 0.01, {0, 0, 0.01}},
        {{50}, 70.07, {70.07}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValoresRateioParcela(c.origem, c.total), c.esperado) << c.total;
    // Whatever the shares and the total, the copy sums to the total and no share is negative.
    QRandomGenerator aleatorio(55);
    // The fixed seed repeats the same 500 cases in each run. They have one to six shares from 0,01
    // to 9.999,99 and totals from 0,01 to 49.999,99, so both the remainder and the scaled path are
    // taken.
    for (int i = 0; i < 500; ++i) {
        std::vector<double> origem;
        const int n = 1 + int(aleatorio.bounded(6));
        for (int k = 0; k < n; ++k)
            origem.push_back(double(aleatorio.bounded(1, 1000000)) / 100.0);
        const qint64 total = aleatorio.bounded(1, 5000000);
        qint64 soma = 0;
        for (double v : ValoresRateioParcela(origem, double(total) / 100.0)) {
            EXPECT_GE(v, 0.0);
            // Rounded, not cut: 0.29 * 100 is slightly under 29 in a double and a cast would lose
            // a cent.
            soma += qRound64(v * 100);
        }
        EXPECT_EQ(soma, total);
    }
}

// The number after the dash is counted on from the source's own: 1234-2 gives 3 and 4, and a tail
// such as /6 is kept. A slash alone is read like a dash. An empty number counts as 1, so 1234-
// starts at 2. With no separator the whole text is the number, and text that is not numeric, like
// NF12, counts from 0. In A-x-B the part after the second dash moves behind a slash.
TEST(Parcelas, NumbersFollowTheSourcesInstalment)
{
    const struct {
        const char* numero;
        const char* primeira;
        const char* segunda;
    } casos[] = {
        {"1234-2", "1234-3", "1234-4"}, {"1234/2", "1234-3", "1234-4"}, {"1234-2/6", "1234-3/6", "1234-4/6"},
        {"1234-", "1234-2", "1234-3"},  {"1234", "-1235", "-1236"},     {"NF12", "-1", "-2"},
        {"A-x-B", "A-1/B", "A-2/B"},
    };
    for (const auto& c : casos) {
        // Split once; each instalment is computed from the source's parts and not from the
        // previous instalment.
        const PartesNumeroTitulo p = SeparaNumeroTitulo(u(c.numero));
        EXPECT_EQ(NumeroParcela(p, 1), u(c.primeira)) << c.numero;
        EXPECT_EQ(NumeroParcela(p, 2), u(c.segunda)) << c.numero;
    }
}

TEST(Parcelas, DueDatesOfEachTerm)
{
    ModuleTestDatabase base;
    // A month's last day shows whether months are counted from the source date. Counting from the
    // previous due date would give 28/03 after 28/02 instead of 31/03.
    const QDate fim(2027, 1, 31);
    EXPECT_EQ(VencimentoParcela(Prazo::DiaFixo, fim, 1, 0), QDate(2027, 2, 28));
    EXPECT_EQ(VencimentoParcela(Prazo::DiaFixo, fim, 2, 0), QDate(2027, 3, 31));
    EXPECT_EQ(VencimentoParcela(Prazo::DiaFixo, fim, 3, 0), QDate(2027, 4, 30));
    // Days whose midnight São Paulo skipped, reached and left month by month.
    EXPECT_EQ(VencimentoParcela(Prazo::DiaFixo, QDate(2018, 10, 4), 1, 0), QDate(2018, 11, 4));
    // Leaves a date whose midnight did not exist; the case above arrives at one. Arithmetic on
    // local midnight could end on a neighbouring day.
    EXPECT_EQ(VencimentoParcela(Prazo::DiaFixo, QDate(2017, 10, 15), 1, 0), QDate(2017, 11, 15));
    // 30/09 is the last day of its month, so the result is the last day of October and not the
    // 30th.
    EXPECT_EQ(VencimentoParcela(Prazo::DiaFixo, QDate(2017, 9, 30), 1, 0), QDate(2017, 10, 31));
    // The days are multiplied by the instalment's number: 30 days from 15/01 is 14/02, and 60 days
    // is 16/03.
    EXPECT_EQ(VencimentoParcela(Prazo::ProjecaoDias, QDate(2027, 1, 15), 1, 30), QDate(2027, 2, 14));
    EXPECT_EQ(VencimentoParcela(Prazo::ProjecaoDias, QDate(2027, 1, 15), 2, 30), QDate(2027, 3, 16));
    // A fixed date ignores both the instalment's number and the days.
    EXPECT_EQ(VencimentoParcela(Prazo::DataFixa, QDate(2027, 1, 15), 3, 30), QDate(2027, 1, 15));
}

// Title 10 holds shares of 60 and 40, title 12 already has one of 5, and title 13 has none.
TEST(Parcelas, CopiedSharesKeepTheirDestinationAndFitTheInstalment)
{
    ModuleTestDatabase base;
    base.sql().executeScript(QStringLiteral(
        "INSERT INTO QUIRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR, ORIGEM, "
        "  OBSERVACAO, ID_HISTORICO) VALUES (1, 10, 4101, 1, 60, 'A', 'fica', 7);"
        "INSERT INTO QUIRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, VALOR) VALUES (2, 10, 4102, 40);"
        "INSERT INTO QUIRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, VALOR) VALUES (3, 12, 4102, 5);"));
    // Takes the scaled path, since 30 is less than the first share: 18 and 12.
    CopiaRateioParcela(10, 11, 30);
    CopiaRateioParcela(10, 12, 30);   // the new title has shares already: nothing
    CopiaRateioParcela(13, 14, 30);   // the source has none: nothing
    // Turns a single value of whatever type the database returns into text, so that one form of
    // comparison serves all checks. Twelve digits hide binary rounding in the amounts.
    auto v = [&](const char* sql) {
        const db::Value x = base.sql().queryValue(QString::fromLatin1(sql));
        switch (x.type) {
        case db::ValueType::Null: return QStringLiteral("<null>");
        case db::ValueType::Integer: return QString::number(x.i);
        case db::ValueType::Float: return QString::number(x.f, 'g', 12);
        default: return x.s;
        }
    };
    EXPECT_EQ(v("SELECT VALOR FROM QUIRA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 11 AND CODIGO_EMPENHO = 4101"), QStringLiteral("18"));
    EXPECT_EQ(v("SELECT VALOR FROM QUIRA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 11 AND CODIGO_EMPENHO = 4102"), QStringLiteral("12"));
    // The cost object, the origin and the history id are copied; the remark is not, and the '-'
    // stands for its null.
    EXPECT_EQ(v("SELECT CODIGO_OBJETO_CUSTO || ORIGEM || ID_HISTORICO || NVL(OBSERVACAO, '-') FROM QUIRA_FIN.CUSTO_TITULO_PAGAR "
                "WHERE SEQUENCIAL_TITULO_PAGAR = 11 AND CODIGO_EMPENHO = 4101"),
              QStringLiteral("1A7-"));
    // Only the share title 12 had before; nothing was added to it or to title 14.
    EXPECT_EQ(v("SELECT COUNT(*) FROM QUIRA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR IN (12, 14)"), QStringLiteral("1"));
}

// Puts a recorder in place of the program launcher, so opening an attachment can be checked
// without starting a viewer.
class AnexoTest : public ui::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The previous launcher is kept because the new one refers to this fixture object and must
        // be taken out before the object is gone.
        anterior_ = SetIniciaPrograma([this](const QString& programa, const QStringList& argumentos) {
            abertos << (programa + u' ' + argumentos.join(u' '));
            return true;
        });
    }
    void TearDown() override
    {
        SetIniciaPrograma(anterior_);
        // Deletes the private copies this test opened, so the next one starts with none.
        RemoveAnexosAbertos();
        UiTest::TearDown();
    }
    // One entry for each launch: the program, a space, then its arguments.
    QStringList abertos;
    ui::TScopedDialogs dialogos;
    TIniciaPrograma anterior_;
};

// Both kinds of slash end a folder part, control characters are dropped, and a name with nothing
// usable left becomes "anexo".
TEST(NomeAnexo, StoredNamesAreReducedToAPlainBaseName)
{
    const struct {
        const char* nome;
        const char* seguro;
    } casos[] = {{"../../x/relatorio.pdf", "relatorio.pdf"}, {"C:\\temp\\nota.xml", "nota.xml"}, {"..", "anexo"},
                 {"a\nb\tc.txt", "abc.txt"},                  {"", "anexo"},                      {"/", "anexo"}};
    for (const auto& c : casos)
        EXPECT_EQ(NomeSeguroAnexo(u(c.nome)), u(c.seguro)) << c.nome;
    // A name over 255 bytes (200 accented letters are 400) is shortened before its extension and
    // can be written.
    const QString longo = NomeSeguroAnexo(QString(200, QChar(0xE3)) + QStringLiteral(".pdf"));
    // Each of these letters takes two bytes in UTF-8: 125 of them and ".pdf" make 254, while 126
    // would make 256.
    EXPECT_EQ(longo, QString(125, QChar(0xE3)) + QStringLiteral(".pdf"));
    const QString pasta = makeTempDir();
    EXPECT_EQ(ExtraiAnexo(QString(200, QChar(0xE3)) + QStringLiteral(".pdf"), QByteArray("x"), pasta), pasta + u'/' + longo);
    // With no extension to keep, the name is simply cut at the limit.
    EXPECT_EQ(NomeSeguroAnexo(QString(300, u'a')), QString(255, u'a'));
    // The extension decides, in upper or lower case. A file called just "exe" has none and counts
    // as a document.
    for (const char* programa : {"setup.desktop", "run.SH", "x.AppImage", "a.exe", "b.Bat", "c.py", "d.ps1", "e.vbs", "f.jar", "g.msi"})
        EXPECT_TRUE(AnexoEhPrograma(u(programa))) << programa;
    for (const char* documento : {"nota.pdf", "planilha.xlsx", "foto.jpeg", "shell.txt", "exe"})
        EXPECT_FALSE(AnexoEhPrograma(u(documento))) << documento;
}

TEST_F(AnexoTest, OpeningWritesAPrivateCopyInANewFolderEachTime)
{
    // The length is given because the content holds a zero byte, at which a plain C string would
    // end.
    const QByteArray conteudo("%PDF-1.4 conteudo\x00\x01", 19);
    ASSERT_TRUE(AbreAnexo(QStringLiteral("../../x/relatorio.pdf"), conteudo));
    ASSERT_TRUE(AbreAnexo(QStringLiteral("relatorio.pdf"), conteudo));
    ASSERT_EQ(abertos.size(), 2);
    // All that follows the first space, so a path containing spaces stays whole.
    const QString primeiro = abertos[0].section(u' ', 1);
    const QString segundo = abertos[1].section(u' ', 1);
    for (const QString& caminho : {primeiro, segundo}) {
        const QFileInfo info(caminho);
        EXPECT_EQ(info.fileName(), QStringLiteral("relatorio.pdf"));
        EXPECT_TRUE(info.absolutePath().startsWith(QDir(PastaTemporaria()).absolutePath()));
        struct stat arquivo {}, pasta {};
        ASSERT_EQ(::stat(QFile::encodeName(caminho).constData(), &arquivo), 0);
        ASSERT_EQ(::stat(QFile::encodeName(info.absolutePath()).constData(), &pasta), 0);
        // The mask includes the special bits as well: only the owner may read and write the file,
        // and only the owner may enter the folder.
        EXPECT_EQ(arquivo.st_mode & 07777, 0600u);
        EXPECT_EQ(pasta.st_mode & 07777, 0700u);
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), conteudo);
    }
    // Two attachments with the same name must not overwrite each other while both are open.
    EXPECT_NE(QFileInfo(primeiro).absolutePath(), QFileInfo(segundo).absolutePath());
    RemoveAnexosAbertos();
    EXPECT_FALSE(QFileInfo::exists(primeiro));
}

// The refusal has to come before anything is written: no launch is recorded and no attachment
// folder exists afterwards.
TEST_F(AnexoTest, ProgramsAndScriptsAreNeverOpened)
{
    for (const char* nome : {"setup.desktop", "run.SH"}) {
        dialogos->ExpectMessage(ui::mtWarning, u("Atenção! Por segurança, o anexo \"") + u(nome) + u("\" não será aberto, pois é um programa ou script."),
                                ui::mrOk);
        EXPECT_FALSE(AbreAnexo(u(nome), QByteArray("#!/bin/sh\n")));
    }
    EXPECT_TRUE(abertos.isEmpty());
    EXPECT_TRUE(QDir(PastaTemporaria()).entryList({QStringLiteral("anexo-*")}, QDir::Dirs).isEmpty());
}

// Each failure must reach the user as an Exception with a text naming the cause. The ADD_FAILURE
// after each call catches the case in which nothing was thrown.
TEST(AnexoArquivo, MissingUnreadableOrTakenFilesEndWithTheirCause)
{
    const QString pasta = makeTempDir();
    try {
        LeArquivoAnexo(pasta + QStringLiteral("/nao-existe.pdf"));
        ADD_FAILURE() << "a missing file was read";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), u("O arquivo \"%1/nao-existe.pdf\" não existe.").arg(pasta));
    }
    // The parent-folder part is dropped, so the file lands inside the given folder.
    EXPECT_EQ(ExtraiAnexo(QStringLiteral("../a.txt"), QByteArray("um"), pasta), pasta + QStringLiteral("/a.txt"));
    try {
        // The same name again: an existing file is refused, not replaced, and the first content is
        // still there at the end.
        ExtraiAnexo(QStringLiteral("a.txt"), QByteArray("dois"), pasta);
        ADD_FAILURE() << "a file was replaced";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().contains(u("já existe e não será substituído"))) << e.message().toStdString();
    }
    QFile f(pasta + QStringLiteral("/a.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("um"));
}

TEST(AnexoArquivo, StoredContentComesBackByteForByte)
{
    ModuleTestDatabase base;
    QByteArray conteudo;
    // As 7 and 256 have no common factor, the pattern goes through all 256 byte values, zero
    // included, and 70000 bytes take it past 64 KB.
    for (int i = 0; i < 70000; ++i)
        conteudo.append(char(i * 7 % 256));
    base.sql().execute(QStringLiteral("INSERT INTO QUIRA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, "
                                      "NOME_ARQUIVO) VALUES (5, 1, 'Nota', 'nota.bin')"));
    // The row is inserted without content first; this fills in the row of that id.
    GravaConteudoAnexo(5, conteudo);
    const AnexoGravado a = LeAnexo(OrigemAnexo::Titulo, 5);
    ASSERT_TRUE(a.encontrado);
    EXPECT_EQ(a.nome, QStringLiteral("nota.bin"));
    EXPECT_EQ(a.conteudo, conteudo);
    // Ids are looked up within their own origin, so the same 5 finds nothing among the entry
    // notes.
    EXPECT_FALSE(LeAnexo(OrigemAnexo::NotaEntrada, 5).encontrado);
}

} // namespace
} // namespace quira::test
