#pragma once
// The class library's Trim: every character up to the space, control characters included, goes at
// both ends. QString::trimmed is not the same: it takes Unicode white space and keeps controls.

#include <QString>
#include <QStringView>

namespace quira {

inline QStringView trimControls(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start].unicode() <= 0x20)
        ++start;
    while (end > start && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(start, end - start);
}

// Shares the text when there is nothing to cut.
inline QString trimControls(const QString& text)
{
    const QStringView trimmed = trimControls(QStringView(text));
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

} // namespace quira
