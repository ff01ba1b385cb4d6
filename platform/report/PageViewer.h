#pragma once
// On-screen viewer of prepared pages, one page at a time: navigation, zoom (page width, whole
// page, percentages), the vertical and horizontal scroll positions of the page and a status text.
// The module's preview screen is built on it.

#include "platform/report/Page.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <functional>

namespace quira::report {

class PageViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { PageWidth, WholePage, Percentage };

    explicit PageViewer(QWidget* parent = nullptr);

    void setDocument(const Document& document);
    const Document& document() const { return document_; }
    int pageCount() const { return document_.pageCount(); }
    int currentPage() const { return page_; }   // 1-based; 0 when there is no page

    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // Out-of-range numbers go to the first or the last page.
    void goToPage(int page);

    ZoomMode zoomMode() const { return zoomMode_; }
    void setZoomMode(ZoomMode mode);
    void setZoomPercentage(int percent);   // switches to ZoomMode::Percentage
    // The zoom in effect, in percent of the page's real size on a 96-dpi screen.
    double zoomPercentage() const;

    // Scroll positions over the current page, in screen pixels. The range is the height of the
    // page with its surrounding margin, at least the client height; the position runs from 0 to
    // range - clientHeight.
    int verticalPosition() const;
    void setVerticalPosition(int value);
    int verticalRange() const;
    int horizontalPosition() const;
    void setHorizontalPosition(int value);
    int horizontalRange() const;
    int clientHeight() const;
    int clientWidth() const;
    int scrollIncrement() const;    // one line of the scroll bars

    QString statusText() const;

    // What print() does; without a handler: the printer setup of the dialogs service, then the
    // chosen printer (printWithSetup).
    std::function<void(const Document&)> printHandler;
    void print();

signals:
    void pageChanged(int page);
    void statusChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSize pageSizePx() const;   // at the current zoom
    double pixelsPerMm() const;
    void updateScrollBars();
    void changed();

    Document document_;
    int page_ = 0;
    ZoomMode zoomMode_ = ZoomMode::PageWidth;
    int percent_ = 100;
    QImage cache_;
    int cachePage_ = 0;
    double cacheScale_ = 0;
};

} // namespace quira::report
