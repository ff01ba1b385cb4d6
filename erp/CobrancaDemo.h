#pragma once
// "cobranca": the boleto engine's collection files tried from the host, since no screen of the
// product makes a collection.
//
//   cobranca remessa CNAB240|CNAB400 SAIDA TITULO...   the demo titles (NAME=value files) as one
//                                                      collection, its remittance written to SAIDA
//   cobranca retorno ARQUIVO                           a collection return file read
//
// Both print the collection's report. Exit 0 when the bank wrote or read the file, 1 when it
// answered false (a bank whose class writes or reads nothing, a return of two lines or fewer),
// 2 with the cause on a bad argument or an error. A relative TITULO or ARQUIVO that is not in the
// current folder is looked for beside the database, where the demo puts its files (cobranca/).

#include "erp/HostSession.h"

#include <QStringList>
#include <QTextStream>

namespace quira::erp {

int runCobranca(HostSession& session, const QStringList& arguments, QTextStream& out);

} // namespace quira::erp
