/*
 * Sets up the shared position form for the due-date columns and adds one more input, the printed
 * text.
 */
#include "module/payables/U_Detalhe_Banco_Cheque_Vencimento.h"

namespace quira {

TF_Detalhe_Banco_Cheque_Vencimento::TF_Detalhe_Banco_Cheque_Vencimento(QObject* owner)
    : TF_Detalhe_Banco_Cheque_Posicao(owner, QStringLiteral("F_Detalhe_Banco_Cheque_Vencimento"),
                                      QStringLiteral("TF_Detalhe_Banco_Cheque_Vencimento"), QStringLiteral("Detalhes Vencimento"),
                                      "LINHA_VENCIMENTO", "COLUNA_VENCIMENTO")
{
    // Assigned in the body because the member belongs to the base, whose constructor has already
    // run.
    focaLinha_ = false;
    auto* l = new ui::TLabel(Panel1, QStringLiteral("Label_Descricao"), QString::fromUtf8("Descrição"));
    l->SetBounds(12, 75, 95, 16);
    DBEdit1 = new ui::TDBEdit(Panel1, QStringLiteral("DBEdit1"));
    DBEdit1->SetBounds(110, 72, 180, 22);
    // The text is edited through the data source that banco() returns.
    DBEdit1->SetDataSource(banco());
    DBEdit1->SetDataField(QStringLiteral("DESCRICAO_VENCIMENTO"));
}

} // namespace quira
