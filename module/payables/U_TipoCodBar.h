#pragma once
// A bank's barcode type ("Tipo de CodBar", TF_TipoCodBar, single instance F_TipoCodBar): its
// description, the default mark and its field layout, the fields grouped by kind (barcode or
// typeable line). The bank record screen keeps the type list and opens this screen on it:
//
//     F_TipoCodBar = ui::TForm::Create<TF_TipoCodBar>(this, DS_TipoCodBar);   // once, owned by it
//     F_TipoCodBar->NovoRegistro(Q_TipoCodBar);      // "Adiciona"
//     F_TipoCodBar->AlteraRegistro(Q_TipoCodBar);    // "Modifica"
//
// The type row is saved by the base's save; each layout field by the field dialog's own save
// (ChamaCadastroConfigBoleto saves the type first, so its fields always find it stored).

#include "module/forms/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/grid/CxGrid.h"

namespace quira {

class TF_Config_Boleto;

class TF_TipoCodBar : public TF_DetailGrid2 {
public:
    TF_TipoCodBar(QObject* owner, db::DataSource* tipos);
    ~TF_TipoCodBar() override;

    ui::TLabel* Label1 = nullptr;
    ui::TDBText* DBText1 = nullptr;              // ID_TIPO_CODBAR
    ui::TLabel* Label2 = nullptr;
    ui::TDBEdit* dbDescricaoTipo = nullptr;      // DESCRICAO
    ui::TDBCheckBox* Chk_Padrao = nullptr;       // CODIGO_BARRA_PADRAO
    ui::grid::TcxGrid* grdCfgBoleto = nullptr;
    ui::grid::TcxGridDBTableView* grdCfgBoletoDBTableView1 = nullptr;
    ui::grid::TcxGridDBColumn* grdCfgBoletoTipo = nullptr;   // hidden: the grouping column
    ui::TButton* bt_Adiciona = nullptr;
    ui::TButton* bt_Modifica = nullptr;
    ui::TButton* bt_Excluir = nullptr;

    db::Query* Q_Config_Boleto = nullptr;
    db::UpdateSql* Upd_Config_Boleto = nullptr;
    db::DataSource* DS_Config_Boleto = nullptr;

    void FormShow(QObject* sender) override;
    // Add, change or delete a layout field, by the button that sends it.
    void ChamaCadastroConfigBoleto(QObject* sender);
    void Q_Config_BoletoAfterInsert(db::Dataset& dataSet);
    void Q_Config_BoletoBeforePost(db::Dataset& dataSet);

private:
    db::DataSource* tipos_;
    void abreCampos();
};

extern TF_TipoCodBar* F_TipoCodBar;

} // namespace quira
