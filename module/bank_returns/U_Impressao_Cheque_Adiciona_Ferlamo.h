#pragma once
// "Adicionar Cheques": puts a check of the account shown on the check-printing screen back into
// its work list: a check not printed yet ("Não Impressos") or one already printed in a period
// ("Impressos"). The exit button ("&OK", also Esc and a double click on the list) adds the current
// row and the dialog stays open; "&Cancela" closes it.

#include "module/forms/C_Global_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/grid/DBGrid.h"

namespace quira {

class TF_Impressao_Cheque_Ferlamo;

class TF_Impressao_Cheque_Adiciona_Ferlamo : public TF_Single_Form {
public:
    explicit TF_Impressao_Cheque_Adiciona_Ferlamo(TF_Impressao_Cheque_Ferlamo* owner);

    ui::TSpeedButton* B_Cancela = nullptr;   // "&Cancela"
    ui::TRadioGroup* RadioGroup1 = nullptr;  // "Não Impressos" / "Impressos"
    ui::TDateEdit* DateEdit1 = nullptr;      // period, first day
    ui::TDateEdit* DateEdit2 = nullptr;      // period, last day
    ui::TButton* B_Consulta = nullptr;       // "Executa a consulta"
    ui::grid::TDBGrid* DBGrid1 = nullptr;
    db::Query* Q_Movimento = nullptr;
    db::DataSource* DS_Movimento = nullptr;

    void FormCreate(QObject* sender) override;
    // Adds the current row ("&OK", Esc, a double click).
    void B_SairClick(QObject* sender) override;
    void B_CancelaClick(QObject* sender);
    void RadioGroup1Click(QObject* sender);
    void B_ConsultaClick(QObject* sender);

private:
    TF_Impressao_Cheque_Ferlamo* tela_;
};

} // namespace quira
