#pragma once
// The instalment generator of a receivable title (TF_GerarParcelasContasReceber): inserts N titles
// that copy the list's current title, each with the next instalment number and its own due date.
// The record screen creates it once, hidden, prepares it (normal or contract mode) and shows it
// modally; afterwards it reads v_new_sequencial to reposition the list.
//
// Every instalment number is checked before the first one is inserted, so a number already taken
// refuses the whole series; each instalment is then committed by its own block.

#include "module/forms/C_Global_Form.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <functional>

namespace quira::db {
class DataSource;
class Query;
} // namespace quira::db

namespace quira::receivables {

// The host's contract screen as the instalment rules read it: whether it is enabled and the value
// of its contract. No screen of this module sets it; a host that has one sets F_ContratoHost.
struct TelaContratoHost {
    bool habilitada = true;
    double valor = 0;
};
extern TelaContratoHost* F_ContratoHost;

inline constexpr int ListaParcelasGeradas = 33;   // key list of QUIRA.CLAUSULA_IN

class TF_GerarParcelasContasReceber : public TF_Single_Form {
public:
    // `titulo` is the list's query on the current title; `grava` saves it through the record screen.
    TF_GerarParcelasContasReceber(QObject* owner, db::Query* titulo, db::DataSource* dsTitulo, std::function<void()> grava);
    ~TF_GerarParcelasContasReceber() override;

    ui::TLabel* Label1 = nullptr;     // "Parcelas"
    ui::TEdit* Edit1 = nullptr;       // the count
    ui::TLabel* Label2 = nullptr;     // "Prazo"
    ui::TEdit* Edit2 = nullptr;       // days between due dates
    ui::TRadioGroup* AdrockRadioGroup1 = nullptr;   // "Fixo", "Projeção Dias"
    ui::TLabel* Label3 = nullptr;     // the base due date ("Fixo")
    ui::TLabel* Label4 = nullptr;     // "Valor Parcela"
    ui::TDBText* DBText1 = nullptr;   // the title's VALOR
    ui::TLabel* Label5 = nullptr;     // "Valor Total Parcela"
    ui::TLabel* Label8 = nullptr;     // the total
    ui::TLabel* Label6 = nullptr;     // "Valor Contrato": shown in contract mode
    ui::TLabel* Label7 = nullptr;     // the value compared
    ui::TButton* B_OK = nullptr;

    double v_new_sequencial = 0;      // key of the last instalment inserted; 0 for none
    QString v_numero_titulo;          // number of the instalment being inserted

    void FormShow(QObject* sender) override;
    void AdrockRadioGroup1Click(QObject* sender);
    void Edit1Exit(QObject* sender);
    void B_OKClick(QObject* sender);

    bool ModoContrato() const { return Label6->Visible(); }

private:
    // The count typed, refused (with the focus back on it) when empty.
    int quantidade();
    bool totalConfereContrato(int quantidade) const;
    void foca(ui::TControl* controle);

    db::Query* titulo_;
    std::function<void()> grava_;
};

} // namespace quira::receivables
