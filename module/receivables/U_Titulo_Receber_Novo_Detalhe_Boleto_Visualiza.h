#pragma once
// The read-only view of a complementary or substitute title (caption "Detalhes Título Receber"):
// the first row of the data source it is given, in 25 read-only fields.

#include "module/forms/C_Consult_Form5.h"
#include "platform/db/DataSource.h"

namespace quira {

class TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza : public TF_Consult_Form5 {
public:
    TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza(QObject* owner, db::DataSource* titulo);
    ~TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza() override;
};

extern TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza* F_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza;

} // namespace quira
