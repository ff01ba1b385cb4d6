/*
 * Draws prepared pages with a QPainter, on whatever device the caller has, or into an image
 * created here. Positions in millimetres are converted to layout units, and a single painter scale
 * then maps those units to the device. Fonts and text widths therefore stay in layout units at
 * every resolution, and only the scale changes. Items are painted in list order, so a later one
 * covers an earlier one.
 */
#include "platform/report/PageRenderer.h"

#include "platform/report/TextMeasure.h"

#include <QFontMetricsF>
#include <QPen>
#include <cmath>

namespace quira::report {

namespace {

QRectF toLayout(const QRectF& mm)
{
    return QRectF(mm.x() * kLayoutPerMm, mm.y() * kLayoutPerMm, mm.width() * kLayoutPerMm,
                  mm.height() * kLayoutPerMm);
}

QPen toQPen(const Pen& pen)
{
    QPen p(pen.color);
    // A negative width is raised to 0, which Qt draws as a line one device pixel wide whatever the
    // scale.
    p.setWidthF(std::max(pen.widthMm, 0.0) * kLayoutPerMm);
    // Flat caps end a line exactly at its end points instead of half a pen width beyond.
    p.setCapStyle(Qt::FlatCap);
    switch (pen.style) {
    case LineStyle::Solid: p.setStyle(Qt::SolidLine); break;
    case LineStyle::Dot: p.setStyle(Qt::DotLine); break;
    case LineStyle::Dash: p.setStyle(Qt::DashLine); break;
    case LineStyle::DashDot: p.setStyle(Qt::DashDotLine); break;
    }
    return p;
}

void drawFrame(QPainter& painter, const QRectF& r, const Frame& frame)
{
    if (!frame.any())
        return;
    painter.setPen(toQPen(frame.pen));
    painter.setBrush(Qt::NoBrush);
    if (frame.top)
        painter.drawLine(r.topLeft(), r.topRight());
    if (frame.bottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (frame.left)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (frame.right)
        painter.drawLine(r.topRight(), r.bottomRight());
}

// Spreads the words over the width by sharing the leftover space equally: three words measuring
// 700 together in a width of 1000 get gaps of 150. The line's own spaces are discarded by the
// split.
void drawJustified(QPainter& painter, const QFontMetricsF& fm, const QString& line, double x, double y,
                   double width)
{
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    // A single word has no gap to widen, and the division below would be by zero.
    if (words.size() < 2) {
        painter.drawText(QPointF(x, y), line.trimmed());
        return;
    }
    double used = 0;
    for (const QString& w : words)
        used += fm.horizontalAdvance(w);
    // Words wider than the box together get a gap of 0, so they touch but do not overlap.
    const double gap = std::max(0.0, (width - used) / double(words.size() - 1));
    double cx = x;
    for (const QString& w : words) {
        painter.drawText(QPointF(cx, y), w);
        cx += fm.horizontalAdvance(w) + gap;
    }
}

void drawText(QPainter& painter, const PageItem& item)
{
    const QRectF r = toLayout(item.rect);
    if (item.background.isValid())
        painter.fillRect(r, item.background);
    painter.save();
    // Intersecting keeps a clip the caller may already have set on the painter.
    if (item.clip)
        painter.setClipRect(r, Qt::IntersectClip);
    const QFont font = TextMeasure::layoutFont(item.font);
    painter.setFont(font);
    painter.setPen(item.font.color);
    const QFontMetricsF fm(font);
    const double lineHeight = fm.ascent() + fm.descent();
    // QPainter places text by its baseline, so the first line starts one ascent below the top of
    // the box.
    double baseline = r.top() + fm.ascent();
    for (const TextLine& line : item.lines) {
        // The last line of a justified paragraph takes the other branch and stays at the left
        // edge.
        if (item.align == HAlign::Justify && !line.endsParagraph) {
            drawJustified(painter, fm, line.text, r.left(), baseline, r.width());
        } else {
            double x = r.left();
            const double w = fm.horizontalAdvance(line.text);
            if (item.align == HAlign::Right)
                x = r.right() - w;
            else if (item.align == HAlign::Center)
                x = r.left() + (r.width() - w) / 2;
            painter.drawText(QPointF(x, baseline), line.text);
        }
        baseline += lineHeight;
    }
    painter.restore();
    // Drawn after restore() because the pen is centred on the box edge, and the text clip would
    // cut off its outer half.
    drawFrame(painter, r, item.frame);
}

void drawImage(QPainter& painter, const PageItem& item)
{
    const QRectF r = toLayout(item.rect);
    // Without a picture the frame is skipped as well.
    if (item.image.isNull())
        return;
    if (item.imageMode == ImageMode::Stretch) {
        painter.drawImage(r, item.image);
    } else {
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
        // One pixel counts as 1/96 inch, so a picture 96 pixels wide covers 25.4 mm before the
        // clip cuts it at the box.
        const QSizeF natural(item.image.width() * 25.4 / 96.0 * kLayoutPerMm,
                             item.image.height() * 25.4 / 96.0 * kLayoutPerMm);
        painter.drawImage(QRectF(r.topLeft(), natural), item.image);
        painter.restore();
    }
    drawFrame(painter, r, item.frame);
}

} // namespace

void paintPage(QPainter& painter, const Page& page, double deviceDotsPerMm)
{
    painter.save();
    const double scale = deviceDotsPerMm / kLayoutPerMm;
    // Multiplies the painter's existing transform, so an origin set by the caller still applies.
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PageItem& item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Text:
            drawText(painter, item);
            break;
        case PageItem::Kind::Line: {
            painter.setPen(toQPen(item.pen));
            const QRectF r = toLayout(item.rect);
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case PageItem::Kind::Rectangle:
        case PageItem::Kind::Ellipse: {
            const QRectF r = toLayout(item.rect);
            // A width of 0 means no outline here; passed on as a pen it would still draw a thin
            // line.
            if (item.pen.widthMm > 0)
                painter.setPen(toQPen(item.pen));
            else
                painter.setPen(Qt::NoPen);
            painter.setBrush(item.brush.isValid() ? QBrush(item.brush) : QBrush(Qt::NoBrush));
            if (item.kind == PageItem::Kind::Rectangle)
                painter.drawRect(r);
            else
                painter.drawEllipse(r);
            painter.setBrush(Qt::NoBrush);
            break;
        }
        case PageItem::Kind::Image:
            drawImage(painter, item);
            break;
        }
    }
    painter.restore();
}

QPageLayout pageLayout(const Page& page)
{
    // QPageLayout turns the paper itself for landscape, so it needs the upright size: a 297 x 210
    // page is handed over as 210 x 297 plus Landscape.
    const QSizeF paper = page.landscape ? page.sizeMm.transposed() : page.sizeMm;
    return QPageLayout(QPageSize(paper, QPageSize::Millimeter),
                       page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

QSize pageImageSize(const Page& page, double dotsPerInch)
{
    // A 210 x 297 mm page at 96 dots per inch gives 794 x 1123 pixels.
    return QSize(qRound(page.sizeMm.width() / 25.4 * dotsPerInch),
                 qRound(page.sizeMm.height() / 25.4 * dotsPerInch));
}

QImage renderPage(const Page& page, double dotsPerInch, ColorMode mode)
{
    ensureFonts();
    QImage image(pageImageSize(page, dotsPerInch), QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage has undefined contents, so the paper must be filled before anything is drawn.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is converted or returned.
        QPainter painter(&image);
        paintPage(painter, page, dotsPerInch / 25.4);
    }
    // Thresholding turns each pixel plain black or white, so grey edges of text do not become dot
    // patterns.
    if (mode == ColorMode::Monochrome)
        return image.convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither | Qt::AvoidDither);
    return image;
}

} // namespace quira::report
