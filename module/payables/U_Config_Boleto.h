#pragma once
// One field of a barcode layout ("Detalhes Pagamento Eletrônico", TF_Config_Boleto, single
// instance F_Config_Boleto), bound to the type dialog's DS_Config_Boleto: the order, the
// instruction column it fills, its description, position, length and kind.

#include "module/forms/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace quira {

// Whether `nomeCampo` may be a layout field: a column of QUIRA_FIN.TITULO_PAGAR_MODALIDADE in the
// database's dictionary (exact spelling, the name bound) and one of the slip's own columns. A query
// that fails counts as no.
bool NomeCampoConfigBoletoValido(const QString& nomeCampo, const QString& tag);

class TF_Config_Boleto : public TF_DetailGrid2 {
public:
    TF_Config_Boleto(QObject* owner, db::DataSource* campos);
    ~TF_Config_Boleto() override;

    ui::TDBEdit* DBEdit1 = nullptr;   // ORDEM
    ui::TDBEdit* DBEdit2 = nullptr;   // NOME_CAMPO
    ui::TSpeedButton* B_Campo = nullptr;
    ui::TDBEdit* DBEdit3 = nullptr;   // DESCRICAO
    ui::TDBEdit* DBEdit4 = nullptr;   // POSICAO
    ui::TDBEdit* DBEdit5 = nullptr;   // TAMANHO
    ui::TDBRadioGroup* DBRadioGroup1 = nullptr;   // TIPO

    void FormShow(QObject* sender) override;
    void DBEdit2Exit(QObject* sender);
    void B_CampoClick(QObject* sender);

private:
    db::DataSource* campos_;
};

extern TF_Config_Boleto* F_Config_Boleto;

} // namespace quira
