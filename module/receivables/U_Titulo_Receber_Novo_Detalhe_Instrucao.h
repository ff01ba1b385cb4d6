#pragma once
// The two small screens of the title record screen's instructions tab.
//
// TF_Titulo_Receber_Novo_Detalhe_Instrucao is the record screen of one collection instruction of
// the title open on the record screen. The tab calls the base's NovoRegistro, AlteraRegistro or
// ExcluiRegistro with its instruction query (ConfiguraQ_Instrucao); an instruction already
// given can only have its observation changed. The creator hands over the record screen's own
// title dataset (TituloMainTable), whose state decides the instruction's date.
//
// TF_Titulo_Receber_Novo_Observacao_Instrucao shows an instruction's whole observation; its
// opener makes the memo read-only, shows it modally when the observation is not empty and
// releases it.

#include "module/forms/C_DetailGrid2.h"
#include "module/forms/C_Filter.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"

namespace quira {

class TF_Titulo_Receber_Novo_Detalhe_Instrucao : public TF_DetailGrid2 {
public:
    explicit TF_Titulo_Receber_Novo_Detalhe_Instrucao(QObject* owner);

    ui::TLabel* Label1 = nullptr;
    ui::TDBDateEdit* DBDateEdit1 = nullptr;   // DATA
    ui::TLabel* Label2 = nullptr;
    ui::TDBEdit* DBEdit1 = nullptr;           // CODIGO_INSTRUCAO_COBRANCA
    ui::TSpeedButton* b_instrucao = nullptr;
    ui::TDBText* DBText3 = nullptr;           // DESCRICAO
    ui::TLabel* Label3 = nullptr;
    ui::TDBEdit* DBEdit2 = nullptr;           // COMPLEMENTO
    ui::TLabel* Label4 = nullptr;
    ui::TDBMemo* DBMemo1 = nullptr;           // OBSERVACAO
    db::DataSource* DSQ_Instrucao_Titulo = nullptr;

    // The record screen's title row (its MainTable); null when there is none.
    db::Dataset* TituloMainTable = nullptr;

    void FormShow(QObject* sender) override;
    void B_NovoClick(QObject* sender) override;
    void DBEdit1Exit(QObject* sender);
    void DBEdit1KeyDown(QObject* sender, int& key, ui::TShiftState shift);
    void b_instrucaoClick(QObject* sender);

private:
    db::Field* campo(const char* nome) const;
};

class TF_Titulo_Receber_Novo_Observacao_Instrucao : public TFilter {
public:
    // `fonte`: the data source of the instruction query.
    TF_Titulo_Receber_Novo_Observacao_Instrucao(QObject* owner, db::DataSource* fonte);

    ui::TDBMemo* DBMemo1 = nullptr;   // OBSERVACAO

    virtual void FormShow(QObject* sender);
};

extern TF_Titulo_Receber_Novo_Detalhe_Instrucao* F_Titulo_Receber_Novo_Detalhe_Instrucao;
extern TF_Titulo_Receber_Novo_Observacao_Instrucao* F_Titulo_Receber_Novo_Observacao_Instrucao;

} // namespace quira
