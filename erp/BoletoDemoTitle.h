#pragma once
// Boleto titles described in plain text, for the host's demo commands that stand in for the boleto
// issuing (the real issuing fills titles from receivable titles in the database).
//
// One "NAME=value" per line, NAME being the title's property path as the engine names it:
//
//   # comment; blank lines are skipped
//   NossoNumero=12345678
//   DataVencimento=20/12/2026                 dates dd/mm/yyyy; empty: not set
//   ValorDocumento=1.234,50                   amounts with Brazilian separators
//   AceiteDocumento=adNao                     enumerations by their names
//   Instrucoes=NAO RECEBER APOS 30 DIAS       each Instrucoes line adds one instruction line
//   Cedente.ContaBancaria.Banco.Codigo=341
//   Sacado.Endereco.CEP=01310100
//
// People are Cedente, Sacado and SacadoAvalista (TipoInscricao, NumeroCPFCGC, Nome, RazaoSocial,
// EnderecoCedente, Endereco.*, ContaBancaria.*); the beneficiary also has its codes (CodigoCedente,
// CodigoConvenio, ...). A name given twice keeps its last value (but Instrucoes). Files are UTF-8.

#include "module/boleto/Cobranca.h"

#include <QString>
#include <QStringList>

namespace quira::erp {

// Fills `titulo` from the description text; `origem` names it in messages. Throws
// quira::Exception naming the origin, the line and the cause (an unknown name, a line without
// "=", a value that is not a date, amount, number or one of the enumeration's names); the title
// is then left as it was.
void readDemoTitleText(const QString& texto, const QString& origem, boleto::TCobTitulo& titulo);

// Reads the file (UTF-8, at most 64 KiB) and fills `titulo` as above; a file that cannot be read
// is refused naming it.
void readDemoTitle(const QString& caminho, boleto::TCobTitulo& titulo);

// The names a description may use, sorted (for messages and documentation).
QStringList demoTitleNames();

} // namespace quira::erp
