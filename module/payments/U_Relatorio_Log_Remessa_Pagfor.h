#pragma once
// The remittance inconsistency report "Inconsistências Arquivo Remessa Pag-For": every row of the
// session's log QUIRA_FIN.LOG_REMESSA_PAGFOR with the title's number and the supplier's name, under
// three header labels (company, payment date, batch number).
//
// How it reaches the user is a setting of the application: a preview window by default, a message
// with the report as text when the program runs without a display (its dialogs service prints it);
// a caller may install its own presentation.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace quira::report {
class Report;
class MemoryDataSource;
} // namespace quira::report

namespace quira::payments {

struct LinhaLogRemessa {
    double sequencialTitulo = 0;   // SEQUENCIAL_TITULO_PAGAR ("Chave")
    QString numeroTitulo;          // NUMERO_TITULO ("Título"), empty for a transfer
    double codigoFornecedor = 0;   // CODIGO_FORNECEDOR ("Fornecedor")
    QString razaoSocial;           // RAZAO_SOCIAL, empty for a transfer
    QString observacao;            // OBSERVACAO ("Observação")
};

struct RelatorioLogRemessa {
    QString titulo = QStringLiteral("Inconsistências Arquivo Remessa Pag-For");
    QString empresa;          // "Empresa: " + company
    QString dataPagamento;    // "Data Pagamento: " + dd/mm/yyyy
    QString numeroPagamento;  // "Número Pagamento: " + batch key
    std::vector<LinhaLogRemessa> linhas;
};

// The log rows of this session (Q_Relatorio), under the three header labels already filled.
void LeLogRemessa(RelatorioLogRemessa& relatorio);

// The report as plain lines, for a host without a display.
QString TextoRelatorioLogRemessa(const RelatorioLogRemessa& relatorio);

// The banded report (title, header labels, column headings "Chave", "Título", "Fornecedor",
// "Observação", one detail line per log row). The data source must outlive the report.
std::unique_ptr<report::Report> MontaRelatorioLogRemessa(const RelatorioLogRemessa& relatorio,
                                                         report::MemoryDataSource& dados);

using ApresentacaoRelatorioLogRemessa = std::function<void(const RelatorioLogRemessa&)>;
// Replaces how the report is shown (null: the preview window again); returns the one replaced.
ApresentacaoRelatorioLogRemessa DefineApresentacaoRelatorioLogRemessa(ApresentacaoRelatorioLogRemessa apresentacao);
// Shows the report the way the application asked for.
void ApresentaRelatorioLogRemessa(const RelatorioLogRemessa& relatorio);

} // namespace quira::payments
