/*
 * Keeps the lines and passes each change to the owner through one function, changed(). Between
 * BeginUpdate() and EndUpdate() the calls only mark the list as dirty, and the outermost
 * EndUpdate() then announces them once.
 */
#include "platform/db/SqlStrings.h"

#include <QRegularExpression>

namespace quira::db {

namespace {

QStringList splitLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    // CR LF has to be tried first, or one such break would count as two and add an empty line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(breaks);
    // A text ending in a line break has no empty last line.
    if (!lines.isEmpty() && lines.last().isEmpty() && !text.isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

void SqlStrings::changed()
{
    if (updating_ > 0) {
        dirty_ = true;
        return;
    }
    if (onChange_)
        onChange_();
}

void SqlStrings::EndUpdate()
{
    // The count is back at zero before changed() is called, so the call reaches the owner. An
    // EndUpdate() without a BeginUpdate() does nothing.
    if (updating_ > 0 && --updating_ == 0 && dirty_) {
        dirty_ = false;
        changed();
    }
}

void SqlStrings::SetStrings(int index, const QString& line)
{
    lines_[index] = line;
    changed();
}

int SqlStrings::Add(const QString& line)
{
    if (line.contains(u'\n') || line.contains(u'\r'))
        lines_ += splitLines(line);
    else
        lines_ << line;
    changed();
    return int(lines_.size()) - 1;
}

void SqlStrings::AddStrings(const QStringList& lines)
{
    lines_ += lines;
    changed();
}

void SqlStrings::Insert(int index, const QString& line)
{
    lines_.insert(index, line);
    changed();
}

void SqlStrings::Delete(int index)
{
    lines_.removeAt(index);
    changed();
}

void SqlStrings::Clear()
{
    lines_.clear();
    changed();
}

QString SqlStrings::Text() const
{
    QString text;
    for (const QString& line : lines_) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

void SqlStrings::SetText(const QString& text)
{
    lines_ = splitLines(text);
    changed();
}

void SqlStrings::Assign(const QStringList& lines)
{
    lines_ = lines;
    changed();
}

} // namespace quira::db
