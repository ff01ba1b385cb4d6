#pragma once
// One cost share of a payable ("Distribuição Financeira", TF_Titulo_Pagar_Detalhe_Custo, single
// instance F_Titulo_Pagar_Detalhe_Custo): the value, the commitment (in the unified chart the
// ledger account), the cost object, an observation and the accounting history of the current row
// of the record screen's Q_Custo_Titulo_Pagar. The record screen creates it once and drives it
// through the base operations (normal mode) or shows it modally on the query (return-of-goods
// mode); the checks before a share is posted are the record screen's query events.

#include "module/forms/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace quira {

class TF_Titulo_Pagar_Detalhe;

class TF_Titulo_Pagar_Detalhe_Custo : public TF_DetailGrid2 {
public:
    TF_Titulo_Pagar_Detalhe_Custo(QObject* owner, db::DataSource* custo);
    ~TF_Titulo_Pagar_Detalhe_Custo() override;

    int plano_contas_unificado = 0;

    ui::TLabel* Label1 = nullptr;
    ui::TLabel* lblDistribuido = nullptr;
    ui::TLabel* lblADistribuir = nullptr;
    ui::TDBEdit* DBEdit1 = nullptr;          // VALOR
    ui::TPanel* gbDestino = nullptr;         // "Destino"
    ui::TLabel* lblEmpenho = nullptr;
    ui::TDBEdit* DBEdit3 = nullptr;          // CODIGO_EMPENHO
    ui::TSpeedButton* b_empenho = nullptr;
    ui::TDBText* DBText3 = nullptr;          // DESCRICAO_EMPENHO
    ui::TDBEdit* DBEdit2 = nullptr;          // CODIGO_OBJETO_CUSTO
    ui::TSpeedButton* b_objeto = nullptr;
    ui::TDBText* DBText2 = nullptr;          // DESCRICAO_OBJETO_CUSTO
    ui::TLabel* L_Conta_Contabil = nullptr;
    ui::TDBMemo* DBMemo1 = nullptr;          // OBSERVACAO
    ui::TPanel* Panelhistorico = nullptr;
    ui::TDBEdit* edtHistorico = nullptr;     // CODIGO_HISTORICO
    ui::TSpeedButton* btn_historico = nullptr;
    ui::TDBText* txtHistorico = nullptr;     // DESCRICAO_HISTORICO
    // The ledger account of a commitment: its cost centre, how many cost objects it has and the
    // single one when there is exactly one.
    db::Query* Q_ContaContabil = nullptr;

    void FormShow(QObject* sender) override;
    void FormClose(QObject* sender, ui::TCloseAction& Action) override;
    void B_GravaClick(QObject* sender) override;
    void verifica_conta_contabil(double codigoEmpenho);
    void b_empenhoClick(QObject* sender);
    void DBEdit3Exit(QObject* sender);
    void b_objetoClick(QObject* sender);
    void DBEdit2Exit(QObject* sender);
    void btn_historicoClick(QObject* sender);
    void edtHistoricoExit(QObject* sender);

    // The commitments the lookup lists (restricted to :CODIGO when `porCodigo`), with :EMPRESA.
    static QString SqlEmpenhos(bool unificado, bool porCodigo);
    // The cost objects the lookup lists for the share (restricted to :OBJETO when `porCodigo`).
    QString SqlObjetos(bool porCodigo) const;

    db::Query* Custo() const;
    TF_Titulo_Pagar_Detalhe* Detalhe() const { return detalhe_; }
    double EmpresaTitulo() const;

private:
    TF_Titulo_Pagar_Detalhe* detalhe_ = nullptr;
    db::Field* campo(const char* nome) const;
    void editaCusto();
    void rotuloConta(const QVariant& objeto);
};

extern TF_Titulo_Pagar_Detalhe_Custo* F_Titulo_Pagar_Detalhe_Custo;

} // namespace quira
