/*
 * Forwards a dataset's events to the attached links and then to the source's own hooks. deliver()
 * is the hub: UpdateState is compared with the active and editing flags remembered in each link,
 * so a link hears only of changes, while the other events pass straight through to active links.
 * Sources and links hold plain pointers to each other without ownership, so each destructor
 * detaches itself from the other side. Loops that notify run over a copy of links_, because a
 * callback may attach or detach links.
 */
#include "platform/db/DataSource.h"

#include <algorithm>

namespace quira::db {

// ---------------------------------------------------------------- DataLink

DataLink::~DataLink()
{
    if (source_)
        source_->removeLink(this);
}

// The remembered flags are brought up to date before ActiveChanged, so the next UpdateState does
// not report the same change again. ActiveChanged runs on every real change of source, even when
// the link was inactive before and still is.
void DataLink::SetDataSource(DataSource* source)
{
    if (source == source_)
        return;
    if (source_)
        source_->removeLink(this);
    source_ = source;
    if (source_)
        source_->addLink(this);
    lastActive_ = Active();
    lastEditing_ = Editing();
    ActiveChanged();
}

Dataset* DataLink::DataSet() const
{
    return source_ ? source_->DataSet() : nullptr;
}

bool DataLink::Active() const
{
    return source_ && source_->Enabled() && source_->DataSet() && source_->DataSet()->Active();
}

bool DataLink::Editing() const
{
    if (!Active())
        return false;
    const DataSetState s = source_->DataSet()->State();
    return s == dsEdit || s == dsInsert;
}

// A dataset already in dsEdit or dsInsert gives true without asking AutoEdit; only leaving another
// state needs it. The answer is read back from the dataset after its Edit() rather than assumed.
bool DataLink::Edit()
{
    if (!Active())
        return false;
    if (!Editing()) {
        if (!source_->AutoEdit())
            return false;
        source_->DataSet()->Edit();
    }
    return Editing();
}

// ---------------------------------------------------------------- DataSource

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::~DataSource()
{
    if (dataset_)
        dataset_->removeSource(this);
    // The links outlive the source, so their back pointers are cleared directly; no ActiveChanged
    // is sent.
    const std::vector<DataLink*> links = links_;
    for (DataLink* l : links)
        l->source_ = nullptr;
}

void DataSource::SetDataSet(Dataset* dataset)
{
    if (dataset == dataset_)
        return;
    if (dataset_)
        dataset_->removeSource(this);
    dataset_ = dataset;
    if (dataset_)
        dataset_->addSource(this);
    // UpdateState goes first so the links' flags match the new dataset. Swapping one browsing
    // dataset for another changes neither flag, so the DataSetChange that follows is what tells
    // the links about the new rows.
    deliver(DataEvent::UpdateState, nullptr, 0);
    if (dataset_ && dataset_->Active())
        deliver(DataEvent::DataSetChange, nullptr, 0);
}

void DataSource::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    const std::vector<DataLink*> links = links_;
    for (DataLink* l : links) {
        l->lastActive_ = l->Active();
        l->ActiveChanged();
    }
}

DataSetState DataSource::State() const
{
    // A disabled source reports dsInactive whatever its dataset is doing.
    return dataset_ && enabled_ ? dataset_->State() : dsInactive;
}

void DataSource::Edit()
{
    if (dataset_ && autoEdit_ && dataset_->State() == dsBrowse)
        dataset_->Edit();
}

void DataSource::addLink(DataLink* link)
{
    if (std::find(links_.begin(), links_.end(), link) == links_.end())
        links_.push_back(link);
}

void DataSource::removeLink(DataLink* link)
{
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

void DataSource::datasetDestroyed()
{
    // Cleared before the links are told, so that Active() is already false and nothing called from
    // ActiveChanged can reach the dying dataset through this source.
    dataset_ = nullptr;
    lastState_ = dsInactive;
    const std::vector<DataLink*> links = links_;
    for (DataLink* l : links) {
        if (std::find(links_.begin(), links_.end(), l) == links_.end())
            continue;
        if (l->lastActive_) {
            l->lastActive_ = false;
            l->lastEditing_ = false;
            l->ActiveChanged();
        }
    }
}

void DataSource::deliver(DataEvent event, Field* field, int info)
{
    const std::vector<DataLink*> links = links_;
    auto alive = [this](DataLink* l) { return std::find(links_.begin(), links_.end(), l) != links_.end(); };

    if (event == DataEvent::UpdateState) {
        // Stored before any callback runs, so a nested UpdateState compares with the new state.
        // Going from dsBrowse to dsEdit, for example, gives each active link one EditingChanged
        // and no ActiveChanged, then one OnStateChange.
        const DataSetState state = State();
        const bool stateChanged = state != lastState_;
        lastState_ = state;
        for (DataLink* l : links) {
            if (!alive(l))
                continue;
            const bool active = l->Active();
            if (active != l->lastActive_) {
                l->lastActive_ = active;
                l->ActiveChanged();
            }
            const bool editing = l->Editing();
            if (alive(l) && editing != l->lastEditing_) {
                l->lastEditing_ = editing;
                l->EditingChanged();
            }
        }
        if (stateChanged && OnStateChange)
            OnStateChange(*this);
        return;
    }
    // Tested only after UpdateState has been handled, because links must still learn that they
    // became inactive.
    if (!enabled_)
        return;
    for (DataLink* l : links) {
        // Checked again for each link, since an earlier one may have detached this link or closed
        // the dataset.
        if (!alive(l) || !l->Active())
            continue;
        switch (event) {
        case DataEvent::FieldChange: l->RecordChanged(field); break;
        case DataEvent::RecordChange: l->RecordChanged(nullptr); break;
        case DataEvent::DataSetChange: l->DataSetChanged(); break;
        case DataEvent::DataSetScroll: l->DataSetScrolled(info); break;
        case DataEvent::LayoutChange: l->LayoutChanged(); break;
        case DataEvent::UpdateRecord: l->UpdateData(); break;
        case DataEvent::CheckBrowseMode: l->CheckBrowseMode(); break;
        case DataEvent::UpdateState: break;
        }
    }
    switch (event) {
    case DataEvent::FieldChange:
        if (OnDataChange) OnDataChange(*this, field);
        break;
    case DataEvent::RecordChange:
    case DataEvent::DataSetChange:
    case DataEvent::DataSetScroll:
    case DataEvent::LayoutChange:
        if (OnDataChange) OnDataChange(*this, nullptr);
        break;
    case DataEvent::UpdateRecord:
        if (OnUpdateData) OnUpdateData(*this);
        break;
    default:
        break;
    }
}

} // namespace quira::db
