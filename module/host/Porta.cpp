/*
 * Keeps two maps from name to function, one for screens and one for jobs, and runs an entry when
 * the host asks for it by name. The extern "C" functions turn the host's UTF-8 text into Qt
 * strings and pass it on. An unknown name is answered by the return value, not by an exception.
 */
#include "module/host/Porta.h"

#include "erp/objects/HostInterface.h"
#include "module/host/Exports.h"

#include <QMap>

namespace quira::host {

namespace {

QMap<QString, AberturaTela>& telas()
{
    // Built on first use: registrations run from static initializers of other units, whose order
    // against this unit is undefined.
    static QMap<QString, AberturaTela> t;
    return t;
}
QMap<QString, ExecucaoTarefa>& tarefas()
{
    static QMap<QString, ExecucaoTarefa> t;
    return t;
}

} // namespace

bool RegistraTela(const QString& nome, AberturaTela abertura)
{
    // A later registration under the same name replaces the earlier one.
    telas().insert(nome, std::move(abertura));
    return true;
}

bool RegistraTarefa(const QString& nome, ExecucaoTarefa execucao)
{
    tarefas().insert(nome, std::move(execucao));
    return true;
}

bool AbreTela(const QString& nome, bool modal)
{
    const auto it = telas().constFind(nome);
    if (it == telas().constEnd())
        return false;
    it.value()(modal);
    return true;
}

int ExecutaTarefa(const QString& nome, const QStringList& argumentos, QTextStream& out)
{
    const auto it = tarefas().constFind(nome);
    if (it == tarefas().constEnd())
        return -1;
    return it.value()(argumentos, out);
}

QStringList Tarefas() { return tarefas().keys(); }

} // namespace quira::host

// The door's entry points. Like the exports they add no handling: a screen's failure reaches the
// host's caller; a job answers its own exit code.
QUIRA_LIBRARY_EXPORT bool quira_abre_tela(const char* tela, bool modal)
{
    return quira::host::AbreTela(QString::fromUtf8(tela), modal);
}

QUIRA_LIBRARY_EXPORT int quira_executa_tarefa(const char* tarefa, int argc, const char* const* argv, QTextStream* out)
{
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromUtf8(argv[i]);
    // Used only when the caller passes no stream; the job's text then goes to stdout.
    QTextStream nulo(stdout);
    return quira::host::ExecutaTarefa(QString::fromUtf8(tarefa), argumentos, out ? *out : nulo);
}

QUIRA_LIBRARY_EXPORT const char* quira_lista_tarefas()
{
    // Static so that the returned pointer outlives the call; the next call rewrites the text.
    static QByteArray lista;
    lista = quira::host::Tarefas().join(u'\n').toUtf8();
    return lista.constData();
}

static_assert(std::is_same_v<decltype(&quira_abre_tela), quira::erp::ModuleScreenDoor>);
static_assert(std::is_same_v<decltype(&quira_executa_tarefa), quira::erp::ModuleJobDoor>);
