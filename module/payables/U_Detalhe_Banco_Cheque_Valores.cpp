/*
 * Hands the shared position form its names, its caption and the columns LINHA_VALOR and
 * COLUNA_VALOR, adding no behaviour of its own.
 */
#include "module/payables/U_Detalhe_Banco_Cheque_Valores.h"

namespace quira {

TF_Detalhe_Banco_Cheque_Valores::TF_Detalhe_Banco_Cheque_Valores(QObject* owner)
    : TF_Detalhe_Banco_Cheque_Posicao(owner, QStringLiteral("F_Detalhe_Banco_Cheque_Valores"), QStringLiteral("TF_Detalhe_Banco_Cheque_Valores"),
                                      QString::fromUtf8("Detalhes do Valor..."), "LINHA_VALOR", "COLUNA_VALOR")
{
}

} // namespace quira
