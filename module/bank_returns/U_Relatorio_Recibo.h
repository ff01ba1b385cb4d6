#pragma once
// "Impressão de Recibos": the receipts of the checks selected on the check-printing screen,
// previewed ("&Visualiza") or printed ("&Imprime") on the printer chosen first.

#include "module/forms/C_Print_Form.h"

namespace quira {

class TF_Impressao_Cheque_Ferlamo;

namespace MensagensCheque {
inline const QString SelecioneCheques = QStringLiteral("ATENÇÃO: É necessário selecionar os cheques pra emitir o recibo !");
} // namespace MensagensCheque

class TF_Relatorio_Recibo : public TF_Print_Form {
public:
    explicit TF_Relatorio_Recibo(TF_Impressao_Cheque_Ferlamo* tela);

    void Visualiza(QObject* sender);
    void Imprime(QObject* sender);

    // The receipt action: the printer is asked for (a cancel ends it), then the receipts of the
    // selected checks are previewed or printed on it.
    void ImprimeRecibo(bool visualiza);

private:
    TF_Impressao_Cheque_Ferlamo* tela_;
};

} // namespace quira
