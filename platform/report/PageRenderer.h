#pragma once
// Drawing of the page model on any QPainter device: PDF, printer, page pictures and the viewer
// all go through paintPage, so what is measured is what is drawn everywhere.

#include "platform/report/Page.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>

namespace quira::report {

enum class ColorMode { Color, Monochrome };

// Draws the page with the paper's top-left corner at the painter's origin, for a device that has
// `deviceDotsPerMm` units per millimetre (its resolution / 25.4). The painter's state is kept.
void paintPage(QPainter& painter, const Page& page, double deviceDotsPerMm);

// The paper and orientation a PDF or a printer gets for the page, without margins: the layout's
// own orientation of its paper, so that a form wider than tall in portrait (a 210,1 x 137,6 mm
// promissory note) is sent as that custom size, not as the landscape of a turned size.
QPageLayout pageLayout(const Page& page);

// Size in pixels of a page picture at `dotsPerInch` (A4 at 96 dpi is 794 x 1123).
QSize pageImageSize(const Page& page, double dotsPerInch = 96);

// The page as a picture on white paper; monochrome gives a one-bit picture (black and white).
QImage renderPage(const Page& page, double dotsPerInch = 96, ColorMode mode = ColorMode::Color);

} // namespace quira::report
