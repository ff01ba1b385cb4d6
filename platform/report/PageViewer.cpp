/*
 * Shows one page of a document in a scroll area and keeps its own copy of that document. The zoom
 * mode and the viewport size are turned into one scale in pixels per millimetre, and the page
 * size, the scroll ranges and the drawing all follow from it. Going to another page or changing
 * the zoom first recomputes the scroll bars, then asks for a repaint and emits the signals.
 * Painting draws a cached picture of the page, made again only when the page number or the scale
 * differs from the cached one.
 */
#include "platform/report/PageViewer.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/PrintSetup.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace quira::report {

namespace {
constexpr int kMargin = 10;         // grey border around the page, in screen pixels
constexpr double kScreenDpi = 96.0;
} // namespace

PageViewer::PageViewer(QWidget* parent) : QAbstractScrollArea(parent)
{
    setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(16);
    horizontalScrollBar()->setSingleStep(16);
}

void PageViewer::setDocument(const Document& document)
{
    document_ = document;
    page_ = document_.isEmpty() ? 0 : 1;
    // paintEvent compares only page number and scale, so page 1 of a new document at the same zoom
    // would show the old picture if the cache were kept.
    cache_ = QImage();
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    changed();
}

void PageViewer::firstPage() { goToPage(1); }
void PageViewer::priorPage() { goToPage(page_ - 1); }
void PageViewer::nextPage() { goToPage(page_ + 1); }
void PageViewer::lastPage() { goToPage(pageCount()); }

void PageViewer::goToPage(int page)
{
    if (document_.isEmpty())
        return;
    // priorPage on page 1 asks for 0, which becomes 1 again and returns below without a repaint or
    // a signal.
    const int target = std::clamp(page, 1, pageCount());
    if (target == page_)
        return;
    page_ = target;
    // Pages of one document may differ in paper size, so the ranges of the previous page cannot be
    // reused.
    updateScrollBars();
    viewport()->update();
    changed();
}

void PageViewer::setZoomMode(ZoomMode mode)
{
    zoomMode_ = mode;
    updateScrollBars();
    viewport()->update();
    changed();
}

void PageViewer::setZoomPercentage(int percent)
{
    // Stored before the mode is set, because setZoomMode computes the scroll ranges from it.
    percent_ = std::clamp(percent, 1, 1000);
    setZoomMode(ZoomMode::Percentage);
}

double PageViewer::pixelsPerMm() const
{
    const double actual = kScreenDpi / 25.4;
    if (document_.isEmpty() || page_ < 1)
        return actual * percent_ / 100.0;
    const QSizeF mm = document_.page(page_ - 1).sizeMm;
    // Held at 1 or more so that a viewport smaller than the margins still gives a positive scale.
    // A viewport 820 pixels wide leaves 800 for an A4 page: 800 / 210 = 3.81 pixels per mm, about
    // 101 %.
    const double availW = std::max(1, viewport()->width() - 2 * kMargin);
    const double availH = std::max(1, viewport()->height() - 2 * kMargin);
    switch (zoomMode_) {
    case ZoomMode::PageWidth:
        return availW / mm.width();
    case ZoomMode::WholePage:
        // The smaller ratio is the one at which both width and height fit.
        return std::min(availW / mm.width(), availH / mm.height());
    case ZoomMode::Percentage:
        break;
    }
    return actual * percent_ / 100.0;
}

double PageViewer::zoomPercentage() const
{
    return pixelsPerMm() / (kScreenDpi / 25.4) * 100.0;
}

QSize PageViewer::pageSizePx() const
{
    if (document_.isEmpty() || page_ < 1)
        return QSize();
    const QSizeF mm = document_.page(page_ - 1).sizeMm;
    const double s = pixelsPerMm();
    return QSize(qRound(mm.width() * s), qRound(mm.height() * s));
}

void PageViewer::updateScrollBars()
{
    const QSize size = pageSizePx();
    const int rangeH = size.isValid() ? size.height() + 2 * kMargin : 0;
    const int rangeW = size.isValid() ? size.width() + 2 * kMargin : 0;
    // The range ends where the bottom margin meets the viewport's lower edge: a page 1123 pixels
    // high in a viewport of 600 gives 1143 - 600 = 543.
    verticalScrollBar()->setRange(0, std::max(0, rangeH - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setRange(0, std::max(0, rangeW - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

int PageViewer::verticalPosition() const { return verticalScrollBar()->value(); }
void PageViewer::setVerticalPosition(int value) { verticalScrollBar()->setValue(value); }
int PageViewer::horizontalPosition() const { return horizontalScrollBar()->value(); }
void PageViewer::setHorizontalPosition(int value) { horizontalScrollBar()->setValue(value); }
int PageViewer::clientHeight() const { return viewport()->height(); }
int PageViewer::clientWidth() const { return viewport()->width(); }
int PageViewer::scrollIncrement() const { return verticalScrollBar()->singleStep(); }

// Never below the client size: range minus client size is the last position, 0 when the page
// fits (at the bottom and at the top at once, so Page Down goes on to the next page).
int PageViewer::verticalRange() const
{
    const QSize size = pageSizePx();
    return std::max(size.isValid() ? size.height() + 2 * kMargin : 0, clientHeight());
}

int PageViewer::horizontalRange() const
{
    const QSize size = pageSizePx();
    return std::max(size.isValid() ? size.width() + 2 * kMargin : 0, clientWidth());
}

QString PageViewer::statusText() const
{
    if (document_.isEmpty())
        return QStringLiteral("Nenhuma página");
    return QStringLiteral("Página %1 de %2").arg(page_).arg(pageCount());
}

void PageViewer::print()
{
    if (document_.isEmpty())
        return;
    if (printHandler)
        printHandler(document_);
    else
        printWithSetup(document_);
}

void PageViewer::changed()
{
    emit pageChanged(page_);
    emit statusChanged(statusText());
}

void PageViewer::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // In the two fitting modes the scale itself depends on the viewport, so the page size changes
    // along with the client size.
    updateScrollBars();
}

void PageViewer::scrollContentsBy(int, int)
{
    viewport()->update();
}

void PageViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    if (document_.isEmpty() || page_ < 1)
        return;
    const double s = pixelsPerMm();
    if (cache_.isNull() || cachePage_ != page_ || std::abs(cacheScale_ - s) > 1e-9) {
        // renderPage takes dots per inch, hence the factor 25.4. Scrolling leaves page and scale
        // alone and so reuses the picture.
        cache_ = renderPage(document_.page(page_ - 1), s * 25.4);
        cachePage_ = page_;
        cacheScale_ = s;
    }
    int x = kMargin - horizontalScrollBar()->value();
    const int contentW = cache_.width() + 2 * kMargin;
    // A page narrower than the viewport is centred; vertically it stays at the top margin.
    if (contentW < viewport()->width())
        x = (viewport()->width() - cache_.width()) / 2;
    const int y = kMargin - verticalScrollBar()->value();
    // Drawn before the page, which covers all but a 3-pixel shadow at the right and bottom.
    painter.fillRect(QRect(x + 3, y + 3, cache_.width(), cache_.height()), Qt::black);
    painter.drawImage(x, y, cache_);
}

} // namespace quira::report
