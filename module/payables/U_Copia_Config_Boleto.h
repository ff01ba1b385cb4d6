#pragma once
// The copy of a bank's barcode type, with its field layout, to another bank ("Copiar Configuração
// do Boleto de um Banco para Outro", TF_Copia_Config_Boleto, single instance F_Copia_Config_Boleto).
// The bank record screen creates it for one copy, sets the origin and the two origin labels, shows
// it modally and releases it. The copy is one unit of work: a transaction of its own, or a
// savepoint inside one the connection already holds, whose other work it neither commits nor undoes.

#include "module/forms/C_Filter.h"
#include "module/forms/NumEdit.h"
#include "platform/ui/StdCtrls.h"

namespace quira {

class TF_Copia_Config_Boleto : public TFilter {
public:
    explicit TF_Copia_Config_Boleto(QObject* owner);
    ~TF_Copia_Config_Boleto() override;

    // --- public fields, set by the opener ---
    double codigoBancoOrigem = 0;
    double idTipoCodBarOrigem = 0;

    ui::TLabel* L_BancoOrigem = nullptr;
    ui::TLabel* L_TipoCodBarOrigem = nullptr;
    TNumEdit* edtBanco = nullptr;
    ui::TSpeedButton* b_banco = nullptr;
    ui::TLabel* L_BancoDestino = nullptr;

    void B_OKClick(QObject* sender) override;
    void edtBancoExit(QObject* sender);
    void b_bancoClick(QObject* sender);
};

extern TF_Copia_Config_Boleto* F_Copia_Config_Boleto;

} // namespace quira
