#pragma once
// The payment-modality screen (TF_Titulo_Pagar_Detalhe_Modalidade, single instance
// F_Titulo_Pagar_Detalhe_Modalidade): the record form on which one payment instruction of a
// payable is entered or changed. It edits the current row of the record screen's
// Q_Titulo_Modalidade (its MainTable) through the record screen's DS_Titulo_Modalidade, shows the
// tab of the instruction's bank and, inside it, the sub-tab of the chosen form of posting.
//
// The thirteen bank tabs, their sub-tabs, panels and data controls are built from one
// description per bank tab (ModalidadeDescricao.cpp), not by hand; code reaches a described
// control by its name (Controle). The record screen creates the screen once and drives it through
// the base record-form operations:
//
//     F_Titulo_Pagar_Detalhe_Modalidade->NovoRegistro(Q_Titulo_Modalidade);    // "Ad&iciona"
//     F_Titulo_Pagar_Detalhe_Modalidade->AlteraRegistro(Q_Titulo_Modalidade);  // "&Modifica"
//     F_Titulo_Pagar_Detalhe_Modalidade->ExcluiRegistro(Q_Titulo_Modalidade);  // "Excl&ui"

#include "module/forms/C_DetailGrid2.h"
#include "platform/devices/ComPort.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <QHash>

namespace quira {

class TF_Titulo_Pagar_Detalhe;

// One choice of a bank's built-in list of forms of posting: the text stored in
// DESCRICAO_MODALIDADE and the code stored in MODALIDADE_PAGAMENTO ("" stores none).
struct ItemFormaLancamento {
    QString texto;
    QString codigo;
};

class TF_Titulo_Pagar_Detalhe_Modalidade : public TF_DetailGrid2 {
public:
    TF_Titulo_Pagar_Detalhe_Modalidade(QObject* owner, db::DataSource* instrucao, db::DataSource* titulo);
    ~TF_Titulo_Pagar_Detalhe_Modalidade() override;

    // --- public fields ---
    QString leiaute_pagfor;
    double NovoCodBanco = 0;
    QString SQL_TipoDocUnb;
    QString SQL_FilialCitiBank;
    QString SQL_Boleto;
    QString V_ModalidadePagamento;

    // --- core components ---
    ui::TPanel* Panel1 = nullptr;
    ui::TLabel* Label1 = nullptr;
    ui::TDBEdit* DBEdit2 = nullptr;          // CODIGO_BANCO_MODALIDADE
    ui::TSpeedButton* SpeedButton6 = nullptr;
    ui::TSpeedButton* SpeedButton7 = nullptr;
    ui::TDBText* DBText2 = nullptr;          // BANCO_MODALIDADE
    ui::TSpeedButton* B_AtualizaCadForn = nullptr;
    ui::TSpeedButton* B_Leitor = nullptr;
    ui::TPageControl* PageControl1 = nullptr;
    ui::TTabSheet* TabBrasil = nullptr;
    ui::TTabSheet* TabSantander = nullptr;
    ui::TTabSheet* tabBanrisul = nullptr;
    ui::TTabSheet* TabBradesco = nullptr;
    ui::TTabSheet* TabBradescoCNAB240 = nullptr;
    ui::TTabSheet* TabItau = nullptr;
    ui::TTabSheet* TabReal = nullptr;
    ui::TTabSheet* TabHSBC = nullptr;
    ui::TTabSheet* TabUnibanco = nullptr;
    ui::TTabSheet* tabSafra = nullptr;
    ui::TTabSheet* tabSofisa = nullptr;
    ui::TTabSheet* TabCitibank = nullptr;
    ui::TTabSheet* TbSSicoob = nullptr;
    // The older Bradesco tab's value field and choice, which the instruction checks focus.
    ui::TDBEdit* DBEdit1 = nullptr;
    ui::TDBComboBox* DBComboBox1 = nullptr;

    db::Query* Q_Grid = nullptr;
    db::DataSource* DS_Grid = nullptr;
    db::UpdateSql* Upd_Grid = nullptr;
    db::Query* Q_ParametroPerifericos = nullptr;
    db::Query* Q_EmpresaLocal = nullptr;
    db::Query* Q_ModalidadePagFor = nullptr;
    db::DataSource* DS_ModalidadePagFor = nullptr;
    db::Query* Q_FinalidadeDocPagto = nullptr;
    db::DataSource* DS_FinalidadeDocPagto = nullptr;
    db::Query* Q_CompTipoServicoPagto = nullptr;
    db::DataSource* DS_CompTipoServicoPagto = nullptr;
    db::Query* Q_FinalidadeTedPagto = nullptr;
    db::DataSource* DS_FinalidadeTedPagto = nullptr;

    // A control of the bank tabs by its name; null when the description has none.
    QObject* Controle(const QString& nome) const { return controles_.value(nome); }
    template <class T>
    T* C(const char* nome) const
    {
        return dynamic_cast<T*>(Controle(QString::fromLatin1(nome)));
    }
    // The thirteen bank tabs with the bank each serves (237 twice, by the layout).
    QList<ui::TTabSheet*> AbasBanco() const;
    // The built-in list of a choice control, in the order shown.
    static const QList<ItemFormaLancamento>& ItensFormaLancamento(const QString& controle);

    // --- operations ---
    void FormCreate(QObject* sender) override;
    void FormShow(QObject* sender) override;
    void Grava() override;
    void B_GravaClick(QObject* sender) override;
    // Left without its instruction saved, the screen gives the title back the remark it had when
    // shown: what was typed on the Santander tab would otherwise be stored with the title.
    void FormClose(QObject* sender, ui::TCloseAction& Action) override;
    void MostraTabBanco();
    void AbreListasModalidadeBanco();
    void DBEdit2Exit(QObject* sender);
    void DBEdit2KeyDown(QObject* sender, int& key, ui::TShiftState shift);
    void SpeedButton6Click(QObject* sender);
    void PageControl1Change(QObject* sender);
    void B_AtualizaCadFornClick(QObject* sender);
    void AtualizaContaFornecedor();
    // The supplier bank an instruction takes: its stored one, else the supplier's registered
    // bank, else the bank of the supplier entity's first active account.
    QVariant BancoFornecedorCadastrado() const;
    // The change handler of a bank's choice control (the item the control now shows).
    void FormaLancamentoChange(const QString& controle);
    void SetarModalidadeBrasil();
    void MostraFormaLancamento();

    // --- slip barcode entry (one instance per bank tab, ModalidadeCodBar.cpp) ---
    // Cuts the entry of the bank tab in use into the instruction by the layout of its barcode type.
    void SetarCodBarraBoleto();
    // The bank's default barcode type, 0 when it has none.
    double TipoCodBarPadrao(double codigoBanco);
    // The barcode edit and the layout group of the instruction's bank tab (null for a bank without one).
    ui::TEdit* EditCodBarAtual() const;
    ui::TRadioGroup* GrupoLeiauteAtual() const;
    void CodBarExit(QObject* sender);
    void CodBarKeyDown(QObject* sender, int& key, ui::TShiftState shift);
    void TipoCodBarExit(QObject* sender);
    void TipoCodBarClick(QObject* sender);
    void LimpaCodBarClick(QObject* sender);
    void CampoBoletoExit(QObject* sender);
    void rg_Linha_BarraClick(QObject* sender);
    // At every showing: the slip entries start empty on "Código de Barra", but those of the tabs
    // whose supplier bank is entered on the tab itself (Sicoob, Sofisa, Banrisul, Safra) keep theirs;
    // the Sicoob, Santander and Bradesco bill entries go back to "Código de Barra" too.
    void LimpaEntradasCodBar();

    // --- serial barcode reader (ModalidadeLeitor.cpp) ---
    devices::TComPort* ComPortLeitor = nullptr;
    devices::TComDataPacket* ComDataPacketLeitor = nullptr;
    void B_LeitorClick(QObject* sender);
    void ComDataPacketLeitorPacket(QObject* sender, const QString& packet);
    // The lamp's label change (every lamp of the screen follows the port).
    void ComLedChange(const QString& lampada, bool ligado);

    // --- utility bills and taxes with barcode (ModalidadeContasTributos.cpp) ---
    void CodBarraContaTributoExit(QObject* sender);
    // One handler serves the four blocks of a tab.
    void LinhaDigitavelContaTributoExit(QObject* sender);
    void TipoLayoutContaTributoClick(QObject* sender);
    void LimpaCodBarraContaTributoClick(QObject* sender);
    void LimpaLinhaDigitavelContaTributoClick(QObject* sender);

    // --- supplier account data of the bank tabs (ModalidadeBancos.cpp) ---
    // The NOME of the bank whose code the field holds; empty for none.
    QString NomeBanco(db::Field* codigo) const;
    // The credit sub-tabs' bank fields: the name follows the code; the four view-based banks refuse
    // an unknown code, Bradesco CNAB 240 warns of it.
    void CreditoBancoExit(QObject* sender);
    // The collection sub-tabs' bank fields: the name label, and a new bank brings its default
    // barcode type.
    void CobrancaBancoExit(QObject* sender);
    void DBEdit32Exit(QObject* sender);
    void FinalidadeHSBCPadrao();
    void DBEdit11Exit(QObject* sender);
    void rgpBanrisulCamaraCompensacaoClick(QObject* sender);
    // Every "Cadastrar Bancos" button: the bank register, modally.
    void CadastrarBancosClick(QObject* sender);
    // Every bank search button of the tabs: the chosen code is written and its field left.
    void PesquisaBancoClick(QObject* sender);

    // --- PIX keys and payment codes (ModalidadePix.cpp) ---
    void TipoChavePixChange(QObject* sender);
    void ChavePixKeyPress(QObject* sender, QChar& key);
    void ckb_Banrisul_tipo_chave_pixClick(QObject* sender);
    // The payment-code fields of the tax sub-tabs (and HSBC's).
    void CodigoPagamentoExit(QObject* sender);
    // Their search buttons: the chosen code is written and its field left.
    void PesquisaCodigoPagamentoClick(QObject* sender);
    // Unibanco's GPS searches: the revenue code or the document type of the chosen GPS code.
    void PesquisaGpsUnibancoClick(QObject* sender);
    // The five FGTS check boxes.
    void PagamentoFGTSChange(QObject* sender);

    // --- the pages of the view-based banks (ModalidadeViews.cpp) ---
    // Each layout shows the sub-tab of the instruction's form of posting; each preset, for a new
    // instruction only, empties the other families' columns and fills the chosen one's defaults.
    void MostraTabBanrisul();
    void MostraTabSafra();
    void MostraTabSofisa();
    void MostraTabSicoob();
    void LimpaCamposBanrisul();
    void LimpaCamposSafra();
    void LimpaCamposSofisa();
    void LimpaCamposSicoob();

    // --- the older Bradesco tab (ModalidadeBradescoAntigo.cpp) ---
    void DBEdit115Exit(QObject* sender);
    void cxDBRadioGroup10Exit(QObject* sender);
    void AdrockDBDateTimeEdit4Exit(QObject* sender);
    void AdrockRadioGroup2Exit(QObject* sender);
    void AdrockRadioGroup3Exit(QObject* sender);

    // --- hooks of the bank-tab, PIX, bank-register and barcode work ---
    void DBM_chave_pixExit(QObject* sender);
    void AbreLeitorCodBar();
    void CarregaCamposBoleto();
    void SetaValorCampoBoleto(bool todas);
    void AlternaEntradaContaTributo(const QString& modo);
    void dbeFilialCitiBankExit(QObject* sender);
    void DBEdit19Exit(QObject* sender);
    void edBancoExit(QObject* sender);
    void AdrockRadioGroup2Click(QObject* sender);
    void DBEdit6Exit(QObject* sender);
    void DBEdit13Exit(QObject* sender);

private:
    void constroi(db::DataSource* instrucao, db::DataSource* titulo);
    db::Field* campo(const char* nome) const;
    bool editando() const;
    QVariant titulo(const char* coluna) const;
    // The remark of the title the Santander tab edits; null without an open title.
    db::Field* observacaoTitulo() const;
    void mostraSomente(const char* paginas, const char* subAba);
    void visivel(const char* nome, bool v);
    bool mostrado(const char* nome) const;
    void habilita(const char* nome, bool v);
    // Who lays the older Bradesco tab out: the pick of a form and the showing of the screen also set
    // the value's, the balance time's and the DOC/TED groups' rules of the code; the layout routine
    // only the sub-tab.
    enum class LeiauteBradesco { Escolha, Exibicao, FormaLancamento };
    void layoutBradescoAntigo(const QString& codigo, LeiauteBradesco origem);
    void layoutHSBC(const QString& codigo);
    void preencheFavorecido();
    void constroiCodBar(db::DataSource* instrucao);
    void constroiLeitor();
    void constroiContasTributos(db::DataSource* instrucao);
    void constroiBancos();
    void constroiPix();
    void constroiPesquisasTributo();
    void constroiBradescoAntigo();
    void constroiVisoes();
    void escondeSubAbas(int banco);
    void mostraSubAba(int banco, const char* subAba);
    void mostraTributoVisao(int banco, const QString& codigo);
    void mostraBoletoVisao(int banco);
    void mostraContasVisao(int banco);
    void saidaBancoVisao(const char* edit, bool credito);
    void esvaziaColunas(std::initializer_list<const char*> colunas);
    void reiniciaBoletoVisao(int banco);
    bool inicioPresetVisao();
    void presetCreditoVisao(int banco, const QString& codigo, std::initializer_list<const char*> familia, bool sempre);
    void presetBoletoVisao(const QString& codigo);
    void presetTributoVisao(int banco, const QString& codigo);
    // The bills sub-tab a control belongs to (its index in the table of those tabs), -1 for none.
    int contaTributoDe(QObject* control) const;
    // The slip tab of the instruction's bank (its index in the table of barcode entries), -1 for none.
    int entradaAtual() const;
    int entradaDe(QObject* control) const;

    QHash<QString, QObject*> controles_;
    QHash<QString, QString> listaDe_;   // choice control → its bank's list
    TF_Titulo_Pagar_Detalhe* detalhe_ = nullptr;
    db::DataSource* fonteTitulo_ = nullptr;
    QVariant observacaoAoMostrar_;   // the title's OBSERVACAO_PAGFOR when the screen was shown
    bool instrucaoGravada_ = false;
    bool semAviso_ = false;
};

extern TF_Titulo_Pagar_Detalhe_Modalidade* F_Titulo_Pagar_Detalhe_Modalidade;

} // namespace quira
