// The payable list, the bank register, its listing, a title's payment history and its attachments through the module's door
// (module/host/Porta.h).

#include "module/host/K30516_TR70249.h"
#include "module/host/Porta.h"
#include "module/payables/SatelitesTituloPagar.h"
#include "module/payables/U_Banco.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "module/payables/U_Titulo_Pagar_DataPagamento.h"
#include "module/payables/U_Relatorio_Solicitacao_Cheque.h"
#include "platform/ui/Forms.h"

namespace {

void abreTituloPagar(bool modal)
{
    auto* lista = quira::ui::TForm::Create<quira::TF_Titulo_Pagar>(&quira::ui::Application());
    quira::F_Titulo_Pagar = lista;
    quira::host::MostraFormulario(lista, modal);
}

// The bank register, reached in the product from the modality screen's "Cadastrar Bancos".
void abreBanco(bool modal)
{
    auto* lista = quira::ui::TForm::Create<quira::TF_Banco>(&quira::ui::Application());
    quira::host::MostraFormulario(lista, modal);
}

const bool telaRegistrada = quira::host::RegistraTela(QStringLiteral("TF_Titulo_Pagar"), abreTituloPagar);
const bool bancoRegistrado = quira::host::RegistraTela(QStringLiteral("TF_Banco"), abreBanco);
const bool tarefaRegistrada = quira::host::RegistraTarefa(QStringLiteral("titulos-pagar"), quira::ListagemTitulosPagar);
const bool historicoRegistrado =
    quira::host::RegistraTarefa(QStringLiteral("historico-pagamento"), quira::HistoricoPagamentoTitulo);
const bool reciboRegistrado = quira::host::RegistraTarefa(QStringLiteral("recibo-pagar"), quira::ReciboPagar);
const bool pedidoRegistrado = quira::host::RegistraTarefa(QStringLiteral("pedido-cheque"), quira::PedidoCheque);
const bool anexoRegistrado = quira::host::RegistraTarefa(QStringLiteral("anexo-pagar"), quira::pagar::AnexoPagar);
const bool extracaoRegistrada = quira::host::RegistraTarefa(QStringLiteral("anexo-pagar-extrai"), quira::pagar::AnexoPagarExtrai);
// The attachments opened in this session leave with the library.
const bool limpezaRegistrada = quira::host::RegistraSaida(quira::pagar::RemoveAnexosAbertos);

} // namespace
