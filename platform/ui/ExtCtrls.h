#pragma once
// Containers and the extra controls: panel, bevel, image, speed button, toolbar and its
// buttons, page control with tab sheets, list view (report style), date edit and currency edit.

#include "platform/ui/StdCtrls.h"

#include <QDate>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

class QTabBar;

namespace quira::ui {

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public TWidgetControl<QFrame> {
public:
    explicit TPanel(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TPanel"));
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut cut);
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut cut);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int width);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment) { alignment_ = alignment; update(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void ApplyCaption(const QString&) override { update(); }
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateMargins();
    TBevelCut bevelOuter_ = bvRaised;
    TBevelCut bevelInner_ = bvNone;
    int bevelWidth_ = 1;
    TAlignment alignment_ = taCenter;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public TWidgetControl<QWidget> {
public:
    explicit TBevel(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TBevel"));
    TBevelShape Shape() const { return shape_; }
    void SetShape(TBevelShape shape) { shape_ = shape; update(); }
    TBevelStyle Style() const { return style_; }
    void SetStyle(TBevelStyle style) { style_ = style; update(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBevelShape shape_ = bsBox;
    TBevelStyle style_ = bsLowered;
};

class TImage : public TWidgetControl<QLabel> {
public:
    explicit TImage(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TImage"));
    // Loads a picture file; false when it cannot be read.
    bool LoadFromFile(const QString& fileName);
    void SetPicture(const QPixmap& picture);
    QPixmap Picture() const { return picture_; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);
    bool Center() const { return center_; }
    void SetCenter(bool center);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();
    QPixmap picture_;
    bool stretch_ = false;
    bool center_ = false;
};

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// A flat tool button that never takes the focus (clicking it leaves the focused control as it
// is, without its exit handling).
class TSpeedButton : public TWidgetControl<QToolButton> {
public:
    explicit TSpeedButton(QWidget* parent, const QString& name = {}, const QString& caption = {},
                          const QString& className = QStringLiteral("TSpeedButton"));
    bool Flat() const { return autoRaise(); }
    void SetFlat(bool flat) { setAutoRaise(flat); }
    QIcon Glyph() const { return icon(); }
    void SetGlyph(const QIcon& glyph);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout layout);
    bool Down() const { return isChecked(); }
    void SetDown(bool down);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int index);

protected:
    void ApplyCaption(const QString& caption) override;

private:
    void updateStyle();
    TButtonLayout layout_ = blGlyphLeft;
    int groupIndex_ = 0;
};

// Lays out its controls from left to right in creation order; tool and speed buttons take the
// toolbar's button size.
class TToolBar : public TWidgetControl<QFrame> {
public:
    explicit TToolBar(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TToolBar"));
    int ButtonHeight() const { return buttonHeight_; }
    void SetButtonHeight(int height);
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int width);
    bool Flat() const { return flat_; }
    void SetFlat(bool flat) { flat_ = flat; }
    bool ShowCaptions() const { return showCaptions_; }
    void SetShowCaptions(bool show) { showCaptions_ = show; }
    // Places the buttons again (after one was added, shown or hidden).
    void ArrangeButtons();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int buttonHeight_ = 22;
    int buttonWidth_ = 23;
    bool flat_ = true;
    bool showCaptions_ = false;
    bool arranging_ = false;
};

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolButton : public TWidgetControl<QToolButton> {
public:
    explicit TToolButton(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TToolButton"));
    TToolButtonStyle Style() const { return style_; }
    void SetStyle(TToolButtonStyle style);
    bool IsSeparator() const { return style_ == tbsSeparator || style_ == tbsDivider; }

protected:
    void ApplyCaption(const QString& caption) override { setText(caption); }
    void paintEvent(QPaintEvent* event) override;

private:
    TToolButtonStyle style_ = tbsButton;
};

// ---------------------------------------------------------------------------------------------
class TPageControl;

// A page of a page control. Only the active page is visible; a page whose tab is hidden keeps
// its place among the pages.
class TTabSheet : public TWidgetControl<QWidget> {
public:
    TTabSheet(TPageControl* pageControl, const QString& name = {}, const QString& caption = {},
              const QString& className = QStringLiteral("TTabSheet"));
    TPageControl* PageControl() const { return pageControl_; }
    int PageIndex() const;
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool visible);

protected:
    void ApplyCaption(const QString& caption) override;

private:
    TPageControl* pageControl_;
    bool tabVisible_ = true;
};

class TPageControl : public TWidgetControl<QWidget> {
public:
    explicit TPageControl(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TPageControl"));

    int PageCount() const { return int(pages_.size()); }
    TTabSheet* Pages(int index) const { return pages_.value(index); }
    TTabSheet* ActivePage() const { return active_; }
    // From code: no OnChanging or OnChange (as in the class library).
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const { return active_ ? int(pages_.indexOf(active_)) : -1; }
    void SetActivePageIndex(int index) { SetActivePage(Pages(index)); }
    // The user's choice of a tab: OnChanging may refuse it; OnChange follows the change.
    void SelectPageByUser(TTabSheet* page);
    // Tabs shown, in page order.
    QList<TTabSheet*> VisibleTabs() const;

    std::function<void(QObject* sender, bool& allowChange)> OnChanging;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TTabSheet;
    void addPage(TTabSheet* page);
    void removePage(TTabSheet* page);
    void updateTabs();
    void layoutPages();

    QTabBar* tabBar_;
    QList<TTabSheet*> pages_;
    TTabSheet* active_ = nullptr;
    bool updating_ = false;
};

// ---------------------------------------------------------------------------------------------
enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

class TListView : public TWidgetControl<QTreeWidget> {
public:
    explicit TListView(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TListView"));

    TViewStyle ViewStyle() const { return viewStyle_; }
    void SetViewStyle(TViewStyle style);
    void AddColumn(const QString& caption, int width = 50);
    int ColumnCount() const { return columnCount(); }
    QString ColumnCaption(int index) const;
    // Adds a row: its caption and the texts of the further columns; returns its index.
    int AddItem(const QString& caption, const QStringList& subItems = {});
    int ItemCount() const { return topLevelItemCount(); }
    QString ItemCaption(int index) const;
    QStringList SubItems(int index) const;
    void SetSubItem(int index, int subIndex, const QString& text);
    void DeleteItem(int index);
    void Clear();
    int ItemIndex() const;
    void SetItemIndex(int index);
    bool Checkboxes() const { return checkboxes_; }
    void SetCheckboxes(bool checkboxes);
    bool ItemChecked(int index) const;
    void SetItemChecked(int index, bool checked);
    bool GridLines() const { return gridLines_; }
    void SetGridLines(bool gridLines) { gridLines_ = gridLines; }

private:
    TViewStyle viewStyle_ = vsReport;
    bool checkboxes_ = false;
    bool gridLines_ = false;
};

// ---------------------------------------------------------------------------------------------
// A date typed as "dd/mm/yyyy" with a calendar to pick from; an empty text is no date.
class TDateEdit : public TMaskEdit {
public:
    explicit TDateEdit(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TDateEdit"));
    // The date typed; an empty date for an empty text. Throws EConvertError ("'x' is not a
    // valid date") for a text that is not a date.
    QDate Date() const;
    void SetDate(const QDate& date);
    bool IsEmpty() const;
    // Leaving with a text that is not a date keeps the focus (the error reaches the user).
    bool CheckOnExit() const { return checkOnExit_; }
    void SetCheckOnExit(bool check) { checkOnExit_ = check; }
    void ExitFocus() override;
    // Shows the calendar (interactive use).
    void ShowCalendar();

private:
    bool checkOnExit_ = true;
};

// An amount with fixed decimals: while focused it shows the plain number ("1234,50"); without
// the focus it shows the display format ("1.234,50"). Typing accepts digits, one decimal
// separator (comma or point) and the minus sign.
class TCurrencyEdit : public TEdit {
public:
    explicit TCurrencyEdit(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TCurrencyEdit"));
    // The amount shown; while the user edits, the amount typed (0 for a text that is no amount).
    double Value() const;
    void SetValue(double value);
    // Reads the text as an amount: thousand dots, a currency sign ("R$ 10,00" is 10,00) and
    // blanks are skipped; an empty text is 0. False for a text that is no amount ("12-5", "abc",
    // "12.34": a point that groups no thousands).
    bool ReadText(double& value) const;
    // The amount as the edit shows it: rounded to its decimal places.
    double Rounded(double value) const;
    int DecimalPlaces() const { return decimals_; }
    void SetDecimalPlaces(int decimals);
    // A FormatFloat picture ("#,0.00"); empty: thousands separators and the decimal places.
    QString DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& format);
    double MinValue() const { return minValue_; }
    double MaxValue() const { return maxValue_; }
    void SetMinValue(double value) { minValue_ = value; }
    void SetMaxValue(double value) { maxValue_ = value; }
    // Typed text that the control would refuse is dropped with a beep.
    void KeyPress(QChar& key) override;
    void EnterFocus() override;
    void ExitFocus() override;
    // The text shown without the focus.
    QString DisplayText() const;

protected:
    void refreshText();
    // Sets the value without OnChange (the control's own data).
    void setValueSilently(double value);

private:
    double value_ = 0;
    int decimals_ = 2;
    QString displayFormat_;
    double minValue_ = 0;
    double maxValue_ = 0;
    bool editing_ = false;
};

// ---------------------------------------------------------------------------------------------
// A whole number typed or stepped: the arrow keys, the mouse wheel and the two buttons at its right
// add or take Increment, kept between MinValue and MaxValue (both 0: no limit). Typing accepts
// digits and the minus sign; an empty text is no number.
class TSpinEdit : public TEdit {
public:
    explicit TSpinEdit(QWidget* parent, const QString& name = {}, const QString& className = QStringLiteral("TSpinEdit"));
    // The number typed; 0 for an empty text or one that is no number.
    int Value() const;
    void SetValue(int value);
    // Reads the text as a whole number; false for a text that is none. An empty text is no
    // number and gives true with `empty` set.
    bool ReadText(int& value, bool& empty) const;
    int MinValue() const { return minValue_; }
    int MaxValue() const { return maxValue_; }
    void SetMinValue(int value) { minValue_ = value; }
    void SetMaxValue(int value) { maxValue_ = value; }
    int Increment() const { return increment_; }
    void SetIncrement(int increment) { increment_ = increment; }
    // One step up (positive) or down, as the user's arrow key or button; nothing when the
    // control may not change.
    void Step(int steps);
    void KeyPress(QChar& key) override;
    void KeyDown(int& key, TShiftState shift) override;

protected:
    // Whether a step may change the value now (a data-aware edit asks its field).
    virtual bool CanStep() { return !ReadOnly() && Enabled(); }
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int clamp(int value) const;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    int minValue_ = 0;
    int maxValue_ = 0;
    int increment_ = 1;
};

// ---------------------------------------------------------------------------------------------
// A timer component: while enabled, OnTimer runs every Interval milliseconds on the event loop.
// Enabled from the start, as the class library's.
class TTimer : public QObject {
public:
    explicit TTimer(QObject* owner, const QString& name = {});
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int Interval() const { return timer_.interval(); }
    void SetInterval(int milliseconds);

    TNotifyEvent OnTimer;

private:
    void update();
    QTimer timer_;
    bool enabled_ = true;
};

} // namespace quira::ui
