#pragma once
// The bank's record screen ("Detalhes do Banco", TF_Banco_Detalhe, single instance
// F_Banco_Detalhe), bound to the list's F_Banco.DS_Banco: the header (code, name, web page,
// correspondent flag) and the pages "Pagamento Eletrônico", "Cheque", "Tipos de Códigos de Barra",
// "Extrato Bancário" and "Produtos Financeiros".
//
// The three lists of the bank (barcode types, statement histories, financial products) are
// written when they change, never inside the bank's own save; the bank is saved first whenever
// it is being inserted or edited, so that a new bank is stored before a row refers to it.
// The code, name and correspondent flag of a bank with an approved boleto configuration on one
// of its accounts are read-only.

#include "module/forms/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace quira::ui::grid {
class TDBGrid;
struct GridCellDraw;
}

namespace quira {

class TF_TipoCodBar;
class TF_Banco_Detalhe_Extrato_Bancario;

class TF_Banco_Detalhe : public TF_DetailGrid2 {
public:
    TF_Banco_Detalhe(QObject* owner, db::DataSource* banco);
    ~TF_Banco_Detalhe() override;

    // --- header ---
    ui::TPanel* Panel1 = nullptr;
    ui::TDBEdit* DBEdit1 = nullptr;          // CODIGO_BANCO
    ui::TDBEdit* DBEdit2 = nullptr;          // NOME
    ui::TDBEdit* DBEdit3 = nullptr;          // HOME_PAGE
    ui::TDBCheckBox* DBCheckBox1 = nullptr;  // BANCO_CORRESPONDENTE
    ui::TPageControl* PageControl1 = nullptr;

    // --- "Pagamento Eletrônico" ---
    ui::TTabSheet* TabSheet1 = nullptr;
    ui::TDBEdit* DBEdit4 = nullptr;          // REMESSA_PAGAMENTO_ELETRONICO
    ui::TDBEdit* DBEdit5 = nullptr;          // RETORNO_PAGAMENTO_ELETRONICO
    ui::TDBComboBox* DBComboBox1 = nullptr;  // LEIAUTE_PAGFOR
    ui::TDBEdit* DBEdit_ISPB = nullptr;      // CODIGO_ISPB
    ui::TDBEdit* DBEdit6 = nullptr;          // VERSAO_LEIAUTE_ARQUIVO_PAGFOR
    ui::TDBEdit* DBEdit7 = nullptr;          // DENSIDADE_GRAVACAO_PAGFOR
    ui::TDBEdit* DBEdit8 = nullptr;          // NUMERO_INICIAL_REMESSA_PAGFOR

    // --- "Cheque" ---
    ui::TTabSheet* TabSheet2 = nullptr;
    ui::TButton* B_Valor = nullptr;
    ui::TButton* B_Extenso = nullptr;
    ui::TButton* B_Extenso2 = nullptr;
    ui::TButton* B_Nominal = nullptr;
    ui::TButton* B_Data = nullptr;
    ui::TButton* B_Ano = nullptr;
    ui::TButton* B_Vencimento = nullptr;
    ui::TDBEdit* DBEdit9 = nullptr;          // QUANTIDADE_CHEQUES
    ui::TDBEdit* DBEdit10 = nullptr;         // QUANTIDADE_LINHAS
    ui::TDBEdit* DBEdit11 = nullptr;         // LARGURA
    ui::TDBEdit* DBEdit12 = nullptr;         // DIGITO_IMPRESSORA_CHEQUE

    // --- "Tipos de Códigos de Barra" ---
    ui::TTabSheet* TabSheet3 = nullptr;
    db::Query* Q_TipoCodBar = nullptr;
    db::UpdateSql* Upd_TipoCodBar = nullptr;
    db::DataSource* DS_TipoCodBar = nullptr;
    ui::grid::TDBGrid* DBGrid1 = nullptr;
    ui::TButton* B_Adiciona = nullptr;
    ui::TButton* B_Modifica = nullptr;
    ui::TButton* B_Exclui = nullptr;
    ui::TButton* B_Copia = nullptr;
    ui::TMenuItem* N2 = nullptr;
    ui::TMenuItem* Copia1 = nullptr;
    ui::TPanel* Shape1 = nullptr;            // the navy square of the legend
    ui::TLabel* Label_Padrao = nullptr;

    // --- "Extrato Bancário" ---
    ui::TTabSheet* TabSheet4 = nullptr;
    db::Query* Q_HistConcBanco = nullptr;
    db::UpdateSql* Upd_HistConcBanco = nullptr;
    db::DataSource* DS_HistConcBanco = nullptr;
    ui::grid::TDBGrid* DBGrid3 = nullptr;
    ui::TButton* B_AdicionaExtrato = nullptr;
    ui::TButton* B_ModificaExtrato = nullptr;
    ui::TButton* B_ExcluiExtrato = nullptr;
    ui::TPopupMenu* PopupMenu3 = nullptr;

    // --- "Produtos Financeiros" ---
    ui::TTabSheet* TabSheet5 = nullptr;
    db::Query* Q_ProdutoFinanceiro = nullptr;
    db::UpdateSql* Upd_BancoProdutoFinanceiro = nullptr;
    db::DataSource* DS_ProdutoFinanceiro = nullptr;
    ui::grid::TDBGrid* DBGrid2 = nullptr;
    ui::TButton* B_AdicionaProduto = nullptr;
    ui::TButton* B_ExcluiProduto = nullptr;

    TF_TipoCodBar* F_Tipo = nullptr;
    TF_Banco_Detalhe_Extrato_Bancario* F_Extrato = nullptr;

    // Whether an account of the bank, or an account of it serving as the correspondent account
    // of another, has an approved boleto configuration.
    static bool BancoPossuiHomologacao(const QVariant& codigoBanco);
    // Code and name editable (window colour) and the correspondent flag enabled, or read-only in
    // the menu colour and disabled.
    void HabilitaCodigoNomeBanco(bool habilita);
    // Whether another type of the bank than `idTipoCodBar` is the bank's default type.
    static bool ExisteTipoCodBarPadrao(const QVariant& codigoBanco, const QVariant& idTipoCodBar);

    void FormShow(QObject* sender) override;
    void DBEdit1Exit(QObject* sender);
    // Saves the bank when it is being inserted or edited, and puts it back into edit.
    void GravaBancoAntesDaLista();

    // Check page: each button shows its position dialog.
    void B_ChequeClick(QObject* sender);

    // Barcode types.
    void B_AdicionaClick(QObject* sender);
    void B_ModificaClick(QObject* sender);
    void B_ExcluiClick(QObject* sender);
    void B_CopiaClick(QObject* sender);
    void Q_TipoCodBarAfterInsert(db::Dataset& DataSet);
    void Q_TipoCodBarBeforePost(db::Dataset& DataSet);
    void DBGrid1DrawColumnCell(ui::grid::GridCellDraw& cell);

    // Statement histories.
    void B_AdicionaExtratoClick(QObject* sender);
    void B_ModificaExtratoClick(QObject* sender);
    void B_ExcluiExtratoClick(QObject* sender);
    void Q_HistConcBancoAfterInsert(db::Dataset& DataSet);
    void Q_HistConcBancoBeforePost(db::Dataset& DataSet);

    // Financial products.
    void B_AdicionaProdutoClick(QObject* sender);
    void B_ExcluiProdutoClick(QObject* sender);
    void Q_ProdutoFinanceiroAfterInsert(db::Dataset& DataSet);
    void Q_ProdutoFinanceiroAfterPost(db::Dataset& DataSet);

private:
    db::DataSource* banco_ = nullptr;
    // The code whose name and web page the row holds (the bank's own when shown, then the last one
    // looked up on leaving the code field).
    QVariant codigoConsultado_;
    db::Query* bancoQuery() const;
    QVariant codigoBanco() const;
    void preparaTiposCodBar();
};

extern TF_Banco_Detalhe* F_Banco_Detalhe;

} // namespace quira
