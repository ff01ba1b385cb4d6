#pragma once
// The boleto print dialog of one receivable title (TF_Titulo_Receber_Novo_Detalhe_Boleto, instance
// F_Titulo_Receber_Novo_Detalhe_Boleto, caption "Impressão Boleto"). The receivable-title screens
// create it, give it the title, set it up for one title or for a batch, show it modally and read
// back whether a new boleto was generated.
//
// The user chooses the value the boleto carries (original, open, or updated to a base date) and
// writes a justification; view and print then take one of two roads by the remittance type of the
// title's account: 'PM' and 'PA' register and print through the boleto-registration service
// (U_PlugBoleto.h), every other type through the module's own generation (GerarBoleto of the
// generation form, which it owns). "Envia" always takes the own road and queues the payer's e-mail.
//
// In batch mode (ImpressaoBoletoPelaTelaTituloReceber) the caller fills the controls and clicks the
// buttons itself: a failure is recorded on the title's inconsistency list instead of shown, and the
// dialog closes after each view or print.

#include "module/forms/C_Print_Form5.h"

#include <QDate>
#include <QString>
#include <memory>

namespace quira::db {
class Dataset;
class Query;
} // namespace quira::db

namespace quira::ui {
class TDateEdit;
class TMemo;
class TRadioGroup;
class TLabel;
class TToolButton;
} // namespace quira::ui

namespace quira::boleto {
class TConsultasPlugBoleto;
}

namespace quira {

class TF_eDocImpressaoBoleto;

class TF_Titulo_Receber_Novo_Detalhe_Boleto : public TF_Print_Form5 {
public:
    explicit TF_Titulo_Receber_Novo_Detalhe_Boleto(QObject* owner);
    ~TF_Titulo_Receber_Novo_Detalhe_Boleto() override;

    // --- controls ---
    ui::TToolButton* ToolButton1 = nullptr;   // the separator before B_Sair
    ui::TLabel* Label1 = nullptr;             // "Data Base"
    ui::TDateEdit* edtDataBase = nullptr;
    ui::TLabel* Label2 = nullptr;             // "Justificativa"
    ui::TMemo* mmJustificativa = nullptr;
    ui::TRadioGroup* rdgValorDocumento = nullptr;

    // --- queries (on "Data_Base") ---
    db::Query* qryParametrosFinanceiro = nullptr;
    // The service road's three queries; their parameters follow the dialog's fields and controls
    // whenever they are opened.
    db::Query* Q_ParametrosPlugBoleto = nullptr;
    db::Query* Q_Obs_Banco = nullptr;
    db::Query* Q_SolicitaPlugBoleto = nullptr;

    // --- fields ---
    double SequencialTitulo = 0;
    bool NovoBoletoGerado = false;
    bool ImpressaoBoletoPelaTelaTituloReceber = false;
    QString FSQLPlugBoleto;

    // --- what the title screens call, in this order ---
    // Keeps the key and makes it the only entry of key list 10, which GerarBoleto reads.
    void setSequencialTitulo(double vSequencialTitulo);
    // True: no base date and only the original value; false: the server's date, editable, and
    // every value option.
    void habilitaOpcaoValorDocumento(bool habilitar);
    // The batch's setup: true while new boletos are pending (editable date, options, memo).
    void HabilitaDesabilitaComponentes(bool habilitar);
    bool getNovoBoletoGerado() const { return NovoBoletoGerado; }

    // --- handlers ---
    void FormCreate(QObject* sender) override;
    void FormShow(QObject* sender) override;
    void FormDestroy(QObject* sender);
    void B_VisualizaClick(QObject* sender) override;
    void B_ImprimeClick(QObject* sender) override;
    void B_EnviaClick(QObject* sender);
    void rdgValorDocumentoClick(QObject* sender);
    void Q_ParametrosPlugBoletoBeforeOpen(db::Dataset& DataSet);
    void Q_Obs_BancoBeforeOpen(db::Dataset& DataSet);
    void Q_SolicitaPlugBoletoBeforeOpen(db::Dataset& DataSet);

    // The generation form, owned by the dialog.
    TF_eDocImpressaoBoleto* Geracao() const { return geracao_; }
    boleto::TConsultasPlugBoleto& ConsultasPlugBoleto() { return *plug_; }

private:
    // View (true) or print (false): the one procedure behind both buttons.
    void imprimeVisualiza(bool visualizar);
    void passosAposValidacao(bool visualizar);
    // The base date typed (an empty date when there is none).
    QDate dataBase() const;
    // The list's DATA_VENCIMENTO_ORIGINAL of the current title (empty when there is no list).
    QDate vencimentoOriginal() const;
    QString tipoRemessa() const;
    void mostraNotificacao(const QString& falha);
    void estadoDataBase(bool editavel);

    std::unique_ptr<boleto::TConsultasPlugBoleto> plug_;
    TF_eDocImpressaoBoleto* geracao_ = nullptr;
};

extern TF_Titulo_Receber_Novo_Detalhe_Boleto* F_Titulo_Receber_Novo_Detalhe_Boleto;

} // namespace quira
