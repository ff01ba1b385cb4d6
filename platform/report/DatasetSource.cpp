/*
 * Runs a report over a dataset by passing cursor calls straight to it. Looking ahead is the part
 * with work of its own: it pulls further records into the fetched set and reads by record index,
 * leaving the current record where it is.
 */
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
    // A closed dataset counts as finished, so a loop over the rows ends at once.
    return !dataset_->Active() || dataset_->Eof();
}

QVariant DatasetSource::value(const QString& field) const
{
    return dataset_->FieldByName(field)->Value();
}

bool DatasetSource::hasNextRow() const
{
    if (!dataset_->Active() || dataset_->Eof())
        return false;
    const int next = dataset_->CurrentIndex() + 1;
    // With 50 records fetched and the cursor on index 49, next is 50, so more must be fetched
    // before the answer is known.
    while (next >= dataset_->FetchedRecordCount() && dataset_->CanFetchMore()) {
        const int before = dataset_->FetchedRecordCount();
        dataset_->FetchMore();
        // A fetch that added nothing ends the loop, which would otherwise spin while CanFetchMore
        // stays true.
        if (dataset_->FetchedRecordCount() == before)
            break;
    }
    return next < dataset_->FetchedRecordCount();
}

QVariant DatasetSource::nextRowValue(const QString& field) const
{
    const db::Field* f = dataset_->FieldByName(field);
    // Besides testing for a successor, this call fetches it, so the index read below exists.
    if (!hasNextRow())
        return QVariant();
    return dataset_->RecordValue(dataset_->CurrentIndex() + 1, f->Index());
}

QString DatasetSource::displayText(const QString& field, const QString& displayFormat) const
{
    const db::Field* f = dataset_->FieldByName(field);
    if (displayFormat.isEmpty())
        return f->DisplayText();
    return formatValue(f->Value(), displayFormat);
}

} // namespace quira::report
