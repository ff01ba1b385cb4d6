/*
 * Lets the user preview or print receipts for the checks selected on the check-printing screen.
 * Both buttons lead to ImprimeRecibo, which runs in a fixed order: printer choice, selection,
 * preparation of the receipt, output.
 */
#include "module/bank_returns/U_Relatorio_Recibo.h"

#include "module/bank_returns/U_Impressao_Cheque_Ferlamo.h"
#include "module/bank_returns/U_Recibo_Cheque.h"
#include "module/forms/FormLook.h"
#include "module/forms/U_Preview.h"
#include "platform/report/PrinterOutput.h"

namespace quira {

// The screen is kept as a plain pointer and used again on later clicks, so it must outlive this
// form.
TF_Relatorio_Recibo::TF_Relatorio_Recibo(TF_Impressao_Cheque_Ferlamo* tela)
    : TF_Print_Form(tela, QStringLiteral("F_Relatorio_Recibo"),
                    forms::FormClass(QStringLiteral("TF_Relatorio_Recibo"), QStringLiteral("TF_Print_Form"))),
      tela_(tela)
{
    SetCaption(QStringLiteral("Impressão de Recibos"));
    resize(320, 110);
    B_Visualiza->OnClick = [this](QObject* s) { Visualiza(s); };
    B_Imprime->OnClick = [this](QObject* s) { Imprime(s); };
}

void TF_Relatorio_Recibo::Visualiza(QObject*)
{
    ImprimeRecibo(true);
}

void TF_Relatorio_Recibo::Imprime(QObject*)
{
    ImprimeRecibo(false);
}

void TF_Relatorio_Recibo::ImprimeRecibo(bool visualiza)
{
    // Asked once: the receipts print on the printer chosen here.
    if (!B_ConfiguraClick(this))
        return;
    const QString movimentos = tela_->MovimentosSelecionados();
    TF_Recibo_Cheque recibo;
    // With nothing selected the run ends silently, before Prepara is given an empty list.
    if (movimentos.isEmpty())
        return;
    // The receipt has to be prepared first, since both branches take their output from it.
    recibo.Prepara(movimentos, tela_->seq_conta);
    if (visualiza)
        TF_Preview::Visualiza(recibo.QuickRep());
    else
        report::printToPrinter(recibo.Paginas(), PrintDialog1Setup.printer, PrintDialog1Setup.copies);
}

} // namespace quira
