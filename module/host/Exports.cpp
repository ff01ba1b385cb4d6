// The library's entry points. The load work runs when the library is loaded and the unload work
// when it is unloaded; the job and screen exports join this file as their bodies are built.

#include "module/host/Exports.h"

#include "module/webservices/RegistroContratos.h"

#include <QApplication>
#include <cstdio>
#include <exception>

namespace {

// Load and unload of the library.
struct LibraryLifetime {
    LibraryLifetime()
    {
        // The contract units' registrations come first, before the singletons, and need no
        // application: they only fill the SOAP registries.
        try {
            quira::webservices::RegistraContratos();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "libK30516_TR70249: contract registration failed: %s\n", error.what());
        }
        // Screens need the host's application; a process without one gets no singletons, and
        // DBSync then says the library was not initialized.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            std::fputs("libK30516_TR70249: loaded by a program without a Qt application; not initialized\n", stderr);
            return;
        }
        try {
            quira::host::CriaFormulariosBiblioteca();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "libK30516_TR70249: initialization failed: %s\n", error.what());
        }
    }
    ~LibraryLifetime() { quira::host::LiberaAoDescarregar(); }
};

const LibraryLifetime lifetime;

} // namespace

QUIRA_LIBRARY_EXPORT void DBSync(void* /*sender*/, quira::db::Connection* handle, void* /*reserved*/)
{
    quira::host::DBSync(handle);
}
QUIRA_CHECK_EXPORT_SHAPE(DBSync, DBSyncExport);

QUIRA_LIBRARY_EXPORT void LibExit()
{
    quira::host::LibExit();
}
QUIRA_CHECK_EXPORT_SHAPE(LibExit, LibExitExport);
