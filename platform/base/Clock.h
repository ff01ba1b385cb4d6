#pragma once
// The workstation clock, injectable so that tests pin "now" and "today".

#include <QDateTime>
#include <functional>

namespace quira {

class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    // Pins the clock to a fixed moment (or to a function); reset() returns to the real clock.
    static void setFixed(const QDateTime& moment);
    static void setSource(std::function<QDateTime()> source);
    static void reset();
};

} // namespace quira
