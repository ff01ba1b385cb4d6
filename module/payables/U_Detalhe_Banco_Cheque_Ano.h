#pragma once
// Where the bank's checks print the year ("Detalhes do Ano..."): line, column and the digits of
// the year, picked from "4 - AAAA" (4) and "2 - AA" (2).

#include "module/payables/DetalheBancoChequePosicao.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

namespace quira {

class TF_Detalhe_Banco_Cheque_Ano : public TF_Detalhe_Banco_Cheque_Posicao {
public:
    explicit TF_Detalhe_Banco_Cheque_Ano(QObject* owner);

    db::Query* Q_Ano = nullptr;
    db::DataSource* DS_Ano = nullptr;
    ui::TDBLookupComboBox* DBLookupComboBox1 = nullptr;   // ANO_QUANTIDADE_CASAS

    void FormShow(QObject* sender) override;
};

} // namespace quira
