/*
 * Builds a small filter dialog around one numeric field and, on OK, stores the number before
 * handing over to the base filter's OK handling. Confirmado starts false, so a dialog left any
 * other way leaves it false.
 */
#include "module/bank_returns/U_Impressao_Cheque_Ferlamo_Numero.h"

#include "platform/ui/StdCtrls.h"

#include <QHBoxLayout>
#include <cmath>

namespace quira {

TF_Impressao_Cheque_Ferlamo_Numero::TF_Impressao_Cheque_Ferlamo_Numero(QObject* owner)
    : TFilter(owner, QStringLiteral("F_Impressao_Cheque_Ferlamo_Numero"),
              forms::FormClass(QStringLiteral("TF_Impressao_Cheque_Ferlamo_Numero"), QStringLiteral("TFilter")))
{
    SetCaption(QStringLiteral("Informe o número da cópia cheque..."));
    resize(300, 110);
    auto* corpo = new ui::TPanel(this, QStringLiteral("Panel1"));
    corpo->SetAlign(ui::alClient);
    auto* layout = new QHBoxLayout(corpo);
    layout->addWidget(new ui::TLabel(corpo, QStringLiteral("Label1"), QStringLiteral("Cópia")));
    edtCopia = new TNumEdit(corpo, QStringLiteral("edtCopia"));
    edtCopia->SetDecimals(0);
    edtCopia->SetShowSeparator(false);
    edtCopia->SetValue(0);
    layout->addWidget(edtCopia);
    layout->addStretch();
}

void TF_Impressao_Cheque_Ferlamo_Numero::B_OKClick(QObject* sender)
{
    // Rounded rather than cast, so a value held as 41.9999 gives 42, not 41. Both results are
    // stored before the base handler takes over.
    Numero = std::llround(edtCopia->Value());
    Confirmado = true;
    TFilter::B_OKClick(sender);
}

} // namespace quira
