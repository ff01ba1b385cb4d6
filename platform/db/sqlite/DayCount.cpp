#include "platform/db/sqlite/DayCount.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace quira::db::sqlite {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kSecondsPerDay = 86400.0;

QDateTime dayCountToDateTime(double days)
{
    double whole = std::trunc(days);
    double fraction = std::fabs(days - whole);
    qint64 seconds = std::llround(fraction * kSecondsPerDay);
    if (seconds >= qint64(kSecondsPerDay)) {
        seconds -= qint64(kSecondsPerDay);
        whole += days >= 0 ? 1 : -1;
    }
    const QDate date = kEpoch.addDays(qint64(whole));
    return QDateTime(date, QTime(0, 0).addSecs(int(seconds)));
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
    // Building a local date-time asks the C library for the zone's offset, which costs more than
    // the rest of reading a row; a result set repeats its dates, so recent ones are kept.
    struct Entry {
        double days = std::numeric_limits<double>::quiet_NaN();   // NaN matches nothing
        QDateTime value;
    };
    thread_local std::array<Entry, 1024> recent;
    const auto bits = std::bit_cast<std::uint64_t>(days);
    Entry& entry = recent[size_t((bits * 0x9E3779B97F4A7C15ull) >> 54)];
    if (entry.days == days)
        return entry.value;
    entry.value = dayCountToDateTime(days);
    entry.days = days;
    return entry.value;
}

double wholeSeconds(double days)
{
    const double whole = std::floor(days);
    const double seconds = std::round((days - whole) * kSecondsPerDay);
    return whole + seconds / kSecondsPerDay;
}

} // namespace quira::db::sqlite
