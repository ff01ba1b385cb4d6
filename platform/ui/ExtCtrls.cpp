/*
 * Builds form controls on Qt widgets that share the TWidgetControl base. User actions arrive as Qt
 * signals or event overrides and pass through UserClick(), UserChange(), RunHandler() or a
 * TEventScope, while setters store a field and rerun one refresh method, such as updateMargins(),
 * updateStyle(), updateTabs() or refreshText(). The tool bar and the page control place their
 * children themselves, and the flags arranging_ and updating_ keep the Qt events this causes from
 * starting the work again. The numeric edits keep text and number apart: TCurrencyEdit uses
 * editing_ to decide which one counts, and TSpinEdit reads its text each time.
 */
#include "platform/ui/ExtCtrls.h"

#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"
#include "platform/ui/Forms.h"

#include <QAction>
#include <QCalendarWidget>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace quira::ui {

namespace {

// Draws one ring, one pixel wide. Raised puts the light colour at the top and left and the shadow
// at the bottom and right; lowered swaps them. The second pair is drawn last and so owns the two
// corners where the colours meet.
void drawBevelRect(QPainter& p, QRect r, TBevelCut cut)
{
    // bvSpace paints nothing here but still takes up room, because updateMargins() counts every
    // cut other than bvNone.
    if (cut == bvNone || cut == bvSpace)
        return;
    const QColor light = clBtnHighlight.ToQColor();
    const QColor shadow = clBtnShadow.ToQColor();
    const QColor topLeft = cut == bvRaised ? light : shadow;
    const QColor bottomRight = cut == bvRaised ? shadow : light;
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TPanel

TPanel::TPanel(QWidget* parent, const QString& name, const QString& className)
    : TWidgetControl<QFrame>(parent, name, className)
{
    SetColor(clBtnFace);
    updateMargins();
}

void TPanel::updateMargins()
{
    // One bevel width for each bevel in use: both bevels at width 2 give a margin of 4 on each
    // side. The client area changes with it, so the children are aligned again.
    const int w = (bevelOuter_ != bvNone ? bevelWidth_ : 0) + (bevelInner_ != bvNone ? bevelWidth_ : 0);
    setContentsMargins(w, w, w, w);
    AlignControls();
    update();
}

void TPanel::SetBevelOuter(TBevelCut cut)
{
    bevelOuter_ = cut;
    updateMargins();
}

void TPanel::SetBevelInner(TBevelCut cut)
{
    bevelInner_ = cut;
    updateMargins();
}

void TPanel::SetBevelWidth(int width)
{
    // Zero and negative widths become 1; bvNone is the way to remove a bevel.
    bevelWidth_ = std::max(1, width);
    updateMargins();
}

void TPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    QRect r = rect().adjusted(0, 0, -1, -1);
    // Each ring shrinks the rectangle, so the inner bevel goes on where the outer one stopped.
    // With width 2 the outer rings lie at offsets 0 and 1 and the inner ones at 2 and 3, which
    // fills the margin set in updateMargins().
    for (int i = 0; i < bevelWidth_ && bevelOuter_ != bvNone; ++i) {
        drawBevelRect(p, r, bevelOuter_);
        r.adjust(1, 1, -1, -1);
    }
    for (int i = 0; i < bevelWidth_ && bevelInner_ != bvNone; ++i) {
        drawBevelRect(p, r, bevelInner_);
        r.adjust(1, 1, -1, -1);
    }
    if (!Caption().isEmpty()) {
        Qt::Alignment a = Qt::AlignVCenter;
        a |= alignment_ == taLeftJustify ? Qt::AlignLeft : alignment_ == taRightJustify ? Qt::AlignRight : Qt::AlignHCenter;
        p.setPen(palette().color(QPalette::WindowText));
        // contentsRect() excludes the bevel margins, so the caption stays clear of the rings.
        p.drawText(contentsRect(), int(a), Caption());
    }
}

void TPanel::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    // Releasing outside the panel is no click, so the user can still back out by dragging away.
    if (rect().contains(event->position().toPoint()))
        UserClick();
}

// ---------------------------------------------------------------------------------------------
// TBevel

TBevel::TBevel(QWidget* parent, const QString& name, const QString& className)
    : TWidgetControl<QWidget>(parent, name, className)
{
    // A bevel is decoration: mouse events pass through it to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::paintEvent(QPaintEvent*)
{
    if (shape_ == bsSpacer)
        return;
    QPainter p(this);
    const QColor first = (style_ == bsLowered ? clBtnShadow : clBtnHighlight).ToQColor();
    const QColor second = (style_ == bsLowered ? clBtnHighlight : clBtnShadow).ToQColor();
    const QRect r = rect().adjusted(0, 0, -1, -1);
    // A line is two pixels thick, y and y + 1, in the two colours. This gives a groove when
    // lowered and a ridge when raised.
    auto hline = [&](int y) {
        p.setPen(first);
        p.drawLine(r.left(), y, r.right(), y);
        p.setPen(second);
        p.drawLine(r.left(), y + 1, r.right(), y + 1);
    };
    auto vline = [&](int x) {
        p.setPen(first);
        p.drawLine(x, r.top(), x, r.bottom());
        p.setPen(second);
        p.drawLine(x + 1, r.top(), x + 1, r.bottom());
    };
    switch (shape_) {
    case bsBox:
        drawBevelRect(p, r, style_ == bsLowered ? bvLowered : bvRaised);
        break;
    case bsFrame:
        // A ring of the opposite cut, one pixel further in, turns the box into an etched frame.
        drawBevelRect(p, r, style_ == bsLowered ? bvLowered : bvRaised);
        drawBevelRect(p, r.adjusted(1, 1, -1, -1), style_ == bsLowered ? bvRaised : bvLowered);
        break;
    case bsTopLine: hline(r.top()); break;
    // Starts one pixel higher because hline() also paints the row below: with r.bottom() at 20 it
    // uses rows 19 and 20. bsRightLine does the same with columns.
    case bsBottomLine: hline(r.bottom() - 1); break;
    case bsLeftLine: vline(r.left()); break;
    case bsRightLine: vline(r.right() - 1); break;
    case bsSpacer: break;
    }
}

// ---------------------------------------------------------------------------------------------
// TImage

TImage::TImage(QWidget* parent, const QString& name, const QString& className)
    : TWidgetControl<QLabel>(parent, name, className)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

bool TImage::LoadFromFile(const QString& fileName)
{
    // Loaded into a local pixmap first, so a file that cannot be read leaves the current picture
    // in place.
    QPixmap p;
    if (!p.load(fileName))
        return false;
    SetPicture(p);
    return true;
}

void TImage::SetPicture(const QPixmap& picture)
{
    picture_ = picture;
    refresh();
}

void TImage::SetStretch(bool stretch)
{
    stretch_ = stretch;
    refresh();
}

void TImage::SetCenter(bool center)
{
    // Shows no effect while stretch_ is on, since the scaled picture then fills the label.
    center_ = center;
    setAlignment(center ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
}

void TImage::refresh()
{
    // Qt scales when painting, so picture_ keeps its original size and turning stretch off again
    // loses no detail.
    setScaledContents(stretch_);
    setPixmap(picture_);
}

void TImage::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint()))
        UserClick();
}

// ---------------------------------------------------------------------------------------------
// TSpeedButton

TSpeedButton::TSpeedButton(QWidget* parent, const QString& name, const QString& caption, const QString& className)
    : TWidgetControl<QToolButton>(parent, name, className)
{
    setAutoRaise(true);
    // A click leaves the focus in the field being edited, so that field is not exited by pressing
    // the button.
    setFocusPolicy(Qt::NoFocus);
    SetCaption(caption);
    updateStyle();
    connect(this, &QAbstractButton::clicked, this, [this] { UserClick(); });
}

void TSpeedButton::ApplyCaption(const QString& caption)
{
    setText(caption);
    updateStyle();
}

void TSpeedButton::SetGlyph(const QIcon& glyph)
{
    setIcon(glyph);
    updateStyle();
}

void TSpeedButton::SetLayout(TButtonLayout layout)
{
    layout_ = layout;
    updateStyle();
}

// The style depends on icon, text and layout together, so a setter that touches one of them must
// end here. Without an icon the text style applies, even for an empty caption; the layout matters
// when both are present.
void TSpeedButton::updateStyle()
{
    if (icon().isNull())
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    else if (text().isEmpty())
        setToolButtonStyle(Qt::ToolButtonIconOnly);
    else if (layout_ == blGlyphTop || layout_ == blGlyphBottom)
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    else
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void TSpeedButton::SetDown(bool down)
{
    // Must come before setChecked(), which Qt ignores on a button that is not checkable. Outside a
    // group the button is checkable just while it is down, so SetDown(false) makes it a plain
    // button again.
    setCheckable(groupIndex_ != 0 || down);
    setChecked(down);
}

void TSpeedButton::SetGroupIndex(int index)
{
    groupIndex_ = index;
    // Index 0 turns it back into a plain push button, and Qt then drops its checked state.
    setCheckable(index != 0);
}

// ---------------------------------------------------------------------------------------------
// TToolBar, TToolButton

TToolBar::TToolBar(QWidget* parent, const QString& name, const QString& className)
    : TWidgetControl<QFrame>(parent, name, className)
{
    SetColor(clBtnFace);
}

void TToolBar::SetButtonHeight(int height)
{
    buttonHeight_ = height;
    ArrangeButtons();
}

void TToolBar::SetButtonWidth(int width)
{
    buttonWidth_ = width;
    ArrangeButtons();
}

// Lays the visible controls in a single row from the left, without gaps or wrapping. Hidden ones
// are skipped and leave no hole.
void TToolBar::ArrangeButtons()
{
    // setGeometry() can set off events that lead back here; the flag drops such nested calls.
    if (arranging_)
        return;
    arranging_ = true;
    int x = contentsRect().left();
    const int y = contentsRect().top();
    for (TControl* c : Controls()) {
        if (!c->Visible())
            continue;
        int w = c->Width();
        int h = c->Height();
        if (auto* tb = dynamic_cast<TToolButton*>(c)) {
            h = buttonHeight_;
            // A separator keeps its own width if that lies above 0 and below the button width, and
            // gets 8 otherwise. With buttons 23 wide, a width of 12 stays, while 0 or 40 becomes
            // 8.
            w = tb->IsSeparator() ? std::max(1, c->Width() > 0 && c->Width() < buttonWidth_ ? c->Width() : 8) : buttonWidth_;
        } else if (dynamic_cast<TSpeedButton*>(c)) {
            // Speed buttons take the bar's button size; controls of other classes keep the size
            // they have.
            w = buttonWidth_;
            h = buttonHeight_;
        }
        c->Widget()->setGeometry(x, y, w, h);
        x += w;
    }
    arranging_ = false;
}

bool TToolBar::event(QEvent* event)
{
    // Qt processes the event first, so the row is computed from the state after the change.
    const bool result = QFrame::event(event);
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved
        || event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        ArrangeButtons();
    return result;
}

void TToolBar::resizeEvent(QResizeEvent* event)
{
    TWidgetControl<QFrame>::resizeEvent(event);
    ArrangeButtons();
}

TToolButton::TToolButton(QWidget* parent, const QString& name, const QString& className)
    : TWidgetControl<QToolButton>(parent, name, className)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A separator is a tool button too, so its click has to be stopped here.
        if (!IsSeparator())
            UserClick();
    });
}

void TToolButton::SetStyle(TToolButtonStyle style)
{
    style_ = style;
    setCheckable(style == tbsCheck);
    setEnabled(!IsSeparator() && Enabled());
    // Only shrinks: 30 becomes 8, while 5 stays 5 and ArrangeButtons() then respects it.
    if (IsSeparator() && Width() > 8)
        SetWidth(8);
    // The width may have changed, so the buttons to the right have to move. With another kind of
    // parent there is no row to rearrange.
    if (auto* bar = dynamic_cast<TToolBar*>(parentWidget()))
        bar->ArrangeButtons();
    update();
}

void TToolButton::paintEvent(QPaintEvent* event)
{
    if (!IsSeparator()) {
        QToolButton::paintEvent(event);
        return;
    }
    // A plain separator remains an empty gap. The divider has a two-colour line near the middle,
    // at columns 3 and 4 for a width of 8, with two free pixels above and below.
    if (style_ == tbsDivider) {
        QPainter p(this);
        const int x = width() / 2 - 1;
        p.setPen(clBtnShadow.ToQColor());
        p.drawLine(x, 2, x, height() - 3);
        p.setPen(clBtnHighlight.ToQColor());
        p.drawLine(x + 1, 2, x + 1, height() - 3);
    }
}

// ---------------------------------------------------------------------------------------------
// TPageControl, TTabSheet

TTabSheet::TTabSheet(TPageControl* pageControl, const QString& name, const QString& caption, const QString& className)
    : TWidgetControl<QWidget>(pageControl, name, className), pageControl_(pageControl)
{
    // Set before the page is added, because addPage() builds the tabs from Caption().
    TControl::SetCaption(caption);
    if (pageControl_)
        pageControl_->addPage(this);
}

int TTabSheet::PageIndex() const
{
    // Counts pages with hidden tabs as well, so it can differ from the position in the tab bar.
    // Without a page control it is -1.
    return pageControl_ ? int(pageControl_->pages_.indexOf(const_cast<TTabSheet*>(this))) : -1;
}

void TTabSheet::SetTabVisible(bool visible)
{
    // Only the tab comes or goes: the page is neither shown, hidden nor replaced as the active one
    // here.
    tabVisible_ = visible;
    if (pageControl_)
        pageControl_->updateTabs();
}

void TTabSheet::ApplyCaption(const QString&)
{
    if (pageControl_)
        pageControl_->updateTabs();
}

TPageControl::TPageControl(QWidget* parent, const QString& name, const QString& className)
    : TWidgetControl<QWidget>(parent, name, className)
{
    SetTabStop(true);
    setFocusPolicy(Qt::StrongFocus);
    tabBar_ = new QTabBar(this);
    // The page control itself takes the keyboard focus, not the tab bar inside it.
    tabBar_->setFocusPolicy(Qt::NoFocus);
    tabBar_->setDrawBase(true);
    connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) {
        // Qt emits this signal for changes made by code too. updating_ filters those of
        // updateTabs(), and a negative index means that no tab is left.
        if (updating_ || index < 0)
            return;
        // The page comes from the tab's data because the tab index skips hidden pages and so does
        // not index pages_.
        auto* page = static_cast<TTabSheet*>(tabBar_->tabData(index).value<void*>());
        SelectPageByUser(page);
    });
}

void TPageControl::addPage(TTabSheet* page)
{
    pages_.append(page);
    // The first page becomes the active one; later pages start hidden until they are selected.
    if (!active_) {
        active_ = page;
        page->show();
    } else {
        page->hide();
    }
    updateTabs();
    layoutPages();
}

void TPageControl::removePage(TTabSheet* page)
{
    pages_.removeAll(page);
    // value(0) gives null for an empty list, where first() would not be allowed. The page is taken
    // off the list but not deleted.
    if (active_ == page)
        active_ = pages_.value(0);
    updateTabs();
}

QList<TTabSheet*> TPageControl::VisibleTabs() const
{
    QList<TTabSheet*> list;
    for (TTabSheet* p : pages_)
        if (p->TabVisible())
            list << p;
    return list;
}

void TPageControl::updateTabs()
{
    // Removing and adding tabs moves Qt's current tab several times. Without the flag each move
    // would count as a choice by the user and run OnChanging and Change().
    updating_ = true;
    while (tabBar_->count() > 0)
        tabBar_->removeTab(0);
    for (TTabSheet* p : VisibleTabs()) {
        const int i = tabBar_->addTab(p->Caption());
        tabBar_->setTabData(i, QVariant::fromValue<void*>(p));
        // Qt makes the first added tab current on its own, so the active page's tab must be chosen
        // explicitly.
        if (p == active_)
            tabBar_->setCurrentIndex(i);
    }
    if (!active_ || !active_->TabVisible())
        tabBar_->setCurrentIndex(-1);
    updating_ = false;
}

// Null is accepted and leaves no page active; a page of another control is ignored. No change
// event comes from here: SelectPageByUser() adds that for the user's choices.
void TPageControl::SetActivePage(TTabSheet* page)
{
    if (page && !pages_.contains(page))
        return;
    if (page == active_)
        return;
    // Leaving a page whose control has the focus moves the focus out of it first.
    if (TForm* form = FormOf(this); form && active_ && form->ActiveControl()
        && active_->isAncestorOf(form->ActiveControl()->Widget()) && form->Active())
        form->SetActiveControl(this->CanFocus() ? this : nullptr);
    // The old page goes before the new one appears, so the two are never visible together. active_
    // has to be set before updateTabs(), which reads it to pick the tab.
    if (active_)
        active_->SetVisible(false);
    active_ = page;
    if (active_)
        active_->SetVisible(true);
    updateTabs();
    layoutPages();
}

void TPageControl::SelectPageByUser(TTabSheet* page)
{
    RunHandler([this, page] {
        bool allow = true;
        if (OnChanging)
            OnChanging(this, allow);
        if (!allow) {
            // Qt has already moved to the clicked tab by now. Rebuilding selects the tab of the
            // page that is still active, which undoes the move.
            updateTabs();
            return;
        }
        SetActivePage(page);
        Change();
    });
}

void TPageControl::layoutPages()
{
    const int tabHeight = tabBar_->sizeHint().height();
    tabBar_->setGeometry(0, 0, width(), tabHeight);
    // A control lower than its tabs gives pages of height 0 rather than a negative one. Hidden
    // pages are resized too, so they fit when they are shown.
    const QRect area(0, tabHeight, width(), std::max(0, height() - tabHeight));
    for (TTabSheet* p : pages_)
        p->setGeometry(area);
}

void TPageControl::resizeEvent(QResizeEvent* event)
{
    TWidgetControl<QWidget>::resizeEvent(event);
    layoutPages();
}

// ---------------------------------------------------------------------------------------------
// TListView

TListView::TListView(QWidget* parent, const QString& name, const QString& className)
    : TWidgetControl<QTreeWidget>(parent, name, className)
{
    SetTabStop(true);
    SetColor(clWindow);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    // A QTreeWidget starts with one column; removing it lets AddColumn() begin at index 0.
    setColumnCount(0);
    setHeaderHidden(false);
    connect(this, &QTreeWidget::itemClicked, this, [this] { UserClick(); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] {
        RunHandler([this] {
            if (OnDblClick)
                OnDblClick(this);
        });
    });
    // Qt emits this for SetItemIndex() as well as for the mouse and the keyboard, so UserChange()
    // follows both.
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { UserChange(); });
}

void TListView::SetViewStyle(TViewStyle style)
{
    viewStyle_ = style;
    setHeaderHidden(style != vsReport);
}

void TListView::AddColumn(const QString& caption, int width)
{
    const int index = columnCount();
    // Grown first, because Qt ignores a width for a column that does not exist yet.
    setColumnCount(index + 1);
    headerItem()->setText(index, caption);
    setColumnWidth(index, width);
}

QString TListView::ColumnCaption(int index) const
{
    return headerItem()->text(index);
}

int TListView::AddItem(const QString& caption, const QStringList& subItems)
{
    // Constructing the item with the tree as parent appends it and makes the tree its owner.
    // subItems[0] goes to column 1, since the caption holds column 0.
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, caption);
    for (int i = 0; i < subItems.size(); ++i)
        item->setText(i + 1, subItems[i]);
    // Qt draws a check box only for an item that has a check state, so new rows need one
    // explicitly.
    if (checkboxes_)
        item->setCheckState(0, Qt::Unchecked);
    return topLevelItemCount() - 1;
}

QString TListView::ItemCaption(int index) const
{
    const QTreeWidgetItem* item = topLevelItem(index);
    return item ? item->text(0) : QString();
}

QStringList TListView::SubItems(int index) const
{
    QStringList list;
    if (const QTreeWidgetItem* item = topLevelItem(index))
        for (int c = 1; c < std::max(columnCount(), item->columnCount()); ++c)
            list << item->text(c);
    return list;
}

// subIndex 0 is column 1. A row that does not exist is ignored.
void TListView::SetSubItem(int index, int subIndex, const QString& text)
{
    if (QTreeWidgetItem* item = topLevelItem(index))
        item->setText(subIndex + 1, text);
}

void TListView::DeleteItem(int index)
{
    // Taking the item out hands it to the caller, hence the delete. An invalid index gives null,
    // which delete accepts.
    delete takeTopLevelItem(index);
}

void TListView::Clear()
{
    clear();
}

int TListView::ItemIndex() const
{
    return currentItem() ? indexOfTopLevelItem(currentItem()) : -1;
}

void TListView::SetItemIndex(int index)
{
    // An index without a row, such as -1, passes null and leaves no current item.
    setCurrentItem(topLevelItem(index));
}

void TListView::SetCheckboxes(bool checkboxes)
{
    // Turning check boxes on clears every mark, even if they were on before. Turning them off
    // removes the state altogether, since an unchecked state would still draw an empty box.
    checkboxes_ = checkboxes;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (checkboxes)
            topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        else
            topLevelItem(i)->setData(0, Qt::CheckStateRole, QVariant());
    }
}

bool TListView::ItemChecked(int index) const
{
    const QTreeWidgetItem* item = topLevelItem(index);
    // False for a missing row and for one without a check box.
    return item && item->checkState(0) == Qt::Checked;
}

void TListView::SetItemChecked(int index, bool checked)
{
    if (QTreeWidgetItem* item = topLevelItem(index))
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

// ---------------------------------------------------------------------------------------------
// TDateEdit

TDateEdit::TDateEdit(QWidget* parent, const QString& name, const QString& className)
    : TMaskEdit(parent, name, className)
{
    SetEditMask(QStringLiteral("!99/99/9999;1; "));
    QAction* pick = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    connect(pick, &QAction::triggered, this, [this] { ShowCalendar(); });
}

// The mask can leave its slashes in text() when nothing has been typed, so only digits count: "  /
// /    " is empty and "1 /  /    " is not.
bool TDateEdit::IsEmpty() const
{
    for (QChar c : text())
        if (c.isDigit())
            return false;
    return true;
}

// An empty field gives an invalid QDate without an error. ExitFocus() relies on strToDate()
// throwing when the text is no date.
QDate TDateEdit::Date() const
{
    if (IsEmpty())
        return {};
    return quira::strToDate(text().trimmed());
}

void TDateEdit::SetDate(const QDate& date)
{
    SetText(date.isValid() ? quira::dateToStr(date) : QString());
}

void TDateEdit::ExitFocus()
{
    // Checked before the base class handles the exit, so an exception skips that step. Selecting
    // the text lets the user type over it, and an empty field passes.
    if (checkOnExit_ && !IsEmpty()) {
        try {
            (void)Date();
        } catch (...) {
            selectAll();
            throw;
        }
    }
    TMaskEdit::ExitFocus();
}

void TDateEdit::ShowCalendar()
{
    if (ReadOnly())
        return;
    auto* popup = new QCalendarWidget;
    // The calendar has no parent, so closing it, by choosing a date or by clicking elsewhere, is
    // what frees it.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setWindowFlags(Qt::Popup);
    QDate current;
    // Text that cannot be read as a date does not stop the calendar; it then opens without a
    // preselected date.
    try {
        current = Date();
    } catch (const quira::Exception&) {
    }
    if (current.isValid())
        popup->setSelectedDate(current);
    // The edit is the connection's context, so Qt drops the connection if the edit is destroyed
    // while the calendar is open.
    connect(popup, &QCalendarWidget::clicked, this, [this, popup](const QDate& date) {
        RunHandler([this, date] { SetDate(date); });
        popup->close();
    });
    // The popup is a window of its own and needs screen coordinates: the lower left corner of the
    // edit.
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
}

// ---------------------------------------------------------------------------------------------
// TCurrencyEdit

TCurrencyEdit::TCurrencyEdit(QWidget* parent, const QString& name, const QString& className)
    : TEdit(parent, name, className)
{
    SetAlignment(taRightJustify);
    refreshText();
}

// Outside editing this is the stored number. During editing it is parsed from the text on each
// call, not yet rounded, and unreadable text counts as 0.
double TCurrencyEdit::Value() const
{
    if (!editing_)
        return value_;
    double v = 0;
    return ReadText(v) ? v : 0;
}

// Accepts the display format as well as typed text: "R$ 1.234,56" loses the symbol and the space,
// passes the grouping test and is parsed as "1234,56". False means that the text is no amount.
bool TCurrencyEdit::ReadText(double& value) const
{
    QString t = text();
    t.remove(QStringLiteral("R$"));
    t.remove(QLatin1Char(' '));
    value = 0;
    if (t.contains(QLatin1Char('.'))) {
        // A point only groups thousands ("1.234,56"); "12.34" is an amount written the other
        // way and is not read as 1.234,00.
        static const QRegularExpression grouped(QStringLiteral("^\\s*-?\\d{1,3}(\\.\\d{3})+(,\\d*)?\\s*$"));
        if (!grouped.match(t).hasMatch())
            return false;
        t.remove(QLatin1Char('.'));
    }
    // An empty field or one just begun counts as a valid 0, so half-typed input is no error.
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String(","))
        return true;
    return quira::tryStrToFloat(t, value);
}

double TCurrencyEdit::Rounded(double value) const
{
    const double factor = std::pow(10.0, decimals_);
    // Halves go away from zero: with two decimals 0.125 becomes 12.5, then 13, then 0.13, and
    // -0.125 gives -0.13.
    const double rounded = std::round(value * factor) / factor;
    return rounded == 0 ? 0 : rounded;   // no negative zero
}

void TCurrencyEdit::setValueSilently(double value)
{
    value_ = Rounded(value);
    // While the user edits, the plain text stays; otherwise the display format.
    editing_ = Focused();
    refreshText();
}

void TCurrencyEdit::SetValue(double value)
{
    const QString before = text();
    setValueSilently(value);
    // The texts are compared, not the numbers: going from 1 to 1.001 with two decimals shows the
    // same text and raises no change event.
    if (text() != before) {
        TEventScope scope;
        Change();
    }
}

void TCurrencyEdit::SetDecimalPlaces(int decimals)
{
    decimals_ = std::clamp(decimals, 0, 10);
    // Rounds the current value again: 1.239 becomes 1.24 with two decimals. Raising the number
    // later does not bring the lost digit back.
    SetValue(Value());
}

void TCurrencyEdit::SetDisplayFormat(const QString& format)
{
    displayFormat_ = format;
    refreshText();
}

QString TCurrencyEdit::DisplayText() const
{
    QString picture = displayFormat_;
    // Two decimals give ",0.00" and none gives ",0". refreshText() uses the same pictures without
    // the leading comma while the user is editing.
    if (picture.isEmpty())
        picture = decimals_ > 0 ? QStringLiteral(",0.") + QString(decimals_, QLatin1Char('0')) : QStringLiteral(",0");
    return quira::formatFloat(picture, value_);
}

void TCurrencyEdit::refreshText()
{
    if (editing_) {
        const QString picture = decimals_ > 0 ? QStringLiteral("0.") + QString(decimals_, QLatin1Char('0')) : QStringLiteral("0");
        setTextSilently(quira::formatFloat(picture, value_));
    } else {
        setTextSilently(DisplayText());
    }
}

void TCurrencyEdit::EnterFocus()
{
    // Set first, because refreshText() picks the plain or the display form by this flag.
    editing_ = true;
    refreshText();
    TEdit::EnterFocus();
}

void TCurrencyEdit::ExitFocus()
{
    // Must be read while editing_ is still true; afterwards Value() would return the old number
    // and the typed text would be lost.
    value_ = Rounded(Value());
    editing_ = false;
    refreshText();
    TEdit::ExitFocus();
}

void TCurrencyEdit::KeyPress(QChar& key)
{
    // The base class sees the key first and may cancel it by making it null. Below, a null key
    // likewise means that nothing is inserted.
    TEdit::KeyPress(key);
    if (key.isNull())
        return;
    const char16_t k = key.unicode();
    if (k < 32)
        return;   // Backspace, Enter, the clipboard keys
    // From the first typed character on, Value() has to read the text instead of the stored
    // number.
    editing_ = true;
    if (k == '.' || k == ',') {
        // The selected text goes with the key: its comma does not count.
        QString kept = text();
        if (hasSelectedText())
            kept.remove(selectionStart(), selectedText().size());
        // One comma at most, and none without decimals. In "12,5" with ",5" selected, `kept` is
        // "12", so a new comma is accepted; a typed point is turned into a comma below.
        if (decimals_ == 0 || kept.contains(QLatin1Char(','))) {
            Beep();
            key = QChar();
            return;
        }
        key = QLatin1Char(',');
        return;
    }
    // The minus sign is let through at any position; whether the result is a number is decided in
    // ReadText().
    if (k == '-' || (k >= '0' && k <= '9'))
        return;
    Beep();
    key = QChar();
}

// ---------------------------------------------------------------------------------------------
// TSpinEdit

TSpinEdit::TSpinEdit(QWidget* parent, const QString& name, const QString& className)
    : TEdit(parent, name, className)
{
    SetAlignment(taRightJustify);
    auto botao = [this](Qt::ArrowType seta, int passos) {
        auto* b = new QToolButton(this);
        b->setArrowType(seta);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        // Set explicitly because a child widget would otherwise inherit the text cursor of the
        // edit.
        b->setCursor(Qt::ArrowCursor);
        connect(b, &QToolButton::clicked, this, [this, passos] {
            TEventScope scope;
            Step(passos);
        });
        return b;
    };
    up_ = botao(Qt::UpArrow, 1);
    down_ = botao(Qt::DownArrow, -1);
    // Equals the button width used in resizeEvent(), so the text does not run beneath the arrows;
    // change both together.
    setTextMargins(0, 0, 16, 0);
}

// Tells three cases apart: empty text is true with `empty` set, a number is true, and anything
// else is false. Numbers too large for an int are among the last, and `value` is then 0.
bool TSpinEdit::ReadText(int& value, bool& empty) const
{
    const QString t = text().trimmed();
    value = 0;
    empty = t.isEmpty();
    if (empty)
        return true;
    bool ok = false;
    value = t.toInt(&ok);
    return ok;
}

int TSpinEdit::Value() const
{
    int v = 0;
    bool empty = false;
    return ReadText(v, empty) ? v : 0;
}

// Limits apply here and so in Step(), but not to typed text: Value() can return a number outside
// the range until one of them runs.
void TSpinEdit::SetValue(int value)
{
    SetText(QString::number(clamp(value)));
}

int TSpinEdit::clamp(int value) const
{
    // Both limits at 0 mean no limits. With 1 and 12, 15 becomes 12 and -3 becomes 1.
    if (minValue_ == 0 && maxValue_ == 0)
        return value;
    return std::max(minValue_, std::min(maxValue_, value));
}

void TSpinEdit::Step(int steps)
{
    if (!CanStep())
        return;
    // Empty or unreadable text counts as 0. With an increment of 5, one step down from 12 gives 7,
    // subject to the limits.
    SetValue(Value() + steps * increment_);
    SelectAll();
}

void TSpinEdit::KeyPress(QChar& key)
{
    TEdit::KeyPress(key);
    if (key.isNull())
        return;
    const char16_t k = key.unicode();
    if (k < 32 || k == '-' || (k >= '0' && k <= '9'))
        return;
    Beep();
    key = QChar();
}

void TSpinEdit::KeyDown(int& key, TShiftState shift)
{
    TEdit::KeyDown(key, shift);
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        Step(key == Qt::Key_Up ? 1 : -1);
        // Zeroed to mark the arrow key as used up.
        key = 0;
    }
}

void TSpinEdit::resizeEvent(QResizeEvent* event)
{
    TEdit::resizeEvent(event);
    const int h = height() / 2;
    up_->setGeometry(width() - 16, 0, 16, h);
    // The lower button takes the odd pixel: a height of 21 gives 10 and 11.
    down_->setGeometry(width() - 16, h, 16, height() - h);
}

void TSpinEdit::wheelEvent(QWheelEvent* event)
{
    // Without the focus the wheel does not step the value, so scrolling past the field leaves it
    // unchanged.
    if (!hasFocus()) {
        TEdit::wheelEvent(event);
        return;
    }
    const int delta = event->angleDelta().y();
    if (delta != 0) {
        TEventScope scope;
        // One step for each wheel event, however large the movement.
        Step(delta > 0 ? 1 : -1);
    }
    event->accept();
}

// ---------------------------------------------------------------------------------------------

TTimer::TTimer(QObject* owner, const QString& name) : QObject(owner)
{
    setObjectName(name);
    timer_.setInterval(1000);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        // Checked at each tick, so the handler stays silent while the timer is disabled.
        if (enabled_ && OnTimer)
            OnTimer(this);
    });
    update();
}

void TTimer::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    update();
}

void TTimer::SetInterval(int milliseconds)
{
    timer_.setInterval(milliseconds);
    update();
}

void TTimer::update()
{
    // An interval of 0 stops the timer, since QTimer would otherwise fire on every pass of the
    // event loop. start() also begins the interval afresh, so enabling a running timer again
    // delays its next tick.
    if (enabled_ && timer_.interval() > 0)
        timer_.start();
    else
        timer_.stop();
}

} // namespace quira::ui
