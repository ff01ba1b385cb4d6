#include "platform/db/Dataset.h"

#include "platform/base/Errors.h"
#include "platform/db/Convert.h"
#include "platform/db/DataSource.h"
#include "platform/db/Engine.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/UpdateSql.h"

#include <algorithm>

namespace quira::db {

using namespace detail;

struct Dataset::AppliedState {
    quint64 token = 0;
    UpdateStatus status = UpdateStatus::Unmodified;
    std::vector<QVariant> values;    // what the database now holds for the row (deleted: as it was)
};

struct Dataset::FilterExpr {
    std::unique_ptr<FilterExpression> expression;
};

Dataset::Row::Row() = default;
Dataset::Row::~Row() = default;

namespace {

constexpr int FetchBatch = 256;

// Keeps a counter raised while a scope runs (re-entrant post and apply).
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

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
    for (DataSource* s : sources)
        s->datasetDestroyed();
    if (updateObject_ && updateObject_->DataSet() == this)
        updateObject_->SetDataSet(nullptr);
}

// ---------------------------------------------------------------- errors and checks

void Dataset::error(const QString& message) const
{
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
            if (c < 0)
                error(QStringLiteral("Field '%1' not found").arg(f->name_));
            f->column_ = c;
            const ColumnBinding& col = columns[size_t(c)];
            f->origin_ = col.origin;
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
                layoutChanged = true;
            }
        }
    }
    fieldPtrs_.clear();
    for (size_t i = 0; i < fields_.size(); ++i) {
        fields_[i]->index_ = int(i);
        fieldPtrs_.push_back(fields_[i].get());
    }
    if (layoutChanged)
        notify(DataEvent::LayoutChange, nullptr, 0);
}

// ---------------------------------------------------------------- open and close

void Dataset::Open()
{
    if (Active())
        return;
    if (BeforeOpen)
        BeforeOpen(*this);
    std::vector<ColumnBinding> columns;
    try {
        fetchedAll_ = false;
        openCursor(columns);
        bindFields(columns);
        state_ = dsBrowse;
        if (fetchOnDemand_)
            fetchRows(FetchBatch);
        else
            fetchRows(-1);
    } catch (...) {
        state_ = dsInactive;
        try { closeCursor(); } catch (...) {}
        clearRows();
        throw;
    }
    cur_ = view_.empty() ? -1 : 0;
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
    if (BeforeClose)
        BeforeClose(*this);
    editBuffer_.clear();
    editModifiedFlags_.clear();
    editRow_ = nullptr;
    modified_ = false;
    try {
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
    view_.clear();
    rows_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
}

Dataset::Row* Dataset::newFetchedRow()
{
    auto row = std::make_unique<Row>();
    row->id = nextRowId_++;
    row->values.resize(fields_.size());
    Row* raw = row.get();
    rows_.push_back(std::move(row));
    return raw;
}

Dataset::Row* Dataset::newFetchedRow(std::vector<QVariant>&& values)
{
    auto row = std::make_unique<Row>();
    row->id = nextRowId_++;
    row->values = std::move(values);
    row->values.resize(fields_.size());
    Row* raw = row.get();
    rows_.push_back(std::move(row));
    return raw;
}

void Dataset::finishFetchedRow(Row* row)
{
    calculate(row->values, row);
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
}

void Dataset::ensureFetched(int index)
{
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
    for (size_t i = 0; i < view_.size(); ++i)
        if (view_[i] == row)
            return int(i);
    return -1;
}

const std::vector<QVariant>* Dataset::activeBufferConst() const
{
    if (calcBuffer_)
        return calcBuffer_;
    if (state_ == dsEdit || state_ == dsInsert)
        return &editBuffer_;
    if (Row* r = currentRow())
        return &r->values;
    return nullptr;
}

std::vector<QVariant>& Dataset::activeBuffer()
{
    return *const_cast<std::vector<QVariant>*>(activeBufferConst());
}

QVariant Dataset::fieldValue(int fieldIndex) const
{
    const std::vector<QVariant>* buf = activeBufferConst();
    if (!buf || fieldIndex < 0 || fieldIndex >= int(buf->size()))
        return {};
    return (*buf)[size_t(fieldIndex)];
}

void Dataset::setFieldValue(Field* field, const QVariant& value)
{
    checkActive();
    const int i = field->index_;
    if (state_ == dsCalcFields) {
        if (!field->Calculated())
            error(QStringLiteral("Field '%1' cannot be modified").arg(field->FieldName()));
        const_cast<std::vector<QVariant>&>(*calcBuffer_)[size_t(i)] = value;
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert)
        error(QStringLiteral("Dataset not in edit or insert mode"));
    if (field->ReadOnly())
        error(QStringLiteral("Field '%1' cannot be modified").arg(field->FieldName()));
    QVariant previous = editBuffer_[size_t(i)];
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
    if (!field->Calculated())
        calculate(editBuffer_, editRow_);
    if (field->OnChange)
        field->OnChange(*field);
    notify(DataEvent::FieldChange, field, 0);
}

QVariant Dataset::fieldOldValue(int fieldIndex) const
{
    if (state_ == dsInsert || fieldIndex < 0)
        return {};
    Row* r = state_ == dsEdit ? editRow_ : currentRow();
    if (!r)
        return {};
    if (fields_[size_t(fieldIndex)]->Calculated())
        return fieldValue(fieldIndex);
    if (r->original)
        return (*r->original)[size_t(fieldIndex)];
    if (r->status == UpdateStatus::Inserted)
        return {};
    return r->values[size_t(fieldIndex)];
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

void Dataset::calculate(std::vector<QVariant>& values, Row* row)
{
    (void)row;
    if (!OnCalcFields)
        return;
    bool any = false;
    for (auto& f : fields_) {
        if (f->kind_ == FieldKind::Calculated) {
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

// ---------------------------------------------------------------- filter

bool Dataset::rowVisible(Row* row)
{
    if (row->status == UpdateStatus::Deleted)
        return false;
    if (!filtered_)
        return true;
    if (filterExpr_ && filterExpr_->expression && !filterExpr_->expression->evaluate(row->values, filterCaseInsensitive_))
        return false;
    if (OnFilterRecord) {
        const std::vector<QVariant>* saved = calcBuffer_;
        calcBuffer_ = &row->values;
        bool accept = true;
        try {
            accept = OnFilterRecord(*this);
        } catch (...) {
            calcBuffer_ = saved;
            throw;
        }
        calcBuffer_ = saved;
        return accept;
    }
    return true;
}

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
        parsed = FilterExpression::parse(expression, [this](const QString& name, FieldType& type) {
            Field* f = FindField(name);
            if (!f)
                return -1;
            type = f->DataType();
            return f->Index();
        });
    }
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
    cur_ = view_.empty() ? -1 : std::clamp(index, 0, int(view_.size()) - 1);
}

void Dataset::First()
{
    checkActive();
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(*this);
    ensureFetched(0);
    const int old = cur_;
    setCurrent(0, true);
    bof_ = true;
    eof_ = view_.empty();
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
    FetchAll();
    const int old = cur_;
    setCurrent(int(view_.size()) - 1, true);
    eof_ = true;
    bof_ = view_.empty();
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
    const int old = cur_;
    int target = cur_ + distance;
    if (distance > 0) {
        ensureFetched(target);
        if (target >= int(view_.size())) {
            target = int(view_.size()) - 1;
            eof_ = true;
        }
    } else if (target < 0) {
        target = 0;
        bof_ = true;
    }
    setCurrent(target, true);
    if (view_.empty())
        bof_ = eof_ = true;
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
    if (view_.empty() && CanFetchMore())
        const_cast<Dataset*>(this)->ensureFetched(0);
    return view_.empty();
}

int Dataset::RecordCount()
{
    checkActive();
    FetchAll();
    return int(view_.size());
}

int Dataset::RecNo() const
{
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
    return r ? Bookmark{r->id} : Bookmark{};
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
    return Active() && RecordIndexOf(bookmark) >= 0;
}

void Dataset::GotoBookmark(const Bookmark& bookmark)
{
    checkActive();
    CheckBrowseMode();
    const int index = RecordIndexOf(bookmark);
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

bool Dataset::matchLocate(Row* row, const std::vector<int>& fields, const QVariantList& values, LocateOptions options) const
{
    for (size_t k = 0; k < fields.size(); ++k) {
        const QVariant& v = row->values[size_t(fields[k])];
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
    QVariantList values = names.size() == 1 && keyValues.typeId() != QMetaType::QVariantList
        ? QVariantList{keyValues} : keyValues.toList();
    if (values.size() != names.size())
        error(QStringLiteral("Locate: %1 key fields but %2 values").arg(names.size()).arg(values.size()));
    FetchAll();
    for (size_t i = 0; i < view_.size(); ++i) {
        if (matchLocate(view_[i], fields, values, options)) {
            if (BeforeScroll)
                BeforeScroll(*this);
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
            return r->values[size_t(resultIdx[0])];
        QVariantList out;
        for (int idx : resultIdx)
            out << r->values[size_t(idx)];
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
            keyValues << r->values[size_t(k)];
    const int oldIndex = cur_;
    closeCursor();
    clearRows();
    std::vector<ColumnBinding> columns;
    try {
        fetchedAll_ = false;
        openCursor(columns);
        bindFields(columns);
        fetchRows(fetchOnDemand_ ? std::max(FetchBatch, oldIndex + 1) : -1);
    } catch (...) {
        state_ = dsInactive;
        try { closeCursor(); } catch (...) {}
        clearRows();
        notify(DataEvent::UpdateState, nullptr, 0);
        throw;
    }
    int target = std::max(oldIndex, 0);
    if (!keys.empty() && !keyValues.isEmpty()) {
        FetchAll();
        for (size_t i = 0; i < view_.size(); ++i)
            if (matchLocate(view_[i], keys, keyValues, 0)) {
                target = int(i);
                break;
            }
    }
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
    editBuffer_ = row->values;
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
    if (append)
        FetchAll();
    auto row = std::make_unique<Row>();
    row->id = nextRowId_++;
    row->status = UpdateStatus::Inserted;
    row->values.resize(fields_.size());
    Row* raw = row.get();
    Row* before = append ? nullptr : currentRow();
    if (before) {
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
        state_ = dsBrowse;
        editRow_ = nullptr;
        editBuffer_.clear();
        view_.erase(std::remove(view_.begin(), view_.end(), raw), view_.end());
        eraseRow(raw);
        setCurrent(cur_, false);
        notify(DataEvent::DataSetChange, nullptr, 0);
        throw;
    }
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
    if (!cachedUpdates_) {
        if (inserting)
            writeRow(UpdateKind::Insert, editBuffer_, nullptr);
        else
            writeRow(UpdateKind::Modify, editBuffer_, &row->values);
        row->values = editBuffer_;
        row->status = UpdateStatus::Unmodified;
    } else if (inserting) {
        row->values = editBuffer_;
        row->status = UpdateStatus::Inserted;
    } else {
        if (row->status == UpdateStatus::Unmodified) {
            if (!row->original)
                row->original = std::make_unique<std::vector<QVariant>>(row->values);
            row->status = UpdateStatus::Modified;
        }
        row->values = editBuffer_;
    }
    calculate(row->values, row);
    leaveEditState();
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
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (view_.empty())
        error(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (readOnly_)
        error(QStringLiteral("Cannot modify a read-only dataset"));
    notify(DataEvent::CheckBrowseMode, nullptr, 0);
    if (BeforeDelete)
        BeforeDelete(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    Row* row = state_ == dsEdit ? editRow_ : currentRow();
    if (!cachedUpdates_) {
        writeRow(UpdateKind::Delete, row->values, &row->values);
    }
    // Leave edit state before the row goes.
    leaveEditState();
    const int index = viewIndexOf(row);
    view_.erase(std::remove(view_.begin(), view_.end(), row), view_.end());
    bool erase = !cachedUpdates_;
    if (cachedUpdates_) {
        if (row->status == UpdateStatus::Inserted
            && !(row->applied && tokenStillValid(row->applied->token) && row->applied->status != UpdateStatus::Deleted)) {
            erase = true;
        } else {
            if (!row->original)
                row->original = std::make_unique<std::vector<QVariant>>(
                    row->status == UpdateStatus::Inserted ? row->applied->values : row->values);
            row->status = UpdateStatus::Deleted;
        }
    }
    if (erase)
        eraseRow(row);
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
        if (f->Calculated())
            continue;
        const size_t i = size_t(f->Index());
        if (!sameValue(a[i], b[i]))
            return false;
    }
    return true;
}

} // namespace

void Dataset::applyOne(Row* row, quint64 token)
{
    const bool appliedValid = row->applied && tokenStillValid(row->applied->token);
    if (appliedValid) {
        const AppliedState& a = *row->applied;
        if (row->status == UpdateStatus::Deleted) {
            if (a.status == UpdateStatus::Deleted)
                return;
            writeRow(UpdateKind::Delete, a.values, &a.values);
        } else if (a.status == UpdateStatus::Deleted) {
            writeRow(UpdateKind::Insert, row->values, nullptr);
        } else {
            if (sameDataValues(row->values, a.values, fieldPtrs_))
                return;
            writeRow(UpdateKind::Modify, row->values, &a.values);
        }
    } else {
        switch (row->status) {
        case UpdateStatus::Inserted:
            writeRow(UpdateKind::Insert, row->values, nullptr);
            break;
        case UpdateStatus::Modified:
            writeRow(UpdateKind::Modify, row->values, row->original.get());
            break;
        case UpdateStatus::Deleted:
            writeRow(UpdateKind::Delete, *row->original, row->original.get());
            break;
        case UpdateStatus::Unmodified:
            return;
        }
    }
    auto applied = std::make_unique<AppliedState>();
    applied->token = token;
    applied->status = row->status;
    applied->values = row->status == UpdateStatus::Deleted ? *row->original : row->values;
    row->applied = std::move(applied);
}

void Dataset::ApplyUpdates()
{
    checkActive();
    if (!cachedUpdates_)
        error(QStringLiteral("Not in cached update mode"));
    CheckBrowseMode();
    const quint64 token = transactionToken();
    std::vector<Row*> pending;
    for (auto& r : rows_)
        if (r->status != UpdateStatus::Unmodified)
            pending.push_back(r.get());
    for (Row* r : pending)
        applyOne(r, token);
}

void Dataset::CommitUpdates()
{
    checkActive();
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                               [](const std::unique_ptr<Row>& r) { return r->status == UpdateStatus::Deleted; }),
                rows_.end());
    for (auto& r : rows_) {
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
    Row* current = currentRow();
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                               [](const std::unique_ptr<Row>& r) { return r->status == UpdateStatus::Inserted; }),
                rows_.end());
    for (auto& r : rows_) {
        if (r->original)
            r->values = *r->original;
        r->original.reset();
        r->applied.reset();
        r->status = UpdateStatus::Unmodified;
        calculate(r->values, r.get());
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
    if (row->status == UpdateStatus::Inserted) {
        const int index = cur_;
        view_.erase(view_.begin() + index);
        eraseRow(row);
        setCurrent(index >= int(view_.size()) ? int(view_.size()) - 1 : index, false);
        bof_ = eof_ = view_.empty();
    } else {
        if (row->original)
            row->values = *row->original;
        row->original.reset();
        row->applied.reset();
        row->status = UpdateStatus::Unmodified;
        calculate(row->values, row);
    }
    notify(DataEvent::DataSetChange, nullptr, 0);
}

void Dataset::OverwriteRecord(const QList<QPair<QString, QVariant>>& values)
{
    checkActive();
    Row* row = (state_ == dsEdit || state_ == dsInsert) ? editRow_ : currentRow();
    if (!row)
        error(QStringLiteral("Cannot perform this operation on an empty dataset"));
    for (const auto& [name, value] : values) {
        Field* f = FindField(name);
        if (!f || f->Calculated())
            continue;
        const QVariant v = f->convert(value);
        const size_t i = size_t(f->Index());
        row->values[i] = v;
        if (row->original)
            (*row->original)[i] = v;
        if (state_ == dsEdit || state_ == dsInsert)
            editBuffer_[i] = v;
    }
    calculate(row->values, row);
    if (state_ == dsEdit || state_ == dsInsert)
        calculate(editBuffer_, row);
    notify(DataEvent::RecordChange, nullptr, 0);
}

void Dataset::OverwriteRecord(const Dataset& source)
{
    QList<QPair<QString, QVariant>> values;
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
    if ((state_ == dsEdit || state_ == dsInsert) && r == editRow_)
        return editBuffer_[size_t(fieldIndex)];
    return r->values[size_t(fieldIndex)];
}

QString Dataset::RecordDisplayText(int recIndex, int fieldIndex) const
{
    if (recIndex < 0 || recIndex >= int(view_.size()) || fieldIndex < 0 || fieldIndex >= int(fields_.size()))
        return {};
    Field* f = fields_[size_t(fieldIndex)].get();
    Row* r = view_[size_t(recIndex)];
    const std::vector<QVariant>* buffer = ((state_ == dsEdit || state_ == dsInsert) && r == editRow_) ? &editBuffer_ : &r->values;
    // Read through the field so that OnGetText and display formats apply.
    Dataset* self = const_cast<Dataset*>(this);
    const std::vector<QVariant>* saved = self->calcBuffer_;
    self->calcBuffer_ = buffer;
    QString text;
    try {
        text = f->DisplayText();
    } catch (...) {
        self->calcBuffer_ = saved;
        throw;
    }
    self->calcBuffer_ = saved;
    return text;
}

Bookmark Dataset::RecordBookmark(int recIndex) const
{
    if (recIndex < 0 || recIndex >= int(view_.size()))
        return {};
    return Bookmark{view_[size_t(recIndex)]->id};
}

UpdateStatus Dataset::RecordUpdateStatus(int recIndex) const
{
    if (recIndex < 0 || recIndex >= int(view_.size()))
        return UpdateStatus::Unmodified;
    return view_[size_t(recIndex)]->status;
}

} // namespace quira::db
