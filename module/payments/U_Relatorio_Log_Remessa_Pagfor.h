#pragma once
// The remittance inconsistency report "Inconsistências Arquivo Remessa Pag-For": every row of the
// session's log QUIRA_FIN.LOG_REMESSA_PAGFOR with the title's number and the supplier's name, under
// three header labels (company, payment date, batch number), on the default report page (logo and
// title above, product line, printing time and page number below).
//
// How it reaches the user is a setting of the application: a preview window by default, a message
// with the report as text when the program runs without a display (its dialogs service prints it);
// a caller may install its own presentation.

#include "module/forms/U_Relatorio_Default.h"
#include "platform/report/DataSource.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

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

} // namespace quira::payments

namespace quira {

// The report page: the default page's title (QRLabel1), the three header labels and the column
// headings "Chave", "Título", "Fornecedor", "Observação" above every page's lines, and one detail
// line per log row.
class TF_Relatorio_Log_Remessa_Pagfor : public TF_Relatorio_Default {
public:
    explicit TF_Relatorio_Log_Remessa_Pagfor(QObject* owner = nullptr,
                                             const QString& name = QStringLiteral("F_Relatorio_Log_Remessa_Pagfor"));

    report::Band* ColumnHeaderBand1 = nullptr;
    report::Label* QRLabel_Empresa = nullptr;
    report::Label* QRLabel_Data_Pagamento = nullptr;
    report::Label* QRLabel_Numero_Pagamento = nullptr;
    report::Band* DetailBand1 = nullptr;

    // Fills the labels and the lines (Q_Relatorio's rows).
    void Preenche(const payments::RelatorioLogRemessa& relatorio);

private:
    report::MemoryDataSource Q_Relatorio;
};

} // namespace quira

namespace quira::payments {

// The report page filled with the report's labels and lines.
std::unique_ptr<TF_Relatorio_Log_Remessa_Pagfor> MontaRelatorioLogRemessa(const RelatorioLogRemessa& relatorio);

using ApresentacaoRelatorioLogRemessa = std::function<void(const RelatorioLogRemessa&)>;
// Replaces how the report is shown (null: the preview window again); returns the one replaced.
ApresentacaoRelatorioLogRemessa DefineApresentacaoRelatorioLogRemessa(ApresentacaoRelatorioLogRemessa apresentacao);
// Shows the report the way the application asked for.
void ApresentaRelatorioLogRemessa(const RelatorioLogRemessa& relatorio);

} // namespace quira::payments
