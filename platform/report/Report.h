#pragma once
// Banded reports: a page setup, bands (title, page header, column header, group header and
// footer, detail, sub-detail with its own header and footer, summary, page footer) and the
// controls placed on them (labels, data texts, system data, memos, sums, images, shapes).
// prepare() walks the data and lays out pages of the page model (Page.h), from which the PDF,
// printer, page-picture and viewer outputs draw.
//
// Positions and sizes of bands and controls are in the report's units (millimetres or pixels of
// 1/96 inch), relative to the band's top-left corner; the page setup is always in millimetres.

#include "platform/report/DataSource.h"
#include "platform/report/Fonts.h"
#include "platform/report/Page.h"

#include <QDateTime>
#include <QImage>
#include <functional>
#include <memory>
#include <vector>

namespace quira::report {

enum class Units { Millimetres, Pixels };
enum class PaperSize { A4, Letter, Custom };
enum class Orientation { Portrait, Landscape };

enum class BandType {
    Title,            // once, at the top of the first page
    PageHeader,       // at the top of every page
    ColumnHeader,     // under the page header on every page
    GroupHeader,      // when the group's field changes
    Detail,           // once per row (once in all when the report has no data)
    SubDetail,        // once per row of its own data, after its master band
    SubDetailHeader,  // before a sub-detail's rows
    SubDetailFooter,  // after a sub-detail's rows
    GroupFooter,      // at the end of a group
    Summary,          // once, after the last row
    PageFooter        // at the foot of every page
};

class Band;
class Report;
struct LayoutContext;

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const QString& name() const { return name_; }
    Band* band() const { return band_; }
    Report* report() const;

    double left() const;
    double top() const;
    double width() const;
    double height() const;
    void setLeft(double value);
    void setTop(double value);
    void setWidth(double value);
    void setHeight(double value);
    void setBounds(double left, double top, double width, double height);
    QRectF boundsMm() const { return bounds_; }
    void setBoundsMm(const QRectF& bounds) { bounds_ = bounds; }

    // A disabled control is not printed.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    Frame& frame() { return frame_; }
    const Frame& frame() const { return frame_; }

    // Controls are drawn in creation order; these move one to the end or the start of it.
    void bringToFront();
    void sendToBack();

protected:
    Control(Band* band, QString name);
    friend class ReportEngine;
    friend class Band;
    // Height the control needs at this moment (controls that grow with their text override it).
    virtual double neededHeightMm(const LayoutContext& ctx) const;
    virtual void produce(const LayoutContext& ctx, const QPointF& bandOriginMm, double bandHeightMm,
                         QList<PageItem>& out) const = 0;

    Band* band_;
    QString name_;
    QRectF bounds_;
    bool enabled_ = true;
    Frame frame_;
};

class TextControl : public Control {
public:
    // Until the control is given a font of its own (setFont, or a change made through font()),
    // it follows the report's font, also when the report's font changes later.
    const FontSpec& font() const { return font_; }
    FontSpec& font() { return font_; }
    void setFont(const FontSpec& font)
    {
        font_ = font;
        parentFont_ = false;
    }
    bool parentFont() const { return parentFont_; }
    HAlign alignment() const { return alignment_; }
    void setAlignment(HAlign alignment) { alignment_ = alignment; }
    // Opaque controls paint their colour behind the text and cover what lies beneath.
    bool isTransparent() const { return transparent_; }
    void setTransparent(bool transparent) { transparent_ = transparent; }
    QColor color() const { return color_; }
    void setColor(const QColor& color) { color_ = color; }
    // Breaks lines on spaces to the control's width.
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on) { wordWrap_ = on; }
    // The box takes the width and height of the text (anchored by the alignment).
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on) { autoSize_ = on; }
    // The control, and its band, grow downwards to show every line.
    bool autoStretch() const { return autoStretch_; }
    void setAutoStretch(bool on) { autoStretch_ = on; }

    // The text the control shows now (for data controls: of the current row).
    QString currentText(const LayoutContext& ctx) const { return text(ctx); }

protected:
    TextControl(Band* band, QString name);
    virtual QString text(const LayoutContext& ctx) const = 0;
    double neededHeightMm(const LayoutContext& ctx) const override;
    void produce(const LayoutContext& ctx, const QPointF& origin, double bandHeightMm, QList<PageItem>& out) const override;
    QList<TextLine> linesFor(const QString& text) const;
    friend class ReportEngine;
    // Builds the text item for a given text (also used once the page count is known).
    PageItem makeItem(const QString& text, const QPointF& origin, double bandHeightMm) const;
    friend class Report;
    // The report's font went from `before` to `after`.
    void reportFontChanged(const FontSpec& before, const FontSpec& after);

    FontSpec font_;
    bool parentFont_ = true;
    HAlign alignment_ = HAlign::Left;
    bool transparent_ = true;
    QColor color_ = Qt::white;
    bool wordWrap_ = false;
    bool autoSize_ = false;
    bool autoStretch_ = false;
};

class Label : public TextControl {
public:
    Label(Band* band, QString name);
    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption) { caption_ = caption; }

protected:
    QString text(const LayoutContext&) const override { return caption_; }

private:
    QString caption_;
};

// A field of the current row, through an optional display format.
class DataText : public TextControl {
public:
    DataText(Band* band, QString name);
    const QString& field() const { return field_; }
    void setField(const QString& field) { field_ = field; }
    const QString& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format) { displayFormat_ = format; }
    // The band's data (the report's, or the sub-detail's) unless set here.
    void setDataSource(ReportDataSource* source) { source_ = source; }
    ReportDataSource* dataSource() const { return source_; }

protected:
    QString text(const LayoutContext& ctx) const override;

private:
    QString field_;
    QString displayFormat_;
    ReportDataSource* source_ = nullptr;
};

// Values of the print run: date and time of printing, page number and page count.
class SystemData : public TextControl {
public:
    enum class Kind { DateTime, Date, Time, PageNumber, PageCount, PageNumberOfCount, ReportTitle };
    SystemData(Band* band, QString name);
    Kind kind() const { return kind_; }
    void setKind(Kind kind) { kind_ = kind; }
    // Written before the value ("Página: " ...).
    const QString& prefix() const { return prefix_; }
    void setPrefix(const QString& prefix) { prefix_ = prefix; }

protected:
    QString text(const LayoutContext& ctx) const override;
    friend class ReportEngine;
    QString textFor(const LayoutContext& ctx, int pageCount) const;

private:
    Kind kind_ = Kind::DateTime;
    QString prefix_;
};

// Multi-line text, word-wrapped by default; with autoStretch it grows with its text.
class Memo : public TextControl {
public:
    Memo(Band* band, QString name);
    const QStringList& lines() const { return lines_; }
    QStringList& lines() { return lines_; }
    void setLines(const QStringList& lines) { lines_ = lines; }
    QString plainText() const { return lines_.join(QStringLiteral("\r\n")); }
    void setPlainText(const QString& text);

protected:
    QString text(const LayoutContext&) const override { return plainText(); }

private:
    QStringList lines_;
};

// A running total of a field over the rows of the band's data: group sums in group footers
// (reset after each footer prints) and grand totals in the summary. A sum without a display
// format shows two decimals.
class AggregateText : public TextControl {
public:
    enum class Function { Sum, Count };
    AggregateText(Band* band, QString name);
    const QString& field() const { return field_; }
    void setField(const QString& field) { field_ = field; }
    Function function() const { return function_; }
    void setFunction(Function f) { function_ = f; }
    const QString& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format) { displayFormat_ = format; }
    // Reset after the band prints: on by default in group and sub-detail footers.
    bool resetAfterPrint() const { return resetAfterPrint_; }
    void setResetAfterPrint(bool on) { resetAfterPrint_ = on; }
    void setDataSource(ReportDataSource* source) { source_ = source; }
    ReportDataSource* dataSource() const { return source_; }

    double value() const { return function_ == Function::Count ? double(count_) : sum_; }
    void reset()
    {
        sum_ = 0;
        count_ = 0;
    }

protected:
    QString text(const LayoutContext&) const override;
    friend class ReportEngine;
    void accumulate(ReportDataSource& source);

private:
    QString field_;
    QString displayFormat_;
    Function function_ = Function::Sum;
    bool resetAfterPrint_ = false;
    ReportDataSource* source_ = nullptr;
    double sum_ = 0;
    qint64 count_ = 0;
};

class ImageControl : public Control {
public:
    ImageControl(Band* band, QString name);
    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& picture);
    // JPEG, PNG or BMP; throws EReportError naming the file when it cannot be read.
    void loadFromFile(const QString& path);
    void clear() { picture_ = QImage(); }
    ImageMode mode() const { return mode_; }
    void setMode(ImageMode mode) { mode_ = mode; }
    // The box takes the picture's own size (one pixel = 1/96 inch).
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);

protected:
    void produce(const LayoutContext& ctx, const QPointF& origin, double bandHeightMm, QList<PageItem>& out) const override;

private:
    QImage picture_;
    ImageMode mode_ = ImageMode::Stretch;
    bool autoSize_ = false;
};

// Lines and shapes. A horizontal line runs across the middle of its box, a vertical one down
// the middle; a box of height 0 gives a rule exactly at its top.
class Shape : public Control {
public:
    enum class Kind { HorizontalLine, VerticalLine, Rectangle, Ellipse };
    Shape(Band* band, QString name);
    Kind kind() const { return kind_; }
    void setKind(Kind kind) { kind_ = kind; }
    Pen& pen() { return pen_; }
    const Pen& pen() const { return pen_; }
    void setPen(const Pen& pen) { pen_ = pen; }
    QColor brush() const { return brush_; }
    void setBrush(const QColor& brush) { brush_ = brush; }

protected:
    void produce(const LayoutContext& ctx, const QPointF& origin, double bandHeightMm, QList<PageItem>& out) const override;

private:
    Kind kind_ = Kind::HorizontalLine;
    Pen pen_;
    QColor brush_;
};

class Band {
public:
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;
    ~Band();

    BandType type() const { return type_; }
    const QString& name() const { return name_; }
    Report* report() const { return report_; }

    double height() const;             // report units
    void setHeight(double value);
    double heightMm() const { return heightMm_; }
    void setHeightMm(double mm) { heightMm_ = mm; }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    Frame& frame() { return frame_; }

    // Called before the band is laid out (the handler may change controls, or clear the flag to
    // leave the band out this time) and after it was laid out or left out.
    std::function<void(Band&, bool& printBand)> beforePrint;
    std::function<void(Band&, bool printed)> afterPrint;

    // Controls, in drawing order.
    template <class T>
    T* add(const QString& name = {})
    {
        auto control = std::unique_ptr<T>(new T(this, name));
        T* raw = control.get();
        controls_.push_back(std::move(control));
        return raw;
    }
    Label* addLabel(const QString& name, const QString& caption, double left, double top, double width, double height);
    DataText* addDataText(const QString& name, const QString& field, double left, double top, double width, double height);
    SystemData* addSystemData(const QString& name, SystemData::Kind kind, double left, double top, double width, double height);
    Memo* addMemo(const QString& name, double left, double top, double width, double height);
    AggregateText* addSum(const QString& name, const QString& field, double left, double top, double width, double height);
    ImageControl* addImage(const QString& name, double left, double top, double width, double height);
    Shape* addShape(const QString& name, Shape::Kind kind, double left, double top, double width, double height);
    void removeControl(Control* control);

    int controlCount() const { return int(controls_.size()); }
    Control* controlAt(int index) const { return controls_.at(size_t(index)).get(); }
    Control* control(const QString& name) const;
    template <class T>
    T* find(const QString& name) const { return dynamic_cast<T*>(control(name)); }

    // Group header: the field whose change starts a new group, and the group's footer.
    const QString& groupField() const { return groupField_; }
    Band* groupFooter() const { return linkedFooter_; }
    Band* groupHeader() const { return linkedHeader_; }
    // Page control of a group, set on its header or footer: each group starts on a new page (the
    // first one where the rows begin); a group that fits on a page is not split, and one that
    // does not fit starts on a new page and continues. The page header, column header and page
    // footer repeat as on any other page. Throws EReportError on a band that is not a group's.
    bool newPagePerGroup() const;
    void setNewPagePerGroup(bool on);
    bool keepTogether() const;
    void setKeepTogether(bool on);

    // Sub-detail: its rows (none: printed once), header and footer, and the band it follows
    // (none: once, after the report's rows; a title, group header or footer, detail, sub-detail
    // or summary: after each printing of that band).
    ReportDataSource* dataSource() const { return dataSource_; }
    void setDataSource(ReportDataSource* source) { dataSource_ = source; }
    Band* master() const { return master_; }
    Band* subDetailHeader() const { return linkedHeader_; }
    Band* subDetailFooter() const { return linkedFooter_; }
    // Header and footer print even when the sub-detail's data has no row.
    bool printIfEmpty() const { return printIfEmpty_; }
    void setPrintIfEmpty(bool on) { printIfEmpty_ = on; }
    Band* owner() const { return owner_; }   // the group or sub-detail a header/footer belongs to

    // The data controls of this band read by default.
    ReportDataSource* contextSource() const;

private:
    friend class Report;
    friend class Control;
    friend class ReportEngine;
    Band(Report* report, BandType type, QString name);

    Report* report_;
    BandType type_;
    QString name_;
    double heightMm_ = 0;
    bool enabled_ = true;
    Frame frame_;
    std::vector<std::unique_ptr<Control>> controls_;
    QString groupField_;
    ReportDataSource* dataSource_ = nullptr;
    Band* master_ = nullptr;
    Band* linkedHeader_ = nullptr;
    Band* linkedFooter_ = nullptr;
    Band* owner_ = nullptr;
    bool printIfEmpty_ = true;
    bool newPagePerGroup_ = false;
    bool keepTogether_ = false;
};

class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    Units units() const { return units_; }
    void setUnits(Units units) { units_ = units; }
    double toMm(double value) const;
    double fromMm(double mm) const;

    PaperSize paperSize() const { return paper_; }
    void setPaperSize(PaperSize paper) { paper_ = paper; }
    // Width and height of the sheet as it stands in portrait; sets the paper to Custom.
    void setCustomPaperSizeMm(double width, double height);
    Orientation orientation() const { return orientation_; }
    void setOrientation(Orientation orientation) { orientation_ = orientation; }
    void setMarginsMm(double left, double top, double right, double bottom);
    QMarginsF marginsMm() const { return margins_; }
    QSizeF pageSizeMm() const;         // with the orientation applied
    double bandWidth() const;          // report units: the page width between the margins
    double bandWidthMm() const;

    const FontSpec& font() const { return font_; }
    // The font of every text control that has not set its own.
    void setFont(const FontSpec& font);
    const QString& title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }

    ReportDataSource* dataSource() const { return dataSource_; }
    void setDataSource(ReportDataSource* source) { dataSource_ = source; }
    // With data that has no row, the report still prints its other bands (on by default).
    bool printIfEmpty() const { return printIfEmpty_; }
    void setPrintIfEmpty(bool on) { printIfEmpty_ = on; }

    // Title, page header, column header, detail, summary and page footer: one of each.
    Band* addBand(BandType type, const QString& name = {});
    Band* addGroupHeader(const QString& field, const QString& name = {});
    Band* addGroupFooter(Band* groupHeader, const QString& name = {});
    // Throws EReportError for a master that is a page header, column header, page footer or a
    // sub-detail's header or footer (bands a sub-detail cannot follow), or of another report.
    Band* addSubDetail(const QString& name, Band* master = nullptr, ReportDataSource* source = nullptr);
    Band* addSubDetailHeader(Band* subDetail, const QString& name = {});
    Band* addSubDetailFooter(Band* subDetail, const QString& name = {});

    Band* band(BandType type) const;           // the first of the type
    Band* band(const QString& name) const;
    const std::vector<std::unique_ptr<Band>>& bands() const { return bands_; }
    Control* control(const QString& name) const;
    template <class T>
    T* find(const QString& name) const { return dynamic_cast<T*>(control(name)); }

    std::function<void(Report&)> beforePrint;

    // Walks the data and lays out every page. The page count is known afterwards.
    const Document& prepare();
    const Document& document() const { return document_; }
    int pageCount() const { return document_.pageCount(); }

private:
    friend class ReportEngine;
    Band* newBand(BandType type, const QString& name);

    Units units_ = Units::Millimetres;
    PaperSize paper_ = PaperSize::A4;
    QSizeF customMm_{210, 297};
    Orientation orientation_ = Orientation::Portrait;
    QMarginsF margins_{10, 10, 10, 10};
    FontSpec font_;
    QString title_;
    ReportDataSource* dataSource_ = nullptr;
    bool printIfEmpty_ = true;
    std::vector<std::unique_ptr<Band>> bands_;
    Document document_;
};

} // namespace quira::report
