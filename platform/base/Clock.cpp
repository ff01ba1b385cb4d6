#include "platform/base/Clock.h"

#include "platform/base/DateTime.h"

#include <mutex>

namespace quira {

namespace {
std::mutex& clockMutex()
{
    static std::mutex m;
    return m;
}
std::function<QDateTime()>& clockSource()
{
    static std::function<QDateTime()> source;
    return source;
}
} // namespace

QDateTime Clock::now()
{
    std::function<QDateTime()> source;
    {
        std::lock_guard lock(clockMutex());
        source = clockSource();
    }
    // Every date-time of the module is a wall-clock reading without a zone (as the database stores
    // it); a local one would compare hours apart from the database's values wherever the workstation
    // is not on UTC.
    return asWallClock(source ? source() : QDateTime::currentDateTime());
}

void Clock::setFixed(const QDateTime& moment)
{
    setSource([moment] { return moment; });
}

void Clock::setSource(std::function<QDateTime()> source)
{
    std::lock_guard lock(clockMutex());
    clockSource() = std::move(source);
}

void Clock::reset()
{
    setSource({});
}

} // namespace quira
