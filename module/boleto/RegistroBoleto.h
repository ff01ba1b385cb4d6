#pragma once
// The stored boletos of receivable titles: every issued boleto is kept as its finished PDF in
// QUIRA_FIN.TITULO_RECEBER_BOLETO (or on its credit-bureau item), so that it can be opened,
// printed or e-mailed again without being generated a second time.

#include "module/boleto/InstrucoesBoleto.h"
#include "platform/base/Currency.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace quira::boleto {

struct BoletoGerado {
    QString caminhoPdf;            // the PDF the engine wrote
    QString origem;                // "M" financial screens, "A" sales and invoicing
    QStringList mensagemCompleta;  // the instruction text as laid out on the slip
    QString localPagamento;
    std::array<QString, 8> linhasInstrucao;
    QString linhaDigitavel;
    QString justificativa;
    Currency valorBoleto;
    double sequencialTitulo = 0;
};

// Stores one generated boleto on "Data_Base": on the credit-bureau item when `idSerasaPefinItem`
// is not 0, else as a new row of the title plus the title's typeable line. Opens no transaction
// and commits nothing; a database or file error reaches the caller.
bool GravaBoletoGerado(const BoletoGerado& boleto, double idSerasaPefinItem);

// The newest stored boleto of the title written into the private temporary folder; "" when the
// title has none, that row holds no file, or the file cannot be written.
QString CarregarBoleto(double sequencialTitulo);
bool ExisteBoletoTitulo(double sequencialTitulo);

// "Tit" + the title key + the digits of the workstation's "dd/mm/yyyy hh:nn:ss" + ".pdf".
QString NomeArquivoBoleto(double sequencialTitulo);

// A stored name reduced to a plain file name: path separators and control characters become "_",
// and ".pdf" is appended unless the name already ends in it (any case). A name from the database
// never chooses the folder a file goes to.
QString NomeArquivoPdfSeguro(const QString& nome);

// Runs `passo` in a transaction on "Data_Base" (joining one the caller left open) and commits it;
// on an error rolls back and raises the error again.
void ExecutaConfirmando(const std::function<void()>& passo);

// Draws the title's our number on the server (quira_fin.pkg_titulo_receber.geranossonumero) and
// commits it, together with a transaction the caller had open; on an error rolls back and raises.
// The title's NUMERO_TITULO_BANCO as text afterwards, "" for null.
QString ObtemNossoNumero(double sequencialTitulo);

} // namespace quira::boleto
