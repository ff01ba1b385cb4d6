#pragma once
// The link between a dataset and what shows it: data-aware controls, grids, detail queries.
// A DataSource points at a dataset; DataLinks attach to a DataSource and receive the dataset's
// notifications (open/close, scrolls, field changes, state changes, the request to write
// pending edits before a post). While the dataset's controls are disabled nothing is
// delivered; enabling them again delivers one DataSetChanged.

#include "platform/db/Dataset.h"

#include <QObject>
#include <functional>
#include <vector>

namespace quira::db {

class DataSource;

class DataLink {
public:
    DataLink() = default;
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;
    virtual ~DataLink();

    DataSource* GetDataSource() const { return source_; }
    void SetDataSource(DataSource* source);
    Dataset* DataSet() const;
    // The dataset is open and the source enabled.
    bool Active() const;
    bool Editing() const;
    // Puts the dataset into edit state when the source allows it (AutoEdit); false otherwise.
    bool Edit();

    // Notifications; the defaults do nothing.
    virtual void ActiveChanged() {}
    virtual void DataSetChanged() {}
    virtual void DataSetScrolled(int distance) { (void)distance; DataSetChanged(); }
    virtual void RecordChanged(Field* field) { (void)field; }
    virtual void EditingChanged() {}
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void UpdateData() {}
    virtual void CheckBrowseMode() {}

private:
    friend class DataSource;
    DataSource* source_ = nullptr;
    bool lastActive_ = false;
    bool lastEditing_ = false;
};

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    ~DataSource() override;

    Dataset* DataSet() const { return dataset_; }
    void SetDataSet(Dataset* dataset);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Typing into a control of a browsing dataset puts it into edit (default true).
    bool AutoEdit() const { return autoEdit_; }
    void SetAutoEdit(bool autoEdit) { autoEdit_ = autoEdit; }
    DataSetState State() const;
    void Edit();

    // Hooks of the class library's data source events.
    std::function<void(DataSource&, Field*)> OnDataChange;
    std::function<void(DataSource&)> OnStateChange;
    std::function<void(DataSource&)> OnUpdateData;

    const std::vector<DataLink*>& links() const { return links_; }

private:
    friend class DataLink;
    friend class Dataset;
    void addLink(DataLink* link);
    void removeLink(DataLink* link);
    void deliver(DataEvent event, Field* field, int info);
    void datasetDestroyed();

    Dataset* dataset_ = nullptr;
    bool enabled_ = true;
    bool autoEdit_ = true;
    DataSetState lastState_ = dsInactive;
    std::vector<DataLink*> links_;
};

} // namespace quira::db
