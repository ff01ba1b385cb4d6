#pragma once
// The library's main unit: the work done when the library loads and unloads, the connection
// hand-over, the showing of an export's screen and the release before unloading. The extern "C"
// entry points (Exports.cpp) call these; tests call them in-process.

#include <QString>

#include <functional>

namespace quira::db {
class Connection;
} // namespace quira::db

namespace quira::ui {
class TForm;
} // namespace quira::ui

namespace quira::host {

// The library body, run once at load: the grid pack's library initialization, then the six shared
// singletons in this order: F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
// F_PesquisaGlobal5Report, F_Erro, DataModule_Library. No database connection is made.
void CriaFormulariosBiblioteca();

// Reads the hand-over rows ("*BDE*" names) of quira.quira_session in n_value order as lines
// "NAME=value" (every "*BDE*" taken out of the name), deletes them, and returns the lines as one
// text. The text may hold the connection password: it is never logged or shown.
QString LeParametrosSessaoBDE();

// Takes over the host's open session: the error dialog becomes the exception handler, Data_Base
// is attached to `handle` with the parameter list the host left in the session table, and the
// language follows the parameter "LANGUAGE" (1 when absent or not an integer). After LibExit (a
// host that loads the library again in the same process, where its code stayed loaded) it first
// sets the library up again, as a load does.
void DBSync(db::Connection* handle);

// Shows an export's screen. Not modal: shown and left open. Modal: shown only when the
// workstation clock lies within three hours of the server clock (bounds included), else the
// warning "Data/hora do servidor é muito diferente do computador local."; the form is freed
// afterwards either way.
void MostraFormulario(ui::TForm* form, bool modal);

// Frees F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, F_Erro and DataModule_Library,
// in this order, unsetting each instance variable first; F_PesquisaGlobal5Report stays until
// the library unloads.
void LibExit();
// Work left for LibExit (files the session wrote and must not leave behind): each registered step
// runs once at LibExit, in the order of registration; a failing step does not stop the others.
bool RegistraSaida(std::function<void()> passo);

// The unload: frees what is still alive of the shared singletons (the report lookup dialog, and
// anything a host that skipped LibExit left), since their code leaves with the library.
void LiberaAoDescarregar();

} // namespace quira::host
