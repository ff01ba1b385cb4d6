/*
 * Tests the base print forms, their preview and their exports to spreadsheet and PDF. Small
 * descendant forms count the clicks that reach their handlers, which shows that a click is ignored
 * while another one's work runs. The exports write a one-row dataset into a temporary directory,
 * and the files are read back with unzip and pdftotext. Dialog answers are scripted before the
 * action that needs them, and program starts are recorded instead of run.
 */
#include "module/forms/C_Print_Form.h"
#include "module/forms/C_Print_Form5.h"
#include "module/forms/FormLook.h"
#include "module/forms/U_Preview.h"
#include "module/forms/U_RelatorioExportar.h"
#include "platform/db/MemoryDataset.h"
#include "platform/report/Report.h"
#include "tests/module/forms/print/PrintTestSupport.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <memory>

using namespace quira;
using namespace quira::ui;

namespace {

// These texts are part of what is checked: the scripted dialogs expect them as written, line
// breaks included.
const QString ExportDone = QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?");
const QString Exported = QStringLiteral("Relatório exportado com sucesso");
const QString Overwrite = QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
const QString ExportError =
    QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.");

// Holds one dataset with a row of mixed field types and one with a field but no rows. The empty
// one separates the two spreadsheet exports, which treat its header differently.
class PrintForm : public quira::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        dir = quira::test::makeTempDir();
        data = std::make_unique<db::MemoryDataset>();
        // The one field here with a display label. The exports use the label as the column title
        // and fall back to the field name for the others, such as EMISSAO.
        data->AddField(QStringLiteral("CODIGO"), db::FieldType::String, 10)->SetDisplayLabel(QStringLiteral("Código do cliente"));
        data->AddField(QStringLiteral("NOME"), db::FieldType::String, 40);
        data->AddField(QStringLiteral("VALOR"), db::FieldType::Float);
        data->AddField(QStringLiteral("QTDE"), db::FieldType::Integer);
        data->AddField(QStringLiteral("EMISSAO"), db::FieldType::DateTime);
        data->AddField(QStringLiteral("DESCONTO"), db::FieldType::Float);
        // The fields must be defined before the dataset is created, and the row is stored by Post.
        data->CreateDataSet();
        data->Append();
        data->FieldByName(QStringLiteral("CODIGO"))->SetAsString(QStringLiteral("00123"));
        data->FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("Comércio Alfa Ltda"));
        data->FieldByName(QStringLiteral("VALOR"))->SetAsFloat(1234.5);
        data->FieldByName(QStringLiteral("QTDE"))->SetAsInteger(42);
        data->FieldByName(QStringLiteral("EMISSAO"))->SetAsDateTime(QDateTime(QDate(2025, 3, 5), QTime(0, 0)));
        // DESCONTO is left unset on purpose: it is the null value expected to give no cell in
        // column F.
        data->Post();
        empty = std::make_unique<db::MemoryDataset>();
        empty->AddField(QStringLiteral("CODIGO"), db::FieldType::String, 10);
        empty->CreateDataSet();
    }

    // The workbook checks read the file through unzip; tests that need it are skipped where it is
    // not installed.
    bool tools() const { return test::haveTool(QStringLiteral("unzip")); }

    QString dir;
    std::unique_ptr<db::MemoryDataset> data;
    std::unique_ptr<db::MemoryDataset> empty;
};

// A descendant whose print handler clicks its own button again. If the guard did not hold, the
// handler would call itself without end.
class TF_TestePrint : public TF_Print_Form {
public:
    // The class names handed to the base are what InheritsFrom is asked about by text, so they
    // must match the strings in the tests.
    explicit TF_TestePrint(QObject* owner)
        : TF_Print_Form(owner, QStringLiteral("F_TestePrint"),
                        forms::FormClass(QStringLiteral("TF_TestePrint"), QStringLiteral("TF_Print_Form")))
    {
        B_Imprime->OnClick = [this](QObject* sender) {
            // Counted before the possible exception, so a failed print is included in the total.
            ++prints;
            EXPECT_EQ(sender, B_Imprime);
            // The flag is already set when the handler runs; that is what makes the nested click
            // do nothing.
            EXPECT_TRUE(BotaoClicado);
            B_Imprime->Click();   // a second click while the first one's work runs
            if (fail)
                throw Exception(QStringLiteral("impressora fora de linha"));
        };
        B_Visualiza->OnClick = [this](QObject*) { ++previews; };
    }
    int prints = 0;
    int previews = 0;
    bool fail = false;
};

// The same check for the other base form, with the nested click also going to the second button:
// one running handler blocks both.
class TF_TestePrint5 : public TF_Print_Form5 {
public:
    explicit TF_TestePrint5(QObject* owner)
        : TF_Print_Form5(owner, QStringLiteral("F_TestePrint5"),
                         forms::FormClass(QStringLiteral("TF_TestePrint5"), QStringLiteral("TF_Print_Form5")))
    {
        B_Visualiza->OnClick = [this](QObject*) {
            ++previews;
            B_Visualiza->Click();
            B_Imprime->Click();   // the other button is guarded too
        };
        B_Imprime->OnClick = [this](QObject*) { ++prints; };
    }
    int previews = 0;
    int prints = 0;
};

} // namespace

TEST_F(PrintForm, ASecondClickWhileTheFirstRunsDoesNothing)
{
    auto* form = TForm::Create<TF_TestePrint>(&Application());
    EXPECT_EQ(form->Caption(), QStringLiteral("Relatorio"));
    EXPECT_TRUE(form->InheritsFrom(QStringLiteral("TF_Print_Form")));
    // Both buttons are switched off first, so that finding them enabled after Show proves that
    // Show did it.
    form->B_Imprime->SetEnabled(false);
    form->B_Visualiza->SetEnabled(false);
    form->Show();   // PermiteImpressao enables both
    EXPECT_TRUE(form->B_Imprime->Enabled());
    EXPECT_TRUE(form->B_Visualiza->Enabled());

    form->B_Imprime->Click();
    EXPECT_EQ(form->prints, 1);
    EXPECT_FALSE(form->BotaoClicado);
    form->fail = true;
    // The exception must reach the caller, and the flag must still be cleared, or the buttons
    // would stay dead after one failed print.
    EXPECT_THROW(form->B_Imprime->Click(), Exception);
    EXPECT_FALSE(form->BotaoClicado);   // reset after a failure
    form->fail = false;
    form->B_Imprime->Click();
    // One normal run, one that failed after counting and one after the failure; the nested clicks
    // add nothing.
    EXPECT_EQ(form->prints, 3);
    form->B_Visualiza->Click();
    EXPECT_EQ(form->previews, 1);
    {
        TScopedDialogs dialogs;   // a descendant's configuration button runs the printer dialog
        TPrintSetup chosen;
        chosen.printer = QStringLiteral("Financeiro");
        chosen.copies = 2;
        // The answer is queued before the click. The chosen printer and copies must end up in the
        // form's own setup.
        dialogs->ExpectPrinterSetup(chosen);
        EXPECT_TRUE(form->B_ConfiguraClick(form));
        EXPECT_EQ(form->PrintDialog1Setup.printer, QStringLiteral("Financeiro"));
        EXPECT_EQ(form->PrintDialog1Setup.copies, 2);
    }

    auto* form5 = TForm::Create<TF_TestePrint5>(&Application());
    EXPECT_FALSE(form5->B_Exportar->Visible());
    EXPECT_FALSE(form5->B_Envia->Visible());
    form5->B_Visualiza->Click();
    EXPECT_EQ(form5->previews, 1);
    // The print click came from inside the preview handler and was dropped. Once that handler has
    // returned, the same button works.
    EXPECT_EQ(form5->prints, 0);
    form5->B_Imprime->Click();
    EXPECT_EQ(form5->prints, 1);
}

TEST_F(PrintForm, PreviewShowsTheReportAndReleasesThePreview)
{
    report::Report r;
    r.addBand(report::BandType::Title)->addLabel(QStringLiteral("L"), QStringLiteral("Recibos"), 0, 0, 50, 8);
    auto* form = TForm::Create<TF_Print_Form5>(&Application());
    int shown = 0;
    // Runs while the preview is open. Looking for the label in the viewer's document shows that
    // this report was rendered, not just that a form appeared.
    Application().SetModalDriver([&](TForm& f) {
        ++shown;
        EXPECT_TRUE(f.InheritsFrom(QStringLiteral("TF_Preview")));
        EXPECT_TRUE(static_cast<TF_Preview&>(f).ppViewer1->document().texts().contains(QStringLiteral("Recibos")));
    });
    // Counted after the print form is made, so the preview is the only difference there could be.
    const int forms = Application().Forms().size();
    form->Preview(form, &r);
    // Lets a release that waits in the message queue happen before the forms are counted again.
    Application().ProcessMessages();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Application().Forms().size(), forms);
}

TEST_F(PrintForm, Excel2TypesCellsByFieldAndAlwaysWritesTheHeader)
{
    if (!tools())
        GTEST_SKIP() << "unzip (install-deps) reads the workbook back";
    auto* form = TForm::Create<TF_Print_Form5>(&Application());
    const QString path = dir + QStringLiteral("/clientes.xlsx");
    // Takes the place of the program starter until the end of the test, so answering Yes below
    // opens no real program.
    test::RecordedStarts starts;
    {
        TScopedDialogs dialogs;
        dialogs->ExpectMessage(mtConfirmation, ExportDone, mrYes, QStringLiteral(".:: Processo Concluído ::."));
        form->exportar_excel2(data.get(), path);
    }
    ASSERT_EQ(starts.calls.size(), 1);   // opened with the desktop's spreadsheet program
    // A single call, because the recorder answers that the start worked and no second program is
    // tried.
    EXPECT_EQ(starts.calls[0], (QStringList{QStringLiteral("xdg-open"), path}));
    const test::SheetXml xml(path);
    EXPECT_TRUE(xml.workbook.contains(QStringLiteral("name=\"Relatório\"")));
    EXPECT_EQ(xml.value(QStringLiteral("A1")), QStringLiteral("Código do cliente"));
    EXPECT_EQ(xml.value(QStringLiteral("E1")), QStringLiteral("EMISSAO"));
    EXPECT_TRUE(xml.isText(QStringLiteral("A2")));
    // The field type decides the cell type here: CODIGO is a string, so the leading zeros survive.
    EXPECT_EQ(xml.value(QStringLiteral("A2")), QStringLiteral("00123"));
    EXPECT_EQ(xml.value(QStringLiteral("B2")), QStringLiteral("Comércio Alfa Ltda"));
    EXPECT_EQ(xml.value(QStringLiteral("C2")), QStringLiteral("1234.5"));
    EXPECT_EQ(xml.value(QStringLiteral("D2")), QStringLiteral("42"));
    // A date is stored as the spreadsheet's day number: 1 January 2025 is 45658, and 5 March is 63
    // days later.
    EXPECT_EQ(xml.value(QStringLiteral("E2")), QStringLiteral("45721"));   // 05/03/2025
    EXPECT_TRUE(xml.cell(QStringLiteral("F2")).isEmpty());                // null: no cell

    const QString emptyPath = dir + QStringLiteral("/vazio.xlsx");
    {
        TScopedDialogs dialogs;
        dialogs->ExpectMessage(mtConfirmation, ExportDone, mrNo, QStringLiteral(".:: Processo Concluído ::."));
        // With no rows this export still writes the titles in row 1, and nothing below them.
        form->exportar_excel2(empty.get(), emptyPath);
    }
    const test::SheetXml header(emptyPath);
    EXPECT_EQ(header.value(QStringLiteral("A1")), QStringLiteral("CODIGO"));
    EXPECT_TRUE(header.cell(QStringLiteral("A2")).isEmpty());
    // Still the one call from the first export: answering No starts no program.
    EXPECT_EQ(starts.calls.size(), 1);

    TScopedDialogs dialogs;   // any failure: one message, nothing opened
    dialogs->ExpectMessage(mtInformation, ExportError, mrOk);
    // The directory does not exist, so writing fails. The failure ends in a message and no
    // exception leaves the call.
    form->exportar_excel2(data.get(), dir + QStringLiteral("/nao/existe/x.xlsx"));
}

// Unlike exportar_excel2, this export judges a value by its text, leaves out the header of an
// empty dataset, and ends with a plain message instead of an offer to open the file.
TEST_F(PrintForm, ExcelReadsNumbersAndDatesFromTheTextAndWidensColumns)
{
    if (!tools())
        GTEST_SKIP() << "unzip (install-deps) reads the workbook back";
    auto* form = TForm::Create<TF_Print_Form5>(&Application());
    const QString path = dir + QStringLiteral("/automacao.xlsx");
    {
        TScopedDialogs dialogs;
        dialogs->ExpectMessage(mtInformation, Exported, mrOk);
        // A column count of 0 means all fields.
        form->exportar_excel(data.get(), path, 0);
    }
    // The cursor must be back to normal once the export has returned.
    EXPECT_EQ(TScreen::Cursor(), crDefault);
    const test::SheetXml xml(path);
    EXPECT_EQ(xml.value(QStringLiteral("A1")), QStringLiteral("Código do cliente"));
    EXPECT_FALSE(xml.isText(QStringLiteral("A2")));                        // "00123" reads as a number
    EXPECT_EQ(xml.value(QStringLiteral("A2")), QStringLiteral("123"));
    EXPECT_EQ(xml.value(QStringLiteral("C2")), QStringLiteral("1234.5"));
    EXPECT_EQ(xml.value(QStringLiteral("E2")), QStringLiteral("45721"));
    EXPECT_TRUE(xml.cell(QStringLiteral("F2")).isEmpty());
    // Widths in characters; the file keeps them with the spreadsheet's padding of 0.71.
    EXPECT_NEAR(xml.width(1), 20 + 0.71, 0.01);    // the title's length + 3
    // The title NOME fits the default width; the value has 18 characters, so 28.
    EXPECT_NEAR(xml.width(2), 28 + 0.71, 0.01);    // the value's length + 10
    // The bare length is compared with the width, before anything is added: "42" plus 10 would be
    // 12, over 8.43, yet the column keeps its default.
    EXPECT_NEAR(xml.width(4), 8.43 + 0.71, 0.01);  // neither is longer than the default

    // An existing file answered No: nothing written, nothing more shown.
    const QByteArray before = [&] {
        // The file object is local to this function, so the file is closed again before the export
        // runs on the same path.
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    {
        TScopedDialogs dialogs;
        // The only answer queued: a further dialog, such as the success message, would fail the
        // test.
        dialogs->ExpectMessage(mtWarning, Overwrite, mrNo);
        form->exportar_excel(empty.get(), path, 0);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();

    // Answered Yes, with an empty dataset: the sheet has no header row. Two columns asked: two written.
    {
        TScopedDialogs dialogs;
        // Queued in the order of the export: first the question about the existing file, then the
        // success message.
        dialogs->ExpectMessage(mtWarning, Overwrite, mrYes);
        dialogs->ExpectMessage(mtInformation, Exported, mrOk);
        form->exportar_excel(empty.get(), path, 0);
    }
    EXPECT_TRUE(test::SheetXml(path).cell(QStringLiteral("A1")).isEmpty());
    const QString two = dir + QStringLiteral("/duas.xlsx");
    {
        TScopedDialogs dialogs;
        dialogs->ExpectMessage(mtInformation, Exported, mrOk);
        form->exportar_excel(data.get(), two, 2);
    }
    const test::SheetXml twoXml(two);
    EXPECT_FALSE(twoXml.cell(QStringLiteral("B2")).isEmpty());
    // VALOR has a value in the dataset, so the empty cell comes from the limit of two columns.
    EXPECT_TRUE(twoXml.cell(QStringLiteral("C2")).isEmpty());
    // The dataset has six fields, so seven columns cannot be filled. The exception must come
    // before a file is made.
    EXPECT_THROW(form->exportar_excel(data.get(), dir + QStringLiteral("/muitas.xlsx"), 7), Exception);
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("/muitas.xlsx")));
}

TEST_F(PrintForm, SpreadsheetOpensWithTheDesktopElseCalcElseAWarning)
{
    auto* form = TForm::Create<TF_Print_Form5>(&Application());
    // Answers every start with failure, which drives the call through its whole chain: the
    // desktop's program, then Calc, then the warning.
    test::RecordedStarts failing(false);
    TScopedDialogs dialogs;
    dialogs->ExpectMessage(mtWarning,
                           QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\n"
                                          "Verifique se algum destes softwares estão instalado!"),
                           mrOk, QStringLiteral(".:: Advertência ::."));
    form->AbrePlanilha(QStringLiteral("/tmp/planilha.xlsx"));
    ASSERT_EQ(failing.calls.size(), 2);
    // The second attempt names the program and its option directly, with the path as the last
    // argument.
    EXPECT_EQ(failing.calls[1],
              (QStringList{QStringLiteral("libreoffice"), QStringLiteral("--calc"), QStringLiteral("/tmp/planilha.xlsx")}));
}

TEST_F(PrintForm, TheExportDialogWritesPdfUnderThePathWithPdfAppended)
{
    report::Report r;
    r.addBand(report::BandType::Title)->addLabel(QStringLiteral("L"), QStringLiteral("Recibo 1"), 0, 0, 50, 8);
    auto* form = TForm::Create<TF_Print_Form5>(&Application());
    const QString typed = dir + QStringLiteral("/recibos.xlsx");
    TScopedDialogs dialogs;
    // The answers follow the clicks in the driver below: saving without a path, choosing the file,
    // the PDF export, then the Excel export. Changing the order of the clicks means changing this
    // list too.
    dialogs->ExpectMessage(mtInformation,
                           QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"), mrOk);
    dialogs->ExpectSaveFile(typed);
    dialogs->ExpectMessage(mtInformation, Exported, mrOk);
    dialogs->ExpectMessage(mtConfirmation, ExportDone, mrNo);
    Application().SetModalDriver([&](TForm& f) {
        auto& dialog = static_cast<TF_RelatorioExportar&>(f);
        EXPECT_EQ(dialog.Caption(), QStringLiteral("Exportar"));
        EXPECT_EQ(dialog.B_Localiza->Caption(), QStringLiteral("&Salvar"));
        EXPECT_EQ(dialog.cxComboFormaExportar->Text(), QStringLiteral("Excel"));
        // The column count passed as the last argument of exportar_relatorio.
        EXPECT_EQ(dialog.NumeroTotalColunas, 3);
        dialog.B_Localiza->Click();   // no path yet
        // After the message about the missing path, the focus goes to the path box.
        EXPECT_EQ(dialog.ActiveControl(), dialog.caminho);
        dialog.b_arquivo->Click();
        EXPECT_EQ(dialog.caminho->Text(), typed);
        dialog.cxComboFormaExportar->SetItemIndex(1);   // PDF
        // Writes recibos.xlsx.pdf: the ending is added to the typed path, not put in place of
        // .xlsx. The Excel export below therefore finds no file under its own name and asks
        // nothing about overwriting.
        dialog.B_Localiza->Click();
        dialog.cxComboFormaExportar->SetItemIndex(0);   // Excel, under the path as typed
        dialog.B_Localiza->Click();
        // Closes the dialog so that exportar_relatorio can return.
        dialog.B_Sair->Click();
    });
    form->exportar_relatorio(data.get(), &r, 3);
    EXPECT_TRUE(QFile::exists(typed + QStringLiteral(".pdf")));
    EXPECT_TRUE(QFile::exists(typed));
    // The text check needs pdftotext and is left out without it; the checks on the files
    // themselves still run.
    if (test::haveTool(QStringLiteral("pdftotext"))) {
        EXPECT_TRUE(test::toolOutput(QStringLiteral("pdftotext"), {typed + QStringLiteral(".pdf"), QStringLiteral("-")})
                        .contains(QStringLiteral("Recibo 1")));
    }
    // The global pointer must not keep the address of the closed dialog.
    EXPECT_EQ(F_RelatorioExportar, nullptr);
    EXPECT_EQ(F_Print_Form5, nullptr);

    // PDF over an existing file answered No: left as it was.
    dialogs->ExpectMessage(mtWarning, Overwrite, mrNo);
    const qint64 size = QFileInfo(typed + QStringLiteral(".pdf")).size();
    form->exportar_pdf(&r, typed + QStringLiteral(".pdf"));
    // A new QFileInfo is made for this reading because an existing one may return the size it
    // cached earlier.
    EXPECT_EQ(QFileInfo(typed + QStringLiteral(".pdf")).size(), size);
}
