/*
 * Only supplies the base position form with its names, caption and the LINHA_DATA and COLUNA_DATA
 * fields; all behaviour is inherited.
 */
#include "module/payables/U_Detalhe_Banco_Cheque_Data.h"

namespace quira {

TF_Detalhe_Banco_Cheque_Data::TF_Detalhe_Banco_Cheque_Data(QObject* owner)
    : TF_Detalhe_Banco_Cheque_Posicao(owner, QStringLiteral("F_Detalhe_Banco_Cheque_Data"), QStringLiteral("TF_Detalhe_Banco_Cheque_Data"),
                                      QString::fromUtf8("Detalhes da Cidade e Data..."), "LINHA_DATA", "COLUNA_DATA")
{
}

} // namespace quira
