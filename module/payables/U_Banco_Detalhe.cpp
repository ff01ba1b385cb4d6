/*
 * Edits one bank row together with three lists that hang on its code: bar code types, statement
 * histories and financial products. The bank's fields are bound to the data source handed in by
 * the caller, while each child list has its own query, reopened for the current code whenever the
 * screen is shown. Showing also decides whether the code, name and correspondent flag may be
 * changed. Adding a product, and any work on a statement history, first saves a bank that is being
 * edited. Product links are written to the database at once, and histories are edited in a screen
 * of their own.
 */
#include "module/payables/U_Banco_Detalhe.h"

#include "module/forms/FormLook.h"
#include "module/foundation/C_PesquisaGlobal.h"
#include "module/forms/C_EntryGrid2.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/payables/U_Banco.h"
#include "module/payables/U_Banco_Detalhe_Extrato_Bancario.h"
#include "module/payables/U_Detalhe_Banco_Cheque_Ano.h"
#include "module/payables/U_Detalhe_Banco_Cheque_Data.h"
#include "module/payables/U_Detalhe_Banco_Cheque_Extenso.h"
#include "module/payables/U_Detalhe_Banco_Cheque_Extenso2.h"
#include "module/payables/U_Detalhe_Banco_Cheque_Nominal.h"
#include "module/payables/U_Detalhe_Banco_Cheque_Valores.h"
#include "module/payables/U_Detalhe_Banco_Cheque_Vencimento.h"
#include "platform/base/Errors.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/grid/DBGrid.h"

#include <memory>

namespace quira {

// Follows the newest instance; the destructor resets it only when it still names the instance
// being destroyed.
TF_Banco_Detalhe* F_Banco_Detalhe = nullptr;

namespace {

// Turns UTF-8 literals into text; used for captions with accented letters.
QString s(const char* t) { return QString::fromUtf8(t); }
// The block form can be placed anywhere in a statement. The bar code SQL below uses the line form
// instead, which needs a line break right after it.
const QString TagPrg = QStringLiteral("/*PRG# 3467*/");

// A row being inserted counts as being edited, so a new bank is treated like a changed one by the
// callers.
bool emEdicao(const db::Dataset* d) { return d->State() == db::dsEdit || d->State() == db::dsInsert; }

// The query is closed first because the new code takes effect when it is opened again. A null
// code, which a new bank can still have, equals nothing in SQL and so gives an empty list.
void reabre(db::Query* q, const QVariant& banco)
{
    q->Close();
    q->ParamByName(QStringLiteral("CODIGO_BANCO")).SetValue(banco);
    q->Open();
}

// Adds the columns in the order of the list, after those the grid may already have. Field names
// are plain ASCII, while titles carry accents and are therefore read as UTF-8.
void colunas(ui::grid::TDBGrid* grade, std::initializer_list<std::pair<const char*, const char*>> lista)
{
    for (const auto& [campo, titulo] : lista) {
        ui::grid::TColumn* c = grade->Columns().Add();
        c->SetFieldName(QString::fromLatin1(campo));
        c->Title().SetCaption(QString::fromUtf8(titulo));
    }
}

ui::TLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, int x, int y, int largura = 160)
{
    auto* l = new ui::TLabel(pai, QString::fromLatin1(nome), texto);
    l->SetBounds(x, y, largura, 16);
    return l;
}

ui::TDBEdit* campo(QWidget* pai, const char* nome, db::DataSource* ds, const char* coluna, int x, int y, int largura)
{
    auto* e = new ui::TDBEdit(pai, QString::fromLatin1(nome));
    e->SetBounds(x, y, largura, 22);
    e->SetDataSource(ds);
    e->SetDataField(QString::fromLatin1(coluna));
    return e;
}

ui::TButton* botao(QWidget* pai, const char* nome, const QString& texto, int x, int y, int largura = 86)
{
    auto* b = new ui::TButton(pai, QString::fromLatin1(nome), texto);
    b->SetBounds(x, y, largura, 25);
    return b;
}

// Shows a check position dialog of the bank row, owned by the record screen and released after.
template <class Dialogo>
void mostraPosicao(TF_Banco_Detalhe* dono)
{
    // The dialog is freed on both paths. As the record screen owns it, a dialog left behind would
    // stay in memory until that screen is destroyed, one more for each click. The exception goes
    // on to the caller after the release.
    auto* f = ui::TForm::Create<Dialogo>(dono);
    try {
        f->ShowModal();
    } catch (...) {
        f->Free();
        throw;
    }
    f->Free();
}

} // namespace

// Creates the controls page by page and prepares the child queries without opening them; FormShow
// does that once a bank is known. The data source belongs to the caller and has to stay alive as
// long as the controls are bound to it.
TF_Banco_Detalhe::TF_Banco_Detalhe(QObject* owner, db::DataSource* banco)
    : TF_DetailGrid2(owner, QStringLiteral("F_Banco_Detalhe"),
                     forms::FormClass(QStringLiteral("TF_Banco_Detalhe"), QStringLiteral("TF_DetailGrid2"))),
      banco_(banco)
{
    F_Banco_Detalhe = this;
    SetCaption(QStringLiteral("Detalhes do Banco"));
    resize(760, 520);

    // --- header ---
    Panel1 = new ui::TPanel(this, QStringLiteral("Panel1"));
    Panel1->SetAlign(ui::alTop);
    Panel1->SetHeight(62);
    rotulo(Panel1, "Label1", QStringLiteral("Banco"), 8, 6, 60);
    DBEdit1 = campo(Panel1, "DBEdit1", banco, "CODIGO_BANCO", 8, 24, 60);
    rotulo(Panel1, "Label2", QStringLiteral("Nome"), 76, 6);
    DBEdit2 = campo(Panel1, "DBEdit2", banco, "NOME", 76, 24, 260);
    rotulo(Panel1, "Label3", s("Página Web"), 344, 6);
    DBEdit3 = campo(Panel1, "DBEdit3", banco, "HOME_PAGE", 344, 24, 240);
    DBCheckBox1 = new ui::TDBCheckBox(Panel1, QStringLiteral("DBCheckBox1"), QStringLiteral("Banco Correspondente"));
    DBCheckBox1->SetBounds(592, 26, 160, 18);
    DBCheckBox1->SetDataSource(banco);
    DBCheckBox1->SetDataField(QStringLiteral("BANCO_CORRESPONDENTE"));
    // These texts are what the field receives, and 0 agrees with the default the bank list sets on
    // a new row.
    DBCheckBox1->SetValueChecked(QStringLiteral("1"));
    DBCheckBox1->SetValueUnchecked(QStringLiteral("0"));
    DBEdit1->OnExit = [this](QObject* o) { DBEdit1Exit(o); };

    PageControl1 = new ui::TPageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(ui::alClient);
    TabSheet1 = new ui::TTabSheet(PageControl1, QStringLiteral("TabSheet1"), s("Pagamento Eletrônico"));
    TabSheet2 = new ui::TTabSheet(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("Cheque"));
    TabSheet3 = new ui::TTabSheet(PageControl1, QStringLiteral("TabSheet3"), s("Tipos de Códigos de Barra"));
    TabSheet4 = new ui::TTabSheet(PageControl1, QStringLiteral("TabSheet4"), s("Extrato Bancário"));
    TabSheet5 = new ui::TTabSheet(PageControl1, QStringLiteral("TabSheet5"), QStringLiteral("Produtos Financeiros"));

    // --- "Pagamento Eletrônico" ---
    rotulo(TabSheet1, "Label4", QStringLiteral("Gera Remessa"), 8, 8);
    DBEdit4 = campo(TabSheet1, "DBEdit4", banco, "REMESSA_PAGAMENTO_ELETRONICO", 8, 26, 300);
    DBEdit4->SetCharCase(ui::ecLowerCase);
    rotulo(TabSheet1, "Label5", QStringLiteral("Processa Retorno"), 8, 54);
    DBEdit5 = campo(TabSheet1, "DBEdit5", banco, "RETORNO_PAGAMENTO_ELETRONICO", 8, 72, 300);
    DBEdit5->SetCharCase(ui::ecLowerCase);
    rotulo(TabSheet1, "Label6", QStringLiteral("Leiaute"), 8, 100);
    DBComboBox1 = new ui::TDBComboBox(TabSheet1, QStringLiteral("DBComboBox1"));
    DBComboBox1->SetBounds(8, 118, 120, 22);
    DBComboBox1->SetStyle(ui::csDropDownList);
    // The list style accepts no typed text, so a layout has to be one of these entries. "CNAB 240"
    // is also the default that the bank list writes into a new row, so the two texts have to stay
    // equal.
    DBComboBox1->SetItems({QStringLiteral("CNAB 240"), QStringLiteral("CNAB 320"), QStringLiteral("CNAB 400"),
                           QStringLiteral("CNAB 500"), QStringLiteral("CNAB 600")});
    DBComboBox1->SetDataSource(banco);
    DBComboBox1->SetDataField(QStringLiteral("LEIAUTE_PAGFOR"));
    rotulo(TabSheet1, "Label7", QStringLiteral("Codigo ISPB"), 140, 100);
    DBEdit_ISPB = campo(TabSheet1, "DBEdit_ISPB", banco, "CODIGO_ISPB", 140, 118, 100);
    DBEdit_ISPB->SetMaxLength(8);
    // Character 8 is the backspace and has to pass, or typing could not be corrected. Digits pass
    // as well, and any other key is replaced by the null character, which discards it: "7" is
    // entered, "a" is not.
    DBEdit_ISPB->OnKeyPress = [](QObject*, QChar& key) {
        if (key != QChar(8) && !(key >= QLatin1Char('0') && key <= QLatin1Char('9')))
            key = QChar();
    };
    rotulo(TabSheet1, "Label8", s("Versão Layout Arquivo"), 330, 8);
    DBEdit6 = campo(TabSheet1, "DBEdit6", banco, "VERSAO_LEIAUTE_ARQUIVO_PAGFOR", 330, 26, 60);
    DBEdit6->SetMaxLength(3);
    DBEdit6->SetCharCase(ui::ecLowerCase);
    rotulo(TabSheet1, "Label9", s("Densidade Gravação Remessa"), 330, 54, 200);
    DBEdit7 = campo(TabSheet1, "DBEdit7", banco, "DENSIDADE_GRAVACAO_PAGFOR", 330, 72, 60);
    DBEdit7->SetMaxLength(5);
    DBEdit7->SetCharCase(ui::ecLowerCase);
    rotulo(TabSheet1, "Label10", s("Número Inícial Remessa"), 330, 100, 200);
    DBEdit8 = campo(TabSheet1, "DBEdit8", banco, "NUMERO_INICIAL_REMESSA_PAGFOR", 330, 118, 60);
    // Five characters allow numbers up to 99999; a value below 1 is raised to 1 by the bank list
    // before the post.
    DBEdit8->SetMaxLength(5);
    DBEdit8->SetCharCase(ui::ecUpperCase);

    // --- "Cheque": a check drawn with each printed element where it prints ---
    auto* cheque = new ui::TPanel(TabSheet2, QStringLiteral("Panel_Cheque"));
    cheque->SetBounds(8, 8, 720, 250);
    cheque->SetColor(ui::clWhite);
    // The sample amount matches the sample words on the next two buttons: 1.234,78 is spelled out
    // as one thousand two hundred and thirty-four reais and seventy-eight cents.
    B_Valor = botao(cheque, "B_Valor", QStringLiteral("&R$ 1.234,78"), 560, 12, 130);
    rotulo(cheque, "Label11", QStringLiteral("Pague por este cheque"), 12, 48);
    // The words are split over two buttons because the bank row stores separate positions for the
    // first and the second line of the amount in words.
    B_Extenso = botao(cheque, "B_Extenso", QStringLiteral("(&Hum mil, Duzentos e trinta e quatro reais e Setenta e "), 170, 44, 520);
    B_Extenso2 = botao(cheque, "B_Extenso2", QStringLiteral("&Oito Centavos)*************************************************"), 12, 78, 678);
    rotulo(cheque, "Label12", QStringLiteral("Nominal a"), 12, 116, 80);
    B_Nominal = botao(cheque, "B_Nominal", QStringLiteral("No&me da Empresa"), 100, 112, 400);
    B_Data = botao(cheque, "B_Data", s("C&idade, Dia de Mês "), 330, 150, 240);
    B_Ano = botao(cheque, "B_Ano", QStringLiteral("&Ano"), 580, 150, 80);
    B_Vencimento = botao(cheque, "B_Vencimento", QStringLiteral("&Vencimento"), 12, 150, 140);
    // A panel one pixel high serves as the signature line.
    auto* linha = new ui::TPanel(cheque, QStringLiteral("Panel_Assinatura"));
    linha->SetBounds(400, 214, 290, 1);
    linha->SetColor(ui::clBlack);
    rotulo(cheque, "Label13", QStringLiteral("Assinatura"), 500, 220, 100);
    rotulo(TabSheet2, "Label14", QStringLiteral("Quantidade Cheques"), 8, 268, 130);
    DBEdit9 = campo(TabSheet2, "DBEdit9", banco, "QUANTIDADE_CHEQUES", 8, 286, 80);
    rotulo(TabSheet2, "Label15", QStringLiteral("Quantidade Linhas"), 150, 268, 130);
    DBEdit10 = campo(TabSheet2, "DBEdit10", banco, "QUANTIDADE_LINHAS", 150, 286, 80);
    rotulo(TabSheet2, "Label16", QStringLiteral("Largura"), 292, 268, 100);
    DBEdit11 = campo(TabSheet2, "DBEdit11", banco, "LARGURA", 292, 286, 80);
    rotulo(TabSheet2, "Label17", QStringLiteral("Digito Impressora"), 434, 268, 130);
    DBEdit12 = campo(TabSheet2, "DBEdit12", banco, "DIGITO_IMPRESSORA_CHEQUE", 434, 286, 80);
    // The seven buttons share one handler, which tells them apart by the sender; a further button
    // needs an entry here and a branch there.
    for (ui::TButton* b : {B_Valor, B_Extenso, B_Extenso2, B_Nominal, B_Data, B_Ano, B_Vencimento})
        b->OnClick = [this](QObject* o) { B_ChequeClick(o); };

    // --- "Tipos de Códigos de Barra" ---
    Q_TipoCodBar = new db::Query(this);
    Q_TipoCodBar->setObjectName(QStringLiteral("Q_TipoCodBar"));
    Q_TipoCodBar->SetDatabaseName(DataBaseName);
    // The line break after the tag is essential: "--" comments out the rest of its line, so
    // without the break the FROM clause would vanish. The same holds for the three statements
    // below.
    Q_TipoCodBar->SQL().SetText(QStringLiteral("SELECT t.* --PRG# 3467\nFROM QUIRA_FIN.TIPO_CODBAR t\n"
                                               "WHERE t.codigo_banco = :CODIGO_BANCO\nORDER BY t.id_tipo_codbar"));
    Q_TipoCodBar->ParamByName(QStringLiteral("CODIGO_BANCO")).SetDataType(db::FieldType::Float);
    Upd_TipoCodBar = new db::UpdateSql(this);
    Upd_TipoCodBar->setObjectName(QStringLiteral("Upd_TipoCodBar"));
    Upd_TipoCodBar->InsertSQL().SetText(QStringLiteral(
        "INSERT INTO QUIRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) --PRG# 3467\n"
        "VALUES (:ID_TIPO_CODBAR, :CODIGO_BANCO, :DESCRICAO, :CODIGO_BARRA_PADRAO)"));
    // The key is among the assigned columns too, so the WHERE uses its old value to find the row
    // when the key itself was changed.
    Upd_TipoCodBar->ModifySQL().SetText(QStringLiteral(
        "UPDATE QUIRA_FIN.TIPO_CODBAR SET ID_TIPO_CODBAR = :ID_TIPO_CODBAR, CODIGO_BANCO = :CODIGO_BANCO, DESCRICAO = :DESCRICAO, "
        "CODIGO_BARRA_PADRAO = :CODIGO_BARRA_PADRAO --PRG# 3467\nWHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR"));
    Upd_TipoCodBar->DeleteSQL().SetText(
        QStringLiteral("DELETE FROM QUIRA_FIN.TIPO_CODBAR --PRG# 3467\nWHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR"));
    // Posted rows wait in the query until the updates are applied, and the update object's
    // statements do the writing.
    Q_TipoCodBar->SetCachedUpdates(true);
    Q_TipoCodBar->SetUpdateObject(Upd_TipoCodBar);
    Q_TipoCodBar->AfterInsert = [this](db::Dataset& d) { Q_TipoCodBarAfterInsert(d); };
    Q_TipoCodBar->BeforePost = [this](db::Dataset& d) { Q_TipoCodBarBeforePost(d); };
    DS_TipoCodBar = new db::DataSource(this);
    DS_TipoCodBar->setObjectName(QStringLiteral("DS_TipoCodBar"));
    DS_TipoCodBar->SetDataSet(Q_TipoCodBar);
    auto* barraTipos = new ui::TPanel(TabSheet3, QStringLiteral("Panel_TiposCodBar"));
    barraTipos->SetAlign(ui::alTop);
    barraTipos->SetHeight(32);
    B_Adiciona = botao(barraTipos, "B_Adiciona", QStringLiteral("Adiciona"), 4, 3);
    B_Modifica = botao(barraTipos, "B_Modifica", QStringLiteral("Modifica"), 94, 3);
    B_Exclui = botao(barraTipos, "B_Exclui", QStringLiteral("Exclui"), 184, 3);
    B_Copia = botao(barraTipos, "B_Copia", QStringLiteral("&Copia"), 274, 3);
    auto* legenda = new ui::TPanel(TabSheet3, QStringLiteral("Panel_Legenda"));
    legenda->SetAlign(ui::alBottom);
    legenda->SetHeight(26);
    Shape1 = new ui::TPanel(legenda, QStringLiteral("Shape1"));
    Shape1->SetBounds(8, 6, 14, 14);
    Shape1->SetColor(ui::clNavy);
    Label_Padrao = rotulo(legenda, "Label_Padrao", s("Código de Barra Padrão"), 28, 5, 200);
    // Created after the top bar and the bottom legend and aligned to the client area, so it fills
    // what those two leave free.
    DBGrid1 = new ui::grid::TDBGrid(TabSheet3, QStringLiteral("DBGrid1"));
    DBGrid1->SetAlign(ui::alClient);
    DBGrid1->SetDataSource(DS_TipoCodBar);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetOptions((ui::grid::DefaultDBGridOptions & ~ui::grid::dgEditing) | ui::grid::dgRowSelect);
    colunas(DBGrid1, {{"ID_TIPO_CODBAR", "Código"}, {"DESCRICAO", "Descrição"}});
    // The popup menu and its first three items are not created here and have to exist by now; this
    // adds a separator and a copy entry and sets the captions.
    N2 = new ui::TMenuItem(PopupMenu2, QStringLiteral("N2"), QStringLiteral("-"));
    Copia1 = new ui::TMenuItem(PopupMenu2, QStringLiteral("Copia1"), s("Cópia"));
    Adiciona1->SetCaption(QStringLiteral("Adiciona"));
    Modifica1->SetCaption(QStringLiteral("Modifica"));
    Exclui1->SetCaption(QStringLiteral("Exclui"));
    DBGrid1->SetPopupMenu(PopupMenu2);
    // Has to stay behind the creation of this page's buttons, grid and menu entries.
    preparaTiposCodBar();

    // --- "Extrato Bancário" ---
    Q_HistConcBanco = new db::Query(this);
    Q_HistConcBanco->setObjectName(QStringLiteral("Q_HistConcBanco"));
    Q_HistConcBanco->SetDatabaseName(DataBaseName);
    // The history table is joined twice, once for the credit code and once for the debit code,
    // which is why the two descriptions need aliases. Left joins keep a row that has just one of
    // the codes: with a credit code and no debit code, it is listed with an empty debit
    // description.
    Q_HistConcBanco->SQL().SetText(
        QStringLiteral("SELECT %1 H.ID_HISTOR_CONCILIACAO_EXTRATO, H.CODIGO_BANCO, H.HISTORICO_CORRESPONDENTE, H.FORMA_BUSCA_HIST_BANCARIO, "
                       "H.CODIGO_HISTORICO_BANCARIO, H.CODIGO_HISTORICO_BANCARIO_DEB, H.ATUALIZA_EXTRATO, "
                       "C.DESCRICAO DESC_HIST_CRE, D.DESCRICAO DESC_HIST_DEB "
                       "FROM QUIRA_FIN.HISTORICO_CONCILIACAO_EXTRATO H "
                       "LEFT JOIN QUIRA_FIN.HISTORICO_BANCARIO C ON C.CODIGO_HISTORICO_BANCARIO = H.CODIGO_HISTORICO_BANCARIO "
                       "LEFT JOIN QUIRA_FIN.HISTORICO_BANCARIO D ON D.CODIGO_HISTORICO_BANCARIO = H.CODIGO_HISTORICO_BANCARIO_DEB "
                       "WHERE H.CODIGO_BANCO = :CODIGO_BANCO")
            .arg(TagPrg));
    Q_HistConcBanco->ParamByName(QStringLiteral("CODIGO_BANCO")).SetDataType(db::FieldType::Float);
    // Used for the INSERT's column list, so its order has to match the order of the seven
    // parameters in the VALUES. The joined descriptions are left out because they belong to
    // another table.
    const QString colunasHist = QStringLiteral(
        "ID_HISTOR_CONCILIACAO_EXTRATO, CODIGO_BANCO, HISTORICO_CORRESPONDENTE, FORMA_BUSCA_HIST_BANCARIO, "
        "CODIGO_HISTORICO_BANCARIO, CODIGO_HISTORICO_BANCARIO_DEB, ATUALIZA_EXTRATO");
    Upd_HistConcBanco = new db::UpdateSql(this);
    Upd_HistConcBanco->setObjectName(QStringLiteral("Upd_HistConcBanco"));
    Upd_HistConcBanco->InsertSQL().SetText(
        QStringLiteral("INSERT %1 INTO QUIRA_FIN.HISTORICO_CONCILIACAO_EXTRATO (%2) VALUES (:ID_HISTOR_CONCILIACAO_EXTRATO, :CODIGO_BANCO, "
                       ":HISTORICO_CORRESPONDENTE, :FORMA_BUSCA_HIST_BANCARIO, :CODIGO_HISTORICO_BANCARIO, :CODIGO_HISTORICO_BANCARIO_DEB, "
                       ":ATUALIZA_EXTRATO)")
            .arg(TagPrg, colunasHist));
    Upd_HistConcBanco->ModifySQL().SetText(
        QStringLiteral("UPDATE %1 QUIRA_FIN.HISTORICO_CONCILIACAO_EXTRATO SET ID_HISTOR_CONCILIACAO_EXTRATO = :ID_HISTOR_CONCILIACAO_EXTRATO, "
                       "CODIGO_BANCO = :CODIGO_BANCO, HISTORICO_CORRESPONDENTE = :HISTORICO_CORRESPONDENTE, "
                       "FORMA_BUSCA_HIST_BANCARIO = :FORMA_BUSCA_HIST_BANCARIO, CODIGO_HISTORICO_BANCARIO = :CODIGO_HISTORICO_BANCARIO, "
                       "CODIGO_HISTORICO_BANCARIO_DEB = :CODIGO_HISTORICO_BANCARIO_DEB, ATUALIZA_EXTRATO = :ATUALIZA_EXTRATO "
                       "WHERE ID_HISTOR_CONCILIACAO_EXTRATO = :OLD_ID_HISTOR_CONCILIACAO_EXTRATO")
            .arg(TagPrg));
    Upd_HistConcBanco->DeleteSQL().SetText(QStringLiteral("DELETE %1 FROM QUIRA_FIN.HISTORICO_CONCILIACAO_EXTRATO "
                                                          "WHERE ID_HISTOR_CONCILIACAO_EXTRATO = :OLD_ID_HISTOR_CONCILIACAO_EXTRATO")
                                               .arg(TagPrg));
    Q_HistConcBanco->SetCachedUpdates(true);
    Q_HistConcBanco->SetUpdateObject(Upd_HistConcBanco);
    Q_HistConcBanco->AfterInsert = [this](db::Dataset& d) { Q_HistConcBancoAfterInsert(d); };
    Q_HistConcBanco->BeforePost = [this](db::Dataset& d) { Q_HistConcBancoBeforePost(d); };
    DS_HistConcBanco = new db::DataSource(this);
    DS_HistConcBanco->setObjectName(QStringLiteral("DS_HistConcBanco"));
    DS_HistConcBanco->SetDataSet(Q_HistConcBanco);
    auto* barraExtrato = new ui::TPanel(TabSheet4, QStringLiteral("Panel_Extrato"));
    barraExtrato->SetAlign(ui::alTop);
    barraExtrato->SetHeight(32);
    B_AdicionaExtrato = botao(barraExtrato, "B_AdicionaExtrato", QStringLiteral("&Adiciona"), 4, 3);
    B_ModificaExtrato = botao(barraExtrato, "B_ModificaExtrato", QStringLiteral("&Modifica"), 94, 3);
    B_ExcluiExtrato = botao(barraExtrato, "B_ExcluiExtrato", QStringLiteral("&Exclui"), 184, 3);
    DBGrid3 = new ui::grid::TDBGrid(TabSheet4, QStringLiteral("DBGrid3"));
    DBGrid3->SetAlign(ui::alClient);
    DBGrid3->SetDataSource(DS_HistConcBanco);
    DBGrid3->SetReadOnly(true);
    DBGrid3->SetOptions((ui::grid::DefaultDBGridOptions & ~ui::grid::dgEditing) | ui::grid::dgRowSelect);
    // The two columns titled "Descrição" differ by their place: each describes the code in the
    // column to its left.
    colunas(DBGrid3, {{"HISTORICO_CORRESPONDENTE", "Descrição Extrato"},
                      {"CODIGO_HISTORICO_BANCARIO", "Histórico Crédito"},
                      {"DESC_HIST_CRE", "Descrição"},
                      {"CODIGO_HISTORICO_BANCARIO_DEB", "Histórico Débito"},
                      {"DESC_HIST_DEB", "Descrição"},
                      {"FORMA_BUSCA_HIST_BANCARIO", "Forma Busca"},
                      {"ATUALIZA_EXTRATO", "Atualiza Extrato"}});
    PopupMenu3 = new ui::TPopupMenu(this, QStringLiteral("PopupMenu3"));
    auto* a = new ui::TMenuItem(PopupMenu3, QStringLiteral("Adiciona2"), QStringLiteral("Adiciona"), ui::ShortCut(Qt::Key_Insert));
    auto* m = new ui::TMenuItem(PopupMenu3, QStringLiteral("Modifica2"), QStringLiteral("Modifica"), ui::ShortCut(Qt::Key_Return, Qt::AltModifier));
    auto* e = new ui::TMenuItem(PopupMenu3, QStringLiteral("Exclui2"), QStringLiteral("Exclui"), ui::ShortCut(Qt::Key_Delete, Qt::ControlModifier));
    // The menu entries press the buttons instead of calling the handlers, so the menu, its
    // shortcuts, the double click and the button itself share one path. The handlers may be
    // attached afterwards, because the press looks them up when it happens.
    a->OnClick = [this](QObject*) { B_AdicionaExtrato->Click(); };
    m->OnClick = [this](QObject*) { B_ModificaExtrato->Click(); };
    e->OnClick = [this](QObject*) { B_ExcluiExtrato->Click(); };
    DBGrid3->SetPopupMenu(PopupMenu3);
    B_AdicionaExtrato->OnClick = [this](QObject* o) { B_AdicionaExtratoClick(o); };
    B_ModificaExtrato->OnClick = [this](QObject* o) { B_ModificaExtratoClick(o); };
    B_ExcluiExtrato->OnClick = [this](QObject* o) { B_ExcluiExtratoClick(o); };
    DBGrid3->OnDblClick = [this](QObject*) { B_ModificaExtrato->Click(); };
    DBGrid3->OnTitleClick = [this](ui::grid::TColumn* c) { OrdenarGridAscendente(DBGrid3, c); };

    // --- "Produtos Financeiros" ---
    Q_ProdutoFinanceiro = new db::Query(this);
    Q_ProdutoFinanceiro->setObjectName(QStringLiteral("Q_ProdutoFinanceiro"));
    Q_ProdutoFinanceiro->SetDatabaseName(DataBaseName);
    // The inner join supplies the product's description, which the link table does not hold.
    Q_ProdutoFinanceiro->SQL().SetText(
        QStringLiteral("SELECT %1 BP.ID_BANCO_PRODUTO_FINANCEIRO, BP.ID_PRODUTO_FINANCEIRO, BP.CODIGO_BANCO, P.DESCRICAO "
                       "FROM QUIRA_FIN.BANCO_PRODUTO_FINANCEIRO BP "
                       "JOIN QUIRA_FIN.PRODUTO_FINANCEIRO P ON P.ID_PRODUTO_FINANCEIRO = BP.ID_PRODUTO_FINANCEIRO "
                       "WHERE BP.CODIGO_BANCO = :CODIGO_BANCO ORDER BY BP.ID_PRODUTO_FINANCEIRO")
            .arg(TagPrg));
    Q_ProdutoFinanceiro->ParamByName(QStringLiteral("CODIGO_BANCO")).SetDataType(db::FieldType::Float);
    Upd_BancoProdutoFinanceiro = new db::UpdateSql(this);
    Upd_BancoProdutoFinanceiro->setObjectName(QStringLiteral("Upd_BancoProdutoFinanceiro"));
    // The description is selected but not inserted. The update object gets an insert and a delete
    // statement and none for changes, as this screen adds and removes links without editing them.
    Upd_BancoProdutoFinanceiro->InsertSQL().SetText(
        QStringLiteral("INSERT %1 INTO QUIRA_FIN.BANCO_PRODUTO_FINANCEIRO (ID_BANCO_PRODUTO_FINANCEIRO, ID_PRODUTO_FINANCEIRO, CODIGO_BANCO) "
                       "VALUES (:ID_BANCO_PRODUTO_FINANCEIRO, :ID_PRODUTO_FINANCEIRO, :CODIGO_BANCO)")
            .arg(TagPrg));
    Upd_BancoProdutoFinanceiro->DeleteSQL().SetText(
        QStringLiteral("DELETE %1 FROM QUIRA_FIN.BANCO_PRODUTO_FINANCEIRO WHERE ID_BANCO_PRODUTO_FINANCEIRO = :OLD_ID_BANCO_PRODUTO_FINANCEIRO")
            .arg(TagPrg));
    Q_ProdutoFinanceiro->SetCachedUpdates(true);
    Q_ProdutoFinanceiro->SetUpdateObject(Upd_BancoProdutoFinanceiro);
    Q_ProdutoFinanceiro->AfterInsert = [this](db::Dataset& d) { Q_ProdutoFinanceiroAfterInsert(d); };
    // The handler called after a post writes the link to the database, so code that posts a
    // product row need not apply the updates itself.
    Q_ProdutoFinanceiro->AfterPost = [this](db::Dataset& d) { Q_ProdutoFinanceiroAfterPost(d); };
    DS_ProdutoFinanceiro = new db::DataSource(this);
    DS_ProdutoFinanceiro->setObjectName(QStringLiteral("DS_ProdutoFinanceiro"));
    DS_ProdutoFinanceiro->SetDataSet(Q_ProdutoFinanceiro);
    auto* barraProdutos = new ui::TPanel(TabSheet5, QStringLiteral("Panel_Produtos"));
    barraProdutos->SetAlign(ui::alTop);
    barraProdutos->SetHeight(32);
    B_AdicionaProduto = botao(barraProdutos, "B_AdicionaProduto", QStringLiteral("Adiciona"), 4, 3);
    B_ExcluiProduto = botao(barraProdutos, "B_ExcluiProduto", QStringLiteral("Exclui"), 94, 3);
    DBGrid2 = new ui::grid::TDBGrid(TabSheet5, QStringLiteral("DBGrid2"));
    DBGrid2->SetAlign(ui::alClient);
    DBGrid2->SetDataSource(DS_ProdutoFinanceiro);
    DBGrid2->SetReadOnly(true);
    DBGrid2->SetOptions((ui::grid::DefaultDBGridOptions & ~ui::grid::dgEditing) | ui::grid::dgRowSelect);
    colunas(DBGrid2, {{"ID_PRODUTO_FINANCEIRO", "Código"}, {"DESCRICAO", "Descrição"}});
    B_AdicionaProduto->OnClick = [this](QObject* o) { B_AdicionaProdutoClick(o); };
    B_ExcluiProduto->OnClick = [this](QObject* o) { B_ExcluiProdutoClick(o); };

    // The screen first opens on the statement page; afterwards it keeps the page last shown.
    PageControl1->SetActivePage(TabSheet4);
    // Created after the history data source because it is bound to it. One instance serves the
    // adding, changing and deleting of histories.
    F_Extrato = ui::TForm::Create<TF_Banco_Detalhe_Extrato_Bancario>(this, DS_HistConcBanco);
}

TF_Banco_Detalhe::~TF_Banco_Detalhe()
{
    if (F_Banco_Detalhe == this)
        F_Banco_Detalhe = nullptr;
}

// The table handed to the screen for editing takes precedence; before there is one, the query
// behind the data source is used. The result is null without a data source, or when its dataset is
// not a db::Query.
db::Query* TF_Banco_Detalhe::bancoQuery() const
{
    if (MainTable)
        return MainTable;
    return banco_ ? dynamic_cast<db::Query*>(banco_->DataSet()) : nullptr;
}

// Needs a bank query, since the result of bancoQuery is used without a test. The value itself is
// null as long as a new bank has no code.
QVariant TF_Banco_Detalhe::codigoBanco() const
{
    return bancoQuery()->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value();
}

// ---------------------------------------------------------------------------------------------
// Showing, the code field and the approved-configuration lock

void TF_Banco_Detalhe::FormShow(QObject* sender)
{
    // Set ahead of the base call, so the code field is already known as the first one when the
    // base class shows the screen.
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(sender);
    const QVariant banco = codigoBanco();
    // Remembering the code at opening keeps the first exit from the code field from looking up a
    // bank whose code was not changed.
    codigoConsultado_ = banco;
    reabre(Q_TipoCodBar, banco);
    reabre(Q_ProdutoFinanceiro, banco);
    reabre(Q_HistConcBanco, banco);
    // A bank being inserted is always open for its code and name, and the check in the database is
    // skipped. A stored bank is open only when no approval is found for it.
    if (bancoQuery()->State() == db::dsInsert)
        HabilitaCodigoNomeBanco(true);
    else
        HabilitaCodigoNomeBanco(!BancoPossuiHomologacao(banco));
}

// Looks for an approval in two ways. The first SELECT finds one on an account of the bank itself.
// The second finds one on an account that names an account of this bank as its correspondent: if
// account 20 of bank 2 has an approval and points to account 10 of bank 1, bank 1 is locked as
// well as bank 2. Just the presence of a row counts, and a null code finds none.
bool TF_Banco_Detalhe::BancoPossuiHomologacao(const QVariant& codigoBanco)
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().SetText(QStringLiteral(
        "SELECT /*PRG# 3467*/ 1 FROM QUIRA_FIN.HOMOLOGACAO_BOLETO H "
        "JOIN QUIRA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = H.SEQUENCIAL_CONTA_CORRENTE "
        "JOIN QUIRA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA "
        "WHERE A.CODIGO_BANCO = :BANCO_CONTA "
        "UNION "
        "SELECT 1 FROM QUIRA_FIN.CONTA_CORRENTE CC "
        "JOIN QUIRA_FIN.AGENCIA AC ON AC.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA "
        "JOIN QUIRA_FIN.CONTA_CORRENTE C2 ON C2.SEQ_CONTA_CORRESPONDENTE = CC.SEQUENCIAL_CONTA_CORRENTE "
        "JOIN QUIRA_FIN.HOMOLOGACAO_BOLETO H2 ON H2.SEQUENCIAL_CONTA_CORRENTE = C2.SEQUENCIAL_CONTA_CORRENTE "
        "WHERE AC.CODIGO_BANCO = :BANCO_CORRESPONDENTE"));
    // Both parameters receive the same code; they have separate names because each half of the
    // UNION has its own condition.
    q.ParamByName(QStringLiteral("BANCO_CONTA")).SetDataType(db::FieldType::Float);
    q.ParamByName(QStringLiteral("BANCO_CONTA")).SetValue(codigoBanco);
    q.ParamByName(QStringLiteral("BANCO_CORRESPONDENTE")).SetDataType(db::FieldType::Float);
    q.ParamByName(QStringLiteral("BANCO_CORRESPONDENTE")).SetValue(codigoBanco);
    q.Open();
    return !q.IsEmpty();
}

// Covers the code, the name and the correspondent flag. The web page is left out, so it stays
// editable on a locked bank. The color shows the lock on the two fields.
void TF_Banco_Detalhe::HabilitaCodigoNomeBanco(bool habilita)
{
    for (ui::TDBEdit* e : {DBEdit1, DBEdit2}) {
        e->SetReadOnly(!habilita);
        e->SetColor(habilita ? ui::clWindow : ui::clMenu);
    }
    DBCheckBox1->SetEnabled(habilita);
}

// Fills the name and web page from the stored bank when the code was really changed. With bank 33
// opened, typing 104 differs from the remembered 33, so both values are read for 104 and 104 is
// remembered; leaving the field again with 104 does nothing.
void TF_Banco_Detalhe::DBEdit1Exit(QObject*)
{
    db::Query* banco = bancoQuery();
    // Outside an edit or insert the fields must not be assigned, so merely passing through the
    // field ends here.
    if (!emEdicao(banco))
        return;
    const QVariant codigo = banco->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value();
    // Leaving the field with the code it already had looks nothing up: a name typed for a new
    // bank, or changed on a stored one, is not replaced by the stored one (or emptied) merely
    // because the focus passed through the code, nor when the save leaves the field.
    const bool mesmoCodigo = codigo.isNull() == codigoConsultado_.isNull() &&
                             (codigo.isNull() || codigo.toDouble() == codigoConsultado_.toDouble());
    // The comparison includes whether each code is null because a null converts to 0: without that
    // test, typing code 0 into an empty field would look like no change. Two nulls count as the
    // same code.
    if (mesmoCodigo)
        return;
    codigoConsultado_ = codigo;
    const SqlTable tabela(QStringLiteral("QUIRA_FIN.BANCO"));
    const SqlColumn chave(QStringLiteral("CODIGO_BANCO"));
    const QVariant nome = BuscaValor(tabela, "NOME", chave, {}, codigo);
    const QVariant pagina = BuscaValor(tabela, "HOME_PAGE", chave, {}, codigo);
    banco->FieldByName(QStringLiteral("NOME"))->SetValue(nome);
    banco->FieldByName(QStringLiteral("HOME_PAGE"))->SetValue(pagina);
}

// Saves a bank that is being edited and puts it back into edit state, so the user can go on with
// it after the child row. It keeps a child row from being added under a code that has not been
// saved yet. In browse state nothing is pending and the row is left alone. An exception from Grava
// also stops the calling handler before it touches its list. MainTable has to be set by then.
void TF_Banco_Detalhe::GravaBancoAntesDaLista()
{
    if (!emEdicao(bancoQuery()))
        return;
    Grava();
    MainTable->Edit();
}

// ---------------------------------------------------------------------------------------------
// Check page

void TF_Banco_Detalhe::B_ChequeClick(QObject* sender)
{
    // The sender is the button's underlying widget, so it is compared with Widget() and not with
    // the button object. The dialog type is a template argument fixed at compile time, hence one
    // branch for each button; an unknown sender opens nothing.
    if (sender == B_Valor->Widget())
        mostraPosicao<TF_Detalhe_Banco_Cheque_Valores>(this);
    else if (sender == B_Extenso->Widget())
        mostraPosicao<TF_Detalhe_Banco_Cheque_Extenso>(this);
    else if (sender == B_Extenso2->Widget())
        mostraPosicao<TF_Detalhe_Banco_Cheque_Extenso2>(this);
    else if (sender == B_Nominal->Widget())
        mostraPosicao<TF_Detalhe_Banco_Cheque_Nominal>(this);
    else if (sender == B_Data->Widget())
        mostraPosicao<TF_Detalhe_Banco_Cheque_Data>(this);
    else if (sender == B_Ano->Widget())
        mostraPosicao<TF_Detalhe_Banco_Cheque_Ano>(this);
    else if (sender == B_Vencimento->Widget())
        mostraPosicao<TF_Detalhe_Banco_Cheque_Vencimento>(this);
}

// ---------------------------------------------------------------------------------------------
// Statement histories

void TF_Banco_Detalhe::B_AdicionaExtratoClick(QObject*)
{
    // The bank is saved before the insert because the new history copies the bank's code from the
    // row.
    GravaBancoAntesDaLista();
    F_Extrato->NovoRegistro(Q_HistConcBanco);
}

void TF_Banco_Detalhe::B_ModificaExtratoClick(QObject*)
{
    GravaBancoAntesDaLista();
    // An open query with a current row is required; otherwise the click does no more than the save
    // above.
    if (Q_HistConcBanco->Active() && !Q_HistConcBanco->IsEmpty())
        F_Extrato->AlteraRegistro(Q_HistConcBanco);
}

void TF_Banco_Detalhe::B_ExcluiExtratoClick(QObject*)
{
    GravaBancoAntesDaLista();
    if (Q_HistConcBanco->Active() && !Q_HistConcBanco->IsEmpty())
        F_Extrato->ExcluiRegistro(Q_HistConcBanco);
}

// Gives a new history its key, its bank and its defaults before the history screen shows it.
void TF_Banco_Detalhe::Q_HistConcBancoAfterInsert(db::Dataset& d)
{
    // The number is drawn when the row is inserted, not when it is posted, so an abandoned row
    // leaves a gap in the keys.
    d.FieldByName(QStringLiteral("ID_HISTOR_CONCILIACAO_EXTRATO"))->SetAsFloat(ProximoSequencial(QStringLiteral("QUIRA_FIN.SQ_HISTOR_CONCILIACAO_EXTRATO")));
    // The list's query is preferred while the bank list exists; otherwise the bank query of this
    // screen supplies the code.
    db::Query* banco = F_Banco ? F_Banco->Q_Banco : bancoQuery();
    d.FieldByName(QStringLiteral("CODIGO_BANCO"))->SetValue(banco->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value());
    d.FieldByName(QStringLiteral("ATUALIZA_EXTRATO"))->SetAsInteger(1);
    d.FieldByName(QStringLiteral("FORMA_BUSCA_HIST_BANCARIO"))->SetAsInteger(0);
}

// Refuses a history without text. Blanks are trimmed first, so "   " is refused like an empty
// field.
void TF_Banco_Detalhe::Q_HistConcBancoBeforePost(db::Dataset& d)
{
    if (!d.FieldByName(QStringLiteral("HISTORICO_CORRESPONDENTE"))->AsString().trimmed().isEmpty())
        return;
    ui::MessageDlg(QStringLiteral("Campo descrição precisa ser preenchido."), ui::mtInformation, ui::mbOKOnly);
    // The focus moves to the text field only if the history screen is visible and the field can
    // take it, as a post may also come without that screen.
    if (F_Extrato && F_Extrato->isVisible() && F_Extrato->DBEdit1->CanFocus())
        F_Extrato->SetActiveControl(F_Extrato->DBEdit1);
    // The exception is what stops the post; returning would let the empty row through. The user
    // has already read the reason in the message.
    throw EAbort();
}

// ---------------------------------------------------------------------------------------------
// Financial products

void TF_Banco_Detalhe::B_AdicionaProdutoClick(QObject*)
{
    GravaBancoAntesDaLista();
    // Without the search window there is nothing to choose from; the bank has been saved by then
    // all the same.
    if (!F_PesquisaGlobal5)
        return;
    // The bank's code is a number of the row, never typed text.
    const QString banco = QString::number(qint64(bancoQuery()->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsFloat()));
    // Products already linked to this bank are excluded, so the same one cannot be offered twice.
    // The bank's code is put into the text as a whole number, 33.0 becoming "33", and the value
    // returned is used as the product's key.
    const QVariant produto = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT %1 P.ID_PRODUTO_FINANCEIRO \"Código\", P.DESCRICAO \"Descrição\" FROM QUIRA_FIN.PRODUTO_FINANCEIRO P "
                       "WHERE NOT EXISTS (SELECT 1 FROM QUIRA_FIN.BANCO_PRODUTO_FINANCEIRO BP "
                       "WHERE BP.ID_PRODUTO_FINANCEIRO = P.ID_PRODUTO_FINANCEIRO AND BP.CODIGO_BANCO = %2)")
            .arg(TagPrg, banco),
        1, 2, 3, pgWordSearch, QString());
    // Null means no product was chosen, and no row is begun.
    if (produto.isNull())
        return;
    // The insert triggers the handler that sets the link's key and bank code, so just the product
    // is left to fill in. The post below then triggers the one that writes the link.
    Q_ProdutoFinanceiro->Insert();
    try {
        Q_ProdutoFinanceiro->FieldByName(QStringLiteral("ID_PRODUTO_FINANCEIRO"))->SetValue(produto);
        // Set by hand because the join supplies descriptions only when the query is opened;
        // without it the new row would show an empty description. It is not part of the INSERT.
        Q_ProdutoFinanceiro->FieldByName(QStringLiteral("DESCRICAO"))
            ->SetValue(BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.PRODUTO_FINANCEIRO")), "DESCRICAO",
                                  SqlColumn(QStringLiteral("ID_PRODUTO_FINANCEIRO")), {}, produto));
        Q_ProdutoFinanceiro->Post();
    } catch (...) {
        // The row is still being inserted if the failure came before the post was complete, and is
        // then dropped here. If the write after the post failed, the row has left that state and
        // Q_ProdutoFinanceiroAfterPost has already undone it.
        if (Q_ProdutoFinanceiro->State() == db::dsInsert)
            Q_ProdutoFinanceiro->Cancel();
        throw;
    }
}

void TF_Banco_Detalhe::B_ExcluiProdutoClick(QObject*)
{
    db::Query* banco = bancoQuery();
    if (banco->State() == db::dsBrowse)
        banco->Edit();
    // Checked before the question, so an empty list never asks for a confirmation.
    if (!Q_ProdutoFinanceiro->Active() || Q_ProdutoFinanceiro->IsEmpty())
        return;
    // Any answer but yes, including closing the dialog, keeps the link.
    if (ui::MessageDlg(QStringLiteral("Deseja excluir o registro ?"), ui::mtConfirmation, ui::mbYesNo, s(".:: Confirmação ::.")) != ui::mrYes)
        return;
    // This removes the row from the cached list alone; the database is reached when the updates
    // are applied. If that fails, cancelling the updates brings the row back, so the list does not
    // show a deletion that never took place.
    Q_ProdutoFinanceiro->Delete();
    try {
        Q_ProdutoFinanceiro->ApplyUpdates();
    } catch (...) {
        Q_ProdutoFinanceiro->CancelUpdates();
        throw;
    }
    // Reached only after a successful write; it clears the pending changes, so the next apply does
    // not run this deletion again.
    Q_ProdutoFinanceiro->CommitUpdates();
}

// Completes the link with its own key from the sequence and the current bank's code; the product
// is filled in by B_AdicionaProdutoClick.
void TF_Banco_Detalhe::Q_ProdutoFinanceiroAfterInsert(db::Dataset& d)
{
    d.FieldByName(QStringLiteral("ID_BANCO_PRODUTO_FINANCEIRO"))->SetAsFloat(ProximoSequencial(QStringLiteral("QUIRA_FIN.SQ_BANCO_PRODUTO_FINANCEIRO")));
    d.FieldByName(QStringLiteral("CODIGO_BANCO"))->SetValue(codigoBanco());
}

void TF_Banco_Detalhe::Q_ProdutoFinanceiroAfterPost(db::Dataset&)
{
    // The link is written at once; a refused link leaves the list as the database has it.
    try {
        Q_ProdutoFinanceiro->ApplyUpdates();
    } catch (...) {
        // Drops the refused row from the cache, and the rethrow takes the cause through the post
        // to the caller.
        Q_ProdutoFinanceiro->CancelUpdates();
        throw;
    }
    // Marks the link as written; left pending, it would be inserted again by the next apply.
    Q_ProdutoFinanceiro->CommitUpdates();
}

} // namespace quira
