#pragma once
// Conversions between the values fields and parameters hold (QVariant in a type's storage form)
// and what the engine speaks, and the class library's text conversions.
//
// Storage forms: String, Memo: QString; SmallInt, Integer, Word, LargeInt: qint64; Float,
// Currency, BCD: double; Date, DateTime: QDateTime; Blob: QByteArray; Boolean: bool.

#include "platform/db/Field.h"
#include "platform/db/Value.h"

#include <QVariant>

namespace quira::db::detail {

QVariant fromEngine(const Value& value);
QVariant fromEngine(const Value& value, FieldType type);    // straight into the storage form
Value toEngine(const QVariant& value, FieldType type);
FieldType typeOfVariant(const QVariant& value);

// Into the storage form of `type`; text that is no number or date throws EConvertError, an
// empty text gives null in number and date types.
QVariant toStorage(const QVariant& value, FieldType type);

QString asString(const QVariant& value, FieldType type);
qint64 asLargeInt(const QVariant& value);
double asFloat(const QVariant& value);
QDateTime asDateTime(const QVariant& value);
bool asBoolean(const QVariant& value);
QByteArray asBytes(const QVariant& value);

// Equality of two stored values of one type (null equals null only).
bool sameValue(const QVariant& a, const QVariant& b);

// Dates as datasets store them: wall-clock milliseconds since 30/12/1899 00:00 (negative before),
// exact for every QDateTime a field holds; building the QDateTime back asks the C library for the
// zone's offset, so recent results are kept.
qint64 wallMsecs(const QDateTime& moment);
QDateTime fromWallMsecs(qint64 msecs);
// An engine's day count (whole days since 30/12/1899, the time of day as the fraction counting
// forward from midnight also before that day) in whole seconds, as wall-clock milliseconds.
qint64 wallMsecsFromDayCount(double days);

// Field type from a declared column type ("VARCHAR2(40)" -> String of 40).
FieldType typeFromDeclared(const QString& declType, int& size);

// A number as a column declared NUMBER(p,s) keeps it (rounded to s decimals, half away from
// zero); any other value or declared type as it is.
QVariant asDeclaredKeepsIt(const QString& declType, const QVariant& value);

} // namespace quira::db::detail
