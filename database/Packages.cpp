/*
 * Makes the server packages callable from a session, whichever engine it runs on. The embedded
 * engine gets C++ routines, registered once per process, while a PostgreSQL session gets the SQL
 * files compiled in as resources. One sorted file list feeds both the loading and the signature,
 * so the digest covers just what a server would be given, in the same order.
 */
#include "database/Database.h"
#include "database/packages/Packages.h"
#include "platform/db/postgres/PgEngine.h"

#include <QCryptographicHash>
#include <QDirIterator>

#include <mutex>

namespace quira::database {

void registerPackages()
{
    static std::once_flag once;
    // Repeated or concurrent calls run the registrations once; later callers return with them
    // already in place.
    std::call_once(once, [] {
        packages::registerPkgQuira();
        packages::registerPkgErro();
        packages::registerPkgInconsistenciaContabil();
        packages::registerPkgTituloReceber();
        packages::registerValoresTituloReceber();
        packages::registerPkgTituloPagar();
        packages::registerPkgFinanceiro();
        packages::registerPkgContaContabil();
        packages::registerPkgTituloPagarValores();
        packages::registerPkgInstrucaoCobranca();
        packages::registerPkgNossoNumero();
        packages::registerRecebimentosTituloReceber();
        packages::registerPkgBoleto();
        packages::registerPkgConfigBoleto();
        packages::registerPkgTituloComplementar();
        packages::registerPkgReciboPagar();
        packages::registerPkgSerasaPefin();
    });
}

namespace {
QStringList serverPackageFiles()
{
    (void)schemaFiles();   // the compiled-in files are in place
    QStringList files;
    QDirIterator it(QStringLiteral(":/quira/database/packages/postgres"), {QStringLiteral("*.sql")}, QDir::Files);
    while (it.hasNext())
        files << it.next();
    // QDirIterator promises no order, and both the load sequence and the digest depend on it.
    files.sort();
    return files;
}
} // namespace

QString serverPackagesSignature()
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& file : serverPackageFiles())
        hash.addData(fileText(file).toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

void loadServerPackages(db::Session& session)
{
    registerPackages();
    // On the server the packages are its own functions; the embedded engine runs the C++ ones.
    auto* server = dynamic_cast<db::postgres::PgConnection*>(&session);
    // Any other engine needs no more than the registration above.
    if (!server)
        return;
    for (const QString& file : serverPackageFiles())
        server->executeRaw(fileText(file));
}

} // namespace quira::database
