#pragma once
// The payables of an entry invoice ("Vencimentos da Nota de Entrada",
// TF_Titulo_Pagar_Vencimentos_Notas_Entrada), read-only: the titles of the invoice without due-date
// rows and those its due dates (QUIRA_MAT.VENCIMENTOS_NOTA) link, with what is open and paid.

#include "module/forms/C_Global_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

namespace quira {

namespace ui::grid {
class TDBGrid;
}

class TF_Titulo_Pagar_Vencimentos_Notas_Entrada : public TF_Single_Form5 {
public:
    explicit TF_Titulo_Pagar_Vencimentos_Notas_Entrada(QObject* owner);

    int pb_Sequencial_Nota_Entrada = 0;
    db::Query* Q_Vencimentos = nullptr;
    db::DataSource* DS_Vencimentos = nullptr;
    ui::grid::TDBGrid* DBGrid1 = nullptr;

    void FormShow(QObject* sender) override;
};

} // namespace quira
