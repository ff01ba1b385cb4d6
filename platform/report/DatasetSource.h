#pragma once
// A report's rows from a dataset of the database layer: the report walks the dataset's cursor
// and data texts show the fields' display texts (their display formats and text events), unless
// the report control gives a display format of its own.

#include "platform/report/DataSource.h"

namespace quira::db {
class Dataset;
}

namespace quira::report {

class DatasetSource : public ReportDataSource {
public:
    explicit DatasetSource(db::Dataset* dataset) : dataset_(dataset) {}

    db::Dataset* dataset() const { return dataset_; }

    void open() override;   // opens a closed dataset; an open one is left as it is
    void first() override;
    void next() override;
    bool eof() const override;
    // Unknown fields raise the database layer's "Field 'X' not found".
    QVariant value(const QString& field) const override;
    // Read from the dataset's rows without scrolling it (no scroll events, no detail reopening).
    bool hasNextRow() const override;
    QVariant nextRowValue(const QString& field) const override;
    QString displayText(const QString& field, const QString& displayFormat) const override;

private:
    db::Dataset* dataset_;
};

} // namespace quira::report
