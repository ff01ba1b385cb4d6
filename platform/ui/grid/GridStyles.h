#pragma once
// Styles of the grid views: a style is a background colour, a text colour and a font, each of
// which may be left unset (the next style down the chain, or the widget's palette, then applies).
// A style sheet bundles the styles of every element of a view so that a screen can give a view
// its whole look at once, at design time or while it runs.

#include "platform/ui/Graphics.h"

#include <QFont>
#include <QObject>
#include <QString>
#include <optional>

namespace quira::ui::grid {

// Colours left at clDefault are unset.
struct TcxStyle {
    TColor Color = clDefault;        // background
    TColor TextColor = clDefault;
    std::optional<QFont> Font;

    bool isEmpty() const { return Color == clDefault && TextColor == clDefault && !Font; }
    // Fills what this style leaves unset from `below`.
    TcxStyle over(const TcxStyle& below) const;
};

// The elements a table view draws. BandHeader is used by banded views only.
struct TcxGridTableViewStyles {
    TcxStyle Content;
    TcxStyle ContentEven;     // rows 0, 2, 4, ... of the grid's order (the first row is even)
    TcxStyle ContentOdd;      // rows 1, 3, 5, ...
    TcxStyle Inactive;        // the selection while the grid has no focus
    TcxStyle Selection;
    TcxStyle Footer;
    TcxStyle Group;
    TcxStyle GroupByBox;
    TcxStyle Header;
    TcxStyle Indicator;
    TcxStyle Preview;
    TcxStyle BandHeader;
};

class TcxGridTableViewStyleSheet : public QObject {
    Q_OBJECT
public:
    explicit TcxGridTableViewStyleSheet(QObject* owner = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption) { caption_ = caption; }
    TcxGridTableViewStyles& Styles() { return styles_; }
    const TcxGridTableViewStyles& Styles() const { return styles_; }

private:
    QString caption_;
    TcxGridTableViewStyles styles_;
};

// The banded sheet is the same with the band header in use.
class TcxGridBandedTableViewStyleSheet : public TcxGridTableViewStyleSheet {
    Q_OBJECT
public:
    explicit TcxGridBandedTableViewStyleSheet(QObject* owner = nullptr);
};

// The "Windows Standard" sheets the shared data module offers as `Default` (table views) and
// `Default2` (banded views). The caller owns the result (through `owner` when given).
TcxGridTableViewStyleSheet* createWindowsStandardSheet(QObject* owner = nullptr);
TcxGridBandedTableViewStyleSheet* createWindowsStandardBandedSheet(QObject* owner = nullptr);

} // namespace quira::ui::grid
