#pragma once
// One statement text of a bank and the bank histories it maps to ("Banco Extrato Bancário",
// TF_Banco_Detalhe_Extrato_Bancario, single instance F_Banco_Detalhe_Extrato_Bancario), bound to
// the record screen's DS_HistConcBanco. The credit history must be a history of a credit species
// ("C"), the debit history one of a debit species ("D"); either may be left empty.

#include "module/forms/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace quira {

class TF_Banco_Detalhe_Extrato_Bancario : public TF_DetailGrid2 {
public:
    TF_Banco_Detalhe_Extrato_Bancario(QObject* owner, db::DataSource* historicos);
    ~TF_Banco_Detalhe_Extrato_Bancario() override;

    ui::TDBRadioGroup* DBRadioGroup1 = nullptr;   // FORMA_BUSCA_HIST_BANCARIO
    ui::TDBEdit* DBEdit1 = nullptr;               // HISTORICO_CORRESPONDENTE
    ui::TDBEdit* DBEdit2 = nullptr;               // CODIGO_HISTORICO_BANCARIO
    ui::TSpeedButton* SpeedButton1 = nullptr;
    ui::TDBText* DBText1 = nullptr;               // DESC_HIST_CRE
    ui::TDBEdit* DBEdit3 = nullptr;               // CODIGO_HISTORICO_BANCARIO_DEB
    ui::TSpeedButton* SpeedButton2 = nullptr;
    ui::TDBText* DBText2 = nullptr;               // DESC_HIST_DEB
    ui::TDBCheckBox* DBCheckBox1 = nullptr;       // ATUALIZA_EXTRATO

    void FormShow(QObject* sender) override;
    void B_NovoClick(QObject* sender) override;
    void SpeedButton1Click(QObject* sender);
    void SpeedButton2Click(QObject* sender);
    void DBEdit2Exit(QObject* sender);
    void DBEdit3Exit(QObject* sender);

private:
    db::DataSource* historicos_;
    db::Dataset* historico() const;
    // The lookup of the histories of one kind ("C" or "D") into `edit`, then its exit check.
    void pesquisa(ui::TDBEdit* edit, const QString& tipo);
    // The exit check of a history field of one kind.
    void confere(ui::TDBEdit* edit, const char* campoCodigo, const char* campoDescricao, const QString& tipo,
                 const QString& mensagemTipo);
};

extern TF_Banco_Detalhe_Extrato_Bancario* F_Banco_Detalhe_Extrato_Bancario;

} // namespace quira
