/*
 * Turns dates into day counts and back, with the time of day rounded to a whole second. Counts
 * below zero carry that time as a magnitude, so both directions have to agree on the sign.
 */
#include "platform/db/sqlite/DayCount.h"

#include "platform/base/DateTime.h"

#include <cmath>

namespace quira::db::sqlite {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kSecondsPerDay = 86400.0;

QDateTime dayCountToDateTime(double days)
{
    double whole = std::trunc(days);
    double fraction = std::fabs(days - whole);
    qint64 seconds = std::llround(fraction * kSecondsPerDay);
    // Rounding can reach a full day: 1.999999 gives 86400 seconds. QTime wraps at midnight, so
    // without this carry the date would stay one day behind its 00:00.
    if (seconds >= qint64(kSecondsPerDay)) {
        seconds -= qint64(kSecondsPerDay);
        whole += days >= 0 ? 1 : -1;
    }
    const QDate date = kEpoch.addDays(qint64(whole));
    return makeDateTime(date, QTime(0, 0).addSecs(int(seconds)));
}
} // namespace

double toDayCount(const QDate& date)
{
    return double(kEpoch.daysTo(date));
}

double toDayCount(const QDateTime& moment)
{
    const qint64 days = kEpoch.daysTo(moment.date());
    const int seconds = int(std::lround(moment.time().msecsSinceStartOfDay() / 1000.0));
    // Before the epoch the fraction still counts forward from midnight, as the class library keeps it.
    const double fraction = seconds / kSecondsPerDay;
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime fromDayCount(double days)
{
    return dayCountToDateTime(days);
}

double wholeSeconds(double days)
{
    const double whole = std::floor(days);
    const double seconds = std::round((days - whole) * kSecondsPerDay);
    return whole + seconds / kSecondsPerDay;
}

} // namespace quira::db::sqlite
