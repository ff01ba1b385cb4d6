#pragma once
// The check request of payable titles (TF_Relatorio_Solicitacao_Cheque, A4 portrait): the titles
// the list's hidden "Solicitação de C&heque" prints for the treasury to issue their checks, each with
// its supplier, due date, value, late interest to today and discount. Once printed, the titles
// are marked (PEDIDO_CHEQUE 1); a print that failed or was cancelled marks nothing.

#include "platform/db/Query.h"
#include "platform/report/DatasetSource.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"

#include <QList>
#include <QObject>
#include <functional>

namespace quira {

class TF_Relatorio_Solicitacao_Cheque : public QObject {
public:
    explicit TF_Relatorio_Solicitacao_Cheque(QObject* owner = nullptr);

    db::Query* Q_Relatorio = nullptr;
    report::Report& QuickRep() { return report_; }

    // Reads the titles of these keys (bound one by one).
    void Prepara(const QList<double>& chaves);
    const report::Document& Paginas();

private:
    report::Report report_;
    report::DatasetSource fonte_;
};

// Where the request's pages go once the print dialog was confirmed: the printer it chose, unless
// replaced (the host's job writes a PDF; tests stand in for the printer). Throws when the printer
// refuses the job.
using ImpressoraSolicitacao = std::function<void(const report::Document&, const ui::TPrintSetup&)>;
ImpressoraSolicitacao& ImpressoraSolicitacaoCheque();

// Prints the request of the titles and then marks them requested in one transaction; nothing is
// marked when printing fails. Nothing happens for no key.
void SolicitaCheque(const QList<double>& chaves, const ui::TPrintSetup& impressora);

// The host's job "pedido-cheque PDF CHAVE...": the request of those titles written to the PDF, then
// the titles marked. Exit 0; 1 when refused (with the message); 2 otherwise.
int PedidoCheque(const QStringList& argumentos, QTextStream& out);

} // namespace quira
