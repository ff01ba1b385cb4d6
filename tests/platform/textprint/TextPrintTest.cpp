#include "platform/base/Errors.h"
#include "platform/textprint/Backends.h"
#include "platform/textprint/EscP.h"
#include "platform/textprint/RDprint.h"
#include "platform/textprint/TextPreview.h"
#include "platform/textprint/Transliterate.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quira;
using namespace quira::textprint;

namespace {

// A slip on a 24-line, 82-column form at 12 cpi and 6 lpi, two slips (two pages).
void printSlips(RDprint& rd)
{
    rd.FonteTamanhoPadrao = Pitch::S12cpp;
    rd.TamanhoQteColunas = 82;
    rd.TamanhoQteLinhas = 24;
    rd.TamanhoQteLPP = LinesPerInch::Seis;
    rd.Abrir();
    rd.ImpF(1, 68, QStringLiteral("05/03/2025"), {Fonte::negrito, Fonte::comp12});
    rd.Imp(2, 1, QStringLiteral("São Paulo"));
    rd.Imp(5, 1, QStringLiteral("01/03/2025"));
    rd.Imp(5, 13, QStringLiteral("NF 1234/1"));
    const QString amount = QStringLiteral("1.234,50");
    rd.Imp(6, 77 + 1 - int(amount.size()), amount);   // right-aligned to end at column 77
    rd.ImpF(12, 3, QStringLiteral("Após o vencimento cobrar mora de R$ 0,41 ao dia"), {Fonte::comp17});
    rd.ImpF(20, 1, QStringLiteral("JOSÉ DA CONCEIÇÃO - Nº 12"), {Fonte::comp20});
    rd.Novapagina();
    rd.Imp(2, 1, QStringLiteral("Ribeirão Preto"));
    rd.ImpF(1, 68, QStringLiteral("10/04/2025"), {Fonte::negrito, Fonte::comp12});
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(TextPrint, CapturedPagesHaveEachTextAtItsLineAndColumn)
{
    RDprint rd;
    auto capture = std::make_shared<CaptureBackend>();
    rd.setPrinterBackend(capture);
    printSlips(rd);
    rd.setupDialog = [](RDprint&) { return false; };
    EXPECT_FALSE(rd.Setup());
    rd.Fechar();   // the slips print whatever the setup answered, as the exports do

    ASSERT_EQ(capture->jobs.size(), 1);
    const TextDocument& doc = capture->jobs.first();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.lines, 24);
    EXPECT_EQ(doc.columns, 82);
    EXPECT_EQ(doc.textAt(0, 2, 1), QStringLiteral("São Paulo"));
    EXPECT_EQ(doc.textAt(0, 5, 13), QStringLiteral("NF 1234/1"));
    EXPECT_EQ(doc.textAt(1, 2, 1), QStringLiteral("Ribeirão Preto"));
    EXPECT_TRUE(doc.textAt(1, 5, 13).isEmpty());
    const TextCell* due = doc.cellAt(0, 1, 68);
    ASSERT_NE(due, nullptr);
    EXPECT_TRUE(due->bold);
    EXPECT_EQ(due->pitch, Pitch::S12cpp);
    EXPECT_EQ(doc.cellAt(0, 12, 3)->pitch, Pitch::S17cpp);
    EXPECT_FALSE(doc.cellAt(0, 2, 1)->bold);
    // The right-aligned amount ends at column 77.
    const QStringList lines = doc.pageLines(0);
    EXPECT_EQ(lines.at(5).size(), 77);
    EXPECT_TRUE(lines.at(5).endsWith(QStringLiteral("1.234,50")));
    EXPECT_EQ(lines.at(4), QStringLiteral("01/03/2025  NF 1234/1"));
}

TEST(TextPrint, EscPStreamWithAccentsTransliteratedMatchesTheGoldenFile)
{
    RDprint rd;
    auto capture = std::make_shared<CaptureBackend>();
    rd.setPrinterBackend(capture);
    printSlips(rd);
    rd.Fechar();
    const QByteArray bytes = encodeEscP(capture->jobs.first());
    const QByteArray golden = readFile(quira::test::dataFile(QStringLiteral("report/slips.escp")));
    ASSERT_FALSE(golden.isEmpty()) << "missing tests/data/report/slips.escp";
    EXPECT_EQ(bytes, golden);
    for (char c : bytes)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80);   // every accent transliterated
    EXPECT_TRUE(bytes.contains("Sao Paulo"));
    EXPECT_TRUE(bytes.contains("JOSE DA CONCEICAO - No 12"));
}

TEST(TextPrint, WithoutTransliterationTextIsWindows1252AndForeignCharactersAreRefused)
{
    TextDocument doc;
    doc.transliterate = false;
    doc.pitch = Pitch::S10cpp;
    doc.pages.append(TextPage{{TextCell{1, 11, QStringLiteral("Ação"), false, Pitch::S10cpp}}});
    const QByteArray bytes = encodeEscP(doc);
    // After the reset the ISO Latin 1 table is assigned (ESC ( t) and selected (ESC t), the table
    // whose bytes these are.
    // ESC t takes its table number (1) as a byte of its own: the line spacing (ESC 2) follows.
    EXPECT_EQ(bytes.left(15).toHex(' ').toStdString(), "1b 40 1b 28 74 03 00 01 7f 01 1b 74 01 1b 32");
    // ESC $ at (11 - 1) * 6 = 60 sixtieths of an inch, then the text.
    EXPECT_TRUE(bytes.contains(QByteArray("\x1B$\x3C\x00" "A\xE7\xE3o\r\n\x0C", 11)));
    // Signs that table does not hold are refused where they stand.
    for (const QString& sign : {QStringLiteral("Ω"), QStringLiteral("“x”"), QStringLiteral("€")}) {
        doc.pages[0].cells[0].text = sign;
        try {
            encodeEscP(doc);
            FAIL() << "expected an error";
        } catch (const EEncodingError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("linha 1, coluna 11"))) << e.message().toStdString();
        }
    }
    EXPECT_EQ(transliterate(QStringLiteral("Ribeirão Preto, Março, ç, ª, “x”")), QStringLiteral("Ribeirao Preto, Marco, c, a, \"x\""));
}

TEST(TextPrint, JobErrorsAreClear)
{
    RDprint rd;
    EXPECT_THROW(rd.Imp(1, 1, QStringLiteral("x")), ETextPrintError);
    rd.TamanhoQteLinhas = 24;
    rd.Abrir();
    EXPECT_THROW(rd.Imp(25, 1, QStringLiteral("x")), ETextPrintError);
    EXPECT_THROW(rd.Imp(0, 1, QStringLiteral("x")), ETextPrintError);
    EXPECT_THROW(rd.Imp(1, 0, QStringLiteral("x")), ETextPrintError);
    EXPECT_THROW(rd.Imp(1, 1, QStringLiteral("a\r\nb")), ETextPrintError);
    rd.Imp(24, 1, QStringLiteral("ok"));
    EXPECT_THROW(rd.Fechar(), ETextPrintError);   // no printer set: nothing is silently dropped
}

namespace {

// The scripted dialogs service that also keeps what each printer setup was opened with.
class RecordingDialogs : public ui::TScriptedDialogs {
public:
    bool PrinterSetup(ui::TPrintSetup& setup) override
    {
        offered << setup;
        return TScriptedDialogs::PrinterSetup(setup);
    }
    QList<ui::TPrintSetup> offered;
};

class ScopedRecordingDialogs {
public:
    ScopedRecordingDialogs() : previous_(ui::SetDialogs(&dialogs)) {}
    ~ScopedRecordingDialogs() { ui::SetDialogs(previous_); }
    RecordingDialogs dialogs;

private:
    ui::TDialogs* previous_;
};

} // namespace

TEST(TextPrint, SetupKeepsThePrinterPagesCopiesAndThePreviewTheObjectAllows)
{
    RDprint rd;
    auto escp = std::make_shared<EscPBackend>(devices::RawPrinterSink::cupsQueue(QStringLiteral("Matricial")));
    auto capture = std::make_shared<CaptureBackend>();
    rd.setPrinterBackend(escp);
    rd.setPreviewBackend(std::make_shared<PreviewBackend>());
    {
        ScopedRecordingDialogs scoped;
        ui::TPrintSetup picked;
        picked.printer = QStringLiteral("Caixa_02");
        picked.copies = 3;
        picked.printRange = ui::prPageNums;
        picked.fromPage = 2;
        picked.toPage = 2;
        picked.preview = true;
        scoped.dialogs.ExpectPrinterSetup(picked).ExpectPrinterSetup(std::nullopt).ExpectPrinterSetup(ui::TPrintSetup{});
        EXPECT_TRUE(rd.Setup());
        EXPECT_EQ(escp->printer(), QStringLiteral("Caixa_02"));
        EXPECT_EQ(escp->sink().kind(), devices::RawPrinterSink::Kind::CupsQueue);
        EXPECT_EQ(rd.copies, 3);
        EXPECT_EQ(rd.fromPage, 2);
        EXPECT_EQ(rd.toPage, 2);
        EXPECT_TRUE(rd.preview);
        // Cancelled: everything stays; the next opening shows what was kept.
        EXPECT_FALSE(rd.Setup());
        EXPECT_EQ(rd.copies, 3);
        EXPECT_TRUE(rd.preview);
        ASSERT_EQ(scoped.dialogs.offered.size(), 2);
        const ui::TPrintSetup& shown = scoped.dialogs.offered[1];
        EXPECT_EQ(shown.printer, QStringLiteral("Caixa_02"));
        EXPECT_EQ(shown.copies, 3);
        EXPECT_EQ(shown.printRange, ui::prPageNums);
        EXPECT_EQ(shown.fromPage, 2);
        EXPECT_TRUE(shown.offerPreview);
        EXPECT_TRUE(shown.preview);
        // An object that does not allow the preview offers no such choice and keeps its own.
        rd.allowPreview = false;
        EXPECT_TRUE(rd.Setup());
        EXPECT_FALSE(scoped.dialogs.offered[2].offerPreview);
        EXPECT_TRUE(rd.preview);
        EXPECT_EQ(rd.fromPage, 0);   // all pages picked
        EXPECT_EQ(scoped.dialogs.PendingCount(), 0);
    }

    // Printing takes the kept copies and page range.
    rd.preview = false;
    rd.fromPage = rd.toPage = 2;
    rd.copies = 2;
    rd.setPrinterBackend(capture);
    printSlips(rd);
    rd.Fechar();
    ASSERT_EQ(capture->jobs.size(), 2);
    ASSERT_EQ(capture->jobs[0].pageCount(), 1);
    EXPECT_EQ(capture->jobs[0].textAt(0, 2, 1), QStringLiteral("Ribeirão Preto"));
    rd.fromPage = rd.toPage = 3;
    printSlips(rd);
    EXPECT_THROW(rd.Fechar(), ETextPrintError);
}

TEST(TextPrint, PreviewCopiesAndTheRawPrinterBackEnd)
{
    RDprint rd;
    auto printer = std::make_shared<CaptureBackend>();
    auto preview = std::make_shared<PreviewBackend>();
    // The preview is a modal form of the application.
    QString shown;
    QString status;
    ui::TApplication::Instance().SetModalDriver([&](ui::TForm& form) {
        auto* p = form.findChild<TextPreview*>();
        ASSERT_NE(p, nullptr);
        status = p->statusText();
        p->goToPage(2);
        shown = p->pageText();
        form.SetModalResult(ui::mrOk);
    });
    rd.setPrinterBackend(printer);
    rd.setPreviewBackend(preview);
    rd.preview = true;
    printSlips(rd);
    rd.Fechar();
    ui::TApplication::Instance().SetModalDriver(nullptr);
    EXPECT_TRUE(printer->jobs.isEmpty());
    EXPECT_EQ(status, QStringLiteral("Página 1 de 2"));
    EXPECT_TRUE(shown.startsWith(QString(67, u' ') + QStringLiteral("10/04/2025\nRibeirão Preto")));

    rd.preview = false;
    rd.copies = 2;
    printSlips(rd);
    rd.Fechar();
    EXPECT_EQ(printer->jobs.size(), 2);

    // To a raw printer (a FIFO a spooler reads here): the ESC/P stream of the job.
    const QString dir = quira::test::makeTempDir();
    const QByteArray fifo = QFile::encodeName(dir + QStringLiteral("/lp0"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    rd.copies = 1;
    rd.setPrinterBackend(std::make_shared<EscPBackend>(devices::RawPrinterSink::deviceFile(QFile::decodeName(fifo))));
    printSlips(rd);
    rd.Fechar();
    QByteArray received(65536, '\0');
    const ssize_t n = ::read(reader, received.data(), size_t(received.size()));
    ::close(reader);
    EXPECT_EQ(received.left(int(std::max<ssize_t>(n, 0))), encodeEscP(rd.document()));

    // A port that is not there: the job fails with the path and nothing takes its place.
    const QString missing = dir + QStringLiteral("/usb-lp9");
    rd.setPrinterBackend(std::make_shared<EscPBackend>(devices::RawPrinterSink::deviceFile(missing)));
    printSlips(rd);
    bool printed = false;
    try {
        rd.Fechar();
        printed = true;   // what a caller would go on to record
    } catch (const devices::ERawPrinterError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Impressora não encontrada: ") + missing);
    }
    EXPECT_FALSE(printed);
    EXPECT_FALSE(QFile::exists(missing));
}
