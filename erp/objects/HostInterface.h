#pragma once
// The calling interface between the host ERP program and the module library
// libK30516_TR70249.so: the 32 entry points by name, the shape of each, and the host objects they
// receive. Both sides include this header, so a pointer the host passes means the same object in
// the library.

#include <QString>
#include <QTextStream>
#include <array>

namespace quira {
class TF_Enviar_Pagamento_Banco;
class TF_Enviar_Pagamento_Banco_Senha;
class TF_Processar_Retorno;
class TF_Nota_Faturada;
class TF_DevolucaoMercadoria;
class TF_AprovacaoTituloPagar;
namespace db {
class Connection;
class Dataset;
} // namespace db
namespace textprint {
class RDprint;
} // namespace textprint
} // namespace quira

namespace quira::erp {

// The file the host loads.
inline constexpr const char* ModuleLibraryFileName = "libK30516_TR70249.so";

// How an entry point is called.
enum class ExportKind {
    HostSync,        // DBSync(sender, handle, reserved): hands the host's open session over
    HostExit,        // LibExit(): before the host unloads the library
    Screen,          // (sender, modal): creates and shows one of the module's screens
    PaymentFile,     // (&remittance screen variable, password screen): writes a payment remittance file
    PaymentReturn,   // (&return-confirmation screen variable): reads a payment return file into it
    SlipPrint,       // (&titles dataset variable, &printer object variable): prints slips on forms
    DuplicatePrint,  // (&invoice screen variable): prints the duplicates selected there
};

using DBSyncExport = void (*)(void* sender, db::Connection* handle, void* reserved);
using LibExitExport = void (*)();
using ScreenExport = void (*)(void* sender, bool modal);
using PaymentFileExport = void (*)(TF_Enviar_Pagamento_Banco** remessa, TF_Enviar_Pagamento_Banco_Senha* senha);
using PaymentReturnExport = void (*)(TF_Processar_Retorno** retorno);
using SlipPrintExport = void (*)(db::Dataset** titulos, textprint::RDprint** impressora);
using DuplicatePrintExport = void (*)(TF_Nota_Faturada** nota);

// The module's door to its own screens and jobs, beside the export table: a screen by its class
// name, a job by its batch name with its arguments and the host's output (exit code answered).
inline constexpr const char* ModuleScreenDoorName = "quira_abre_tela";
inline constexpr const char* ModuleJobDoorName = "quira_executa_tarefa";
inline constexpr const char* ModuleJobListName = "quira_lista_tarefas";
using ModuleScreenDoor = bool (*)(const char* screen, bool modal);
using ModuleJobDoor = int (*)(const char* job, int argc, const char* const* argv, QTextStream* out);
using ModuleJobList = const char* (*)();
// The instruction screen in returns mode over the host's returns screen (the returns wizard's
// opening, reached from that screen's "Instruções" button).
inline constexpr const char* ReturnsInstructionDoorName = "quira_instrucao_devolucao";
using ReturnsInstructionDoor = void (*)(TF_DevolucaoMercadoria* devolucao);
// The receivable title of the approval screen's current row, read-only (the read-only opener).
inline constexpr const char* ApprovalTitleDoorName = "quira_abre_titulo_receber_consulta";
using ApprovalTitleDoor = void (*)(TF_AprovacaoTituloPagar* aprovacao);

struct ExportEntry {
    const char* name;
    ExportKind kind;
};

// Every entry point of the host's export table, in the order the host lists them.
inline constexpr std::array<ExportEntry, 32> ExportTable{{
    {"DBSync", ExportKind::HostSync},
    {"LibExit", ExportKind::HostExit},
    {"Ex_F_Cancelamento_Liquidacao_Titulo", ExportKind::Screen},
    {"ex_impressao_cheque_ferlamo", ExportKind::Screen},
    {"ex_gera_pagamento_eletronico_bradesco", ExportKind::PaymentFile},
    {"ex_gera_pagamento_eletronico_bradescocnab240", ExportKind::PaymentFile},
    {"ex_gera_pagamento_eletronico_brasil", ExportKind::PaymentFile},
    {"ex_gera_pagamento_eletronico_citibank", ExportKind::PaymentFile},
    {"ex_gera_pagamento_eletronico_cnab240", ExportKind::PaymentFile},
    {"ex_gera_pagamento_eletronico_hsbc", ExportKind::PaymentFile},
    {"ex_gera_pagamento_eletronico_itau", ExportKind::PaymentFile},
    {"ex_gera_pagamento_eletronico_real", ExportKind::PaymentFile},
    {"ex_gera_pagamento_eletronico_safra", ExportKind::PaymentFile},
    {"ex_gera_pagamento_eletronico_santander", ExportKind::PaymentFile},
    {"ex_gera_pagamento_eletronico_unibanco", ExportKind::PaymentFile},
    {"ex_processar_retorno_bradesco", ExportKind::PaymentReturn},
    {"ex_processar_retorno_bradescocnab240", ExportKind::PaymentReturn},
    {"ex_processar_retorno_brasil", ExportKind::PaymentReturn},
    {"ex_processar_retorno_cnab240", ExportKind::PaymentReturn},
    {"ex_processar_retorno_hsbc", ExportKind::PaymentReturn},
    {"ex_processar_retorno_itau", ExportKind::PaymentReturn},
    {"ex_processar_retorno_real", ExportKind::PaymentReturn},
    {"ex_processar_retorno_safra", ExportKind::PaymentReturn},
    {"ex_processar_retorno_santander", ExportKind::PaymentReturn},
    {"ex_processar_retorno_unibanco", ExportKind::PaymentReturn},
    {"ex_imprime_boletos_nota_saida_banco_do_brasil", ExportKind::SlipPrint},
    {"ex_imprime_boletos_nota_saida_bradesco", ExportKind::SlipPrint},
    {"ex_imprime_boletos_nota_saida_credinosp", ExportKind::SlipPrint},
    {"ex_imprime_boletos_nota_saida_real", ExportKind::SlipPrint},
    {"ex_impressao_boleto_morquel", ExportKind::SlipPrint},
    {"ex_impressao_duplicata_gruvandale", ExportKind::DuplicatePrint},
    {"ex_impressao_duplicata_pelquinza", ExportKind::DuplicatePrint},
}};

// Whether `name` is a payment-remittance entry of the export table: the only entry points the
// host calls with its remittance screens, whatever a bank's routine column names.
bool isPaymentFileExport(const QString& name);
// Whether `name` is a payment-return entry of the export table: the only entry points the host
// calls with its return-confirmation screen.
bool isPaymentReturnExport(const QString& name);

// "hand-over", "screen", "payment file", ...: how the host describes an entry point's kind.
QString exportKindDescription(ExportKind kind);

} // namespace quira::erp
