/*
 * Builds a print-options dialog in code and supplies the export routines its descendants call. The
 * constructor creates the tool bar, the translations and the event bindings; FormCreate then moves
 * the click handlers bound so far behind a guard, so a descendant must bind its own before
 * FormCreate runs. From then on preview and print clicks pass through ExecutaVisualizaFilho and
 * ExecutaImprimeFilho, which share the flag BotaoClicado. The spreadsheet exports walk a dataset
 * from its first record to its end, and the PDF export writes out the prepared report.
 */
#include "module/forms/C_Print_Form5.h"

#include "module/forms/EnterKey.h"
#include "module/forms/FormLook.h"
#include "module/forms/U_Preview.h"
#include "module/forms/U_RelatorioExportar.h"
#include "module/foundation/Shell.h"
#include "platform/base/DateTime.h"
#include "platform/base/NumberFormat.h"
#include "platform/db/Dataset.h"
#include "platform/office/Xlsx.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/Report.h"

#include <QFileInfo>
#include <vector>

namespace quira {

TF_Print_Form5* F_Print_Form5 = nullptr;

namespace {

// Called from the base initializer, so forms::FormClass runs before the ui::TForm constructor
// does. The name comes back unchanged, which lets a descendant's own className through to the
// base.
const QString& printForm5Class(const QString& className)
{
    forms::FormClass(QStringLiteral("TF_Print_Form5"), QStringLiteral("TForm"));
    return className;
}

// The mouse cursor of the whole application while an export runs; restored also on failure.
class WaitCursor {
public:
    // The initializer list saves the old cursor before the body replaces it; the other way round
    // the destructor would put the wait cursor back.
    WaitCursor() : previous_(ui::TScreen::Cursor()) { ui::TScreen::SetCursor(ui::crSQLWait); }
    ~WaitCursor() { ui::TScreen::SetCursor(previous_); }
    // A copy would restore the saved cursor a second time, at the end of its own life.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    ui::TCursor previous_;
};

// Blank text and conversion errors give false; other exceptions go on to the caller. Use `value`
// only after true, because an invalid conversion result is stored before it is tested.
bool readsAsDateTime(const QString& text, QDateTime& value)
{
    if (text.trimmed().isEmpty())
        return false;
    try {
        value = strToDateTime(text);
        return value.isValid();
    } catch (const EConvertError&) {
        return false;
    }
}

// A time of exactly 00:00 is taken as "no time given": 10/05/2024 00:00 becomes a plain date cell,
// 10/05/2024 08:30 a date and time cell.
void writeDateTimeCell(office::XlsxSheet& sheet, int row, int column, const QDateTime& value)
{
    if (value.time() == QTime(0, 0))
        sheet.writeDate(row, column, value.date());
    else
        sheet.writeDateTime(row, column, value);
}

// Called before the first use of the dataset, so that a null pointer ends in a message instead of
// being dereferenced.
void requireDataset(const db::Dataset* dataset)
{
    if (!dataset)
        throw Exception(QStringLiteral("Não há dados para exportar."));
}

} // namespace

TF_Print_Form5::TF_Print_Form5(QObject* owner, const QString& name, const QString& className)
    : ui::TForm(owner, name, printForm5Class(className))
{
    forms::SetBaseFormLook(this, QStringLiteral("Relatorio"), forms::FormBorder::Single);
    // FormKeyPress depends on this: without the preview, Enter would go straight to the focused
    // control.
    SetKeyPreview(true);
    // ToolBar1 starts as null and is not assigned directly in this constructor, so the strip has
    // to be placed before the first button is added to it.
    forms::PlaceToolBarStrip(this);
    B_Visualiza = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                                          QStringLiteral("Exibir o relatório em vídeo"), forms::GlyphPosition::Top);
    B_Imprime = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                        QStringLiteral("Imprimir o relatório"), forms::GlyphPosition::Top);
    B_Exportar = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"),
                                         QStringLiteral("Exportar"), forms::GlyphPosition::Top);
    B_Exportar->SetVisible(false);
    B_Envia = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Envia"), QStringLiteral("&Envia"),
                                      QStringLiteral("Enviar E-mail"), forms::GlyphPosition::Top);
    B_Envia->SetVisible(false);
    B_Sair = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                     QStringLiteral("Fechar a janela"), forms::GlyphPosition::Top);
    ToolBar1->ArrangeButtons();
    PrintDialog1 = forms::AddComponent(this, QStringLiteral("PrintDialog1"), QStringLiteral("TPrintDialog"));
    PrintDialog1Setup.allowPageNums = true;

    // Each call names a component and gives its text in Portuguese, Spanish and English, in that
    // order. The Portuguese texts repeat those passed to AddToolBarButton above, so change both
    // places together.
    siLang_F_Print_Form5 = new ui::TsiLang(this, QStringLiteral("siLang_F_Print_Form5"));
    siLang_F_Print_Form5->AddCaptions({}, QStringLiteral("Relatorio"), QStringLiteral("Informe"), QStringLiteral("Report"));
    siLang_F_Print_Form5->AddCaptions(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                                      QStringLiteral("&Visualizar"), QStringLiteral("&Preview"));
    siLang_F_Print_Form5->AddHints(QStringLiteral("B_Visualiza"), QStringLiteral("Exibir o relatório em vídeo"),
                                   QStringLiteral("Mostrar el informe en pantalla"), QStringLiteral("Show the report on screen"));
    siLang_F_Print_Form5->AddCaptions(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                      QStringLiteral("&Imprimir"), QStringLiteral("&Print"));
    siLang_F_Print_Form5->AddHints(QStringLiteral("B_Imprime"), QStringLiteral("Imprimir o relatório"),
                                   QStringLiteral("Imprimir el informe"), QStringLiteral("Print the report"));
    siLang_F_Print_Form5->AddCaptions(QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"),
                                      QStringLiteral("E&xportar"), QStringLiteral("E&xport"));
    siLang_F_Print_Form5->AddHints(QStringLiteral("B_Exportar"), QStringLiteral("Exportar"), QStringLiteral("Exportar"),
                                   QStringLiteral("Export"));
    siLang_F_Print_Form5->AddCaptions(QStringLiteral("B_Envia"), QStringLiteral("&Envia"), QStringLiteral("&Enviar"),
                                      QStringLiteral("&Send"));
    siLang_F_Print_Form5->AddHints(QStringLiteral("B_Envia"), QStringLiteral("Enviar E-mail"),
                                   QStringLiteral("Enviar correo electrónico"), QStringLiteral("Send e-mail"));
    siLang_F_Print_Form5->AddCaptions(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("&Salir"),
                                      QStringLiteral("E&xit"));
    siLang_F_Print_Form5->AddHints(QStringLiteral("B_Sair"), QStringLiteral("Fechar a janela"),
                                   QStringLiteral("Cerrar la ventana"), QStringLiteral("Close the window"));

    // Has to follow the creation of the buttons, whose pointers it dereferences. The bound lambdas
    // call virtual methods, so a descendant can either override a handler or replace a button's
    // OnClick in its own constructor.
    forms::BindPrintFormEvents(*this);
}

// Must run once per dialog. A second takeover would store the guard's own lambda as the
// descendant's handler; a click would then enter the guard, set BotaoClicado, call the guard again
// and stop there, and the real handler would no longer be reached.
void TF_Print_Form5::FormCreate(QObject* sender)
{
    (void)sender;
    ui::Application().ProcessMessages();
    forms::TakeOverReportButtons(*this);
}

void TF_Print_Form5::FormShow(QObject* sender)
{
    (void)sender;
}

// The fallback behind the guard: a click ends here, without effect, when the descendant neither
// overrides this method nor binds its own handler to the button.
void TF_Print_Form5::B_VisualizaClick(QObject* sender)
{
    (void)sender;
}

void TF_Print_Form5::B_ImprimeClick(QObject* sender)
{
    (void)sender;
}

// Works on PrintDialog1Setup, where the constructor allowed page numbers, and not on the
// PrintDialog1 component. BindPrintFormEvents binds no button to it.
bool TF_Print_Form5::B_ConfiguraClick(QObject* sender)
{
    (void)sender;
    return ui::Dialogs().PrinterSetup(PrintDialog1Setup);
}

// B_Sair is not taken over by the guard, so BotaoClicado does not hold this click back.
void TF_Print_Form5::B_SairClick(QObject* sender)
{
    (void)sender;
    Close();
}

void TF_Print_Form5::ToolButton6Click(QObject* sender)
{
    (void)sender;
    Close();
}

// The key goes on by reference because EnterKeyPress clears it when the focus moves; in a grid or
// memo it is left as it is.
void TF_Print_Form5::FormKeyPress(QObject* sender, QChar& key)
{
    (void)sender;
    forms::EnterKeyPress(*this, key, forms::EnterKeyRule::GridStepMemoKeeps);
}

// Preview and print pass the same BotaoClicado, so while one of them runs a click on the other is
// ignored too.
void TF_Print_Form5::ExecutaVisualizaFilho(QObject* sender)
{
    forms::ExecutaBotaoRelatorio(*this, BotaoClicado, EventoVisualizaFilho, sender);
}

void TF_Print_Form5::ExecutaImprimeFilho(QObject* sender)
{
    forms::ExecutaBotaoRelatorio(*this, BotaoClicado, EventoImprimeFilho, sender);
}

// ---------------------------------------------------------------------------------------------

void TF_Print_Form5::Preview(QObject* Sender, report::Report* Report)
{
    (void)Sender;
    // Tested here because Visualiza takes a reference, which cannot stand for a missing report.
    if (!Report)
        throw Exception(QStringLiteral("Não há relatório para visualizar."));
    TF_Preview::Visualiza(*Report);
}

// True means "go on and write". A path that does not exist needs no question, and any answer but
// Yes, such as closing the box, keeps the file.
bool TF_Print_Form5::confirmaSobrescrita(const QString& caminho)
{
    if (!QFileInfo::exists(caminho))
        return true;
    return ui::MessageDlg(QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"),
                          ui::mtWarning, ui::mbYesNo) == ui::mrYes;
}

// Copies the records in one pass, collecting the column widths on the way and applying them at the
// end. The dataset is moved: it starts from its first record whatever the current one was, and is
// left at its end.
void TF_Print_Form5::exportar_excel(db::Dataset* Q_Registro, const QString& caminho, int NumeroTotalColunas)
{
    requireDataset(Q_Registro);
    if (!confirmaSobrescrita(caminho))
        return;
    // With 5 fields, 0 gives 5 columns, 3 gives the first three, and 6 or -1 is refused. The check
    // has to precede the width vector, whose size_t cast would turn a negative count into a huge
    // size.
    const int total = NumeroTotalColunas == 0 ? Q_Registro->FieldCount() : NumeroTotalColunas;
    if (total < 0 || total > Q_Registro->FieldCount())
        throw Exception(QStringLiteral("O relatório tem %1 colunas; não é possível exportar %2.")
                            .arg(Q_Registro->FieldCount())
                            .arg(NumeroTotalColunas));

    office::XlsxWorkbook book(caminho);
    office::XlsxSheet& sheet = book.addSheet(QStringLiteral("Plan1"));
    // Column widths in characters, starting from the spreadsheet's default width.
    std::vector<double> widths(size_t(total), 8.43);
    // Declared outside the inner block because the widths are applied after the block has ended.
    bool anyRecord = false;
    {
        // The block ends before save and the closing message, so the message box appears with the
        // former cursor already back.
        WaitCursor cursor;
        Q_Registro->First();
        int row = 1;
        bool firstRecord = true;
        while (!Q_Registro->Eof()) {
            for (int c = 0; c < total; ++c) {
                const db::Field* field = Q_Registro->Fields(c);
                // Titles go to row 0 during the first record's pass, while the records themselves
                // start at row 1.
                if (firstRecord) {
                    const QString title = field->DisplayName();
                    // Widths only grow, and the margin is added just when the text does not fit. A
                    // 12-character title exceeds 8.43 and gives 15; a later value of 15 characters
                    // changes nothing, one of 16 gives 26.
                    if (widths[size_t(c)] < title.size())
                        widths[size_t(c)] = title.size() + 3;
                    sheet.writeText(0, c, title);
                }
                const QString text = field->AsString();
                if (!field->IsNull() && widths[size_t(c)] < text.size())
                    widths[size_t(c)] = text.size() + 10;
                double number = 0;
                QDateTime date;
                // The order decides the cell type: text that reads as a number is never tried as a
                // date. What fits neither is written as text, and an empty text writes no cell.
                if (tryStrToFloat(text, number))
                    sheet.writeNumber(row, c, number);
                else if (readsAsDateTime(text, date))
                    writeDateTimeCell(sheet, row, c, date);
                else if (!text.isEmpty())
                    sheet.writeText(row, c, text);
            }
            anyRecord = true;
            firstRecord = false;
            ++row;
            Q_Registro->Next();
        }
    }
    // Without a record nothing was measured, so the columns keep the sheet's own widths.
    if (anyRecord)
        for (int c = 0; c < total; ++c)
            sheet.setColumnWidth(c, widths[size_t(c)]);
    // An exception from save skips the success message and reaches the caller.
    book.save();
    ui::MessageDlg(QStringLiteral("Relatório exportado com sucesso"), ui::mtInformation, ui::mbOKOnly);
}

// Unlike exportar_excel it takes each value through the accessor of its field type, so no text is
// parsed back into a number or date. It sets no column widths and does not touch the cursor.
void TF_Print_Form5::exportar_excel2(db::Dataset* Q_Registro, const QString& caminho)
{
    try {
        requireDataset(Q_Registro);
        office::XlsxWorkbook book(caminho);
        office::XlsxSheet& sheet = book.addSheet(QStringLiteral("Relatório"));
        Q_Registro->First();
        const int fields = Q_Registro->FieldCount();
        for (int c = 0; c < fields; ++c)
            sheet.writeText(0, c, Q_Registro->Fields(c)->DisplayName());
        int row = 1;
        while (!Q_Registro->Eof()) {
            for (int c = 0; c < fields; ++c) {
                const db::Field* field = Q_Registro->Fields(c);
                // An empty value leaves the cell empty rather than writing a zero or a 30/12/1899.
                if (field->IsNull())
                    continue;
                // Only non-null fields get here. Types without a case of their own are written as
                // their display text.
                switch (field->DataType()) {
                case db::FieldType::Float:
                    sheet.writeNumber(row, c, field->AsFloat());
                    break;
                case db::FieldType::Integer:
                    sheet.writeInteger(row, c, field->AsLargeInt());
                    break;
                case db::FieldType::Date:
                    sheet.writeDate(row, c, field->AsDate());
                    break;
                case db::FieldType::DateTime:
                    sheet.writeDateTime(row, c, field->AsDateTime());
                    break;
                default: {
                    const QString text = field->DisplayText();
                    if (!text.isEmpty())
                        sheet.writeText(row, c, text);
                    break;
                }
                }
            }
            ++row;
            Q_Registro->Next();
        }
        // The question below is asked only once the file is saved, so a Yes opens a finished
        // spreadsheet.
        book.save();
        if (ui::MessageDlg(QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?"), ui::mtConfirmation,
                           ui::mbYesNo, QStringLiteral(".:: Processo Concluído ::."))
            == ui::mrYes)
            AbrePlanilha(caminho);
    } catch (const std::exception&) {
        ui::MessageDlg(QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: "
                                      "Office ou OpenOffice."),
                       ui::mtInformation, ui::mbOKOnly);
    }
}

// The report is prepared only after the overwrite question, so a No costs no report run. Errors
// from preparing or writing reach the caller and skip the success message.
void TF_Print_Form5::exportar_pdf(report::Report* ppRelatorio, const QString& caminho)
{
    if (!ppRelatorio)
        throw Exception(QStringLiteral("Não há relatório para exportar."));
    if (!confirmaSobrescrita(caminho))
        return;
    report::writePdf(ppRelatorio->prepare(), caminho);
    ui::MessageDlg(QStringLiteral("Relatório exportado com sucesso"), ui::mtInformation, ui::mbOKOnly);
}

// Hands the data over to the dialog, which must have it before ShowModal. The dataset and report
// are passed as plain pointers and have to stay alive until the dialog closes.
void TF_Print_Form5::exportar_relatorio(db::Dataset* Q_Registro, report::Report* ppRelatorio, int NumeroTotalColunas)
{
    auto* dialog = ui::TForm::Create<TF_RelatorioExportar>(&ui::Application());
    F_RelatorioExportar = dialog;
    dialog->Q_Registro = Q_Registro;
    dialog->ppRelatorio = ppRelatorio;
    dialog->NumeroTotalColunas = NumeroTotalColunas;
    // The dialog is freed on both paths; on failure the exception then continues to the caller.
    try {
        dialog->ShowModal();
    } catch (...) {
        dialog->Free();
        throw;
    }
    dialog->Free();
}

// Starts whatever program the desktop associates with the file, through xdg-open. The absolute
// path keeps the call independent of the started program's working directory. An exception counts
// as "not started", which lets AbrePlanilha try the next way.
bool TF_Print_Form5::AbreNoExcel(const QString& arquivo)
{
    try {
        return IniciaPrograma(QStringLiteral("xdg-open"), {QFileInfo(arquivo).absoluteFilePath()});
    } catch (...) {
        return false;
    }
}

bool TF_Print_Form5::AbreNoOpenOffice(const QString& arquivo)
{
    try {
        return IniciaPrograma(QStringLiteral("libreoffice"), {QStringLiteral("--calc"), QFileInfo(arquivo).absoluteFilePath()});
    } catch (...) {
        return false;
    }
}

void TF_Print_Form5::AbrePlanilha(const QString& arquivo)
{
    // The second program is tried only when the first call returned false, so one success does not
    // open the file twice.
    if (AbreNoExcel(arquivo) || AbreNoOpenOffice(arquivo))
        return;
    // Even a failure to show the warning is swallowed, which keeps the promise that nothing is
    // raised from here.
    try {
        ui::MessageDlg(QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\n"
                                      "Verifique se algum destes softwares estão instalado!"),
                       ui::mtWarning, ui::mbOKOnly, QStringLiteral(".:: Advertência ::."));
    } catch (...) {
    }
}

} // namespace quira
