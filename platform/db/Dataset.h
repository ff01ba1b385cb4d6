#pragma once
// The dataset: rows held in memory with random access, a cursor with the class library's
// navigation, states, events and cached updates, and fields that read the active record.
//
// Subclasses supply the rows (Query runs a statement, MemoryDataset starts empty) and the
// writing of a changed row (Query: through its update statement or generated SQL; the memory
// dataset writes nothing).
//
// Visible order: rows appear in the order they were read, inserted rows where they were
// inserted; rows deleted in the update cache and rows refused by the filter are skipped.

#include "platform/db/Field.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace quira::db {

class DataSource;
class Database;
class Statement;
class UpdateSql;

enum DataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };

enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
enum class UpdateKind { Modify, Insert, Delete };

enum LocateOption : unsigned { loCaseInsensitive = 1u, loPartialKey = 2u };
using LocateOptions = unsigned;

// What the dataset tells its data sources (and through them data-aware controls and grids).
enum class DataEvent {
    FieldChange,      // a field's value changed (field given)
    RecordChange,     // the active record's values changed as a whole (field null)
    DataSetChange,    // rows appeared, vanished or were reordered: repaint everything
    DataSetScroll,    // the cursor moved (info = distance)
    LayoutChange,     // the field list changed
    UpdateRecord,     // about to post: controls write their pending text into the fields
    UpdateState,      // the state changed (browse, edit, insert, inactive)
    CheckBrowseMode,  // the record is about to leave the cursor
};

// What finds a bookmarked row again once its dataset has read the rows anew (Close and Open,
// Refresh): the statement that read it and the row's key fields (else its data fields) with
// their values.
struct BookmarkKey {
    quint64 reading = 0;        // which reading of the rows the bookmark was taken in
    QString statement;
    QStringList fields;
    QVariantList values;
};

// Identifies a row for as long as it exists in the dataset (also across filters and inserts);
// one from GetBookmark also finds the row after the same statement read it again.
struct Bookmark {
    quint64 id = 0;
    std::shared_ptr<const BookmarkKey> key;
    bool isValid() const { return id != 0; }
    friend bool operator==(const Bookmark& a, const Bookmark& b) { return a.id == b.id; }
};

class Dataset : public QObject {
    Q_OBJECT
public:
    using NotifyEvent = std::function<void(Dataset&)>;

    explicit Dataset(QObject* parent = nullptr);
    ~Dataset() override;

    // --- opening ---
    void Open();
    void Close();
    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    DataSetState State() const { return state_; }
    QString Name() const { return objectName(); }

    // --- fields ---
    int FieldCount() const { return int(fields_.size()); }
    Field* Fields(int index) const;
    const std::vector<Field*>& FieldList() const { return fieldPtrs_; }
    // Case-insensitive; FieldByName raises "Field 'X' not found" (EDatabaseError) when absent.
    Field* FieldByName(const QString& name) const;
    Field* FindField(const QString& name) const;
    QStringList FieldNames() const;
    // A persistent field defined before opening: once any exists, opening binds only the
    // persistent fields to the columns of the same name (a data field without a column fails to
    // open) and the settings made on them survive closing and reopening. Calculated fields are
    // filled by OnCalcFields.
    Field* AddField(const QString& name, FieldType type, int size = 0, FieldKind kind = FieldKind::Data);
    // Removes every field (only while closed); the next opening creates them from the columns.
    void ClearFields();
    // Shortcut for FieldByName(name)->Value() / SetValue(); FieldValues("A;B") gives a QVariantList.
    QVariant FieldValues(const QString& names) const;
    void SetFieldValue(const QString& name, const QVariant& value);

    // --- navigation ---
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const;
    int RecordCount();            // every row (reads all pending rows first)
    int RecNo() const;            // 1-based position of the current row among the rows held, 0 when there is none
    void SetRecNo(int recNo);

    Bookmark GetBookmark() const;
    void GotoBookmark(const Bookmark& bookmark);      // "Record not found" when it is gone
    bool BookmarkValid(const Bookmark& bookmark) const;   // false when the row is gone

    // keyFields: "A" or "A;B"; keyValues: one value or a QVariantList with one value per field.
    bool Locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options = 0);
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields);

    // Filter expressions: comparisons (= <> < > <= >=) of fields with numbers, 'texts' and NULL,
    // "IS NULL" / "IS NOT NULL", joined by AND, OR, NOT and parentheses; a text ending in '*'
    // compared with = matches by prefix. OnFilterRecord applies too while Filtered.
    const QString& Filter() const { return filter_; }
    void SetFilter(const QString& expression);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool filtered);
    bool FilterCaseInsensitive() const { return filterCaseInsensitive_; }
    void SetFilterCaseInsensitive(bool value);
    std::function<bool(Dataset&)> OnFilterRecord;

    // Reads the rows again (queries run their statement again) and returns to the current row
    // when it still exists (by its key fields, else by position). Refused with pending updates.
    void Refresh();

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // --- editing ---
    void Edit();       // on an empty dataset appends a row instead
    void Insert();     // new row before the current one
    void Append();     // new row at the end
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();     // posts a modified record, cancels an unmodified one
    void UpdateRecord();        // asks the data-aware controls to write their pending text
    bool Modified() const { return modified_; }
    bool CanModify() const { return !readOnly_; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

    // --- cached updates ---
    bool CachedUpdates() const { return cachedUpdates_; }
    void SetCachedUpdates(bool cached);
    bool UpdatesPending() const;
    // Posts a record in edit or insert (CheckBrowseMode), then writes every pending change
    // through the update statement, inside whatever transaction the caller holds. The cache
    // stays pending until CommitUpdates; a change already written in the still running
    // transaction is not written twice, and after a rollback everything is written again.
    void ApplyUpdates();
    void CommitUpdates();       // the database has the changes: clears the cache
    void CancelUpdates();       // throws away every pending change, rows back as they were read
    void RevertRecord();        // throws away the pending change of the current row
    UpdateStatus GetUpdateStatus() const;
    UpdateSql* UpdateObject() const { return updateObject_; }
    void SetUpdateObject(UpdateSql* updateObject);
    // Overwrites values of the current row in memory, as if they had been read so: no SQL, the
    // row keeps its update status and the other pending updates are untouched. Names are
    // matched case-insensitively; names without a field are ignored.
    void OverwriteRecord(const QList<QPair<QString, QVariant>>& values);
    void OverwriteRecord(const Dataset& source);   // every field of source's active record

    // --- rows by position (grids, reports): recIndex is 0-based in visible order ---
    int FetchedRecordCount() const { return int(view_.size()); }
    bool CanFetchMore() const;
    void FetchMore(int rows = 256);
    void FetchAll();
    // Grid mode: rows are read from the statement only as the cursor or a grid needs them.
    //
    // Last in grid mode does not read every row on its way: when the statement's order can be
    // reversed, the rows held are replaced by the last rows, read by the statement in the
    // opposite order, and the rows before them are read only when the cursor (Prior, MoveBy) or
    // a grid goes past the first row held, in growing batches. Row positions (RecNo,
    // RecordIndexOf, the grid's rows) count from the first row held. First goes back to reading
    // from the first row (keeping the rows held while updates are pending); Refresh reads the last
    // rows again and stays on its row (by its key fields, else by its distance from the last row).
    // RecordCount, Locate, Lookup and a bookmark whose row is not held read the rows before
    // first, so they answer for the whole statement as outside grid mode.
    bool FetchOnDemand() const { return fetchOnDemand_; }
    void SetFetchOnDemand(bool onDemand) { fetchOnDemand_ = onDemand; }
    // Rows before the first row held that are not read yet (after Last in grid mode).
    bool CanFetchPrior() const { return Active() && rowsBeforePending_; }
    // Reads up to `rows` of them (all when negative); returns how many rows became visible
    // before the first one held (the current row keeps its row, its index moves by as many).
    int FetchPrior(int rows = 256);
    QVariant RecordValue(int recIndex, int fieldIndex) const;      // the edit buffer for the row being edited
    QString RecordDisplayText(int recIndex, int fieldIndex) const;
    Bookmark RecordBookmark(int recIndex) const;
    int RecordIndexOf(const Bookmark& bookmark) const;             // -1 when not visible
    UpdateStatus RecordUpdateStatus(int recIndex) const;
    int CurrentIndex() const { return cur_; }                      // -1 when there is no row

    // --- events ---
    NotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    NotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    NotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    NotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    NotifyEvent BeforeRefresh, AfterRefresh;
    NotifyEvent OnNewRecord, OnCalcFields;

    // --- used by fields, data sources and subclasses ---
    QVariant fieldValue(int fieldIndex) const;
    // Typed reads of the active record that build no QVariant when the stored form allows.
    bool fieldIsNull(int fieldIndex) const;
    double fieldFloat(int fieldIndex) const;
    qint64 fieldLargeInt(int fieldIndex) const;
    QDateTime fieldDateTime(int fieldIndex) const;
    QString fieldString(int fieldIndex) const;     // texts as stored; other types formatted
    void setFieldValue(Field* field, const QVariant& value);
    QVariant fieldOldValue(int fieldIndex) const;
    bool fieldModified(int fieldIndex) const;
    void setFieldModified(int fieldIndex, bool modified);
    void dataEvent(DataEvent event, Field* field = nullptr, int info = 0);
    const std::vector<DataSource*>& dataSources() const { return sources_; }
    virtual Database* database() const { return nullptr; }
    // The database this dataset works on is being destroyed.
    virtual void databaseDestroyed(Database* db) { (void)db; }

protected:
    struct AppliedState;
    // One row in compact form: an 8-byte cell per field (numbers, integers, dates as wall-clock
    // milliseconds, offsets of texts kept in one shared UTF-16 block), null bits after the cells.
    struct Row;
    struct ColumnBinding {
        QString name;
        FieldType type = FieldType::Unknown;
        int size = 0;
        QString origin;
        QString table;
    };

    // Subclasses: describe the columns, produce rows, write changes.
    virtual void openCursor(std::vector<ColumnBinding>& columns) = 0;
    // Appends up to max rows (max < 0: all); returns false when the source has no more rows.
    virtual bool fetchRows(int max) = 0;
    virtual void closeCursor() = 0;
    // Writes one change at once (non-cached post/delete and ApplyUpdates). oldValues is null for
    // inserts.
    virtual void writeRow(UpdateKind kind, const std::vector<QVariant>& values,
                          const std::vector<QVariant>* oldValues) = 0;
    // Token of the database transaction a write ends up in (0 when none: it committed at once).
    virtual quint64 transactionToken() const { return 0; }
    virtual bool tokenStillValid(quint64 token) const { return token == 0; }
    virtual void beforeOpenCursor() {}
    // What reads the rows (a query's SQL): a bookmark finds its row again only under the same.
    virtual QString bookmarkStatement() const { return {}; }
    // Grid mode's reading from the end: whether the rows can be read in exactly the opposite
    // order, and the reading itself: appends (appendFetchedRow) the next `max` rows (all when
    // negative) in that order, `skip` of them having been read before (0: from the last row);
    // returns how many, fewer than `max` only at the first row.
    virtual bool canReadFromEnd() const { return false; }
    virtual int fetchRowsFromEnd(qint64 skip, int max) { (void)skip; (void)max; return 0; }

    // Helpers for subclasses that fetch: a row appended at the end, its calculated fields worked
    // out and its visibility decided. From values in storage form (one per field, missing ones
    // null) or straight from the current row of a statement (the fields' columns).
    void appendFetchedRow(std::vector<QVariant>&& values);
    void appendFetchedRow(const Statement& statement);
    int columnOfField(int fieldIndex) const { return fields_[size_t(fieldIndex)]->column_; }
    bool fetchedAll() const { return fetchedAll_; }
    void setFetchedAll(bool done) { fetchedAll_ = done; }
    void clearRows();
    void checkActive() const;
    void checkInactive() const;
    [[noreturn]] void error(const QString& message) const;

private:
    friend class DataSource;
    friend class Field;
    struct FilterExpr;

    void bindFields(const std::vector<ColumnBinding>& columns);
    void rebuildView();
    bool rowVisible(Row* row);
    void ensureFetched(int index);
    bool lastFromEnd();
    // Throws the rows away and reads at least `rows` of the last ones from the end.
    void readLastRows(int rows);
    int readRowsBefore(int max);
    int priorBatch() const;
    // Runs the statement again from its first row, reading `rows` of them (all when negative).
    void reopenFromStart(int rows);
    void setCurrent(int index, bool fireScroll);
    void doScroll(int newIndex);
    struct ActiveRecord {
        const std::vector<QVariant>* buffer = nullptr;   // calculation, edit or insert buffer
        const Row* row = nullptr;                       // else a stored row
    };
    ActiveRecord active() const;
    QVariant cellValue(const Row* row, int fieldIndex) const;
    std::vector<QVariant> rowValues(const Row* row) const;
    void setRowValues(Row* row, const std::vector<QVariant>& values);
    std::unique_ptr<Row> makeRow();
    Row* appendRow(std::unique_ptr<Row> row);
    void finishFetchedRow(Row* row);
    void calculate(std::vector<QVariant>& values, Row* row);
    void calculateRow(Row* row);
    void startEdit(bool insert, bool append);
    void endEdit();
    void leaveEditState();
    void eraseRow(const Row* row);
    void checkRequired();
    // Whether the two value sets differ, and only in fields that are never sent (pfHidden).
    bool onlyUnsentFieldsDiffer(const std::vector<QVariant>& before, const std::vector<QVariant>& after) const;
    void applyOne(Row* row, quint64 token);
    // What the database holds for a row now: nothing, what an apply left, or the row as read.
    enum class Held { Nothing, Applied, AsRead };
    Held heldByDatabase(const Row* row, std::vector<QVariant>& values) const;
    Row* currentRow() const;
    int viewIndexOf(Row* row) const;
    bool matchLocate(Row* row, const std::vector<int>& fields, const QVariantList& values, LocateOptions options) const;
    int bookmarkIndex(const Bookmark& bookmark);      // by id, else by key; -1 when gone
    void addSource(DataSource* source);
    void removeSource(DataSource* source);
    void notify(DataEvent event, Field* field, int info);

    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<Field*> fieldPtrs_;
    bool persistentFields_ = false;

    std::vector<std::unique_ptr<Row>> rows_;   // visible order, deleted rows included
    std::vector<Row*> view_;                   // rows the cursor can reach
    int cur_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    quint64 nextRowId_ = 1;
    quint64 reading_ = 1;           // raised whenever the rows are thrown away to be read anew
    bool fetchedAll_ = true;
    bool fetchOnDemand_ = false;
    bool rowsBeforePending_ = false;   // grid mode after Last: rows before the first held
    qint64 readFromEnd_ = 0;           // rows read in the opposite order so far

    DataSetState state_ = dsInactive;
    std::vector<QVariant> editBuffer_;
    std::vector<bool> editModifiedFlags_;
    Row* editRow_ = nullptr;        // the row being edited or the new row being inserted
    bool modified_ = false;
    const std::vector<QVariant>* calcBuffer_ = nullptr;
    const Row* readRow_ = nullptr;      // a stored row read through the fields (display, filter)
    std::vector<quint8> cellKinds_;     // storage kind of each field
    bool readOnly_ = false;

    QString filter_;
    bool filtered_ = false;
    bool filterCaseInsensitive_ = false;
    std::unique_ptr<FilterExpr> filterExpr_;

    bool cachedUpdates_ = false;
    UpdateSql* updateObject_ = nullptr;

    int disableCount_ = 0;
    bool pendingChange_ = false;
    std::vector<DataSource*> sources_;
    int postDepth_ = 0;
};

} // namespace quira::db
