/*
 * Builds the objects the module's screens share and prepares each session that the connection
 * opens by itself. The constructor only configures: it loads the connection parameters, hooks the
 * connect event and creates the localizer and styles, without opening anything. When a session
 * opens, the event handler enables the role, sets the session's language parameters and then its
 * company, in that order, so that the later blocks run with the role already on. SetEmpresa
 * changes the company afterwards on the same connection.
 */
#include "module/foundation/U_Datamodule_Library.h"

#include "platform/base/InstallationSettings.h"
#include "platform/base/NumberFormat.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Languages.h"
#include "platform/ui/grid/GridLocalizer.h"
#include "platform/ui/grid/GridStyles.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace quira {

TDataModule_Library* DataModule_Library = nullptr;

namespace {

// The connection parameters as designed; the host's list replaces all of them in DBSync. The
// server, user and password of an installation are its own settings, never built in.
QStringList designParameters()
{
    QStringList params{
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("DEFAULT COMPANY=1"),
    };
    for (const char* name : {"SERVER NAME", "USER NAME", "PASSWORD"}) {
        const QString key = QString::fromLatin1(name);
        // A setting that is absent adds no line at all, which differs from a line with an empty
        // value.
        if (const std::optional<QString> value = installationSetting(key))
            params << key + u'=' + *value;
    }
    return params;
}

// The role password goes into the statement text (a role cannot take a bind), so it must be a
// plain word; it never appears in a message.
QString rolePassword()
{
    const std::optional<QString> password = installationSetting(QStringLiteral("ROLE PASSWORD"));
    // A missing and an empty password end the same way, before any statement is built from them.
    if (!password || password->isEmpty())
        throw Exception(QStringLiteral("A senha do papel QUIRA_USER não está configurada na instalação "
                                       "(ROLE PASSWORD)."));
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!word.match(*password).hasMatch())
        throw Exception(QStringLiteral("A senha do papel QUIRA_USER configurada na instalação (ROLE PASSWORD) "
                                       "só pode ter letras, dígitos e \"_\"."));
    return *password;
}

} // namespace

// The objects made here get this module, or a child of it, as their owner, so Qt frees them with
// it. The connection is the exception, as the destructor deletes it earlier.
TDataModule_Library::TDataModule_Library(QObject* owner)
    : ui::TDataModule(owner, QStringLiteral("DataModule_Library"), QStringLiteral("TDataModule_Library"))
{
    siLangDispatcher_Main = &ui::TsiLangDispatcher::Main();
    siLangDispatcher_Main->SetActiveLanguage(ui::langPortuguese);

    Database1 = new db::Database(QStringLiteral("Data_Base"), this);
    Database1->setObjectName(QStringLiteral("Database1"));
    // The embedded engine stands in for the Oracle driver unless the installation names another.
    Database1->SetDriverName(installationSetting(QStringLiteral("DATABASE DRIVER")).value_or(QStringLiteral("SQLITE")));
    Database1->SetParams(designParameters());
    // Must be set before anyone opens the connection, or the session would start without its role,
    // language parameters and company.
    Database1->AfterConnect = [this](db::Database& database) { Database1AfterConnect(database); };

    cxLocalizer = new ui::grid::TcxLocalizer(this);
    cxLocalizer->setObjectName(QStringLiteral("cxLocalizer"));

    Main_StyleRepository = new QObject(this);
    Main_StyleRepository->setObjectName(QStringLiteral("Main_StyleRepository"));
    Default = ui::grid::createWindowsStandardSheet(Main_StyleRepository);
    Default->setObjectName(QStringLiteral("Default"));
    Default2 = ui::grid::createWindowsStandardBandedSheet(Main_StyleRepository);
    Default2->setObjectName(QStringLiteral("Default2"));

    OnCreate = [this](QObject* sender) { DataModuleCreate(sender); };
}

// Runs before the base class deletes the remaining children. Deleting a QObject takes it off its
// parent's list, so the connection is not deleted twice.
TDataModule_Library::~TDataModule_Library()
{
    // The connection goes first: an attached host handle is only detached, never closed.
    delete Database1;
    Database1 = nullptr;
}

void TDataModule_Library::DataModuleCreate(QObject* sender)
{
    (void)sender;
    // The callback shows an error of the translation to the user and does not throw, so such an
    // error need not stop the module from being created.
    ui::grid::loadHostTranslation(*cxLocalizer, QCoreApplication::applicationDirPath(),
                                  [](const std::exception& error) { ui::Application().ShowException(error); });
}

void TDataModule_Library::Database1AfterConnect(db::Database& database)
{
    db::Query q;
    // Bound to the connection that raised the event, not looked up by name as in SetEmpresa.
    q.SetDatabase(&database);

    const QString password = rolePassword();
    q.SQL().Add(QStringLiteral("SET ROLE QUIRA_USER IDENTIFIED BY ") + password);
    try {
        q.ExecSQL();
    } catch (const Exception& error) {
        // The statement holds the password: the error that travels on never does.
        QString message = error.message();
        // Replaces the password wherever it occurs in the text, so with the password "abc" a
        // message "near abc" travels on as "near ***".
        message.replace(password, QStringLiteral("***"));
        // The database error code is kept so that callers can still tell errors apart. An
        // exception of another type gets code 0.
        const auto* dbError = dynamic_cast<const db::EDatabaseError*>(&error);
        throw db::EDatabaseError(message, QStringLiteral("SET ROLE QUIRA_USER IDENTIFIED BY ***"),
                                 dbError ? dbError->code() : 0);
    }

    q.SQL().Clear();
    q.SQL().Add(QStringLiteral("BEGIN QUIRA.SET_NLS_PARAMETERS; END;"));
    q.ExecSQL();

    double empresa = 1;
    // The host's parameter list may lack this entry or hold text that is no number. Setting 1
    // again covers a conversion that changed the variable before it failed.
    if (!tryStrToFloat(database.ParamValue(QStringLiteral("DEFAULT COMPANY")), empresa))
        empresa = 1;
    q.SQL().Clear();
    q.SQL().Add(QStringLiteral("BEGIN QUIRA.PKG_QUIRA.SET_EMPRESA(:empresa); END;"));
    q.ParamByName(QStringLiteral("empresa")).SetAsFloat(empresa);
    q.ExecSQL();
}

// The company belongs to the session and is not written to the parameters: after a reconnect the
// handler above sets the one from DEFAULT COMPANY again, and this must be called anew.
void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    db::Query q;
    q.SetDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("BEGIN QUIRA.PKG_QUIRA.SET_EMPRESA(:empresa); END;"));
    q.ParamByName(QStringLiteral("empresa")).SetAsFloat(codigo_empresa);
    q.ExecSQL();
}

} // namespace quira
