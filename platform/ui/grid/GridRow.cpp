/*
 * Reads one dataset record's values by field name or by grid column, giving an empty result when
 * the record or field cannot be reached. The column overloads hand the column's field name to the
 * name overloads, which share one check of dataset, record range and field.
 */
#include "platform/ui/grid/GridRow.h"

#include "platform/base/NumberFormat.h"
#include "platform/ui/grid/GridColumn.h"

namespace quira::ui::grid {

int GridRow::fieldIndex(const QString& fieldName) const
{
    // The record number was taken earlier and the dataset may have shrunk or closed since, so it
    // is checked at each read: with 50 records fetched, 49 passes and 50 gives -1.
    if (!dataset_ || !dataset_->Active() || record_ < 0 || record_ >= dataset_->FetchedRecordCount())
        return -1;
    const db::Field* field = dataset_->FindField(fieldName);
    return field ? field->Index() : -1;
}

QVariant GridRow::Value(const QString& fieldName) const
{
    const int f = fieldIndex(fieldName);
    return f < 0 ? QVariant() : dataset_->RecordValue(record_, f);
}

QString GridRow::DisplayText(const QString& fieldName) const
{
    const int f = fieldIndex(fieldName);
    return f < 0 ? QString() : dataset_->RecordDisplayText(record_, f);
}

QString GridRow::AsString(const QString& fieldName) const
{
    const QVariant v = Value(fieldName);
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return quira::floatToStr(v.toDouble());
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A time of exactly midnight is left out: 31/12/2024 00:00:00 gives "31/12/2024", while
        // 08:30:00 on that day keeps its time.
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    default:
        return v.toString();
    }
}

QVariant GridRow::Value(const GridColumn* column) const
{
    return column ? Value(column->FieldName()) : QVariant();
}

QString GridRow::DisplayText(const GridColumn* column) const
{
    return column ? DisplayText(column->FieldName()) : QString();
}

db::Bookmark GridRow::Bookmark() const
{
    if (!dataset_ || !dataset_->Active() || record_ < 0 || record_ >= dataset_->FetchedRecordCount())
        return {};
    return dataset_->RecordBookmark(record_);
}

} // namespace quira::ui::grid
