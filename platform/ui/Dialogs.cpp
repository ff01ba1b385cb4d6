/*
 * Routes dialog requests to one replaceable service: Dialogs() hands out the installed object, or
 * a Qt-based one while none is installed. The Qt service opens a modal dialog per call and
 * translates buttons, filters and print choices in both directions. The scripted service opens
 * nothing: a call fills a TShownDialog, take() compares it with the head of the expectation queue,
 * and the record joins the log with its answer. Expectations must therefore be queued in the order
 * in which the dialogs will be requested. Mismatches and leftovers go to ReportScriptFailure(),
 * and an unmatched call gets the answer of a dismissed dialog.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/Forms.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QtDebug>

namespace quira::ui {

namespace {

// Null stands for the interactive service. Nothing here deletes the object, so it must be
// uninstalled before it is destroyed, or Dialogs() would return a dangling reference.
TDialogs* g_installed = nullptr;

TDialogs& interactive()
{
    // Built on first use, so a program that installs its own service before any dialog is
    // requested never constructs this one.
    static TQtDialogs dialogs;
    return dialogs;
}

TScriptFailureHandler& failureHandler()
{
    // A function-local static exists from the first call on, so the handler can be set or used
    // during static initialisation of other modules.
    static TScriptFailureHandler handler;
    return handler;
}

// The names come out in enumeration order, not in the order the caller listed them: {mbNo, mbYes}
// gives "Yes/No".
QString buttonsText(TMsgDlgButtons buttons)
{
    // Indexed by the button's value, so the order must follow TMsgDlgBtn from mbYes (0) to
    // mbYesToAll (9).
    static const char* const names[] = {"Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore", "All", "NoToAll", "YesToAll"};
    QStringList parts;
    for (int b = mbYes; b <= mbYesToAll; ++b)
        if (buttons.Contains(TMsgDlgBtn(b)))
            parts << QString::fromLatin1(names[b]);
    return parts.join(QLatin1Char('/'));
}

// Tells whether a scripted answer could really come from this box: mrOk is refused for a Yes/No
// box. An empty set offers nothing, which is why MessageDlg() turns it into a lone OK first.
bool offersResult(TMsgDlgButtons buttons, int result)
{
    for (int b = mbYes; b <= mbYesToAll; ++b)
        if (buttons.Contains(TMsgDlgBtn(b)) && ModalResultOf(TMsgDlgBtn(b)) == result)
            return true;
    return false;
}

// What a box answers when it is closed without a choice: Cancel, else No, else OK.
int escapeResult(TMsgDlgButtons buttons)
{
    // The order of these tests is the rule: mbYesNoCancel gives mrCancel although it also holds
    // No, and mbYesNo gives mrNo.
    if (buttons.Contains(mbCancel))
        return mrCancel;
    if (buttons.Contains(mbNo))
        return mrNo;
    if (buttons.Contains(mbOK))
        return mrOk;
    // Sets such as mbAbortRetryIgnore end here, so a caller can receive mrCancel from a box that
    // has no Cancel button.
    return mrCancel;
}

} // namespace

int ModalResultOf(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    }
    // Reached only by a value outside the enumeration, since each button returns above.
    return mrNone;
}

QString DefaultCaption(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QStringLiteral("Warning");
    case mtError: return QStringLiteral("Error");
    case mtInformation: return QStringLiteral("Information");
    case mtConfirmation: return QStringLiteral("Confirm");
    case mtCustom: break;
    }
    return Application().Title();
}

// Lower case because the names are set inside failure messages, as in "message box (warning)".
QString MsgDlgTypeName(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QStringLiteral("warning");
    case mtError: return QStringLiteral("error");
    case mtInformation: return QStringLiteral("information");
    case mtConfirmation: return QStringLiteral("confirmation");
    case mtCustom: break;
    }
    return QStringLiteral("message");
}

// The service edits a copy, so whatever it leaves there on cancel is dropped. Confirming an
// emptied field returns the empty text, not the default.
QString TDialogs::InputBox(const QString& caption, const QString& prompt, const QString& defaultValue)
{
    QString value = defaultValue;
    return InputQuery(caption, prompt, value) ? value : defaultValue;
}

TDialogs& Dialogs()
{
    // Looked up on each call, so a newly installed service takes effect with the next dialog.
    // Don't keep the reference across a SetDialogs() call.
    return g_installed ? *g_installed : interactive();
}

// Returning the replaced service lets installations nest: TScopedDialogs stores it and puts it
// back. Nested guards must end in reverse order, or a finished service is reinstalled.
TDialogs* SetDialogs(TDialogs* dialogs)
{
    TDialogs* previous = g_installed;
    g_installed = dialogs;
    return previous;
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, const QString& caption)
{
    return Dialogs().MessageDlg(text, type, buttons, caption);
}

void ShowMessage(const QString& text)
{
    Dialogs().ShowMessage(text);
}

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue)
{
    return Dialogs().InputBox(caption, prompt, defaultValue);
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    return Dialogs().InputQuery(caption, prompt, value);
}

void SetScriptFailureHandler(TScriptFailureHandler handler)
{
    // Passing an empty function brings back the logging fallback.
    failureHandler() = std::move(handler);
}

void ReportScriptFailure(const QString& message)
{
    // Calling an empty std::function would throw, so it is tested first. In the fallback,
    // noquote() keeps the debug stream from wrapping the message in quotes and escaping it.
    if (failureHandler())
        failureHandler()(message);
    else
        qCritical().noquote() << message;
}

// ---------------------------------------------------------------------------------------------
// Interactive dialogs

int TQtDialogs::MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, const QString& caption)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption.isEmpty() ? DefaultCaption(type) : caption);
    box.setText(text);
    switch (type) {
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    case mtInformation: box.setIcon(QMessageBox::Information); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    case mtCustom: break;
    }
    // Indexed like the enumeration, so both must change together. The & marks the shortcut letter:
    // "N&o to All" takes O because "&No" already uses N.
    static const char* const captions[] = {"&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry", "&Ignore", "&All", "N&o to All", "Yes to &All"};
    // Links each button to its modal result, so that the click can be translated once the box has
    // closed.
    QList<QPair<QPushButton*, int>> made;
    const TMsgDlgButtons offered = buttons.IsEmpty() ? mbOKOnly : buttons;
    for (int b = mbYes; b <= mbYesToAll; ++b) {
        if (!offered.Contains(TMsgDlgBtn(b)))
            continue;
        // With the same role for each button, Qt does not regroup them by meaning according to the
        // platform.
        QPushButton* button = box.addButton(QString::fromLatin1(captions[b]), QMessageBox::ActionRole);
        made.append({button, ModalResultOf(TMsgDlgBtn(b))});
        // Enter picks the first button in enumeration order: for {mbCancel, mbOK} that is OK.
        if (made.size() == 1)
            box.setDefaultButton(button);
        // Esc and the window's close button act as this button, No in a Yes/No box. For
        // Abort/Retry/Ignore nothing matches and no escape button is set.
        if (ModalResultOf(TMsgDlgBtn(b)) == escapeResult(offered))
            box.setEscapeButton(button);
    }
    box.exec();
    // With custom buttons the return value of exec() has no defined meaning, so the clicked button
    // is looked up instead.
    for (const auto& [button, result] : made)
        if (box.clickedButton() == button)
            return result;
    return escapeResult(offered);
}

bool TQtDialogs::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    bool ok = false;
    const QString typed = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                                QLineEdit::Normal, value, &ok);
    // On cancel getText() returns an empty string; copying it regardless would wipe the caller's
    // preset.
    if (ok)
        value = typed;
    return ok;
}

// Splits at "|" and rebuilds each pair in Qt's form. "Remessa (*.rem)|*.rem;*.REM" gives two
// parts; the description shrinks to "Remessa" and the result is "Remessa (*.rem *.REM)".
QString QtFileFilter(const QString& filter)
{
    if (filter.isEmpty())
        return {};
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Stepping by pairs drops a last description that has no patterns: "A|*.a|B" has three parts
    // and yields one entry.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString description = parts[i];
        // A description that already shows its patterns keeps them; Qt reads the parentheses.
        description.remove(QRegularExpression(QStringLiteral("\\s*\\([^)]*\\)\\s*$")));
        // The two-argument arg() fills both places in a single pass, so a "%2" inside the
        // description is left alone.
        entries << QStringLiteral("%1 (%2)").arg(description, patterns.trimmed());
    }
    return entries.join(QStringLiteral(";;"));
}

// Both "REM" and ".REM" turn "dados" into "dados.REM". Whatever follows the last point counts as
// an extension, so "lote.12" is returned unchanged. An empty name stays empty.
QString WithDefaultExt(const QString& fileName, const QString& defaultExt)
{
    if (fileName.isEmpty() || defaultExt.isEmpty())
        return fileName;
    if (!QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    QString ext = defaultExt;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    return fileName + QLatin1Char('.') + ext;
}

namespace {

std::optional<QString> runFileDialog(const TFileDialogOptions& options, bool save)
{
    QFileDialog dialog(QApplication::activeWindow(), options.title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may name a file that does not exist yet; opening accepts one existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QString filter = QtFileFilter(options.filter);
    if (!filter.isEmpty()) {
        const QStringList filters = filter.split(QStringLiteral(";;"));
        dialog.setNameFilters(filters);
        // filterIndex counts from 1: with two filters, 2 selects filters[1]. A value outside 1 to
        // the number of filters leaves Qt's own first choice.
        if (options.filterIndex >= 1 && options.filterIndex <= filters.size())
            dialog.selectNameFilter(filters[options.filterIndex - 1]);
    }
    if (!options.defaultExt.isEmpty())
        dialog.setDefaultSuffix(options.defaultExt);
    if (!options.initialDir.isEmpty())
        dialog.setDirectory(options.initialDir);
    if (!options.fileName.isEmpty())
        dialog.selectFile(options.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Covers a name that the dialog returned without an extension; one that Qt has completed
    // already has a suffix and passes unchanged.
    return WithDefaultExt(dialog.selectedFiles().first(), options.defaultExt);
}

} // namespace

std::optional<QString> TQtDialogs::OpenFile(const TFileDialogOptions& options)
{
    return runFileDialog(options, false);
}

std::optional<QString> TQtDialogs::SaveFile(const TFileDialogOptions& options)
{
    return runFileDialog(options, true);
}

// `setup` gives the starting values and takes the results. It is written after acceptance, so
// cancelling leaves it as it came in.
bool TQtDialogs::PrinterSetup(TPrintSetup& setup)
{
    QPrinter printer;
    // Without a name QPrinter keeps the system's default printer.
    if (!setup.printer.isEmpty())
        printer.setPrinterName(setup.printer);
    printer.setCopyCount(setup.copies);
    printer.setCollateCopies(setup.collate);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (setup.allowPageNums) {
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setMinMax(setup.minPage, setup.maxPage);
        // A fromPage of 0 means that no range is preset.
        if (setup.fromPage > 0)
            printer.setFromTo(setup.fromPage, setup.toPage);
    } else {
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    }
    QCheckBox* preview = nullptr;
    if (setup.offerPreview) {
        auto* tab = new QWidget;
        // Qt shows the widget's window title as the label of the tab.
        tab->setWindowTitle(QStringLiteral("Visualização"));
        auto* layout = new QVBoxLayout(tab);
        preview = new QCheckBox(QStringLiteral("Visualizar antes de imprimir"), tab);
        preview->setChecked(setup.preview);
        layout->addWidget(preview);
        layout->addStretch();
        dialog.setOptionTabs({tab});
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Null unless the preview was offered, in which case setup.preview keeps its old value
    // otherwise. The check box is read while the dialog is still alive.
    if (preview)
        setup.preview = preview->isChecked();
    setup.printer = printer.printerName();
    setup.copies = printer.copyCount();
    setup.collate = printer.collateCopies();
    // Only a page range updates fromPage and toPage. With the other results they keep their
    // earlier values, so callers must look at printRange before using them.
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        setup.printRange = prPageNums;
        setup.fromPage = printer.fromPage();
        setup.toPage = printer.toPage();
        break;
    case QPrinter::Selection:
        setup.printRange = prSelection;
        break;
    default:
        setup.printRange = prAllPages;
        break;
    }
    return true;
}

QString TQtDialogs::ClipboardText()
{
    // Empty both without a clipboard object and when the clipboard holds no text; the caller
    // cannot tell these apart.
    return QGuiApplication::clipboard() ? QGuiApplication::clipboard()->text() : QString();
}

void TQtDialogs::SetClipboardText(const QString& text)
{
    if (QGuiApplication::clipboard())
        QGuiApplication::clipboard()->setText(text);
}

// ---------------------------------------------------------------------------------------------
// Scripted dialogs

QString DialogKindName(TDialogKind kind)
{
    switch (kind) {
    case TDialogKind::Message: return QStringLiteral("message box");
    case TDialogKind::Input: return QStringLiteral("input box");
    case TDialogKind::OpenFile: return QStringLiteral("open dialog");
    case TDialogKind::SaveFile: return QStringLiteral("save dialog");
    case TDialogKind::PrinterSetup: return QStringLiteral("printer setup");
    }
    return {};
}

// Criteria that were not set are left out, so the text shows what was really compared, for
// example: message box (warning) containing "saldo".
QString TScriptedDialogs::Expectation::describe() const
{
    QString what = DialogKindName(kind);
    if (type)
        what += QStringLiteral(" (%1)").arg(MsgDlgTypeName(*type));
    if (!text.isEmpty())
        what += partial ? QStringLiteral(" containing \"%1\"").arg(text) : QStringLiteral(" \"%1\"").arg(text);
    if (caption)
        what += QStringLiteral(" captioned \"%1\"").arg(*caption);
    return what;
}

TScriptedDialogs::~TScriptedDialogs()
{
    // Catches leftovers even if the test never calls Verify(). The failure handler then runs
    // inside a destructor, where an exception leaving it would end the program.
    Verify();
}

// The kind is Message by default; type and caption stay unset and are not compared. Returning
// *this lets a script chain its dialogs in order.
TScriptedDialogs& TScriptedDialogs::ExpectMessage(const QString& text, int answer)
{
    Expectation e;
    e.text = text;
    e.result = answer;
    expected_.append(e);
    return *this;
}

TScriptedDialogs& TScriptedDialogs::ExpectMessage(TMsgDlgType type, const QString& text, int answer,
                                                  const std::optional<QString>& caption)
{
    Expectation e;
    e.type = type;
    e.text = text;
    e.result = answer;
    // Compared with the caption as it was passed, not with the default title. An empty string here
    // thus demands that the code gave no caption, while nullopt accepts whatever it gave.
    e.caption = caption;
    expected_.append(e);
    return *this;
}

TScriptedDialogs& TScriptedDialogs::ExpectMessageContaining(const QString& part, int answer)
{
    Expectation e;
    e.text = part;
    // An empty part is contained in every text, so it matches whichever message box comes next.
    e.partial = true;
    e.result = answer;
    expected_.append(e);
    return *this;
}

TScriptedDialogs& TScriptedDialogs::ExpectInput(const QString& prompt, const std::optional<QString>& answer)
{
    Expectation e;
    e.kind = TDialogKind::Input;
    e.text = prompt;
    // Nothing cancels the box, while an empty string confirms it with empty text.
    e.textAnswer = answer;
    expected_.append(e);
    return *this;
}

TScriptedDialogs& TScriptedDialogs::ExpectOpenFile(const std::optional<QString>& path)
{
    Expectation e;
    e.kind = TDialogKind::OpenFile;
    e.textAnswer = path;
    expected_.append(e);
    return *this;
}

TScriptedDialogs& TScriptedDialogs::ExpectSaveFile(const std::optional<QString>& path)
{
    Expectation e;
    e.kind = TDialogKind::SaveFile;
    e.textAnswer = path;
    expected_.append(e);
    return *this;
}

TScriptedDialogs& TScriptedDialogs::ExpectPrinterSetup(const std::optional<TPrintSetup>& choices)
{
    Expectation e;
    e.kind = TDialogKind::PrinterSetup;
    e.printAnswer = choices;
    expected_.append(e);
    return *this;
}

// In the order shown, unexpected dialogs included. File dialogs contribute their preset file name
// and printer setup the printer's name.
QStringList TScriptedDialogs::ShownTexts() const
{
    QStringList texts;
    for (const TShownDialog& d : shown_)
        texts << d.text;
    return texts;
}

void TScriptedDialogs::Verify()
{
    for (const Expectation& e : expected_)
        ReportScriptFailure(QStringLiteral("Expected %1 was never shown").arg(e.describe()));
    // Emptied so that the destructor does not report the same expectations again after an explicit
    // call.
    expected_.clear();
}

// Matches against the head of the queue alone and never searches further, so the order of the
// dialogs is checked too. On failure `shown` is marked unexpected, and the caller still has to
// record it.
const TScriptedDialogs::Expectation* TScriptedDialogs::take(TShownDialog& shown)
{
    auto describeShown = [&shown] {
        QString what = DialogKindName(shown.kind);
        if (shown.kind == TDialogKind::Message)
            what += QStringLiteral(" (%1, %2)").arg(MsgDlgTypeName(shown.type), buttonsText(shown.buttons));
        if (!shown.caption.isEmpty())
            what += QStringLiteral(" captioned \"%1\"").arg(shown.caption);
        return what + QStringLiteral(": \"%1\"").arg(shown.text);
    };
    if (expected_.isEmpty()) {
        shown.expected = false;
        ReportScriptFailure(QStringLiteral("Unexpected %1").arg(describeShown()));
        return nullptr;
    }
    const Expectation& e = expected_.first();
    bool matches = e.kind == shown.kind;
    if (matches && e.type)
        matches = *e.type == shown.type;
    if (matches && e.caption)
        matches = *e.caption == shown.caption;
    // File dialogs and printer setup match by kind; their title and preset name are not compared.
    if (matches && (shown.kind == TDialogKind::Message || shown.kind == TDialogKind::Input))
        matches = e.partial ? shown.text.contains(e.text) : shown.text == e.text;
    if (!matches) {
        // The expectation goes with the dialog that missed it, so that one slip does not make
        // every later dialog of the script miss too.
        shown.expected = false;
        // `e` refers into the list, so the message must be built before removeFirst() destroys it.
        ReportScriptFailure(QStringLiteral("Unexpected %1 (expected %2)").arg(describeShown(), e.describe()));
        expected_.removeFirst();
        return nullptr;
    }
    // Moved into a member so that the returned pointer outlives the removal from the queue. It
    // stays valid until the next match overwrites it.
    current_ = expected_.takeFirst();
    return &current_;
}

int TScriptedDialogs::MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, const QString& caption)
{
    TShownDialog shown;
    shown.kind = TDialogKind::Message;
    shown.type = type;
    shown.buttons = buttons.IsEmpty() ? mbOKOnly : buttons;
    shown.caption = caption;
    shown.text = text;
    // An unexpected box, or one scripted with an answer it does not offer, behaves as if it were
    // closed without a choice: mrNo for a Yes/No box.
    int result = escapeResult(shown.buttons);
    if (const Expectation* e = take(shown)) {
        if (offersResult(shown.buttons, e->result))
            result = e->result;
        else
            ReportScriptFailure(QStringLiteral("The answer %1 is not a button of the message box \"%2\" (%3)")
                                    .arg(e->result).arg(text, buttonsText(shown.buttons)));
    }
    shown.answer = QString::number(result);
    shown_.append(shown);
    return result;
}

bool TScriptedDialogs::InputQuery(const QString& caption, const QString& prompt, QString& value)
{
    TShownDialog shown;
    shown.kind = TDialogKind::Input;
    shown.caption = caption;
    shown.text = prompt;
    bool confirmed = false;
    if (const Expectation* e = take(shown)) {
        // A scripted cancel returns false and leaves the preset in `value`. Its recorded answer is
        // empty, just like that of a confirmed empty text.
        if (e->textAnswer) {
            value = *e->textAnswer;
            confirmed = true;
            shown.answer = value;
        }
    }
    shown_.append(shown);
    return confirmed;
}

std::optional<QString> TScriptedDialogs::OpenFile(const TFileDialogOptions& options)
{
    TShownDialog shown;
    shown.kind = TDialogKind::OpenFile;
    shown.caption = options.title;
    shown.text = options.fileName;
    std::optional<QString> answer;
    if (const Expectation* e = take(shown))
        answer = e->textAnswer;
    if (answer)
        shown.answer = *answer;
    shown_.append(shown);
    return answer;
}

std::optional<QString> TScriptedDialogs::SaveFile(const TFileDialogOptions& options)
{
    TShownDialog shown;
    shown.kind = TDialogKind::SaveFile;
    shown.caption = options.title;
    shown.text = options.fileName;
    std::optional<QString> answer;
    if (const Expectation* e = take(shown))
        answer = e->textAnswer;
    if (answer) {
        // Mirrors the interactive dialog: a scripted "saida" with the default extension "REM"
        // reaches the caller, and the log, as "saida.REM".
        answer = WithDefaultExt(*answer, options.defaultExt);
        shown.answer = *answer;
    }
    shown_.append(shown);
    return answer;
}

bool TScriptedDialogs::PrinterSetup(TPrintSetup& setup)
{
    TShownDialog shown;
    shown.kind = TDialogKind::PrinterSetup;
    shown.text = setup.printer;
    bool confirmed = false;
    if (const Expectation* e = take(shown)) {
        if (e->printAnswer) {
            // Replaces the whole structure, page limits and preview flags included, so a script
            // must fill in each field the caller reads afterwards.
            setup = *e->printAnswer;
            confirmed = true;
            shown.answer = setup.printer;
        }
    }
    shown_.append(shown);
    return confirmed;
}

} // namespace quira::ui
