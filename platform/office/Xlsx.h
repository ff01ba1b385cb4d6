#pragma once
// Spreadsheets in the xlsx format (libxlsxwriter): named sheets, typed cells (number, integer,
// date, date-time, text), column widths. Rows and columns count from 0. Nothing is written to
// disk before save(); a workbook dropped without save() leaves no file.

#include "platform/office/OfficeErrors.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace quira::office {

class XlsxWorkbook;

class XlsxSheet {
public:
    const QString& name() const { return name_; }

    void writeNumber(int row, int column, double value);
    void writeInteger(int row, int column, qint64 value);
    // Text stays text, also when it reads as a number ("00123").
    void writeText(int row, int column, const QString& value);
    // Shown dd/mm/yyyy (dd/mm/yyyy hh:mm:ss); a date before 01/01/1900, which the format cannot
    // hold as a date, is written as that text.
    void writeDate(int row, int column, const QDate& value);
    void writeDateTime(int row, int column, const QDateTime& value);
    // Width in characters of the default font.
    void setColumnWidth(int column, double width);

private:
    friend class XlsxWorkbook;
    XlsxSheet(XlsxWorkbook* book, lxw_worksheet* sheet, QString name) : book_(book), sheet_(sheet), name_(std::move(name)) {}
    void check(int error, int row, int column) const;
    // The sheet belongs to the workbook's writer, which is gone once the workbook was saved.
    void ensureOpen() const;

    XlsxWorkbook* book_;
    lxw_worksheet* sheet_;
    QString name_;
};

class XlsxWorkbook {
public:
    // Throws EOfficeError when the workbook cannot be started.
    explicit XlsxWorkbook(const QString& path);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    const QString& path() const { return path_; }
    // Sheet names: up to 31 characters, none of []:*?/\ and unique (case-insensitive).
    XlsxSheet& addSheet(const QString& name);
    int sheetCount() const { return int(sheets_.size()); }
    XlsxSheet& sheet(int index) { return *sheets_.at(size_t(index)); }

    // Writes the file (replacing it). Throws EOfficeError naming the file and the cause.
    void save();

private:
    friend class XlsxSheet;
    QString path_;
    QString tempPath_;
    lxw_workbook* book_ = nullptr;
    lxw_format* dateFormat_ = nullptr;
    lxw_format* dateTimeFormat_ = nullptr;
    std::vector<std::unique_ptr<XlsxSheet>> sheets_;
};

} // namespace quira::office
