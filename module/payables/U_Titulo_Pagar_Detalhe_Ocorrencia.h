#pragma once
// One occurrence of a payable ("Detalhes Ocorrências", TF_Titulo_Pagar_Detalhe_Ocorrencia, single
// instance F_Titulo_Pagar_Detalhe_Ocorrencia), bound to the record screen's Q_HistoricoOcorrencia:
// the kind, the complement in the form the kind asks for and an observation. The checks before an
// occurrence is posted or deleted are the record screen's query events.

#include "module/forms/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace quira {

class TF_Titulo_Pagar_Detalhe;

class TF_Titulo_Pagar_Detalhe_Ocorrencia : public TF_DetailGrid2 {
public:
    TF_Titulo_Pagar_Detalhe_Ocorrencia(QObject* owner, db::DataSource* ocorrencia);
    ~TF_Titulo_Pagar_Detalhe_Ocorrencia() override;

    ui::TDBDateEdit* DBDateEdit1 = nullptr;  // DATA
    ui::TDBEdit* DBEdit1 = nullptr;          // ID_OCORRENCIA_PAGAR
    ui::TSpeedButton* b_ocorrencia = nullptr;
    ui::TDBText* DBText1 = nullptr;          // DESCRICAO_OCORRENCIA
    // Not bound: each change of its text goes into COMPLEMENTO.
    ui::TMaskEdit* AdrockMaskEdit1 = nullptr;
    ui::TDBMemo* DBMemo1 = nullptr;          // OBSERVACAO

    void FormShow(QObject* sender) override;
    void B_NovoClick(QObject* sender) override;
    void b_ocorrenciaClick(QObject* sender);
    void DBEdit1Exit(QObject* sender);
    void AdrockMaskEdit1Change(QObject* sender);

private:
    TF_Titulo_Pagar_Detalhe* detalhe_ = nullptr;
    QVariant ultimaOcorrencia_;
    db::Query* ocorrencia() const;
    db::Field* campo(const char* nome) const;
    void editaOcorrencia();
};

extern TF_Titulo_Pagar_Detalhe_Ocorrencia* F_Titulo_Pagar_Detalhe_Ocorrencia;

} // namespace quira
