/*
 * Holds the design of a banded report and turns its controls into page items. The report owns the
 * bands and each band its controls; a control reaches the report through its band. Positions and
 * sizes are kept in millimetres, and the public setters and getters convert from and to the
 * report's units. For a given layout context, a control tells the height it needs and appends its
 * item at the band's origin. Group and sub-detail bands are linked to each other when they are
 * added, and group options and data sources are later found through these links.
 */
#include "platform/report/Report.h"

#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"
#include "platform/base/NumberFormat.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportErrors.h"
#include "platform/report/TextMeasure.h"

#include <QImageReader>
#include <QRegularExpression>
#include <algorithm>

namespace quira::report {

// ---------------------------------------------------------------------------------------------
// Control

Control::Control(Band* band, QString name) : band_(band), name_(std::move(name)) {}

Control::~Control() = default;

Report* Control::report() const
{
    return band_->report();
}

double Control::left() const { return report()->fromMm(bounds_.left()); }
double Control::top() const { return report()->fromMm(bounds_.top()); }
double Control::width() const { return report()->fromMm(bounds_.width()); }
double Control::height() const { return report()->fromMm(bounds_.height()); }

void Control::setLeft(double value)
{
    // Moves the whole rectangle. QRectF::setLeft would shift only the left edge and so change the
    // width.
    bounds_.moveLeft(report()->toMm(value));
}

void Control::setTop(double value)
{
    bounds_.moveTop(report()->toMm(value));
}

void Control::setWidth(double value)
{
    // The left edge stays and the right edge moves, so position and size can be set in either
    // order.
    bounds_.setWidth(report()->toMm(value));
}

void Control::setHeight(double value)
{
    bounds_.setHeight(report()->toMm(value));
}

void Control::setBounds(double left, double top, double width, double height)
{
    const Report* r = report();
    bounds_ = QRectF(r->toMm(left), r->toMm(top), r->toMm(width), r->toMm(height));
}

void Control::bringToFront()
{
    auto& list = band_->controls_;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    // The end of the list is the front. Rotating moves only this control and keeps the others in
    // order: A, B, C with A brought to front becomes B, C, A.
    if (it != list.end())
        std::rotate(it, it + 1, list.end());
}

void Control::sendToBack()
{
    auto& list = band_->controls_;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    // The reverse rotation: A, B, C with C sent to back becomes C, A, B.
    if (it != list.end())
        std::rotate(list.begin(), it, it + 1);
}

// The default for controls that do not grow with their content; TextControl overrides it for
// stretching texts.
double Control::neededHeightMm(const LayoutContext&) const
{
    return bounds_.height();
}

// ---------------------------------------------------------------------------------------------
// Text controls

TextControl::TextControl(Band* band, QString name) : Control(band, std::move(name))
{
    // A copy, not a link: later changes of the report's font arrive through reportFontChanged.
    font_ = band->report()->font();
}

// Report::setFont calls this for its text controls. One that still has the old report font takes
// the new one. Any other has parentFont_ cleared, and while it is cleared later report fonts pass
// it by, even if its own font happens to equal one of them.
void TextControl::reportFontChanged(const FontSpec& before, const FontSpec& after)
{
    // A font changed in place through font() differs from the report's: it is the control's own.
    if (parentFont_ && font_ == before)
        font_ = after;
    else
        parentFont_ = false;
}

// Both the needed height and the printed item use these lines, so the space reserved matches the
// text drawn. Wrapping needs a fixed width; with autoSize_ the width comes from the lines instead,
// so the text is split only at its own breaks.
QList<TextLine> TextControl::linesFor(const QString& text) const
{
    QList<TextLine> out;
    if (wordWrap_ && !autoSize_) {
        for (const TextMeasure::Line& l : TextMeasure::layoutLines(text, font_, bounds_.width()))
            out.append({l.text, l.endsParagraph});
    } else {
        // The pair \r\n comes first so that it counts as one break and not two. An empty text
        // still gives one empty line.
        static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
        for (const QString& l : text.split(breaks))
            out.append({l, true});
    }
    return out;
}

double TextControl::neededHeightMm(const LayoutContext& ctx) const
{
    if (!autoStretch_)
        return bounds_.height();
    // Three lines of 4 mm need 12 mm: a control 10 mm high grows to 12, one 15 mm high stays at
    // 15.
    const double needed = linesFor(text(ctx)).size() * TextMeasure::lineHeight(font_);
    return std::max(bounds_.height(), needed);
}

PageItem TextControl::makeItem(const QString& text, const QPointF& origin, double) const
{
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.name = name_;
    item.band = band_->name();
    item.lines = linesFor(text);
    item.font = font_;
    item.align = alignment_;
    item.frame = frame_;
    if (!transparent_)
        item.background = color_;
    QRectF r = bounds_.translated(origin);
    const double lineHeight = TextMeasure::lineHeight(font_);
    if (autoSize_) {
        double w = 0;
        for (const TextLine& l : item.lines)
            w = std::max(w, TextMeasure::width(l.text, font_));
        const double h = item.lines.size() * lineHeight;
        // The size follows the text and the edge that matches the alignment stays put: a
        // right-aligned control ending at 100 mm with a text 30 mm wide starts at 70 mm.
        if (alignment_ == HAlign::Right)
            r = QRectF(r.right() - w, r.top(), w, h);
        else if (alignment_ == HAlign::Center)
            r = QRectF(r.center().x() - w / 2, r.top(), w, h);
        else
            r = QRectF(r.left(), r.top(), w, h);
    } else if (autoStretch_) {
        // Grows downwards only and never below the designed height, by the same rule as
        // neededHeightMm. With autoSize_ on, this branch is not reached.
        r.setHeight(std::max(r.height(), item.lines.size() * lineHeight));
    }
    item.rect = r;
    return item;
}

void TextControl::produce(const LayoutContext& ctx, const QPointF& origin, double bandHeightMm, QList<PageItem>& out) const
{
    out.append(makeItem(text(ctx), origin, bandHeightMm));
}

Label::Label(Band* band, QString name) : TextControl(band, std::move(name)) {}

DataText::DataText(Band* band, QString name) : TextControl(band, std::move(name)) {}

QString DataText::text(const LayoutContext& ctx) const
{
    // The control's own source wins over the one of the band being laid out.
    ReportDataSource* source = source_ ? source_ : ctx.source;
    // Past the last record there is no current row to read, so the text is empty.
    if (!source || field_.isEmpty() || source->eof())
        return QString();
    return source->displayText(field_, displayFormat_);
}

SystemData::SystemData(Band* band, QString name) : TextControl(band, std::move(name)) {}

QString SystemData::text(const LayoutContext& ctx) const
{
    // The page count is filled in once the last page is known.
    return textFor(ctx, 0);
}

// A pageCount of 0 means not known yet and leaves the number out: on page 3 the text is "3 de " at
// first, and "3 de 12" when the method is called with 12. The context has to be that of the page
// the control stands on, because page number and time come from it.
QString SystemData::textFor(const LayoutContext& ctx, int pageCount) const
{
    QString value;
    switch (kind_) {
    case Kind::DateTime: value = formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), ctx.printTime); break;
    case Kind::Date: value = dateToStr(ctx.printTime.date()); break;
    case Kind::Time: value = timeToStr(ctx.printTime.time()); break;
    case Kind::PageNumber: value = QString::number(ctx.pageNumber); break;
    case Kind::PageCount: value = pageCount > 0 ? QString::number(pageCount) : QString(); break;
    case Kind::PageNumberOfCount:
        value = QStringLiteral("%1 de %2").arg(ctx.pageNumber).arg(pageCount > 0 ? QString::number(pageCount) : QString());
        break;
    case Kind::ReportTitle: value = ctx.report ? ctx.report->title() : QString(); break;
    }
    return prefix_ + value;
}

Memo::Memo(Band* band, QString name) : TextControl(band, std::move(name))
{
    wordWrap_ = true;
}

void Memo::setPlainText(const QString& text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    // Splitting an empty text would give one empty line; an empty memo has none.
    lines_ = text.isEmpty() ? QStringList() : text.split(breaks);
}

AggregateText::AggregateText(Band* band, QString name) : TextControl(band, std::move(name))
{
    // In a group or sub-detail footer the total belongs to one group or one run of the sub-detail,
    // so the flag starts on. In other bands, such as the summary, it starts off.
    resetAfterPrint_ = band->type() == BandType::GroupFooter || band->type() == BandType::SubDetailFooter;
}

QString AggregateText::text(const LayoutContext&) const
{
    // A count without a format is a plain whole number; a sum without one gets two decimals.
    if (function_ == Function::Count)
        return displayFormat_.isEmpty() ? QString::number(count_) : formatFloat(displayFormat_, double(count_));
    return formatFloat(displayFormat_.isEmpty() ? QStringLiteral("0.00") : displayFormat_, sum_);
}

// Call it once per record, while the source stands on that record. The count rises even when the
// field is null, whereas a null adds nothing to the sum: for 10, null and 5 a sum control ends
// with a count of 3 and a sum of 15.
void AggregateText::accumulate(ReportDataSource& source)
{
    ++count_;
    if (function_ != Function::Sum)
        return;
    const QVariant v = source.value(field_);
    if (!v.isValid() || v.isNull())
        return;
    if (v.metaType() == QMetaType::fromType<Currency>())
        sum_ += v.value<Currency>().toDouble();
    else
        sum_ += v.toDouble();
}

// ---------------------------------------------------------------------------------------------
// Images and shapes

ImageControl::ImageControl(Band* band, QString name) : Control(band, std::move(name)) {}

void ImageControl::setPicture(const QImage& picture)
{
    picture_ = picture;
    // Runs the sizing again, since the new picture may have other dimensions.
    if (autoSize_)
        setAutoSize(true);
}

void ImageControl::loadFromFile(const QString& path)
{
    QImageReader reader(path);
    QImage image = reader.read();
    // Thrown before setPicture, so a file that cannot be read leaves the former picture in place.
    if (image.isNull())
        throw EReportError(QStringLiteral("Não foi possível ler a imagem \"%1\": %2").arg(path, reader.errorString()));
    setPicture(image);
}

void ImageControl::setAutoSize(bool on)
{
    autoSize_ = on;
    // Replaces the designed size but keeps the position. Switching autoSize_ off later does not
    // bring the designed size back.
    if (on && !picture_.isNull())
        bounds_.setSize(QSizeF(pixelsToMm(picture_.width()), pixelsToMm(picture_.height())));
}

void ImageControl::produce(const LayoutContext&, const QPointF& origin, double, QList<PageItem>& out) const
{
    // An empty image still yields an item when it has a frame, so the box is drawn around nothing.
    if (picture_.isNull() && !frame_.any())
        return;
    PageItem item;
    item.kind = PageItem::Kind::Image;
    item.name = name_;
    item.band = band_->name();
    item.rect = bounds_.translated(origin);
    item.image = picture_;
    item.imageMode = mode_;
    item.frame = frame_;
    out.append(item);
}

Shape::Shape(Band* band, QString name) : Control(band, std::move(name)) {}

void Shape::produce(const LayoutContext&, const QPointF& origin, double, QList<PageItem>& out) const
{
    PageItem item;
    item.name = name_;
    item.band = band_->name();
    item.pen = pen_;
    const QRectF r = bounds_.translated(origin);
    switch (kind_) {
    case Kind::HorizontalLine: {
        // A line runs through the middle of its bounds: top 10 mm and height 4 mm put it at 12 mm.
        // The item's rectangle has no height, and its corners are the two end points.
        const double y = r.top() + r.height() / 2;
        item.kind = PageItem::Kind::Line;
        item.rect = QRectF(QPointF(r.left(), y), QPointF(r.right(), y));
        break;
    }
    case Kind::VerticalLine: {
        const double x = r.left() + r.width() / 2;
        item.kind = PageItem::Kind::Line;
        item.rect = QRectF(QPointF(x, r.top()), QPointF(x, r.bottom()));
        break;
    }
    case Kind::Rectangle:
    case Kind::Ellipse:
        // Only the closed shapes carry a brush; lines have just the pen set above.
        item.kind = kind_ == Kind::Rectangle ? PageItem::Kind::Rectangle : PageItem::Kind::Ellipse;
        item.rect = r;
        item.brush = brush_;
        break;
    }
    out.append(item);
}

// ---------------------------------------------------------------------------------------------
// Band

Band::Band(Report* report, BandType type, QString name) : report_(report), type_(type), name_(std::move(name)) {}

Band::~Band() = default;

double Band::height() const
{
    return report_->fromMm(heightMm_);
}

void Band::setHeight(double value)
{
    heightMm_ = report_->toMm(value);
}

// As in the other add helpers with bounds, the numbers are in the report's current units and are
// converted at once. Changing the units afterwards does not move the control. The band keeps the
// control; the caller gets a pointer to go on setting it up.
Label* Band::addLabel(const QString& name, const QString& caption, double left, double top, double width, double height)
{
    Label* c = add<Label>(name);
    c->setCaption(caption);
    c->setBounds(left, top, width, height);
    return c;
}

DataText* Band::addDataText(const QString& name, const QString& field, double left, double top, double width, double height)
{
    DataText* c = add<DataText>(name);
    c->setField(field);
    c->setBounds(left, top, width, height);
    return c;
}

SystemData* Band::addSystemData(const QString& name, SystemData::Kind kind, double left, double top, double width, double height)
{
    SystemData* c = add<SystemData>(name);
    c->setKind(kind);
    c->setBounds(left, top, width, height);
    return c;
}

Memo* Band::addMemo(const QString& name, double left, double top, double width, double height)
{
    Memo* c = add<Memo>(name);
    c->setBounds(left, top, width, height);
    return c;
}

AggregateText* Band::addSum(const QString& name, const QString& field, double left, double top, double width, double height)
{
    AggregateText* c = add<AggregateText>(name);
    c->setField(field);
    c->setBounds(left, top, width, height);
    return c;
}

ImageControl* Band::addImage(const QString& name, double left, double top, double width, double height)
{
    ImageControl* c = add<ImageControl>(name);
    c->setBounds(left, top, width, height);
    return c;
}

Shape* Band::addShape(const QString& name, Shape::Kind kind, double left, double top, double width, double height)
{
    Shape* c = add<Shape>(name);
    c->setKind(kind);
    c->setBounds(left, top, width, height);
    return c;
}

void Band::removeControl(Control* control)
{
    auto it = std::find_if(controls_.begin(), controls_.end(), [control](const auto& p) { return p.get() == control; });
    // Erasing ends the band's hold on the control, so pointers to it must not be used afterwards.
    // A control of another band is not found and nothing happens.
    if (it != controls_.end())
        controls_.erase(it);
}

Control* Band::control(const QString& name) const
{
    for (const auto& c : controls_) {
        if (c->name() == name)
            return c.get();
    }
    return nullptr;
}

namespace {

// The group options are stored on the header alone. Header and footer both lead here to that one
// band, so setting an option on either is seen from both. Bands of other types, and a footer
// without an owner, throw.
Band* groupOf(Band* band)
{
    if (band->type() == BandType::GroupHeader)
        return band;
    if (band->type() == BandType::GroupFooter && band->owner())
        return band->owner();
    throw EReportError(QStringLiteral("A banda \"%1\" não é de um grupo: quebra de página por grupo e grupo inteiro "
                                      "na página são do cabeçalho ou do rodapé de um grupo.")
                           .arg(band->name()));
}

} // namespace

bool Band::newPagePerGroup() const
{
    // The cast only lets groupOf take the band; nothing is changed through it.
    return groupOf(const_cast<Band*>(this))->newPagePerGroup_;
}

void Band::setNewPagePerGroup(bool on)
{
    groupOf(this)->newPagePerGroup_ = on;
}

bool Band::keepTogether() const
{
    return groupOf(const_cast<Band*>(this))->keepTogether_;
}

void Band::setKeepTogether(bool on)
{
    groupOf(this)->keepTogether_ = on;
}

// The source that a band's controls read when they have none of their own. The header and footer
// of a sub-detail use the source of that sub-detail, found through owner_, and the remaining types
// use the report's. The result may be null, which DataText::text turns into an empty text.
ReportDataSource* Band::contextSource() const
{
    switch (type_) {
    case BandType::SubDetail:
        return dataSource_;
    case BandType::SubDetailHeader:
    case BandType::SubDetailFooter:
        return owner_ ? owner_->dataSource_ : nullptr;
    default:
        return report_->dataSource();
    }
}

// ---------------------------------------------------------------------------------------------
// Report

Report::Report() = default;
Report::~Report() = default;

double Report::toMm(double value) const
{
    // Only pixel units are converted; a value in other units is taken as millimetres.
    return units_ == Units::Pixels ? pixelsToMm(value) : value;
}

double Report::fromMm(double mm) const
{
    return units_ == Units::Pixels ? mmToPixels(mm) : mm;
}

void Report::setCustomPaperSizeMm(double width, double height)
{
    paper_ = PaperSize::Custom;
    customMm_ = QSizeF(width, height);
}

void Report::setFont(const FontSpec& font)
{
    // The old font has to be saved before it is replaced, because controls compare theirs with it
    // to tell whether they still follow the report.
    const FontSpec before = font_;
    font_ = font;
    for (const auto& b : bands_) {
        for (const auto& c : b->controls_) {
            if (auto* text = dynamic_cast<TextControl*>(c.get()))
                text->reportFontChanged(before, font_);
        }
    }
}

void Report::setMarginsMm(double left, double top, double right, double bottom)
{
    margins_ = QMarginsF(left, top, right, bottom);
}

QSizeF Report::pageSizeMm() const
{
    QSizeF s;
    switch (paper_) {
    case PaperSize::A4: s = QSizeF(210, 297); break;
    case PaperSize::Letter: s = QSizeF(215.9, 279.4); break;
    case PaperSize::Custom: s = customMm_; break;
    }
    // Applies to custom paper too: 100 x 200 mm set as landscape gives a page of 200 x 100 mm.
    if (orientation_ == Orientation::Landscape)
        s.transpose();
    return s;
}

double Report::bandWidthMm() const
{
    // A4 in portrait with side margins of 10 mm leaves 210 - 10 - 10 = 190 mm.
    return pageSizeMm().width() - margins_.left() - margins_.right();
}

double Report::bandWidth() const
{
    return fromMm(bandWidthMm());
}

// For the bands a report has once. Group and sub-detail types are refused because they need a
// field, a master or an owner, which their own functions set.
Band* Report::addBand(BandType type, const QString& name)
{
    switch (type) {
    case BandType::GroupHeader:
    case BandType::GroupFooter:
    case BandType::SubDetail:
    case BandType::SubDetailHeader:
    case BandType::SubDetailFooter:
        throw EReportError(QStringLiteral("Bandas de grupo e de sub-detalhe têm funções próprias (banda \"%1\").").arg(name));
    default:
        break;
    }
    if (band(type))
        throw EReportError(QStringLiteral("O relatório já tem uma banda deste tipo (banda \"%1\").").arg(name));
    return newBand(type, name);
}

Band* Report::newBand(BandType type, const QString& name)
{
    // Each band has its own allocation, so pointers handed out stay valid while bands_ grows. The
    // list keeps the order of creation, which the searches below follow.
    bands_.push_back(std::unique_ptr<Band>(new Band(this, type, name)));
    return bands_.back().get();
}

Band* Report::addGroupHeader(const QString& field, const QString& name)
{
    // Without a field there would be no value whose change starts a new group. Unlike addBand, a
    // report may have several group headers.
    if (field.isEmpty())
        throw EReportError(QStringLiteral("O grupo \"%1\" não tem campo.").arg(name));
    Band* b = newBand(BandType::GroupHeader, name);
    b->groupField_ = field;
    return b;
}

Band* Report::addGroupFooter(Band* groupHeader, const QString& name)
{
    // The null test comes first because the others read the band. A header that already has a
    // footer is refused, so the pair stays one to one.
    if (!groupHeader || groupHeader->type() != BandType::GroupHeader || groupHeader->linkedFooter_)
        throw EReportError(QStringLiteral("O rodapé de grupo \"%1\" precisa de um cabeçalho de grupo sem rodapé.").arg(name));
    Band* b = newBand(BandType::GroupFooter, name);
    // groupOf finds the header through owner_, and the link set on the header is what makes a
    // second footer fail.
    b->owner_ = groupHeader;
    b->linkedHeader_ = groupHeader;
    groupHeader->linkedFooter_ = b;
    return b;
}

Band* Report::addSubDetail(const QString& name, Band* master, ReportDataSource* source)
{
    // A sub-detail without a master is accepted; the checks apply only to a given one. They all
    // run before newBand, so a refused call leaves the report unchanged.
    if (master) {
        switch (master->type()) {
        case BandType::PageHeader:
        case BandType::ColumnHeader:
        case BandType::PageFooter:
        case BandType::SubDetailHeader:
        case BandType::SubDetailFooter:
            throw EReportError(QStringLiteral("O sub-detalhe \"%1\" não pode seguir a banda \"%2\": um sub-detalhe segue o "
                                              "título, um cabeçalho ou rodapé de grupo, o detalhe, outro sub-detalhe ou o resumo.")
                                   .arg(name, master->name()));
        default:
            break;
        }
        // Bands are owned by their report, so a master from another one could be destroyed while
        // this sub-detail still points to it.
        if (master->report() != this)
            throw EReportError(QStringLiteral("O sub-detalhe \"%1\" não pode seguir uma banda de outro relatório.").arg(name));
    }
    Band* b = newBand(BandType::SubDetail, name);
    b->master_ = master;
    b->dataSource_ = source;
    return b;
}

Band* Report::addSubDetailHeader(Band* subDetail, const QString& name)
{
    if (!subDetail || subDetail->type() != BandType::SubDetail || subDetail->linkedHeader_)
        throw EReportError(QStringLiteral("O cabeçalho \"%1\" precisa de um sub-detalhe sem cabeçalho.").arg(name));
    Band* b = newBand(BandType::SubDetailHeader, name);
    // contextSource follows this link to the sub-detail's data source; without it the header's
    // fields would have no source.
    b->owner_ = subDetail;
    subDetail->linkedHeader_ = b;
    return b;
}

Band* Report::addSubDetailFooter(Band* subDetail, const QString& name)
{
    if (!subDetail || subDetail->type() != BandType::SubDetail || subDetail->linkedFooter_)
        throw EReportError(QStringLiteral("O rodapé \"%1\" precisa de um sub-detalhe sem rodapé.").arg(name));
    Band* b = newBand(BandType::SubDetailFooter, name);
    // Same link as for the header. Totals placed in this footer also start with resetAfterPrint_
    // on, because the band's type is already set when controls are added.
    b->owner_ = subDetail;
    subDetail->linkedFooter_ = b;
    return b;
}

Band* Report::band(BandType type) const
{
    // Returns the first band added of that type. For groups and sub-details, which can occur
    // several times, use the search by name or the pointer returned on adding.
    for (const auto& b : bands_) {
        if (b->type() == type)
            return b.get();
    }
    return nullptr;
}

Band* Report::band(const QString& name) const
{
    for (const auto& b : bands_) {
        if (b->name() == name)
            return b.get();
    }
    return nullptr;
}

// Searches the bands in the order they were added and returns the first match. Names are not
// checked for duplicates when bands are added, so a control name used in two bands finds the one
// in the earlier band.
Control* Report::control(const QString& name) const
{
    for (const auto& b : bands_) {
        if (Control* c = b->control(name))
            return c;
    }
    return nullptr;
}

} // namespace quira::report
