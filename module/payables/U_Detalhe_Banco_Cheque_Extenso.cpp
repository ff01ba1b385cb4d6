/*
 * Points the shared position form at LINHA_EXTENSO1 and COLUNA_EXTENSO1 and gives it its caption,
 * adding no controls or behaviour of its own.
 */
#include "module/payables/U_Detalhe_Banco_Cheque_Extenso.h"

namespace quira {

TF_Detalhe_Banco_Cheque_Extenso::TF_Detalhe_Banco_Cheque_Extenso(QObject* owner)
    : TF_Detalhe_Banco_Cheque_Posicao(owner, QStringLiteral("F_Detalhe_Banco_Cheque_Extenso"), QStringLiteral("TF_Detalhe_Banco_Cheque_Extenso"),
                                      QString::fromUtf8("Detalhes do Extenso 1..."), "LINHA_EXTENSO1", "COLUNA_EXTENSO1")
{
}

} // namespace quira
