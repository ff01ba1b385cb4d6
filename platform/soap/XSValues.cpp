/*
 * Checks the contracts' two values on the way in and writes the date-time back as text. The
 * constructors throw before an object exists, so text() needs no error path.
 */
#include "platform/soap/XSValues.h"

#include <QRegularExpression>
#include <stdexcept>

namespace quira::soap {

bool XSDecimal::isValid(const QString& text)
{
    // Digits may stand on one side of the point only: "5." and ".5" match, while "", "." and "1e3"
    // do not.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    return pattern.match(text).hasMatch();
}

XSDecimal::XSDecimal(const QString& text)
    : text_(text)
{
    if (!isValid(text))
        throw std::invalid_argument("not an XML Schema decimal: \"" + text.toStdString() + '"');
}

namespace {

// A moment without a date or time (a null date read from a row) would be written as "T".
const QDateTime& checkedMoment(const QDateTime& wallClock)
{
    if (!wallClock.date().isValid() || !wallClock.time().isValid())
        throw std::invalid_argument("not a date-time: the moment has no date or no time");
    return wallClock;
}

} // namespace

XSDateTime::XSDateTime(const QDateTime& wallClock)
    : wallClock_(checkedMoment(wallClock))
{
}

XSDateTime::XSDateTime(const QDateTime& wallClock, int offsetSeconds)
    : wallClock_(checkedMoment(wallClock))
    , offset_(offsetSeconds)
{
}

QString XSDateTime::text() const
{
    const QTime t = wallClock_.time();
    QString out = wallClock_.date().toString(QStringLiteral("yyyy-MM-dd")) + u'T'
        + t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
    if (offset_) {
        const int seconds = *offset_;
        if (seconds == 0)
            return out + u'Z';
        // The sign comes from the seconds because the minutes are absolute: -10800 gives 180
        // minutes, hence "-03:00". Seconds beyond a whole minute are dropped.
        const int minutes = qAbs(seconds) / 60;
        out += QString::asprintf("%c%02d:%02d", seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
    }
    return out;
}

} // namespace quira::soap
