#pragma once
// Drawing of the page model on any QPainter device: PDF, printer, page pictures and the viewer
// all go through paintPage, so what is measured is what is drawn everywhere.

#include "platform/report/Page.h"

#include <QImage>
#include <QPainter>

namespace quira::report {

enum class ColorMode { Color, Monochrome };

// Draws the page with the paper's top-left corner at the painter's origin, for a device that has
// `deviceDotsPerMm` units per millimetre (its resolution / 25.4). The painter's state is kept.
void paintPage(QPainter& painter, const Page& page, double deviceDotsPerMm);

// Size in pixels of a page picture at `dotsPerInch` (A4 at 96 dpi is 794 x 1123).
QSize pageImageSize(const Page& page, double dotsPerInch = 96);

// The page as a picture on white paper; monochrome gives a one-bit picture (black and white).
QImage renderPage(const Page& page, double dotsPerInch = 96, ColorMode mode = ColorMode::Color);

} // namespace quira::report
