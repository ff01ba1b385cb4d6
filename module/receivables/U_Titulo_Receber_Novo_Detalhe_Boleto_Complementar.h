#pragma once
// The complementary or substitute boleto title of the record screen's current title
// (TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar, instance
// F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar). It proposes a number, accounts, species, bank,
// account, due date and kind of value; "&Gravar" makes the new title on the server as a conversion
// of the current one, "&Desfazer" removes it again while no boleto of it exists. The new title is
// shown read-only (TF_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza) and its boleto printed through
// the boleto screens.
//
// It reads the record screen F_Titulo_Receber_Novo_Detalhe and its current row, which the opener
// sets up; the opener sets v_origem_processo ("C" or "S") before showing it modally.

#include "module/forms/C_Consult_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <memory>

namespace quira {
class TNumEdit;
namespace ui {
class TDateEdit;
class TRadioGroup;
class TLabel;
class TEdit;
class TControl;
} // namespace ui
namespace boleto {
class TConsultasPlugBoleto;
}

class TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar : public TF_Consult_Form5 {
public:
    explicit TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar(QObject* owner);
    ~TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar() override;

    // --- controls ---
    ui::TSpeedButton* B_Gravar = nullptr;
    ui::TLabel* txtCliente = nullptr;
    ui::TEdit* edtTitulo = nullptr;
    TNumEdit* edtContaContabil = nullptr;
    ui::TSpeedButton* btnContaContabil = nullptr;
    ui::TLabel* lblContaContabil = nullptr;
    TNumEdit* edtEspecieCobranca = nullptr;
    ui::TSpeedButton* btnEspecieCobranca = nullptr;
    ui::TLabel* lblEspecieCobranca = nullptr;
    TNumEdit* edtBanco = nullptr;
    ui::TSpeedButton* btnBanco = nullptr;
    ui::TLabel* lblBanco = nullptr;
    TNumEdit* edtContaCorrente = nullptr;
    ui::TSpeedButton* btnContaCorrente = nullptr;
    ui::TLabel* lblContaCorrente = nullptr;
    ui::TDateEdit* edtDataVencimento = nullptr;
    ui::TRadioGroup* cxRadioGroupValor = nullptr;   // "Atualizado" ("VT"), "Aberto" ("VA")
    ui::TLabel* txtValor = nullptr;

    // --- queries (on "Data_Base") ---
    db::Query* Q_NumeroTitulo = nullptr;
    db::Query* Q_LocalizaTitulo = nullptr;
    db::Query* Q_TituloReceberGerado = nullptr;
    db::DataSource* DS_TituloReceberGerado = nullptr;
    db::Query* Q_ParametrosPlugBoleto = nullptr;
    db::Query* Q_Obs_Banco = nullptr;
    db::Query* Q_SolicitaPlugBoleto = nullptr;

    // "C" complementary, "S" substitute.
    QString v_origem_processo;

    // --- handlers ---
    void FormShow(QObject* sender) override;
    void FormClose(QObject* sender, ui::TCloseAction& Action);
    void B_GravarClick(QObject* sender);
    void b_detalheClick(QObject* sender);
    void b_imprimeClick(QObject* sender);
    void edtContaContabilExit(QObject* sender);
    void btnContaContabilClick(QObject* sender);
    void edtEspecieCobrancaExit(QObject* sender);
    void btnEspecieCobrancaClick(QObject* sender);
    void edtBancoEnter(QObject* sender);
    void edtBancoExit(QObject* sender);
    void btnBancoClick(QObject* sender);
    void edtContaCorrenteExit(QObject* sender);
    void btnContaCorrenteClick(QObject* sender);
    void cxRadioGroupValorClick(QObject* sender);

    // --- own helpers ---
    QVariant pesquisaContaCorrente(int colunaRetorno);
    QString TipoParametrizacao(double sequencialTitulo);
    void fechaQueriesPlugBoleto();
    void limpaContaCorrente();
    void calculaNumeroTitulo(double sequencialTitulo);

    // What the screen passes to the server (read by tests).
    double ContaCorrenteEscolhida() const { return v_sequencial_conta_corrente; }
    QString NumeroTituloProposto() const { return v_numero_titulo; }

private:
    db::Field* titulo(const char* nome) const;   // the record screen's current row
    double chaveOrigem() const;
    QString tipoValor() const;
    void mostraValor();
    // Opens the new title of the origin; true when there is one.
    bool abreGerado();
    void estadoGravar(bool gravado);
    [[noreturn]] void recusa(const QString& texto, ui::TControl* foco);

    QString v_numero_titulo;
    double v_sequencial_conta_corrente = 0;
    double NewCodBanco = 0, OldCodBanco = 0;
    std::unique_ptr<boleto::TConsultasPlugBoleto> plug_;
};

extern TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar* F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar;

} // namespace quira
