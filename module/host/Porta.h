#pragma once
// The module's door to its own screens and jobs: screens no export of the host's table opens
// (the host reaches them from its menu) and jobs the host runs by name from its batch commands.
// Each subsystem registers its screens and jobs from a unit of the module library:
//
//     static const bool registrado = quira::host::RegistraTela("TF_Titulo_Pagar", AbreTituloPagar);
//
// The host calls the library's extern "C" functions quira_abre_tela and quira_executa_tarefa
// (erp/objects/HostInterface.h).

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace quira::host {

// Creates and shows the screen (modally, then frees it; or non-modally, left open).
using AberturaTela = std::function<void(bool modal)>;
// Runs the job with its arguments, writing what it tells the user to `out`; answers the exit code.
using ExecucaoTarefa = std::function<int(const QStringList& argumentos, QTextStream& out)>;

bool RegistraTela(const QString& nome, AberturaTela abertura);
bool RegistraTarefa(const QString& nome, ExecucaoTarefa execucao);

// False when no screen has that name.
bool AbreTela(const QString& nome, bool modal);
// -1 when no job has that name.
int ExecutaTarefa(const QString& nome, const QStringList& argumentos, QTextStream& out);
QStringList Tarefas();

} // namespace quira::host
