// The boleto print dialog through the module's door (module/host/Porta.h). In the product only the
// receivable-title screens open it; the host reaches it from its menu: it asks for the title's
// key, opens the receivable-title list on that one title (as the receipts screen does) and then
// opens the dialog the way the record screen's boleto tab does.

#include "module/boleto/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/host/Porta.h"
#include "module/receivables/U_Titulo_Receber_Novo.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <optional>

namespace quira {

namespace {

// The title's company, or nothing when no title has the key.
std::optional<double> empresaDoTitulo(double chave)
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().Assign({QStringLiteral("SELECT CODIGO_EMPRESA FROM QUIRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :chave")});
    q.ParamByName(QStringLiteral("chave")).SetAsFloat(chave);
    q.Open();
    if (q.IsEmpty())
        return std::nullopt;
    return q.Fields(0)->AsFloat();
}

// The sales parameter: 1 when the company's boletos carry its discounts, with no value to choose.
bool descontoAbatimentoBoleto(double empresa)
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().Assign({QStringLiteral("SELECT DESCONTO_ABATIMENTO_BOLETO FROM QUIRA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :codigo_empresa")});
    q.ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(empresa);
    q.Open();
    return !q.IsEmpty() && q.Fields(0)->AsInteger() == 1;
}

void mostraDialogo(double chave)
{
    auto* dialogo = ui::TForm::Create<TF_Titulo_Receber_Novo_Detalhe_Boleto>(F_Titulo_Receber_Novo);
    F_Titulo_Receber_Novo_Detalhe_Boleto = dialogo;
    try {
        dialogo->setSequencialTitulo(chave);
        dialogo->habilitaOpcaoValorDocumento(
            descontoAbatimentoBoleto(F_Titulo_Receber_Novo->Q_Titulo_Receber->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat()));
        dialogo->ShowModal();
        // The boleto tab reloads its list of stored boletos when one was made; the host has none to reload.
        (void)dialogo->getNovoBoletoGerado();
    } catch (...) {
        dialogo->Free();
        throw;
    }
    dialogo->Free();
}

void abreImpressaoBoleto(bool modal)
{
    (void)modal;   // the dialog is always modal
    QString digitado;
    if (!ui::InputQuery(QStringLiteral("Impressão Boleto"), QStringLiteral("Chave do título a receber:"), digitado))
        return;
    const QString texto = digitado.trimmed();
    const QString naoEncontrado = QStringLiteral("Título a receber não encontrado: ") + texto;
    bool numero = false;
    const double chave = texto.toDouble(&numero);
    const std::optional<double> empresa = numero && chave > 0 ? empresaDoTitulo(chave) : std::nullopt;
    if (!empresa) {
        ui::MessageDlg(naoEncontrado, ui::mtWarning, ui::mbOKOnly);
        return;
    }

    TF_Titulo_Receber_Novo* anterior = F_Titulo_Receber_Novo;
    auto* lista = ui::TForm::Create<TF_Titulo_Receber_Novo>(&ui::Application());
    F_Titulo_Receber_Novo = lista;
    try {
        db::Query& q = *lista->Q_Titulo_Receber;
        q.Close();
        q.ParamByName(QStringLiteral("empresa")).SetAsFloat(*empresa);
        q.ParamByName(QStringLiteral("chave")).SetAsFloat(chave);
        q.ParamByName(QStringLiteral("aberto")).SetAsString(QStringLiteral("S"));
        q.ParamByName(QStringLiteral("liquidado")).SetAsString(QStringLiteral("S"));
        q.ParamByName(QStringLiteral("vencido")).SetAsString(QStringLiteral("S"));
        q.Open();
        // A title of a company the user may not see is not there for him either.
        if (q.IsEmpty())
            ui::MessageDlg(naoEncontrado, ui::mtWarning, ui::mbOKOnly);
        else
            mostraDialogo(chave);
    } catch (...) {
        lista->Free();
        F_Titulo_Receber_Novo = anterior;
        throw;
    }
    lista->Free();
    F_Titulo_Receber_Novo = anterior;
}

const bool telaRegistrada =
    host::RegistraTela(QStringLiteral("TF_Titulo_Receber_Novo_Detalhe_Boleto"), abreImpressaoBoleto);

} // namespace

} // namespace quira
