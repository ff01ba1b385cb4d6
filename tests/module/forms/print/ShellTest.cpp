/*
 * Checks how the desktop helpers name the workstation, open and print files, refuse library
 * registration, choose the temporary folder and merge PDFs. Program starts go to a recorder and
 * dialogs are scripted beforehand, so exact argument lists and messages can be compared.
 * Environment variables belong to the whole process, so a test that changes ClientName or TMPDIR
 * clears or restores it before it ends. The merge test builds on the temporary folder, where the
 * merged file has to land.
 */
#include "module/foundation/Shell.h"
#include "platform/office/OfficeErrors.h"
#include "platform/office/PdfMerge.h"
#include "platform/report/PdfOutput.h"
#include "tests/module/forms/print/PrintTestSupport.h"
#include "tests/support/TestEnv.h"
#include "tests/support/SamplePdf.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

using namespace quira;

namespace {

class Shell : public quira::test::ScreenTest {};

// Returns the path it was given, so a call can stand where the path is needed; one byte of content
// is enough because these tests only need the file to exist.
QString touch(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    return path;
}

} // namespace

TEST(NomeEstacao, ClientNameOfARemoteClientElseTheShortHostName)
{
    // An absent clientName stands for an unset variable. The host is cut at its first dot before
    // upper-casing, so "caixa01.filial.example" gives "CAIXA01"; a refused client name falls back
    // to the same host rule.
    const struct {
        std::optional<QString> clientName;
        const char* host;
        const char* expected;
    } cases[] = {
        {std::nullopt, "caixa01.filial.example", "CAIXA01"},
        {std::nullopt, "estacao-financeiro-sala-3", "ESTACAO-FINANCE"},   // cut to 15
        {QStringLiteral("Console"), "caixa01", "CAIXA01"},
        {QStringLiteral("MS Sans Serif"), "caixa01", "CAIXA01"},
        {QStringLiteral("abc"), "caixa01", "CAIXA01"},                     // fewer than 4 characters
        {QStringLiteral("   "), "caixa01", "CAIXA01"},
        {QStringLiteral("pc?1"), "caixa01", "CAIXA01"},
        {QStringLiteral("pcÿ1"), "caixa01", "CAIXA01"},
        {QStringLiteral("term"), "caixa01", "TERM"},
        {QStringLiteral("Notebook-Ana"), "caixa01", "NOTEBOOK-ANA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clientName.value_or(QStringLiteral("<unset>")).toStdString());
        EXPECT_EQ(EscolheNomeEstacao(c.clientName, QString::fromUtf8(c.host)), QString::fromUtf8(c.expected));
    }

    // NomeEstacao reads the environment on each call, so the same process sees the remote name
    // first and the host name once the variable is gone.
    qputenv("ClientName", "remoto-01");
    EXPECT_EQ(NomeEstacao(), QStringLiteral("REMOTO-01"));
    qunsetenv("ClientName");
    EXPECT_EQ(NomeEstacao(), EscolheNomeEstacao(std::nullopt, QSysInfo::machineHostName()));
    EXPECT_LE(NomeEstacao().size(), 15);
}

TEST_F(Shell, OpenAndPrintStartTheDesktopProgramsWithTheFileAsOneArgument)
{
    const QString dir = quira::test::makeTempDir();
    // The leading hyphen, the semicolon and the spaces would be read as an option or split by a
    // shell; the comparison below passes only if the whole absolute path arrives as one argument.
    const QString file = touch(dir + QStringLiteral("/-relatório; rm x.pdf"));
    test::RecordedStarts starts;
    EXPECT_FALSE(AbreArquivo(dir + QStringLiteral("/nao-existe.pdf")));
    EXPECT_FALSE(ImprimeArquivo(QString()));
    EXPECT_TRUE(starts.calls.isEmpty());

    EXPECT_TRUE(AbreArquivo(file));
    EXPECT_TRUE(ImprimeArquivo(file));
    // Stops the test here on a wrong count, because the next lines index into the list.
    ASSERT_EQ(starts.calls.size(), 2);
    EXPECT_EQ(starts.calls[0], (QStringList{QStringLiteral("xdg-open"), QFileInfo(file).absoluteFilePath()}));
    EXPECT_EQ(starts.calls[1], (QStringList{QStringLiteral("lp"), QFileInfo(file).absoluteFilePath()}));
}

TEST_F(Shell, AProgramThatCannotStartIsReportedAndTheFileStillCountsAsFound)
{
    const QString file = touch(quira::test::makeTempDir() + QStringLiteral("/a.pdf"));
    // With false the recorder makes the start fail, which brings up the scripted error.
    // AbreArquivo still returns true: its result tells whether the file was found, not whether the
    // program ran.
    test::RecordedStarts starts(false);
    ui::TScopedDialogs dialogs;
    dialogs->ExpectMessage(ui::mtError,
                           QStringLiteral("Não foi possível iniciar o programa xdg-open para abrir o arquivo %1.")
                               .arg(QFileInfo(file).absoluteFilePath()),
                           ui::mrOk);
    EXPECT_TRUE(AbreArquivo(file));
}

TEST_F(Shell, NoElevationRegistrationOrSystemFolderOnThisPlatform)
{
    test::RecordedStarts starts;
    EXPECT_FALSE(ExecutaComoAdministrador(QStringLiteral("regsvr32"), QStringLiteral("/s x.dll")));
    EXPECT_TRUE(starts.calls.isEmpty());
    EXPECT_TRUE(PastaSistema().isEmpty());
    EXPECT_TRUE(CaminhoRegsvr32().isEmpty());
    EXPECT_TRUE(PastaEspecial(0x7777).isEmpty());
    EXPECT_FALSE(PastaEspecial(CSIDL_PERSONAL).isEmpty());
    {
        // The scripted dialog lives only in this block, so the silent call after it runs with no
        // answer prepared.
        ui::TScopedDialogs dialogs;
        dialogs->ExpectMessageContaining(QStringLiteral("Atenção não foi possível registrar a DLL /opt/x.dll"), ui::mrOk);
        RegistraDLL(QStringLiteral("/opt/x.dll"), true, true);
    }
    RegistraDLL(QStringLiteral("/opt/x.dll"), true, false);   // silent
    InstalaComponentePDF(true);                               // nothing to install, nothing shown
    // The built-in merge counts as installed, under whatever folder the caller looks for it.
    EXPECT_TRUE(DLLCarregavel(QStringLiteral("C:\\ProgramData\\Marvolte\\PDFSplitMerge.DLL")));
    EXPECT_TRUE(DLLCarregavel(PastaDadosComuns() + QStringLiteral("/Marvolte/pdfsplitmerge.dll")));
    EXPECT_FALSE(DLLCarregavel(quira::test::makeTempDir() + QStringLiteral("/nada.so")));
}

TEST_F(Shell, TheTemporaryFolderIsPrivateToTheUser)
{
    const QString folder = PastaTemporaria();
    // Callers append a bare file name to the result, as the merge test does, so the closing slash
    // is part of the contract.
    EXPECT_TRUE(folder.endsWith(u'/'));
    const QFileInfo info(folder);
    EXPECT_TRUE(info.isDir());
    // Masks out the read and write bits of group and others and expects none of them to be set;
    // the owner's bits are not compared.
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(PastaTemporaria(), folder);

    // A TMPDIR naming no folder is the caller's error to see, not a private folder made at the root.
    const QByteArray saved = qgetenv("TMPDIR");
    // The variable is read again on each call, so the change takes effect at once, and the
    // exception has to name the folder that is missing.
    qputenv("TMPDIR", "/pasta-que-nao-existe");
    try {
        PastaTemporaria();
        ADD_FAILURE() << "a missing TMPDIR folder was accepted";
    } catch (const std::exception& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("/pasta-que-nao-existe")), -1) << e.what();
    }
    qputenv("TMPDIR", saved);
    EXPECT_EQ(PastaTemporaria(), folder);
}

TEST_F(Shell, UnePDFsMergesInListOrderIntoThePrivateFolder)
{
    const QString dir = quira::test::makeTempDir();
    const QString pagina = QStringLiteral("%1 pagina %2");
    const QStringList inputs{test::pdfWithPages(dir, QStringLiteral("boleto"), 2, pagina),
                             test::pdfWithPages(dir, QStringLiteral("nota"), 1, pagina)};
    // Only the last part of the requested name is used: "../../etc/unidos.pdf" ends up as
    // "unidos.pdf" in the private folder. The two inputs have 2 and 1 pages, hence 3 in the
    // result.
    const QString out = UnePDFs(inputs, QStringLiteral("../../etc/unidos.pdf"));
    EXPECT_EQ(out, PastaTemporaria() + QStringLiteral("unidos.pdf"));
    EXPECT_EQ(office::pdfPageCount(out), 3);
    if (test::haveTool(QStringLiteral("pdftotext"))) {
        // pdftotext ends each page with a form feed, so splitting on it gives one text per page,
        // in page order.
        const QStringList pages = test::toolOutput(QStringLiteral("pdftotext"), {out, QStringLiteral("-")}).split(u'\f');
        EXPECT_TRUE(pages.value(0).contains(QStringLiteral("boleto pagina 1")));
        EXPECT_TRUE(pages.value(1).contains(QStringLiteral("boleto pagina 2")));
        EXPECT_TRUE(pages.value(2).contains(QStringLiteral("nota pagina 1")));
    }
    // The merged file lies in the user's temporary folder, not in this test's own directory, so it
    // is removed by hand.
    QFile::remove(out);
    // A name of ".." leaves no file name to write to, and a missing input raises the office error
    // type instead.
    EXPECT_THROW(UnePDFs(inputs, QStringLiteral("..")), quira::Exception);
    EXPECT_THROW(UnePDFs({dir + QStringLiteral("/falta.pdf")}, QStringLiteral("x.pdf")), office::EOfficeError);
}
