// Opening and printing of stored and freshly generated boletos with the desktop's programs. The
// user's preferred document mode ("V": view) wins over the caller's wish to print a run.

#include "module/boleto/U_EdocImpressaoBoleto.h"

#include "module/foundation/DatabaseRoutines.h"
#include "module/foundation/Shell.h"
#include "platform/base/Errors.h"
#include "platform/ui/Dialogs.h"

namespace quira {

namespace {

// Only PDF files go to the desktop's programs: a boleto file is never anything else, and a name
// that says otherwise would let the desktop pick some other program for it.
void abreOuImprime(const QString& caminho, bool visualizar)
{
    if (!caminho.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        throw Exception(QStringLiteral("O arquivo %1 não é um PDF.").arg(caminho));
    if (visualizar)
        AbreArquivo(caminho);
    else
        ImprimeArquivo(caminho);
}

bool usuarioPrefereVisualizar()
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().Assign({QStringLiteral("SELECT MODO_EMISSAO_DOCUMENTO_EDOC FROM QUIRA_RH.FUNCIONARIO"),
                    QStringLiteral(" WHERE TRIM(USERNAME) = TRIM(:USUARIO)")});
    q.ParamByName(QStringLiteral("USUARIO")).SetAsString(UsuarioBanco());
    q.Open();
    return !q.IsEmpty() && q.Fields(0)->AsString() == QLatin1String("V");
}

} // namespace

bool TF_eDocImpressaoBoleto::ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar)
{
    try {
        const QString caminho = carregarBoleto(SequencialTitulo);
        if (caminho.isEmpty())
            return false;
        abreOuImprime(caminho, Visualizar);
        return true;
    } catch (...) {
        return false;
    }
}

bool TF_eDocImpressaoBoleto::ImprimeBoletosGerados(const QStringList& Boletos)
{
    const QString nenhum = QStringLiteral("Nenhum Boleto a Ser Impresso!");
    try {
        const bool visualizar = usuarioPrefereVisualizar();
        const QString unido = Boletos.isEmpty() ? QString() : UnePDFs(Boletos, QStringLiteral("Merge.pdf"));
        if (unido.isEmpty()) {
            if (ImpressaoBoletoPelaTelaTituloReceber)
                throw Exception(nenhum);
            ui::MessageDlg(nenhum, ui::mtInformation, ui::mbOKOnly);
            return true;
        }
        abreOuImprime(unido, visualizar || !Imprimir);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace quira
