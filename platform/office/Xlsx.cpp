/*
 * Builds spreadsheets through libxlsxwriter: XlsxWorkbook holds the library's handle, the date
 * formats and the sheets, and each XlsxSheet writes cells through its workbook. Rows and columns
 * count from zero. The library's output goes to a temporary name, and save() closes the book and
 * moves the file into place. book_ is the shared state: cells and sheets are accepted while it is
 * set, and once save() has cleared it they are refused with an exception.
 */
#include "platform/office/Xlsx.h"

#include "platform/base/DateTime.h"

#include <QFile>
#include <QFileInfo>
#include <xlsxwriter.h>

namespace quira::office {

namespace {

// Column letters have no zero digit, hence the c - 1 in both steps. Row 4, column 27 starts with c
// = 28: remainder 1 gives B, then c = 1 gives A, so the name is "AB5".
QString cellName(int row, int column)
{
    QString letters;
    int c = column + 1;
    while (c > 0) {
        const int rem = (c - 1) % 26;
        letters.prepend(QChar(u'A' + rem));
        c = (c - 1) / 26;
    }
    return letters + QString::number(row + 1);
}

lxw_datetime toLxw(const QDateTime& value)
{
    lxw_datetime dt{};
    dt.year = value.date().year();
    dt.month = value.date().month();
    dt.day = value.date().day();
    dt.hour = value.time().hour();
    dt.min = value.time().minute();
    // The library takes seconds as a fraction: 5 s and 250 ms become 5.25.
    dt.sec = value.time().second() + value.time().msec() / 1000.0;
    return dt;
}

// Spreadsheet dates are days counted from 01/01/1900; an earlier date has no serial number and
// is kept as the text it would show.
const QDate kFirstSerialDate(1900, 1, 1);

} // namespace

XlsxWorkbook::XlsxWorkbook(const QString& path) : path_(path)
{
    // libxlsxwriter writes at close; it writes to a name of its own so that a failed or dropped
    // workbook never leaves a half file under the caller's name.
    tempPath_ = path + QStringLiteral(".part");
    const QByteArray file = QFile::encodeName(tempPath_);
    book_ = workbook_new(file.constData());
    if (!book_)
        throw EOfficeError(QStringLiteral("Não foi possível criar a planilha \"%1\".").arg(path));
    // Formats belong to the workbook and are freed with it, so they are made once here and used
    // only while the book is open.
    dateFormat_ = workbook_add_format(book_);
    format_set_num_format(dateFormat_, "dd/mm/yyyy");
    dateTimeFormat_ = workbook_add_format(book_);
    format_set_num_format(dateTimeFormat_, "dd/mm/yyyy hh:mm:ss");
}

XlsxWorkbook::~XlsxWorkbook()
{
    // Reached with an open book only when save() did not close it. Closing is how the library
    // frees its memory, but it also writes the file, so the temporary file is removed afterwards.
    if (book_) {
        workbook_close(book_);
        QFile::remove(tempPath_);
    }
}

XlsxSheet& XlsxWorkbook::addSheet(const QString& name)
{
    if (!book_)
        throw EOfficeError(QStringLiteral("A planilha \"%1\" já foi gravada.").arg(path_));
    const QByteArray utf8 = name.toUtf8();
    // Checked before the sheet is added, so that a name that is too long, has forbidden characters
    // or is already used gets the library's reason in the message.
    const lxw_error check = workbook_validate_sheet_name(book_, utf8.constData());
    if (check != LXW_NO_ERROR)
        throw EOfficeError(QStringLiteral("Nome de aba inválido \"%1\": %2").arg(name, QString::fromUtf8(lxw_strerror(check))));
    lxw_worksheet* ws = workbook_add_worksheet(book_, utf8.constData());
    if (!ws)
        throw EOfficeError(QStringLiteral("Não foi possível criar a aba \"%1\".").arg(name));
    // Each sheet is held by pointer, so the reference returned stays good when later sheets are
    // added.
    sheets_.push_back(std::unique_ptr<XlsxSheet>(new XlsxSheet(this, ws, name)));
    return *sheets_.back();
}

void XlsxWorkbook::save()
{
    if (!book_)
        throw EOfficeError(QStringLiteral("A planilha \"%1\" já foi gravada.").arg(path_));
    if (sheets_.empty())
        addSheet(QStringLiteral("Plan1"));
    const lxw_error error = workbook_close(book_);
    // workbook_close frees the book even when it fails; clearing the pointer at once keeps the
    // destructor from closing it again.
    book_ = nullptr;
    if (error != LXW_NO_ERROR) {
        QFile::remove(tempPath_);
        throw EOfficeError(QStringLiteral("Não foi possível gravar a planilha \"%1\": %2").arg(path_, QString::fromUtf8(lxw_strerror(error))));
    }
    // The old file is touched only after the new one closed without error, and must go first
    // because QFile::rename does not overwrite.
    if (QFileInfo::exists(path_) && !QFile::remove(path_)) {
        QFile::remove(tempPath_);
        throw EOfficeError(QStringLiteral("Não foi possível substituir o arquivo \"%1\".").arg(path_));
    }
    if (!QFile::rename(tempPath_, path_)) {
        QFile::remove(tempPath_);
        throw EOfficeError(QStringLiteral("Não foi possível gravar a planilha \"%1\".").arg(path_));
    }
}

void XlsxSheet::check(int error, int row, int column) const
{
    if (error != LXW_NO_ERROR)
        throw EOfficeError(QStringLiteral("Não foi possível escrever a célula %1 da aba \"%2\": %3")
                               .arg(cellName(row, column), name_, QString::fromUtf8(lxw_strerror(lxw_error(error)))));
}

// Must run before any library call on the sheet: sheet_ points to memory that the library frees
// when the book closes.
void XlsxSheet::ensureOpen() const
{
    if (!book_->book_)
        throw EOfficeError(QStringLiteral("A planilha \"%1\" já foi gravada; a aba \"%2\" não aceita mais células.")
                               .arg(book_->path_, name_));
}

void XlsxSheet::writeNumber(int row, int column, double value)
{
    ensureOpen();
    check(worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), value, nullptr), row, column);
}

void XlsxSheet::writeInteger(int row, int column, qint64 value)
{
    ensureOpen();
    // Cells hold doubles, so integers are exact only up to 2^53 (9007199254740992); beyond that,
    // neighbouring values may merge.
    check(worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(column), double(value), nullptr), row, column);
}

void XlsxSheet::writeText(int row, int column, const QString& value)
{
    ensureOpen();
    const QByteArray utf8 = value.toUtf8();
    check(worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), utf8.constData(), nullptr), row, column);
}

void XlsxSheet::writeDate(int row, int column, const QDate& value)
{
    ensureOpen();
    if (!value.isValid())
        return;   // an empty date leaves the cell empty
    // 31/12/1899 is stored as text, while 01/01/1900 becomes a real date cell with serial number
    // 1.
    if (value < kFirstSerialDate) {
        writeText(row, column, formatDateTime(QStringLiteral("dd/mm/yyyy"), value));
        return;
    }
    lxw_datetime dt = toLxw(makeDateTime(value));
    check(worksheet_write_datetime(sheet_, lxw_row_t(row), lxw_col_t(column), &dt, book_->dateFormat_), row, column);
}

void XlsxSheet::writeDateTime(int row, int column, const QDateTime& value)
{
    ensureOpen();
    if (!value.isValid())
        return;
    // Only the date part decides; the time of day plays no role.
    if (value.date() < kFirstSerialDate) {
        writeText(row, column, formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), value));
        return;
    }
    lxw_datetime dt = toLxw(value);
    check(worksheet_write_datetime(sheet_, lxw_row_t(row), lxw_col_t(column), &dt, book_->dateTimeFormat_), row, column);
}

void XlsxSheet::setColumnWidth(int column, double width)
{
    ensureOpen();
    // The same column is passed as first and last. Row 0 serves only the error text: a failure on
    // column 2 is reported as cell C1.
    check(worksheet_set_column(sheet_, lxw_col_t(column), lxw_col_t(column), width, nullptr), 0, column);
}

} // namespace quira::office
