#pragma once
// The rows a report walks: an abstract source so that the engine runs over the database layer's
// datasets (DatasetSource) as well as over rows built in memory (MemoryDataSource).

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace quira::report {

class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;

    // Called before the report reads the rows; opening an open source changes nothing.
    virtual void open() {}
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual QVariant value(const QString& field) const = 0;
    // The row after the current one, read without moving to it: a group ends on the row whose
    // successor differs, and its footer must still see that row.
    virtual bool hasNextRow() const = 0;
    virtual QVariant nextRowValue(const QString& field) const = 0;

    // The text a data control shows: the value through `displayFormat` when one is given (number
    // pictures such as "#,0.00;-#,0.00", date formats such as "dd/mm/yyyy"), else its plain text
    // with Brazilian conventions.
    virtual QString displayText(const QString& field, const QString& displayFormat) const;

    // Plain formatting of a value, shared with sources that hold no format of their own.
    static QString formatValue(const QVariant& value, const QString& displayFormat);
};

class MemoryDataSource : public ReportDataSource {
public:
    MemoryDataSource() = default;
    MemoryDataSource(QStringList fields, QList<QVariantList> rows);

    void setFields(const QStringList& fields) { fields_ = fields; }
    void setRows(QList<QVariantList> rows);
    void addRow(const QVariantList& row) { rows_.append(row); }
    int rowCount() const { return int(rows_.size()); }
    int currentRow() const { return current_; }

    void first() override { current_ = 0; }
    void next() override
    {
        if (current_ < rows_.size())
            ++current_;
    }
    bool eof() const override { return current_ >= rows_.size(); }
    // Throws EReportError for a field the source does not have.
    QVariant value(const QString& field) const override { return valueAt(current_, field); }
    bool hasNextRow() const override { return current_ + 1 < rows_.size(); }
    QVariant nextRowValue(const QString& field) const override { return valueAt(current_ + 1, field); }

private:
    QVariant valueAt(qsizetype row, const QString& field) const;

    QStringList fields_;
    QList<QVariantList> rows_;
    int current_ = 0;
};

} // namespace quira::report
