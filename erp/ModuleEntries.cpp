/*
 * Ties each line of the ERP's menu to the code behind it: a function that opens a screen, a
 * function that runs a batch command, or both, and the library export it depends on. Openers and
 * runners take the running HostSession and look up what they need from the library when they are
 * called, through one of the module's doors or a named export. The openers here hand exceptions to
 * the application's handler, while runners return an exit code. entryAvailable() and
 * batchOnlyTip() decide from the same table what the window may offer.
 */
#include "erp/ModuleEntries.h"

#include "erp/BatchCommands.h"
#include "erp/BoletoDemo.h"
#include "erp/CobrancaDemo.h"
#include "erp/MainWindow.h"
#include "erp/SendToBank.h"
#include "erp/objects/HostInterface.h"
#include "erp/objects/ModuleScreens.h"
#include "erp/objects/U_Boleto_Nota_Saida.h"
#include "erp/objects/U_AprovacaoTituloPagar.h"
#include "erp/objects/U_DevolucaoMercadoria.h"
#include "erp/objects/U_Nota_Faturada.h"
#include "erp/objects/U_Processar_Retorno.h"
#include "platform/base/Errors.h"
#include "platform/base/InstallationSettings.h"
#include "platform/db/Database.h"
#include "platform/db/postgres/PgEngine.h"
#include "platform/ui/Forms.h"

#include <QDir>
#include <QFileInfo>

namespace quira::erp {

namespace {

// A screen export: the module creates and shows its screen modally and frees it afterwards.
void openScreenExport(HostSession& session, const ModuleEntry& entry, QWidget* parent)
{
    // The export's name is used as it stands, so this opener fits only entries with a full name,
    // not one ending in *. A library without it makes the call do nothing; the menu has such an
    // entry disabled.
    auto screen = session.entryAs<ScreenExport>(entry.exportName);
    if (!screen)
        return;
    try {
        screen(nullptr, true);
    } catch (...) {
        // Openers run from a menu action, and Qt does not support exceptions that pass through its
        // event loop, so they end here.
        ui::Application().HandleException(parent);
    }
}

// The host's return-confirmation screen, one per program, shown beside the main window; it calls
// only the payment-return entries of the library.
void openProcessReturn(HostSession& session, const ModuleEntry&, QWidget* parent)
{
    try {
        // F_Processar_Retorno is shared by the whole program: a second call that finds it set only
        // shows the same screen again.
        if (!F_Processar_Retorno) {
            F_Processar_Retorno = ui::TForm::Create<TF_Processar_Retorno>(&ui::Application(), session.database().DatabaseName());
            // It goes with the window that opened it, before the session it reads.
            if (parent)
                QObject::connect(parent, &QObject::destroyed, F_Processar_Retorno, [] {
                    // Tested again when the parent goes, as the pointer is global and can have
                    // changed by then. The screen is also the connection's context object, so Qt
                    // drops the connection if the screen goes first.
                    if (F_Processar_Retorno)
                        F_Processar_Retorno->Free();
                });
        }
        // Set at every opening, so the lookup uses the session of the latest call. A name outside
        // the payment returns yields null, just as a missing export does.
        F_Processar_Retorno->Entrada = [&session](const char* name) {
            return isPaymentReturnExport(QString::fromLatin1(name)) ? session.entry(name) : nullptr;
        };
        // Show() does not wait for the user, so the screen outlives this call; that is why it is
        // not freed here as the modal ones are.
        F_Processar_Retorno->Show();
    } catch (...) {
        ui::Application().HandleException(nullptr);
    }
}

// A screen of the module's own, through its door: shown modally and freed afterwards.
void openModuleScreen(HostSession& session, const char* screen, QWidget* parent)
{
    auto door = session.entryAs<ModuleScreenDoor>(ModuleScreenDoorName);
    if (!door)
        return;
    try {
        // A door that answers false is turned into an exception, so a refusal reaches the user the
        // same way as an error raised inside the module.
        if (!door(screen, true))
            throw Exception(ModuleScreenRefusal + QString::fromLatin1(screen));
    } catch (...) {
        ui::Application().HandleException(parent);
    }
}

// A job of the module's own, through its door, with the command's arguments and output.
int runModuleJob(HostSession& session, const char* job, const QStringList& arguments, QTextStream& out)
{
    auto door = session.entryAs<ModuleJobDoor>(ModuleJobDoorName);
    if (!door) {
        out << "the module library has no door to its jobs" << Qt::endl;
        return 2;
    }
    // The door takes plain C strings, so texts has to keep the bytes alive until it returns; argv
    // only points into them. The list is filled completely before the first pointer is taken.
    QList<QByteArray> texts;
    for (const QString& a : arguments)
        texts << a.toUtf8();
    std::vector<const char*> argv;
    for (const QByteArray& t : texts)
        argv.push_back(t.constData());
    // Without arguments the count is 0 and the array may be null. The output stream is passed by
    // address, so the job writes to the same stream as the host.
    const int rc = door(job, int(argv.size()), argv.data(), &out);
    out.flush();
    // A negative answer becomes 2, so -1 gives 2, while 0, 1 and 2 pass unchanged.
    return rc < 0 ? 2 : rc;
}

// The table holds plain function pointers of one signature, so a screen that differs only by its
// name still needs a small function of its own.
void openTituloReceber(HostSession& session, const ModuleEntry&, QWidget* parent)
{
    openModuleScreen(session, "TF_Titulo_Receber_Novo", parent);
}
// The boleto print dialog of one title: the module asks for the title's key.
void openImpressaoBoleto(HostSession& session, const ModuleEntry&, QWidget* parent)
{
    openModuleScreen(session, "TF_Titulo_Receber_Novo_Detalhe_Boleto", parent);
}
void openInstrucaoTitulo(HostSession& session, const ModuleEntry&, QWidget* parent)
{
    openModuleScreen(session, "TF_Instrucao_Titulo", parent);
}
// The host's returns screen on its demo return (order 7070, return record 1, an integral return
// of 1.000,00); its "Instruções" opens the module's instruction screen in returns mode.
void openDevolucaoMercadoria(HostSession& session, const ModuleEntry&, QWidget* parent)
{
    // Two levels of try: the inner one frees the screen and throws on, the outer one reports, by
    // then with the parent because the screen is gone.
    try {
        const QString base = session.database().DatabaseName();
        auto* tela = ui::TForm::Create<TF_DevolucaoMercadoria>(&ui::Application(), base);
        try {
            tela->v_PedidoDevolvido = 7070;
            tela->v_PedidoAgrupado = 0;
            tela->v_IdDevolucaoPedido = 1;
            tela->AdrockRadioGroup1->SetItemIndex(0);
            tela->AdrockRadioGroup2->SetItemIndex(1);
            tela->Q_WorkItemPedido->SQL().Assign(
                {QStringLiteral("SELECT 1000 TOTAL_DESCONTO, 900 TOTAL_DESCONTO_2, 100 TOTAL_VALOR_ICMS_ST, 1000 TOTAL_GERAL, "
                                "0 DESCONTO_SOBREPRECO FROM DUAL")});
            tela->Q_WorkItemPedido->Open();
            tela->Q_Representante->SQL().Assign({QStringLiteral("SELECT 'N' COMPOSICAO FROM DUAL")});
            tela->Q_Representante->Open();
            // Reads the settings of the company that workForDefaultCompany() set on the session,
            // so it depends on that call. The second part begins with a blank, which keeps the
            // words apart however the parts are joined.
            tela->Q_Parametros->SQL().Assign({QStringLiteral("select codigo_instrucao_integral from quira_fin.parametros"),
                                              QStringLiteral(" where codigo_empresa = QUIRA.PKG_QUIRA.Get_Empresa")});
            tela->Q_Parametros->Open();
            // Called while ShowModal() runs below, so the captured screen is still alive. The door
            // is looked up at that moment, not when the screen opens.
            tela->AbreInstrucoes = [&session, tela](TF_DevolucaoMercadoria& d) {
                auto door = session.entryAs<ReturnsInstructionDoor>(ReturnsInstructionDoorName);
                try {
                    if (!door)
                        throw Exception(ModuleScreenRefusal + QString::fromLatin1(ReturnsInstructionDoorName));
                    door(&d);
                } catch (...) {
                    // Caught inside the callback, so that a failure is shown over the returns
                    // screen and leaves it open instead of ending ShowModal().
                    ui::Application().HandleException(tela);
                }
            };
            tela->ShowModal();
        } catch (...) {
            tela->Free();
            throw;
        }
        tela->Free();
    } catch (...) {
        ui::Application().HandleException(parent);
    }
}
// The host's financial approval screen over the demo companies and their receivable titles; its
// "Título" opens the current title read-only through the module.
void openAprovacaoTituloPagar(HostSession& session, const ModuleEntry&, QWidget* parent)
{
    // Frees and reports in the same two steps as openDevolucaoMercadoria(); Abre() runs inside
    // them, so a failure there also frees the screen.
    try {
        auto* tela = ui::TForm::Create<TF_AprovacaoTituloPagar>(&ui::Application(), session.database().DatabaseName());
        try {
            tela->Abre();
            tela->AbreTituloReceber = [&session, tela](TF_AprovacaoTituloPagar& a) {
                auto door = session.entryAs<ApprovalTitleDoor>(ApprovalTitleDoorName);
                try {
                    if (!door)
                        throw Exception(ModuleScreenRefusal + QString::fromLatin1(ApprovalTitleDoorName));
                    door(&a);
                } catch (...) {
                    // Timer1 is switched on before the error is handled, so it runs again no
                    // matter how far the door had come.
                    a.Timer1->SetEnabled(true);
                    ui::Application().HandleException(tela);
                }
            };
            tela->ShowModal();
        } catch (...) {
            tela->Free();
            throw;
        }
        tela->Free();
    } catch (...) {
        ui::Application().HandleException(parent);
    }
}
void openTituloPagar(HostSession& session, const ModuleEntry&, QWidget* parent)
{
    openModuleScreen(session, "TF_Titulo_Pagar", parent);
}
void openBanco(HostSession& session, const ModuleEntry&, QWidget* parent)
{
    openModuleScreen(session, "TF_Banco", parent);
}
// The job's name is also the batch name in moduleEntries(), written in both places. The same holds
// for the other job runners below, and a name changed here has to match one the module knows.
int runTitulosPagar(HostSession& session, const QStringList& arguments, QTextStream& out)
{
    return runModuleJob(session, "titulos-pagar", arguments, out);
}
int runTitulosCsv(HostSession& session, const QStringList& arguments, QTextStream& out)
{
    return runModuleJob(session, "titulos-csv", arguments, out);
}
int runRelatorioTitulo(HostSession& session, const QStringList& arguments, QTextStream& out)
{
    return runModuleJob(session, "relatorio-titulo", arguments, out);
}
int runLoteBoletos(HostSession& session, const QStringList& arguments, QTextStream& out)
{
    return runModuleJob(session, "lote-boletos", arguments, out);
}
int runHistoricoPagamento(HostSession& session, const QStringList& arguments, QTextStream& out)
{
    return runModuleJob(session, "historico-pagamento", arguments, out);
}
int runReciboPagar(HostSession& session, const QStringList& arguments, QTextStream& out)
{
    return runModuleJob(session, "recibo-pagar", arguments, out);
}
int runPedidoCheque(HostSession& session, const QStringList& arguments, QTextStream& out)
{
    return runModuleJob(session, "pedido-cheque", arguments, out);
}
// The print batch's PDF goes to the installation's BOLETO FOLDER, else to boletos/ beside the database
// file; a server database has no folder (its URI is no path), so there the current folder's boletos/.
int runRegistraBoletos(HostSession& session, const QStringList& arguments, QTextStream& out)
{
    const std::optional<QString> configurada = installationSetting(QStringLiteral("BOLETO FOLDER"));
    // Each of the three forms ends in a slash: a setting of /srv/b gives /srv/b/, and a database
    // at /data/quira.db gives /data/boletos/. A setting that is present but empty counts as none.
    const QString pasta = configurada && !configurada->isEmpty() ? *configurada + u'/'
        : db::postgres::isPostgresUri(session.databasePath())    ? QDir::current().absoluteFilePath(QStringLiteral("boletos")) + u'/'
                                                                 : QFileInfo(session.databasePath()).absolutePath() + QStringLiteral("/boletos/");
    // The folder goes in front as the job's first argument: titles 12 and 15 arrive as folder, 12,
    // 15.
    return runModuleJob(session, "registra-boletos", QStringList{pasta} + arguments, out);
}
int runBoletos(HostSession& session, const QStringList& arguments, QTextStream& out)
{
    return runModuleJob(session, "boletos", arguments, out);
}
int runAnexoPagar(HostSession& session, const QStringList& arguments, QTextStream& out)
{
    return runModuleJob(session, "anexo-pagar", arguments, out);
}
int runAnexoPagarExtrai(HostSession& session, const QStringList& arguments, QTextStream& out)
{
    return runModuleJob(session, "anexo-pagar-extrai", arguments, out);
}

// Only the entries of one kind of the export table are ever resolved for a host screen: the slip
// screen reaches the slip exports, the invoice screen the duplicate exports.
EntradaBiblioteca exportsOfKind(HostSession& session, ExportKind kind)
{
    // The returned function answers null in two cases: the name is not in the table under this
    // kind, or the library lacks it. It keeps a reference to the session, so it must not be used
    // after the session ends.
    return [&session, kind](const char* name) -> void* {
        for (const ExportEntry& e : ExportTable)
            if (e.kind == kind && qstrcmp(e.name, name) == 0)
                return session.entry(name);
        return nullptr;
    };
}
EntradaBiblioteca slipExports(HostSession& session)
{
    return exportsOfKind(session, ExportKind::SlipPrint);
}
EntradaBiblioteca duplicateExports(HostSession& session)
{
    return exportsOfKind(session, ExportKind::DuplicatePrint);
}

// A host screen that calls the library's exports of one kind, shown modally and freed afterwards.
template <class Tela>
void openHostScreen(HostSession& session, QWidget* parent, ExportKind kind, void (*prepara)(Tela&) = nullptr)
{
    // Declared outside the try so that it can be freed after success and after an error alike; it
    // stays null if Create() itself throws.
    Tela* tela = nullptr;
    try {
        tela = ui::TForm::Create<Tela>(&ui::Application(), session.database().DatabaseName());
        tela->Entrada = exportsOfKind(session, kind);
        if (prepara)
            prepara(*tela);
        tela->ShowModal();
    } catch (...) {
        ui::Application().HandleException(parent);
    }
    if (tela)
        tela->Free();
}

void openBoletoNotaSaida(HostSession& session, const ModuleEntry&, QWidget* parent)
{
    // The template argument is written out because it cannot be deduced from a lambda. The lambda
    // captures nothing, so it converts to the plain function pointer.
    openHostScreen<TF_Boleto_Nota_Saida>(session, parent, ExportKind::SlipPrint,
                                         [](TF_Boleto_Nota_Saida& tela) { tela.AtualizaEdicoes(); });
}

int runBoletosNota(HostSession& session, const QStringList& arguments, QTextStream& out)
{
    // Three arguments at least: edition, first number and one title. For "bradesco 100 7 8" the
    // first number is 100 and the titles are 7 and 8.
    bool ok = arguments.size() >= 3;
    const qint64 primeiro = ok ? arguments.at(1).toLongLong(&ok) : 0;
    QList<qint64> titulos;
    // ok is part of the condition, so reading stops at the first bad key. toLongLong() gives 0 for
    // it, but that list is never used, as the test below returns.
    for (int i = 2; ok && i < arguments.size(); ++i)
        titulos << arguments.at(i).toLongLong(&ok);
    if (!ok || primeiro <= 0) {
        out << "boletos-nota needs the edition, the first slip number and the titles' keys" << Qt::endl;
        return 2;
    }
    return ImprimeBoletosNotaSemTela(arguments.at(0), primeiro, titulos, slipExports(session), out,
                                     session.database().DatabaseName());
}

void openNotaFaturada(HostSession& session, const ModuleEntry&, QWidget* parent)
{
    openHostScreen<TF_Nota_Faturada>(session, parent, ExportKind::DuplicatePrint);
}

int runDuplicata(HostSession& session, const QStringList& arguments, QTextStream& out)
{
    return ImprimeDuplicataSemTela(arguments, duplicateExports(session), out, session.database().DatabaseName());
}

// The check-printing screen worked by the module's own job, through its export.
int runCheques(HostSession& session, const QStringList& arguments, QTextStream& out)
{
    return runModuleJob(session, "cheques", arguments, out);
}

// The part after Financeiro/ has to match a name in financeAreas() letter for letter. Otherwise
// the window makes one more menu after the listed ones, and the intended area does not get the
// entry.
constexpr const char* Receber = "Financeiro/Contas a Receber";
constexpr const char* Pagar = "Financeiro/Contas a Pagar";
constexpr const char* Cobranca = "Financeiro/Cobrança";
constexpr const char* Pagamentos = "Financeiro/Pagamentos Eletrônicos";
constexpr const char* Liquidacoes = "Financeiro/Recebimentos e Liquidações";
constexpr const char* Devolucoes = "Financeiro/Devoluções";
constexpr const char* Ajuda = "Ajuda";

} // namespace

// The fields are menu, caption, export, opener, batch name, runner and help. A null opener means
// batch only, a null batch name means screen only, and a null export means that the entry names
// none it depends on. An export that ends in * stands for a family, matched by entryExports().
// Lines appear in a menu in the order of this table. The help text has a form as well:
// batchOnlyTip() cuts it at the first two blanks, so the arguments must come before them and
// contain no double blank.
const std::vector<ModuleEntry>& moduleEntries()
{
    // Exports whose host screen or object this host does not have yet have no opener.
    static const std::vector<ModuleEntry> entries{
        {Receber, "Títulos a Receber", nullptr, openTituloReceber, nullptr, nullptr, nullptr},
        {Receber, "Impressão Boleto", nullptr, openImpressaoBoleto, nullptr, nullptr, nullptr},
        {Receber, "Instruções", nullptr, openInstrucaoTitulo, nullptr, nullptr, nullptr},
        {Receber, "Exportar títulos a receber", nullptr, nullptr, "titulos-csv", runTitulosCsv,
         "EMPRESA FILE  exports the company's open receivable titles as the list's Exportar does, into FILE plus .csv, "
         "and prints its path and the number of titles (exit 0; 2 on a bad argument or an error, with its cause)"},
        {Receber, "Relatório do título a receber", nullptr, nullptr, "relatorio-titulo", runRelatorioTitulo,
         "CHAVE  stores the report of the receivable title CHAVE as its PDF attachment, as sending it for approval does, "
         "and prints the file's name and size (exit 0; 1 when the title is not visible; 2 on a bad argument or an error)"},
        {Receber, "Boletos dos títulos marcados", nullptr, nullptr, "lote-boletos", runLoteBoletos,
         "CHAVE...  marks the receivable titles (keys) on the title list and runs its Boleto batch: new boletos issued, the "
         "others printed, the print dialog answered with the title's own value and Imprime; what would be printed is copied "
         "into BOLETO FOLDER (else boletos/ of the working folder) and each title's failures are printed (exit 0 when every "
         "title was issued; 1 when any failed; 2 on a bad argument or an error)"},
        {Devolucoes, "Devolução de Produtos", nullptr, openDevolucaoMercadoria, nullptr, nullptr, nullptr},
        {Pagar, "Aprovação Financeiro", nullptr, openAprovacaoTituloPagar, nullptr, nullptr, nullptr},
        {Receber, "Nota fiscal faturada", "ex_impressao_duplicata_*", openNotaFaturada, "duplicata", runDuplicata,
         "gruvandale NOTA... | pelquinza TITULO... [--condicoes TEXTO]  prints the duplicates of the invoices (keys) "
         "as the file Dup.txt sent to the printer of FORMS PRINTER (its path, its lines with control bytes as <ESC> and "
         "the destination are printed), or of the titles (keys) one page each, the special-conditions box answered with "
         "TEXTO or cancelled and the setup confirmed (exit 0; 2 on a bad argument or an error, with its cause)"},
        {Pagar, "Impressão de Cheques", "ex_impressao_cheque_ferlamo", openScreenExport, "cheques", runCheques,
         "BANCO AGENCIA CONTA INICIAL [FINAL] [--verso]  prints the checks of the account still without a number (at most "
         "FINAL - INICIAL + 1) on the bank's check forms to the printer of FORMS PRINTER, numbered from INICIAL, and their "
         "backs with --verso; prints each page as text and the numbered movements (exit 0; 2 for an unknown bank, branch or "
         "account, a refusal or an error, with its cause)"},
        {Pagar, "Título a Pagar", nullptr, openTituloPagar, "titulos-pagar", runTitulosPagar,
         "PDF [S|N S|N S|N S|N]  writes the listing of the payable titles of the states "
         "Abertos, Liquidados, Vencidos and PagFor (default: Abertos) to the PDF (exit 0, or 2 with the cause)"},
        {Pagar, "Banco", nullptr, openBanco, nullptr, nullptr, nullptr},
        {Pagar, "Histórico de pagamento de um título", nullptr, nullptr, "historico-pagamento", runHistoricoPagamento,
         "CHAVE PDF  writes the payment history of the payable title CHAVE (its payments, reversals and totals per currency) "
         "to the PDF (exit 0; 1 when the title has no history; 2 with the cause)"},
        {Pagar, "Recibo de pagamento de títulos", nullptr, nullptr, "recibo-pagar", runReciboPagar,
         "PDF CHAVE...  writes the payment receipt of the payable titles (keys) in the configured layout to the PDF, on the "
         "date the list's button would propose for the layouts of one day's payments (exit 0; 1 when refused, with the "
         "message; 2 otherwise)"},
        {Pagar, "Solicitação de cheque", nullptr, nullptr, "pedido-cheque", runPedidoCheque,
         "PDF CHAVE...  writes the check request of the payable titles (keys) to the PDF, then marks them requested "
         "(PEDIDO_CHEQUE 1) (exit 0; 2 for an unknown title, a bad key or an error, nothing marked)"},
        {Pagar, "Anexar arquivo a um título", nullptr, nullptr, "anexo-pagar", runAnexoPagar,
         "CHAVE ARQUIVO DESCRICAO  attaches the file to the payable title CHAVE (its content kept in the database) and prints "
         "the attachment's key (exit 0; 1 when refused, with the message; 2 otherwise)"},
        {Pagar, "Extrair anexo de um título", nullptr, nullptr, "anexo-pagar-extrai", runAnexoPagarExtrai,
         "ID PASTA  writes the payable attachment ID into the existing folder PASTA under its plain file name, never replacing "
         "a file, and prints its path (exit 0; 1 when refused, with the message; 2 otherwise)"},
        {Cobranca, "Boletos em formulário", "ex_imprime_boletos_nota_saida_*", openBoletoNotaSaida, "boletos-nota",
         runBoletosNota,
         "EDICAO PRIMEIRO TITULO...  prints the slips of the titles (keys) on the forms of the edition (brasil, bradesco, "
         "credinosp, real, morquel) from the first number to the printer of FORMS PRINTER, stores their numbers and prints "
         "each page as text (exit 0; 2 on a bad argument, an edition this build lacks or an error, with its cause)"},
        {Cobranca, "Geração de boletos", nullptr, nullptr, "boletos", runBoletos,
         "TITULO...  generates the boletos of the receivable titles (keys) as the receivable-title screens do: "
         "our number, PDF, stored boleto and payer's e-mail per title, then the merged file handed to the printer, "
         "copied into BOLETO FOLDER (else boletos/ of the working folder); messages and warnings are "
         "printed, and each title's our number and typeable line (exit 0; 1 when the run stopped with a message, "
         "2 on a bad argument or an error)"},
        {Cobranca, "Boleto de demonstração", nullptr, openBoletoDemo, "boleto", runBoletoDemo,
         "FILE [I|V]  writes the boleto PDF of a title description (NAME=value lines; the demo's are boleto/341.txt, "
         "021.txt, 104.txt and 399.txt beside the demo database) into the private temporary folder and prints its path; "
         "I then prints it on the default printer, V reports the preview (exit 0; 2 with the cause)"},
        {Pagamentos, "Aprovar pagamento...", nullptr, openApprovePayments, "aprova-pagamento", runApprovePayments,
         "CONTA DD/MM/AAAA ID...  approves the payment instructions (ID_TITULO_PAGAR_MODALIDADE) into one electronic-payment "
         "batch of the account (SEQUENCIAL_CONTA_CORRENTE) for the date and prints the batch (exit 0; 2 when an instruction "
         "is refused, naming it and why, nothing written)"},
        {Pagamentos, "Enviar ao banco", "ex_gera_pagamento_eletronico_*", openSendToBank, "remessa", runSendPaymentBatch,
         "SEQUENCIAL  sends an approved payment batch to its bank: writes the remittance file into the account's "
         "remittance folder and marks the batch sent (exit 0; 1 when the job stopped, 2 on an error)"},
        {Pagamentos, "Processar retorno", "ex_processar_retorno_*", openProcessReturn, "retorno", runProcessReturn,
         "BANK|EXPORT FILE  reads a payment return file through the bank's return routine (or the return export "
         "named) and prints its rows (exit 0; 1 when the reader refused the file, 2 on a bad argument or an error)"},
        // No screen of the product makes a boleto collection: the engine's files are a batch command only.
        {Cobranca, "Arquivos de cobrança (remessa e retorno)", nullptr, nullptr, "cobranca", runCobranca,
         "remessa CNAB240|CNAB400 SAIDA TITULO... | retorno ARQUIVO  writes the collection remittance of the demo "
         "boleto titles (boleto/*.txt) to SAIDA, or reads a collection return (cobranca/*.RET), and prints the "
         "collection's report (exit 0; 1 when the bank wrote or read nothing, 2 on a bad argument or an error)"},
        {Cobranca, "Registrar boletos no serviço", nullptr, nullptr, "registra-boletos", runRegistraBoletos,
         "TITULO...  registers the receivable titles with the boleto-registration service (settings SERVICO_BOLETO_*), "
         "stores each boleto's PDF on its title and saves the print batch as MARVOLTEPlugBoleto.pdf in BOLETO FOLDER, "
         "else in boletos/ beside the database file, of the current folder on a server database (exit 0; 1 when stopped with a message, a missing setting too; 2 on an error)"},
        {Liquidacoes, "Cancelamento de liquidação de títulos", "Ex_F_Cancelamento_Liquidacao_Titulo", openScreenExport, nullptr,
         nullptr, nullptr},
        {Ajuda, "Sobre o módulo", nullptr, openAboutModule, "exports", runListExports,
         "lists the library's entry points and which this build has"},
    };
    // The table is static and built on the first call. The window's actions keep references into
    // it, so its entries must stay where they are.
    return entries;
}

const QStringList& financeAreas()
{
    // The order here is the order of the menus. Integrações has no line in moduleEntries(), so the
    // window shows it disabled.
    static const QStringList areas{
        QStringLiteral("Contas a Receber"),  QStringLiteral("Contas a Pagar"),
        QStringLiteral("Cobrança"),          QStringLiteral("Pagamentos Eletrônicos"),
        QStringLiteral("Recebimentos e Liquidações"), QStringLiteral("Devoluções"),
        QStringLiteral("Integrações"),
    };
    return areas;
}

QStringList entryExports(const ModuleEntry& entry)
{
    QStringList names;
    // An entry without an export and an export unknown to the table both give an empty list;
    // exportsPresent() tells them apart by testing for null first.
    if (!entry.exportName)
        return names;
    QString pattern = QString::fromLatin1(entry.exportName);
    // ex_processar_retorno_* becomes the prefix ex_processar_retorno_ and picks every table name
    // that starts so; without the star the whole name has to match. Case counts in both.
    const bool prefix = pattern.endsWith(u'*');
    if (prefix)
        pattern.chop(1);
    for (const ExportEntry& e : ExportTable) {
        const QString name = QString::fromLatin1(e.name);
        if (prefix ? name.startsWith(pattern) : name == pattern)
            names << name;
    }
    return names;
}

namespace {

bool exportsPresent(const HostSession& session, const ModuleEntry& entry)
{
    // Entries without an export count as present; the doors they may use are looked up only when
    // they run.
    if (!entry.exportName)
        return true;
    // One member of a family is enough: the slip entry is enabled when the library has a single
    // edition of the forms. The names it lacks give null when the screen asks for them.
    for (const QString& name : entryExports(entry))
        if (session.available(name.toLatin1().constData()))
            return true;
    return false;
}

} // namespace

bool entryAvailable(const HostSession& session, const ModuleEntry& entry)
{
    // The opener is tested first: a batch-only line is never available to the menu, even when its
    // exports are present.
    return entry.open && exportsPresent(session, entry);
}

QString batchOnlyTip(const HostSession& session, const ModuleEntry& entry)
{
    // An empty answer makes the window fall back to NotAvailableTip. Among others it covers lines
    // without a command and lines whose exports the library lacks.
    if (entry.open || !entry.batch || !entry.run || !entry.batchHelp || !exportsPresent(session, entry))
        return {};
    // The help starts with the arguments, their forms apart by " | ", and the description after two blanks.
    const QString help = QString::fromUtf8(entry.batchHelp);
    // For cobranca this leaves "remessa CNAB240|CNAB400 SAIDA TITULO... | retorno ARQUIVO".
    // Without a double blank indexOf() gives -1 and left() returns the whole text.
    const QString usage = help.left(help.indexOf(QStringLiteral("  ")));
    QString tip = QStringLiteral("Sem tela: execute pela linha de comando");
    // The split needs blanks around the bar, so cobranca gives two command lines and
    // CNAB240|CNAB400 stays together in the first.
    for (const QString& form : usage.split(QStringLiteral(" | ")))
        tip += QStringLiteral("\nquira_erp --batch ") + QString::fromLatin1(entry.batch) + u' ' + form.trimmed();
    return tip;
}

} // namespace quira::erp
