/*
 * Supplies a dataset with columns taken from its own field definitions and with no rows to fetch,
 * so its content comes from what is added after opening.
 */
#include "platform/db/MemoryDataset.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace quira::db {

MemoryDataset::MemoryDataset(QObject* parent) : Dataset(parent)
{
    SetCachedUpdates(true);
}

MemoryDataset::~MemoryDataset()
{
    // An exception leaving a destructor would end the program, so errors from closing are dropped.
    try {
        Close();
    } catch (...) {
    }
}

void MemoryDataset::CreateFieldsFromTemplate(Database& db, const QString& templateSql)
{
    Close();
    Query layout;
    layout.SetDatabase(&db);
    layout.SQL().SetText(templateSql);
    layout.Open();
    // The old fields go only after the template has opened, so a failing statement leaves them in
    // place.
    ClearFields();
    for (Field* f : layout.FieldList())
        AddField(f->FieldName(), f->DataType(), f->Size());
    layout.Close();
}

void MemoryDataset::openCursor(std::vector<ColumnBinding>& columns)
{
    columns.clear();
    for (Field* f : FieldList()) {
        if (f->Calculated())
            continue;
        ColumnBinding b;
        b.name = f->FieldName();
        b.type = f->DataType();
        b.size = f->Size();
        columns.push_back(b);
    }
}

bool MemoryDataset::fetchRows(int)
{
    setFetchedAll(true);
    return false;
}

void MemoryDataset::EmptyDataSet()
{
    checkActive();
    if (State() == dsEdit || State() == dsInsert)
        Cancel();
    clearRows();
    dataEvent(DataEvent::DataSetChange);
}

} // namespace quira::db
