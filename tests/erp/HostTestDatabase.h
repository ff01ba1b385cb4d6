#pragma once
// The demo database a host test's session opens, on the tests' engine: on the embedded engine a
// new demo file in the test's folder, which the host makes with its demo folders beside it; on the
// server a clone of the demo database (the variant loaded into it), its accounts' bank folders in
// the test's folder as the file's would be.

#include "erp/HostSession.h"
#include "platform/db/Session.h"
#include "tests/support/TestDatabase.h"

#include <memory>

namespace quira::test {

class HostTestDatabase {
public:
    explicit HostTestDatabase(const QString& work, const QString& file = QStringLiteral("demo.db"), const QString& variant = {});
    // The database (and, on the embedded engine, the demo variant to make it with) for the host.
    void applyTo(erp::HostOptions& options) const;
    // What the host names the database by: the file, or the server database's URI.
    QString path() const;
    // The host program's arguments for it: --database (and, on the embedded engine, --demo-variant).
    QStringList hostArguments() const;
    // Another workstation's session on it (on the embedded engine the demo file is made when new).
    std::unique_ptr<db::Session> openSession() const;

private:
    QString file_;
    QString variant_;
    std::unique_ptr<TestDatabase> server_;
};

} // namespace quira::test
