/*
 * Shows a prepared report in a modal window with page buttons, a page number box, a zoom list and
 * a pop-up menu. Visualiza creates the window, runs Execute, which gives the document to the
 * viewer and waits for the window to close, and then frees it. The controls act on the viewer, and
 * its pageChanged and statusChanged signals bring the number box and the status line up to date.
 * The current page is therefore held by the viewer, and the box mirrors it until the user types.
 * The number box also takes the scrolling keys, so choosing a zoom gives the focus back to it.
 */
#include "module/forms/U_Preview.h"

#include "module/forms/FormLook.h"
#include "platform/base/Errors.h"

#include <QFont>
#include <algorithm>
#include <cmath>

namespace quira {

namespace {

// The static's initialiser runs on the first call alone, so the class is registered once, just
// before the first viewer is built.
const QString& viewerClass()
{
    static const QString name = [] {
        ui::RegisterClass(QStringLiteral("TppViewer"), QStringLiteral("TCustomControl"));
        return QStringLiteral("TppViewer");
    }();
    return name;
}

// Registered once in the same way. The name is passed to the zoom list's constructor, so it must
// be registered by the time that control is created.
const QString& zoomListClass()
{
    static const QString name = [] {
        ui::RegisterClass(QStringLiteral("TAdrockComboBox"), QStringLiteral("TCustomComboBox"));
        return QStringLiteral("TAdrockComboBox");
    }();
    return name;
}

// The preview's own class is registered before the first one exists; a descendant passes its name.
const QString& previewClass(const QString& className)
{
    forms::FormClass(QStringLiteral("TF_Preview"), QStringLiteral("TForm"));
    return className;
}

// The caller gives only the left edge: the buttons are 24 wide and set 26 apart (4, 30, 56, 82),
// so the last one ends at 106, ahead of Label1 at 116.
ui::TSpeedButton* navigationButton(ui::TPanel* panel, const QString& name, const QString& caption,
                                   const QString& hint, int left)
{
    auto* button = new ui::TSpeedButton(panel, name, caption);
    button->SetFlat(true);
    button->SetHint(hint);
    button->SetBounds(left, 4, 24, 24);
    return button;
}

} // namespace

// Wraps the report's page viewer as a form control, so that it can be aligned like the panels and
// still be used directly as a PageViewer.
TppViewer::TppViewer(QWidget* parent, const QString& name)
    : TWidgetControl<report::PageViewer>(parent, name, viewerClass())
{
}

// previewClass runs while the arguments of the base constructor are evaluated, so TF_Preview is
// registered before TForm receives the class name.
TF_Preview::TF_Preview(QObject* owner, const QString& name, const QString& className)
    : ui::TForm(owner, name, previewClass(className))
{
    forms::SetBaseFormLook(this, QStringLiteral("Visualização"), forms::FormBorder::SizeableMaximize);
    setWindowState(Qt::WindowMaximized);
    resize(1024, 700);

    forms::PlaceToolBarStrip(this);
    B_Sair = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                     QStringLiteral("Fechar a janela"));
    B_Imprime = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                        QStringLiteral("Imprimir o relatório"));
    ToolButton7 = forms::AddToolBarDivider(ToolBar1, QStringLiteral("ToolButton7"));

    Panel_Navegacao = new ui::TPanel(this, QStringLiteral("Panel_Navegacao"));
    Panel_Navegacao->SetAlign(ui::alTop);
    Panel_Navegacao->SetHeight(32);
    Panel_Navegacao->SetBevelOuter(ui::bvNone);
    SpeedButton3 = navigationButton(Panel_Navegacao, QStringLiteral("SpeedButton3"), QStringLiteral("|<"),
                                    QStringLiteral("Primeira página"), 4);
    SpeedButton4 = navigationButton(Panel_Navegacao, QStringLiteral("SpeedButton4"), QStringLiteral("<"),
                                    QStringLiteral("Página anterior"), 30);
    SpeedButton5 = navigationButton(Panel_Navegacao, QStringLiteral("SpeedButton5"), QStringLiteral(">"),
                                    QStringLiteral("Próxima página"), 56);
    SpeedButton6 = navigationButton(Panel_Navegacao, QStringLiteral("SpeedButton6"), QStringLiteral(">|"),
                                    QStringLiteral("Última página"), 82);
    Label1 = new ui::TLabel(Panel_Navegacao, QStringLiteral("Label1"), QStringLiteral("Paginação"));
    Label1->SetBounds(116, 9, 60, 16);
    NumEdit1 = new TNumEdit(Panel_Navegacao, QStringLiteral("NumEdit1"));
    NumEdit1->SetBounds(178, 5, 60, 22);
    NumEdit1->SetAlignment(ui::taCenter);
    NumEdit1->SetFontBold(true);
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    NumEdit1->SetValue(1);
    NumEdit1->SetHint(QStringLiteral("Ir para a página ..."));

    Panel_Zoom = new ui::TPanel(Panel_Navegacao, QStringLiteral("Panel_Zoom"));
    Panel_Zoom->SetBevelOuter(ui::bvNone);
    // Bounds count from the parent panel: the zoom list at 44, 3 inside this panel stands at 294,
    // 5 in Panel_Navegacao, level with the number box at top 5.
    Panel_Zoom->SetBounds(250, 2, 220, 28);
    Label2 = new ui::TLabel(Panel_Zoom, QStringLiteral("Label2"), QStringLiteral("Zoom"));
    Label2->SetBounds(4, 7, 36, 16);
    AdrockComboBox1 = new ui::TComboBox(Panel_Zoom, QStringLiteral("AdrockComboBox1"), zoomListClass());
    // The user can pick from the list but not type into it, so AdrockComboBox1Change has to handle
    // just the captions set below.
    AdrockComboBox1->SetStyle(ui::csDropDownList);
    AdrockComboBox1->SetBounds(44, 3, 160, 22);
    AdrockComboBox1->SetHint(QStringLiteral("Zoom"));
    // AdrockComboBox1Change compares the three named captions literally, so a change of wording
    // must be made in both places. Percentages are parsed instead: a new entry "200%" would work
    // without further code.
    AdrockComboBox1->SetItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"),
                               QStringLiteral("Tamanho Normal"), QStringLiteral("10%"), QStringLiteral("25%"),
                               QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                               QStringLiteral("150%")});

    Panel_Status = new ui::TPanel(this, QStringLiteral("Panel_Status"));
    Panel_Status->SetAlign(ui::alBottom);
    Panel_Status->SetHeight(20);
    Panel_Status->SetBevelOuter(ui::bvLowered);
    L_Status = new ui::TLabel(Panel_Status, QStringLiteral("L_Status"));
    L_Status->SetBounds(6, 2, 400, 16);

    ppViewer1 = new TppViewer(this, QStringLiteral("ppViewer1"));
    // Takes the area that the controls aligned to the top and bottom leave free.
    ppViewer1->SetAlign(ui::alClient);
    // Must agree with the first entry of the zoom list, which FormShow selects.
    ppViewer1->setZoomMode(report::PageViewer::ZoomMode::PageWidth);

    PopupMenu1 = new ui::TPopupMenu(this, QStringLiteral("PopupMenu1"));
    Imprime1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("Imprime"),
                                 ui::ShortCut(Qt::Key_P, Qt::ControlModifier));
    N1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("N1"), QStringLiteral("-"));
    Irparapgina1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                                     ui::ShortCut(Qt::Key_G, Qt::ControlModifier));
    Zoom1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Zoom1"), QStringLiteral("Zoom"),
                              ui::ShortCut(Qt::Key_Z, Qt::ControlModifier));
    N3 = new ui::TMenuItem(PopupMenu1, QStringLiteral("N3"), QStringLiteral("-"));
    Sair1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("Sair"), ui::ShortCut(Qt::Key_Escape));
    SetPopupMenu(PopupMenu1);

    OnShow = [this](QObject* s) { FormShow(s); };
    B_Sair->OnClick = [this](QObject* s) { B_SairClick(s); };
    B_Imprime->OnClick = [this](QObject* s) { B_ImprimeClick(s); };
    SpeedButton3->OnClick = [this](QObject* s) { SpeedButton3Click(s); };
    SpeedButton4->OnClick = [this](QObject* s) { SpeedButton4Click(s); };
    SpeedButton5->OnClick = [this](QObject* s) { SpeedButton5Click(s); };
    SpeedButton6->OnClick = [this](QObject* s) { SpeedButton6Click(s); };
    NumEdit1->OnEnter = [this](QObject* s) { NumEdit1Enter(s); };
    NumEdit1->OnExit = [this](QObject* s) { NumEdit1Exit(s); };
    NumEdit1->OnKeyDown = [this](QObject* s, int& key, ui::TShiftState shift) { NumEdit1KeyDown(s, key, shift); };
    AdrockComboBox1->OnChange = [this](QObject* s) { AdrockComboBox1Change(s); };
    Imprime1->OnClick = [this](QObject* s) { Imprime1Click(s); };
    Irparapgina1->OnClick = [this](QObject* s) { Irparapgina1Click(s); };
    Zoom1->OnClick = [this](QObject* s) { Zoom1Click(s); };
    Sair1->OnClick = [this](QObject* s) { Sair1Click(s); };
    // The viewer reports through Qt signals rather than handler members, so the lambdas supply it
    // as the sender. With the form as context object, the connections end when the form is
    // destroyed.
    QObject::connect(ppViewer1, &report::PageViewer::pageChanged, this, [this] { ppViewer1PageChange(ppViewer1); });
    QObject::connect(ppViewer1, &report::PageViewer::statusChanged, this, [this] { ppViewer1StatusChange(ppViewer1); });
}

// The report is prepared before the window appears, so a failure in prepare reaches the caller
// without a window having been shown. Returns when the user closes the preview.
void TF_Preview::Execute(report::Report& report)
{
    ppViewer1->setDocument(report.prepare());
    ShowModal();
}

// The preview belongs to the application object, so without Free a closed preview would stay in
// memory with its owner. It is freed on both paths, and a failure is passed on unchanged after
// that.
void TF_Preview::Visualiza(report::Report& report)
{
    auto* preview = ui::TForm::Create<TF_Preview>(&ui::Application());
    try {
        preview->Execute(report);
    } catch (...) {
        preview->Free();
        throw;
    }
    preview->Free();
}

void TF_Preview::FormShow(QObject* sender)
{
    (void)sender;
    Executed = false;
    // Entry 0 is the page width, the mode the constructor gave the viewer.
    AdrockComboBox1->SetItemIndex(0);
}

void TF_Preview::B_SairClick(QObject* sender)
{
    (void)sender;
    Close();
}

void TF_Preview::B_ImprimeClick(QObject* sender)
{
    (void)sender;
    ppViewer1->print();
}

// The page buttons do not touch the number box; the viewer's pageChanged signal does that through
// ppViewer1PageChange.
void TF_Preview::SpeedButton3Click(QObject*) { ppViewer1->firstPage(); }
void TF_Preview::SpeedButton4Click(QObject*) { ppViewer1->priorPage(); }
void TF_Preview::SpeedButton5Click(QObject*) { ppViewer1->nextPage(); }
void TF_Preview::SpeedButton6Click(QObject*) { ppViewer1->lastPage(); }

// Runs on the viewer's signal and also directly from NumEdit1Exit. The constructor binds no change
// handler to the box, so writing the value here does not send the viewer to a page again.
void TF_Preview::ppViewer1PageChange(QObject* sender)
{
    (void)sender;
    NumEdit1->SetValue(ppViewer1->currentPage());
}

void TF_Preview::ppViewer1StatusChange(QObject* sender)
{
    (void)sender;
    L_Status->SetCaption(ppViewer1->statusText());
}

void TF_Preview::NumEdit1Enter(QObject* sender)
{
    (void)sender;
    // The pages are all laid out before the viewer shows the first one, so the page count is
    // known by the time the user types a page number.
    if (!Executed)
        Executed = true;
}

// Takes the typed page number, both when the focus leaves the box and when Enter is pressed in it.
// A fraction such as 2.5 is refused with an exception before the viewer is touched.
void TF_Preview::NumEdit1Exit(QObject* sender)
{
    (void)sender;
    // Kept as a double until it has been clamped, since converting a number too large for int is
    // undefined. With 12 pages, 40 becomes 12 and -3 becomes 0. The lower bound is 0 rather than 1
    // so that the range stays valid for a document with no pages.
    const double value = NumEdit1->Value();
    if (value != std::floor(value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(NumEdit1->Text()));
    // A number past the last page (or before the first) shows that page, and the box says
    // which one it is, also when the viewer was already there.
    ppViewer1->goToPage(int(std::clamp(value, 0.0, double(ppViewer1->pageCount()))));
    ppViewer1PageChange(ppViewer1);
}

// Lets the user scroll and turn pages while the focus stays in the number box. The position is
// read from the viewer at each key, so nothing is remembered between calls.
void TF_Preview::NumEdit1KeyDown(QObject* sender, int& key, ui::TShiftState shift)
{
    report::PageViewer* v = ppViewer1;
    const int step = v->scrollIncrement();
    // The scroll position at which the page's lower edge meets the window's: a range of 1500 in a
    // window 600 high gives 900. It holds for the page shown when the key was pressed.
    const int bottom = v->verticalRange() - v->clientHeight();
    // An exact comparison: Ctrl together with Shift does not count, and Home and End then move
    // within the page.
    const bool ctrlAlone = shift == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter does the same as leaving the box, but the focus stays there for the next number.
        NumEdit1Exit(sender);
        break;
    case Qt::Key_PageUp:
        // Scrolls up by ten increments until the top is reached, then goes to the bottom of the
        // page before, so reading backwards is continuous. At the top of page 1 nothing happens.
        if (v->verticalPosition() != 0) {
            v->setVerticalPosition(v->verticalPosition() - 10 * step);
        } else if (v->currentPage() > 1) {
            v->priorPage();
            // Computed afresh instead of using bottom, which was measured on the page just left
            // and may not suit this one.
            v->setVerticalPosition(v->verticalRange() - v->clientHeight());
        }
        break;
    case Qt::Key_PageDown:
        // The page turns only from exactly the bottom position; from anywhere else the key
        // scrolls, by 80 when the increment is 8. On the last page the bottom is the end.
        if (v->verticalPosition() == bottom) {
            if (v->currentPage() < v->pageCount()) {
                v->nextPage();
                v->setVerticalPosition(0);
            }
        } else {
            v->setVerticalPosition(v->verticalPosition() + 10 * step);
        }
        break;
    case Qt::Key_End:
        // Ctrl+End goes to the last page, End alone to the foot of the current one; Home below
        // mirrors this.
        if (ctrlAlone)
            v->lastPage();
        else
            v->setVerticalPosition(bottom);
        break;
    case Qt::Key_Home:
        if (ctrlAlone)
            v->firstPage();
        else
            v->setVerticalPosition(0);
        break;
    // The arrow keys move by one increment, a tenth of what the page keys scroll.
    case Qt::Key_Left:
        v->setHorizontalPosition(v->horizontalPosition() - step);
        break;
    case Qt::Key_Right:
        v->setHorizontalPosition(v->horizontalPosition() + step);
        break;
    case Qt::Key_Up:
        v->setVerticalPosition(v->verticalPosition() - step);
        break;
    case Qt::Key_Down:
        v->setVerticalPosition(v->verticalPosition() + step);
        break;
    default:
        break;
    }
}

// Works from the entry's text and not its index, so entries can be added or moved, as long as the
// page width stays first for FormShow.
void TF_Preview::AdrockComboBox1Change(QObject* sender)
{
    (void)sender;
    using Zoom = report::PageViewer::ZoomMode;
    const QString text = AdrockComboBox1->Text();
    if (text == QLatin1String("Largura da Página")) {
        ppViewer1->setZoomMode(Zoom::PageWidth);
    } else if (text == QLatin1String("Página Inteira")) {
        ppViewer1->setZoomMode(Zoom::WholePage);
    } else if (text == QLatin1String("Tamanho Normal")) {
        ppViewer1->setZoomPercentage(100);
    } else if (text.endsWith(u'%')) {
        // The sign is cut off and the rest read as a number: "75%" gives 75.
        ppViewer1->setZoomPercentage(text.chopped(1).toInt());
    }
    // Gives the focus back to the number box, because its key handler is what scrolls the viewer;
    // left in the list, the arrow keys would change the zoom.
    NumEdit1->SetFocus();
}

// The print and exit items press the toolbar buttons instead of repeating their code, so a change
// to a button's handler applies to the menu and its shortcut as well.
void TF_Preview::Imprime1Click(QObject*) { B_Imprime->Click(); }
void TF_Preview::Irparapgina1Click(QObject*) { NumEdit1->SetFocus(); }
// When the number box had the focus, moving it to the list runs NumEdit1Exit, so a page number
// typed there is taken first.
void TF_Preview::Zoom1Click(QObject*) { AdrockComboBox1->SetFocus(); }
void TF_Preview::Sair1Click(QObject*) { B_Sair->Click(); }

} // namespace quira
