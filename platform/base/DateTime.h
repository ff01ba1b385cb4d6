#pragma once
// Dates and times as text with the class library's format tokens and the Brazilian short date
// "dd/mm/yyyy", and the class library's date-time numbers (days since 30/12/1899, the time of day
// as the fraction), which is how the database layer stores dates.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace quira {

inline const QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
inline const QString LongTimeFormat = QStringLiteral("hh:nn:ss");

// Format tokens, case-insensitive: d dd (day), m mm (month; minutes right after an h or hh token),
// yy yyyy (year; y and yy give two digits), h hh, n nn, s ss (hour, minute, second), z zzz
// (milliseconds), "/" and ":" (date and time separators). Text in double or single quotes and every
// other character are written as they stand. Names of days and months ("ddd", "mmm" and longer
// runs) are not offered and throw EConvertError.
// An empty (invalid) date-time gives an empty text.
QString formatDateTime(const QString& format, const QDateTime& value);
QString formatDateTime(const QString& format, const QDate& value);   // time 00:00:00

QString dateToStr(const QDate& date);               // "dd/mm/yyyy"
QString timeToStr(const QTime& time);               // "hh:nn:ss"
QString dateTimeToStr(const QDateTime& value);      // "dd/mm/yyyy hh:nn:ss"; the time left out at midnight

// Reads text written with `format` (the tokens above). A one-letter token reads one or two digits
// (one to three for z); a longer one reads exactly its width (yyyy four, zzz three). A two-digit
// year goes through the two-digit-year window. Parts the format lacks: year = the current year,
// month and day = 1, time = 00:00. Throws EConvertError ("'x' is not a valid date", "... time",
// "... date and time").
QDateTime parseDateTime(const QString& text, const QString& format);
QDate parseDate(const QString& text, const QString& format);
QTime parseTime(const QString& text, const QString& format);

// The short-date reading: "d/m/y" with one or two digits for day and month, the year with up to
// four digits (two or fewer: the window), or "d/m" for the current year.
QDate strToDate(const QString& text);
bool tryStrToDate(const QString& text, QDate& date);
// "h", "h:n", "h:n:s" or "h:n:s,zzz" (a point also separates the milliseconds).
QTime strToTime(const QString& text);
// A date, optionally followed by blanks and a time; a time alone falls on 30/12/1899.
QDateTime strToDateTime(const QString& text);

// The two-digit-year window: the 100 years that start 50 years before the current year of the
// workstation clock. With the clock in 2025: 75 -> 1975, 74 -> 2074. Years above 99 pass unchanged.
int expandTwoDigitYear(int year);

// A date and a time of day as a wall-clock reading, without a time zone, so that no local
// daylight-saving gap (00:00 of 15/10/2017 in Sao Paulo) makes it invalid. Every date-time made
// from a date-time number, a text or a bare date is one; a moment from the workstation clock is
// compared by its reading (see asWallClock).
QDateTime makeDateTime(const QDate& date, const QTime& time = QTime(0, 0));
// The same reading without a zone.
QDateTime asWallClock(const QDateTime& value);

// The date-time number. Negative numbers count days backwards with the time as a positive
// fraction (-1.25 is 29/12/1899 06:00), as the class library does. Milliseconds are rounded.
// The number 0 is the "not set" date of the original and maps to an empty QDateTime and back.
double dateTimeToValue(const QDateTime& value);
QDateTime valueToDateTime(double value);
double dateToValue(const QDate& date);              // whole days; an empty date gives 0
QDate valueToDate(double value);                    // empty for 0
double timeToValue(const QTime& time);              // fraction of a day
QTime valueToTime(double value);                    // the time of day of the number

} // namespace quira
