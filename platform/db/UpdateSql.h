#pragma once
// The update-statement object of a cached or live query ("Upd_..."): modify, insert and delete
// SQL whose parameters name the dataset's fields (":FIELD" the new value, ":OLD_FIELD" the value
// the row had when it was read). The statements can be changed or the object swapped on the
// dataset at run time.

#include "platform/db/Dataset.h"
#include "platform/db/SqlStrings.h"

#include <QObject>
#include <QVariant>
#include <vector>

namespace quira::db {

class Database;
class Params;

class UpdateSql : public QObject {
    Q_OBJECT
public:
    explicit UpdateSql(QObject* parent = nullptr);
    ~UpdateSql() override;

    SqlStrings& ModifySQL() { return modify_; }
    SqlStrings& InsertSQL() { return insert_; }
    SqlStrings& DeleteSQL() { return delete_; }
    SqlStrings& SQL(UpdateKind kind);

    Dataset* DataSet() const { return dataset_; }
    void SetDataSet(Dataset* dataset) { dataset_ = dataset; }

    // Runs the statement of `kind` for a row of `dataset` on `db`. A plain INSERT, UPDATE or
    // DELETE that does not touch exactly one row fails with "Update failed"; an empty statement
    // does nothing.
    void Apply(Database& db, const Dataset& dataset, UpdateKind kind,
               const std::vector<QVariant>& values, const std::vector<QVariant>* oldValues);

    // Fills `params` (the statement's own parameter list) from a row: ":NAME" the new value,
    // ":OLD_NAME" the old one, typed by the field.
    static void fillParams(Params& params, const Dataset& dataset,
                           const std::vector<QVariant>& values, const std::vector<QVariant>* oldValues);

private:
    SqlStrings modify_;
    SqlStrings insert_;
    SqlStrings delete_;
    Dataset* dataset_ = nullptr;
};

} // namespace quira::db
