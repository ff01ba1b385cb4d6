#pragma once
// The statements of the boleto e-mail: the title's notification data (one row when the title's
// company sends boleto e-mails) and the party's financial addresses.

#include <QStringList>

namespace quira {

QStringList ConsultaDadosEmail();       // parameter SEQUENCIAL_TITULO_RECEBER
QStringList ConsultaEmailsEntidade();   // parameter id_entidade

} // namespace quira
