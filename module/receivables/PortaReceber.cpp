// The receivable-title list through the module's door (module/host/Porta.h): the host reaches it
// from its menu, as no screen of the module shows the list itself.

#include "module/host/K30516_TR70249.h"
#include "module/host/Exports.h"
#include "module/host/Porta.h"
#include "erp/objects/HostInterface.h"
#include "module/receivables/AbreTituloReceberConsulta.h"
#include "module/receivables/U_Instrucao_Titulo.h"
#include "module/receivables/U_Titulo_Receber_Novo.h"
#include "platform/ui/Forms.h"

namespace {

// Created into its instance, which the screens it opens read; a modal show frees it.
void abreTituloReceber(bool modal)
{
    quira::ui::Application().CreateForm(quira::F_Titulo_Receber_Novo);
    try {
        quira::host::MostraFormulario(quira::F_Titulo_Receber_Novo, modal);
    } catch (...) {
        quira::F_Titulo_Receber_Novo = nullptr;
        throw;
    }
    if (modal)
        quira::F_Titulo_Receber_Novo = nullptr;
}

const bool telaRegistrada = quira::host::RegistraTela(QStringLiteral("TF_Titulo_Receber_Novo"), abreTituloReceber);

// The collection instruction screen, stand-alone (the returns wizard opens it in its own mode).
void abreInstrucaoTitulo(bool modal)
{
    quira::ui::Application().CreateForm(quira::F_Instrucao_Titulo);
    try {
        quira::host::MostraFormulario(quira::F_Instrucao_Titulo, modal);
    } catch (...) {
        quira::F_Instrucao_Titulo = nullptr;
        throw;
    }
    if (modal)
        quira::F_Instrucao_Titulo = nullptr;
}

const bool instrucaoRegistrada = quira::host::RegistraTela(QStringLiteral("TF_Instrucao_Titulo"), abreInstrucaoTitulo);

const bool titulosCsvRegistrada = quira::host::RegistraTarefa(QStringLiteral("titulos-csv"), quira::receivables::TarefaTitulosCsv);
const bool relatorioTituloRegistrada =
    quira::host::RegistraTarefa(QStringLiteral("relatorio-titulo"), quira::receivables::TarefaRelatorioTitulo);
const bool loteBoletosRegistrada =
    quira::host::RegistraTarefa(QStringLiteral("lote-boletos"), quira::receivables::TarefaLoteBoletos);

} // namespace

QUIRA_LIBRARY_EXPORT void quira_instrucao_devolucao(quira::TF_DevolucaoMercadoria* devolucao)
{
    if (devolucao)
        quira::AbreInstrucaoDevolucao(*devolucao);
}
static_assert(std::is_same_v<decltype(&quira_instrucao_devolucao), quira::erp::ReturnsInstructionDoor>);

// The payables approval screen's "Título": its receivable title, read-only.
QUIRA_LIBRARY_EXPORT void quira_abre_titulo_receber_consulta(quira::TF_AprovacaoTituloPagar* aprovacao)
{
    if (aprovacao)
        quira::AbreTituloReceberConsulta(*aprovacao);
}
static_assert(std::is_same_v<decltype(&quira_abre_titulo_receber_consulta), quira::erp::ApprovalTitleDoor>);
