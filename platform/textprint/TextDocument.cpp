/*
 * Answers what text stands where on a page, and flattens a page's cells into plain lines.
 */
#include "platform/textprint/TextDocument.h"

namespace quira::textprint {

double charactersPerInch(Pitch pitch)
{
    switch (pitch) {
    case Pitch::S10cpp: return 10;
    case Pitch::S12cpp: return 12;
    case Pitch::S17cpp: return 17.14;
    case Pitch::S20cpp: return 20;
    }
    // Reached only by a value outside the enum; a nonzero result keeps encodeEscP's division by it
    // valid.
    return 10;
}

const TextCell* TextDocument::cellAt(int page, int line, int column) const
{
    if (page < 0 || page >= pages.size())
        return nullptr;
    const TextCell* found = nullptr;
    for (const TextCell& c : pages.at(page).cells) {
        if (c.line == line && c.column == column)
            found = &c;   // the last one placed wins, as on paper
    }
    return found;
}

QString TextDocument::textAt(int page, int line, int column) const
{
    const TextCell* c = cellAt(page, line, column);
    return c ? c->text : QString();
}

QStringList TextDocument::pageLines(int page) const
{
    QStringList out;
    if (page < 0 || page >= pages.size())
        return out;
    int last = 0;
    for (const TextCell& c : pages.at(page).cells)
        last = std::max(last, c.line);
    for (int i = 0; i < last; ++i)
        out << QString();
    for (const TextCell& c : pages.at(page).cells) {
        QString& line = out[c.line - 1];
        const int start = c.column - 1;
        // "AB" at column 5 has start 4, so the line is padded to 6 characters before positions 4
        // and 5 are overwritten.
        if (line.size() < start + c.text.size())
            line = line.leftJustified(start + int(c.text.size()), u' ');
        line.replace(start, c.text.size(), c.text);
    }
    for (QString& l : out) {
        while (l.endsWith(u' '))
            l.chop(1);
    }
    return out;
}

} // namespace quira::textprint
