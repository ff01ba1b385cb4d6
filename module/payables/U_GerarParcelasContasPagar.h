#pragma once
// The instalment generator (TF_GerarParcelasContasPagar, single instance F_GerarParcelasContasPagar):
// from the title on the record screen it creates further titles at later due dates, each committed
// on its own with a copy of the title's cost shares. The record screen creates it once, prepares it
// in "G&erar Parcelas" and, when it closes, moves to the last instalment created
// (v_new_sequencial) or back to the source (0).

#include "module/forms/C_Global_Form.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace quira {

class TF_Titulo_Pagar_Detalhe;

class TF_GerarParcelasContasPagar : public TF_Single_Form {
public:
    explicit TF_GerarParcelasContasPagar(QObject* owner);
    ~TF_GerarParcelasContasPagar() override;

    // --- public fields ---
    double v_new_sequencial = 0;
    QString v_numero_titulo;

    ui::TLabel* Label1 = nullptr;
    ui::TEdit* Edit1 = nullptr;                   // "Parcelas"
    ui::TLabel* Label4 = nullptr;                 // "Valor Parcela"
    ui::TLabel* Label7 = nullptr;
    ui::TRadioGroup* AdrockRadioGroup1 = nullptr; // "Prazo"
    ui::TDateEdit* cxDateEdit1 = nullptr;         // start date
    ui::TEdit* edtDiaFixo = nullptr;
    ui::TEdit* Edit2 = nullptr;                   // days
    ui::TRadioGroup* cxRadioGroup1 = nullptr;     // "Origem"
    ui::TPanel* Panel2 = nullptr;                 // "Previsão"
    ui::TEdit* EditEmpresaLocal = nullptr;
    ui::TSpeedButton* B_Local = nullptr;
    ui::TLabel* Label10 = nullptr;
    ui::TDateEdit* cxDateEdit2 = nullptr;         // "Emissão"
    ui::TSpeedButton* B_OK = nullptr;

    void FormShow(QObject* sender) override;
    void Edit1Exit(QObject* sender);
    void AdrockRadioGroup1Click(QObject* sender);
    void cxRadioGroup1Click(QObject* sender);
    void B_LocalClick(QObject* sender);
    void EditEmpresaLocalExit(QObject* sender);
    void B_OKClick(QObject* sender);

private:
    TF_Titulo_Pagar_Detalhe* detalhe_ = nullptr;
    // Inserts instalment `chave` from the source row (the caller commits it with its shares).
    void insereParcela(double origem, double chave, const QDate& emissao, const QDate& vencimento, double valor, const QString& origemTitulo,
                       const QVariant& empresaLocal);
};

extern TF_GerarParcelasContasPagar* F_GerarParcelasContasPagar;

} // namespace quira
