/*
 * Builds the base window of report screens, with preview, print and exit on a toolbar and in a
 * menu. Showing the form sets whether preview and print are enabled, by the permission held for
 * the form's name. ExecutaVisualizaFilho and ExecutaImprimeFilho run the stored report handlers
 * through one guarded routine, which refuses a second click while a report is running.
 */
#include "module/forms/C_Print_Form.h"

#include "module/forms/EnterKey.h"
#include "module/forms/FormLook.h"
#include "module/foundation/DatabaseRoutines.h"

#include <QCoreApplication>
#include <QPointer>

namespace quira {

namespace forms {

void ExecutaBotaoRelatorio(ui::TForm& form, bool& running, const ui::TNotifyEvent& handler, QObject* sender)
{
    // Comes before the guard is tested, so even a refused click leaves the form without an active
    // control.
    form.SetActiveControl(nullptr);
    if (running)
        return;
    running = true;
    // The handler may free the form, and the flag passed by TF_Print_Form is a member of it. The
    // QPointer turns null when the form dies, which keeps the writes below off freed memory.
    QPointer<ui::TForm> vivo(&form);
    try {
        if (handler)
            handler(sender);
    } catch (...) {
        if (vivo)
            running = false;
        throw;
    }
    // A click made while the work ran (the second press of a double click) waits in the queue when
    // the work looked at no event; it is taken here, while the guard still stands, so that it is
    // refused rather than run once the work has ended (a boleto printed twice). A failure needs no
    // such care: its error box takes the queued click.
    if (vivo)
        QCoreApplication::processEvents();
    // Tested again because the events just processed may have freed the form too.
    if (vivo)
        running = false;
}

} // namespace forms

namespace {

const QString& printFormClass(const QString& className)
{
    // Called from the constructor's initializer list, so the class is made known before ui::TForm
    // is built. The caller's className passes through unchanged.
    forms::FormClass(QStringLiteral("TF_Print_Form"), QStringLiteral("TForm"));
    return className;
}

} // namespace

TF_Print_Form::TF_Print_Form(QObject* owner, const QString& name, const QString& className)
    : ui::TForm(owner, name, printFormClass(className))
{
    forms::SetBaseFormLook(this, QStringLiteral("Relatorio"), forms::FormBorder::Single);
    SetKeyPreview(true);
    forms::PlaceToolBarStrip(this);
    B_Visualiza = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                                          QStringLiteral("Exibe o relatório no vídeo"));
    B_Imprime = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                        QStringLiteral("Imprime o relatório"));
    ToolButton7 = forms::AddToolBarDivider(ToolBar1, QStringLiteral("ToolButton7"));
    B_Sair = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                     QStringLiteral("Fecha a tela"));
    PrintDialog1 = forms::AddComponent(this, QStringLiteral("PrintDialog1"), QStringLiteral("TPrintDialog"));
    // The options live in this structure, which B_ConfiguraClick hands to the setup dialog.
    PrintDialog1Setup.allowPageNums = true;

    PopupMenu1 = new ui::TPopupMenu(this, QStringLiteral("PopupMenu1"));
    Visualiza1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Visualiza1"), QStringLiteral("&Visualiza"),
                                   ui::ShortCut(Qt::Key_L, Qt::ControlModifier));
    Imprime1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                                 ui::ShortCut(Qt::Key_P, Qt::ControlModifier));
    N1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("N1"), QStringLiteral("-"));
    Sair1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"), ui::ShortCut(Qt::Key_Escape));
    SetPopupMenu(PopupMenu1);

    forms::BindPrintFormEvents(*this);
}

void TF_Print_Form::FormCreate(QObject* sender)
{
    (void)sender;
    ui::Application().ProcessMessages();
    // Done at the create event rather than in the constructor, when descendants' constructors have
    // had their chance to hook the buttons. An override of FormCreate has to call this version to
    // keep the takeover.
    forms::TakeOverReportButtons(*this);
}

void TF_Print_Form::FormShow(QObject* sender)
{
    (void)sender;
    // The lookup uses the instance name given to the constructor, not the class name. One answer
    // governs both buttons, so a user without print permission cannot preview from B_Visualiza
    // either.
    const bool permitted = PermiteImpressao(Name());
    B_Imprime->SetEnabled(permitted);
    B_Visualiza->SetEnabled(permitted);
}

void TF_Print_Form::B_VisualizaClick(QObject* sender)
{
    (void)sender;
}

void TF_Print_Form::B_ImprimeClick(QObject* sender)
{
    (void)sender;
}

bool TF_Print_Form::B_ConfiguraClick(QObject* sender)
{
    (void)sender;
    return ui::Dialogs().PrinterSetup(PrintDialog1Setup);
}

void TF_Print_Form::B_SairClick(QObject* sender)
{
    (void)sender;
    Close();
}

void TF_Print_Form::FormKeyPress(QObject* sender, QChar& key)
{
    (void)sender;
    forms::EnterKeyPress(*this, key, forms::EnterKeyRule::GridStepMemoNext);
}

void TF_Print_Form::ExecutaVisualizaFilho(QObject* sender)
{
    // Shares BotaoClicado with ExecutaImprimeFilho, so a print click during a running preview is
    // refused, and the other way round.
    forms::ExecutaBotaoRelatorio(*this, BotaoClicado, EventoVisualizaFilho, sender);
}

void TF_Print_Form::ExecutaImprimeFilho(QObject* sender)
{
    forms::ExecutaBotaoRelatorio(*this, BotaoClicado, EventoImprimeFilho, sender);
}

} // namespace quira
