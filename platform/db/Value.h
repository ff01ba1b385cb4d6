#pragma once
// A value as it crosses the engine boundary: bound into a statement or read from a column.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <utility>

namespace quira::db {

enum class ValueType { Null, Integer, Float, Text, Blob, DateTime };

struct Value {
    ValueType type = ValueType::Null;
    std::int64_t i = 0;
    double f = 0.0;
    QString s;
    QByteArray b;
    QDateTime dt;   // dates carry their time of day; an Oracle DATE keeps whole seconds

    static Value null() { return {}; }
    static Value integer(std::int64_t v) { Value x; x.type = ValueType::Integer; x.i = v; return x; }
    static Value real(double v) { Value x; x.type = ValueType::Float; x.f = v; return x; }
    static Value text(const QString& v) { Value x; x.type = ValueType::Text; x.s = v; return x; }
    static Value text(QString&& v) { Value x; x.type = ValueType::Text; x.s = std::move(v); return x; }
    static Value blob(const QByteArray& v) { Value x; x.type = ValueType::Blob; x.b = v; return x; }
    static Value blob(QByteArray&& v) { Value x; x.type = ValueType::Blob; x.b = std::move(v); return x; }
    static Value dateTime(const QDateTime& v) { Value x; x.type = ValueType::DateTime; x.dt = v; return x; }

    bool isNull() const { return type == ValueType::Null; }
};

} // namespace quira::db
