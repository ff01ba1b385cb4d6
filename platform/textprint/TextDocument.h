#pragma once
// Dot-matrix pages: text placed at a line and a column of a pre-printed form, with a pitch and
// bold. Lines and columns count from 1; columns are those of the job's default pitch.

#include <QList>
#include <QString>
#include <QStringList>

namespace quira::textprint {

// Characters per inch. The names are the printer object's (`FonteTamanhoPadrao`).
enum class Pitch { S10cpp, S12cpp, S17cpp, S20cpp };
// Line spacing (`TamanhoQteLPP`): six or eight lines per inch.
enum class LinesPerInch { Seis, Oito };
// Font sets of `ImpF`.
enum class Fonte { negrito, comp12, comp17, comp20 };

double charactersPerInch(Pitch pitch);

struct TextCell {
    int line = 1;
    int column = 1;
    QString text;
    bool bold = false;
    Pitch pitch = Pitch::S10cpp;
    bool operator==(const TextCell&) const = default;
};

struct TextPage {
    QList<TextCell> cells;   // in the order they were placed
};

struct TextDocument {
    int lines = 66;
    int columns = 80;
    LinesPerInch lineSpacing = LinesPerInch::Seis;
    Pitch pitch = Pitch::S10cpp;
    bool transliterate = true;
    QList<TextPage> pages;

    int pageCount() const { return int(pages.size()); }
    // The cell placed at that page (0-based), line and column; null when there is none.
    const TextCell* cellAt(int page, int line, int column) const;
    QString textAt(int page, int line, int column) const;
    // The page as plain text lines (what a preview shows): each cell written at its column;
    // a later cell overwrites an earlier one where they overlap.
    QStringList pageLines(int page) const;
};

} // namespace quira::textprint
