#pragma once
// TF_Print_Form: the base of the print-options dialogs. The descendant puts its selection fields
// on the form and binds its own click handlers to B_Visualiza ("&Visualiza", preview) and
// B_Imprime ("&Imprime", print) in its constructor. At creation the base takes those handlers
// over and runs them through a guard: a click while the previous click's work is still running
// (a preview being shown, for instance) does nothing. Before each run the focused editor is left,
// so that what was typed reaches its field.
//
// When shown, both report buttons are enabled by PermiteImpressao of the form's name.

#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

namespace quira {

namespace forms {
// The report-button guard of the print dialogs: leaves the focused control; when `running` is
// set, stops silently; otherwise runs `handler` with `sender` while `running` is set (reset also
// when the handler fails).
void ExecutaBotaoRelatorio(ui::TForm& form, bool& running, const ui::TNotifyEvent& handler, QObject* sender);

// Binds a print dialog's form events and its buttons to the dialog's handlers.
template <class Dialog>
void BindPrintFormEvents(Dialog& d)
{
    d.OnCreate = [&d](QObject* s) { d.FormCreate(s); };
    d.OnShow = [&d](QObject* s) { d.FormShow(s); };
    d.OnKeyPress = [&d](QObject* s, QChar& key) { d.FormKeyPress(s, key); };
    d.B_Visualiza->OnClick = [&d](QObject* s) { d.B_VisualizaClick(s); };
    d.B_Imprime->OnClick = [&d](QObject* s) { d.B_ImprimeClick(s); };
    d.B_Sair->OnClick = [&d](QObject* s) { d.B_SairClick(s); };
}

// At creation a print dialog keeps the click handlers the descendant bound to its report
// buttons and runs them from then on through the guard.
template <class Dialog>
void TakeOverReportButtons(Dialog& d)
{
    d.EventoVisualizaFilho = d.B_Visualiza->OnClick;
    d.EventoImprimeFilho = d.B_Imprime->OnClick;
    d.B_Visualiza->OnClick = [&d](QObject* s) { d.ExecutaVisualizaFilho(s); };
    d.B_Imprime->OnClick = [&d](QObject* s) { d.ExecutaImprimeFilho(s); };
    d.BotaoClicado = false;
}
} // namespace forms

class TF_Print_Form : public ui::TForm {
public:
    explicit TF_Print_Form(QObject* owner, const QString& name = QStringLiteral("F_Print_Form"),
                           const QString& className = QStringLiteral("TF_Print_Form"));

    ui::TPanel* Panel_ToolBar = nullptr;
    ui::TPanel* Panel_TopToolBar = nullptr;
    ui::TToolBar* ToolBar1 = nullptr;
    ui::TBevel* Bevel_Panel = nullptr;
    ui::TSpeedButton* B_Visualiza = nullptr;
    ui::TSpeedButton* B_Imprime = nullptr;
    ui::TToolButton* ToolButton7 = nullptr;
    ui::TSpeedButton* B_Sair = nullptr;
    // The printer dialog (page numbers allowed) and the choices made in it.
    QObject* PrintDialog1 = nullptr;
    ui::TPrintSetup PrintDialog1Setup;
    ui::TPopupMenu* PopupMenu1 = nullptr;
    ui::TMenuItem* Visualiza1 = nullptr;
    ui::TMenuItem* Imprime1 = nullptr;
    ui::TMenuItem* N1 = nullptr;
    ui::TMenuItem* Sair1 = nullptr;

    // A report button's work is running.
    bool BotaoClicado = false;
    // The click handlers the descendant bound to B_Visualiza and B_Imprime.
    ui::TNotifyEvent EventoVisualizaFilho;
    ui::TNotifyEvent EventoImprimeFilho;

    // Takes the report buttons over (descendants call it as inherited from their own).
    virtual void FormCreate(QObject* sender);
    virtual void FormShow(QObject* sender);
    // Empty: the descendant's handlers do the work.
    virtual void B_VisualizaClick(QObject* sender);
    virtual void B_ImprimeClick(QObject* sender);
    // The printer dialog, for a descendant's configuration button; true when confirmed.
    virtual bool B_ConfiguraClick(QObject* sender);
    virtual void B_SairClick(QObject* sender);
    // Enter moves to the next control (grids step a column).
    virtual void FormKeyPress(QObject* sender, QChar& key);

    void ExecutaVisualizaFilho(QObject* sender);
    void ExecutaImprimeFilho(QObject* sender);
};

} // namespace quira
