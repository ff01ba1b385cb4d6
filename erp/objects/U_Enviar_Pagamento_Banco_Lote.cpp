/*
 * Runs one approved payment batch through its bank's export and turns the outcome into an exit
 * code. EnviaPagamentoSemTela installs the text dialogs before it makes the screens, positions the
 * approved list on the wanted batch, takes the bank from that row and calls the library entry
 * whose name is stored for the bank. The batch's situation is then read again from the database,
 * because a normal return from the export does not by itself count as sent.
 */
#include "erp/objects/U_Enviar_Pagamento_Banco_Lote.h"

#include "erp/objects/DialogosTexto.h"
#include "erp/objects/HostInterface.h"
#include "erp/objects/U_Enviar_Pagamento_Banco.h"
#include "erp/objects/U_Enviar_Pagamento_Banco_Senha.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <exception>

namespace quira {

namespace {

QString situacao(const QString& baseDados, double sequencialPagamento)
{
    db::Query q;
    q.SetDatabaseName(baseDados);
    q.SQL().Add(QStringLiteral("SELECT SITUACAO FROM QUIRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = :sequencial"));
    q.ParamByName(QStringLiteral("sequencial")).SetAsFloat(sequencialPagamento);
    q.Open();
    // A batch that is not there gives an empty string, which can never pass for 'E'.
    return q.IsEmpty() ? QString() : q.Fields(0)->AsString();
}

// The bank's remittance routine ("Gera Remessa"), trimmed and in lower case.
QString rotinaDoBanco(const QString& baseDados, int codigoBanco)
{
    db::Query q;
    q.SetDatabaseName(baseDados);
    q.SQL().Add(QStringLiteral("SELECT REMESSA_PAGAMENTO_ELETRONICO FROM QUIRA_FIN.BANCO WHERE CODIGO_BANCO = :banco"));
    q.ParamByName(QStringLiteral("banco")).SetAsInteger(codigoBanco);
    q.Open();
    // An absent bank and a blank routine both come back empty, and the caller takes either as no
    // export.
    return q.IsEmpty() ? QString() : q.Fields(0)->AsString().trimmed().toLower();
}

} // namespace

int EnviaPagamentoSemTela(double sequencialPagamento, const EntradaBiblioteca& entrada, QTextStream& out,
                          const QString& baseDados)
{
    DialogosTexto dialogos(out);
    DialogosInstalados instalados(&dialogos);
    // Both pointers start null so that the clean-up after the handlers frees just the screens that
    // were made, even when a constructor throws.
    TF_Enviar_Pagamento_Banco* tela = nullptr;
    TF_Enviar_Pagamento_Banco_Senha* senha = nullptr;
    int resultado = 2;
    try {
        tela = new TF_Enviar_Pagamento_Banco(nullptr, baseDados);
        senha = new TF_Enviar_Pagamento_Banco_Senha(nullptr);
        tela->AbrePagamentos(QStringLiteral("A"));
        if (!tela->LocalizaPagamento(sequencialPagamento)) {
            out << "no approved electronic-payment batch " << sequencialPagamento << Qt::endl;
        } else {
            const int banco = tela->Q_Pagamento->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsInteger();
            const QString rotina = rotinaDoBanco(baseDados, banco);
            // The temporary Latin-1 bytes live until the end of this whole expression, so the name
            // stays valid during the lookup.
            auto exportacao = rotina.isEmpty() ? nullptr
                                               : reinterpret_cast<erp::PaymentFileExport>(entrada(rotina.toLatin1().constData()));
            if (!exportacao) {
                out << "bank " << banco << " has no remittance routine in this library"
                    << (rotina.isEmpty() ? QString() : QStringLiteral(" (") + rotina + QLatin1Char(')')) << Qt::endl;
            } else {
                out << "sending batch " << sequencialPagamento << " through " << rotina << Qt::endl;
                // A job that stopped (its checks, a name it could not take, the batch sent by
                // another workstation) sent nothing, whatever the batch's situation is by now.
                bool parou = false;
                // EPagamentoJaEnviado derives from EAbort and so ends here too, giving 1; other
                // exceptions go on to the outer handlers and give 2.
                try {
                    exportacao(&tela, senha);
                } catch (const EAbort&) {
                    parou = true;
                }
                // Asks the database because the screen's list was opened before the export ran.
                resultado = !parou && situacao(baseDados, sequencialPagamento) == QLatin1String("E") ? 0 : 1;
                out << (resultado == 0 ? "batch sent" : "batch not sent") << Qt::endl;
            }
        }
    } catch (const Exception& e) {
        out << e.className() << ": " << e.message() << Qt::endl;
        resultado = 2;
    } catch (const std::exception& e) {
        out << "error: " << e.what() << Qt::endl;
        resultado = 2;
    }
    if (tela)
        tela->Free();
    if (senha)
        senha->Free();
    return resultado;
}

} // namespace quira
