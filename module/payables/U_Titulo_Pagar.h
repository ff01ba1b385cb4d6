#pragma once
// The payable-title list (TF_Titulo_Pagar, single instance F_Titulo_Pagar): a criteria panel over
// a grid of titles, with new, change, delete, print and the receipt. It owns Q_TituloPagar, whose
// current row the record screen F_Titulo_Pagar_Detalhe edits; the rules of that row are the
// query's events handled here (defaults after insert, checks before post, the refresh when an
// edit starts, the checks before a delete).
//
// An opener that inserts a payable without showing the list (the returns wizard):
//
//     F_Titulo_Pagar = ui::TForm::Create<TF_Titulo_Pagar>(owner);
//     F_Titulo_Pagar->AbreParaInclusao();                 // first permitted company, no state blocks
//     F_Titulo_Pagar->utiliza_devolucao = 1; ...          // the return's company, supplier, value
//     F_Titulo_Pagar->F_Detalhe()->AtivaOuDesativa = true;
//     F_Titulo_Pagar->Q_TituloPagar->Insert();
//     F_Titulo_Pagar->F_Detalhe()->ShowModal();
//     const double chave = F_Titulo_Pagar->ChaveTituloGravado();   // 0: nothing was stored

#include "module/forms/C_EntryGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <QDate>
#include <QImage>
#include <memory>

namespace quira::ui::grid {
class TDBGrid;
struct GridCellDraw;
} // namespace quira::ui::grid

namespace quira::report {
class Report;
} // namespace quira::report

namespace quira {

class TF_Titulo_Pagar_Detalhe;
class TF_Titulo_Pagar_DataPagamento;

// The company's logo for a screen's printouts: read at the first use; a failure leaves it empty.
class LogotipoRelatorio {
public:
    const QImage& imagem();

private:
    QImage imagem_;
    bool lido_ = false;
};

class TF_Titulo_Pagar : public TF_EntryGrid2 {
public:
    explicit TF_Titulo_Pagar(QObject* owner, const QString& name = QStringLiteral("F_Titulo_Pagar"));
    ~TF_Titulo_Pagar() override;

    // --- public fields ---
    QString sql_titulo_pagar;
    QString v_origem = QStringLiteral("O");
    int utiliza_devolucao = 0;
    double v_EmpresaDevolucao = 0;
    double v_ClienteDevolucao = 0;
    double v_ValorDevolucao = 0;
    QString Log_Quira;

    // --- components ---
    db::Query* Q_Empresa = nullptr;
    db::DataSource* DS_Empresa = nullptr;
    db::Query* Q_TituloPagar = nullptr;
    db::UpdateSql* UpdateSQL1 = nullptr;
    db::DataSource* DS_TituloPagar = nullptr;
    db::Query* Q_BloqueiaAlteracaoTitulo = nullptr;
    ui::TPanel* Panel_Criterio = nullptr;
    ui::TComboBox* Combo_Empresa = nullptr;
    ui::TComboBox* ComboBox1 = nullptr;
    ui::TComboBox* ComboBox2 = nullptr;
    ui::TEdit* Word_Search = nullptr;
    ui::TSpeedButton* B_Pesquisa = nullptr;
    ui::TRadioButton* RadioMaiuscula = nullptr;
    ui::TRadioButton* RadioMinuscula = nullptr;
    ui::TRadioButton* RadioIdentico = nullptr;
    ui::TCheckBox* CheckBox1 = nullptr;
    ui::TCheckBox* CheckBox2 = nullptr;
    ui::TCheckBox* CheckBox3 = nullptr;
    ui::TCheckBox* CheckBox4 = nullptr;
    ui::grid::TDBGrid* DBGrid1 = nullptr;
    ui::TSpeedButton* B_Recibo = nullptr;
    ui::TSpeedButton* b_solicitacao = nullptr;
    // The pictures of the "PagFor" column: returned or never sent (Image1), sent and not yet
    // returned (Image2).
    QImage Image1;
    QImage Image2;

    TF_Titulo_Pagar_Detalhe* F_Detalhe() const { return detalhe_; }
    // The payment-date dialog with the receipts (U_Titulo_Pagar_DataPagamento).
    TF_Titulo_Pagar_DataPagamento* F_DataPagamento() const { return dataPagamento_; }

    // The company codes of the combo's rows, in its order (0 is "<Todas>").
    QList<int> EmpresasDoCombo() const { return empresas_; }
    int EmpresaSelecionada() const;
    void SelecionaEmpresa(int codigo);

    // --- handlers ---
    void FormCreate(QObject* sender) override;
    void FormShow(QObject* sender) override;
    void FormDestroy(QObject* sender) override;
    void B_NovoClick(QObject* sender) override;
    void B_AlteraClick(QObject* sender) override;
    void B_ExcluiClick(QObject* sender) override;
    void B_PrintClick(QObject* sender) override;
    void B_PesquisaClick(QObject* sender);
    void Combo_EmpresaCloseUp(QObject* sender);
    void ComboBox1Change(QObject* sender);
    void CheckBox2Click(QObject* sender);
    void CheckBox4Click(QObject* sender);
    void B_ReciboClick(QObject* sender);
    void b_solicitacaoClick(QObject* sender);
    void DBGrid1DrawColumnCell(ui::grid::GridCellDraw& cell);

    // --- the rules of Q_TituloPagar ---
    void Q_TituloPagarBeforeOpen(db::Dataset& ds);
    void Q_TituloPagarAfterOpen(db::Dataset& ds);
    void Q_TituloPagarAfterInsert(db::Dataset& ds);
    void Q_TituloPagarBeforePost(db::Dataset& ds);
    void Q_TituloPagarAfterPost(db::Dataset& ds);
    void Q_TituloPagarAfterEdit(db::Dataset& ds);
    void Q_TituloPagarBeforeDelete(db::Dataset& ds);
    bool habilitarDataEmissao(db::Dataset& ds);
    bool ValidaDataEmissao(db::Dataset& ds);
    int DiasEmissaoAvulso();
    void AtualizaTipoDesconto();
    // Whether the current title opens for editing (no visa and no approval, or the company lets
    // approved titles be changed); otherwise it is only shown.
    bool AbreParaEdicao();
    // The audit texts of a change and of a delete of the current row.
    QString TextoAuditoriaAlteracao() const;
    QString TextoAuditoriaExclusao() const;

    // The opener's way in: the first permitted company, no key, no state blocks.
    void AbreParaInclusao();
    // The key of the title stored while the record screen was last shown; 0 when none was.
    double ChaveTituloGravado() const { return chaveGravada_; }
    // The record screen tells the list the key of the title it stored.
    void TituloGravado(double chave) { chaveGravada_ = chave; }
    // Return-of-goods mode, after the record screen closed: the list holds the stored title
    // alone, or no row when none was stored.
    void ReabreNoTituloGravado();

    // The listing of the four state boxes over the list's rows (what B_Print previews).
    std::unique_ptr<report::Report> MontaListagem();
    // The list without its screen (the batch jobs): every company, the states Abertos, Liquidados,
    // Vencidos and PagFor as given, searched.
    void PesquisaSemTela(const QList<bool>& estados);

private:
    void buildControls();
    void buildQuery();
    void preencheOperadores();
    void preencheEmpresas();
    void abreRegistroEditado(bool edicao);
    void parametrosDeEstado();
    void aplicaPesquisa();

    TF_Titulo_Pagar_Detalhe* detalhe_ = nullptr;
    TF_Titulo_Pagar_DataPagamento* dataPagamento_ = nullptr;
    QList<int> empresas_;
    LogotipoRelatorio logotipo_;
    double chaveGravada_ = 0;
    bool aplicandoEstado_ = false;
};

extern TF_Titulo_Pagar* F_Titulo_Pagar;

// The audit row of the payable screens: written (values bound) in the caller's transaction
// when `ativa_log_auditoria` is 0; the text is emptied either way.
void Registra_Log_Quira(QString& texto, const QString& acao, const QString& formulario);

// The first column of the first row of a statement of the payable screens, with its values
// bound; null when there is no row.
QVariant ValorConsulta(const QString& sql, const QList<QPair<QString, QVariant>>& parametros = {});

// The text of an approval state ("N" Pendente, "V" Vistado, "A" Aprovado, "R" Não Aprovado).
QString TextoSituacaoAprovacao(const QString& situacao);

} // namespace quira

namespace quira {

// The job "titulos-pagar PDF [S|N x4]": the listing of the payable titles of every permitted
// company in the states given ("Abertos", "Liquidados", "Vencidos", "PagFor"; only "Abertos"
// when none is given), written to the PDF file. Exit 0, or 2 with the cause on `out`.
int ListagemTitulosPagar(const QStringList& argumentos, QTextStream& out);

// Shows a report over the rows of `dados` in a new preview form (released afterwards), the
// dataset's controls held still meanwhile.
void MostraRelatorio(QObject* dono, report::Report& relatorio, db::Query* dados);
// A4 with the margins of the payable printouts (6,35 mm).
std::unique_ptr<report::Report> NovoRelatorioA4();
// Writes a report over the rows of `dados` to a PDF file.
void GravaRelatorioPdf(report::Report& relatorio, db::Query* dados, const QString& arquivo);

} // namespace quira
