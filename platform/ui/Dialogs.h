#pragma once
// Every message box, question, input box, file dialog, printer setup and clipboard access of the
// screens goes through one dialogs service. The interactive service shows Qt dialogs; tests
// install the scripted service, which answers from a queue of expected dialogs, records every
// dialog it was shown, and reports a dialog it did not expect or an answer left unused through
// a pluggable failure handler (tests hand it to their framework's failure macro).

#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace quira::ui {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll };

class TMsgDlgButtons {
public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons)
    {
        for (TMsgDlgBtn b : buttons)
            bits_ |= 1u << unsigned(b);
    }
    constexpr bool Contains(TMsgDlgBtn b) const { return (bits_ & (1u << unsigned(b))) != 0; }
    constexpr bool IsEmpty() const { return bits_ == 0; }
    constexpr unsigned Bits() const { return bits_; }
    friend constexpr bool operator==(TMsgDlgButtons a, TMsgDlgButtons b) { return a.bits_ == b.bits_; }

private:
    unsigned bits_ = 0;
};

inline constexpr TMsgDlgButtons mbOKOnly{mbOK};
inline constexpr TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// The modal result a button gives (mrYes for mbYes, ...).
int ModalResultOf(TMsgDlgBtn button);
// The title the class library gives a message box of this kind ("Warning", "Error",
// "Information", "Confirm"); custom boxes take the application's title.
QString DefaultCaption(TMsgDlgType type);
QString MsgDlgTypeName(TMsgDlgType type);

// File dialogs. The filter is written as the class library writes it: pairs of description and
// patterns separated by "|" ("Remessa (*.rem)|*.rem;*.REM|Todos|*.*").
struct TFileDialogOptions {
    QString title;
    QString filter;
    int filterIndex = 1;
    QString defaultExt;       // added to a chosen name without extension ("REM")
    QString initialDir;
    QString fileName;         // preset name
};

// Printer setup: the printer, the copies and the pages to print.
enum TPrintRange { prAllPages, prSelection, prPageNums };
struct TPrintSetup {
    QString printer;
    int copies = 1;
    bool collate = false;
    TPrintRange printRange = prAllPages;
    int fromPage = 0;
    int toPage = 0;
    int minPage = 0;
    int maxPage = 0;
    bool allowPageNums = false;
    // With offerPreview the dialog also offers to preview instead of printing (`preview`).
    bool offerPreview = false;
    bool preview = false;
};

class TDialogs {
public:
    virtual ~TDialogs() = default;

    // The answer is a modal result (mrYes, mrOk, ...). An empty caption takes the default title
    // of the kind (DefaultCaption).
    virtual int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                           const QString& caption = {}) = 0;
    // True with the typed text in `value` when confirmed; `value` holds the preset on entry.
    virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
    // The chosen path, or nothing when cancelled.
    virtual std::optional<QString> OpenFile(const TFileDialogOptions& options) = 0;
    virtual std::optional<QString> SaveFile(const TFileDialogOptions& options) = 0;
    // Confirmed: true, with the choices written into `setup`.
    virtual bool PrinterSetup(TPrintSetup& setup) = 0;
    virtual QString ClipboardText() = 0;
    virtual void SetClipboardText(const QString& text) = 0;

    // The class library's shorthands.
    void ShowMessage(const QString& text) { MessageDlg(text, mtCustom, mbOKOnly); }
    // The typed text, or `defaultValue` when cancelled.
    QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue);
};

// The service in use (the interactive one until another is installed).
TDialogs& Dialogs();
// Installs a service (null: the interactive one again); returns the one it replaces. The caller
// keeps ownership.
TDialogs* SetDialogs(TDialogs* dialogs);

// Module-wide shorthands through the service in use.
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, const QString& caption = {});
void ShowMessage(const QString& text);
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue);
bool InputQuery(const QString& caption, const QString& prompt, QString& value);

// ---------------------------------------------------------------------------------------------
// Failures of scripted test helpers (an unexpected dialog, an unused answer, a modal form left
// open by its driver). Without a handler they are written to the log as critical messages.
using TScriptFailureHandler = std::function<void(const QString& message)>;
void SetScriptFailureHandler(TScriptFailureHandler handler);
void ReportScriptFailure(const QString& message);

// ---------------------------------------------------------------------------------------------
class TQtDialogs : public TDialogs {
public:
    int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                   const QString& caption = {}) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    std::optional<QString> OpenFile(const TFileDialogOptions& options) override;
    std::optional<QString> SaveFile(const TFileDialogOptions& options) override;
    bool PrinterSetup(TPrintSetup& setup) override;
    QString ClipboardText() override;
    void SetClipboardText(const QString& text) override;
};

// The filter of a file dialog in Qt's notation ("Remessa (*.rem *.REM);;Todos (*.*)").
QString QtFileFilter(const QString& filter);
// The chosen name with the default extension added when it has none.
QString WithDefaultExt(const QString& fileName, const QString& defaultExt);

// ---------------------------------------------------------------------------------------------
enum class TDialogKind { Message, Input, OpenFile, SaveFile, PrinterSetup };
QString DialogKindName(TDialogKind kind);

// A dialog as the scripted service saw it.
struct TShownDialog {
    TDialogKind kind = TDialogKind::Message;
    TMsgDlgType type = mtCustom;       // messages
    TMsgDlgButtons buttons;            // messages
    QString caption;                   // as asked (empty: the default title)
    QString text;                      // message text, input prompt, file dialog title
    QString answer;                    // what was answered, as text ("6", the typed text, a path)
    bool expected = true;
};

class TScriptedDialogs : public TDialogs {
public:
    TScriptedDialogs() = default;
    // Reports the answers left unused.
    ~TScriptedDialogs() override;

    // A message box with exactly this text (and, when given, this kind and caption) is answered
    // with `answer`, which must be one of the box's buttons.
    TScriptedDialogs& ExpectMessage(const QString& text, int answer = 1);
    TScriptedDialogs& ExpectMessage(TMsgDlgType type, const QString& text, int answer,
                                    const std::optional<QString>& caption = std::nullopt);
    // The same, matching any text that contains `part`.
    TScriptedDialogs& ExpectMessageContaining(const QString& part, int answer = 1);
    // An input box with this prompt is confirmed with `answer`, or cancelled with nothing.
    TScriptedDialogs& ExpectInput(const QString& prompt, const std::optional<QString>& answer);
    TScriptedDialogs& ExpectOpenFile(const std::optional<QString>& path);
    TScriptedDialogs& ExpectSaveFile(const std::optional<QString>& path);
    // Confirmed with these choices, or cancelled with nothing.
    TScriptedDialogs& ExpectPrinterSetup(const std::optional<TPrintSetup>& choices);

    const QList<TShownDialog>& Shown() const { return shown_; }
    QStringList ShownTexts() const;
    int PendingCount() const { return int(expected_.size()); }
    // Reports every expectation not used yet and forgets it.
    void Verify();

    int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                   const QString& caption = {}) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
    std::optional<QString> OpenFile(const TFileDialogOptions& options) override;
    std::optional<QString> SaveFile(const TFileDialogOptions& options) override;
    bool PrinterSetup(TPrintSetup& setup) override;
    QString ClipboardText() override { return clipboard_; }
    void SetClipboardText(const QString& text) override { clipboard_ = text; }

private:
    struct Expectation {
        TDialogKind kind = TDialogKind::Message;
        std::optional<TMsgDlgType> type;
        QString text;
        bool partial = false;
        std::optional<QString> caption;
        int result = 0;
        std::optional<QString> textAnswer;
        std::optional<TPrintSetup> printAnswer;
        QString describe() const;
    };
    // The next expectation when it matches; otherwise reports the dialog and returns null.
    const Expectation* take(TShownDialog& shown);

    QList<Expectation> expected_;
    Expectation current_;
    QList<TShownDialog> shown_;
    QString clipboard_;
};

// Installs a scripted service for the lifetime of the guard, then puts the previous one back.
class TScopedDialogs {
public:
    TScopedDialogs() : previous_(SetDialogs(&scripted_)) {}
    ~TScopedDialogs() { SetDialogs(previous_); }
    TScopedDialogs(const TScopedDialogs&) = delete;
    TScopedDialogs& operator=(const TScopedDialogs&) = delete;
    TScriptedDialogs& operator*() { return scripted_; }
    TScriptedDialogs* operator->() { return &scripted_; }

private:
    TScriptedDialogs scripted_;
    TDialogs* previous_;
};

} // namespace quira::ui
