#pragma once
// The bank's side of a boleto collection, for tests and for the demo's return files: a return made
// from a remittance as the bank would answer it, every title of the remittance answered once.

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace quira::test {

// What the bank says of one title. Amounts are in cents.
struct RespostaTitulo {
    QString ocorrencia;   // the return's occurrence code, as many digits as its field
    QDate credito;        // not set: written as zeros
    qint64 juros = 0;
    qint64 despesa = 0;
};

// CNAB 400 of banks 341 and 653: header "02RETORNO01COBRANCA" with the remittance's name, bank,
// date and `numeroArquivo`; one detail per remittance detail (beneficiary, account, your and our
// numbers, wallet, amount, species and payer's name copied from it); a trailer. `respostas` goes
// with the details in order; a title without one is answered "02" (registration confirmed).
QStringList RetornoCNAB400Itau(const QStringList& remessa, int numeroArquivo,
                               const std::vector<RespostaTitulo>& respostas = {});

// CNAB 240 of bank 104: the file header with 143/1 "2", a batch header "T01" carrying the file
// number and date of the remittance's batch header, a T and a U segment per P and Q pair (our
// number, your number, due date, amount and payer copied), the two trailers.
QStringList RetornoCNAB240Caixa(const QStringList& remessa, const std::vector<RespostaTitulo>& respostas = {});

} // namespace quira::test
