#include "module/host/K30516_TR70249.h"

#include "module/foundation/C_PesquisaGlobal.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/U_Datamodule_Library.h"
#include "module/foundation/U_Erro.h"
#include "platform/base/Clock.h"
#include "platform/base/NumberFormat.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Languages.h"
#include "platform/ui/grid/GridClasses.h"

#include <QApplication>
#include <QPointer>
#include <limits>
#include <vector>

namespace quira::host {

namespace {

// What the library created, watched so that the unload frees only what still exists.
struct Singletons {
    QPointer<QObject> pesquisaGlobal;
    QPointer<QObject> pesquisaGlobal2;
    QPointer<QObject> pesquisaGlobal5;
    QPointer<QObject> pesquisaGlobal5Report;
    QPointer<QObject> erro;
    QPointer<QObject> dataModule;
};

Singletons& singletons()
{
    static Singletons s;
    return s;
}

// Whether LibExit released the singletons. The process may keep the library's code loaded after
// the host unloads it, so a later load runs no load work: DBSync then sets the library up again.
bool& released()
{
    static bool value = false;
    return value;
}

// Whether the application's exception hook is the one DBSync installed.
bool& handlerInstalled()
{
    static bool installed = false;
    return installed;
}

constexpr qint64 ToleranciaRelogioMs = 3LL * 60 * 60 * 1000;   // 0.125 day

// The wall-clock reading of a moment, as the class library compares date-time values: no zones.
QDateTime wallClock(const QDateTime& value)
{
    return QDateTime(value.date(), value.time(), Qt::UTC);
}

template <class T>
void freeForm(T*& instance, QPointer<QObject>& watched)
{
    T* form = instance;
    instance = nullptr;
    watched.clear();
    if (form)
        form->Free();
}

int languageNumber(const QString& text)
{
    std::int64_t value = 0;
    if (!tryStrToInt64(text, value) || value < std::numeric_limits<int>::min()
        || value > std::numeric_limits<int>::max())
        return ui::langPortuguese;
    return int(value);
}

} // namespace

void CriaFormulariosBiblioteca()
{
    ui::grid::registerGridClasses();
    ui::TApplication& app = ui::Application();
    Singletons& s = singletons();
    app.CreateForm(F_PesquisaGlobal);
    s.pesquisaGlobal = F_PesquisaGlobal;
    app.CreateForm(F_PesquisaGlobal2);
    s.pesquisaGlobal2 = F_PesquisaGlobal2;
    app.CreateForm(F_PesquisaGlobal5);
    s.pesquisaGlobal5 = F_PesquisaGlobal5;
    app.CreateForm(F_PesquisaGlobal5Report);
    s.pesquisaGlobal5Report = F_PesquisaGlobal5Report;
    app.CreateForm(F_Erro);
    s.erro = F_Erro;
    app.CreateForm(DataModule_Library);
    s.dataModule = DataModule_Library;
    // The short date format "dd/mm/yyyy" is the base layer's fixed format (ShortDateFormat).
}

QString LeParametrosSessaoBDE()
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().Add(QStringLiteral("select * from quira.quira_session where name like '*BDE*%' order by n_value"));
    q.Open();
    QStringList lines;
    for (q.First(); !q.Eof(); q.Next()) {
        QString name = q.FieldByName(QStringLiteral("name"))->AsString();
        name.replace(QStringLiteral("*BDE*"), QString(), Qt::CaseSensitive);
        lines << name + u'=' + q.FieldByName(QStringLiteral("c_value"))->AsString();
    }
    q.SQL().SetText(QStringLiteral("delete quira.quira_session where name like '*BDE*%'"));
    q.ExecSQL();

    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

void DBSync(db::Connection* handle)
{
    if (!handle)
        throw Exception(QStringLiteral("DBSync: o programa hospedeiro não informou a conexão com o banco de dados."));
    if (released() || !DataModule_Library || !F_Erro) {
        // Screens need the host's application; without one the library cannot be set up.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            throw Exception(QStringLiteral("DBSync: a biblioteca não foi inicializada."));
        LiberaAoDescarregar();
        CriaFormulariosBiblioteca();
        released() = false;
    }

    ui::Application().OnException = [](QObject* sender, const std::exception& error) {
        if (F_Erro)
            F_Erro->Translate(sender, error);
        else
            ui::Application().ShowException(error);
    };
    handlerInstalled() = true;

    db::Database* database = DataModule_Library->Database1;
    database->Close();
    database->Attach(handle);
    const QString params = LeParametrosSessaoBDE();
    database->Detach();
    database->SetParamsText(params);
    database->Attach(handle);

    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(
        languageNumber(database->ParamValue(QStringLiteral("LANGUAGE"))));
}

void MostraFormulario(ui::TForm* form, bool modal)
{
    try {
        const QDateTime servidor = wallClock(DataServidor());
        const QDateTime local = wallClock(Clock::now());
        if (!modal) {
            form->Show();
            return;
        }
        if (qAbs(local.msecsTo(servidor)) <= ToleranciaRelogioMs)
            form->ShowModal();
        else
            ui::MessageDlg(QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                           ui::mtWarning, ui::mbOKOnly);
    } catch (...) {
        form->Free();
        throw;
    }
    form->Free();
}

namespace {
std::vector<std::function<void()>>& passosSaida()
{
    static std::vector<std::function<void()>> passos;
    return passos;
}
} // namespace

bool RegistraSaida(std::function<void()> passo)
{
    passosSaida().push_back(std::move(passo));
    return true;
}

void LibExit()
{
    for (const auto& passo : passosSaida()) {
        try {
            passo();
        } catch (...) {
            // Unloading goes on: what a step leaves behind is no reason to keep the library.
        }
    }
    Singletons& s = singletons();
    freeForm(F_PesquisaGlobal, s.pesquisaGlobal);
    freeForm(F_PesquisaGlobal2, s.pesquisaGlobal2);
    freeForm(F_PesquisaGlobal5, s.pesquisaGlobal5);
    freeForm(F_Erro, s.erro);
    freeForm(DataModule_Library, s.dataModule);
    // The application object is the host's: its exception hook must not outlive the error dialog.
    if (handlerInstalled()) {
        ui::Application().OnException = nullptr;
        handlerInstalled() = false;
    }
    released() = true;
}

void LiberaAoDescarregar()
{
    Singletons& s = singletons();
    // Instance variables whose object is already gone (freed by the application) are only unset.
    auto release = [](auto*& instance, QPointer<QObject>& watched) {
        if (!watched)
            instance = nullptr;
        freeForm(instance, watched);
    };
    release(F_PesquisaGlobal5Report, s.pesquisaGlobal5Report);
    release(F_PesquisaGlobal, s.pesquisaGlobal);
    release(F_PesquisaGlobal2, s.pesquisaGlobal2);
    release(F_PesquisaGlobal5, s.pesquisaGlobal5);
    release(F_Erro, s.erro);
    release(DataModule_Library, s.dataModule);
    if (handlerInstalled()) {
        ui::Application().OnException = nullptr;
        handlerInstalled() = false;
    }
}

} // namespace quira::host
