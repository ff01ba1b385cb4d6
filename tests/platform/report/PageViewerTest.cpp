#include "platform/report/PageViewer.h"

#include <gtest/gtest.h>

using namespace quira::report;

namespace {

Document threePages()
{
    Document doc;
    for (int i = 0; i < 3; ++i) {
        Page p;
        p.sizeMm = QSizeF(210, 297);
        PageItem t;
        t.rect = QRectF(10, 10, 50, 5);
        t.lines = {TextLine{QStringLiteral("Página %1").arg(i + 1), true}};
        p.items << t;
        doc.pages << p;
    }
    return doc;
}

} // namespace

TEST(PageViewer, NavigatesPagesAndTellsItsStatus)
{
    PageViewer viewer;
    viewer.resize(600, 400);
    int pageSignals = 0;
    QObject::connect(&viewer, &PageViewer::pageChanged, [&](int) { ++pageSignals; });
    viewer.setDocument(threePages());
    EXPECT_EQ(viewer.currentPage(), 1);
    EXPECT_EQ(viewer.statusText(), QStringLiteral("Página 1 de 3"));
    viewer.lastPage();
    EXPECT_EQ(viewer.currentPage(), 3);
    viewer.nextPage();
    EXPECT_EQ(viewer.currentPage(), 3);
    viewer.priorPage();
    EXPECT_EQ(viewer.currentPage(), 2);
    viewer.goToPage(99);
    EXPECT_EQ(viewer.currentPage(), 3);
    viewer.goToPage(-5);
    EXPECT_EQ(viewer.currentPage(), 1);
    EXPECT_EQ(viewer.statusText(), QStringLiteral("Página 1 de 3"));
    EXPECT_GE(pageSignals, 5);

    int printed = 0;
    viewer.printHandler = [&](const Document& d) { printed = d.pageCount(); };
    viewer.print();
    EXPECT_EQ(printed, 3);
}

TEST(PageViewer, ZoomModesAndScrollRange)
{
    PageViewer viewer;
    viewer.resize(620, 400);
    viewer.show();
    viewer.setDocument(threePages());
    viewer.setZoomPercentage(100);
    EXPECT_DOUBLE_EQ(viewer.zoomPercentage(), 100);
    // At 100 % an A4 page is 1123 px high; the range adds the border around the page.
    EXPECT_EQ(viewer.verticalRange(), 1123 + 20);
    viewer.setVerticalPosition(100000);
    EXPECT_EQ(viewer.verticalPosition(), viewer.verticalRange() - viewer.clientHeight());

    viewer.setZoomMode(PageViewer::ZoomMode::PageWidth);
    const double width = viewer.zoomPercentage();
    viewer.setZoomMode(PageViewer::ZoomMode::WholePage);
    const double whole = viewer.zoomPercentage();
    EXPECT_LT(whole, width);   // the window is wider than tall: the whole page is smaller
    // The page fits: the range is the client height, so the top is also the bottom.
    EXPECT_EQ(viewer.verticalRange(), viewer.clientHeight());
    EXPECT_EQ(viewer.verticalPosition(), viewer.verticalRange() - viewer.clientHeight());
    viewer.setZoomPercentage(50);
    EXPECT_EQ(viewer.zoomMode(), PageViewer::ZoomMode::Percentage);
    EXPECT_DOUBLE_EQ(viewer.zoomPercentage(), 50);
    viewer.grab();   // paints without a display
}
