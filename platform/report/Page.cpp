/*
 * Reads text and items back out of prepared pages, in the order the items are stored. Lookups
 * return pointers into the page's own list, so they hold only while that list is unchanged.
 */
#include "platform/report/Page.h"

namespace quira::report {

QString PageItem::text() const
{
    QStringList parts;
    parts.reserve(lines.size());
    for (const TextLine& l : lines)
        parts << l.text;
    return parts.join(u'\n');
}

QStringList Page::texts() const
{
    QStringList out;
    for (const PageItem& item : items) {
        if (item.kind == PageItem::Kind::Text)
            out << item.text();
    }
    return out;
}

// Gives nullptr when nothing matches; names may repeat within a page, and findAll collects every
// match.
const PageItem* Page::find(const QString& name) const
{
    for (const PageItem& item : items) {
        if (item.name == name)
            return &item;
    }
    return nullptr;
}

QList<const PageItem*> Page::findAll(const QString& name) const
{
    QList<const PageItem*> out;
    for (const PageItem& item : items) {
        if (item.name == name)
            out << &item;
    }
    return out;
}

QStringList Document::texts() const
{
    QStringList out;
    for (const Page& p : pages)
        out << p.texts();
    return out;
}

} // namespace quira::report
