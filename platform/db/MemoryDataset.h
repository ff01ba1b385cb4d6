#pragma once
// A dataset whose rows live only in memory. Its field layout is defined by hand (AddField) or
// taken from a template statement: a "SELECT ... FROM DUAL" whose text columns are as wide as
// the blanks of their literals, or any statement "WHERE 1 = 2". Rows are appended, edited and
// deleted; nothing is ever written to a database. Opening starts empty.

#include "platform/db/Dataset.h"

#include <QString>

namespace quira::db {

class Database;

class MemoryDataset : public Dataset {
    Q_OBJECT
public:
    explicit MemoryDataset(QObject* parent = nullptr);
    ~MemoryDataset() override;

    // Runs the template statement once (its rows are not kept) and makes its columns the
    // persistent fields of this dataset. Closes the dataset first.
    void CreateFieldsFromTemplate(Database& db, const QString& templateSql);
    // Opens with the fields defined so far and no rows (the class library's CreateDataSet).
    void CreateDataSet() { Open(); }
    // Removes every row (the dataset stays open).
    void EmptyDataSet();

protected:
    void openCursor(std::vector<ColumnBinding>& columns) override;
    bool fetchRows(int max) override;
    void closeCursor() override {}
    void writeRow(UpdateKind, const std::vector<QVariant>&, const std::vector<QVariant>*) override {}
    quint64 transactionToken() const override { return 0; }
    bool tokenStillValid(quint64) const override { return true; }
};

} // namespace quira::db
