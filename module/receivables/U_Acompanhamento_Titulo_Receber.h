#pragma once
// The record screen of one collection follow-up comment of a receivable title: the comment as
// typed and, when the box is ticked, the date of the next follow-up. The title record screen's
// comments tab calls the base's NovoRegistro, AlteraRegistro or ExcluiRegistro with its comment
// query (columns COMENTARIO and DATA_PROX_OCORRENCIA).

#include "module/forms/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"

namespace quira {

class TF_Acompanhamento_Titulo_Receber : public TF_DetailGrid5 {
public:
    explicit TF_Acompanhamento_Titulo_Receber(QObject* owner);

    ui::TLabel* Label1 = nullptr;
    ui::TDBMemo* DBRichEdit1 = nullptr;              // COMENTARIO
    ui::TCheckBox* cbProxAcompanhamento = nullptr;
    ui::TDBDateEdit* DBEDATA_PROX_OCORRENCIA = nullptr;   // DATA_PROX_OCORRENCIA
    db::DataSource* Ds_Comentario = nullptr;

    void FormShow(QObject* sender) override;
    void cbProxAcompanhamentoClick(QObject* sender);

private:
    // The date box follows the check box; unticking keeps a date already in the row.
    void habilitaData(bool habilitada);
};

extern TF_Acompanhamento_Titulo_Receber* F_Acompanhamento_Titulo_Receber;

} // namespace quira
