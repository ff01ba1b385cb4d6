/*
 * Runs the boleto print form as a command-line job. The title keys from the arguments go into
 * selection list 10, the form generates from it, and the results are read back from the database
 * and printed. Meanwhile AmbienteTarefaBoletos redirects the desktop: dialogs go to the given text
 * dialogs, modal forms to the given driver, and files meant for a program are copied to the boleto
 * folder. It puts the earlier handlers back when destroyed, so the dialogs it was given must
 * outlive it. The job returns 0 for success, 1 for a refusal or cancellation and 2 for wrong
 * arguments or another error.
 */
#include "module/boleto/TarefaBoletos.h"

#include "erp/objects/DialogosTexto.h"
#include "module/boleto/U_EdocImpressaoBoleto.h"
#include "module/boleto/U_Rel_DivergenciaHomologacao.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/Shell.h"
#include "platform/base/InstallationSettings.h"
#include "platform/db/Query.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace quira {

namespace {

// Pairs are replaced before single returns: "a\r\nb\rc" gives three lines. In the other order the
// pair would become two breaks.
QString linhasDe(QString texto)
{
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return texto;
}

// A modal form: its texts printed, then closed.
void fechaModal(QTextStream& out, ui::TForm& form)
{
    // The search goes through nested controls as well, so labels inside panels are printed too.
    for (ui::TLabel* l : form.findChildren<ui::TLabel*>()) {
        const QString t = linhasDe(l->Caption()).trimmed();
        if (!t.isEmpty())
            out << t << Qt::endl;
    }
    // The form is answered as cancelled, so the job never waits for a user.
    form.SetModalResult(ui::mrCancel);
}

void imprimeTitulos(QTextStream& out, const QList<qlonglong>& titulos)
{
    for (qlonglong titulo : titulos) {
        db::Query q;
        q.SetDatabaseName(DataBaseName);
        q.SQL().Assign({QStringLiteral("SELECT T.NUMERO_TITULO_BANCO, T.LINHA_DIGITAVEL_BOLETO FROM QUIRA_FIN.TITULO_RECEBER T"),
                        QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO")});
        q.ParamByName(QStringLiteral("TITULO")).SetAsFloat(double(titulo));
        q.Open();
        // Titles still without a bank number are left out silently. What is printed is the stored
        // state, which may come from an earlier run.
        if (q.IsEmpty() || q.Fields(0)->IsNull())
            continue;
        out << "título " << titulo << ": nosso número " << q.Fields(0)->AsString();
        if (!q.Fields(1)->IsNull())
            out << ", linha digitável " << q.Fields(1)->AsString();
        out << Qt::endl;
    }
}

} // namespace

QString PreparaPastaBoletos(const QString& pasta)
{
    // A Windows folder ("C:\Boletos", "\\servidor\boletos") names nothing here: taken as it stands
    // it became a folder of that name inside the working folder, reported as if it were the one set.
    static const QRegularExpression unidade(QStringLiteral("^[A-Za-z]:"));
    // A single backslash anywhere is enough, and so is a letter with a colon at the start:
    // "C:boletos" is refused too.
    if (pasta.contains(u'\\') || unidade.match(pasta).hasMatch())
        throw Exception(QStringLiteral("A pasta dos boletos (BOLETO FOLDER) \"%1\" é um caminho do Windows; "
                                       "informe uma pasta deste sistema.")
                            .arg(pasta));
    // A relative name is resolved against the working folder: "boletos" started in /srv/x gives
    // /srv/x/boletos.
    const QString absoluta = QDir::cleanPath(QDir::current().absoluteFilePath(pasta));
    // An existing folder passes mkpath as well. The check comes before any boleto is issued, so an
    // unusable folder stops the job early.
    if (!QDir().mkpath(absoluta) || !QFileInfo(absoluta).isWritable())
        throw Exception(QStringLiteral("Não foi possível gravar na pasta dos boletos (BOLETO FOLDER) %1.").arg(absoluta));
    return absoluta;
}

QString PastaBoletosTarefa()
{
    // A missing or blank setting falls back to "boletos" in the working folder.
    const std::optional<QString> configurada = installationSetting(QStringLiteral("BOLETO FOLDER"));
    return PreparaPastaBoletos(configurada && !configurada->trimmed().isEmpty() ? *configurada : QStringLiteral("boletos"));
}

std::optional<QList<qlonglong>> TitulosDaTarefa(const QStringList& argumentos, QTextStream& out, const QString& uso)
{
    QList<qlonglong> titulos;
    // An empty argument list starts as a failure, since the loop would not run to find one.
    bool ok = !argumentos.isEmpty();
    for (const QString& a : argumentos) {
        const qlonglong t = a.trimmed().toLongLong(&ok);
        // One bad key refuses the whole list: for "12 x 15" the usage is printed and not even 12
        // is processed. Zero and negative keys count as bad.
        if (!ok || t <= 0) {
            ok = false;
            break;
        }
        titulos << t;
    }
    if (!ok) {
        out << uso << Qt::endl;
        return std::nullopt;
    }
    return titulos;
}

// The folder is prepared in the initialiser list, before any handler is replaced. If that raises,
// the destructor does not run, and there is nothing to put back.
AmbienteTarefaBoletos::AmbienteTarefaBoletos(QTextStream& out, ui::TDialogs& dialogos, std::function<void(ui::TForm&)> modal)
    : out_(out), pasta_(PastaBoletosTarefa())
{
    dialogosAnteriores_ = ui::SetDialogs(&dialogos);
    // The handler keeps a pointer to this object, which must therefore stay at its address while
    // installed.
    iniciaAnterior_ = SetIniciaPrograma([this](const QString& programa, const QStringList& args) { return copia(programa, args); });
    modalAnterior_ = ui::Application().ModalDriver();
    ui::Application().SetModalDriver(std::move(modal));
}

// Restored in the reverse order of installation.
AmbienteTarefaBoletos::~AmbienteTarefaBoletos()
{
    ui::Application().SetModalDriver(modalAnterior_);
    SetIniciaPrograma(iniciaAnterior_);
    ui::SetDialogs(dialogosAnteriores_);
}

// Who the desktop would have started is printed; the file is kept in the folder instead. Every
// printout of a run may be named alike ("Merge.pdf" for each new title of a batch): replacing the
// run's earlier copy would keep the last one alone.
bool AmbienteTarefaBoletos::copia(const QString& programa, const QStringList& argumentos)
{
    // The last argument is taken as the file. Without arguments the name is empty, the copy fails
    // and the result is false.
    const QString origem = argumentos.value(argumentos.size() - 1);
    if (!QDir().mkpath(pasta_))
        return false;
    const QString nome = QFileInfo(origem).fileName();
    const int ponto = nome.lastIndexOf(u'.');
    QString destino = QDir(pasta_).filePath(nome);
    // A run's copies become "Merge.pdf", "Merge_2.pdf", "Merge_3.pdf". The number goes before the
    // last dot; a name without one, or with its single dot in front, gets it at the end.
    for (int n = 2; copiados_.contains(destino); ++n)
        destino = QDir(pasta_).filePath(ponto > 0 ? nome.left(ponto) + QStringLiteral("_%1").arg(n) + nome.mid(ponto)
                                                   : nome + QStringLiteral("_%1").arg(n));
    // QFile::copy does not overwrite, so a file left by an earlier run is removed first. This
    // run's own copies were already stepped over by the loop.
    QFile::remove(destino);
    if (!QFile::copy(origem, destino))
        return false;
    copiados_ << destino;
    out_ << programa << ": " << destino << Qt::endl;
    return true;
}

int TarefaBoletos(const QStringList& argumentos, QTextStream& out)
{
    const std::optional<QList<qlonglong>> lidos =
        TitulosDaTarefa(argumentos, out, QStringLiteral("uso: boletos TITULO...  (as chaves dos títulos a receber)"));
    if (!lidos)
        return 2;
    const QList<qlonglong>& titulos = *lidos;
    DialogosTexto dialogos(out);
    // Optional, so that a folder error can be caught here while the object still lives to the end
    // of the function. Declared after the dialogs, it is destroyed before them.
    std::optional<AmbienteTarefaBoletos> ambiente;
    try {
        ambiente.emplace(out, dialogos, [&out](ui::TForm& form) { fechaModal(out, form); });
    } catch (const Exception& e) {
        out << e.className() << ": " << e.message() << Qt::endl;
        return 2;
    }

    int resultado = 2;
    std::unique_ptr<TF_eDocImpressaoBoleto> form;
    try {
        // Emptied first, so keys left from earlier use are not issued along with these.
        LimpaClausulaIn(10);
        for (qlonglong t : titulos)
            InsereClausulaIn(10, double(t));
        form = std::make_unique<TF_eDocImpressaoBoleto>(nullptr);
        form->ImpressaoBoletoPelaTelaTituloReceber = true;
        // Refusals and cancellations are caught here and give 1, so the report and the title list
        // below still run. Other errors go to the outer handlers, which skip both and give 2.
        try {
            resultado = form->GerarBoleto(QStringLiteral("M"), QStringLiteral("I"), 0, DataServidor(), QString(), true, true,
                                          false)
                ? 0
                : 1;
        } catch (const EAbort&) {
            resultado = 1;
        } catch (const ERecusaBoleto& e) {
            out << e.message() << Qt::endl;
            resultado = 1;
        } catch (const com::ECobreBemXIndisponivel& e) {
            out << e.message() << Qt::endl;
            resultado = 1;
        }
        // As the receivable-title screens do after a batch with a changed sealed configuration.
        if (form->VDivergenciaHomologacao) {
            TF_Rel_DivergenciaHomologacao relatorio(nullptr);
            relatorio.Pr_ImprimeDivergenciaHomologacao();
        }
        imprimeTitulos(out, titulos);
    } catch (const Exception& e) {
        out << e.className() << ": " << linhasDe(e.message()) << Qt::endl;
        resultado = 2;
    } catch (const std::exception& e) {
        out << "error: " << e.what() << Qt::endl;
        resultado = 2;
    }
    // The form is destroyed while the redirected dialogs are still installed.
    form.reset();
    try {
        // A failure to empty the list is swallowed, so it does not replace the result already
        // found.
        LimpaClausulaIn(10);
    } catch (...) {
    }
    return resultado;
}

} // namespace quira
