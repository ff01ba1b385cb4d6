/*
 * Picks the workstation name, hands files to desktop programs, maps folder identifiers to paths
 * and merges PDF files. Opening and printing share one path: the file is checked, made absolute
 * and passed to IniciaPrograma, which calls the installed starter or, when there is none, starts a
 * detached process. That starter is the one variable here that outlives a call. A merge first
 * obtains the private temporary folder, so a folder that fails its checks stops it before any PDF
 * is read.
 */
#include "module/foundation/Shell.h"

#include "platform/base/Errors.h"
#include "platform/office/PdfMerge.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace quira {

namespace {

// Built on the first call, so it can be used even during static initialisation. An empty function
// stands for the real starter.
TIniciaPrograma& starter()
{
    static TIniciaPrograma s;
    return s;
}

bool startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

// Runs `program` on an existing file; the program's own outcome is the desktop's business.
bool runOnFile(const QString& path, const QString& program, const QString& purpose)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    // An absolute path never reads as an option of the program.
    const QString file = info.absoluteFilePath();
    if (!IniciaPrograma(program, {file}))
        ui::MessageDlg(QStringLiteral("Não foi possível iniciar o programa %1 para %2 o arquivo %3.")
                           .arg(program, purpose, file),
                       ui::mtError, ui::mbOKOnly);
    // True says only that the file was there; a failed start has already been shown to the user.
    return true;
}

bool isBuiltInMergeLibrary(const QString& libraryPath)
{
    QString name = libraryPath;
    // Both separators count, whatever the platform: in "C:\App\PDFKIT.dll" the last one is at 6,
    // leaving "PDFKIT.dll", which matches. With no separator the cut is -1 and the whole name is
    // kept.
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    name = name.mid(cut + 1);
    return name.compare(QLatin1String("PDFSplitMerge.DLL"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("pdfkit.dll"), Qt::CaseInsensitive) == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------

QString EscolheNomeEstacao(const std::optional<QString>& clientName, const QString& hostName)
{
    // The length and the reserved names are tested on the trimmed text, but the value returned
    // keeps its outer spaces.
    if (clientName) {
        const QString value = *clientName;
        const QString trimmed = value.trimmed();
        if (!trimmed.isEmpty() && trimmed != QLatin1String("Console") && trimmed != QLatin1String("MS Sans Serif")
            && trimmed.size() >= 4 && !value.contains(u'?') && !value.contains(QChar(0x00FF)))
            return value.toUpper();
    }
    QString host = hostName;
    // The domain goes first, then the length limit: "caixa-financeiro-01.rede.local" becomes
    // "caixa-financeiro-01" and finally "CAIXA-FINANCEIR".
    const qsizetype dot = host.indexOf(u'.');
    if (dot >= 0)
        host.truncate(dot);
    return host.left(15).toUpper();
}

QString NomeEstacao()
{
    std::optional<QString> clientName;
    if (qEnvironmentVariableIsSet("ClientName"))
        clientName = qEnvironmentVariable("ClientName");
    return EscolheNomeEstacao(clientName, QSysInfo::machineHostName());
}

// ---------------------------------------------------------------------------------------------

bool IniciaPrograma(const QString& program, const QStringList& arguments)
{
    const TIniciaPrograma& s = starter();
    return s ? s(program, arguments) : startDetached(program, arguments);
}

TIniciaPrograma SetIniciaPrograma(TIniciaPrograma replacement)
{
    // The moved-from function has an unspecified state, so the assignment that follows must stay.
    // A caller restores the earlier starter by passing the returned one back.
    TIniciaPrograma previous = std::move(starter());
    starter() = std::move(replacement);
    return previous;
}

bool AbreArquivo(const QString& path)
{
    return runOnFile(path, QStringLiteral("xdg-open"), QStringLiteral("abrir"));
}

bool ImprimeArquivo(const QString& path)
{
    return runOnFile(path, QStringLiteral("lp"), QStringLiteral("imprimir"));
}

bool ExecutaComoAdministrador(const QString& program, const QString& parameters)
{
    (void)program;
    (void)parameters;
    return false;
}

void RegistraDLL(const QString& libraryPath, bool registrar, bool report)
{
    (void)registrar;
    if (report)
        ui::MessageDlg(QStringLiteral("Atenção não foi possível registrar a DLL %1").arg(libraryPath)
                           + QStringLiteral("\rEste sistema não registra bibliotecas COM."),
                       ui::mtError, ui::mbOKOnly);
}

QString PastaSistema()
{
    return {};
}

QString CaminhoRegsvr32()
{
    return {};
}

// ---------------------------------------------------------------------------------------------

QString PastaEspecial(int csidl)
{
    switch (csidl) {
    case CSIDL_DESKTOP:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case CSIDL_PERSONAL:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Both identifiers give the same folder, so files kept under one must not clash with names
    // used under the other.
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case CSIDL_COMMON_APPDATA: {
        // The system-wide data folders come after the user's own one.
        const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
        // A single entry is the user's own folder, hence the empty answer. With "/usr/local/share"
        // and "/usr/share" after it, the last is chosen.
        return all.size() > 1 ? all.last() : QString();
    }
    default:
        return {};
    }
}

QString PastaDadosComuns()
{
    return PastaEspecial(CSIDL_COMMON_APPDATA);
}

QString PastaTemporaria()
{
    const uid_t uid = ::getuid();
    // Qt answers an empty path when TMPDIR names no folder; the private folder would then be made
    // at the root of the file system.
    const QString base = QDir::tempPath();
    if (base.isEmpty())
        throw Exception(QStringLiteral("A pasta temporária %1 (TMPDIR) não existe.")
                            .arg(QString::fromLocal8Bit(qgetenv("TMPDIR"))));
    const QString path = base + QStringLiteral("/quira-%1").arg(uid);
    const QByteArray native = QFile::encodeName(path);
    // An existing folder is the normal case after the first call, so EEXIST passes here and the
    // checks below decide.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw Exception(QStringLiteral("Não foi possível criar a pasta temporária %1: %2")
                            .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat st {};
    // lstat examines the entry itself, so a symbolic link is refused instead of followed. The mask
    // covers group and others: 0750 leaves 050 and is refused, 0700 leaves 0.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid
        || (st.st_mode & 077) != 0)
        throw Exception(QStringLiteral("A pasta temporária %1 não é uma pasta privada deste usuário.").arg(path));
    return path + u'/';
}

// ---------------------------------------------------------------------------------------------

bool DLLCarregavel(const QString& libraryPath)
{
    if (isBuiltInMergeLibrary(libraryPath))
        return true;
    // Loading really maps the library, so a missing dependency also gives false.
    QLibrary library(libraryPath);
    if (!library.load())
        return false;
    library.unload();
    return true;
}

void InstalaComponentePDF(bool report)
{
    (void)report;
}

QString UnePDFs(const QStringList& paths, const QString& name)
{
    QString base = name;
    const qsizetype cut = std::max(base.lastIndexOf(u'/'), base.lastIndexOf(u'\\'));
    base = base.mid(cut + 1).trimmed();
    // A name ending in a separator is empty by now; "." and ".." would point at a folder, not a
    // file.
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        throw Exception(QStringLiteral("Nome inválido para o arquivo PDF unido: \"%1\".").arg(name));
    // Equal names give equal paths, so a caller needs distinct names to keep several results.
    const QString output = PastaTemporaria() + base;
    office::mergePdfs(paths, output);
    return output;
}

} // namespace quira
