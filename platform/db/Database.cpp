/*
 * Manages one session, owned or attached, together with the statements prepared on it, its
 * transactions and the datasets working on it. Queries find a Database through a process-wide name
 * registry and borrow statements with prepare(), which opens the session when needed; the
 * StatementLease hands them back through giveBack(). Two counters guard the cache:
 * cacheGeneration_ changes with the connection and schemaGeneration_ follows the session's schema.
 * UnitOfWork builds on the same session, choosing between a transaction of its own and a
 * savepoint.
 */
#include "platform/db/Database.h"

#include "platform/db/Dataset.h"
#include "platform/db/Session.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <algorithm>

namespace quira::db {

namespace {

// A soft limit: when every cached statement is busy none can be evicted, and the cache grows past
// it.
constexpr size_t CacheLimit = 256;

// A function-local static is built on first use, so a Database constructed during static
// initialisation can already register.
QHash<QString, QList<Database*>>& registry()
{
    static QHash<QString, QList<Database*>> r;
    return r;
}

QString registryKey(const QString& name) { return name.trimmed().toUpper(); }

// A line without "=" is all name: "DRIVER" and " driver = x" both match a search for DRIVER.
QString lineName(const QString& line)
{
    const int eq = int(line.indexOf(u'='));
    return (eq < 0 ? line : line.left(eq)).trimmed();
}

} // namespace

// ---------------------------------------------------------------- StatementLease

StatementLease::StatementLease(StatementLease&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_), owned_(std::move(other.owned_)), generation_(other.generation_)
{
    other.db_ = nullptr;
    other.stmt_ = nullptr;
}

// The statement held so far is given back before the other's is taken over. The source is left
// with null pointers, so its destructor returns nothing a second time.
StatementLease& StatementLease::operator=(StatementLease&& other) noexcept
{
    if (this != &other) {
        release();
        db_ = other.db_;
        stmt_ = other.stmt_;
        owned_ = std::move(other.owned_);
        generation_ = other.generation_;
        other.db_ = nullptr;
        other.stmt_ = nullptr;
    }
    return *this;
}

StatementLease::~StatementLease()
{
    release();
}

void StatementLease::release()
{
    // A statement in owned_ never entered the cache, so it is simply destroyed below. Exceptions
    // are swallowed because this also runs from the destructor and the noexcept move assignment.
    if (stmt_ && !owned_ && db_) {
        try {
            db_->giveBack(stmt_, generation_);
        } catch (...) {
        }
    }
    owned_.reset();
    stmt_ = nullptr;
    db_ = nullptr;
}

// ---------------------------------------------------------------- Database

Database::Database(QObject* parent) : QObject(parent) {}

Database::Database(const QString& databaseName, QObject* parent) : QObject(parent)
{
    SetDatabaseName(databaseName);
}

Database::~Database()
{
    try {
        Close();
    } catch (...) {
    }
    // Close() may have failed in BeforeDisconnect or in a dataset, so datasets can still be
    // registered here. The list is emptied before they are told, and the loop runs over the copy.
    const std::vector<Dataset*> datasets = datasets_;
    datasets_.clear();
    for (Dataset* d : datasets)
        d->databaseDestroyed(this);
    unregisterName();
}

Database* Database::find(const QString& databaseName)
{
    const auto it = registry().constFind(registryKey(databaseName));
    if (it == registry().constEnd() || it->isEmpty())
        return nullptr;
    // Several databases may share a name; the one registered last wins, and an earlier one is
    // found again once the later one is renamed or destroyed.
    return it->last();
}

void Database::registerName()
{
    if (!databaseName_.trimmed().isEmpty())
        registry()[registryKey(databaseName_)].append(this);
}

void Database::unregisterName()
{
    if (databaseName_.trimmed().isEmpty())
        return;
    auto it = registry().find(registryKey(databaseName_));
    if (it != registry().end()) {
        it->removeAll(this);
        if (it->isEmpty())
            registry().erase(it);
    }
}

void Database::SetDatabaseName(const QString& name)
{
    if (name == databaseName_)
        return;
    if (Connected())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open database"));
    // The registry key is computed from databaseName_, so the old entry must go before the name
    // changes.
    unregisterName();
    databaseName_ = name;
    registerName();
}

void Database::checkDisconnected() const
{
    if (Connected())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open database"));
}

void Database::SetParams(const QStringList& params)
{
    checkDisconnected();
    params_ = params;
}

void Database::SetParamsText(const QString& text)
{
    // The CRLF alternative stands first so that it counts as one break. Trailing empty lines are
    // dropped but inner ones stay: "A=1\n\n" becomes the single line "A=1".
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(breaks);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    SetParams(lines);
}

QString Database::paramValue(const QStringList& params, const QString& name)
{
    const QString wanted = name.trimmed();
    for (const QString& line : params) {
        if (lineName(line).compare(wanted, Qt::CaseInsensitive) == 0) {
            const int eq = int(line.indexOf(u'='));
            // Only the first "=" separates, and the value is not trimmed: "X = a=b" gives " a=b".
            // A line without "=" gives a null string, the same as an absent name, which is why
            // HasParam exists.
            return eq < 0 ? QString() : line.mid(eq + 1);
        }
    }
    return {};
}

void Database::setParamValue(QStringList& params, const QString& name, const QString& value)
{
    const QString wanted = name.trimmed();
    for (QString& line : params) {
        if (lineName(line).compare(wanted, Qt::CaseInsensitive) == 0) {
            line = wanted + u'=' + value;
            return;
        }
    }
    params << wanted + u'=' + value;
}

QString Database::ParamValue(const QString& name) const
{
    return paramValue(params_, name);
}

bool Database::HasParam(const QString& name) const
{
    for (const QString& line : params_)
        if (lineName(line).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void Database::SetParamValue(const QString& name, const QString& value)
{
    checkDisconnected();
    setParamValue(params_, name, value);
}

void Database::Open()
{
    if (Connected())
        return;
    QString driver = driverName_;
    if (driver.trimmed().isEmpty())
        driver = ParamValue(QStringLiteral("DRIVER"));
    if (driver.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("No driver is set for database '%1'").arg(databaseName_));
    OpenWith(openConnection(driver, params_), true);
}

// Whatever was connected is closed first, which also detaches a foreign handle; otherwise
// connection() would go on preferring attached_ over the new session.
void Database::OpenWith(std::unique_ptr<Connection> connection, bool runAfterConnect)
{
    if (Connected())
        Close();
    own_ = std::move(connection);
    ++cacheGeneration_;
    if (runAfterConnect && AfterConnect) {
        try {
            AfterConnect(*this);
        } catch (...) {
            // AfterConnect may have prepared statements on this session, so the cache is emptied
            // before the session is destroyed.
            clearCache();
            own_.reset();
            throw;
        }
    }
}

// The order matters: datasets close while their statements and session still exist and can return
// their leases under the current generation, then the cache goes, and the session last. An
// exception from BeforeDisconnect leaves everything open.
void Database::Close()
{
    if (!Connected())
        return;
    if (BeforeDisconnect)
        BeforeDisconnect(*this);
    CloseDataSets();
    clearCache();
    if (attached_)
        attached_ = nullptr;
    else
        own_.reset();
}

void Database::Attach(Connection* handle)
{
    if (Connected())
        Close();
    attached_ = handle;
    ++cacheGeneration_;
}

void Database::Detach()
{
    if (!attached_)
        return;
    CloseDataSets();
    clearCache();
    attached_ = nullptr;
}

void Database::CloseDataSets()
{
    const std::vector<Dataset*> datasets = datasets_;
    // Looked up again before each call, because closing one dataset may unregister or destroy
    // another that is still in the copy.
    for (Dataset* d : datasets)
        if (std::find(datasets_.begin(), datasets_.end(), d) != datasets_.end())
            d->Close();
}

void Database::registerDataset(Dataset* dataset)
{
    if (std::find(datasets_.begin(), datasets_.end(), dataset) == datasets_.end())
        datasets_.push_back(dataset);
}

void Database::unregisterDataset(Dataset* dataset)
{
    datasets_.erase(std::remove(datasets_.begin(), datasets_.end(), dataset), datasets_.end());
}

// After Open() returns there is a connection to dereference; a missing driver or a failed opening
// leaves by exception instead.
Connection& Database::requireConnection()
{
    if (!Connected())
        Open();
    return *connection();
}

// ---------------------------------------------------------------- transactions

bool Database::InTransaction() const
{
    Connection* c = connection();
    return c && c->inTransaction();
}

void Database::StartTransaction()
{
    Connection& c = requireConnection();
    if (c.inTransaction())
        throw EDatabaseError(QStringLiteral("A transaction is already active"));
    c.begin();
}

void Database::Commit()
{
    Connection* c = connection();
    if (c && c->inTransaction())
        c->commit();
}

void Database::Rollback()
{
    Connection* c = connection();
    if (c && c->inTransaction())
        c->rollback();
}

quint64 Database::transactionToken()
{
    Connection* c = connection();
    return c ? c->transactionToken() : 0;
}

bool Database::tokenStillValid(quint64 token) const
{
    // Zero means the work was done outside a transaction and committed on its own, so no later
    // rollback can undo it.
    if (token == 0)
        return true;
    Connection* c = connection();
    return c && c->tokenStillValid(token);
}

// ---------------------------------------------------------------- units of work

UnitOfWork::UnitOfWork(Database& db) : db_(db)
{
    Connection& c = db.requireConnection();
    if (!c.inTransaction()) {
        db.StartTransaction();
        own_ = true;
        return;
    }
    // Savepoints are issued as raw SQL, which needs a Session. The check comes before any work
    // starts, so the caller fails without having changed anything.
    auto* session = dynamic_cast<Session*>(&c);
    if (!session)
        throw EDatabaseError(QStringLiteral("The database engine keeps no savepoints"));
    // The counter is shared by the whole process, so nested units get different names, such as
    // QUIRA_UNIT_1 outside and QUIRA_UNIT_2 inside.
    static quint64 lastSavepoint = 0;
    savepoint_ = QStringLiteral("QUIRA_UNIT_%1").arg(++lastSavepoint);
    token_ = c.transactionToken();
    session->executeRaw(QStringLiteral("SAVEPOINT ") + savepoint_);
}

UnitOfWork::~UnitOfWork()
{
    if (done_)
        return;
    try {
        undo();
    } catch (...) {
        // The failure that is leaving the scope is the one reported.
    }
}

// Comparing tokens matters because the work may have run a COMMIT and begun another transaction:
// one is running then, but the savepoint ended with the first.
bool UnitOfWork::savepointHeld() const
{
    Connection* c = db_.connection();
    return c && c->inTransaction() && c->transactionToken() == token_;
}

void UnitOfWork::Done()
{
    if (done_)
        return;
    if (own_)
        db_.Commit();
    else if (savepointHeld())
        static_cast<Session*>(db_.connection())->executeRaw(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
    // Set last, so that a commit or release that throws leaves the destructor to undo the work.
    done_ = true;
}

void UnitOfWork::undo()
{
    if (own_) {
        db_.Rollback();
        return;
    }
    if (!savepointHeld())
        return;
    auto* session = static_cast<Session*>(db_.connection());
    try {
        session->executeRaw(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint_);
        // Rolling back to a savepoint leaves the savepoint itself in place, so it is released
        // separately.
        session->executeRaw(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
    } catch (...) {
        // Half of this work must not stay in the owner's transaction: the whole of it goes.
        db_.Rollback();
        throw;
    }
}

// ---------------------------------------------------------------- statements

StatementLease Database::prepare(const QString& sql)
{
    Connection& c = requireConnection();
    if (c.schemaGeneration() != schemaGeneration_)
        dropStatementsOfAnOldSchema(c.schemaGeneration());
    StatementLease lease;
    lease.db_ = this;
    lease.generation_ = cacheGeneration_;
    auto it = cache_.find(sql);
    if (it != cache_.end()) {
        if (!it->second.busy) {
            it->second.busy = true;
            it->second.lastUse = ++useCounter_;
            Statement* st = it->second.stmt.get();
            // The last borrower's position and parameter values must not leak into the new use.
            st->reset();
            st->clearBindings();
            lease.stmt_ = st;
            return lease;
        }
        lease.owned_ = c.prepare(sql);
        lease.stmt_ = lease.owned_.get();
        return lease;
    }
    // Prepared before anything is evicted, so SQL that fails to compile leaves the cache as it
    // was.
    std::unique_ptr<Statement> st = c.prepare(sql);
    if (cache_.size() >= CacheLimit) {
        auto victim = cache_.end();
        // Picks the idle entry with the smallest lastUse, the one unused for longest. With idle
        // entries at 12 and 40 and a busy one at 5, the entry at 12 goes.
        for (auto i = cache_.begin(); i != cache_.end(); ++i)
            if (!i->second.busy && (victim == cache_.end() || i->second.lastUse < victim->second.lastUse))
                victim = i;
        if (victim != cache_.end())
            cache_.erase(victim);
    }
    CacheEntry& entry = cache_[sql];
    entry.stmt = std::move(st);
    entry.busy = true;
    entry.lastUse = ++useCounter_;
    lease.stmt_ = entry.stmt.get();
    return lease;
}

// A table may have been dropped or altered: no statement prepared before stays in the cache
// (their columns are those of the old table). A statement still lent out goes when given back.
void Database::dropStatementsOfAnOldSchema(quint64 schemaGeneration)
{
    for (auto it = cache_.begin(); it != cache_.end();) {
        // Moving the unique_ptr keeps the statement at its address, so the lease's raw pointer
        // stays valid until giveBack() destroys it.
        if (it->second.busy)
            retired_.push_back(std::move(it->second.stmt));
        it = cache_.erase(it);
    }
    schemaGeneration_ = schemaGeneration;
}

void Database::giveBack(Statement* stmt, quint64 generation)
{
    const auto retired = std::find_if(retired_.begin(), retired_.end(), [&](const auto& s) { return s.get() == stmt; });
    if (retired != retired_.end()) {
        retired_.erase(retired);
        return;
    }
    // A lease from before clearCache() or a new connection is ignored without touching its
    // pointer: a lease taken at generation 3 does nothing once the counter is 4. Otherwise a new
    // statement at a reused address could be marked idle while lent out.
    if (generation != cacheGeneration_)
        return;
    for (auto& [sql, entry] : cache_) {
        if (entry.stmt.get() == stmt) {
            entry.busy = false;
            try {
                stmt->reset();
            } catch (...) {
            }
            return;
        }
    }
}

void Database::clearCache()
{
    // Statements still lent out (an open cursor) are left to their lease's owner's close.
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.busy) {
            (void)it->second.stmt.release();
            it = cache_.erase(it);
        } else {
            it = cache_.erase(it);
        }
    }
    ++cacheGeneration_;
}

std::int64_t Database::Execute(const QString& sql)
{
    StatementLease st = prepare(sql);
    st->step();
    // Read before the lease is released, because giving the statement back resets it.
    const std::int64_t rows = st->rowsAffected();
    st.release();
    return rows;
}

} // namespace quira::db
