#pragma once
// The payment remittance job that every bank layout runs in, and the routines the host's password
// screen carries for it:
//
//   1. empty this session's inconsistency log; re-read the batch's items;
//   2. check every item (settled title, supplier's CNPJ/CPF when the configuration asks, the
//      layout's own checks), logging each failure; with any failure show the inconsistency
//      report, then "Envio do arquivo cancelado !", and stop;
//   3. name the file "PG" + today's day and month + the payment date's next number + extension
//      in the account's remittance folder (which must exist), asking for another name while that
//      file exists;
//   4. write the records into a hidden temporary file of that folder, its data on disk; an error
//      while writing removes it and reaches the caller with its cause;
//   5. read the temporary file back through the checker; a file it refuses is removed;
//   6. publish: mark the batch sent (only while it is still approved: else say another
//      workstation sent it and stop), advance the account's remittance counter and store the file
//      name, then give the file its name, never over a file that appeared meanwhile, put the
//      folder's entry on disk and commit; whatever fails leaves neither a published file nor a
//      batch marked sent; then tell the user the file was generated.

#include "module/payments/LeiauteRemessa.h"

#include <QString>
#include <functional>

namespace quira {
class TF_Enviar_Pagamento_Banco;
class TF_Enviar_Pagamento_Banco_Senha;
} // namespace quira

namespace quira::payments {

// The state one job shares with the checker.
struct EstadoRemessa {
    QString arquivoRemessa;          // ArquivoRemessa: the path of the file written (and read back)
    QString nomeArquivo;             // the path the file is published under, the one messages give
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

// The folder and the file name joined with one '/'. A folder text written as the product stores
// it on Windows ("C:\QUIRA\REMESSA\") is no folder here: its backslashes never become part of
// a file name.
QString JuntaCaminho(const QString& pasta, const QString& nome);
// A bank-file folder as stored is usable when it names an existing directory.
bool PastaArquivoBancoExiste(const QString& pasta);

// Durability of a published file: its data reaches the disk before it takes its name, the
// folder's entry after, both before the batch's post-steps commit. Each throws EInOutError,
// naming `nome` (the file's final name) or the folder, when the system refuses.
void SincronizaArquivo(int descritor, const QString& nome);
void SincronizaPasta(const QString& pasta);
// The routines the job calls, replaceable so that a test can watch their order or make them
// fail; an empty member stands for the routine above. Returns the previous pair.
struct SincronizacaoDisco {
    std::function<void(int descritor, const QString& nome)> arquivo;
    std::function<void(const QString& pasta)> pasta;
};
SincronizacaoDisco DefineSincronizacao(SincronizacaoDisco sincronizacao);

// Runs one job of a layout for the current batch of the remittance screen.
void ExecutaRemessa(LeiauteRemessa& leiaute, TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha);

// The body of ex_gera_pagamento_eletronico_itau.
void GeraPagamentoEletronicoItau(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha);
// The body of ex_gera_pagamento_eletronico_brasil.
void GeraPagamentoEletronicoBrasil(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha);
// The body of ex_gera_pagamento_eletronico_santander.
void GeraPagamentoEletronicoSantander(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha);
// The body of ex_gera_pagamento_eletronico_real.
void GeraPagamentoEletronicoReal(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha);
// The body of ex_gera_pagamento_eletronico_cnab240.
void GeraPagamentoEletronicoCNAB240(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha);
// The body of ex_gera_pagamento_eletronico_hsbc.
void GeraPagamentoEletronicoHSBC(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha);
// The body of ex_gera_pagamento_eletronico_safra.
void GeraPagamentoEletronicoSafra(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha);
// The body of ex_gera_pagamento_eletronico_unibanco.
void GeraPagamentoEletronicoUnibanco(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha);
// The body of ex_gera_pagamento_eletronico_citibank.
void GeraPagamentoEletronicoCitiBank(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha);
// The body of ex_gera_pagamento_eletronico_bradesco (the PAGFOR layout).
void GeraPagamentoEletronicoBradesco(TF_Enviar_Pagamento_Banco** tela, TF_Enviar_Pagamento_Banco_Senha* senha);

} // namespace quira::payments
