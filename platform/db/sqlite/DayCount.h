#pragma once
// Dates travel through the embedded engine as the class library's date-time value: the number of
// days since 30/12/1899 with the time of day as the fraction. Date arithmetic in SQL then works as
// Oracle's does (date - date gives days, date + 1 is tomorrow), and an Oracle DATE keeps whole
// seconds, so conversions round to the second. Day counts are read and built without a time zone:
// a date that falls in a local daylight-saving gap (15/10/2017 00:00 in Sao Paulo) is as good as
// any other.

#include "platform/base/DateTime.h"

#include <QDateTime>

namespace quira::db::sqlite {

double toDayCount(const QDateTime& moment);
double toDayCount(const QDate& date);
QDateTime fromDayCount(double days);
// The value rounded to a whole second, as an Oracle DATE holds it.
double wholeSeconds(double days);

} // namespace quira::db::sqlite
