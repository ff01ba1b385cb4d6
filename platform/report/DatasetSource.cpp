#include "platform/report/DatasetSource.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

namespace quira::report {

void DatasetSource::open()
{
    if (!dataset_->Active())
        dataset_->Open();
}

void DatasetSource::first()
{
    dataset_->First();
}

void DatasetSource::next()
{
    dataset_->Next();
}

bool DatasetSource::eof() const
{
    return !dataset_->Active() || dataset_->Eof();
}

QVariant DatasetSource::value(const QString& field) const
{
    return dataset_->FieldByName(field)->Value();
}

QString DatasetSource::displayText(const QString& field, const QString& displayFormat) const
{
    const db::Field* f = dataset_->FieldByName(field);
    if (displayFormat.isEmpty())
        return f->DisplayText();
    return formatValue(f->Value(), displayFormat);
}

} // namespace quira::report
