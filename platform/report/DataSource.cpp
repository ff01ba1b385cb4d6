/*
 * Turns field values into the text a report prints, and reads rows held in memory. Formatting
 * chooses a branch by the value's type, then uses either that type's plain text or the caller's
 * picture. The in-memory source keeps a single row position, and its reads of the current and the
 * following row go through one lookup, so looking ahead does not move the cursor.
 */
#include "platform/report/DataSource.h"

#include "platform/base/Currency.h"
#include "platform/base/DateTime.h"
#include "platform/base/NumberFormat.h"
#include "platform/report/ReportErrors.h"

#include <QDate>
#include <QDateTime>

namespace quira::report {

QString ReportDataSource::displayText(const QString& field, const QString& displayFormat) const
{
    return formatValue(value(field), displayFormat);
}

QString ReportDataSource::formatValue(const QVariant& value, const QString& displayFormat)
{
    // A null value prints as empty text, so a missing number does not show up as 0.
    if (!value.isValid() || value.isNull())
        return QString();
    const int type = value.metaType().id();
    // Compared ahead of the switch because a custom type gets its metatype id at run time, which
    // cannot be a case label.
    if (value.metaType() == QMetaType::fromType<Currency>()) {
        const Currency c = value.value<Currency>();
        return displayFormat.isEmpty() ? formatFloat(QStringLiteral("0.####"), c) : formatFloat(displayFormat, c);
    }
    switch (type) {
    case QMetaType::Double:
    case QMetaType::Float:
        return displayFormat.isEmpty() ? floatToStr(value.toDouble()) : formatFloat(displayFormat, value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return displayFormat.isEmpty() ? QString::number(value.toLongLong()) : formatFloat(displayFormat, value.toDouble());
    case QMetaType::QDate:
        return displayFormat.isEmpty() ? dateToStr(value.toDate()) : formatDateTime(displayFormat, value.toDate());
    case QMetaType::QDateTime:
        return displayFormat.isEmpty() ? dateTimeToStr(value.toDateTime()) : formatDateTime(displayFormat, value.toDateTime());
    // A time has no date of its own, so a fixed one is supplied; a picture with date parts would
    // print that day.
    case QMetaType::QTime:
        return displayFormat.isEmpty() ? timeToStr(value.toTime())
                                       : formatDateTime(displayFormat, QDateTime(QDate(1899, 12, 30), value.toTime()));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

MemoryDataSource::MemoryDataSource(QStringList fields, QList<QVariantList> rows)
    : fields_(std::move(fields)), rows_(std::move(rows))
{
}

void MemoryDataSource::setRows(QList<QVariantList> rows)
{
    rows_ = std::move(rows);
    // The old position may lie past the end of the new rows.
    current_ = 0;
}

QVariant MemoryDataSource::valueAt(qsizetype row, const QString& field) const
{
    int index = -1;
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_[i].compare(field, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    }
    // Tested before the row, so an unknown field throws even when the row is out of range.
    if (index < 0)
        throw EReportError(QStringLiteral("O campo \"%1\" não existe nos dados do relatório.").arg(field));
    if (row < 0 || row >= rows_.size())
        return QVariant();
    const QVariantList& values = rows_.at(row);
    // A row may be shorter than the field list: with three fields, a row of two values gives an
    // invalid value for the third.
    return index < values.size() ? values.at(index) : QVariant();
}

} // namespace quira::report
