/*
 * Binds the shared position form to LINHA_NOMINAL and COLUNA_NOMINAL; the constructor arguments
 * are all that sets it apart.
 */
#include "module/payables/U_Detalhe_Banco_Cheque_Nominal.h"

namespace quira {

TF_Detalhe_Banco_Cheque_Nominal::TF_Detalhe_Banco_Cheque_Nominal(QObject* owner)
    : TF_Detalhe_Banco_Cheque_Posicao(owner, QStringLiteral("F_Detalhe_Banco_Cheque_Nominal"), QStringLiteral("TF_Detalhe_Banco_Cheque_Nominal"),
                                      QString::fromUtf8("Detalhes do Nominal..."), "LINHA_NOMINAL", "COLUNA_NOMINAL")
{
}

} // namespace quira
