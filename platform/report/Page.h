#pragma once
// The page model: what a prepared report is made of. Every position is in millimetres from the
// top-left corner of the paper. Renderers (PDF, printer, page picture, viewer) only draw these
// items; tests read texts and positions from them.

#include "platform/report/Fonts.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

namespace quira::report {

enum class HAlign { Left, Center, Right, Justify };

enum class LineStyle { Solid, Dot, Dash, DashDot };

struct Pen {
    double widthMm = 25.4 / 96.0;   // one layout pixel
    LineStyle style = LineStyle::Solid;
    QColor color = Qt::black;
    bool operator==(const Pen&) const = default;
};

// Lines drawn along the sides of a box (a framed label or band).
struct Frame {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    Pen pen;
    bool any() const { return left || top || right || bottom; }
    void setAll(bool on) { left = top = right = bottom = on; }
};

enum class ImageMode {
    Stretch,   // the picture fills its box
    Normal     // the picture at its own size (one pixel = 1/96 inch) from the box's corner, cut at the box
};

struct TextLine {
    QString text;
    bool endsParagraph = true;   // the last line of a justified paragraph is not spread
};

struct PageItem {
    enum class Kind { Text, Line, Rectangle, Ellipse, Image };

    Kind kind = Kind::Text;
    QString name;       // the control that made it (empty for band frames)
    QString band;       // the band it was printed in
    QRectF rect;        // for a line: from rect.topLeft() to rect.bottomRight()

    // Text
    QList<TextLine> lines;
    FontSpec font;
    HAlign align = HAlign::Left;
    QColor background;  // invalid: transparent
    bool clip = true;

    // Lines and shapes
    Pen pen;
    QColor brush;       // invalid: no fill

    // Images
    QImage image;
    ImageMode imageMode = ImageMode::Stretch;

    Frame frame;

    QString text() const;   // the lines joined with "\n"
};

struct Page {
    QSizeF sizeMm;          // as the page stands, the orientation applied
    bool landscape = false; // the layout's orientation: sizeMm is then its paper turned sideways
    QList<PageItem> items;

    QStringList texts() const;                                 // every text item, in drawing order
    const PageItem* find(const QString& name) const;           // first item of a control
    QList<const PageItem*> findAll(const QString& name) const;
};

class Document {
public:
    QString title;
    QList<Page> pages;

    int pageCount() const { return int(pages.size()); }
    bool isEmpty() const { return pages.isEmpty(); }
    const Page& page(int index) const { return pages.at(index); }   // 0-based
    QStringList texts() const;                                      // all pages in order
};

} // namespace quira::report
