#include "erp/ModuleEntries.h"

#include "erp/BatchCommands.h"
#include "erp/MainWindow.h"
#include "erp/SendToBank.h"
#include "erp/objects/HostInterface.h"
#include "platform/ui/Forms.h"

namespace quira::erp {

namespace {

// A screen export: the module creates and shows its screen modally and frees it afterwards.
void openScreenExport(HostSession& session, const ModuleEntry& entry, QWidget* parent)
{
    auto screen = session.entryAs<ScreenExport>(entry.exportName);
    if (!screen)
        return;
    try {
        screen(nullptr, true);
    } catch (...) {
        ui::Application().HandleException(parent);
    }
}

constexpr const char* Receber = "Financeiro/Contas a Receber";
constexpr const char* Pagar = "Financeiro/Contas a Pagar";
constexpr const char* Cobranca = "Financeiro/Cobrança";
constexpr const char* Pagamentos = "Financeiro/Pagamentos Eletrônicos";
constexpr const char* Retornos = "Financeiro/Pagamentos Eletrônicos/Processar retorno";
constexpr const char* Liquidacoes = "Financeiro/Recebimentos e Liquidações";
constexpr const char* Ajuda = "Ajuda";

} // namespace

const std::vector<ModuleEntry>& moduleEntries()
{
    // Exports whose host screen or object this host does not have yet have no opener.
    static const std::vector<ModuleEntry> entries{
        {Receber, "Imprimir duplicatas (Gruvandale)", "ex_impressao_duplicata_gruvandale", nullptr, nullptr, nullptr, nullptr},
        {Receber, "Imprimir duplicatas (Pelquinza)", "ex_impressao_duplicata_pelquinza", nullptr, nullptr, nullptr, nullptr},
        {Pagar, "Impressão de cheques", "ex_impressao_cheque_ferlamo", openScreenExport, nullptr, nullptr, nullptr},
        {Cobranca, "Imprimir boletos - Banco do Brasil", "ex_imprime_boletos_nota_saida_banco_do_brasil", nullptr, nullptr, nullptr,
         nullptr},
        {Cobranca, "Imprimir boletos - Bradesco", "ex_imprime_boletos_nota_saida_bradesco", nullptr, nullptr, nullptr, nullptr},
        {Cobranca, "Imprimir boletos - Credinosp", "ex_imprime_boletos_nota_saida_credinosp", nullptr, nullptr, nullptr, nullptr},
        {Cobranca, "Imprimir boletos - Real", "ex_imprime_boletos_nota_saida_real", nullptr, nullptr, nullptr, nullptr},
        {Cobranca, "Imprimir boletos (Morquel)", "ex_impressao_boleto_morquel", nullptr, nullptr, nullptr, nullptr},
        {Pagamentos, "Enviar ao banco", "ex_gera_pagamento_eletronico_*", openSendToBank, "remessa", runSendPaymentBatch,
         "SEQUENCIAL  sends an approved payment batch to its bank: writes the remittance file into the account's "
         "remittance folder and marks the batch sent (exit 0; 1 when the job stopped, 2 on an error)"},
        {Retornos, "Banco do Brasil", "ex_processar_retorno_brasil", nullptr, nullptr, nullptr, nullptr},
        {Retornos, "Bradesco", "ex_processar_retorno_bradesco", nullptr, nullptr, nullptr, nullptr},
        {Retornos, "Bradesco CNAB 240", "ex_processar_retorno_bradescocnab240", nullptr, nullptr, nullptr, nullptr},
        {Retornos, "CNAB 240", "ex_processar_retorno_cnab240", nullptr, nullptr, nullptr, nullptr},
        {Retornos, "HSBC", "ex_processar_retorno_hsbc", nullptr, nullptr, nullptr, nullptr},
        {Retornos, "Itaú", "ex_processar_retorno_itau", nullptr, nullptr, nullptr, nullptr},
        {Retornos, "Real", "ex_processar_retorno_real", nullptr, nullptr, nullptr, nullptr},
        {Retornos, "Safra", "ex_processar_retorno_safra", nullptr, nullptr, nullptr, nullptr},
        {Retornos, "Santander", "ex_processar_retorno_santander", nullptr, nullptr, nullptr, nullptr},
        {Retornos, "Unibanco", "ex_processar_retorno_unibanco", nullptr, nullptr, nullptr, nullptr},
        {Liquidacoes, "Cancelamento de liquidação de títulos", "Ex_F_Cancelamento_Liquidacao_Titulo", openScreenExport, nullptr,
         nullptr, nullptr},
        {Ajuda, "Sobre o módulo", nullptr, openAboutModule, "exports", runListExports,
         "lists the library's entry points and which this build has"},
    };
    return entries;
}

const QStringList& financeAreas()
{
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
    if (!entry.exportName)
        return names;
    QString pattern = QString::fromLatin1(entry.exportName);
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

bool entryAvailable(const HostSession& session, const ModuleEntry& entry)
{
    if (!entry.open)
        return false;
    if (!entry.exportName)
        return true;
    for (const QString& name : entryExports(entry))
        if (session.available(name.toLatin1().constData()))
            return true;
    return false;
}

} // namespace quira::erp
