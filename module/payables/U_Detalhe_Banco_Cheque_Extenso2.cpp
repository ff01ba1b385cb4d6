/*
 * Same shared position form, here tied to LINHA_EXTENSO2 and COLUNA_EXTENSO2, so the second line
 * is placed independently of the first.
 */
#include "module/payables/U_Detalhe_Banco_Cheque_Extenso2.h"

namespace quira {

TF_Detalhe_Banco_Cheque_Extenso2::TF_Detalhe_Banco_Cheque_Extenso2(QObject* owner)
    : TF_Detalhe_Banco_Cheque_Posicao(owner, QStringLiteral("F_Detalhe_Banco_Cheque_Extenso2"), QStringLiteral("TF_Detalhe_Banco_Cheque_Extenso2"),
                                      QString::fromUtf8("Detalhes do Extenso 2..."), "LINHA_EXTENSO2", "COLUNA_EXTENSO2")
{
}

} // namespace quira
