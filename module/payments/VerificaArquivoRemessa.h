#pragma once
// The written-file checker: reads a remittance file back and checks the width of every line,
// the file and first lote headers, the trailer and the line count, the number of item records
// and the total amount, by the batch's bank and the bank's layout name. Pure: the caller shows
// the messages, in order, and marks the job failed when there is any.

#include "module/payments/LeiauteRemessa.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace quira::payments {

struct DadosVerificacao {
    int codigoBanco = 0;        // Q_Pagamento.CODIGO_BANCO
    QString leiaute;            // Q_Pagamento.LEIAUTE_PAGFOR ("CNAB 240", ...)
    TotaisRemessa totais;
};

struct ResultadoVerificacao {
    QStringList mensagens;                 // every fault, in the order found
    // A position that should hold a number and does not ends the check; the caller raises it
    // as a conversion error after the messages found before it.
    std::optional<QString> erroConversao;
    bool aprovado() const { return mensagens.isEmpty() && !erroConversao; }
};

// The width every line of the bank's file must have: 0 when the bank and layout are unknown
// (every line then fails); -1 for bank 745, whose lines are measured by their kind.
int LarguraRegistro(int codigoBanco, const QString& leiaute);

// The file's bytes as written (Windows-1252; lines end at CR LF, CR or LF).
ResultadoVerificacao VerificaArquivoRemessa(const QByteArray& conteudo, const DadosVerificacao& dados);

} // namespace quira::payments
