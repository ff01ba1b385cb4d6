/*
 * Settles in the constructor which database a test gets and keeps that choice in server_: set on
 * the server engine, null on the embedded one, where the file is made later, by the host or by
 * openSession. The other methods branch on that pointer.
 */
#include "tests/erp/HostTestDatabase.h"

#include "database/Database.h"

namespace quira::test {

HostTestDatabase::HostTestDatabase(const QString& work, const QString& file, const QString& variant)
    : file_(work + u'/' + file), variant_(variant)
{
    if (testDbEngine() != DbEngine::Postgres)
        return;
    server_ = createTestDatabase(TestContent::Demo);
    if (!variant.isEmpty())
        database::loadDemoVariant(server_->session(), variant);
    database::placeDemoFolders(server_->session(), file_);
}

void HostTestDatabase::applyTo(erp::HostOptions& options) const
{
    options.databasePath = path();
    // The server clone got its variant in the constructor, so a file still to be made is the case
    // that needs it.
    if (!server_)
        options.demoVariant = variant_;
}

QString HostTestDatabase::path() const
{
    return server_ ? server_->uri() : file_;
}

QStringList HostTestDatabase::hostArguments() const
{
    QStringList arguments{QStringLiteral("--database"), path()};
    if (!server_ && !variant_.isEmpty())
        arguments << QStringLiteral("--demo-variant") << variant_;
    return arguments;
}

std::unique_ptr<db::Session> HostTestDatabase::openSession() const
{
    return server_ ? server_->openSession() : database::openDatabase(file_, {}, true, nullptr, variant_);
}

} // namespace quira::test
