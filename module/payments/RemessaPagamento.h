#pragma once
// The payment remittance job that every bank layout runs in, and the routines the host's password
// screen carries for it:
//
//   1. empty this session's inconsistency log; re-read the batch's items;
//   2. check every item (settled title, supplier's CNPJ/CPF when the configuration asks, the
//      layout's own checks), logging each failure; with any failure show the inconsistency
//      report, then "Envio do arquivo cancelado !", and stop;
//   3. name the file "PG" + today's day and month + the payment date's next number + extension
//      in the account's remittance folder, asking for another name while that file exists;
//   4. write the records into a temporary file of that folder and move it to its name only when
//      complete, never over a file that appeared meanwhile; an error while writing removes the
//      temporary file and reaches the caller with its cause;
//   5. read the file back through the checker; when it finds nothing, advance the account's
//      remittance counter, store the file name and mark the batch sent, in one transaction, and
//      tell the user the file was generated.

#include "module/payments/LeiauteRemessa.h"

#include <QString>

namespace quira {
class TF_Enviar_Pagamento_Banco;
class TF_Enviar_Pagamento_Banco_Senha;
} // namespace quira

namespace quira::payments {

// The state one job shares with the checker.
struct EstadoRemessa {
    QString arquivoRemessa;          // ArquivoRemessa: the path of the file written
    int erroRemessa = 0;             // ErroRemessa: 0 while nothing went wrong
    double qtdeTitulosGerados = 0;   // QtdeTitulosGerados: item records written
};
EstadoRemessa& EstadoRemessaAtual();

// --- routines of the password screen ---
// One row of this session's inconsistency log.
void GravaLogRemessa(TF_Enviar_Pagamento_Banco_Senha& senha, const QString& mensagem, double sequencialTitulo,
                     double codigoFornecedor);
QString CompletaZerosEsquerda(const TF_Enviar_Pagamento_Banco_Senha& senha, const QString& texto, int largura);
QString CompletaEspacosDireita(const TF_Enviar_Pagamento_Banco_Senha& senha, const QString& texto, int largura);
// Reads the file of the job back and shows every fault found (information boxes), marking the job
// failed; a number that cannot be read ends it with a conversion error (EConvertError).
void ValidaArquivoRemessa(TF_Enviar_Pagamento_Banco_Senha& senha, TF_Enviar_Pagamento_Banco& tela);

// The folder and the file name joined with one separator.
QString JuntaCaminho(const QString& pasta, const QString& nome);

// Runs one job of a layout for the current batch of the remittance screen.
void ExecutaRemessa(LeiauteRemessa& leiaute, TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha);

// The body of ex_gera_pagamento_eletronico_itau.
void GeraPagamentoEletronicoItau(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha);

} // namespace quira::payments
