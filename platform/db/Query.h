#pragma once
// A query: SQL as a list of lines with typed named parameters, run on a Database found by name
// ("Data_Base") or given directly. Open reads the rows into the dataset; ExecSQL runs a statement
// that returns none. Post and Delete write through the update object, or, without one, through
// SQL generated from the fields' provider flags on the first table of the FROM clause.

#include "platform/db/Dataset.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/db/SelectList.h"
#include "platform/db/SqlStrings.h"

#include <QString>
#include <memory>

namespace quira::db {

class DataSource;

enum class UpdateMode { WhereAll, WhereChanged, WhereKeyOnly };

class Query : public Dataset {
    Q_OBJECT
public:
    explicit Query(QObject* parent = nullptr);
    ~Query() override;

    // Database by name (looked up when the query runs) or by pointer.
    QString DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString& name);
    void SetDatabase(Database* database);
    Database* database() const override;
    void databaseDestroyed(Database* db) override;

    // Changing the SQL closes the query and rebuilds the parameter list (keeping the values of
    // the names that stay).
    SqlStrings& SQL() { return sql_; }
    const SqlStrings& SQL() const { return sql_; }
    QString Text() const { return sql_.Text(); }

    Params& GetParams() { return params_; }
    const Params& GetParams() const { return params_; }
    Param& ParamByName(const QString& name) { return params_.ParamByName(name); }
    int ParamCount() const { return params_.Count(); }

    void Prepare() { prepared_ = true; }
    void UnPrepare() { prepared_ = false; }
    bool Prepared() const { return prepared_; }

    // Runs a statement that returns no rows; returns the rows it affected.
    std::int64_t ExecSQL();
    std::int64_t RowsAffected() const { return rowsAffected_; }

    // Master-detail: parameters without a value of their own take the master's current field of
    // the same name, and the query re-opens whenever the master's row changes.
    DataSource* GetDataSource() const;
    void SetDataSource(DataSource* master);

    // Table that generated update statements write (default: the first table after FROM).
    QString UpdateTableName() const;
    void SetUpdateTableName(const QString& table) { updateTable_ = table; }
    UpdateMode GetUpdateMode() const { return updateMode_; }
    void SetUpdateMode(UpdateMode mode) { updateMode_ = mode; }

    // Runs `sql` once with these parameters on this query's database; used by update objects.
    static std::int64_t execute(Database& db, const QString& sql, const Params& params);

protected:
    void openCursor(std::vector<ColumnBinding>& columns) override;
    bool fetchRows(int max) override;
    void closeCursor() override;
    void writeRow(UpdateKind kind, const std::vector<QVariant>& values,
                  const std::vector<QVariant>* oldValues) override;
    QString bookmarkStatement() const override { return sql_.Text(); }
    bool canReadFromEnd() const override { return orders_.isValid(); }
    int fetchRowsFromEnd(qint64 skip, int max) override;
    quint64 transactionToken() const override;
    bool tokenStillValid(quint64 token) const override;

private:
    class MasterLink;
    void sqlChanged();
    Database& requireDatabase() const;
    void bindParams(Statement& stmt);
    void masterChanged();
    void writeGenerated(UpdateKind kind, const std::vector<QVariant>& values,
                        const std::vector<QVariant>* oldValues);

    QString databaseName_;
    Database* database_ = nullptr;
    SqlStrings sql_;
    Params params_;
    bool prepared_ = false;
    std::int64_t rowsAffected_ = -1;
    StatementLease cursor_;
    StatementLease backCursor_;    // grid mode after Last: the statement in the opposite order
    std::unique_ptr<MasterLink> master_;
    QString updateTable_;
    UpdateMode updateMode_ = UpdateMode::WhereAll;
    QStringList columnTables_;     // table of each statement column, as the engine names it
    bool peeked_ = false;          // the first row was stepped to learn untyped columns
    bool peekedHasRow_ = false;
    detail::OrderedTexts orders_;  // grid mode: the statement in its order and the opposite one
};

} // namespace quira::db
