#pragma once
// The two value classes of the contracts: a decimal that keeps its text exactly as written, and a
// date-time with an optional offset from UTC. Contracts own them as objects, so an unassigned
// member is "no object", never zero.

#include <QDateTime>
#include <QString>
#include <optional>

namespace quira::soap {

class XSDecimal {
public:
    XSDecimal() = default;
    // The text is kept as given ("1.50" stays "1.50"); it must be an XML Schema decimal
    // (optional sign, digits, optional point and digits), else std::invalid_argument naming it.
    explicit XSDecimal(const QString& text);

    QString text() const { return text_; }
    static bool isValid(const QString& text);

private:
    QString text_ = QStringLiteral("0");
};

class XSDateTime {
public:
    // The platform's zero moment, 1899-12-30T00:00:00, as a fresh value holds it.
    XSDateTime() = default;
    // A local wall-clock moment without an offset. A moment without a date or time is
    // std::invalid_argument.
    explicit XSDateTime(const QDateTime& wallClock);
    // A wall-clock moment at the given offset from UTC, in seconds (-03:00 is -10800).
    XSDateTime(const QDateTime& wallClock, int offsetSeconds);

    QDateTime wallClock() const { return wallClock_; }
    std::optional<int> offsetSeconds() const { return offset_; }
    // "yyyy-MM-ddTHH:mm:ss" (with ".zzz" when there are milliseconds), then the offset as
    // "+hh:mm" / "-hh:mm" ("Z" for zero) when one is set.
    QString text() const;

private:
    QDateTime wallClock_{QDate(1899, 12, 30), QTime(0, 0)};
    std::optional<int> offset_;
};

} // namespace quira::soap
