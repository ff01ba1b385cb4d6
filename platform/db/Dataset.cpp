/*
 * Keeps the rows of a cursor in memory and lets callers walk, filter, edit and write them back.
 * Open binds columns to fields; fetched rows are packed into cells, calculated, filtered and
 * listed in view_. rows_ owns the rows, view_ holds raw pointers to the visible ones and cur_
 * indexes view_, so a freed row must be gone from view_ before that is read again. Field reads go
 * through active(), which picks the buffer or row to answer from. Edits wait in editBuffer_ until
 * Post, which writes them at once or, with cached updates, leaves them for ApplyUpdates.
 */
#include "platform/db/Dataset.h"

#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"
#include "platform/db/Convert.h"
#include "platform/db/DataSource.h"
#include "platform/db/Engine.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/UpdateSql.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <optional>

namespace quira::db {

using namespace detail;

// What the applies of a row left in the database. The latest apply may be undone by a rollback;
// the one before it, when it was committed, is what the database holds then; before any, the
// row is as it was read (or absent, for a row inserted here).
struct Dataset::AppliedState {
    struct Step {
        // Compared through tokenStillValid: a step counts as being in the database just as long as
        // its token is still valid.
        quint64 token = 0;
        bool present = true;             // false: the apply deleted the row
        std::vector<QVariant> values;    // what the database holds after it (deleted: as it was)
    };
    // Kept apart from the row's status because the status moves on: a row inserted here, applied
    // and then deleted has status Deleted, yet after a rollback the database holds nothing of it.
    bool readPresent = true;             // false: the row was inserted here
    Step last;
    // Example: an apply under token 7 is committed and a second one runs under token 8. Step 7
    // moves here and step 8 becomes last; if 8 is rolled back, heldByDatabase falls back to the
    // values of step 7.
    std::optional<Step> committed;
};

struct Dataset::FilterExpr {
    // Null when the filter text is blank; rowVisible then skips the expression and asks just the
    // OnFilterRecord handler.
    std::unique_ptr<FilterExpression> expression;
};

namespace {

// How a field's value is kept in its row's cell.
enum CellKind : quint8 { CellInt, CellFloat, CellDate, CellBool, CellText, CellOther };

// The kind decides which member of the Cell union is valid. bindFields stores it per field in
// cellKinds_, and each reader and writer of a cell must go by that same entry.
CellKind cellKindOf(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::LargeInt: return CellInt;
    case FieldType::Float:
    case FieldType::Currency:
    // Currency and BCD values are held as a double, so they carry about 15 significant decimal
    // digits and no more.
    case FieldType::BCD: return CellFloat;
    case FieldType::Date:
    case FieldType::DateTime: return CellDate;
    case FieldType::Boolean: return CellBool;
    case FieldType::String:
    case FieldType::Memo: return CellText;
    // The remaining types are kept as a heap QVariant that the row owns, which is why such rows
    // need the extra owned bits.
    default: return CellOther;
    }
}

// The texts of a row: one UTF-16 block, each text followed by a terminating zero. The QStrings
// handed out share the block (its reference count keeps it alive past the row), so reading a text
// copies nothing.
using TextBlock = QTypedArrayData<char16_t>;

// Gives up one reference and frees the block when it was the last. Strings handed out by Row::text
// hold references of their own, so the block may outlive this call.
void releaseTexts(TextBlock* block)
{
    if (block && !block->deref())
        TextBlock::deallocate(block);
}

// Eight bytes whose meaning comes from outside: the CellKind of the field and the null bit of the
// row. Dates and booleans share the member i; a text is an offset and a size in UTF-16 units
// within the row's block.
union Cell {
    qint64 i;
    double f;
    struct { quint32 offset; quint32 size; } text;
    QVariant* other;
};
// The size is relied on when the null words are placed straight after the cells; they need the
// 8-byte alignment this gives them.
static_assert(sizeof(Cell) == 8);

} // namespace

// Header of one allocation that continues with the cells, then one null bit per field, then, in
// owning rows, one owned bit per field. The trailing parts are found by arithmetic from count, so
// count must be set before any of them is touched and must not change afterwards.
struct Dataset::Row {
    quint64 id : 40 = 0;
    UpdateStatus status : 3 = UpdateStatus::Unmodified;
    quint64 owning : 1 = 0;          // some cells own a QVariant
    quint64 count : 20 = 0;
    std::unique_ptr<std::vector<QVariant>> original;   // as read, kept once the row changed in the cache
    std::unique_ptr<AppliedState> applied;             // what the applies left in the database
    TextBlock* texts = nullptr;

    static std::unique_ptr<Row> make(int fields, bool owning)
    {
        // Bits are rounded up to whole 64-bit words: 70 fields give (70 + 63) / 64 = 2 words. Such
        // a row takes the header plus 560 bytes of cells and 16 bytes of null bits, and another 16
        // bytes when it owns QVariants.
        const size_t words = size_t(fields + 63) / 64;
        void* memory = ::operator new(sizeof(Row) + size_t(fields) * sizeof(Cell) + words * 8 * (owning ? 2 : 1));
        std::unique_ptr<Row> row(new (memory) Row);
        row->count = quint64(fields);
        row->owning = owning ? 1 : 0;
        // Zeroing matters for the pointer member: together with the cleared owned bits it means a
        // half-filled row can be destroyed without deleting a stray pointer.
        std::memset(row->cells(), 0, size_t(fields) * sizeof(Cell));
        std::memset(row->nullWords(), 0xFF, words * 8);   // every cell null until given
        if (owning)
            std::memset(row->ownedWords(), 0, words * 8);
        return row;
    }
    // The block is larger than sizeof(Row), so it must go back through the plain global delete
    // that matches the allocation in make. Without this member, deleting through unique_ptr could
    // pass the wrong size to a sized delete.
    static void operator delete(void* memory) { ::operator delete(memory); }

    ~Row()
    {
        releaseTexts(texts);
        clearOwned();
    }

    Cell* cells() { return reinterpret_cast<Cell*>(this + 1); }
    const Cell* cells() const { return reinterpret_cast<const Cell*>(this + 1); }
    quint64* nullWords() { return reinterpret_cast<quint64*>(cells() + count); }
    const quint64* nullWords() const { return reinterpret_cast<const quint64*>(cells() + count); }
    // Valid in owning rows alone: for the others make reserves no room behind the null words. That
    // is why owns and clearOwned test the owning flag before they come here.
    quint64* ownedWords() { return nullWords() + (count + 63) / 64; }

    // Bit i lives in word i / 64 at position i % 64, so field 70 is bit 6 of word 1.
    bool isNull(int i) const { return (nullWords()[i / 64] >> (i % 64)) & 1u; }
    void setNull(int i, bool null)
    {
        quint64& w = nullWords()[i / 64];
        w = null ? (w | (quint64(1) << (i % 64))) : (w & ~(quint64(1) << (i % 64)));
    }
    bool owns(int i) { return owning && ((ownedWords()[i / 64] >> (i % 64)) & 1u); }
    // Deletes the QVariants the cells own and clears their bits, so a second call, or the
    // destructor after setRowValues, does not delete them twice. The cells keep stale pointers,
    // which the caller has to overwrite or abandon.
    void clearOwned()
    {
        if (!owning)
            return;
        for (int i = 0; i < int(count); ++i) {
            if (owns(i)) {
                delete cells()[i].other;
                ownedWords()[i / 64] &= ~(quint64(1) << (i % 64));
            }
        }
    }

    // Must be called for a non-null text cell, since it uses texts without a check. An empty text
    // still has a block, because the writers reserve one unit for its terminating zero.
    QString text(int i) const
    {
        const Cell& c = cells()[i];
        // The QString built below adopts this reference and drops it when it goes. Without the
        // extra count the block would be freed while the row still points into it. The count also
        // makes a QString that is changed copy its text first while the row shares the block.
        texts->ref();
        return QString(QString::DataPointer(texts, TextBlock::dataStart(texts, alignof(TextBlock::AlignmentDummy)) + c.text.offset,
                                            qsizetype(c.text.size)));
    }
};

namespace {

constexpr int FetchBatch = 256;

// Keeps a counter raised while a scope runs (re-entrant post and apply).
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

// Splits a field list at semicolons, trims each name and drops blank ones: "ID; Name;" gives ID
// and Name.
QStringList splitNames(const QString& names)
{
    QStringList out;
    for (const QString& part : names.split(u';', Qt::SkipEmptyParts)) {
        const QString t = part.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

} // namespace

Dataset::Dataset(QObject* parent) : QObject(parent) {}

Dataset::~Dataset()
{
    // Sources outlive or die with their dataset; they must not keep a dangling pointer.
    const std::vector<DataSource*> sources = sources_;
    // The loop walks a copy of the list, so a source that takes itself out of sources_ during the
    // call does not upset the iteration.
    for (DataSource* s : sources)
        s->datasetDestroyed();
    // The link to the update object runs both ways. It is cut here only if the object still points
    // at this dataset, so one that has since been given to another keeps its new owner.
    if (updateObject_ && updateObject_->DataSet() == this)
        updateObject_->SetDataSet(nullptr);
}

// ---------------------------------------------------------------- errors and checks

void Dataset::error(const QString& message) const
{
    // Does not return: it throws EDatabaseError with the object name in front when there is one.
    // Callers rely on this and go on without a return of their own, as FieldByName does.
    const QString name = objectName();
    throw EDatabaseError(name.isEmpty() ? message : name + QLatin1String(": ") + message);
}

void Dataset::checkActive() const
{
    if (state_ == dsInactive)
        error(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void Dataset::checkInactive() const
{
    if (state_ != dsInactive)
        error(QStringLiteral("Cannot perform this operation on an open dataset"));
}

// ---------------------------------------------------------------- fields

Field* Dataset::Fields(int index) const
{
    if (index < 0 || index >= int(fields_.size()))
        error(QStringLiteral("List index out of bounds (%1)").arg(index));
    return fields_[size_t(index)].get();
}

Field* Dataset::FindField(const QString& name) const
{
    // Names compare without regard to case and the first match wins, so with two columns of the
    // same name the later one can be reached by index but not by name.
    for (Field* f : fieldPtrs_)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

Field* Dataset::FieldByName(const QString& name) const
{
    if (Field* f = FindField(name.trimmed()))
        return f;
    error(QStringLiteral("Field '%1' not found").arg(name));
}

QStringList Dataset::FieldNames() const
{
    QStringList names;
    for (Field* f : fieldPtrs_)
        names << f->FieldName();
    return names;
}

Field* Dataset::AddField(const QString& name, FieldType type, int size, FieldKind kind)
{
    checkInactive();
    if (FindField(name))
        error(QStringLiteral("Duplicate field name '%1'").arg(name));
    auto field = std::make_unique<Field>(this, name, type, size, kind);
    field->persistent_ = true;
    // A calculated field alone does not fix the layout. Then bindFields still builds the data
    // fields from the cursor's columns and puts the calculated ones after them; one data field
    // added here switches to the fixed list.
    if (kind == FieldKind::Data)
        persistentFields_ = true;
    Field* raw = field.get();
    fields_.push_back(std::move(field));
    fieldPtrs_.push_back(raw);
    for (size_t i = 0; i < fields_.size(); ++i)
        fields_[i]->index_ = int(i);
    return raw;
}

void Dataset::ClearFields()
{
    checkInactive();
    fields_.clear();
    fieldPtrs_.clear();
    persistentFields_ = false;
    notify(DataEvent::LayoutChange, nullptr, 0);
}

QVariant Dataset::FieldValues(const QString& names) const
{
    const QStringList list = splitNames(names);
    // One name gives the bare value, several give a list in the order of the names. Locate accepts
    // its key values in the same two shapes.
    if (list.size() == 1)
        return FieldByName(list.first())->Value();
    QVariantList values;
    for (const QString& n : list)
        values << FieldByName(n)->Value();
    return values;
}

void Dataset::SetFieldValue(const QString& name, const QVariant& value)
{
    FieldByName(name)->SetValue(value);
}

// Ties the fields to the cursor's columns in one of two ways: a fixed list looks up its columns by
// name, otherwise the list is rebuilt to follow the columns. It must run after openCursor and
// before any row is fetched, because makeRow sizes rows from the cellKinds_ filled at the end.
void Dataset::bindFields(const std::vector<ColumnBinding>& columns)
{
    auto columnOf = [&](const QString& name) {
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(c);
        return -1;
    };
    bool layoutChanged = false;
    if (persistentFields_) {
        for (auto& f : fields_) {
            if (f->kind_ == FieldKind::Calculated) {
                f->column_ = -1;
                continue;
            }
            const int c = columnOf(f->name_);
            // With a fixed list each field that is not calculated needs its column; a missing one
            // stops the open. Columns without a field are simply not read.
            if (c < 0)
                error(QStringLiteral("Field '%1' not found").arg(f->name_));
            f->column_ = c;
            const ColumnBinding& col = columns[size_t(c)];
            f->origin_ = col.origin;
            // A field declared with a definite type keeps it even where the column differs. The
            // fetch then converts cell by cell.
            if (f->type_ == FieldType::Unknown) {
                f->type_ = col.type;
                if (f->size_ == 0)
                    f->size_ = col.size;
            }
        }
    } else {
        std::vector<std::unique_ptr<Field>> old;
        old.swap(fields_);
        for (size_t c = 0; c < columns.size(); ++c) {
            const ColumnBinding& col = columns[c];
            std::unique_ptr<Field> reuse;
            // A field with the same name and type is taken over rather than made anew, so pointers
            // to it stay good across a reopen. Moving it out of old also means two columns of the
            // same name cannot both claim one field.
            for (auto& o : old) {
                if (o && o->kind_ == FieldKind::Data && o->name_.compare(col.name, Qt::CaseInsensitive) == 0
                    && o->type_ == col.type) {
                    reuse = std::move(o);
                    break;
                }
            }
            if (!reuse) {
                reuse = std::make_unique<Field>(this, col.name, col.type, col.size);
                layoutChanged = true;
            } else if (reuse->size_ != col.size && !reuse->persistent_) {
                reuse->size_ = col.size;
            }
            reuse->column_ = int(c);
            reuse->origin_ = col.origin;
            fields_.push_back(std::move(reuse));
        }
        // Calculated fields defined by hand follow the columns.
        for (auto& o : old) {
            if (o && o->kind_ == FieldKind::Calculated) {
                o->column_ = -1;
                fields_.push_back(std::move(o));
            } else if (o) {
                // A field whose column has gone dies with old at the end of this block, so
                // listeners have to be told that the layout changed.
                layoutChanged = true;
            }
        }
    }
    fieldPtrs_.clear();
    // fields_, fieldPtrs_ and cellKinds_ run in parallel and index_ is the position in all three.
    // They are rebuilt together, since a stale kind would make a cell be read as the wrong union
    // member.
    cellKinds_.clear();
    for (size_t i = 0; i < fields_.size(); ++i) {
        fields_[i]->index_ = int(i);
        fieldPtrs_.push_back(fields_[i].get());
        cellKinds_.push_back(cellKindOf(fields_[i]->type_));
    }
    if (layoutChanged)
        notify(DataEvent::LayoutChange, nullptr, 0);
}

// ---------------------------------------------------------------- open and close

void Dataset::Open()
{
    if (Active())
        return;
    // Runs while the dataset is still closed, so a handler may still do what checkInactive guards,
    // such as adding fields.
    if (BeforeOpen)
        BeforeOpen(*this);
    std::vector<ColumnBinding> columns;
    try {
        fetchedAll_ = false;
        openCursor(columns);
        bindFields(columns);
        // The state changes before the first fetch because calculating and filtering the rows can
        // run handlers that use the dataset, and checkActive would turn them away while it counts
        // as closed.
        state_ = dsBrowse;
        if (fetchOnDemand_)
            fetchRows(FetchBatch);
        else
            fetchRows(-1);
    } catch (...) {
        // Undoes a partial open: whether the cursor, the binding or the first fetch failed, the
        // dataset ends closed and without rows. An error from closing is swallowed so that the
        // first one reaches the caller.
        state_ = dsInactive;
        try { closeCursor(); } catch (...) {}
        clearRows();
        throw;
    }
    cur_ = view_.empty() ? -1 : 0;
    // Both flags are set on an empty result. With rows, just bof_ is set, even if there is a
    // single row: eof_ needs a move past the last one.
    bof_ = true;
    eof_ = view_.empty();
    notify(DataEvent::UpdateState, nullptr, 0);
    if (AfterOpen)
        AfterOpen(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

void Dataset::Close()
{
    if (!Active())
        return;
    // Runs before anything is dropped, so a handler that throws leaves the dataset open. After it,
    // an unposted edit and cached changes are discarded without being written.
    if (BeforeClose)
        BeforeClose(*this);
    editBuffer_.clear();
    editModifiedFlags_.clear();
    editRow_ = nullptr;
    modified_ = false;
    try {
        // A failing cursor does not keep the dataset open; the rows and the state are cleared
        // regardless.
        closeCursor();
    } catch (...) {
    }
    clearRows();
    state_ = dsInactive;
    notify(DataEvent::UpdateState, nullptr, 0);
    if (AfterClose)
        AfterClose(*this);
}

void Dataset::clearRows()
{
    // Marks all rows as belonging to a new reading. A bookmark remembers the number of its
    // reading, and bookmarkIndex searches by key only when the two differ.
    ++reading_;
    view_.clear();
    rows_.clear();
    rowsBeforePending_ = false;
    readFromEnd_ = 0;
    cur_ = -1;
    bof_ = eof_ = true;
}

std::unique_ptr<Dataset::Row> Dataset::makeRow()
{
    // One field of kind CellOther makes the row reserve owned bits; without such a field
    // clearOwned returns at once and the row is smaller.
    const bool owning = std::find(cellKinds_.begin(), cellKinds_.end(), quint8(CellOther)) != cellKinds_.end();
    auto row = Row::make(int(cellKinds_.size()), owning);
    // Ids go on counting when the rows are cleared, so an old bookmark does not hit an unrelated
    // row of a later reading by its id.
    row->id = nextRowId_++;
    return row;
}

Dataset::Row* Dataset::appendRow(std::unique_ptr<Row> row)
{
    Row* raw = row.get();
    rows_.push_back(std::move(row));
    return raw;
}

// Widens a cell back to a QVariant. The integer types all come out as qint64 and the floating ones
// as double, whatever the declared field type, so comparisons should go through sameValue or
// Field::convert rather than the variant's type.
QVariant Dataset::cellValue(const Row* row, int i) const
{
    if (row->isNull(i))
        return {};
    const Cell& c = row->cells()[i];
    switch (CellKind(cellKinds_[size_t(i)])) {
    case CellInt: return QVariant(qint64(c.i));
    case CellFloat: return QVariant(c.f);
    case CellDate: return QVariant(fromWallMsecs(c.i));
    case CellBool: return QVariant(c.i != 0);
    case CellText: return QVariant(row->text(i));
    case CellOther: return *c.other;
    }
    return {};
}

std::vector<QVariant> Dataset::rowValues(const Row* row) const
{
    std::vector<QVariant> values(cellKinds_.size());
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = cellValue(row, int(i));
    return values;
}

// Replaces the whole content of a row. Fields beyond the end of values become null. The old text
// block is released last and strings still in use elsewhere keep it alive, so passing values taken
// from this same row by rowValues is fine.
void Dataset::setRowValues(Row* row, const std::vector<QVariant>& values)
{
    // Texts first: they all go into one new block.
    qsizetype chars = 0;
    const size_t n = cellKinds_.size();
    std::vector<QString> texts;
    for (size_t i = 0; i < n; ++i) {
        if (cellKinds_[i] != CellText)
            continue;
        const QVariant v = i < values.size() ? values[i] : QVariant();
        texts.push_back(!v.isValid() || v.isNull() ? QString() : asString(v, FieldType::String));
        // One extra unit per text for its zero. "ab", "" and "xyz" need 3 + 1 + 4 = 8 units and
        // land at offsets 0, 3 and 4; a null text takes no room.
        chars += texts.back().isNull() ? 0 : texts.back().size() + 1;
    }
    TextBlock* block = nullptr;
    char16_t* out = nullptr;
    if (chars > 0) {
        auto [d, data] = TextBlock::allocate(chars);
        block = d;
        out = data;
    }
    char16_t* start = out;
    // The old QVariants go before their cells are overwritten, otherwise the pointers would be
    // lost and the memory leaked.
    row->clearOwned();
    size_t t = 0;
    for (size_t i = 0; i < n; ++i) {
        const QVariant v = i < values.size() ? values[i] : QVariant();
        Cell& c = row->cells()[i];
        c.i = 0;
        if (cellKinds_[i] == CellText) {
            const QString& text = texts[t++];
            // A null QString and an empty one are kept apart: null sets the bit, empty stores size
            // 0 with a valid offset.
            row->setNull(int(i), text.isNull());
            if (!text.isNull()) {
                c.text.offset = quint32(out - start);
                c.text.size = quint32(text.size());
                std::memcpy(out, text.constData(), size_t(text.size()) * sizeof(char16_t));
                out += text.size();
                *out++ = 0;
            }
            continue;
        }
        const bool null = !v.isValid() || v.isNull();
        row->setNull(int(i), null);
        if (null)
            continue;
        switch (CellKind(cellKinds_[i])) {
        case CellInt: c.i = asLargeInt(v); break;
        case CellFloat: c.f = asFloat(v); break;
        case CellDate: {
            const QDateTime dt = asDateTime(v);
            if (dt.isValid())
                c.i = wallMsecs(dt);
            else
                row->setNull(int(i), true);
            break;
        }
        case CellBool: c.i = asBoolean(v) ? 1 : 0; break;
        case CellOther:
            c.other = new QVariant(v);
            row->ownedWords()[i / 64] |= quint64(1) << (i % 64);
            break;
        case CellText: break;
        }
    }
    releaseTexts(row->texts);
    row->texts = block;
}

void Dataset::appendFetchedRow(std::vector<QVariant>&& values)
{
    std::unique_ptr<Row> row = makeRow();
    setRowValues(row.get(), values);
    finishFetchedRow(appendRow(std::move(row)));
}

void Dataset::appendFetchedRow(const Statement& st)
{
    // Straight from the engine's column data into the cells. A value the engine gives in another
    // form than its field keeps (a number read into a text field, say) takes the general
    // conversion, for that cell alone.
    const size_t n = cellKinds_.size();
    // Scratch space kept between rows so that a long fetch does not allocate these vectors for
    // each row. Being per thread, it needs no lock when datasets are read on several threads.
    thread_local std::vector<ColumnData> columns;
    thread_local std::vector<QVariant> converted;   // the cells converted the general way (valid when used)
    thread_local std::vector<QString> convertedTexts;
    thread_local std::vector<char> viaConversion;
    columns.assign(n, ColumnData());
    viaConversion.assign(n, 0);
    if (converted.size() < n)
        converted.resize(n);
    // The first pass looks at each column, settles how its cell is filled and adds up the room for
    // the texts. The second pass writes, so the block is allocated once at a sufficient size. Text
    // pointers taken from the statement have to stay valid until then.
    convertedTexts.clear();
    qsizetype chars = 0;
    for (size_t i = 0; i < n; ++i) {
        const int c = fields_[i]->column_;
        if (c < 0)
            continue;
        ColumnData& d = columns[i];
        d = st.columnData(c);
        if (d.type == ValueType::Null)
            continue;
        bool direct = false;
        // Boolean and CellOther fields are not listed and so take the general conversion. An
        // integer column is accepted for a float field, since widening it to double is done in the
        // second pass.
        switch (CellKind(cellKinds_[i])) {
        case CellText: direct = d.type == ValueType::Text; break;
        case CellInt: direct = d.type == ValueType::Integer; break;
        case CellFloat: direct = d.type == ValueType::Float || d.type == ValueType::Integer; break;
        case CellDate: direct = d.type == ValueType::DateTime; break;
        default: break;
        }
        if (direct) {
            // The byte count of UTF-8 is an upper bound for its UTF-16 length: one to three bytes
            // make one unit and four bytes make two. The block may thus be larger than needed but
            // not too small.
            if (d.type == ValueType::Text)
                chars += d.size + 1;
            continue;
        }
        QVariant v = fromEngine(st.column(c), fields_[i]->type_);
        // A value that converts to null is marked as null here, so the second pass skips it and
        // leaves the null bit that make set.
        if (!v.isValid() || v.isNull()) {
            d.type = ValueType::Null;
            continue;
        }
        viaConversion[i] = 1;
        if (cellKinds_[i] == CellText) {
            // Texts are pushed in field order and taken in the same order through nextText. Both
            // passes must therefore skip exactly the same fields.
            convertedTexts.push_back(asString(v, FieldType::String));
            chars += convertedTexts.back().size() + 1;
        }
        converted[i] = std::move(v);
    }
    std::unique_ptr<Row> row = makeRow();
    char16_t* out = nullptr;
    char16_t* start = nullptr;
    if (chars > 0) {
        auto [block, data] = TextBlock::allocate(chars);
        row->texts = block;
        out = start = data;
    }
    Cell* cells = row->cells();
    size_t nextText = 0;
    for (size_t i = 0; i < n; ++i) {
        const ColumnData& d = columns[i];
        if (d.type == ValueType::Null)
            continue;
        Cell& c = cells[i];
        row->setNull(int(i), false);
        const CellKind kind = CellKind(cellKinds_[i]);
        if (viaConversion[i]) {
            QVariant v = std::move(converted[i]);
            // Empties the scratch slot, so a large value is not kept alive by the thread's buffer
            // after the row is done.
            converted[i] = QVariant();
            switch (kind) {
            case CellText: {
                const QString& text = convertedTexts[nextText++];
                c.text.offset = quint32(out - start);
                c.text.size = quint32(text.size());
                std::memcpy(out, text.constData(), size_t(text.size()) * sizeof(char16_t));
                out += text.size();
                *out++ = 0;
                break;
            }
            case CellInt: c.i = asLargeInt(v); break;
            case CellFloat: c.f = asFloat(v); break;
            case CellDate: {
                const QDateTime dt = asDateTime(v);
                if (dt.isValid())
                    c.i = wallMsecs(dt);
                else
                    row->setNull(int(i), true);
                break;
            }
            case CellBool: c.i = asBoolean(v) ? 1 : 0; break;
            case CellOther:
                c.other = new QVariant(std::move(v));
                row->ownedWords()[i / 64] |= quint64(1) << (i % 64);
                break;
            }
            continue;
        }
        switch (kind) {
        case CellText: {
            c.text.offset = quint32(out - start);
            // As QString::fromUtf8 reads it: a leading byte-order mark is dropped, bad bytes replaced.
            thread_local QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QChar* end = utf8.appendToBuffer(reinterpret_cast<QChar*>(out), QByteArrayView(d.data, d.size));
            // The real length is known only after decoding: a two-byte letter gives one unit. The
            // next text starts from this end, not from the byte count.
            c.text.size = quint32(reinterpret_cast<char16_t*>(end) - out);
            out = reinterpret_cast<char16_t*>(end);
            *out++ = 0;
            break;
        }
        case CellInt: c.i = d.i; break;
        case CellFloat: c.f = d.type == ValueType::Integer ? double(d.i) : d.f; break;
        // The engine's date form is copied as it is; cellValue reads it back with fromWallMsecs,
        // so both must mean the same count.
        case CellDate: c.i = d.i; break;
        default: break;
        }
    }
    finishFetchedRow(appendRow(std::move(row)));
}

void Dataset::finishFetchedRow(Row* row)
{
    // Calculated fields are filled before the filter looks at the row, because a filter may refer
    // to them. A rejected row stays in rows_ and can appear when the filter changes.
    calculateRow(row);
    if (rowVisible(row))
        view_.push_back(row);
}

bool Dataset::CanFetchMore() const
{
    return Active() && !fetchedAll_;
}

void Dataset::FetchMore(int rows)
{
    if (CanFetchMore()) {
        // Listeners hear of it only when visible rows were added; a batch the filter hides
        // entirely changes nothing they show.
        const size_t before = view_.size();
        fetchRows(rows);
        if (view_.size() != before)
            notify(DataEvent::DataSetChange, nullptr, 0);
    }
}

void Dataset::FetchAll()
{
    if (CanFetchMore())
        fetchRows(-1);
    // After Last in grid mode the missing rows lie in front of those held rather than behind them,
    // so both directions have to be completed.
    FetchPrior(-1);
}

int Dataset::FetchPrior(int rows)
{
    if (!CanFetchPrior())
        return 0;
    const int added = readRowsBefore(rows);
    if (added > 0)
        notify(DataEvent::DataSetChange, nullptr, 0);
    return added;
}

// Puts earlier rows in front of the held ones and shifts cur_ so that the same row stays current.
// Returns the number of visible rows added, which can be 0 although rows were read, if the filter
// hides them.
int Dataset::readRowsBefore(int max)
{
    // The statement in the opposite order hands the rows last first: they are appended, then
    // turned round and moved in front of the rows held.
    const size_t rowsBefore = rows_.size();
    const size_t viewBefore = view_.size();
    int got = 0;
    try {
        got = fetchRowsFromEnd(readFromEnd_, max);
    } catch (...) {
        // A failure halfway leaves part of the batch appended in reverse order. Cutting both lists
        // back to their old length restores the state before the call; the view goes first because
        // it points into rows_.
        view_.resize(viewBefore);
        rows_.resize(rowsBefore);
        throw;
    }
    readFromEnd_ += got;
    // Fewer rows than asked for means the first row was reached; a negative max asks for all of
    // them.
    if (max < 0 || got < max)
        rowsBeforePending_ = false;
    // Example: E is held and the statement delivers D, C, B, giving E D C B. Reversing the new
    // part gives E B C D, and the rotation gives B C D E. The view gets the same treatment, with
    // its own counts.
    std::reverse(rows_.begin() + qsizetype(rowsBefore), rows_.end());
    std::rotate(rows_.begin(), rows_.begin() + qsizetype(rowsBefore), rows_.end());
    std::reverse(view_.begin() + qsizetype(viewBefore), view_.end());
    std::rotate(view_.begin(), view_.begin() + qsizetype(viewBefore), view_.end());
    const int added = int(view_.size() - viewBefore);
    if (cur_ >= 0)
        cur_ += added;
    return added;
}

int Dataset::priorBatch() const
{
    // Growing with what was read, so that walking back to the first row costs few statements.
    return int(std::clamp<qint64>(readFromEnd_, FetchBatch, 1 << 20));
}

bool Dataset::lastFromEnd()
{
    // Pending updates rule this out because readLastRows throws away the rows held, and the
    // changes live in them.
    if (!fetchOnDemand_ || fetchedAll_ || state_ != dsBrowse || UpdatesPending() || !canReadFromEnd())
        return false;
    readLastRows(1);
    return true;
}

void Dataset::readLastRows(int rows)
{
    closeCursor();
    clearRows();
    // The rows will end at the last one, so nothing is left to read forwards; what is missing lies
    // in front, which the next flag records.
    fetchedAll_ = true;
    rowsBeforePending_ = true;
    try {
        // Repeats because a filter may hide much of a batch: the count that matters is that of
        // visible rows. It ends when the first row has been reached.
        while (int(view_.size()) < rows && rowsBeforePending_)
            readRowsBefore(std::max(priorBatch(), rows - int(view_.size())));
    } catch (const EDatabaseError&) {
        // The statement did run in its own order: read it so, as outside grid mode.
        reopenFromStart(-1);
    }
}

// Reads the rows again from the first one. It sets neither bof_, eof_ nor the position, and
// clearRows leaves cur_ at -1, so the caller has to place the cursor. If it fails, the dataset
// ends closed.
void Dataset::reopenFromStart(int rows)
{
    closeCursor();
    clearRows();
    std::vector<ColumnBinding> columns;
    try {
        fetchedAll_ = false;
        openCursor(columns);
        bindFields(columns);
        fetchRows(rows);
    } catch (...) {
        state_ = dsInactive;
        try { closeCursor(); } catch (...) {}
        clearRows();
        notify(DataEvent::UpdateState, nullptr, 0);
        throw;
    }
}

void Dataset::ensureFetched(int index)
{
    // Counts visible rows, not rows read, so a strict filter may take many batches to bring one
    // index into reach.
    while (index >= int(view_.size()) && CanFetchMore())
        fetchRows(FetchBatch);
}

// ---------------------------------------------------------------- active record

Dataset::Row* Dataset::currentRow() const
{
    return cur_ >= 0 && cur_ < int(view_.size()) ? view_[size_t(cur_)] : nullptr;
}

int Dataset::viewIndexOf(Row* row) const
{
    // The row asked for is nearly always the current one (a post, a cancel, a delete): no walk
    // through a long view for it.
    if (cur_ >= 0 && size_t(cur_) < view_.size() && view_[size_t(cur_)] == row)
        return cur_;
    for (size_t i = 0; i < view_.size(); ++i)
        if (view_[i] == row)
            return int(i);
    return -1;
}

// Decides where a field read is answered from; the order matters. A running calculation wins, then
// a row borrowed by a filter handler or by RecordDisplayText, then the edit buffer, then the
// current row. Code that borrows must save and restore the two pointers, also when an exception
// passes. Both members are null when there is no current row.
Dataset::ActiveRecord Dataset::active() const
{
    if (calcBuffer_)
        return {calcBuffer_, nullptr};
    if (readRow_)
        return {nullptr, readRow_};
    if (state_ == dsEdit || state_ == dsInsert)
        return {&editBuffer_, nullptr};
    return {nullptr, currentRow()};
}

QVariant Dataset::fieldValue(int fieldIndex) const
{
    const ActiveRecord a = active();
    if (a.buffer)
        return fieldIndex >= 0 && fieldIndex < int(a.buffer->size()) ? (*a.buffer)[size_t(fieldIndex)] : QVariant();
    if (!a.row || fieldIndex < 0 || fieldIndex >= int(cellKinds_.size()))
        return {};
    return cellValue(a.row, fieldIndex);
}

bool Dataset::fieldIsNull(int fieldIndex) const
{
    const ActiveRecord a = active();
    if (a.row && fieldIndex >= 0 && fieldIndex < int(cellKinds_.size()))
        return a.row->isNull(fieldIndex);
    return fieldValue(fieldIndex).isNull();
}

// Reads numbers straight from the cell and avoids building a QVariant. A null reads as 0, so a
// caller who must tell the two apart asks fieldIsNull. Buffers and other kinds of cell take the
// general way at the end.
double Dataset::fieldFloat(int fieldIndex) const
{
    const ActiveRecord a = active();
    if (a.row && fieldIndex >= 0 && fieldIndex < int(cellKinds_.size())) {
        if (a.row->isNull(fieldIndex))
            return 0.0;
        const Cell& c = a.row->cells()[fieldIndex];
        switch (CellKind(cellKinds_[size_t(fieldIndex)])) {
        case CellFloat: return c.f;
        case CellInt: return double(c.i);
        default: break;
        }
    }
    return asFloat(fieldValue(fieldIndex));
}

qint64 Dataset::fieldLargeInt(int fieldIndex) const
{
    const ActiveRecord a = active();
    if (a.row && fieldIndex >= 0 && fieldIndex < int(cellKinds_.size())) {
        if (a.row->isNull(fieldIndex))
            return 0;
        const Cell& c = a.row->cells()[fieldIndex];
        switch (CellKind(cellKinds_[size_t(fieldIndex)])) {
        case CellInt: return c.i;
        // Rounds to the nearest whole number, with halves going to the even neighbour in the
        // default rounding mode: 2.5 gives 2 and 3.5 gives 4.
        case CellFloat: return qint64(std::nearbyint(c.f));
        default: break;
        }
    }
    return asLargeInt(fieldValue(fieldIndex));
}

QDateTime Dataset::fieldDateTime(int fieldIndex) const
{
    const ActiveRecord a = active();
    if (a.row && fieldIndex >= 0 && fieldIndex < int(cellKinds_.size())
        && cellKinds_[size_t(fieldIndex)] == CellDate) {
        if (a.row->isNull(fieldIndex))
            return {};
        return fromWallMsecs(a.row->cells()[fieldIndex].i);
    }
    return asDateTime(fieldValue(fieldIndex));
}

QString Dataset::fieldString(int fieldIndex) const
{
    const ActiveRecord a = active();
    if (a.row && fieldIndex >= 0 && fieldIndex < int(cellKinds_.size())) {
        if (a.row->isNull(fieldIndex))
            return {};
        const Cell& c = a.row->cells()[fieldIndex];
        switch (CellKind(cellKinds_[size_t(fieldIndex)])) {
        case CellText: return a.row->text(fieldIndex);
        case CellFloat: return quira::floatToStr(c.f);
        case CellInt: return QString::number(c.i);
        default: break;
        }
    }
    return asString(fieldValue(fieldIndex), fields_[size_t(fieldIndex)]->type_);
}

void Dataset::setFieldValue(Field* field, const QVariant& value)
{
    checkActive();
    const int i = field->index_;
    if (state_ == dsCalcFields) {
        if (!field->Calculated())
            error(QStringLiteral("Field '%1' cannot be modified").arg(field->FieldName()));
        // In this state calcBuffer_ points at the vector that calculate was handed as modifiable;
        // the pointer is const just for the readers.
        const_cast<std::vector<QVariant>&>(*calcBuffer_)[size_t(i)] = value;
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert)
        error(QStringLiteral("Dataset not in edit or insert mode"));
    if (field->ReadOnly())
        error(QStringLiteral("Field '%1' cannot be modified").arg(field->FieldName()));
    QVariant previous = editBuffer_[size_t(i)];
    // Stored before OnValidate runs so that the handler sees the new value through the field. If
    // it throws, the previous value comes back and neither modified_ nor the calculated fields
    // were touched.
    editBuffer_[size_t(i)] = value;
    if (field->OnValidate) {
        try {
            field->OnValidate(*field);
        } catch (...) {
            editBuffer_[size_t(i)] = previous;
            throw;
        }
    }
    modified_ = true;
    if (field->IsBlob())
        editModifiedFlags_[size_t(i)] = true;
    // Calculated fields are refreshed before OnChange and the notification, so listeners see them
    // in step with the new value.
    if (!field->Calculated())
        calculate(editBuffer_, editRow_);
    if (field->OnChange)
        field->OnChange(*field);
    notify(DataEvent::FieldChange, field, 0);
}

QVariant Dataset::fieldOldValue(int fieldIndex) const
{
    // A record being inserted has no old values. While editing, the row's cells still hold what
    // was there before the edit, as edits go to the buffer until Post.
    if (state_ == dsInsert || fieldIndex < 0)
        return {};
    Row* r = state_ == dsEdit ? editRow_ : currentRow();
    if (!r)
        return {};
    if (fields_[size_t(fieldIndex)]->Calculated())
        return fieldValue(fieldIndex);
    // Once a cached change has been posted the cells hold the new values, and the values as read
    // are found in original.
    if (r->original)
        return (*r->original)[size_t(fieldIndex)];
    if (r->status == UpdateStatus::Inserted)
        return {};
    return cellValue(r, fieldIndex);
}

bool Dataset::fieldModified(int fieldIndex) const
{
    if ((state_ != dsEdit && state_ != dsInsert) || fieldIndex < 0 || fieldIndex >= int(editModifiedFlags_.size()))
        return false;
    return editModifiedFlags_[size_t(fieldIndex)];
}

void Dataset::setFieldModified(int fieldIndex, bool modified)
{
    if ((state_ == dsEdit || state_ == dsInsert) && fieldIndex >= 0 && fieldIndex < int(editModifiedFlags_.size()))
        editModifiedFlags_[size_t(fieldIndex)] = modified;
}

// Runs OnCalcFields over a set of values. While it runs, reads are answered from that vector and
// setFieldValue accepts calculated fields alone. Former buffer and state are restored even on an
// exception, so it can be entered from an edit, a fetch or another calculation.
void Dataset::calculate(std::vector<QVariant>& values, Row* row)
{
    (void)row;
    if (!OnCalcFields)
        return;
    bool any = false;
    for (auto& f : fields_) {
        if (f->kind_ == FieldKind::Calculated) {
            // Cleared first, so a field the handler does not set ends up null rather than with the
            // result of an earlier run.
            values[size_t(f->index_)] = QVariant();
            any = true;
        }
    }
    if (!any)
        return;
    const std::vector<QVariant>* savedBuffer = calcBuffer_;
    const DataSetState savedState = state_;
    calcBuffer_ = &values;
    state_ = dsCalcFields;
    try {
        OnCalcFields(*this);
    } catch (...) {
        calcBuffer_ = savedBuffer;
        state_ = savedState;
        throw;
    }
    calcBuffer_ = savedBuffer;
    state_ = savedState;
}

void Dataset::calculateRow(Row* row)
{
    if (!OnCalcFields)
        return;
    if (std::none_of(fields_.begin(), fields_.end(), [](const auto& f) { return f->kind_ == FieldKind::Calculated; }))
        return;
    // Repacking a row is costly, which is why rows without a handler or without calculated fields
    // have already returned.
    std::vector<QVariant> values = rowValues(row);
    calculate(values, row);
    setRowValues(row, values);
}

// ---------------------------------------------------------------- filter

bool Dataset::rowVisible(Row* row)
{
    // Deleted rows remain in rows_ until their deletion is applied and committed, but they are
    // hidden whether or not a filter is on.
    if (row->status == UpdateStatus::Deleted)
        return false;
    if (!filtered_)
        return true;
    // Expression and handler must both accept the row. The expression comes first and spares the
    // handler call when it says no.
    if (filterExpr_ && filterExpr_->expression && !filterExpr_->expression->evaluate(rowValues(row), filterCaseInsensitive_))
        return false;
    if (OnFilterRecord) {
        const Row* saved = readRow_;
        const std::vector<QVariant>* savedBuffer = calcBuffer_;
        readRow_ = row;
        // The calculation buffer would win in active(), so it is put aside for the handler to read
        // the row being tested.
        calcBuffer_ = nullptr;
        bool accept = true;
        try {
            accept = OnFilterRecord(*this);
        } catch (...) {
            readRow_ = saved;
            calcBuffer_ = savedBuffer;
            throw;
        }
        readRow_ = saved;
        calcBuffer_ = savedBuffer;
        return accept;
    }
    return true;
}

// Gathers the visible rows anew in the order of rows_. It does not adjust cur_, which may now be
// out of range or on another row; callers follow it with First or setCurrent.
void Dataset::rebuildView()
{
    view_.clear();
    view_.reserve(rows_.size());
    for (auto& r : rows_)
        if (rowVisible(r.get()))
            view_.push_back(r.get());
}

void Dataset::SetFilter(const QString& expression)
{
    std::unique_ptr<FilterExpression> parsed;
    if (!expression.trimmed().isEmpty()) {
        // Names are resolved to field indexes while parsing, and rowVisible later hands over the
        // row's values in field order, so each index is a position in that vector.
        parsed = FilterExpression::parse(expression, [this](const QString& name, FieldType& type) {
            Field* f = FindField(name);
            if (!f)
                return -1;
            type = f->DataType();
            return f->Index();
        });
    }
    // Nothing is stored before parsing has succeeded; an expression that throws leaves the former
    // filter in force.
    filter_ = expression;
    if (!filterExpr_)
        filterExpr_ = std::make_unique<FilterExpr>();
    filterExpr_->expression = std::move(parsed);
    if (Active() && filtered_) {
        CheckBrowseMode();
        rebuildView();
        First();
        notify(DataEvent::DataSetChange, nullptr, 0);
    }
}

void Dataset::SetFiltered(bool filtered)
{
    if (filtered_ == filtered)
        return;
    // An open edit is posted or cancelled before the view is rebuilt. It can throw, in which case
    // the filter setting has not changed yet.
    if (Active())
        CheckBrowseMode();
    filtered_ = filtered;
    if (Active()) {
        rebuildView();
        First();
        notify(DataEvent::DataSetChange, nullptr, 0);
    }
}

void Dataset::SetFilterCaseInsensitive(bool value)
{
    filterCaseInsensitive_ = value;
    if (Active() && filtered_) {
        CheckBrowseMode();
        rebuildView();
        First();
        notify(DataEvent::DataSetChange, nullptr, 0);
    }
}

// ---------------------------------------------------------------- navigation

void Dataset::setCurrent(int index, bool)
{
    // Keeps cur_ either at -1 for an empty view or on an existing row, whatever index it is given.
    // The flags bof_ and eof_ are left to the caller.
    cur_ = view_.empty() ? -1 : std::clamp(index, 0, int(view_.size()) - 1);
}

void Dataset::First()
{
    checkActive();
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(*this);
    bool replaced = false;
    if (rowsBeforePending_) {
        // Pending updates live in the rows held: those stay, the rows before them are read.
        if (UpdatesPending())
            readRowsBefore(-1);
        else
            reopenFromStart(FetchBatch);
        replaced = true;
    }
    ensureFetched(0);
    // Taken after the reading above, which may have moved cur_; the scroll distance then refers to
    // the rows as they are now numbered.
    const int old = cur_;
    setCurrent(0, true);
    bof_ = true;
    eof_ = view_.empty();
    if (replaced)
        notify(DataEvent::DataSetChange, nullptr, 0);
    notify(DataEvent::DataSetScroll, nullptr, cur_ - old);
    if (AfterScroll)
        AfterScroll(*this);
}

void Dataset::Last()
{
    checkActive();
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(*this);
    const bool replaced = lastFromEnd();
    // Without a statement in the opposite order the rest is read forwards to find the last row.
    if (!replaced && CanFetchMore())
        fetchRows(-1);
    const int old = cur_;
    setCurrent(int(view_.size()) - 1, true);
    eof_ = true;
    bof_ = view_.empty();
    if (replaced)
        notify(DataEvent::DataSetChange, nullptr, 0);
    notify(DataEvent::DataSetScroll, nullptr, cur_ - old);
    if (AfterScroll)
        AfterScroll(*this);
}

void Dataset::Next()
{
    MoveBy(1);
}

void Dataset::Prior()
{
    MoveBy(-1);
}

// Returns the number of rows really moved, which falls short of distance at either end. Landing on
// the last row does not set eof_; trying to go beyond it does, and likewise with bof_ at the
// front.
int Dataset::MoveBy(int distance)
{
    checkActive();
    CheckBrowseMode();
    // Nothing to move to: no scroll events either, as the class library does at either end.
    if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_))
        return 0;
    if (BeforeScroll)
        BeforeScroll(*this);
    bof_ = eof_ = false;
    int old = cur_;
    int target = cur_ + distance;
    bool prepended = false;
    if (distance > 0) {
        ensureFetched(target);
        if (target >= int(view_.size())) {
            target = int(view_.size()) - 1;
            eof_ = true;
        }
    } else if (target < 0) {
        // Example: from index 2, a move by -5 gives target -3. If 256 visible rows are put in
        // front, target becomes 253 and the old position 258, so the move still counts as -5. A
        // batch that is wholly filtered out adds 0 and the loop reads on.
        while (target < 0 && rowsBeforePending_) {
            const int added = readRowsBefore(std::max(priorBatch(), -target));
            target += added;
            old += added;
            prepended = prepended || added > 0;
        }
        if (target < 0) {
            target = 0;
            bof_ = true;
        }
    }
    setCurrent(target, true);
    if (view_.empty())
        bof_ = eof_ = true;
    if (prepended)
        notify(DataEvent::DataSetChange, nullptr, 0);
    const int moved = cur_ - old;
    if (moved != 0)
        notify(DataEvent::DataSetScroll, nullptr, moved);
    if (AfterScroll)
        AfterScroll(*this);
    return moved;
}

bool Dataset::IsEmpty() const
{
    if (!Active())
        return true;
    if (state_ == dsInsert)
        return false;
    // A dataset that has fetched rows but shows none may still have a visible one further on, so
    // it reads until one turns up or the rows end. This is why a const method can fetch.
    if (view_.empty() && CanFetchMore())
        const_cast<Dataset*>(this)->ensureFetched(0);
    return view_.empty();
}

int Dataset::RecordCount()
{
    checkActive();
    // Counts visible rows, which forces all of them into memory; on a large result this is
    // expensive.
    FetchAll();
    return int(view_.size());
}

int Dataset::RecNo() const
{
    // Counts from 1, with 0 for no record. After Last in grid mode it counts from the first row
    // held, so the number grows when earlier rows are read.
    return Active() && cur_ >= 0 ? cur_ + 1 : 0;
}

void Dataset::SetRecNo(int recNo)
{
    checkActive();
    CheckBrowseMode();
    ensureFetched(recNo - 1);
    if (view_.empty())
        return;
    const int target = std::clamp(recNo - 1, 0, int(view_.size()) - 1);
    if (target == cur_)
        return;
    if (BeforeScroll)
        BeforeScroll(*this);
    const int old = cur_;
    setCurrent(target, true);
    bof_ = eof_ = false;
    notify(DataEvent::DataSetScroll, nullptr, cur_ - old);
    if (AfterScroll)
        AfterScroll(*this);
}

Bookmark Dataset::GetBookmark() const
{
    Row* r = (state_ == dsEdit || state_ == dsInsert) ? editRow_ : currentRow();
    if (!r)
        return {};
    auto key = std::make_shared<BookmarkKey>();
    key->reading = reading_;
    // Stored so that a search by key takes place only while the dataset still runs the same
    // statement; under another one, equal values need not mean the same row.
    key->statement = bookmarkStatement();
    for (Field* f : fieldPtrs_)
        if (f->HasProviderFlag(pfInKey) && !f->Calculated())
            key->fields << f->FieldName();
    // Without key fields the row is known by its values (long texts and blobs too: rows may
    // differ in those alone).
    if (key->fields.isEmpty())
        for (Field* f : fieldPtrs_)
            if (!f->Calculated())
                key->fields << f->FieldName();
    // A number as its column keeps it: a row saved from the cache with more decimals is read
    // back rounded.
    for (const QString& name : key->fields) {
        const Field* f = FieldByName(name);
        key->values << asDeclaredKeepsIt(f->Origin(), cellValue(r, f->Index()));
    }
    return Bookmark{r->id, std::move(key)};
}

int Dataset::bookmarkIndex(const Bookmark& bookmark)
{
    // The id is tried first, as it is exact and needs no reading. If the bookmark comes from the
    // current reading and the id is not there, the row is gone or hidden, and a search by key
    // could only find a different row.
    const int index = RecordIndexOf(bookmark);
    if (index >= 0 || !bookmark.isValid() || !bookmark.key || bookmark.key->reading == reading_
        || bookmark.key->statement != bookmarkStatement())
        return index;
    // Rows read anew since the bookmark was taken: the same key finds the row.
    std::vector<int> fields;
    for (const QString& name : bookmark.key->fields) {
        const Field* f = FindField(name);
        if (!f)
            return -1;
        fields.push_back(f->Index());
    }
    FetchAll();
    for (size_t i = 0; i < view_.size(); ++i)
        if (matchLocate(view_[i], fields, bookmark.key->values, 0))
            return int(i);
    return -1;
}

int Dataset::RecordIndexOf(const Bookmark& bookmark) const
{
    if (!bookmark.isValid())
        return -1;
    for (size_t i = 0; i < view_.size(); ++i)
        if (view_[i]->id == bookmark.id)
            return int(i);
    return -1;
}

bool Dataset::BookmarkValid(const Bookmark& bookmark) const
{
    // Finding a row by its key may read the rest of the rows first.
    return Active() && const_cast<Dataset*>(this)->bookmarkIndex(bookmark) >= 0;
}

void Dataset::GotoBookmark(const Bookmark& bookmark)
{
    checkActive();
    CheckBrowseMode();
    const int index = bookmarkIndex(bookmark);
    if (index < 0)
        error(QStringLiteral("Record not found"));
    if (BeforeScroll)
        BeforeScroll(*this);
    const int old = cur_;
    setCurrent(index, true);
    bof_ = eof_ = false;
    notify(DataEvent::DataSetScroll, nullptr, cur_ - old);
    if (AfterScroll)
        AfterScroll(*this);
}

// True if the row matches in each listed field; values runs parallel to fields. A null key matches
// a null cell and nothing else. The options for case and partial keys affect text fields alone.
bool Dataset::matchLocate(Row* row, const std::vector<int>& fields, const QVariantList& values, LocateOptions options) const
{
    for (size_t k = 0; k < fields.size(); ++k) {
        const QVariant v = cellValue(row, fields[k]);
        const QVariant& key = values[qsizetype(k)];
        const bool vNull = !v.isValid() || v.isNull();
        const bool kNull = !key.isValid() || key.isNull();
        if (vNull || kNull) {
            if (vNull != kNull)
                return false;
            continue;
        }
        const Field* f = fields_[size_t(fields[k])].get();
        if (f->DataType() == FieldType::String || f->DataType() == FieldType::Memo) {
            const QString a = v.toString();
            const QString b = asString(key, f->DataType());
            const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            // The cell must begin with the key, so "Mil" finds "Miller". An empty key is a prefix
            // of any text and matches the first row whose field is not null.
            if (options & loPartialKey) {
                if (!a.startsWith(b, cs))
                    return false;
            } else if (a.compare(b, cs) != 0) {
                return false;
            }
            continue;
        }
        QVariant converted;
        try {
            converted = f->convert(key);
        } catch (const quira::Exception&) {
            // A key that cannot be turned into the field's type, such as letters for a number,
            // means no match rather than an error.
            return false;
        }
        if (!sameValue(v, converted))
            return false;
    }
    return true;
}

bool Dataset::Locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options)
{
    checkActive();
    CheckBrowseMode();
    const QStringList names = splitNames(keyFields);
    std::vector<int> fields;
    for (const QString& n : names)
        fields.push_back(FieldByName(n)->Index());
    // A single field may be given its value bare; several fields need a list of the same length.
    // The first matching row in view order wins, and if none matches the position stays.
    QVariantList values = names.size() == 1 && keyValues.typeId() != QMetaType::QVariantList
        ? QVariantList{keyValues} : keyValues.toList();
    if (values.size() != names.size())
        error(QStringLiteral("Locate: %1 key fields but %2 values").arg(names.size()).arg(values.size()));
    FetchAll();
    for (size_t i = 0; i < view_.size(); ++i) {
        if (matchLocate(view_[i], fields, values, options)) {
            if (BeforeScroll)
                BeforeScroll(*this);
            // Read after FetchAll, which shifts cur_ if it puts earlier rows in front.
            const int old = cur_;
            setCurrent(int(i), true);
            bof_ = eof_ = false;
            notify(DataEvent::DataSetScroll, nullptr, cur_ - old);
            if (AfterScroll)
                AfterScroll(*this);
            return true;
        }
    }
    return false;
}

// Searches like Locate but leaves position and edit state alone and fires no scroll events. It
// returns the bare value for one result field, a list for several, and an invalid QVariant when no
// row matches.
QVariant Dataset::Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields)
{
    checkActive();
    const QStringList names = splitNames(keyFields);
    std::vector<int> fields;
    for (const QString& n : names)
        fields.push_back(FieldByName(n)->Index());
    QVariantList values = names.size() == 1 && keyValues.typeId() != QMetaType::QVariantList
        ? QVariantList{keyValues} : keyValues.toList();
    const QStringList results = splitNames(resultFields);
    std::vector<int> resultIdx;
    for (const QString& n : results)
        resultIdx.push_back(FieldByName(n)->Index());
    FetchAll();
    for (Row* r : view_) {
        if (!matchLocate(r, fields, values, 0))
            continue;
        if (resultIdx.size() == 1)
            return cellValue(r, resultIdx[0]);
        QVariantList out;
        for (int idx : resultIdx)
            out << cellValue(r, idx);
        return out;
    }
    return {};
}

// ---------------------------------------------------------------- refresh and controls

void Dataset::Refresh()
{
    checkActive();
    CheckBrowseMode();
    if (UpdatesPending())
        error(QStringLiteral("Cannot refresh a dataset with pending updates"));
    if (BeforeRefresh)
        BeforeRefresh(*this);
    // Remember the row by its key fields, else by its position.
    std::vector<int> keys;
    for (Field* f : fieldPtrs_)
        if (f->HasProviderFlag(pfInKey) && !f->Calculated())
            keys.push_back(f->Index());
    QVariantList keyValues;
    if (Row* r = currentRow())
        for (int k : keys)
            keyValues << cellValue(r, k);
    const int oldIndex = cur_;
    // After Last in grid mode the rows held end at the last row and positions count from the
    // first one held: the rows are read again from the end, the position kept from the last row.
    const bool fromEnd = rowsBeforePending_;
    // Distance of the current row from the last: with 300 rows held and index 290 it is 9, so at
    // least 10 rows are read and the target is the tenth from the end. Counting from the end stays
    // right even if FetchAll adds rows in front.
    const int fromLast = int(view_.size()) - 1 - std::max(oldIndex, 0);
    if (fromEnd)
        readLastRows(fromLast + 1);
    else
        reopenFromStart(fetchOnDemand_ ? std::max(FetchBatch, oldIndex + 1) : -1);
    int target = -1;
    if (!keys.empty() && !keyValues.isEmpty()) {
        FetchAll();
        for (size_t i = 0; i < view_.size(); ++i)
            if (matchLocate(view_[i], keys, keyValues, 0)) {
                target = int(i);
                break;
            }
    }
    if (target < 0)
        target = fromEnd ? std::max(int(view_.size()) - 1 - fromLast, 0) : std::max(oldIndex, 0);
    setCurrent(target, false);
    bof_ = cur_ <= 0;
    eof_ = view_.empty();
    notify(DataEvent::DataSetChange, nullptr, 0);
    if (AfterRefresh)
        AfterRefresh(*this);
}

void Dataset::DisableControls()
{
    ++disableCount_;
}

void Dataset::EnableControls()
{
    if (disableCount_ == 0)
        return;
    // Calls nest, so listeners hear again only when the last one is undone. Events that came
    // meanwhile were dropped, not queued; these two general ones make the sources read everything
    // anew.
    if (--disableCount_ == 0) {
        notify(DataEvent::UpdateState, nullptr, 0);
        if (Active())
            notify(DataEvent::DataSetChange, nullptr, 0);
        pendingChange_ = false;
    }
}

void Dataset::dataEvent(DataEvent event, Field* field, int info)
{
    notify(event, field, info);
}

void Dataset::notify(DataEvent event, Field* field, int info)
{
    if (disableCount_ > 0) {
        pendingChange_ = true;
        return;
    }
    // A delivery may add or remove sources. The loop walks a copy, and each source is looked up in
    // the live list first, so one that was removed by an earlier delivery is not called.
    const std::vector<DataSource*> sources = sources_;
    for (DataSource* s : sources)
        if (std::find(sources_.begin(), sources_.end(), s) != sources_.end())
            s->deliver(event, field, info);
}

void Dataset::addSource(DataSource* source)
{
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        sources_.push_back(source);
}

void Dataset::removeSource(DataSource* source)
{
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

// ---------------------------------------------------------------- editing

void Dataset::UpdateRecord()
{
    if (state_ != dsEdit && state_ != dsInsert)
        error(QStringLiteral("Dataset not in edit or insert mode"));
    notify(DataEvent::UpdateRecord, nullptr, 0);
}

void Dataset::CheckBrowseMode()
{
    checkActive();
    notify(DataEvent::CheckBrowseMode, nullptr, 0);
    if (state_ == dsEdit || state_ == dsInsert) {
        // Asks the sources to hand over what they still hold before modified_ is tested, because a
        // value they set now raises that flag and turns the Cancel into a Post.
        UpdateRecord();
        if (modified_)
            Post();
        else
            Cancel();
    }
}

void Dataset::Edit()
{
    checkActive();
    if (state_ == dsEdit || state_ == dsInsert)
        return;
    // Editing an empty dataset starts a new record instead, so the caller may find the state
    // dsInsert after this call.
    if (IsEmpty()) {
        Append();
        return;
    }
    if (readOnly_)
        error(QStringLiteral("Cannot modify a read-only dataset"));
    CheckBrowseMode();
    if (BeforeEdit)
        BeforeEdit(*this);
    Row* row = currentRow();
    if (!row)
        error(QStringLiteral("Cannot perform this operation on an empty dataset"));
    editRow_ = row;
    // The edit works on a copy. The row's cells stay as they were until Post, which gives Cancel
    // nothing to undo and fieldOldValue its values.
    editBuffer_ = rowValues(row);
    editModifiedFlags_.assign(fields_.size(), false);
    modified_ = false;
    state_ = dsEdit;
    notify(DataEvent::UpdateState, nullptr, 0);
    if (AfterEdit)
        AfterEdit(*this);
}

void Dataset::Insert()
{
    startEdit(true, false);
}

void Dataset::Append()
{
    startEdit(true, true);
}

// Adds an empty row to both lists at once, so it is the current record while it is being filled
// in. Insert puts it in front of the current row, Append at the end. Cancel takes it out again.
void Dataset::startEdit(bool, bool append)
{
    checkActive();
    CheckBrowseMode();
    if (readOnly_)
        error(QStringLiteral("Cannot modify a read-only dataset"));
    if (BeforeInsert)
        BeforeInsert(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    // The rows still to come would otherwise be fetched behind the new one, which would then not
    // be the last.
    if (append && CanFetchMore())
        fetchRows(-1);
    std::unique_ptr<Row> row = makeRow();
    row->status = UpdateStatus::Inserted;
    Row* raw = row.get();
    Row* before = append ? nullptr : currentRow();
    if (before) {
        // The place in rows_ is found by pointer, since hidden rows make its positions differ from
        // those in view_. cur_ needs no change: the new row takes the index of the row it pushes
        // back.
        auto it = std::find_if(rows_.begin(), rows_.end(), [&](const std::unique_ptr<Row>& r) { return r.get() == before; });
        rows_.insert(it, std::move(row));
        view_.insert(view_.begin() + cur_, raw);
    } else {
        rows_.push_back(std::move(row));
        view_.push_back(raw);
        cur_ = int(view_.size()) - 1;
    }
    editRow_ = raw;
    editBuffer_.assign(fields_.size(), QVariant());
    editModifiedFlags_.assign(fields_.size(), false);
    state_ = dsInsert;
    bof_ = eof_ = false;
    try {
        calculate(editBuffer_, raw);
        if (OnNewRecord)
            OnNewRecord(*this);
    } catch (...) {
        // A handler that throws takes the whole insertion back. The view lets go of the row before
        // eraseRow frees it, and setCurrent brings cur_ back into range.
        state_ = dsBrowse;
        editRow_ = nullptr;
        editBuffer_.clear();
        view_.erase(std::remove(view_.begin(), view_.end(), raw), view_.end());
        eraseRow(raw);
        setCurrent(cur_, false);
        notify(DataEvent::DataSetChange, nullptr, 0);
        throw;
    }
    // Reset after OnNewRecord, so default values set there do not count as input: CheckBrowseMode
    // cancels a new record that nobody has touched further.
    modified_ = false;
    notify(DataEvent::UpdateState, nullptr, 0);
    notify(DataEvent::DataSetChange, nullptr, 0);
    if (AfterInsert)
        AfterInsert(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

void Dataset::checkRequired()
{
    for (Field* f : fieldPtrs_) {
        if (f->Required() && !f->Calculated() && !f->ReadOnly()) {
            const QVariant& v = editBuffer_[size_t(f->Index())];
            if (!v.isValid() || v.isNull())
                error(QStringLiteral("Field '%1' must have a value").arg(f->DisplayName()));
        }
    }
}

bool Dataset::onlyUnsentFieldsDiffer(const std::vector<QVariant>& before, const std::vector<QVariant>& after) const
{
    bool differ = false;
    for (Field* f : fieldPtrs_) {
        if (f->Calculated())
            continue;
        const size_t i = size_t(f->Index());
        if (sameValue(before[i], after[i]))
            continue;
        if (!f->HasProviderFlag(pfHidden))
            return false;
        differ = true;
    }
    // False also when nothing differs at all, so posting an unchanged record goes the normal way
    // through Post.
    return differ;
}

void Dataset::Post()
{
    checkActive();
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    UpdateRecord();
    if (BeforePost)
        BeforePost(*this);
    // A handler may have left the record (posting or cancelling it itself).
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    checkRequired();
    Row* row = editRow_;
    const bool inserting = state_ == dsInsert;
    // A change confined to fields that are never sent (a screen's own marks) is no change of the
    // row: it stays in memory as if read so, and nothing writes the row for it, so a later store
    // cannot put back values other users changed meanwhile.
    const bool unsentOnly = !inserting && onlyUnsentFieldsDiffer(rowValues(row), editBuffer_);
    if (unsentOnly) {
        if (row->original)
            for (Field* f : fieldPtrs_)
                if (f->HasProviderFlag(pfHidden))
                    (*row->original)[size_t(f->Index())] = editBuffer_[size_t(f->Index())];
        setRowValues(row, editBuffer_);
    } else if (!cachedUpdates_) {
        if (inserting)
            writeRow(UpdateKind::Insert, editBuffer_, nullptr);
        else {
            // The row's cells still hold the values from before the edit, and these go to writeRow
            // as the old ones. The cells are overwritten after the write, so if it throws, the row
            // and the edit state stay and the user can correct and post again.
            const std::vector<QVariant> old = rowValues(row);
            writeRow(UpdateKind::Modify, editBuffer_, &old);
        }
        setRowValues(row, editBuffer_);
        row->status = UpdateStatus::Unmodified;
    } else if (inserting) {
        setRowValues(row, editBuffer_);
        row->status = UpdateStatus::Inserted;
    } else {
        // The values as read are saved at the first change alone. A second edit of the same row
        // leaves them, so undoing or applying goes back to what was read, not to the step in
        // between.
        if (row->status == UpdateStatus::Unmodified) {
            if (!row->original)
                row->original = std::make_unique<std::vector<QVariant>>(rowValues(row));
            row->status = UpdateStatus::Modified;
        }
        // Fields never sent are no part of the change, also when posted with one: cancelling the
        // change keeps them as set.
        for (Field* f : fieldPtrs_)
            if (f->HasProviderFlag(pfHidden) && !f->Calculated())
                (*row->original)[size_t(f->Index())] = editBuffer_[size_t(f->Index())];
        setRowValues(row, editBuffer_);
    }
    calculateRow(row);
    leaveEditState();
    // The row is not tested against the filter again: it stays visible after a post even if it no
    // longer fits, until the view is next rebuilt.
    const int index = viewIndexOf(row);
    if (index >= 0)
        cur_ = index;
    notify(DataEvent::UpdateState, nullptr, 0);
    notify(DataEvent::DataSetChange, nullptr, 0);
    if (AfterPost)
        AfterPost(*this);
}

// Back to browsing with the edit buffer dropped; the caller notifies.
void Dataset::leaveEditState()
{
    state_ = dsBrowse;
    editRow_ = nullptr;
    editBuffer_.clear();
    editModifiedFlags_.clear();
    modified_ = false;
}

// Frees a row that is no longer in the view.
void Dataset::eraseRow(const Row* row)
{
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [&](const std::unique_ptr<Row>& r) { return r.get() == row; }), rows_.end());
}

void Dataset::Cancel()
{
    checkActive();
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    if (BeforeCancel)
        BeforeCancel(*this);
    if (state_ == dsInsert && editRow_) {
        Row* raw = editRow_;
        const int index = viewIndexOf(raw);
        view_.erase(std::remove(view_.begin(), view_.end(), raw), view_.end());
        eraseRow(raw);
        // The row behind the removed one slides into its index and becomes current; after Insert
        // that is the one that was current before. If the removed row was the last, the new last
        // row is taken.
        setCurrent(index >= int(view_.size()) ? int(view_.size()) - 1 : index, false);
        if (view_.empty())
            bof_ = eof_ = true;
    }
    leaveEditState();
    notify(DataEvent::UpdateState, nullptr, 0);
    notify(DataEvent::DataSetChange, nullptr, 0);
    if (AfterCancel)
        AfterCancel(*this);
}

void Dataset::Delete()
{
    checkActive();
    // A record that was not posted yet exists nowhere else, so cancelling it is all that deleting
    // it takes.
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (view_.empty())
        error(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (readOnly_)
        error(QStringLiteral("Cannot modify a read-only dataset"));
    // Just the event is sent, not the CheckBrowseMode method, which would post an open edit to a
    // row that is about to go.
    notify(DataEvent::CheckBrowseMode, nullptr, 0);
    if (BeforeDelete)
        BeforeDelete(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    Row* row = state_ == dsEdit ? editRow_ : currentRow();
    if (!cachedUpdates_) {
        const std::vector<QVariant> values = rowValues(row);
        // Written before anything in memory changes; if it throws, the row is still there and
        // still in its former state.
        writeRow(UpdateKind::Delete, values, &values);
    }
    // Leave edit state before the row goes.
    leaveEditState();
    const int index = viewIndexOf(row);
    view_.erase(std::remove(view_.begin(), view_.end(), row), view_.end());
    bool erase = !cachedUpdates_;
    if (cachedUpdates_) {
        std::vector<QVariant> held;
        // A row inserted here that never reached the database can simply be forgotten. If an apply
        // did write it, it is kept as Deleted so that the next apply removes it, and original then
        // gets the values the database holds. held is filled only for inserted rows, which is also
        // the one case that uses it below.
        if (row->status == UpdateStatus::Inserted && heldByDatabase(row, held) == Held::Nothing) {
            erase = true;
        } else {
            if (!row->original)
                row->original = std::make_unique<std::vector<QVariant>>(row->status == UpdateStatus::Inserted ? held : rowValues(row));
            row->status = UpdateStatus::Deleted;
        }
    }
    if (erase)
        eraseRow(row);
    // The following row should take over the index. If the last held row was deleted, say index
    // 255 of 256, the view now ends at 254 and more rows are fetched to fill the place.
    ensureFetched(index);
    setCurrent(index >= int(view_.size()) ? int(view_.size()) - 1 : index, false);
    bof_ = eof_ = view_.empty();
    notify(DataEvent::UpdateState, nullptr, 0);
    notify(DataEvent::DataSetChange, nullptr, 0);
    if (AfterDelete)
        AfterDelete(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

// ---------------------------------------------------------------- cached updates

void Dataset::SetCachedUpdates(bool cached)
{
    if (cached == cachedUpdates_)
        return;
    if (Active()) {
        CheckBrowseMode();
        // Switching the mode off discards changes that were not committed, since nothing would
        // write them later.
        if (!cached && UpdatesPending())
            CancelUpdates();
    }
    cachedUpdates_ = cached;
}

void Dataset::SetUpdateObject(UpdateSql* updateObject)
{
    if (updateObject_ && updateObject_->DataSet() == this)
        updateObject_->SetDataSet(nullptr);
    updateObject_ = updateObject;
    if (updateObject_)
        updateObject_->SetDataSet(this);
}

bool Dataset::UpdatesPending() const
{
    if (!Active() || !cachedUpdates_)
        return false;
    for (const auto& r : rows_)
        // A record being inserted enters the cache only when it is posted.
        if (r->status != UpdateStatus::Unmodified && !(state_ == dsInsert && r.get() == editRow_))
            return true;
    return false;
}

UpdateStatus Dataset::GetUpdateStatus() const
{
    Row* r = (state_ == dsEdit || state_ == dsInsert) ? editRow_ : currentRow();
    return r ? r->status : UpdateStatus::Unmodified;
}

namespace {

bool sameDataValues(const std::vector<QVariant>& a, const std::vector<QVariant>& b, const std::vector<Field*>& fields)
{
    for (Field* f : fields) {
        // Calculated fields and those flagged pfHidden are not compared, so a difference in them
        // does not cause an update.
        if (f->Calculated() || f->HasProviderFlag(pfHidden))
            continue;
        const size_t i = size_t(f->Index());
        if (!sameValue(a[i], b[i]))
            return false;
    }
    return true;
}

} // namespace

// Tells what the database has of a row now and gives those values. A last step whose token is
// valid counts; if it was rolled back, the committed step before it does; failing both, the row is
// as read. Example: an inserted row is applied and rolled back, the result is Nothing, and the
// next apply inserts it again.
Dataset::Held Dataset::heldByDatabase(const Row* row, std::vector<QVariant>& values) const
{
    values.clear();
    bool readPresent = row->status != UpdateStatus::Inserted;
    if (const AppliedState* a = row->applied.get()) {
        const AppliedState::Step* step = tokenStillValid(a->last.token) ? &a->last : a->committed ? &*a->committed : nullptr;
        if (step) {
            values = step->values;
            return step->present ? Held::Applied : Held::Nothing;
        }
        readPresent = a->readPresent;
    }
    if (!readPresent)
        return Held::Nothing;
    values = row->original ? *row->original : rowValues(row);
    return Held::AsRead;
}

// Chooses the statement from what the database holds and not from the status alone: a row with
// status Inserted that was already written is updated, and a deleted one that is not there needs
// no statement. The held values serve as the old ones, so the row is found even after several
// applies.
void Dataset::applyOne(Row* row, quint64 token)
{
    const std::vector<QVariant> values = rowValues(row);
    std::vector<QVariant> held;
    const Held holds = heldByDatabase(row, held);
    const bool keep = row->status != UpdateStatus::Deleted;
    if (!keep) {
        if (holds == Held::Nothing)
            return;
        writeRow(UpdateKind::Delete, held, &held);
    } else if (holds == Held::Nothing) {
        writeRow(UpdateKind::Insert, values, nullptr);
    } else {
        // What an earlier apply wrote is not written again.
        if (holds == Held::Applied && sameDataValues(values, held, fieldPtrs_))
            return;
        writeRow(UpdateKind::Modify, values, &held);
    }
    // Recorded after the write has succeeded; if writeRow throws, the former steps stay as they
    // were.
    AppliedState::Step step{token, keep, keep ? values : held};
    if (!row->applied) {
        row->applied = std::make_unique<AppliedState>();
        row->applied->readPresent = row->status != UpdateStatus::Inserted;
    } else if (row->applied->last.token != token && tokenStillValid(row->applied->last.token)) {
        // Valid and not the running transaction's: committed, so a rollback goes back to it.
        row->applied->committed = std::move(row->applied->last);
    }
    // A step of the same transaction, or one that was rolled back, is overwritten here and the
    // committed one stays as it was.
    row->applied->last = std::move(step);
}

void Dataset::ApplyUpdates()
{
    checkActive();
    if (!cachedUpdates_)
        error(QStringLiteral("Not in cached update mode"));
    CheckBrowseMode();
    const quint64 token = transactionToken();
    // Statuses are left as they are, since a rollback may still undo the writes; CommitUpdates
    // clears them. If one row fails, those before it have their step recorded, and a repeated call
    // skips them while that step is valid.
    std::vector<Row*> pending;
    for (auto& r : rows_)
        if (r->status != UpdateStatus::Unmodified)
            pending.push_back(r.get());
    for (Row* r : pending)
        applyOne(r, token);
}

// Settles the cache in memory and writes nothing itself. The present values become the unmodified
// ones, deleted rows are freed, and what is needed to go back is dropped. Deleted rows were not in
// the view, so that stays as it is.
void Dataset::CommitUpdates()
{
    checkActive();
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                               [](const std::unique_ptr<Row>& r) { return r->status == UpdateStatus::Deleted; }),
                rows_.end());
    for (auto& r : rows_) {
        // A row in the middle of an edit or insert keeps its status and saved values.
        if (r.get() == editRow_)
            continue;
        r->status = UpdateStatus::Unmodified;
        r->original.reset();
        r->applied.reset();
    }
}

void Dataset::CancelUpdates()
{
    checkActive();
    if (state_ == dsEdit || state_ == dsInsert)
        Cancel();
    // Kept for comparing addresses alone. It may belong to an inserted row that is freed next, so
    // it must not be dereferenced, and view_ must not be read before rebuildView has run.
    Row* current = currentRow();
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                               [](const std::unique_ptr<Row>& r) { return r->status == UpdateStatus::Inserted; }),
                rows_.end());
    for (auto& r : rows_) {
        if (r->original)
            setRowValues(r.get(), *r->original);
        r->original.reset();
        r->applied.reset();
        r->status = UpdateStatus::Unmodified;
        calculateRow(r.get());
    }
    rebuildView();
    int index = -1;
    for (size_t i = 0; i < view_.size(); ++i)
        if (view_[i] == current)
            index = int(i);
    setCurrent(index < 0 ? 0 : index, false);
    bof_ = cur_ <= 0;
    eof_ = view_.empty();
    notify(DataEvent::DataSetChange, nullptr, 0);
}

void Dataset::RevertRecord()
{
    checkActive();
    if (state_ == dsEdit || state_ == dsInsert)
        Cancel();
    Row* row = currentRow();
    if (!row || row->status == UpdateStatus::Unmodified)
        return;
    // Taking back an inserted row means removing it. Deleted rows cannot be reached here, as they
    // are not in the view; CancelUpdates brings those back.
    if (row->status == UpdateStatus::Inserted) {
        const int index = cur_;
        view_.erase(view_.begin() + index);
        eraseRow(row);
        setCurrent(index >= int(view_.size()) ? int(view_.size()) - 1 : index, false);
        bof_ = eof_ = view_.empty();
    } else {
        if (row->original)
            setRowValues(row, *row->original);
        row->original.reset();
        row->applied.reset();
        row->status = UpdateStatus::Unmodified;
        calculateRow(row);
    }
    notify(DataEvent::DataSetChange, nullptr, 0);
}

// Puts values into the current record without making it a change: cells, original and edit buffer
// get the same value, while status and modified_ stay. Names that are unknown or belong to
// calculated fields are passed over, so a source may have more fields than this dataset.
void Dataset::OverwriteRecord(const QList<QPair<QString, QVariant>>& values)
{
    checkActive();
    Row* row = (state_ == dsEdit || state_ == dsInsert) ? editRow_ : currentRow();
    if (!row)
        error(QStringLiteral("Cannot perform this operation on an empty dataset"));
    std::vector<QVariant> stored = rowValues(row);
    for (const auto& [name, value] : values) {
        Field* f = FindField(name);
        if (!f || f->Calculated())
            continue;
        const QVariant v = f->convert(value);
        const size_t i = size_t(f->Index());
        stored[i] = v;
        if (row->original)
            (*row->original)[i] = v;
        if (state_ == dsEdit || state_ == dsInsert)
            editBuffer_[i] = v;
    }
    setRowValues(row, stored);
    calculateRow(row);
    if (state_ == dsEdit || state_ == dsInsert)
        calculate(editBuffer_, row);
    notify(DataEvent::RecordChange, nullptr, 0);
}

void Dataset::OverwriteRecord(const Dataset& source)
{
    QList<QPair<QString, QVariant>> values;
    // Reads the source's current record, so its position decides which values are taken.
    for (Field* f : source.FieldList())
        values.append({f->FieldName(), f->Value()});
    OverwriteRecord(values);
}

// ---------------------------------------------------------------- rows by position

QVariant Dataset::RecordValue(int recIndex, int fieldIndex) const
{
    if (recIndex < 0 || recIndex >= int(view_.size()) || fieldIndex < 0 || fieldIndex >= int(fields_.size()))
        return {};
    Row* r = view_[size_t(recIndex)];
    // The row under edit answers from the buffer, so a grid shows the values being typed rather
    // than the stored ones.
    if ((state_ == dsEdit || state_ == dsInsert) && r == editRow_)
        return editBuffer_[size_t(fieldIndex)];
    return cellValue(r, fieldIndex);
}

QString Dataset::RecordDisplayText(int recIndex, int fieldIndex) const
{
    if (recIndex < 0 || recIndex >= int(view_.size()) || fieldIndex < 0 || fieldIndex >= int(fields_.size()))
        return {};
    Field* f = fields_[size_t(fieldIndex)].get();
    Row* r = view_[size_t(recIndex)];
    const bool editing = (state_ == dsEdit || state_ == dsInsert) && r == editRow_;
    // Read through the field so that OnGetText and display formats apply.
    Dataset* self = const_cast<Dataset*>(this);
    // The field reads through active(), so the wanted row is lent to it for this one call and the
    // current record does not move. For the row being edited the buffer is lent instead. Both
    // pointers are restored even if the text handler throws.
    const std::vector<QVariant>* savedBuffer = self->calcBuffer_;
    const Row* savedRow = self->readRow_;
    self->calcBuffer_ = editing ? &editBuffer_ : nullptr;
    self->readRow_ = editing ? nullptr : r;
    QString text;
    try {
        text = f->DisplayText();
    } catch (...) {
        self->calcBuffer_ = savedBuffer;
        self->readRow_ = savedRow;
        throw;
    }
    self->calcBuffer_ = savedBuffer;
    self->readRow_ = savedRow;
    return text;
}

Bookmark Dataset::RecordBookmark(int recIndex) const
{
    if (recIndex < 0 || recIndex >= int(view_.size()))
        return {};
    // Carries just the id and no key, which makes it cheap for each row shown. The price is that
    // it finds its row only until the rows are read anew; GetBookmark gives one that can last
    // longer.
    return Bookmark{view_[size_t(recIndex)]->id};
}

UpdateStatus Dataset::RecordUpdateStatus(int recIndex) const
{
    if (recIndex < 0 || recIndex >= int(view_.size()))
        return UpdateStatus::Unmodified;
    return view_[size_t(recIndex)]->status;
}

} // namespace quira::db
