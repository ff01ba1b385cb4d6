#pragma once
// The workstation and its desktop: the workstation's name, opening or printing a file with the
// desktop's programs, the special and temporary folders, and the merging of PDF files.
//
// Programs are started detached with an argument vector, never through a shell; only a failure
// to start is reported. The desktop has no elevation, COM registration or system folder: the
// routines that asked for them answer so, and the PDF merge is built in (nothing is copied or
// registered at run time).

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace quira {

// --- workstation ---

// The workstation name, by which workstation settings are stored: the ClientName variable of a
// remote session when it names a client (not empty, not "Console" or "MS Sans Serif", at least 4
// characters, without "?" or "ÿ"), else the short host name; upper case. The host name is cut
// to 15 characters, the longest computer name the settings were ever keyed by.
QString NomeEstacao();
// The choice itself, for a given ClientName (nothing when unset) and host name.
QString EscolheNomeEstacao(const std::optional<QString>& clientName, const QString& hostName);

// --- programs ---

// Starts `program` detached with `arguments`; false when it could not be started. Tests replace
// the starter (SetIniciaPrograma) to see what would run without starting anything.
using TIniciaPrograma = std::function<bool(const QString& program, const QStringList& arguments)>;
bool IniciaPrograma(const QString& program, const QStringList& arguments);
// Installs a starter (empty: the real one again) and returns the one it replaces.
TIniciaPrograma SetIniciaPrograma(TIniciaPrograma starter);

// Opens the file with the desktop's program for it ("xdg-open"). False when the file does not
// exist (nothing is started); otherwise true without waiting. A program that cannot be started
// is reported to the user (error box).
bool AbreArquivo(const QString& path);
// Prints the file on the default printer ("lp"), the same way.
bool ImprimeArquivo(const QString& path);

// No elevation on this platform: nothing is started and the answer is False.
bool ExecutaComoAdministrador(const QString& program, const QString& parameters);
// No COM registration on this platform: nothing is registered; with `report`, the user is told.
void RegistraDLL(const QString& libraryPath, bool registrar, bool report);
// No system folder on this platform: empty.
QString PastaSistema();
QString CaminhoRegsvr32();

// --- folders ---

// Special-folder identifiers of the callers (the shell's numbering).
enum : int {
    CSIDL_DESKTOP = 0x0000,
    CSIDL_PERSONAL = 0x0005,
    CSIDL_APPDATA = 0x001A,
    CSIDL_LOCAL_APPDATA = 0x001C,
    CSIDL_COMMON_APPDATA = 0x0023,
};
// The folder's path, empty for an identifier this desktop has no folder for.
QString PastaEspecial(int csidl);
QString PastaDadosComuns();
// The user's private temporary folder (created on first use, readable by its owner only), with
// a trailing "/". Throws quira::Exception when it exists but belongs to someone else or others
// can read it.
QString PastaTemporaria();

// --- PDF merge ---

// The merge is built in: the PDF server's library counts as loadable, so callers never try to
// install it. Any other library: whether it can be loaded.
bool DLLCarregavel(const QString& libraryPath);
// Nothing to install (the merge is built in).
void InstalaComponentePDF(bool report);
// Merges the PDF files, in list order, into the file `name` of the private temporary folder and
// returns its full path. `name` is reduced to its base name. Throws office::EOfficeError naming
// the file that cannot be read or written.
QString UnePDFs(const QStringList& paths, const QString& name);

} // namespace quira
