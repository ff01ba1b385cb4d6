/*
 * Shows and edits one payable title, from its document data to its cost shares, payment
 * instructions, invoices and payment history, and prints that history. The controls and queries
 * are built once in the constructor; at each showing FormShow points MainTable at the list form's
 * own dataset, reopens the detail queries by the title's key and then opens or locks fields by
 * origin, approval, configuration and user. Because that dataset is shared with the list, edits
 * made here are edits of the list's current row, and closing has to save or cancel them. Saving
 * goes through Grava, or through Gravar when the list is in return-of-goods mode. Removing invoice
 * links is only remembered in excluirNotas_ when the origin changes; the next save carries it out
 * and Cancela drops it.
 */
#include "module/payables/U_Titulo_Pagar_Detalhe.h"

#include "module/forms/FormLook.h"
#include "module/foundation/C_PesquisaGlobal.h"
#include "module/foundation/ControlState.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "module/payables/ValorTituloPagar.h"
#include "platform/base/Clock.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/Rounding.h"
#include "platform/report/Report.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/grid/DBGrid.h"

namespace quira {

TF_Titulo_Pagar_Detalhe* F_Titulo_Pagar_Detalhe = nullptr;

namespace {

// A plain SQL block comment that goes in after SELECT through %1. It has no effect on the result,
// but a statement written with %1 needs the arg() call, otherwise the marker itself would reach
// the database.
const QString PrgTag = QStringLiteral("/*PRG #4044*/");

// The literals hold accented text in UTF-8, where a letter such as ç takes two bytes. Reading them
// as Latin-1 would give two wrong characters, so captions and SQL with accents go through here,
// while plain ASCII names may use fromLatin1.
QString s(const char* text) { return QString::fromUtf8(text); }
double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// The query comes back closed and belongs to the owner object, which deletes it. Callers still
// have to declare the parameter types and attach AfterOpen handlers before the first Open.
db::Query* consulta(QObject* owner, const char* nome, const QString& sql)
{
    auto* q = new db::Query(owner);
    q->setObjectName(QString::fromLatin1(nome));
    q->SetDatabaseName(DataBaseName);
    q->SQL().SetText(sql);
    return q;
}

// Fetches a single value with the parameters bound by name instead of pasted into the text.
// Callers in this form read a null result as "no such row", for instance when they check whether a
// company is permitted.
QVariant umValor(const QString& sql, const QList<QPair<QString, QVariant>>& parametros = {}) { return ValorConsulta(sql, parametros); }

// Columns are added in the order of the list, and that order matters beyond looks: FormShow finds
// the third column of DBGrid2 by its index to change its title. Field names are ASCII, titles may
// carry accents.
void adicionaColunas(ui::grid::TDBGrid* grade, std::initializer_list<std::pair<const char*, const char*>> colunas)
{
    for (const auto& [campo, titulo] : colunas) {
        ui::grid::TColumn* c = grade->Columns().Add();
        c->SetFieldName(QString::fromLatin1(campo));
        c->Title().SetCaption(QString::fromUtf8(titulo));
    }
}

// The new key takes effect at the next execution, so the query is closed first and opened after
// the parameter is set. This is the normal way to move a detail query to another title, or to show
// rows changed in the database.
void reabre(db::Query* q, const QString& parametro, const QVariant& chave)
{
    q->Close();
    q->ParamByName(parametro).SetValue(chave);
    q->Open();
}

} // namespace

TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(QObject* owner, const QString& name)
    : TF_DetailGrid2(owner, name, forms::FormClass(QStringLiteral("TF_Titulo_Pagar_Detalhe"), QStringLiteral("TF_DetailGrid2")))
{
    SetCaption(s("Título Pagar Detalhe"));
    resize(860, 620);
    // The controls have to exist before FormCreate fills the origin group and before FormShow sets
    // fields and tabs, so they are built while the form is constructed.
    buildControls();
}

TF_Titulo_Pagar_Detalhe::~TF_Titulo_Pagar_Detalhe()
{
    // The global is reset only if it still points to this instance, so destroying one form does
    // not wipe the pointer to another.
    if (F_Titulo_Pagar_Detalhe == this)
        F_Titulo_Pagar_Detalhe = nullptr;
}

TF_Titulo_Pagar* TF_Titulo_Pagar_Detalhe::Lista() const
{
    // The parent comes first, so a detail opened from a particular list works with that list even
    // if the global points to another. dynamic_cast gives null for a parent of another type, and
    // then the global list is used. The result can still be null, which is why callers test it.
    if (auto* l = dynamic_cast<TF_Titulo_Pagar*>(parent()))
        return l;
    return F_Titulo_Pagar;
}

// Radio items and origin codes share their positions, and the positions depend on the
// configuration. Without the academic origin the order is M, T, A, D, P, O, L, so O is 5; with C
// inserted before O it becomes 6. A code that is not in the list gives -1.
int TF_Titulo_Pagar_Detalhe::IndiceOrigem(const QString& origem) const { return int(origens_.indexOf(origem)); }

// Runs once per form. Layout, data binding, SQL and event wiring are all set up here, and no query
// is opened, so the handlers may refer to controls that are created further down. Most SQL texts
// are put together from fragments with numbered markers; a fragment shared by several UNION arms
// must keep the same column order in all of them.
void TF_Titulo_Pagar_Detalhe::buildControls()
{
    // The tool bar of the base plus the divider and the instalments button; their left edges
    // are fixed so that origin T can close the gap of "&Novo".
    ToolBar1->SetButtonWidth(76);
    ToolButton1 = forms::AddToolBarDivider(ToolBar1, QStringLiteral("ToolButton1"));
    b_parcela = forms::AddToolBarButton(ToolBar1, QStringLiteral("b_parcela"), QStringLiteral("G&erar Parcelas"),
                                        QStringLiteral("Gera as parcelas do Título"));

    // Only the parent is asked here, not the global list that Lista() falls back to. Without a
    // list as parent the title's controls are created without a data source.
    TF_Titulo_Pagar* lista = dynamic_cast<TF_Titulo_Pagar*>(parent());
    db::DataSource* ds = lista ? lista->DS_TituloPagar : nullptr;
    auto edit = [&](QWidget* pai, const char* nome, const char* campo, int x, int y, int w) {
        auto* e = new ui::TDBEdit(pai, QString::fromLatin1(nome));
        e->SetBounds(x, y, w, 22);
        e->SetDataSource(ds);
        e->SetDataField(QString::fromLatin1(campo));
        return e;
    };
    auto texto = [&](QWidget* pai, const char* nome, const char* campo, int x, int y, int w) {
        auto* t = new ui::TDBText(pai, QString::fromLatin1(nome));
        t->SetBounds(x, y, w, 18);
        t->SetDataSource(ds);
        t->SetDataField(QString::fromLatin1(campo));
        return t;
    };
    auto botao = [&](QWidget* pai, const char* nome, int x, int y) {
        auto* b = new ui::TSpeedButton(pai, QString::fromLatin1(nome));
        b->SetCaption(QStringLiteral("..."));
        b->SetBounds(x, y, 22, 22);
        return b;
    };
    auto botaoAba = [](QWidget* pai, const char* nome, const QString& caption, int x) {
        auto* b = new ui::TSpeedButton(pai, QString::fromLatin1(nome));
        b->SetCaption(caption);
        b->SetBounds(x, 2, 86, 24);
        return b;
    };
    auto data = [&](QWidget* pai, const char* nome, const char* campo, int x, int y) {
        auto* d = new ui::TDBDateEdit(pai, QString::fromLatin1(nome));
        d->SetBounds(x, y, 100, 22);
        d->SetDataSource(ds);
        d->SetDataField(QString::fromLatin1(campo));
        return d;
    };
    auto rotulo = [](QWidget* pai, const char* nome, const QString& caption, int x, int y) {
        auto* l = new ui::TLabel(pai, QString::fromLatin1(nome));
        l->SetCaption(caption);
        l->SetBounds(x, y, 120, 14);
        return l;
    };

    Panel1 = new ui::TPanel(this, QStringLiteral("Panel1"));
    Panel1->SetAlign(ui::alTop);
    Panel1->SetHeight(150);
    DBText1 = texto(Panel1, "DBText1", "SEQUENCIAL_TITULO_PAGAR", 8, 8, 80);
    DBEdit20 = edit(Panel1, "DBEdit20", "CODIGO_EMPRESA", 100, 8, 50);
    b_Empresa = botao(Panel1, "b_Empresa", 152, 8);
    DBText2 = texto(Panel1, "DBText2", "RAZAO_SOCIAL_EMPRESA", 178, 10, 220);
    DBEdit13 = edit(Panel1, "DBEdit13", "CODIGO_EMPRESA_LOCAL", 410, 8, 50);
    B_Local = botao(Panel1, "B_Local", 462, 8);
    DBText16 = texto(Panel1, "DBText16", "RAZAO_SOCIAL_LOCAL", 488, 10, 220);
    DBEdit15 = edit(Panel1, "DBEdit15", "CODIGO_ESPECIE", 8, 38, 50);
    B_Especie = botao(Panel1, "B_Especie", 60, 38);
    DBText3 = texto(Panel1, "DBText3", "DESCRICAO_ESPECIE_TITULO", 86, 40, 150);
    DBEdit1 = edit(Panel1, "DBEdit1", "NUMERO_TITULO", 246, 38, 150);
    DBEdit2 = edit(Panel1, "DBEdit2", "CODIGO_FORNECEDOR", 8, 68, 60);
    b_Fornecedor = botao(Panel1, "b_Fornecedor", 70, 68);
    DBText4 = texto(Panel1, "DBText4", "RAZAO_SOCIAL_FORNECEDOR", 96, 70, 260);
    DBText25 = texto(Panel1, "DBText25", "CGC_FORNECEDOR", 360, 70, 140);
    DBEdit18 = edit(Panel1, "DBEdit18", "ID_CONTRATO", 8, 98, 60);
    B_Contrato = botao(Panel1, "B_Contrato", 70, 98);
    Label40 = rotulo(Panel1, "Label40", QStringLiteral("Contrato"), 8, 124);
    // Contract and document captions start hidden; RG_OrigemChange shows the contract controls for
    // origin T without an exchange contract and the document controls for origin C.
    Label40->SetVisible(false);
    dbdtDocumento = edit(Panel1, "dbdtDocumento", "DOCUMENTO", 110, 98, 90);
    b_Matricula = botao(Panel1, "b_Matricula", 202, 98);
    lblDocumento = rotulo(Panel1, "lblDocumento", QStringLiteral("Documento"), 110, 124);
    lblDocumento->SetVisible(false);
    RG_Origem = new ui::TDBRadioGroup(Panel1, QStringLiteral("RG_Origem"), QStringLiteral("Origem"));
    RG_Origem->SetBounds(520, 36, 320, 110);
    RG_Origem->SetColumns(2);
    RG_Origem->SetDataSource(ds);
    RG_Origem->SetDataField(QStringLiteral("ORIGEM"));
    Label32 = rotulo(Panel1, "Label32", s("Emissão"), 246, 100);
    Label46 = rotulo(Panel1, "Label46", s("Cotação Dia"), 300, 124);
    DBText32 = texto(Panel1, "DBText32", "COTACAO_DIA", 380, 124, 130);

    PageControl1 = new ui::TPageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(ui::alClient);
    TabSheet1 = new ui::TTabSheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Documento"));
    TabSheet2 = new ui::TTabSheet(PageControl1, QStringLiteral("TabSheet2"), s("Distribuição Financeira"));
    tbFavorecido = new ui::TTabSheet(PageControl1, QStringLiteral("tbFavorecido"), QStringLiteral("Favorecido"));
    TabSheet4 = new ui::TTabSheet(PageControl1, QStringLiteral("TabSheet4"), QStringLiteral("Modalidade Pagamento"));
    TabSheet3 = new ui::TTabSheet(PageControl1, QStringLiteral("TabSheet3"), s("Histórico Pagamento"));
    TabSheet5 = new ui::TTabSheet(PageControl1, QStringLiteral("TabSheet5"), s("Ocorrências"));
    tabAnexos = new ui::TTabSheet(PageControl1, QStringLiteral("tabAnexos"), QStringLiteral("Anexos"));
    TabSheet6 = new ui::TTabSheet(PageControl1, QStringLiteral("TabSheet6"), QStringLiteral("Nota Entrada"));
    TabSheet7 = new ui::TTabSheet(PageControl1, QStringLiteral("TabSheet7"), s("Histórico Cancelamento PagFor"));
    tbs_Conversao = new ui::TTabSheet(PageControl1, QStringLiteral("tbs_Conversao"), s("Conversão"));
    tabTitulosAdiantamento = new ui::TTabSheet(PageControl1, QStringLiteral("tabTitulosAdiantamento"), s("Títulos de Adiantamento"));
    tbHistoricoCancelamentoBaixa = new ui::TTabSheet(PageControl1, QStringLiteral("tbHistoricoCancelamentoBaixa"), s("Hist. Cancelamento Baixa"));
    tbsHistoricoAprovacao = new ui::TTabSheet(PageControl1, QStringLiteral("tbsHistoricoAprovacao"), s("Histórico Aprovação"));
    PageControl1->OnChange = [this](QObject* o) { PageControl1Change(o); };

    QWidget* doc = TabSheet1;
    Label6 = rotulo(doc, "Label6", s("Emissão"), 8, 4);
    DBDateEdit1 = data(doc, "DBDateEdit1", "DATA_EMISSAO", 8, 20);
    // The emission date starts closed. AjustaDataEmissao, near the end of FormShow, asks the list
    // whether it may be changed and sets both state and colour.
    DBDateEdit1->SetEnabled(false);
    DBDateEdit2 = data(doc, "DBDateEdit2", "DATA_VENCIMENTO_ORIGINAL", 116, 20);
    DBDateEdit3 = data(doc, "DBDateEdit3", "DATA_VENCIMENTO", 224, 20);
    DBEdit7 = edit(doc, "DBEdit7", "VALOR", 332, 20, 100);
    DBEdit4 = edit(doc, "DBEdit4", "CODIGO_INDICE", 440, 20, 40);
    b_indice = botao(doc, "b_indice", 482, 20);
    DBText5 = texto(doc, "DBText5", "DESCRICAO_INDICE", 508, 22, 150);
    DBEdit8 = edit(doc, "DBEdit8", "MULTA", 8, 60, 80);
    dbMultaPerc = edit(doc, "dbMultaPerc", "JUROS_MULTA", 92, 60, 50);
    DBEdit9 = edit(doc, "DBEdit9", "MORA_DIARIA", 150, 60, 80);
    dbMoraPerc = edit(doc, "dbMoraPerc", "JUROS_MORA", 234, 60, 50);
    DBEdit12 = edit(doc, "DBEdit12", "VALOR_JUROS", 292, 60, 80);
    AdrockDBCalcEdit4 = new ui::TDBCalcEdit(doc, QStringLiteral("AdrockDBCalcEdit4"));
    AdrockDBCalcEdit4->SetBounds(8, 100, 90, 22);
    AdrockDBCalcEdit4->SetDataSource(ds);
    AdrockDBCalcEdit4->SetDataField(QStringLiteral("DESCONTO"));
    DBComboBox1 = new ui::TDBComboBox(doc, QStringLiteral("DBComboBox1"));
    DBComboBox1->SetBounds(102, 100, 44, 22);
    // The sign decides how DESCONTO is read: CalculaValorLiquidoTitulo takes exactly "%" as a
    // percentage and anything else, an empty field included, as an amount.
    DBComboBox1->SetItems({QStringLiteral("%"), QStringLiteral("$")});
    DBComboBox1->SetDataSource(ds);
    DBComboBox1->SetDataField(QStringLiteral("DESC_TIPO_DESCONTO"));
    DBDateEdit4 = data(doc, "DBDateEdit4", "DATA_DESCONTO", 150, 100);
    DBEdit16 = edit(doc, "DBEdit16", "DESCONTO_DIARIO", 258, 100, 80);
    DBEdit14 = edit(doc, "DBEdit14", "DESPESAS", 346, 100, 80);
    DBEdit11 = edit(doc, "DBEdit11", "NUMERO_TITULO_BANCO", 8, 140, 150);
    DBEdit10 = edit(doc, "DBEdit10", "CODIGO_BANCO", 166, 140, 50);
    b_Banco = botao(doc, "b_Banco", 218, 140);
    DBText6 = texto(doc, "DBText6", "NOME_BANCO", 244, 142, 160);
    dbEdtTaxaBoleto = edit(doc, "dbEdtTaxaBoleto", "TAXA_BOLETO", 410, 140, 80);
    pgcObservacao = new ui::TPageControl(doc, QStringLiteral("pgcObservacao"));
    pgcObservacao->SetBounds(8, 176, 600, 110);
    tbsObservacao = new ui::TTabSheet(pgcObservacao, QStringLiteral("tbsObservacao"), s("Observação"));
    tbsObservacaoPagEletronico = new ui::TTabSheet(pgcObservacao, QStringLiteral("tbsObservacaoPagEletronico"), s("Observação Pagamento Eletrônico"));
    edmObservacao = new ui::TDBMemo(tbsObservacao, QStringLiteral("edmObservacao"));
    edmObservacao->SetAlign(ui::alClient);
    edmObservacao->SetMaxLength(1024);
    edmObservacao->SetDataSource(ds);
    edmObservacao->SetDataField(QStringLiteral("OBSERVACAO"));
    edmObservacaoPagEletronico = new ui::TDBMemo(tbsObservacaoPagEletronico, QStringLiteral("edmObservacaoPagEletronico"));
    edmObservacaoPagEletronico->SetAlign(ui::alClient);
    edmObservacaoPagEletronico->SetMaxLength(40);
    edmObservacaoPagEletronico->SetDataSource(ds);
    edmObservacaoPagEletronico->SetDataField(QStringLiteral("OBSERVACAO_PAGFOR"));
    pnlFechamentoCambio = new ui::TPanel(doc, QStringLiteral("pnlFechamentoCambio"));
    pnlFechamentoCambio->SetBounds(620, 176, 200, 60);
    cxDBDateEdit1 = data(pnlFechamentoCambio, "cxDBDateEdit1", "DATA_FECHAMENTO_CAMBIO", 4, 4);
    DBEdit3 = edit(pnlFechamentoCambio, "DBEdit3", "VALOR_FECHAMENTO_CAMBIO", 4, 32, 100);

    // "Favorecido": the party the supplier's entity pays through one of its accounts.
    lblFavorecido = rotulo(tbFavorecido, "lblFavorecido", QStringLiteral("Favorecido"), 8, 8);
    edtFavorecido = edit(tbFavorecido, "edtFavorecido", "CODIGO_FAVORECIDO", 8, 24, 70);
    btnFavorecido = botao(tbFavorecido, "btnFavorecido", 80, 24);
    rotulo(tbFavorecido, "lblRazaoFavorecido", s("Razão Social"), 110, 8);
    txtFavorecido = texto(tbFavorecido, "txtFavorecido", "RAZAO_FAVORECIDO", 110, 26, 300);
    lblCNPJ = rotulo(tbFavorecido, "lblCNPJ", QStringLiteral("CNPJ"), 420, 8);
    txtCNPJ = texto(tbFavorecido, "txtCNPJ", "CGC_FAVORECIDO", 420, 26, 160);
    rotulo(tbFavorecido, "lblBanco", QStringLiteral("Banco"), 8, 56);
    txtBanco = texto(tbFavorecido, "txtBanco", "BANCO_FAV", 8, 74, 250);
    rotulo(tbFavorecido, "lblAgencia", s("Agência"), 270, 56);
    txtAgencia = texto(tbFavorecido, "txtAgencia", "CODIGO_AGENCIA_FAV", 270, 74, 100);
    rotulo(tbFavorecido, "lblConta", QStringLiteral("Conta"), 380, 56);
    txtConta = texto(tbFavorecido, "txtConta", "CONTA_CORRENTE_FAV", 380, 74, 140);

    // Lookup buttons, and F3 in their edits.
    auto liga = [](ui::TControl* e, ui::TSpeedButton* b, std::function<void(QObject*)> clique, bool soHabilitado) {
        // Button and F3 share one action. With soHabilitado set, F3 obeys the button's enabled
        // state, so a locked lookup cannot be opened from the keyboard; without it F3 reacts
        // whenever the edit receives keys. The action is captured by copy because it has to
        // outlive this call.
        b->OnClick = clique;
        e->OnKeyDown = [b, clique, soHabilitado](QObject*, int& key, ui::TShiftState) {
            if (key == Qt::Key_F3 && (!soHabilitado || b->Enabled()))
                clique(b);
        };
    };
    liga(DBEdit20, b_Empresa, [this](QObject* o) { b_EmpresaClick(o); }, false);
    liga(DBEdit13, B_Local, [this](QObject* o) { B_LocalClick(o); }, false);
    liga(DBEdit15, B_Especie, [this](QObject* o) { B_EspecieClick(o); }, false);
    liga(DBEdit2, b_Fornecedor, [this](QObject* o) { b_FornecedorClick(o); }, false);
    liga(DBEdit10, b_Banco, [this](QObject* o) { b_BancoClick(o); }, false);
    liga(edtFavorecido, btnFavorecido, [this](QObject* o) { btnFavorecidoClick(o); }, true);
    edtFavorecido->OnExit = [this](QObject* o) { edtFavorecidoExit(o); };

    // "Distribuição Financeira": the title's cost shares and the distribution-table picker.
    // The shares whose commitment exists, with the descriptions of commitment, cost object and history.
    Q_Custo_Titulo_Pagar = consulta(
        this, "Q_Custo_Titulo_Pagar",
        QStringLiteral("SELECT %1 C.ID_CUSTO_TITULO_PAGAR, C.SEQUENCIAL_TITULO_PAGAR, C.CODIGO_EMPENHO, C.CODIGO_OBJETO_CUSTO, C.VALOR, "
                       "C.ORIGEM, C.OBSERVACAO, C.ID_HISTORICO, "
                       "DECODE(C.CODIGO_OBJETO_CUSTO, NULL, NULL, '(' || TRIM(TO_CHAR(O.CODIGO_OBJETO_CUSTO)) || ') ' || TRIM(O.DESCRICAO)) DESCRICAO_OBJETO_CUSTO, "
                       "'(' || TRIM(TO_CHAR(E.CODIGO_EMPENHO)) || ') ' || TRIM(E.DESCRICAO) DESCRICAO_EMPENHO, "
                       "H.CODIGO_HISTORICO, H.DESCRICAO DESCRICAO_HISTORICO "
                       "FROM QUIRA_FIN.CUSTO_TITULO_PAGAR C JOIN QUIRA_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO "
                       "LEFT JOIN QUIRA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO "
                       "LEFT JOIN QUIRA_FIS.HISTORICO H ON H.ID_HISTORICO = C.ID_HISTORICO "
                       "WHERE C.SEQUENCIAL_TITULO_PAGAR = :CHAVE ORDER BY C.CODIGO_OBJETO_CUSTO, C.ID_CUSTO_TITULO_PAGAR").arg(PrgTag));
    Q_Custo_Titulo_Pagar->ParamByName(QStringLiteral("CHAVE")).SetDataType(db::FieldType::Float);
    DS_Custo_Titulo_Pagar = new db::DataSource(this);
    DS_Custo_Titulo_Pagar->SetDataSet(Q_Custo_Titulo_Pagar);
    // No row while the title has no stored share.
    Q_Total_Custo = consulta(this, "Q_Total_Custo",
                             QStringLiteral("SELECT %1 T.VALOR - SUM(C.VALOR) A_DISTRIBUIR, SUM(C.VALOR) VALOR_DISTRIBUIDO "
                                            "FROM QUIRA_FIN.TITULO_PAGAR T JOIN QUIRA_FIN.CUSTO_TITULO_PAGAR C "
                                            "ON C.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR "
                                            "WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE GROUP BY T.VALOR").arg(PrgTag));
    // Yields what is still to be distributed and what already is: a title of 1000 with shares of
    // 600 and 250 gives A_DISTRIBUIR 150 and VALOR_DISTRIBUIDO 850. The inner join is what leaves
    // the result empty for a title without shares, so a reader of this query must handle an empty
    // set as well as a zero.
    Q_Total_Custo->ParamByName(QStringLiteral("CHAVE")).SetDataType(db::FieldType::Float);
    Panel12 = new ui::TPanel(TabSheet2, QStringLiteral("Panel12"));
    Panel12->SetAlign(ui::alTop);
    Panel12->SetHeight(34);
    Edit2 = new ui::TEdit(Panel12, QStringLiteral("Edit2"));
    Edit2->SetBounds(8, 6, 60, 22);
    Edit2->OnExit = [this](QObject* o) { Edit2Exit(o); };
    DBEdit1->OnExit = [this](QObject* o) { DBEdit1Exit(o); };
    DBEdit20->OnExit = [this](QObject* o) { DBEdit20Exit(o); };
    DBEdit13->OnExit = [this](QObject* o) { DBEdit13Exit(o); };
    DBEdit15->OnExit = [this](QObject* o) { DBEdit15Exit(o); };
    DBEdit2->OnExit = [this](QObject* o) { DBEdit2Exit(o); };
    DBEdit10->OnExit = [this](QObject* o) { DBEdit10Exit(o); };
    DBDateEdit2->OnExit = [this](QObject* o) { DBDateEdit2Exit(o); };
    DBDateEdit3->OnExit = [this](QObject* o) { DBDateEdit3Exit(o); };
    dbMultaPerc->OnExit = [this](QObject* o) { dbMultaPercExit(o); };
    DBEdit8->OnExit = [this](QObject* o) { DBEdit8Exit(o); };
    // The discount date shares the handler of the fine because DBEdit8Exit is where the limit is
    // compared with the due date; a handler of its own would need the same check and the same
    // recalculation.
    DBDateEdit4->OnExit = [this](QObject* o) { DBEdit8Exit(o); };
    dbMoraPerc->OnExit = [this](QObject* o) { dbMoraPercExit(o); };
    DBEdit9->OnExit = [this](QObject* o) { DBEdit9Exit(o); };
    DBEdit12->OnExit = [this](QObject* o) { DBEdit12Exit(o); };
    DBEdit16->OnExit = [this](QObject* o) { DBEdit16Exit(o); };
    dbEdtTaxaBoleto->OnExit = [this](QObject* o) { dbEdtTaxaBoletoExit(o); };
    DBEdit7->OnExit = [this](QObject* o) { DBEdit7Exit(o); };
    // The four events work together. Entering the group records the current item in oldOrigem, a
    // click may ask about linked invoices and go back to that item, a change shows or hides the
    // controls of the origin, and leaving the group moves on to the contract field when one is
    // needed.
    RG_Origem->OnEnter = [this](QObject* o) { RG_OrigemEnter(o); };
    RG_Origem->OnClick = [this](QObject* o) { RG_OrigemClick(o); };
    RG_Origem->OnChange = [this](QObject* o) { RG_OrigemChange(o); };
    RG_Origem->OnExit = [this](QObject* o) { RG_OrigemExit(o); };
    B_Contrato->OnClick = [this](QObject* o) { B_ContratoClick(o); };
    DBEdit18->OnExit = [this](QObject* o) { DBEdit18Exit(o); };
    DBEdit18->OnKeyDown = [this](QObject*, int& key, ui::TShiftState) {
        if (key == Qt::Key_F3)
            B_ContratoClick(B_Contrato);
    };
    b_Matricula->OnClick = [this](QObject* o) { b_MatriculaClick(o); };
    dbdtDocumento->OnKeyDown = [this](QObject*, int& key, ui::TShiftState) {
        if (key == Qt::Key_F3 && b_Matricula->Enabled())
            b_MatriculaClick(b_Matricula);
    };
    // The exchange closing value runs the same recalculation as the title's value.
    DBEdit3->OnExit = [this](QObject* o) { DBEdit7Exit(o); };
    DBEdit4->OnExit = [this](QObject* o) { DBEdit4Exit(o); };
    b_indice->OnClick = [this](QObject* o) { b_indiceClick(o); };
    DBEdit4->OnKeyDown = [this](QObject*, int& key, ui::TShiftState) {
        if (key == Qt::Key_F3)
            b_indiceClick(b_indice);
    };
    // SpeedButton4 is created only a few lines further down. The lambda captures the form and
    // reads the member when the key is pressed, so the order of creation does no harm here;
    // capturing the button itself at this point would.
    Edit2->OnKeyDown = [this](QObject*, int& key, ui::TShiftState) {
        if (key == Qt::Key_F3)
            SpeedButton4Click(SpeedButton4);
    };
    SpeedButton4 = botao(Panel12, "SpeedButton4", 70, 6);
    SpeedButton4->OnClick = [this](QObject* o) { SpeedButton4Click(o); };
    Label44 = rotulo(Panel12, "Label44", QString(), 96, 10);
    Label44->SetBounds(96, 10, 300, 14);
    SpeedButton5 = new ui::TSpeedButton(Panel12, QStringLiteral("SpeedButton5"));
    SpeedButton5->SetCaption(QStringLiteral("Aplicar"));
    SpeedButton5->SetBounds(400, 4, 70, 26);
    SpeedButton5->OnClick = [this](QObject* o) { SpeedButton5Click(o); };
    b_adiciona = botaoAba(TabSheet2, "b_adiciona", QStringLiteral("A&diciona"), 90);
    b_modifica = botaoAba(TabSheet2, "b_modifica", QStringLiteral("M&odifica"), 180);
    b_exclui = botaoAba(TabSheet2, "b_exclui", QStringLiteral("E&xclui"), 270);
    DBGrid2 = new ui::grid::TDBGrid(TabSheet2, QStringLiteral("DBGrid2"));
    DBGrid2->SetAlign(ui::alClient);
    DBGrid2->SetDataSource(DS_Custo_Titulo_Pagar);
    DBGrid2->SetReadOnly(true);
    // The third column is renamed in FormShow to "Conta Contábil" or "Empenho" by its index, so a
    // column inserted before it would receive the wrong title.
    adicionaColunas(DBGrid2, {std::pair{"VALOR", "Valor"}, std::pair{"DESCRICAO_OBJETO_CUSTO", "Objeto Custo"},
                              std::pair{"DESCRICAO_EMPENHO", "Empenho"}});

    // "Modalidade Pagamento": the payment instructions of the title.
    Q_Titulo_Modalidade = consulta(this, "Q_Titulo_Modalidade",
                                   QStringLiteral("SELECT %1 M.* FROM QUIRA_FIN.TITULO_PAGAR_MODALIDADE M WHERE M.SEQUENCIAL_TITULO_PAGAR = :CHAVE "
                                                  "ORDER BY M.ID_TITULO_PAGAR_MODALIDADE").arg(PrgTag));
    Q_Titulo_Modalidade->ParamByName(QStringLiteral("CHAVE")).SetDataType(db::FieldType::Float);
    DS_Titulo_Modalidade = new db::DataSource(this);
    DS_Titulo_Modalidade->SetDataSet(Q_Titulo_Modalidade);
    // Unlike the total of the cost shares, this query gives exactly one row, because it aggregates
    // without GROUP BY, and NVL turns the sum of no instructions into 0.
    Q_Total_Modalidade = consulta(this, "Q_Total_Modalidade",
                                  QStringLiteral("SELECT %1 NVL(SUM(VALOR), 0) TOTAL FROM QUIRA_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE").arg(PrgTag));
    Q_Total_Modalidade->ParamByName(QStringLiteral("CHAVE")).SetDataType(db::FieldType::Float);
    SpeedButton1 = botaoAba(TabSheet4, "SpeedButton1", QStringLiteral("Ad&iciona"), 0);
    SpeedButton1->OnClick = [this](QObject* o) { SpeedButton1Click(o); };
    SpeedButton2 = botaoAba(TabSheet4, "SpeedButton2", QStringLiteral("&Modifica"), 90);
    SpeedButton2->OnClick = [this](QObject* o) { SpeedButton2Click(o); };
    SpeedButton3 = botaoAba(TabSheet4, "SpeedButton3", QStringLiteral("Excl&ui"), 180);
    SpeedButton3->OnClick = [this](QObject* o) { SpeedButton3Click(o); };
    DBGrid3 = new ui::grid::TDBGrid(TabSheet4, QStringLiteral("DBGrid3"));
    DBGrid3->SetAlign(ui::alClient);
    DBGrid3->SetDataSource(DS_Titulo_Modalidade);
    DBGrid3->SetReadOnly(true);
    // A double click obeys the button's state, so the grid gives no way round a locked "Modifica".
    DBGrid3->OnDblClick = [this](QObject*) {
        if (SpeedButton2->Enabled())
            SpeedButton2Click(SpeedButton2);
    };

    b_add_ocorrencia = botaoAba(TabSheet5, "b_add_ocorrencia", QStringLiteral("Adiciona"), 0);
    b_del_ocorrencia = botaoAba(TabSheet5, "b_del_ocorrencia", QStringLiteral("Exclui"), 90);
    DBGrid4 = new ui::grid::TDBGrid(TabSheet5, QStringLiteral("DBGrid4"));
    DBGrid4->SetAlign(ui::alClient);
    cxGridAnexos = new ui::grid::TDBGrid(tabAnexos, QStringLiteral("cxGridAnexos"));
    cxGridAnexos->SetAlign(ui::alClient);

    // "Histórico Pagamento". The history: payments, invoice payments (approved or waiting),
    // reversed payments and their reversals. A reversal carries the reversed amounts with the
    // minus sign, so that the approved sum is what stayed paid.
    const QString moeda = QStringLiteral("(SELECT I.CIFRA FROM QUIRA_FIN.INDICE I WHERE I.CODIGO_INDICE = %1)");
    // Left joins, so a payment without bank movement, account or branch keeps its line in the
    // history. The alias M must be joined by the statement that takes this fragment in.
    const QString contaMovimento = QStringLiteral(
        "LEFT JOIN QUIRA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE "
        "LEFT JOIN QUIRA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA");
    // Missing bank data turn into zeros instead of nulls; a payment without movement shows its
    // document as "(0) 0". The aliases M, CC and AG come from contaMovimento, so the two fragments
    // are used together.
    const QString bancoMovimento = QStringLiteral(
        "NVL(AG.CODIGO_BANCO, 0) BANCO, TO_CHAR(NVL(AG.CODIGO_AGENCIA, 0)) AGENCIA, NVL(CC.NUMERO_CONTA, '0') CONTA, "
        "'(' || NVL(TO_CHAR(M.CODIGO_ESPECIE_MOVIMENTO), '0') || ') ' || NVL(M.DOCUMENTO, '0') DOCUMENTO");
    // One arm of the history for invoice payments, made from five markers: situation text, an
    // alternative document, two currency symbols and the source table. Bank, account and quote are
    // constants because these rows are read without a bank movement. When the alternative document
    // is null the text is built from the title, so species DP and number 123 give "(DP) 123".
    const QString fatura = QStringLiteral(
        "SELECT 0 ESTORNO, '%1' SITUACAO, F.DATA_PAGAMENTO DATA, F.USUARIO_CRIACAO USUARIO, F.DATA_CRIACAO, 0 BANCO, '' AGENCIA, '0' CONTA, "
        "NVL(%2, '(' || E.CODIGO_ESPECIE || ') ' || T.NUMERO_TITULO) DOCUMENTO, "
        "DECODE(T.CODIGO_INDICE, C.MOEDA_ESTRANGEIRA1, %3, %4) MOEDA, 0 COTACAO, "
        "NVL(F.ACRESCIMO1, 0) + NVL(F.ACRESCIMO2, 0) ACRESCIMOS, NVL(F.DESCONTO1, 0) + NVL(F.DESCONTO2, 0) DESCONTOS, F.VALOR_LIQUIDO, F.VALOR_BRUTO, "
        "'' CONC, F.OBSERVACAO "
        "FROM %5 F JOIN QUIRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = F.SEQUENCIAL_TITULO_PAGAR "
        "LEFT JOIN QUIRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO CROSS JOIN QUIRA.CONFIG_QUIRA C "
        "WHERE F.SEQUENCIAL_TITULO_PAGAR = :sequencial");
    // The return invoice that abates an invoice payment names its document.
    const QString devolucao = QStringLiteral(
        "(SELECT MAX('(DEV-NF: ' || ND.NUMERO_NOTA || ')') FROM QUIRA_MAT.NOTA_DEVOLUCAO_ABATIMENTO NA JOIN QUIRA_MAT.NOTA_DEVOLUCAO ND "
        "ON ND.ID_NOTA_DEVOLUCAO = NA.ID_NOTA_DEVOLUCAO WHERE NA.ID_PAGAMENTO_FATURA = F.ID_PAGAMENTO_FATURA)");
    // Used twice, once for the payment that was reversed (type 0, factor 1, the reversed movement)
    // and once for the reversal (type 1, factor -1, the generated movement). A reversed payment of
    // 500 so appears as 500 and -500, and both lines together add nothing to the approved total.
    // All nine markers are replaced in one arg() call, so inserted SQL is not searched for markers
    // again.
    const QString estorno = QStringLiteral(
        "SELECT %1 ESTORNO, 'Aprovado' SITUACAO, %2 DATA, %3 USUARIO, %4 DATA_CRIACAO, %5, %6 MOEDA, EP.VALOR_COTACAO COTACAO, "
        "%7 * (NVL(ET.ACRESCIMO1, 0) + NVL(ET.ACRESCIMO2, 0)) ACRESCIMOS, %7 * (NVL(ET.DESCONTO1, 0) + NVL(ET.DESCONTO2, 0)) DESCONTOS, "
        "%7 * ET.VALOR_LIQUIDO VALOR_LIQUIDO, %7 * ET.VALOR_BRUTO VALOR_BRUTO, DECODE(M.SITUACAO, 'C', '*', '') CONC, '' OBSERVACAO "
        "FROM QUIRA_FIN.ESTORNO_PAGAMENTO EP JOIN QUIRA_FIN.ESTORNO_PAGAMENTO_TITULO ET ON ET.ID_ESTORNO_PAGAMENTO = EP.ID_ESTORNO_PAGAMENTO "
        "LEFT JOIN QUIRA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = EP.%8 %9 "
        "WHERE ET.SEQUENCIAL_TITULO_PAGAR = :sequencial");
    Q_Baixa = new db::Query(this);
    Q_Baixa->setObjectName(QStringLiteral("Q_Baixa"));
    Q_Baixa->SetDatabaseName(DataBaseName);
    // The outer select adds to each line the open value and the total settled, repeated on all
    // rows. For a title in foreign currency the open value is the rest in that currency, rounded
    // to cents, times the quote of :HOJE: 1000 less 400 settled is 600, at 5.20 it gives 3120.
    // Otherwise the database function gives it directly. Lines "Aguardando Aprovação" are listed
    // but left out of the settled total. Column names come from the first UNION arm, so the other
    // arms must match it by position.
    Q_Baixa->SQL().Assign({
        QStringLiteral("SELECT %1 H.*, DECODE(H.ESTORNO, 1, 'Estorno', 'Liquidação') TIPO, T.DESCONTO_DIARIO,").arg(PrgTag),
        QStringLiteral("       CASE WHEN T.CODIGO_INDICE <> NVL(C.MOEDA_NACIONAL, 0)"),
        QStringLiteral("            THEN ROUND(T.VALOR - NVL(QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE, T.CODIGO_INDICE), 0), 2)"),
        QStringLiteral("                 * NVL(QUIRA_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE), 0)"),
        QStringLiteral("            ELSE QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE) END VALOR_ABERTO,"),
        QStringLiteral("       SUM(CASE WHEN H.SITUACAO = 'Aprovado' THEN H.VALOR_LIQUIDO ELSE 0 END) OVER () VALOR_LIQUIDADO"),
        QStringLiteral("  FROM ("),
        QStringLiteral("SELECT 0 ESTORNO, 'Aprovado' SITUACAO, P.DATA_PAGAMENTO DATA, P.USUARIO_CRIACAO USUARIO, P.DATA_CRIACAO, %1,").arg(bancoMovimento),
        QStringLiteral("       %1 MOEDA, P.VALOR_COTACAO COTACAO, NVL(P.ACRESCIMO1, 0) + NVL(P.ACRESCIMO2, 0) ACRESCIMOS,").arg(moeda.arg(QStringLiteral("P.MOEDA_PAGAMENTO"))),
        QStringLiteral("       NVL(P.DESCONTO1, 0) + NVL(P.DESCONTO2, 0) DESCONTOS, P.VALOR_LIQUIDO, P.VALOR_BRUTO,"),
        QStringLiteral("       DECODE(M.SITUACAO, 'C', '*', '') CONC, P.OBSERVACAO"),
        QStringLiteral("  FROM QUIRA_FIN.PAGAMENTO_TITULO P LEFT JOIN QUIRA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = P.SEQUENCIAL_MOVIMENTO_BANCARIO %1").arg(contaMovimento),
        QStringLiteral(" WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial"),
        QStringLiteral("/*FILTRO*/"),
        QStringLiteral("UNION ALL"),
        fatura.arg(QStringLiteral("Aprovado"), devolucao, moeda.arg(QStringLiteral("C.MOEDA_ESTRANGEIRA1")),
                   moeda.arg(QStringLiteral("C.MOEDA_NACIONAL")), QStringLiteral("QUIRA_FIN.PAGAMENTO_FATURA")),
        QStringLiteral("UNION ALL"),
        // A payment still in the workflow has no return invoice abating it yet.
        fatura.arg(s("Aguardando Aprovação"), QStringLiteral("NULL"), moeda.arg(QStringLiteral("C.MOEDA_ESTRANGEIRA1")),
                   moeda.arg(QStringLiteral("C.MOEDA_NACIONAL")), QStringLiteral("QUIRA_GER.PAGAMENTO_FATURA_WF"))
            + QStringLiteral(" AND F.SITUACAO = 'P'"),
        QStringLiteral("UNION ALL"),
        estorno.arg(QStringLiteral("0"), QStringLiteral("M.DATA"), QStringLiteral("M.USUARIO_CRIACAO"), QStringLiteral("M.DATA_CRIACAO"),
                    bancoMovimento, moeda.arg(QStringLiteral("EP.MOEDA_PAGAMENTO")), QStringLiteral("1"), QStringLiteral("ID_MOVIMENTO_ESTORNADO"),
                    contaMovimento),
        QStringLiteral("UNION ALL"),
        estorno.arg(QStringLiteral("1"), QStringLiteral("EP.DATA"), QStringLiteral("EP.USUARIO_CRIACAO"), QStringLiteral("EP.DATA_CRIACAO"),
                    bancoMovimento, moeda.arg(QStringLiteral("EP.MOEDA_PAGAMENTO")), QStringLiteral("-1"), QStringLiteral("ID_MOVIMENTO_GERADO"),
                    contaMovimento),
        QStringLiteral("       ) H JOIN QUIRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = :sequencial CROSS JOIN QUIRA.CONFIG_QUIRA C"),
        QStringLiteral(" ORDER BY H.DATA, H.DATA_CRIACAO"),
    });
    Q_Baixa->ParamByName(QStringLiteral("sequencial")).SetDataType(db::FieldType::Float);
    Q_Baixa->ParamByName(QStringLiteral("HOJE")).SetDataType(db::FieldType::DateTime);
    // The handler does more than set formats: it decides on every opening where the "Em Aberto"
    // line takes its value from, so it has to be attached before the history is first opened.
    Q_Baixa->AfterOpen = [this](db::Dataset& d) { Q_BaixaAfterOpen(d); };
    DS_Baixa = new db::DataSource(this);
    DS_Baixa->SetDataSet(Q_Baixa);
    // The first and second currencies the title was paid in besides the national one, by the
    // order of their bank movements.
    const QString pagaEm = QStringLiteral(
        "(SELECT MAX(P.MOEDA_PAGAMENTO) FROM QUIRA_FIN.PAGAMENTO_TITULO P WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar "
        "AND P.MOEDA_PAGAMENTO <> NVL(C.MOEDA_NACIONAL, 0) %1 AND NVL(P.SEQUENCIAL_MOVIMENTO_BANCARIO, 0) = (SELECT MIN(NVL(Q.SEQUENCIAL_MOVIMENTO_BANCARIO, 0)) "
        "FROM QUIRA_FIN.PAGAMENTO_TITULO Q WHERE Q.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar AND Q.MOEDA_PAGAMENTO <> NVL(C.MOEDA_NACIONAL, 0) %2))");
    // The first currency is found in the inner select, because the second one is looked for among
    // payments in a currency other than the first. With payments in currency 2 on movement 10 and
    // in currency 3 on movement 14, the result is 2 and 3. If the title was paid in currency 2
    // alone, the second is null, and with national payments only both are null. Payments without a
    // bank movement count as movement 0 and so come first.
    Q_ConfigQuira = consulta(
        this, "Q_ConfigQuira",
        QStringLiteral("SELECT %1 X.CONTA_MOEDA_INTERNACIONAL, X.MOEDA_INTERNACIONAL1, %2 MOEDA_INTERNACIONAL2 FROM ("
                       "SELECT NVL(C.CONTA_MOEDA_INTERNACIONAL, 0) CONTA_MOEDA_INTERNACIONAL, C.MOEDA_NACIONAL, %3 MOEDA_INTERNACIONAL1 "
                       "FROM QUIRA.CONFIG_QUIRA C) X CROSS JOIN QUIRA.CONFIG_QUIRA C")
            .arg(PrgTag,
                 pagaEm.arg(QStringLiteral("AND P.MOEDA_PAGAMENTO <> NVL(X.MOEDA_INTERNACIONAL1, 0)"),
                            QStringLiteral("AND Q.MOEDA_PAGAMENTO <> NVL(X.MOEDA_INTERNACIONAL1, 0)")),
                 pagaEm.arg(QString(), QString())));
    Q_ConfigQuira->ParamByName(QStringLiteral("sequencial_titulo_pagar")).SetDataType(db::FieldType::Float);
    // What was liquidated per currency: payments by the currency paid in, invoice payments by the
    // title's own currency.
    const QString soma = QStringLiteral("SUM(CASE WHEN %1 = %2 THEN %3 ELSE 0 END) %4");
    // Builds five sums for one kind of payment: the national currency (N), the two configured
    // foreign ones (E1, E2) and the two the title was really paid in (P1, P2). The same payment
    // may enter an E column and a P column; the outer select of Q_Resumo chooses between them, so
    // nothing is counted twice in the end.
    auto somas = [&soma](const QString& moedaLinha, const QString& valor) {
        QStringList l;
        const struct {
            const char* codigo;
            const char* nome;
        } colunas[] = {{"NVL(C.MOEDA_NACIONAL, 0)", "N"}, {"NVL(C.MOEDA_ESTRANGEIRA1, 0)", "E1"}, {"NVL(C.MOEDA_ESTRANGEIRA2, 0)", "E2"},
                       {"NVL(:moeda_internacional1, 0)", "P1"}, {"NVL(:moeda_internacional2, 0)", "P2"}};
        for (const auto& c : colunas)
            l << soma.arg(moedaLinha, QString::fromLatin1(c.codigo), valor, QString::fromLatin1(c.nome));
        // The text made here is searched later by the replace() calls of Q_Resumo. These look for
        // the exact wording "= NVL(...) THEN", and QString::replace does nothing when it finds no
        // match, so a change in the spelling of the CASE would quietly switch off the wider
        // conditions.
        return l.join(QStringLiteral(", "));
    };
    // Chooses the amount of a foreign line. With CONTA 0 the configured currency wins unless its
    // sum is zero, then the currency paid in is used: E1 of 0 and P1 of 300 give 300, E1 of 250
    // gives 250. With another CONTA the P sum is taken. The marker %1 occurs several times and
    // arg() fills every occurrence, which also names the result column.
    const QString estrangeiro = QStringLiteral("CASE WHEN MAX(X.CONTA) = 0 THEN DECODE(NVL(SUM(X.E%1), 0), 0, NVL(SUM(X.P%1), 0), SUM(X.E%1)) "
                                               "ELSE NVL(SUM(X.P%1), 0) END valor_liquidado%1_e");
    // Payments and invoice payments are summed apart and then added up. The outer aggregate has no
    // GROUP BY, so one row comes back even for a title without payments; MAX(CONTA) is null then,
    // the ELSE branch applies and all three amounts are 0. For invoice payments the replace()
    // calls widen three conditions so that a title in the second foreign currency or in one of the
    // currencies paid in is recognised by its own currency code, since the DECODE before them
    // would report it as national.
    Q_Resumo = consulta(
        this, "Q_Resumo",
        QStringLiteral("SELECT %1 NVL(SUM(X.N), 0) valor_liquidado_n, %2, %3 FROM ("
                       "SELECT NVL(C.CONTA_MOEDA_INTERNACIONAL, 0) CONTA, %4 FROM QUIRA_FIN.PAGAMENTO_TITULO P CROSS JOIN QUIRA.CONFIG_QUIRA C "
                       "WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial GROUP BY NVL(C.CONTA_MOEDA_INTERNACIONAL, 0) "
                       "UNION ALL "
                       "SELECT NVL(C.CONTA_MOEDA_INTERNACIONAL, 0) CONTA, %5 FROM QUIRA_FIN.PAGAMENTO_FATURA F "
                       "JOIN QUIRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = F.SEQUENCIAL_TITULO_PAGAR CROSS JOIN QUIRA.CONFIG_QUIRA C "
                       "WHERE F.SEQUENCIAL_TITULO_PAGAR = :sequencial GROUP BY NVL(C.CONTA_MOEDA_INTERNACIONAL, 0)) X")
            .arg(PrgTag, estrangeiro.arg(1), estrangeiro.arg(2), somas(QStringLiteral("P.MOEDA_PAGAMENTO"), QStringLiteral("P.VALOR_LIQUIDO")),
                 // An invoice payment counts as national unless the title is in the first foreign currency.
                 somas(QStringLiteral("DECODE(T.CODIGO_INDICE, C.MOEDA_ESTRANGEIRA1, T.CODIGO_INDICE, NVL(C.MOEDA_NACIONAL, 0))"),
                       QStringLiteral("F.VALOR_LIQUIDO"))
                     .replace(QStringLiteral("= NVL(C.MOEDA_ESTRANGEIRA2, 0) THEN"), QStringLiteral("= NVL(C.MOEDA_ESTRANGEIRA2, 0) OR T.CODIGO_INDICE = NVL(C.MOEDA_ESTRANGEIRA2, 0) THEN"))
                     .replace(QStringLiteral("= NVL(:moeda_internacional1, 0) THEN"), QStringLiteral("= NVL(:moeda_internacional1, 0) OR T.CODIGO_INDICE = NVL(:moeda_internacional1, 0) THEN"))
                     .replace(QStringLiteral("= NVL(:moeda_internacional2, 0) THEN"), QStringLiteral("= NVL(:moeda_internacional2, 0) OR T.CODIGO_INDICE = NVL(:moeda_internacional2, 0) THEN"))));
    Q_Resumo->ParamByName(QStringLiteral("sequencial")).SetDataType(db::FieldType::Float);
    Q_Resumo->ParamByName(QStringLiteral("moeda_internacional1")).SetDataType(db::FieldType::Float);
    Q_Resumo->ParamByName(QStringLiteral("moeda_internacional2")).SetDataType(db::FieldType::Float);
    // FindField gives null for an absent column and the loop passes over it, whereas the
    // FieldByName used in other handlers expects the column to be there.
    Q_Resumo->AfterOpen = [](db::Dataset& d) {
        for (const char* c : {"valor_liquidado_n", "valor_liquidado1_e", "valor_liquidado2_e"})
            if (db::Field* f = d.FindField(QString::fromLatin1(c)))
                f->SetDisplayFormat(QStringLiteral(",0.00"));
    };
    DS_Resumo = new db::DataSource(this);
    DS_Resumo->SetDataSet(Q_Resumo);
    // For origin T the exchange value is the one handed in, otherwise it is looked up in the
    // index. Both places that open this query bind :HOJE to the title's emission date, so
    // COTACAO_HOJE is here the quote of the emission date in spite of its name.
    Q_Cotacao = consulta(this, "Q_Cotacao",
                         QStringLiteral("SELECT DECODE(:ORIGEM, 'T', :VALOR, QUIRA_FIN.VALOR_INDICE(:CODIGO_INDICE,:HOJE)) VALOR_CAMBIO, "
                                        "QUIRA_FIN.VALOR_INDICE(:CODIGO_INDICE,:HOJE) COTACAO_HOJE FROM DUAL"));
    Q_Cotacao->ParamByName(QStringLiteral("ORIGEM")).SetDataType(db::FieldType::String);
    Q_Cotacao->ParamByName(QStringLiteral("VALOR")).SetDataType(db::FieldType::Float);
    Q_Cotacao->ParamByName(QStringLiteral("CODIGO_INDICE")).SetDataType(db::FieldType::Float);
    Q_Cotacao->ParamByName(QStringLiteral("HOJE")).SetDataType(db::FieldType::DateTime);
    Q_Cotacao->AfterOpen = [](db::Dataset& d) {
        for (const char* c : {"VALOR_CAMBIO", "COTACAO_HOJE"})
            d.FieldByName(QString::fromLatin1(c))->SetDisplayFormat(QStringLiteral(",0.00"));
    };
    DS_Cotacao = new db::DataSource(this);
    DS_Cotacao->SetDataSet(Q_Cotacao);

    pnlResumo = new ui::TPanel(TabSheet3, QStringLiteral("pnlResumo"));
    pnlResumo->SetAlign(ui::alTop);
    lblMoedaNacional = rotulo(pnlResumo, "lblMoedaNacional", QStringLiteral("Moeda Nacional"), 100, 4);
    lblCotacao = rotulo(pnlResumo, "lblCotacao", s("Cotação"), 215, 4);
    lblMoedaEstrangeira = rotulo(pnlResumo, "lblMoedaEstrangeira", QString(), 300, 4);
    // One legend per summary line, indexed by the same constants as the label and text arrays, so
    // the order here must follow them. The three "Liquidado" lines are told apart later, when
    // ApresentaResumo adds the currency symbol.
    const char* legendas[nLinhasResumo] = {"Original", "Atualizado", "Liquidado", "Liquidado", "Liquidado", "Em Aberto"};
    for (int i = 0; i < nLinhasResumo; ++i) {
        // The name is a temporary byte array. It lives until the end of the whole statement and
        // the helper copies it into a QString, so passing the raw pointer is correct here; keeping
        // that pointer in a variable would not be.
        lblLinha[i] = rotulo(pnlResumo, QStringLiteral("lblLinha%1").arg(i).toLatin1().constData(), QString::fromLatin1(legendas[i]), 8, 0);
        txtNacional[i] = texto(pnlResumo, QStringLiteral("txtNacional%1").arg(i).toLatin1().constData(), "", 100, 0, 110);
    }
    auto ligaTexto = [](ui::TDBText* t, db::DataSource* fonte, const char* campo) {
        t->SetDataSource(fonte);
        t->SetDataField(QString::fromLatin1(campo));
    };
    ligaTexto(txtNacional[lnOriginal], ds, "VALOR_TITULO");
    ligaTexto(txtNacional[lnAtualizado], ds, "VALOR_ATUALIZADO");
    ligaTexto(txtNacional[lnLiquidadoN], DS_Resumo, "valor_liquidado_n");
    ligaTexto(txtNacional[lnLiquidado1], DS_Resumo, "valor_liquidado1_e");
    ligaTexto(txtNacional[lnLiquidado2], DS_Resumo, "valor_liquidado2_e");
    // Only a starting value: once the history is opened, Q_BaixaAfterOpen binds this line to the
    // history's open value if there are payments and back to the title's updated value if there
    // are none.
    ligaTexto(txtNacional[lnEmAberto], ds, "VALOR_ATUALIZADO");
    // Quote and foreign amounts exist for some of the lines only. The remaining slots of these
    // arrays are tested for null before use, and new code that walks through the lines must do the
    // same.
    txtCotacao[lnOriginal] = texto(pnlResumo, "txtValorCambio", "VALOR_CAMBIO", 215, 0, 80);
    txtCotacao[lnAtualizado] = texto(pnlResumo, "txtCotacaoHoje", "COTACAO_HOJE", 215, 0, 80);
    txtEstrangeira[lnOriginal] = texto(pnlResumo, "txtValorTotal", "VALOR_TOTAL", 300, 0, 110);
    txtEstrangeira[lnAtualizado] = texto(pnlResumo, "txtAtualizadoDolar", "VALOR_ATUALIZADO_DOLAR", 300, 0, 110);
    txtEstrangeira[lnLiquidado1] = texto(pnlResumo, "txtLiquidoDolar", "VALOR_LIQUIDO_DOLAR", 300, 0, 110);
    lblLiquidacao = rotulo(pnlResumo, "lblLiquidacao", s("Liquidação"), 430, 24);
    lblEstorno = rotulo(pnlResumo, "lblEstorno", QStringLiteral("Estorno"), 430, 44);
    lblEstorno->SetFontColor(ui::clRed);
    b_imprimir = new ui::TSpeedButton(pnlResumo, QStringLiteral("b_imprimir"));
    b_imprimir->SetCaption(QStringLiteral("Im&prime"));
    b_imprimir->SetHint(s("Imprime Histórico Pagamento"));
    b_imprimir->SetBounds(530, 24, 86, 24);
    b_imprimir->OnClick = [this](QObject* o) { b_imprimirClick(o); };
    // The texts above were created with top 0; this call gives the lines their real positions and
    // the panel its height.
    posicionaLinhas();
    DBGrid1 = new ui::grid::TDBGrid(TabSheet3, QStringLiteral("DBGrid1"));
    DBGrid1->SetAlign(ui::alClient);
    DBGrid1->SetDataSource(DS_Baixa);
    DBGrid1->SetReadOnly(true);
    adicionaColunas(DBGrid1, {std::pair{"CONC", "Conc."}, std::pair{"DATA", "Data"}, std::pair{"TIPO", "Tipo"}, std::pair{"MOEDA", "Moeda"},
                                        std::pair{"VALOR_BRUTO", "Bruto"}, std::pair{"ACRESCIMOS", "Acréscimos"}, std::pair{"DESCONTOS", "Descontos"},
                                        std::pair{"VALOR_LIQUIDO", "Líquido"}, std::pair{"COTACAO", "Cotação"}, std::pair{"BANCO", "Banco"},
                                        std::pair{"AGENCIA", "Agência"}, std::pair{"CONTA", "Conta"}, std::pair{"SITUACAO", "Situação"},
                                        std::pair{"DOCUMENTO", "Documento"}, std::pair{"OBSERVACAO", "Observações"}, std::pair{"USUARIO", "Usuário"},
                                        std::pair{"DATA_CRIACAO", "Data Criação"}});
    DBGrid1->OnDrawColumnCell = [this](ui::grid::GridCellDraw& cell) { DBGrid1DrawColumnCell(cell); };

    // Histories.
    // "Nota Entrada": the invoice the title names (unless instalments or a livestock settlement
    // say more), the invoices of its instalments, and those of the settlements it pays. The links
    // of the first two are left out while their removal waits for the save (:OCULTA_VINCULOS).
    const QString notaColunas = QStringLiteral(
        "N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.ESPECIE, N.SERIE, N.DATA_ENTRADA, N.DATA_EMISSAO, N.VALOR_TOTAL, "
        "CN.SEQUENCIAL_CATEGORIA_ENTRADA || ' - ' || CN.DESCRICAO DESC_CATEGORIA, ");
    const QString categoria = QStringLiteral("LEFT JOIN QUIRA_MAT.CATEGORIA_NOTA_ENTRADA CN ON CN.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA");
    // Keeps a title that pays a livestock settlement out of the first two arms of the invoice
    // query, because the third arm lists the settlement's invoices. Without it the same invoice
    // could appear twice.
    const QString semAcerto = QStringLiteral(
        "NOT EXISTS (SELECT 1 FROM QUIRA_PEC.ACERTO_FORMA_PAGAMENTO AFP WHERE AFP.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR)");
    const QString ordem = QStringLiteral("SUBSTR(QUIRA_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(NVL(N.SEQUENCIAL_NOTA_ENTRADA, 0)), 1, 250) ORDEM_COMPRA");
    // The first arm holds for an invoice without instalments and takes the title's full value as
    // advance when the origin is A. The second lists the instalments, with the advances paid on
    // the same invoice by titles of origin A. The third multiplies the settlement's advance by the
    // number of its invoices: 100 with three invoices shows 300 on each row. Settlement rows do
    // not look at :OCULTA_VINCULOS, since removing the links does not touch them.
    Q_NotaEntrada = new db::Query(this);
    Q_NotaEntrada->setObjectName(QStringLiteral("Q_NotaEntrada"));
    Q_NotaEntrada->SetDatabaseName(DataBaseName);
    Q_NotaEntrada->SQL().Assign({
        QStringLiteral("SELECT %1 %2 N.VALOR_TOTAL VALOR_PAGO,").arg(PrgTag, notaColunas),
        QStringLiteral("       CASE WHEN T.ORIGEM = 'A' AND NOT EXISTS (SELECT 1 FROM QUIRA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)"),
        QStringLiteral("            THEN T.VALOR ELSE 0 END ADIANTAMENTO, %1").arg(ordem),
        QStringLiteral("  FROM QUIRA_FIN.TITULO_PAGAR T JOIN QUIRA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA %1").arg(categoria),
        QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR AND :OCULTA_VINCULOS = 0 AND %1").arg(semAcerto),
        QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM QUIRA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT %1 V.VALOR_PAGO,").arg(notaColunas),
        QStringLiteral("       NVL((SELECT SUM(V2.VALOR_PAGO) FROM QUIRA_MAT.VENCIMENTOS_NOTA V2 JOIN QUIRA_FIN.TITULO_PAGAR T2"),
        QStringLiteral("            ON T2.SEQUENCIAL_TITULO_PAGAR = V2.SEQUENCIAL_TITULO_PAGAR WHERE V2.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA"),
        QStringLiteral("            AND T2.ORIGEM = 'A'), 0) ADIANTAMENTO, %1").arg(ordem),
        QStringLiteral("  FROM QUIRA_MAT.VENCIMENTOS_NOTA V JOIN QUIRA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = V.SEQUENCIAL_NOTA_ENTRADA %1").arg(categoria),
        QStringLiteral(" WHERE V.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR AND :OCULTA_VINCULOS = 0 AND %1").arg(semAcerto),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT %1 N.VALOR_TOTAL VALOR_PAGO,").arg(notaColunas),
        QStringLiteral("       NVL(A.VALOR_ADIANTAMENTO, 0) * (SELECT COUNT(*) FROM QUIRA_PEC.ACERTO_NOTA_FISCAL X WHERE X.ID_ACERTO = A.ID_ACERTO) ADIANTAMENTO,"),
        QStringLiteral("       A.ID_ORDEM_COMPRA_GADO || ' - ' || TO_CHAR(A.DATA, 'DD/MM/YYYY') ORDEM_COMPRA"),
        QStringLiteral("  FROM QUIRA_PEC.ACERTO_FORMA_PAGAMENTO AFP JOIN QUIRA_PEC.ACERTO A ON A.ID_ACERTO = AFP.ID_ACERTO"),
        QStringLiteral("  JOIN QUIRA_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.ID_ACERTO = A.ID_ACERTO"),
        QStringLiteral("  JOIN QUIRA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA %1").arg(categoria),
        QStringLiteral(" WHERE AFP.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
    });
    Q_NotaEntrada->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetDataType(db::FieldType::Float);
    Q_NotaEntrada->ParamByName(QStringLiteral("OCULTA_VINCULOS")).SetDataType(db::FieldType::Integer);
    Q_NotaEntrada->AfterOpen = [this](db::Dataset& d) {
        for (const char* c : {"VALOR_TOTAL", "VALOR_PAGO", "ADIANTAMENTO"})
            d.FieldByName(QString::fromLatin1(c))->SetDisplayFormat(QStringLiteral(",0.00"));
        B_AnexosNotaEntrada->SetEnabled(!d.IsEmpty());
    };
    // The attachment button follows the cursor as well as the opening, so it is enabled exactly
    // while there is an invoice to show. It is created after this handler is set, which works
    // because the member is read when the event fires.
    Q_NotaEntrada->AfterScroll = [this](db::Dataset& d) { B_AnexosNotaEntrada->SetEnabled(!d.IsEmpty()); };
    DS_NotaEntrada = new db::DataSource(this);
    DS_NotaEntrada->SetDataSet(Q_NotaEntrada);
    p_Total = new ui::TPanel(TabSheet6, QStringLiteral("p_Total"));
    p_Total->SetAlign(ui::alTop);
    p_Total->SetHeight(44);
    gbNotaEntrada = new ui::TPanel(TabSheet6, QStringLiteral("gbNotaEntrada"));
    gbNotaEntrada->SetAlign(ui::alTop);
    gbNotaEntrada->SetHeight(132);
    B_AnexosNotaEntrada = botaoAba(gbNotaEntrada, "B_AnexosNotaEntrada", QStringLiteral(" &Anexos"), 0);
    SpeedButton6 = botaoAba(gbNotaEntrada, "SpeedButton6", QStringLiteral("&Vencimentos"), 90);
    dbgNotaEntrada = new ui::grid::TDBGrid(gbNotaEntrada, QStringLiteral("dbgNotaEntrada"));
    dbgNotaEntrada->SetBounds(0, 30, 820, 100);
    dbgNotaEntrada->SetDataSource(DS_NotaEntrada);
    dbgNotaEntrada->SetReadOnly(true);
    adicionaColunas(dbgNotaEntrada, {std::pair{"NOTA_ENTRADA", "Nota Entrada"}, std::pair{"ESPECIE", "Espécie"}, std::pair{"SERIE", "Série"},
                                        std::pair{"DATA_ENTRADA", "Data Entrada"}, std::pair{"DATA_EMISSAO", "Data Emissão"},
                                        std::pair{"DESC_CATEGORIA", "Categoria"}, std::pair{"VALOR_TOTAL", "Valor Total"},
                                        std::pair{"VALOR_PAGO", "Valor Pago"}, std::pair{"ADIANTAMENTO", "Valor Adiantamento"},
                                        std::pair{"ORDEM_COMPRA", "Ordem Compra"}});
    // The compensation of an advance: what it was worth, what compensated it, what was given back.
    const QString qualifica = QStringLiteral(
        "T.ORIGEM = 'A' AND NVL(T.SITUACAO_APROVACAO, 'N') <> 'R' "
        "AND EXISTS (SELECT 1 FROM QUIRA_MAT.FORNECEDOR F WHERE F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR) "
        "AND EXISTS (SELECT 1 FROM QUIRA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = T.CODIGO_EMPRESA) "
        "AND EXISTS (SELECT 1 FROM QUIRA_FIN.CUSTO_TITULO_PAGAR C %1 WHERE C.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) %2");
    // Fills the first marker of the qualifying condition: with it the title needs a cost share
    // whose commitment exists, without it some share is enough. Apart from that the condition asks
    // for origin A, an approval situation other than 'R' (null counts as 'N') and an existing
    // supplier and company.
    const QString comEmpenho = QStringLiteral("JOIN QUIRA_GER.EMPENHO G ON G.CODIGO_EMPENHO = C.CODIGO_EMPENHO");
    // Leaves out advances that belong to a travel advance. It goes into the second marker of the
    // condition; the refund arm passes an empty text there and makes the same test on its own
    // joined row.
    const QString semViagem = QStringLiteral(
        "AND NOT EXISTS (SELECT 1 FROM QUIRA_FIN.ADIANTAMENTO_FORNECEDOR AF2 JOIN QUIRA_VEN.ADIANTAMENTO_VIAGEM AV "
        "ON AV.ID_ADIANTAMENTO_FORNECEDOR = AF2.ID_ADIANTAMENTO_FORNECEDOR WHERE AF2.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)");
    const QString vencimentos = QStringLiteral("(SELECT 1 FROM QUIRA_MAT.VENCIMENTOS_NOTA V2 WHERE V2.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)");
    // Each arm supplies an advance value, a compensated amount and a refunded amount, and the rows
    // are added up per value. An advance of 1000 with an instalment of 400 and a refund receivable
    // of 300, of which 100 is still open, gives 400 compensated, 200 refunded and a balance of
    // 400. A directly linked invoice compensates at most the title's value, so an invoice of 1200
    // counts as 1000. The last arm has null amounts: it makes an advance that nothing has
    // compensated yet appear with its full balance.
    Q_Total = new db::Query(this);
    Q_Total->setObjectName(QStringLiteral("Q_Total"));
    Q_Total->SetDatabaseName(DataBaseName);
    Q_Total->SQL().Assign({
        QStringLiteral("SELECT %1 K.VALOR_ADIANTAMENTO, SUM(NVL(K.COMPENSADO, 0)) T_COMPENSADO, SUM(NVL(K.RESARCIDO, 0)) T_RESARCIDO,").arg(PrgTag),
        QStringLiteral("       K.VALOR_ADIANTAMENTO - SUM(NVL(K.COMPENSADO, 0)) - SUM(NVL(K.RESARCIDO, 0)) SALDO FROM ("),
        QStringLiteral("SELECT AF.VALOR_ADIANTAMENTO, 0 COMPENSADO, R.VALOR - NVL(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER), 0) RESARCIDO"),
        QStringLiteral("  FROM QUIRA_FIN.TITULO_PAGAR T JOIN QUIRA_FIN.ADIANTAMENTO_FORNECEDOR AF ON AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"),
        QStringLiteral("  JOIN QUIRA_FIN.ADIANTAMENTO_RESARCIMENTO AR ON AR.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR"),
        QStringLiteral("  JOIN QUIRA_FIN.TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = AR.SEQUENCIAL_TITULO_RECEBER"),
        QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND %1").arg(qualifica.arg(comEmpenho, QString())),
        QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM QUIRA_VEN.ADIANTAMENTO_VIAGEM AV WHERE AV.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR)"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT T.VALOR, V.VALOR_PAGO, 0 FROM QUIRA_FIN.TITULO_PAGAR T JOIN QUIRA_MAT.VENCIMENTOS_NOTA V ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"),
        QStringLiteral("  JOIN QUIRA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = V.SEQUENCIAL_NOTA_ENTRADA"),
        QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND %1").arg(qualifica.arg(comEmpenho, semViagem)),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT T.VALOR, T.VALOR - NVL((SELECT SUM(V.VALOR_PAGO) FROM QUIRA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), 0), 0"),
        QStringLiteral("  FROM QUIRA_FIN.TITULO_PAGAR T JOIN QUIRA_FIN.HISTORICO_OCORRENCIA H ON H.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"),
        QStringLiteral("   AND H.ID_OCORRENCIA_PAGAR = (SELECT P.OCORRENCIA_ADIANTAMENTO FROM QUIRA_FIN.PARAMETROS P WHERE P.CODIGO_EMPRESA = T.CODIGO_EMPRESA)"),
        QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND %1").arg(qualifica.arg(QString(), semViagem)),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT T.VALOR, CASE WHEN N.VALOR_TOTAL > T.VALOR THEN T.VALOR ELSE N.VALOR_TOTAL END, 0"),
        QStringLiteral("  FROM QUIRA_FIN.TITULO_PAGAR T JOIN QUIRA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA"),
        QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND NOT EXISTS %1 AND %2").arg(vencimentos, qualifica.arg(comEmpenho, semViagem)),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT T.VALOR, PA.VALOR_PAGO, 0 FROM QUIRA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO PA"),
        QStringLiteral("  JOIN QUIRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = PA.SEQUENCIAL_TITULO_ADIANTAMENTO"),
        QStringLiteral(" WHERE PA.SEQUENCIAL_TITULO_ADIANTAMENTO = :CHAVE"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT T.VALOR, NULL, NULL FROM QUIRA_FIN.TITULO_PAGAR T"),
        QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND T.SEQUENCIAL_NOTA_ENTRADA IS NULL AND %1").arg(qualifica.arg(comEmpenho, semViagem)),
        QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM QUIRA_FIN.ADIANTAMENTO_FORNECEDOR AF JOIN QUIRA_FIN.ADIANTAMENTO_RESARCIMENTO AR"),
        QStringLiteral("        ON AR.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR WHERE AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)"),
        QStringLiteral(") K GROUP BY K.VALOR_ADIANTAMENTO"),
    });
    Q_Total->ParamByName(QStringLiteral("CHAVE")).SetDataType(db::FieldType::Float);
    Q_Total->AfterOpen = [](db::Dataset& d) {
        for (const char* c : {"VALOR_ADIANTAMENTO", "T_COMPENSADO", "T_RESARCIDO", "SALDO"})
            d.FieldByName(QString::fromLatin1(c))->SetDisplayFormat(QStringLiteral("##,###,##0.00"));
    };
    DS_Total = new db::DataSource(this);
    DS_Total->SetDataSet(Q_Total);
    // The table holds the address of each member pointer, so the loop can create four labels and
    // texts and still store every text in its own member.
    const struct {
        ui::TDBText** texto;
        const char* nome;
        const char* legenda;
        const char* campo;
    } totais[] = {{&txtValorTitulo, "txtValorTitulo", "Valor Título", "VALOR_ADIANTAMENTO"},
                  {&txtCompensado, "txtCompensado", "Compensado", "T_COMPENSADO"},
                  {&txtRessarcido, "txtRessarcido", "Ressarcido", "T_RESARCIDO"},
                  {&txtSaldo, "txtSaldo", "Saldo", "SALDO"}};
    int xTotal = 8;
    for (const auto& t : totais) {
        // The label's name comes from the text's name with the first three letters exchanged:
        // txtSaldo gives lblSaldo. Names in the table must therefore begin with a prefix of three
        // letters.
        rotulo(p_Total, (QStringLiteral("lbl") + QString::fromLatin1(t.nome).mid(3)).toLatin1().constData(), QString::fromUtf8(t.legenda), xTotal, 4);
        ui::TDBText* v = texto(p_Total, t.nome, "", xTotal, 20, 110);
        v->SetDataSource(DS_Total);
        v->SetDataField(QString::fromLatin1(t.campo));
        v->SetAlignment(ui::taRightJustify);
        v->SetFontColor(ui::clNavy);
        v->SetFontBold(true);
        *t.texto = v;
        // Column step: the four totals start at 8, 138, 268 and 398, which leaves 20 pixels
        // between texts that are 110 wide.
        xTotal += 130;
    }
    // Reads the compensation table from the side of the advance: the titles that this advance
    // paid. Q_TitulosAdiantamento reads the same table from the other side, the advances that paid
    // this title.
    Q_TipoBaixa = consulta(this, "Q_TipoBaixa",
                           QStringLiteral("SELECT %1 PA.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, F.RAZAO_SOCIAL, T.DATA_BAIXA, PA.VALOR_PAGO "
                                          "FROM QUIRA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO PA JOIN QUIRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = "
                                          "PA.SEQUENCIAL_TITULO_PAGAR LEFT JOIN QUIRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = PA.CODIGO_FORNECEDOR "
                                          "WHERE PA.SEQUENCIAL_TITULO_ADIANTAMENTO = :CHAVE ORDER BY PA.SEQUENCIAL_TITULO_PAGAR")
                               .arg(PrgTag));
    Q_TipoBaixa->ParamByName(QStringLiteral("CHAVE")).SetDataType(db::FieldType::Float);
    Q_TipoBaixa->AfterOpen = [](db::Dataset& d) { d.FieldByName(QStringLiteral("VALOR_PAGO"))->SetDisplayFormat(QStringLiteral(",0.00")); };
    DS_TipoBaixa = new db::DataSource(this);
    DS_TipoBaixa->SetDataSet(Q_TipoBaixa);
    gbTipoBaixa = new ui::TPanel(TabSheet6, QStringLiteral("gbTipoBaixa"));
    gbTipoBaixa->SetAlign(ui::alClient);
    DBGrid5 = new ui::grid::TDBGrid(gbTipoBaixa, QStringLiteral("DBGrid5"));
    DBGrid5->SetAlign(ui::alClient);
    DBGrid5->SetDataSource(DS_TipoBaixa);
    DBGrid5->SetReadOnly(true);
    adicionaColunas(DBGrid5, {std::pair{"SEQUENCIAL_TITULO_PAGAR", "Chave"}, std::pair{"NUMERO_TITULO", "Número"},
                                        std::pair{"RAZAO_SOCIAL", "Fornecedor"}, std::pair{"DATA_BAIXA", "Data Baixa"},
                                        std::pair{"VALOR_PAGO", "Valor Pago"}});

    // "Conversão": the titles a conversion took and those it gave.
    const QString conversao = QStringLiteral(
        "SELECT %1 T.SEQUENCIAL_TITULO_PAGAR, F.RAZAO_SOCIAL, T.DATA_EMISSAO, T.DATA_VENCIMENTO, %2 VALOR, T.CODIGO_EMPRESA_LOCAL, "
        "T.CODIGO_EMPRESA, T.NUMERO_TITULO, C.SEQUENCIAL_CONVERSAO, C.DATA, E.CODIGO_ESPECIE "
        "FROM QUIRA_FIN.CONVERSAO_TITULO_PAGAR C JOIN QUIRA_FIN.TITULO_PAGAR T ON T.CODIGO_EMPRESA = C.CODIGO_EMPRESA "
        "AND T.SEQUENCIAL_TITULO_PAGAR IN (SELECT %3 FROM QUIRA_FIN.ITEM_CONVERSAO_PAGAR I WHERE I.SEQUENCIAL_CONVERSAO = C.SEQUENCIAL_CONVERSAO) "
        "LEFT JOIN QUIRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR "
        "LEFT JOIN QUIRA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO "
        "WHERE C.SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO ORDER BY T.SEQUENCIAL_TITULO_PAGAR");
    // For the titles taken, the value is the sum of the conversion items that name the title, so a
    // title divided into items of 100 and 150 appears once with 250. For the titles given, the
    // next query shows their own value.
    Q_ConversaoOrigem = consulta(this, "Q_ConversaoOrigem",
                                 conversao.arg(PrgTag,
                                               QStringLiteral("(SELECT SUM(I.VALOR) FROM QUIRA_FIN.ITEM_CONVERSAO_PAGAR I WHERE I.SEQUENCIAL_CONVERSAO = "
                                                              "C.SEQUENCIAL_CONVERSAO AND I.SEQUENCIAL_TITULO_ORIGEM = T.SEQUENCIAL_TITULO_PAGAR)"),
                                               QStringLiteral("I.SEQUENCIAL_TITULO_ORIGEM")));
    Q_ConversaoDestino = consulta(this, "Q_ConversaoDestino", conversao.arg(PrgTag, QStringLiteral("T.VALOR"), QStringLiteral("I.SEQUENCIAL_TITULO_DESTINO")));
    DS_ConversaoOrigem = new db::DataSource(this);
    DS_ConversaoOrigem->SetDataSet(Q_ConversaoOrigem);
    DS_ConversaoDestino = new db::DataSource(this);
    DS_ConversaoDestino->SetDataSet(Q_ConversaoDestino);
    for (db::Query* c : {Q_ConversaoOrigem, Q_ConversaoDestino}) {
        c->ParamByName(QStringLiteral("SEQUENCIAL_CONVERSAO")).SetDataType(db::FieldType::Float);
        c->AfterOpen = [](db::Dataset& d) { d.FieldByName(QStringLiteral("VALOR"))->SetDisplayFormat(QStringLiteral(",0.00;-,0.00")); };
    }
    // Both conversion grids share one drawing method. The lambda captures the grid's pointer
    // because the method needs to know whether that particular grid has the focus.
    auto gradeConversao = [this](const char* nome, db::DataSource* fonte, int y) {
        auto* g = new ui::grid::TDBGrid(tbs_Conversao, QString::fromLatin1(nome));
        g->SetBounds(0, y, 820, 150);
        g->SetDataSource(fonte);
        g->SetReadOnly(true);
        adicionaColunas(g, {std::pair{"CODIGO_EMPRESA_LOCAL", "Local"}, std::pair{"CODIGO_EMPRESA", "Empresa"},
                                            std::pair{"SEQUENCIAL_TITULO_PAGAR", "Chave"}, std::pair{"CODIGO_ESPECIE", "Esp"},
                                            std::pair{"NUMERO_TITULO", "Número Título"}, std::pair{"DATA_EMISSAO", "Emissão"},
                                            std::pair{"DATA_VENCIMENTO", "Vencimento"}, std::pair{"VALOR", "Valor"}});
        g->OnDrawColumnCell = [this, g](ui::grid::GridCellDraw& cell) { dbg_DrawColumnCell(g, cell); };
        return g;
    };
    dbg_Origem = gradeConversao("dbg_Origem", DS_ConversaoOrigem, 30);
    dbg_Destino = gradeConversao("dbg_Destino", DS_ConversaoDestino, 190);

    // "Títulos de Adiantamento": the advances this title was paid with.
    Q_TitulosAdiantamento = consulta(
        this, "Q_TitulosAdiantamento",
        QStringLiteral("SELECT %1 A.sequencial_titulo_pagar, A.numero_titulo, A.valor, A.data_baixa, A.codigo_fornecedor, F.razao_social, "
                       "PA.valor_pago, (SELECT SUM(X.valor_pago) FROM quira_fin.pagamento_tit_com_adiantamento X "
                       "WHERE X.sequencial_titulo_pagar = :sequencial_titulo_pagar) total_pago "
                       "FROM quira_fin.pagamento_tit_com_adiantamento PA JOIN quira_fin.titulo_pagar A "
                       "ON A.sequencial_titulo_pagar = PA.sequencial_titulo_adiantamento "
                       "LEFT JOIN quira_mat.fornecedor F ON F.codigo_fornecedor = A.codigo_fornecedor "
                       "WHERE PA.sequencial_titulo_pagar = :sequencial_titulo_pagar ORDER BY A.sequencial_titulo_pagar")
            .arg(PrgTag));
    Q_TitulosAdiantamento->ParamByName(QStringLiteral("sequencial_titulo_pagar")).SetDataType(db::FieldType::Float);
    Q_TitulosAdiantamento->AfterOpen = [](db::Dataset& d) {
        for (const char* c : {"VALOR", "VALOR_PAGO", "TOTAL_PAGO"})
            d.FieldByName(QString::fromLatin1(c))->SetDisplayFormat(QStringLiteral(",0.00;-,0.00"));
    };
    DS_TitulosAdiantamento = new db::DataSource(this);
    DS_TitulosAdiantamento->SetDataSet(Q_TitulosAdiantamento);
    dbgTitulosAdiantamento = new ui::grid::TDBGrid(tabTitulosAdiantamento, QStringLiteral("dbgTitulosAdiantamento"));
    dbgTitulosAdiantamento->SetBounds(0, 0, 820, 200);
    dbgTitulosAdiantamento->SetDataSource(DS_TitulosAdiantamento);
    dbgTitulosAdiantamento->SetReadOnly(true);
    adicionaColunas(dbgTitulosAdiantamento, {std::pair{"SEQUENCIAL_TITULO_PAGAR", "Chave"}, std::pair{"NUMERO_TITULO", "Número Título"},
                                        std::pair{"VALOR", "Valor Título"}, std::pair{"DATA_BAIXA", "Data Baixa"},
                                        std::pair{"RAZAO_SOCIAL", "Fornecedor"}, std::pair{"VALOR_PAGO", "Valor Pago"}});
    rotulo(tabTitulosAdiantamento, "lblTotalPago", QStringLiteral("Total Pago"), 600, 206);
    txtTotalPago = texto(tabTitulosAdiantamento, "txtTotalPago", "", 680, 206, 120);
    txtTotalPago->SetDataSource(DS_TitulosAdiantamento);
    txtTotalPago->SetDataField(QStringLiteral("TOTAL_PAGO"));

    // Left joins keep a cancellation in the history even if its electronic payment or its payment
    // instruction can no longer be found. The newest cancellation comes first, and a RETORNO
    // outside the four listed codes shows as empty.
    Q_HistoricoCancelamentoPagFor = consulta(
        this, "Q_HistoricoCancelamentoPagFor",
        QStringLiteral("SELECT %1 H.SEQUENCIAL_PAGAMENTO, P.NUMERO_PAGAMENTO, P.DATA_PAGAMENTO, M.MODALIDADE_PAGAMENTO,"
                       " DECODE(H.RETORNO, 'E', 'Enviado', 'O', 'OK', 'R', 'Rejeitado', 'F', 'Finalizado') RETORNO, H.DATA_BAIXA,"
                       " H.USUARIO_CANCELAMENTO, H.DATA_CANCELAMENTO FROM QUIRA_FIN.HISTORICO_CANCELAMENTO_PAGFOR H"
                       " LEFT JOIN QUIRA_FIN.PAGAMENTO_ELETRONICO P ON P.SEQUENCIAL_PAGAMENTO = H.SEQUENCIAL_PAGAMENTO"
                       " LEFT JOIN QUIRA_FIN.TITULO_PAGAR_MODALIDADE M ON M.ID_TITULO_PAGAR_MODALIDADE = H.ID_TITULO_PAGAR_MODALIDADE"
                       " WHERE H.SEQUENCIAL_TITULO_PAGAR = :CHAVE ORDER BY H.DATA_CANCELAMENTO DESC")
            .arg(PrgTag));
    Q_HistoricoCancelamentoPagFor->ParamByName(QStringLiteral("CHAVE")).SetDataType(db::FieldType::Float);
    DS_HistoricoCancelamentoPagFor = new db::DataSource(this);
    DS_HistoricoCancelamentoPagFor->SetDataSet(Q_HistoricoCancelamentoPagFor);
    DBGrid6 = new ui::grid::TDBGrid(TabSheet7, QStringLiteral("DBGrid6"));
    DBGrid6->SetAlign(ui::alClient);
    DBGrid6->SetDataSource(DS_HistoricoCancelamentoPagFor);
    Q_HistoricoCancelamento = consulta(
        this, "Q_HistoricoCancelamento",
        QStringLiteral("SELECT %1 data_criacao, data, usuario, valor FROM quira_fin.historico_cancelamento_liquida "
                       "WHERE tipo = 'P' AND id_documento = :CHAVE ORDER BY data_criacao DESC").arg(PrgTag));
    Q_HistoricoCancelamento->ParamByName(QStringLiteral("CHAVE")).SetDataType(db::FieldType::Float);
    DS_HistoricoCancelamento = new db::DataSource(this);
    DS_HistoricoCancelamento->SetDataSet(Q_HistoricoCancelamento);
    // The creation of the title is put before its approvals as an event of its own. It has ID 1
    // and the approvals use their own key plus 1, so key 1 sorts as 2 and the creation stays on
    // top. A TIPO outside the listed codes reads 'Pendente'.
    Q_HistoricoAprovacao = consulta(
        this, "Q_HistoricoAprovacao",
        s("SELECT %1 1 ID, 'C' TIPO_APROVACAO, 'Criação' TIPO, T.USUARIO_CRIACAO USUARIO, T.DATA_CRIACAO DATA FROM QUIRA_FIN.TITULO_PAGAR T "
          "WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE UNION ALL SELECT A.ID_TITULO_PAGAR_APROVACAO + 1, A.TIPO, DECODE(A.TIPO, 'V', 'Visto', "
          "'A', 'Aprovação', 'R', 'Redirecionada', 'N', 'Não Aprovado', 'Pendente'), A.USUARIO, A.DATA FROM quira_fin.titulo_pagar_aprovacao A "
          "WHERE A.SEQUENCIAL_TITULO_PAGAR = :CHAVE ORDER BY 1, 5")
            .arg(PrgTag));
    Q_HistoricoAprovacao->ParamByName(QStringLiteral("CHAVE")).SetDataType(db::FieldType::Float);
    DS_HistoricoAprovacao = new db::DataSource(this);
    DS_HistoricoAprovacao->SetDataSet(Q_HistoricoAprovacao);
    // Gives one row in any case. A company without parameters yields 1, and an empty or zero
    // company takes the largest number over all companies. reabreDetalhes shows the approval
    // history only when the result is above 1.
    Q_Parametros = consulta(this, "Q_Parametros",
                            QStringLiteral("SELECT %1 NVL(MAX(qtde_aprovacao_financeira), 1) QTDE FROM quira_fin.parametros "
                                           "WHERE codigo_empresa = :EMPRESA OR NVL(:EMPRESA, 0) = 0").arg(PrgTag));
    Q_Parametros->ParamByName(QStringLiteral("EMPRESA")).SetDataType(db::FieldType::Float);
    // Tells whether the title was produced by a conversion. prazoMinimoRespeitado uses it to
    // exempt such titles from the minimum term.
    Q_Conversao = consulta(this, "Q_Conversao",
                           QStringLiteral("SELECT %1 I.* FROM QUIRA_FIN.ITEM_CONVERSAO_PAGAR I WHERE I.SEQUENCIAL_TITULO_DESTINO = :CHAVE").arg(PrgTag));
    Q_Conversao->ParamByName(QStringLiteral("CHAVE")).SetDataType(db::FieldType::Float);
    PreparaInstrucoes();
    PreparaSatelites();
}

void TF_Titulo_Pagar_Detalhe::FormCreate(QObject* sender)
{
    TF_DetailGrid2::FormCreate(sender);
    // The satellite screens come with the work that builds them.
    origens_ = {QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("D"), QStringLiteral("P")};
    QStringList itens{QStringLiteral("Notas de Entradas"), QStringLiteral("Contratos"), QStringLiteral("Adiantamento"),
                      QStringLiteral("Outras Despesas"), s("Previsões")};
    // The academic origin is inserted before O and L and moves them from positions 5 and 6 to 6
    // and 7. Code that needs one of these should ask IndiceOrigem for the position.
    if (num(LeConfiguracao(SqlColumn(QStringLiteral("UTILIZA_ACADEMICO")))) == 1) {
        origens_ << QStringLiteral("C");
        itens << s("Acadêmico");
    }
    origens_ << QStringLiteral("O") << QStringLiteral("L");
    itens << s("Conversão") << QStringLiteral("Folha Pagamento");
    RG_Origem->SetItems(itens);
    RG_Origem->SetValues(origens_);
    // An advance cannot be chosen by hand. The item stays in the group, so an existing title of
    // origin A is still shown with its proper origin.
    RG_Origem->SetItemEnabled(IndiceOrigem(QStringLiteral("A")), false);
    // The invoice links the user chose to remove go with the title's save, in its transaction.
    OnCommit = [this](bool excluindo) {
        // A save that deletes the title has no use for the links. The flag is not cleared here but
        // in Grava, after the base save has come back, so a save that fails leaves the removal
        // pending for the next attempt.
        if (!excluindo && excluirNotas_)
            excluiNotas();
    };
    // The payment instruction form is created once and kept in a global. It works on this form's
    // instruction source and on the list's title source, so it follows whatever those two datasets
    // currently hold.
    if (!F_Titulo_Pagar_Detalhe_Modalidade) {
        TF_Titulo_Pagar* lista = Lista();
        F_Titulo_Pagar_Detalhe_Modalidade = ui::TForm::Create<TF_Titulo_Pagar_Detalhe_Modalidade>(
            this, DS_Titulo_Modalidade, lista ? lista->DS_TituloPagar : nullptr);
    }
}

// Switches an edit together with its lookup button. Either pointer may be null when a field has no
// partner.
void TF_Titulo_Pagar_Detalhe::habilitaCampo(ui::TControl* edit, ui::TControl* botao, bool habilitado)
{
    if (edit)
        edit->SetEnabled(habilitado);
    if (botao)
        botao->SetEnabled(habilitado);
}

void TF_Titulo_Pagar_Detalhe::reabreDetalhes()
{
    // MainTable must already be the list's dataset, which FormShow sees to. The key is read once
    // and given to all queries; a title without a stored key simply finds no details.
    const QVariant chave = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    reabre(Q_Custo_Titulo_Pagar, QStringLiteral("CHAVE"), chave);
    AtualizaTotalCusto();
    ReabreOcorrencias();
    ReabreAnexos();
    reabre(Q_Titulo_Modalidade, QStringLiteral("CHAVE"), chave);
    reabre(Q_Total_Modalidade, QStringLiteral("CHAVE"), chave);
    reabre(Q_HistoricoCancelamentoPagFor, QStringLiteral("CHAVE"), chave);
    // The tab appears only for titles that have such cancellations, so the result of the reopening
    // decides and the order of the two statements matters.
    TabSheet7->SetTabVisible(!Q_HistoricoCancelamentoPagFor->IsEmpty());
    reabre(Q_Parametros, QStringLiteral("EMPRESA"), MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    reabre(Q_HistoricoAprovacao, QStringLiteral("CHAVE"), chave);
    tbsHistoricoAprovacao->SetTabVisible(num(Q_Parametros->Fields(0)->Value()) > 1);
}

// The numbered steps are meant to run in this order, because later ones correct earlier ones: a
// general rule opens or closes a group of fields, then particular origins and states override it,
// and the colours are painted from the final result. A new rule belongs after those it must
// override and before the colours.
void TF_Titulo_Pagar_Detalhe::FormShow(QObject* sender)
{
    TF_Titulo_Pagar* lista = Lista();
    db::Query* t = lista ? lista->Q_TituloPagar : MainTable;
    // Set before the base form is shown and before the details are opened, since campo(),
    // editando() and the reopening methods all read MainTable.
    MainTable = t;
    // The state is taken once, at the opening. AjustaFechamentoCambio further down may put the
    // dataset into edit, and the later steps should still judge by how the title was opened.
    const bool insercao = t->State() == db::dsInsert;
    const bool edicao = t->State() == db::dsEdit;
    auto campo = [t](const char* nome) { return t->FieldByName(QString::fromLatin1(nome)); };

    // 1-4
    excluirNotas_ = false;
    pgcObservacao->SetActivePage(tbsObservacao);
    reabre(Q_Total, QStringLiteral("Chave"), campo("SEQUENCIAL_TITULO_PAGAR")->Value());
    if (LeConfiguracao(SqlColumn(QStringLiteral("CALCULO_FATURAMENTO"))).toString() == QLatin1String("METODO_C"))
        Label6->SetCaption(QStringLiteral("Movimento"));
    // 5
    if (RG_Origem->Enabled())
        FirstTabField = RG_Origem;
    else if (DBEdit13->Enabled())
        FirstTabField = DBEdit13;
    else if (DBEdit20->Enabled())
        FirstTabField = DBEdit20;
    else
        FirstTabField = DBEdit15;
    // The field that gets the first focus is chosen above, before the base shows the form, as the
    // first one still enabled in the order origin, local company, company, with the species as the
    // last resort.
    TF_DetailGrid2::FormShow(sender);
    // 6-9
    plano_contas_unificado = int(num(LeConfiguracao(SqlColumn(QStringLiteral("PLANO_CONTAS_UNIFICADO")))));
    PageControl1->SetActivePage(TabSheet1);
    {
        // The related amounts take over the display format of the title's value, so they show the
        // same decimals. DBEdit4Exit repeats this for part of the fields when the currency is
        // changed.
        const QString formato = campo("VALOR")->DisplayFormat();
        for (const char* nome : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESCONTO", "DESCONTO_DIARIO"})
            campo(nome)->SetDisplayFormat(formato);
    }
    ApresentaResumo();
    reabreHistorico();
    reabreDetalhes();
    // 10
    if ((insercao || edicao) && campo("ORIGEM")->AsString().isEmpty())
        campo("ORIGEM")->SetAsString(QStringLiteral("M"));
    // 11
    if (num(umValor(QStringLiteral("SELECT %1 PEDIDO_CHEQUE FROM QUIRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T").arg(PrgTag),
                       {{QStringLiteral("T"), campo("SEQUENCIAL_TITULO_PAGAR")->Value()}}))
        == 1)
        ui::MessageDlg(s("ATENÇÃO: Já foi efetuado um pedido de cheque para este título !"), ui::mtInformation, ui::mbOKOnly,
                       s(".:: Informação ::."));
    // 12
    const bool replicacao = num(LeConfiguracao(SqlColumn(QStringLiteral("UTILIZA_REPLICACAO_DADOS")))) == 1;
    auto empresaPorReplicacao = [&] {
        DBEdit20->SetEnabled(!replicacao);
        DBEdit20->SetReadOnly(replicacao);
        b_Empresa->SetEnabled(!replicacao);
    };
    // Read after the default origin was filled in, so a new title counts as M here. The steps
    // below use this copy, which does not follow later changes of the radio group.
    const QString org = campo("ORIGEM")->AsString();
    const bool abaNota = org == QLatin1String("M") || org == QLatin1String("T") || org == QLatin1String("A");
    // A new title opens its document fields. For a stored one the approval situation decides, but
    // only if the configuration asks for approval: anything other than A or V is still editable,
    // while A and V close the document unless the title is a forecast (P), which keeps its dates
    // and value open. Without approval in the configuration this step leaves the fields as they
    // are.
    if (insercao) {
        habilitaCampo(DBEdit20, b_Empresa, true);
        habilitaDocumento();
        habilitaCampo(DBEdit2, b_Fornecedor, true);
        TabSheet6->SetTabVisible(abaNota);
        Label32->SetVisible(abaNota);
    } else if (num(LeConfiguracao(SqlColumn(QStringLiteral("APROVACAO_PAGAMENTO")))) == 1) {
        const QString situacao = campo("SITUACAO_APROVACAO")->AsString();
        if (situacao != QLatin1String("A") && situacao != QLatin1String("V")) {
            habilitaDocumento();
            habilitaCampo(DBEdit2, b_Fornecedor, true);
            AdrockDBCalcEdit4->SetEnabled(true);
            DBDateEdit4->SetEnabled(true);
            DBComboBox1->SetEnabled(true);
            DBComboBox1->SetColor(ui::clWindow);
            TabSheet6->SetTabVisible(abaNota);
            Label32->SetVisible(abaNota);
            empresaPorReplicacao();
        } else {
            if (org != QLatin1String("P")) {
                habilitaCampo(DBEdit13, B_Local, false);
                RG_Origem->SetEnabled(false);
                habilitaCampo(DBEdit15, B_Especie, false);
                DBEdit1->SetEnabled(true);
                DBDateEdit1->SetEnabled(false);
                DBDateEdit2->SetEnabled(false);
                DBDateEdit3->SetEnabled(false);
                habilitaCampo(DBEdit4, b_indice, false);
                DBEdit7->SetEnabled(false);
                habilitaCampo(DBEdit2, b_Fornecedor, false);
                TabSheet6->SetTabVisible(true);
                edmObservacao->SetReadOnly(false);
                edmObservacaoPagEletronico->SetReadOnly(false);
                AdrockDBCalcEdit4->SetEnabled(false);
                DBDateEdit4->SetEnabled(false);
                DBComboBox1->SetEnabled(false);
                DBComboBox1->SetColor(ui::clMenu);
            } else {
                RG_Origem->SetEnabled(true);
                habilitaCampo(DBEdit15, B_Especie, true);
                DBEdit1->SetEnabled(true);
                DBDateEdit2->SetEnabled(true);
                DBDateEdit3->SetEnabled(true);
                habilitaCampo(DBEdit4, b_indice, true);
                DBEdit7->SetEnabled(true);
                TabSheet6->SetTabVisible(false);
            }
            empresaPorReplicacao();
            db::Query f;
            f.SetDatabaseName(DataBaseName);
            f.SQL().SetText(QStringLiteral("SELECT %1 ALTERAR_DISTRIBUICAO FROM QUIRA_RH.FUNCIONARIO WHERE USERNAME = USER").arg(PrgTag));
            f.Open();
            // The permission to change the cost shares comes from the employee record of the
            // database session's user. Without such a record altera_distribuicao keeps its former
            // value. AtivaDesativaControle, called a little later, reads it before it locks the
            // share buttons, so it has to be known by then.
            if (!f.IsEmpty()) {
                altera_distribuicao = num(f.Fields(0)->Value()) != 0;
                b_adiciona->SetEnabled(altera_distribuicao);
                b_modifica->SetEnabled(altera_distribuicao);
                b_exclui->SetEnabled(altera_distribuicao);
            }
        }
    }
    // 13, 14
    if (!campo("DATA_INTEGRACAO")->IsNull() && num(campo("NUMERO_RECNO_DATAFLEX")->Value()) != 0)
        RG_Origem->SetEnabled(true);
    // Set to 1 once instalments have been generated; FormClose then searches the list again so
    // that they appear. It is reset here so an earlier title's instalments do not trigger that
    // search.
    gerou_parcela = 0;
    // 15
    AtivaDesativaControle();
    // 16: the former billing method's local-company rules come with the document fields.
    // 17
    if (lista && lista->utiliza_devolucao == 1) {
        // In return-of-goods mode the list has already worked out company, supplier and value, and
        // the new title takes them over with the server's date as emission date. No further title
        // may be started from here, so the button and the menu item are both closed.
        campo("CODIGO_EMPRESA")->SetAsFloat(lista->v_EmpresaDevolucao);
        campo("CODIGO_FORNECEDOR")->SetAsFloat(lista->v_ClienteDevolucao);
        campo("RAZAO_SOCIAL_FORNECEDOR")
            ->SetValue(BuscaValor(SqlTable(QStringLiteral("QUIRA_MAT.Fornecedor")), "Razao_Social", SqlColumn(QStringLiteral("Codigo_Fornecedor")),
                                  SqlCondition(), lista->v_ClienteDevolucao));
        campo("VALOR")->SetAsFloat(lista->v_ValorDevolucao);
        campo("DATA_EMISSAO")->SetAsDateTime(DataServidor());
        B_Novo->SetEnabled(false);
        Novo1->SetEnabled(false);
        if (DBEdit1->CanFocus())
            SetActiveControl(DBEdit1);
    }
    // 18, 19
    if (DBEdit4->Enabled()) {
        // Once there is a payment the currency is fixed, since the amounts paid refer to it. The
        // history was opened in an earlier step, so its being empty is a reliable answer here.
        const bool pago = !Q_Baixa->IsEmpty();
        DBEdit4->SetEnabled(!pago);
        DBEdit4->SetColor(pago ? ui::clBtnFace : ui::clWindow);
    }
    if (insercao) {
        // A new title may choose its company even with replication in use. This has to come after
        // AtivaDesativaControle, which closes the field in that case.
        DBEdit20->SetEnabled(true);
        DBEdit20->SetReadOnly(false);
        b_Empresa->SetEnabled(true);
    }
    // 20
    SugereEmpresaLocal();
    // 21
    Panel12->SetVisible(plano_contas_unificado == 1);
    // The third column shows the accounting account or the commitment depending on the unified
    // chart of accounts. The count is tested first because the column is addressed by position.
    if (DBGrid2->Columns().Count() > 2)
        DBGrid2->Columns()[2]->Title().SetCaption(plano_contas_unificado == 1 ? s("Conta Contábil") : QStringLiteral("Empenho"));
    // 22
    if (org != QLatin1String("O"))
        RG_Origem->SetItemEnabled(IndiceOrigem(QStringLiteral("O")), false);
    else
        RG_Origem->SetEnabled(false);
    // Payroll titles are not created or chosen by hand, so their item is closed while the title
    // can be edited.
    if (insercao || edicao)
        RG_Origem->SetItemEnabled(IndiceOrigem(QStringLiteral("L")), false);
    // 23
    if (org == QLatin1String("L")) {
        // For a payroll title the whole document is closed, whatever the steps before have opened.
        // The note for the electronic payment is the one field opened again afterwards, which is
        // why it is missing from this list.
        for (ui::TControl* c : std::initializer_list<ui::TControl*>{
                 DBEdit20, b_Empresa, DBEdit13, B_Local, DBEdit15, B_Especie, DBEdit1, DBEdit2, b_Fornecedor, DBEdit18, B_Contrato,
                 dbdtDocumento, b_Matricula, RG_Origem, DBDateEdit1, DBDateEdit2, DBDateEdit3, DBEdit7, DBEdit4, b_indice, DBEdit8,
                 dbMultaPerc, DBEdit9, dbMoraPerc, DBEdit12, DBEdit14, DBEdit11, DBEdit16, DBEdit10, b_Banco, dbEdtTaxaBoleto,
                 AdrockDBCalcEdit4, DBComboBox1, DBDateEdit4, edmObservacao})
            c->SetEnabled(false);
        edmObservacaoPagEletronico->SetEnabled(true);
        edmObservacaoPagEletronico->SetReadOnly(false);
    }
    // 24-27
    AjustaFechamentoCambio();
    RG_Origem->SetItemEnabled(IndiceOrigem(QStringLiteral("A")), false);
    // An advance keeps its origin and supplier and cannot be divided into instalments.
    if (org == QLatin1String("A")) {
        RG_Origem->SetEnabled(false);
        habilitaCampo(DBEdit2, b_Fornecedor, false);
        b_parcela->SetEnabled(false);
    }
    desabilita_origem_avulso();
    // 28
    if (edicao && lista && lista->isVisible()) {
        // A stored title opened from a visible list has its identifying fields, dates and value
        // closed. habilita_origem_previsao runs later and opens part of them again for a forecast
        // that may still change.
        for (ui::TControl* c : std::initializer_list<ui::TControl*>{DBEdit20, b_Empresa, DBEdit15, B_Especie, DBEdit1, DBEdit2, b_Fornecedor,
                                                                    DBDateEdit2, DBDateEdit3, DBEdit4, b_indice, DBEdit7, DBEdit11,
                                                                    AdrockDBCalcEdit4, DBDateEdit4, RG_Origem})
            c->SetEnabled(false);
    }
    // 29
    if (!campo("SEQUENCIAL_TRIBUTACAO_ENTRADA")->IsNull()) {
        // For a title that came from the taxation of an entry everything is closed first, and then
        // the few things that may still be done are opened one by one: changing shares, changing
        // or deleting payment instructions, notes and occurrences. Reversing the order would close
        // them again.
        HabilitaControles(Panel1, false);
        HabilitaControles(PageControl1, false);
        b_modifica->SetEnabled(true);
        SpeedButton2->SetEnabled(true);
        SpeedButton3->SetEnabled(true);
        b_adiciona->SetEnabled(false);
        b_parcela->SetEnabled(false);
        b_exclui->SetEnabled(false);
        edmObservacao->SetReadOnly(false);
        edmObservacaoPagEletronico->SetReadOnly(false);
        TabSheet5->SetEnabled(true);
        b_add_ocorrencia->SetEnabled(true);
        b_del_ocorrencia->SetEnabled(true);
    }
    // 30, 31
    habilita_origem_previsao();
    ReabreOrigem();
    // 32
    if (org == QLatin1String("T")) {
        // With "Novo" hidden the remaining buttons move left to close the gap. Each is 76 wide, so
        // they start at 0 and 76, the divider follows at 152 and the instalments button at 160.
        B_Novo->SetVisible(false);
        B_Novo->SetEnabled(false);
        B_Grava->SetLeft(0);
        B_Sair->SetLeft(76);
        ToolButton1->SetLeft(152);
        b_parcela->SetLeft(160);
        Novo1->SetVisible(false);
        Novo1->SetEnabled(false);
        // Hiding the menu item is not the whole job: with its shortcut cleared the key combination
        // does not start a new title either.
        Novo1->SetShortCut(ui::TShortCut());
    }
    // 33
    if (org == QLatin1String("M")) {
        // Invoice titles keep company and supplier closed. As this comes after the general rules,
        // it also holds for a new title that has just received origin M as its default.
        habilitaCampo(DBEdit20, b_Empresa, false);
        habilitaCampo(DBEdit2, b_Fornecedor, false);
    }
    // 34
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{DBEdit20, DBEdit15, DBEdit1, DBDateEdit1, DBDateEdit2, DBDateEdit3,
                                                                DBEdit7, DBEdit2, DBEdit4})
        c->SetColor(c->Enabled() ? ui::clWindow : ui::clBtnFace);
    // 35, 36
    AjustaDataEmissao();
    reabre(Q_HistoricoCancelamento, QStringLiteral("CHAVE"), campo("SEQUENCIAL_TITULO_PAGAR")->Value());
}

// Applies the general right to change the title, held in AtivaOuDesativa. The two branches are not
// mirror images: the closing one also locks species, supplier, dates, value and discount, which
// the opening one leaves untouched. They become usable again through restauraCampos when the form
// closes. The instalments button stays enabled in both cases.
void TF_Titulo_Pagar_Detalhe::AtivaDesativaControle()
{
    const bool replicacao = num(LeConfiguracao(SqlColumn(QStringLiteral("UTILIZA_REPLICACAO_DADOS")))) == 1;
    DBEdit20->SetEnabled(!replicacao);
    DBEdit20->SetReadOnly(replicacao);
    b_Empresa->SetEnabled(!replicacao);
    const QList<ui::TControl*> encargos{DBEdit4, b_indice, DBEdit8, dbMultaPerc, DBEdit9, dbMoraPerc, DBEdit12, DBEdit16, DBEdit10,
                                        b_Banco, DBEdit11, DBEdit14, dbEdtTaxaBoleto};
    if (AtivaOuDesativa) {
        habilitaCampo(DBEdit13, B_Local, true);
        RG_Origem->SetReadOnly(false);
        B_Novo->SetVisible(true);
        Novo1->SetEnabled(true);
        // The casts give the list one element type; without them the loop could not deduce a
        // common type from tool button and speed button pointers.
        for (ui::TControl* c : {static_cast<ui::TControl*>(b_parcela), static_cast<ui::TControl*>(b_adiciona),
                                static_cast<ui::TControl*>(b_modifica), static_cast<ui::TControl*>(b_exclui)})
            c->SetEnabled(true);
        Adiciona1->SetEnabled(true);
        Modifica1->SetEnabled(true);
        Exclui1->SetEnabled(true);
        for (ui::TControl* c : encargos)
            c->SetEnabled(true);
        DBEdit1->SetEnabled(true);
        b_Matricula->SetEnabled(true);
        b_add_ocorrencia->SetEnabled(true);
        b_del_ocorrencia->SetEnabled(true);
        edmObservacao->SetReadOnly(false);
        edmObservacaoPagEletronico->SetReadOnly(false);
        cxGridAnexos->SetEnabled(true);
    } else {
        habilitaCampo(DBEdit13, B_Local, false);
        RG_Origem->SetReadOnly(true);
        b_parcela->SetEnabled(true);
        // Changing the cost shares is a right of its own. A user who has it keeps the three
        // buttons even when the title itself is closed.
        if (!altera_distribuicao) {
            b_adiciona->SetEnabled(false);
            b_modifica->SetEnabled(false);
            b_exclui->SetEnabled(false);
        }
        Novo1->SetEnabled(false);
        Adiciona1->SetEnabled(false);
        Modifica1->SetEnabled(false);
        Exclui1->SetEnabled(false);
        B_Novo->SetEnabled(false);
        for (ui::TControl* c : encargos)
            c->SetEnabled(false);
        habilitaCampo(DBEdit15, B_Especie, false);
        habilitaCampo(DBEdit2, b_Fornecedor, false);
        DBDateEdit1->SetEnabled(false);
        DBDateEdit2->SetEnabled(false);
        DBDateEdit3->SetEnabled(false);
        DBEdit7->SetEnabled(false);
        AdrockDBCalcEdit4->SetEnabled(false);
        DBComboBox1->SetEnabled(false);
        DBComboBox1->SetColor(ui::clMenu);
        DBDateEdit4->SetEnabled(false);
        edmObservacao->SetReadOnly(true);
        edmObservacaoPagEletronico->SetReadOnly(true);
        DBEdit1->SetEnabled(false);
        b_Matricula->SetEnabled(false);
    }
}

// Saves the title directly, for the return-of-goods mode, where the base form's save is not used.
// The row is posted and applied, the invoice links are removed if that was chosen, and then the
// cached updates are confirmed, so the links are touched only after the title itself was accepted.
// At the end the list is told the key and the dataset goes back into edit, because the form stays
// open on the title.
void TF_Titulo_Pagar_Detalhe::Gravar(db::Query* query)
{
    salvandoTitulo_ = true;
    try {
        query->Post();
        query->ApplyUpdates();
        if (excluirNotas_) {
            excluiNotas();
            excluirNotas_ = false;
        }
        query->CommitUpdates();
        if (TF_Titulo_Pagar* lista = Lista())
            lista->TituloGravado(query->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsFloat());
        query->Edit();
    } catch (...) {
        // Both marks must be down before the error goes on, otherwise the next attempt would start
        // as if a save were still running. Posting may already have left the dataset browsing, so
        // it is put back into edit and the user can correct the title.
        salvandoTitulo_ = false;
        regenerarCusto_ = false;
        if (query->State() != db::dsEdit && query->State() != db::dsInsert)
            query->Edit();
        throw;
    }
    salvandoTitulo_ = false;
    // Follow-up work runs only after a save without error and after salvandoTitulo_ was cleared;
    // an exception leaves the method before this point.
    TituloSalvo();
}

void TF_Titulo_Pagar_Detalhe::B_GravaClick(QObject* sender)
{
    // Number and species are checked before anything is written. The message tells the user what
    // is missing and EAbort then ends the action without reporting a second error.
    if (MainTable->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Numero do Titulo Precisa Ser Preenchido !"), ui::mtError, ui::mbOKOnly);
        throw EAbort();
    }
    if (MainTable->FieldByName(QStringLiteral("CODIGO_ESPECIE"))->AsString().trimmed().isEmpty()) {
        ui::MessageDlg(s("Espécie de Título não permitida para o usuário! Por favor, verifique!"), ui::mtError, ui::mbOKOnly);
        throw EAbort();
    }
    if (MainTable->State() == db::dsBrowse)
        MainTable->Edit();
    TF_Titulo_Pagar* lista = Lista();
    // In return-of-goods mode saving also ends the work on the title, and neither the base save
    // nor its checks are used.
    if (lista && lista->utiliza_devolucao == 1) {
        Gravar(MainTable);
        Close();
        return;
    }
    // The key is kept before the base save, so the list is told about this title even if the
    // dataset is somewhere else afterwards.
    const double chave = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsFloat();
    TF_DetailGrid2::B_GravaClick(sender);
    if (lista)
        lista->TituloGravado(chave);
}

void TF_Titulo_Pagar_Detalhe::B_NovoClick(QObject* sender)
{
    // Shares and their distribution are settled for the current title first; after the base has
    // started a new record MainTable no longer stands on it.
    GeraCustoTituloPagar();
    Verifica_Rateio();
    if (MainTable->State() == db::dsBrowse)
        MainTable->Edit();
    TF_DetailGrid2::B_NovoClick(sender);
    b_parcela->SetEnabled(true);
    if (B_Novo->Enabled() && RG_Origem->CanFocus())
        SetActiveControl(RG_Origem);
    // The previous title may have left these fields closed, for example because it was approved or
    // its company was fixed, so they are opened again for the new one.
    DBEdit20->SetEnabled(true);
    DBEdit20->SetReadOnly(false);
    DBEdit20->SetColor(ui::clWindow);
    b_Empresa->SetEnabled(true);
    AdrockDBCalcEdit4->SetEnabled(true);
    DBDateEdit4->SetEnabled(true);
    edmObservacao->SetEnabled(true);
    edmObservacaoPagEletronico->SetEnabled(true);
}

// Several tabs are brought up to date when they are entered instead of at every change:
// instructions are read again, cost shares are generated if needed, and the history gets the
// columns that fit the title's currency. The origin restrictions are applied again on each change
// of tab.
void TF_Titulo_Pagar_Detalhe::PageControl1Change(QObject*)
{
    const QVariant chave = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value();
    if (PageControl1->ActivePage() == TabSheet4)
        reabre(Q_Titulo_Modalidade, QStringLiteral("CHAVE"), chave);
    if (PageControl1->ActivePage() == TabSheet2)
        GeraCustoTituloPagar();
    if (PageControl1->ActivePage() == tabAnexos) {
        B_AdicionaAnexos->SetEnabled(true);
        // An inactive query is tested before its content, so the buttons stay closed while the
        // attachments have not been read.
        const bool temAnexo = Q_TituloPagarAnexos->Active() && !Q_TituloPagarAnexos->IsEmpty();
        B_ModificaAnexos->SetEnabled(temAnexo);
        B_ExcluiAnexos->SetEnabled(temAnexo);
    }
    desabilita_origem_avulso();
    if (PageControl1->ActivePage() == TabSheet3) {
        const QVariant moeda = MainTable->FieldByName(QStringLiteral("CODIGO_INDICE"))->Value();
        const bool estrangeira = num(moeda) != num(LeConfiguracao(SqlColumn(QStringLiteral("MOEDA_NACIONAL"))));
        MostraPaineisMoeda(estrangeira);
        if (estrangeira)
            lblMoedaEstrangeira->SetCaption(CifraMoeda(moeda));
        // A title with nothing left to pay shows no quote. The field can be written only while the
        // dataset is being edited, hence the first test.
        if (editando() && num(MainTable->FieldByName(QStringLiteral("VALOR_ABERTO"))->Value()) == 0)
            MainTable->FieldByName(QStringLiteral("COTACAO_HOJE"))->SetAsFloat(0);
    }
    if (PageControl1->ActivePage() == tbFavorecido)
        AjustaDocumentoFavorecido(MainTable->FieldByName(QStringLiteral("TIPO_PESSOA_FAVORECIDO_CCE"))->AsString());
}

// The modality screen comes with the payment instructions; the buttons save the title first as
// that screen will need it stored.
void TF_Titulo_Pagar_Detalhe::SpeedButton1Click(QObject*)
{
    // Adding an instruction needs a title under edit. The button state is tested too, because the
    // handler may be called by other means than a click.
    if (!SpeedButton1->Enabled() || (MainTable->State() != db::dsInsert && MainTable->State() != db::dsEdit))
        return;
    TF_Titulo_Pagar* lista = Lista();
    if (lista && lista->utiliza_devolucao == 1) {
        Gravar(MainTable);
    } else {
        Grava();
        MainTable->Edit();
    }
    MainTable->Edit();
    // The dataset state serves as the mode of the instruction screen: insert adds, edit changes
    // and browse, in SpeedButton3Click, is used for deleting. List and total are read again
    // afterwards because the screen changes rows that this form only displays.
    ShowModalidade(db::dsInsert);
    reabre(Q_Titulo_Modalidade, QStringLiteral("CHAVE"), MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
    reabre(Q_Total_Modalidade, QStringLiteral("CHAVE"), MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
}

void TF_Titulo_Pagar_Detalhe::SpeedButton2Click(QObject*)
{
    TF_Titulo_Pagar* lista = Lista();
    // Only a new title has to be saved before its instructions can be edited; a stored one already
    // has the row that the instructions refer to.
    if (MainTable->State() == db::dsInsert) {
        if (lista && lista->utiliza_devolucao == 1)
            Gravar(MainTable);
        else {
            Grava();
            MainTable->Edit();
        }
    }
    ShowModalidade(db::dsEdit);
    reabre(Q_Titulo_Modalidade, QStringLiteral("CHAVE"), MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
    reabre(Q_Total_Modalidade, QStringLiteral("CHAVE"), MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
}

void TF_Titulo_Pagar_Detalhe::SpeedButton3Click(QObject*)
{
    if (!SpeedButton3->Enabled())
        return;
    ShowModalidade(db::dsBrowse);
    reabre(Q_Titulo_Modalidade, QStringLiteral("CHAVE"), MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
    reabre(Q_Total_Modalidade, QStringLiteral("CHAVE"), MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
}

void TF_Titulo_Pagar_Detalhe::SpeedButton4Click(QObject*)
{
    if (Edit2->CanFocus())
        SetActiveControl(Edit2);
    if (!F_PesquisaGlobal5)
        return;
    // Result column 1 is the table's key and column 2, the description, is the one searched. A
    // null answer means that nothing was chosen, and the field stays as it was.
    const QVariant id = F_PesquisaGlobal5->Open(
        s("SELECT %1 ID_TABELA_RATEIO \"Tabela\", DESCRICAO \"Descrição\" FROM QUIRA_GER.TABELA_RATEIO").arg(PrgTag), 1, 2, 1, pgWordSearch, QString());
    if (id.isNull())
        return;
    Edit2->SetText(id.toString());
    // Setting the text by code does not fire the exit event, so the handler is called to bring the
    // description up to date.
    Edit2Exit(Edit2);
}

void TF_Titulo_Pagar_Detalhe::Edit2Exit(QObject*)
{
    const QString texto = Edit2->Text().trimmed();
    Label44->SetCaption(texto.isEmpty() ? QString()
                                        : BuscaValor(SqlTable(QStringLiteral("QUIRA_GER.TABELA_RATEIO")), "DESCRICAO",
                                                     SqlColumn(QStringLiteral("ID_TABELA_RATEIO")), SqlCondition(), texto)
                                              .toString());
}

void TF_Titulo_Pagar_Detalhe::SpeedButton5Click(QObject*)
{
    db::Field* valor = MainTable->FieldByName(QStringLiteral("VALOR"));
    // The stored value is compared with the present one. The share table distributes the title's
    // value, so a changed value must reach the database before the table is applied.
    const bool mudouValor = MainTable->State() == db::dsEdit && valor->OldValue().toDouble() != valor->AsFloat();
    // A new title, a changed value or an unpaid title under edit is saved first, because the
    // procedure below receives nothing but the key and works on stored data. The save happens
    // before the table number is looked at, so it also takes place when that field is empty or the
    // question is answered with no.
    const bool salvar = MainTable->State() == db::dsInsert || mudouValor
                        || (MainTable->State() == db::dsEdit && MainTable->FieldByName(QStringLiteral("DATA_BAIXA"))->IsNull());
    if (salvar) {
        TF_Titulo_Pagar* lista = Lista();
        if (lista && lista->utiliza_devolucao == 1)
            Gravar(MainTable);
        else {
            Grava();
            MainTable->Edit();
        }
    }
    const QString texto = Edit2->Text().trimmed();
    if (texto.isEmpty())
        return;
    if (ui::MessageDlg(s("Deseja incluir a Distribuição Financeira com base na Tabela ")
                           + Label44->Caption() + QLatin1Char('?'),
                       ui::mtConfirmation, ui::mbYesNo, s(".:: Confirmação ::."))
        != ui::mrYes)
        return;
    bool ok = false;
    // The number is checked after the confirmation and before any database call; text that is not
    // a number ends with a conversion error and no share is touched.
    const double id = texto.toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(texto));
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    // The block commits on its own. The shares it creates are permanent at once, and cancelling
    // the title afterwards does not take them back.
    q.SQL().SetText(QStringLiteral("BEGIN quira_ger.pkg_tabela_rateio_item.incluir_custo_titulo_pagar(:p_id_tabela_rateio, "
                                   ":p_sequencial_titulo_pagar); COMMIT; END;"));
    q.ParamByName(QStringLiteral("p_id_tabela_rateio")).SetAsFloat(id);
    q.ParamByName(QStringLiteral("p_sequencial_titulo_pagar")).SetAsFloat(MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsFloat());
    q.ExecSQL();
    reabre(Q_Custo_Titulo_Pagar, QStringLiteral("CHAVE"), MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->Value());
}

// The origin, species, number, due dates, currency and value open for typing.
void TF_Titulo_Pagar_Detalhe::habilitaDocumento()
{
    RG_Origem->SetEnabled(true);
    habilitaCampo(DBEdit15, B_Especie, true);
    DBEdit1->SetEnabled(true);
    DBDateEdit2->SetEnabled(true);
    DBDateEdit3->SetEnabled(true);
    habilitaCampo(DBEdit4, b_indice, true);
    DBEdit7->SetEnabled(true);
}

bool TF_Titulo_Pagar_Detalhe::pendente() const
{
    // Changes can be in two places: rows already posted to the cache, and the row still being
    // edited. Both are looked at, so a change typed a moment ago counts as well. A table without
    // cached updates has nothing pending in this sense.
    return MainTable && MainTable->CachedUpdates() && (MainTable->UpdatesPending() || RegistroAlterado(MainTable));
}

// The least term between emission and due date: the company's, or the smallest of the
// commitments of the title's cost shares; true when the title keeps it or need not.
bool TF_Titulo_Pagar_Detalhe::prazoMinimoRespeitado()
{
    auto campo = [this](const char* n) { return MainTable->FieldByName(QString::fromLatin1(n)); };
    db::Query p;
    p.SetDatabaseName(DataBaseName);
    p.SQL().SetText(QStringLiteral("SELECT %1 NVL(DIAS_MINIMO_VENCIMENTO, 0) FROM QUIRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E").arg(PrgTag));
    p.ParamByName(QStringLiteral("E")).SetValue(campo("CODIGO_EMPRESA_LOCAL")->Value());
    p.Open();
    // A company without parameters has no minimum. The company's own term is looked up by the
    // local company, while the terms per commitment below go by the company stored with the title.
    double minimo = p.IsEmpty() ? 0 : num(p.Fields(0)->Value());
    const qint64 dias = campo("DATA_EMISSAO")->AsDate().daysTo(campo("DATA_VENCIMENTO")->AsDate());
    const QVariant empenho = umValor(
        QStringLiteral("SELECT %1 NVL(MIN(PE.DIAS_MINIMO_VENCIMENTO), -1) FROM QUIRA_FIN.CUSTO_TITULO_PAGAR C JOIN QUIRA_FIN.PARAMETROS P "
                       "ON P.CODIGO_EMPRESA = (SELECT T.CODIGO_EMPRESA FROM QUIRA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :T) "
                       "JOIN quira_fin.parametros_empenho PE ON PE.ID_PARAMETRO = P.ID_PARAMETRO AND PE.CODIGO_EMPENHO = C.CODIGO_EMPENHO "
                       "WHERE C.SEQUENCIAL_TITULO_PAGAR = :T")
            .arg(PrgTag),
        {{QStringLiteral("T"), campo("SEQUENCIAL_TITULO_PAGAR")->Value()}});
    // The query answers -1 when no share has a term of its own. A commitment's term replaces the
    // company's even if it is shorter, and a term of 0 lifts the requirement, which is why the
    // comparison includes zero.
    if (num(empenho) >= 0 && !empenho.isNull())
        minimo = num(empenho);
    reabre(Q_Conversao, QStringLiteral("CHAVE"), campo("SEQUENCIAL_TITULO_PAGAR")->Value());
    // The term itself is accepted: with a minimum of 10 days, emission on 1 March and due date on
    // 8 March give 7 days and are refused, while 11 March gives 10 and passes. Titles produced by
    // a conversion are not checked.
    if (minimo > 0 && dias < qint64(minimo) && Q_Conversao->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("O prazo de vencimento deve ser maior que %1 dias!").arg(qint64(minimo)), ui::mtInformation, ui::mbOKOnly,
                       s(".:: Informação ::."));
        // The first tab is brought to the front before the focus is tried, since a control on a
        // hidden page cannot receive it.
        PageControl1->SetActivePage(TabSheet1);
        if (DBDateEdit2->CanFocus())
            SetActiveControl(DBDateEdit2);
        return false;
    }
    return true;
}

// Closing goes through three stages: pending changes are saved, dropped or keep the form open;
// shares, generated instalments and the minimum term are dealt with; and at last the controls and
// the shared dataset are left ready for the next title. Returning early with caNone skips the last
// stage on purpose, because the form remains in use.
void TF_Titulo_Pagar_Detalhe::FormClose(QObject*, ui::TCloseAction& Action)
{
    TF_Titulo_Pagar* lista = Lista();
    const bool devolucao = lista && lista->utiliza_devolucao == 1;
    // 1. Pending changes. In return-of-goods mode the minimum due period is checked before
    // anything is written: a refused period keeps the screen open with nothing stored.
    if (devolucao) {
        if (pendente()) {
            if (ui::MessageDlg(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
                if (AtivaOuDesativa && !prazoMinimoRespeitado()) {
                    Action = ui::caNone;
                    return;
                }
                // Gravar ends with the dataset in edit so that work could go on. As the form is
                // closing, that fresh edit is cancelled, which loses nothing because the row has
                // just been saved.
                Gravar(MainTable);
                MainTable->Cancel();
            }
        }
    } else if (!NO_Update && pendente()) {
        switch (ui::MessageDlg(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mtConfirmation, ui::mbYesNoCancel)) {
        case ui::mrYes: {
            // Read before saving for the same reason as in B_GravaClick: the list needs this
            // title's key, not that of whichever row is current later.
            const double chave = MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsFloat();
            Grava();
            if (lista)
                lista->TituloGravado(chave);
            break;
        }
        // Answering no drops the changes and also a removal of invoice links that was still
        // waiting.
        case ui::mrNo:
            Cancela();
            break;
        default:
            Action = ui::caNone;
            return;
        }
    }
    // 2.
    if (AtivaOuDesativa) {
        Verifica_Rateio();
        if (gerou_parcela == 1 && lista) {
            // After generating instalments the list is searched again by the title's number with
            // its filters set to fixed values, so the new titles show up whatever the user had
            // filtered before.
            lista->Q_TituloPagar->Close();
            lista->Q_TituloPagar->ParamByName(QStringLiteral("CHAVE")).SetAsFloat(0);
            lista->SelecionaEmpresa(0);
            lista->CheckBox1->SetChecked(true);
            lista->CheckBox2->SetChecked(false);
            lista->CheckBox3->SetChecked(false);
            lista->ComboBox1->SetItemIndex(0);
            lista->ComboBox2->SetItemIndex(0);
            lista->Word_Search->SetText(numero);
            lista->B_PesquisaClick(lista->B_Pesquisa);
        }
        if (!devolucao && pendente() && !prazoMinimoRespeitado()) {
            Action = ui::caNone;
            return;
        }
    }
    // 3-5
    restauraCampos();
    // The captions may carry currency symbols of the title just closed; they go back to their
    // plain texts together with the national heading below.
    for (int i : {int(lnLiquidadoN), int(lnLiquidado1), int(lnLiquidado2)})
        lblLinha[i]->SetCaption(QStringLiteral("Liquidado"));
    lblMoedaNacional->SetCaption(QStringLiteral("Moeda Nacional"));
    // The dataset belongs to the list, so it must not be left in edit when this form goes away.
    forms::CancelPendingEdit(MainTable);
    // Testing devolucao is enough here: it can be true only if the list exists.
    if (devolucao)
        lista->ReabreNoTituloGravado();
}

// Undoes the locks of the showing just ended. FormShow and AtivaDesativaControle close many fields
// that they do not open again themselves, so without this one locked title would leave the next
// one locked too. A field newly locked there belongs in this list.
void TF_Titulo_Pagar_Detalhe::restauraCampos()
{
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{
             DBEdit1, DBEdit2, DBEdit13, DBEdit15, DBEdit18, DBEdit20, DBEdit4, DBEdit7, dbMultaPerc, dbMoraPerc, DBEdit12, DBEdit8,
             DBEdit9, DBEdit14, DBEdit11, DBEdit16, DBEdit10, dbEdtTaxaBoleto, dbdtDocumento, B_Local, b_Empresa, B_Especie,
             b_Fornecedor, B_Contrato, b_Matricula, b_indice, b_Banco, DBDateEdit2, DBDateEdit3, DBDateEdit4, edmObservacao,
             edmObservacaoPagEletronico, DBComboBox1, AdrockDBCalcEdit4, RG_Origem})
        c->SetEnabled(true);
}

bool TF_Titulo_Pagar_Detalhe::editando() const
{
    return MainTable && (MainTable->State() == db::dsInsert || MainTable->State() == db::dsEdit);
}

// MainTable must be set; methods that can run before FormShow or AbreHistorico test it first.
db::Field* TF_Titulo_Pagar_Detalhe::campo(const char* nome) const { return MainTable->FieldByName(QString::fromLatin1(nome)); }

// The number goes into bank files: whatever the user typed is cleaned. A title only shown is
// never put into edit for it (its stored number is what it is).
void TF_Titulo_Pagar_Detalhe::DBEdit1Exit(QObject*)
{
    if (!MainTable || !editando())
        return;
    // The text is taken from the control. It is written back only when it differs, so leaving an
    // unchanged field does not mark the title as altered.
    const QString limpo = LimpaNumeroTitulo(DBEdit1->Text());
    if (campo("NUMERO_TITULO")->AsString() != limpo)
        campo("NUMERO_TITULO")->SetAsString(limpo);
}

// Gathers the fields as they stand on the screen, saved or not, and calculates the net value as of
// today. An empty date is passed on as an invalid QDate, so the calculation can tell it from a
// real one.
Currency TF_Titulo_Pagar_Detalhe::CalculaValorLiquidoTitulo()
{
    auto data = [this](const char* nome) {
        db::Field* f = campo(nome);
        return f->IsNull() ? QDate() : f->AsDateTime().date();
    };
    ValoresTituloPagar t;
    t.dataBaixa = data("DATA_BAIXA");
    t.vencimentoOriginal = data("DATA_VENCIMENTO_ORIGINAL");
    t.dataDesconto = data("DATA_DESCONTO");
    t.valor = campo("VALOR")->AsCurrency();
    t.abatimento = campo("ABATIMENTO")->AsCurrency();
    t.multa = campo("MULTA")->AsCurrency();
    t.moraDiaria = campo("MORA_DIARIA")->AsCurrency();
    t.valorJuros = campo("VALOR_JUROS")->AsCurrency();
    t.desconto = campo("DESCONTO")->AsCurrency();
    t.descontoPercentual = campo("DESC_TIPO_DESCONTO")->AsString() == QLatin1String("%");
    t.descontoDiario = campo("DESCONTO_DIARIO")->AsCurrency();
    t.taxaBoleto = campo("TAXA_BOLETO")->AsCurrency();
    return ValorLiquidoTitulo(t, Clock::today());
}

void TF_Titulo_Pagar_Detalhe::Calcula_Valor_Liquido()
{
    const QVariant chave = campo("SEQUENCIAL_TITULO_PAGAR")->Value();
    // The updated value comes from the database and so reflects the stored title, while the net
    // value below is calculated from the fields on screen. Until the title is saved the two may
    // rest on different data. A title without a key has no stored row to ask about, and its
    // updated value is set to 0.
    const QVariant atualizado = chave.isNull()
                                    ? QVariant()
                                    : umValor(QStringLiteral("SELECT /* PRG #4044 */ QUIRA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(sequencial_titulo_pagar, "
                                                             "TRUNC(SYSDATE)) valor_atualizado FROM quira_fin.titulo_pagar "
                                                             "WHERE sequencial_titulo_pagar = :CHAVE"),
                                              {{QStringLiteral("CHAVE"), chave}});
    if (!editando())
        return;
    campo("VALOR_ATUALIZADO")->SetAsCurrency(Currency::fromDouble(num(atualizado)));
    campo("VALOR_LIQUIDO")->SetAsCurrency(CalculaValorLiquidoTitulo());
}

void TF_Titulo_Pagar_Detalhe::dbMultaPercExit(QObject*)
{
    // The fine follows from its percentage: 2 percent of 1500 gives 30. A percentage of zero
    // leaves the amount alone, so a fine typed directly survives.
    if (editando() && campo("JUROS_MULTA")->AsCurrency() > Currency())
        campo("MULTA")->SetAsCurrency(campo("JUROS_MULTA")->AsCurrency() * campo("VALOR")->AsCurrency() / Currency::fromInt(100));
    Calcula_Valor_Liquido();
}

// The discount limit may not pass the due date (an empty due date counts as passing it).
void TF_Titulo_Pagar_Detalhe::DBEdit8Exit(QObject*)
{
    if (editando() && !campo("DATA_DESCONTO")->IsNull()) {
        const db::Field* vencimento = campo("DATA_VENCIMENTO");
        if (vencimento->IsNull() || vencimento->AsDateTime().date() < campo("DATA_DESCONTO")->AsDateTime().date()) {
            ui::MessageDlg(s("ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!"), ui::mtInformation,
                           ui::mbOKOnly);
            // The date is removed rather than set to the due date, so an unlimited discount date
            // is at least visible as empty and the user is led back to the field.
            campo("DATA_DESCONTO")->Clear();
            if (DBDateEdit4->CanFocus())
                SetActiveControl(DBDateEdit4);
        }
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::dbMoraPercExit(QObject*)
{
    if (editando() && campo("JUROS_MORA")->AsCurrency() > Currency()) {
        // Daily interest from its percentage: 0.1 percent of 1500 is 1.50 a day. As soon as there
        // is a daily amount a fixed interest is set to zero, the counterpart of what DBEdit12Exit
        // does the other way round.
        campo("MORA_DIARIA")->SetAsCurrency(campo("JUROS_MORA")->AsCurrency() * campo("VALOR")->AsCurrency() / Currency::fromInt(100));
        if (!campo("MORA_DIARIA")->AsCurrency().isZero() && !campo("VALOR_JUROS")->AsCurrency().isZero())
            campo("VALOR_JUROS")->SetAsCurrency(Currency());
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit9Exit(QObject*) { Calcula_Valor_Liquido(); }

// A fixed interest and a daily one exclude each other.
void TF_Titulo_Pagar_Detalhe::DBEdit12Exit(QObject*)
{
    if (editando() && !campo("VALOR_JUROS")->AsCurrency().isZero() && !campo("MORA_DIARIA")->AsCurrency().isZero()) {
        // The percentage goes too, not just the daily amount: dbMoraPercExit also runs when the
        // title's value is left, and a remaining percentage would bring the daily interest back
        // and erase the fixed one.
        campo("MORA_DIARIA")->SetAsCurrency(Currency());
        campo("JUROS_MORA")->SetAsCurrency(Currency());
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit16Exit(QObject*)
{
    if (editando() && campo("DESCONTO_DIARIO")->AsCurrency() > Currency() && campo("DESCONTO")->AsCurrency() > Currency()) {
        // A daily discount replaces the fixed one, and its limit date loses its meaning with it.
        campo("DESCONTO")->SetAsCurrency(Currency());
        campo("DATA_DESCONTO")->Clear();
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::dbEdtTaxaBoletoExit(QObject*)
{
    if (!campo("TAXA_BOLETO")->AsCurrency().isZero())
        Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::ValidaEmpresaPermitida(const QVariant& empresa, ui::TControl* controle)
{
    if (!umValor(QStringLiteral("SELECT %1 CODIGO_EMPRESA FROM QUIRA.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = :EMPRESA").arg(PrgTag),
                 {{QStringLiteral("EMPRESA"), empresa}})
             .isNull())
        return;
    // The focus goes back before the exception is raised. Raising instead of returning also stops
    // the calling exit handler, so no name is filled in for a company the user may not use.
    if (controle && controle->CanFocus())
        controle->SetFocus();
    throw Exception(s("Empresa não permitida!"));
}

namespace {
QString nomeEmpresa(const QVariant& codigo)
{
    return umValor(QStringLiteral("SELECT RAZAO_SOCIAL FROM QUIRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :EMPRESA"), {{QStringLiteral("EMPRESA"), codigo}})
        .toString();
}
} // namespace

void TF_Titulo_Pagar_Detalhe::DBEdit20Exit(QObject*)
{
    if (DBEdit20->Text().trimmed().isEmpty() || !editando())
        return;
    // The order matters: a forbidden company stops here, the local company is then proposed from
    // the accepted one, and the name is read last from the field.
    ValidaEmpresaPermitida(DBEdit20->Text().trimmed(), DBEdit20);
    SugereEmpresaLocal();
    campo("RAZAO_SOCIAL_EMPRESA")->SetAsString(nomeEmpresa(campo("CODIGO_EMPRESA")->Value()));
}

void TF_Titulo_Pagar_Detalhe::DBEdit13Exit(QObject*)
{
    if (DBEdit13->Text().trimmed().isEmpty() || !editando())
        return;
    ValidaEmpresaPermitida(DBEdit13->Text().trimmed(), DBEdit13);
    campo("RAZAO_SOCIAL_LOCAL")->SetAsString(nomeEmpresa(campo("CODIGO_EMPRESA_LOCAL")->Value()));
}

// Only the species linked to the user; anything else empties the field.
void TF_Titulo_Pagar_Detalhe::DBEdit15Exit(QObject*)
{
    QString descricao;
    // One query answers two questions: a description means that the species exists and that the
    // user is linked to it. The login is compared in upper case, without surrounding blanks.
    if (!DBEdit15->Text().trimmed().isEmpty() && editando())
        descricao = umValor(QStringLiteral("SELECT %1 E.DESCRICAO FROM QUIRA_FIN.ESPECIE_TITULO E WHERE E.CODIGO_ESPECIE = :ESPECIE "
                                           "AND EXISTS (SELECT 1 FROM QUIRA_FIN.ESPECIE_TITULO_USUARIO U WHERE U.ID_ESPECIE_TITULO = "
                                           "E.SEQUENCIAL_ESPECIE_TITULO AND U.USUARIO = :USUARIO)")
                                .arg(PrgTag),
                            {{QStringLiteral("ESPECIE"), campo("CODIGO_ESPECIE")->AsString()},
                             {QStringLiteral("USUARIO"), UsuarioBanco().trimmed().toUpper()}})
                        .toString();
    if (descricao.isEmpty()) {
        ui::MessageDlg(s("Espécie de título não permitida para o usuário! Por favor, verifique!"), ui::mtInformation, ui::mbOKOnly);
        DBEdit15->SetText(QString());
        if (editando()) {
            campo("CODIGO_ESPECIE")->Clear();
            campo("DESCRICAO_ESPECIE_TITULO")->Clear();
        }
        return;
    }
    campo("DESCRICAO_ESPECIE_TITULO")->SetAsString(descricao);
}

void TF_Titulo_Pagar_Detalhe::DBEdit2Exit(QObject*)
{
    if (DBEdit2->Text().trimmed().isEmpty() || !editando())
        return;
    // SITUACAO means two things in this statement. The WHERE clause tests the supplier's column,
    // while the selected column of that name is the result of a function, and it is this result
    // that says below whether the supplier is blocked.
    db::Query q(nullptr);
    q.SetDatabaseName(DataBaseName);
    q.SQL().SetText(QStringLiteral("SELECT %1 CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, QUIRA_MAT.SITUACAO_FORNECEDOR(CODIGO_FORNECEDOR) SITUACAO, "
                                   "TIPO_PESSOA, ID_ENTIDADE FROM QUIRA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :FORNECEDOR AND SITUACAO = 'A'")
                        .arg(PrgTag));
    q.ParamByName(QStringLiteral("FORNECEDOR")).SetValue(campo("CODIGO_FORNECEDOR")->Value());
    q.Open();
    if (q.Eof()) {
        campo("RAZAO_SOCIAL_FORNECEDOR")->Clear();
        return;
    }
    // Name, document and kind of person are filled in before the two warnings, so the user sees
    // which supplier the message is about. The warnings inform; they do not take the supplier out
    // of the title.
    campo("RAZAO_SOCIAL_FORNECEDOR")->SetAsString(q.FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString());
    campo("CGC_FORNECEDOR")->SetAsString(q.FieldByName(QStringLiteral("CGC"))->AsString());
    campo("TIPO_PESSOA_FORNECEDOR")->SetAsString(q.FieldByName(QStringLiteral("TIPO_PESSOA"))->AsString());
    const db::Field* entidade = q.FieldByName(QStringLiteral("ID_ENTIDADE"));
    if (!entidade->IsNull() && EntidadeAtiva(entidade->AsFloat()) == 0) {
        ui::MessageDlg(s("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "), ui::mtError, ui::mbOKOnly);
        return;
    }
    if (q.FieldByName(QStringLiteral("SITUACAO"))->AsString() == QLatin1String("B")) {
        ui::MessageDlg(s("Não é possível realizar esta operação com um fornecedor bloqueado"), ui::mtWarning, ui::mbOKOnly,
                       QStringLiteral("Fornecedor bloqueado"));
        if (DBEdit2->CanFocus())
            DBEdit2->SetFocus();
    }
}

void TF_Titulo_Pagar_Detalhe::DBEdit10Exit(QObject*)
{
    if (DBEdit10->Text().trimmed().isEmpty() || !editando())
        return;
    campo("NOME_BANCO")->SetAsString(
        umValor(QStringLiteral("SELECT NOME FROM QUIRA_FIN.BANCO WHERE CODIGO_BANCO = :BANCO"), {{QStringLiteral("BANCO"), campo("CODIGO_BANCO")->Value()}})
            .toString());
}

// The due date defaults to the agreed one.
void TF_Titulo_Pagar_Detalhe::DBDateEdit2Exit(QObject*)
{
    // A due date already entered is kept, and nothing is proposed while the field itself is
    // closed.
    if (!editando() || !DBDateEdit3->CanFocus() || !campo("DATA_VENCIMENTO")->IsNull() || campo("DATA_VENCIMENTO_ORIGINAL")->IsNull())
        return;
    campo("DATA_VENCIMENTO")->SetValue(campo("DATA_VENCIMENTO_ORIGINAL")->Value());
}

void TF_Titulo_Pagar_Detalhe::DBDateEdit3Exit(QObject*)
{
    if (campo("DATA_VENCIMENTO")->IsNull()) {
        ui::MessageDlg(s("Atenção! Informe a data de vencimento! "), ui::mtInformation, ui::mbOKOnly);
        if (DBDateEdit3->CanFocus())
            DBDateEdit3->SetFocus();
        return;
    }
    // Equal dates pass, since only a discount limit after the due date is refused. The same rule
    // is applied from the other side when the discount date is left.
    if (editando() && !campo("DATA_DESCONTO")->IsNull() && campo("DATA_DESCONTO")->AsDate() > campo("DATA_VENCIMENTO")->AsDate()) {
        ui::MessageDlg(s("ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!"), ui::mtInformation,
                       ui::mbOKOnly);
        campo("DATA_DESCONTO")->Clear();
        if (DBDateEdit4->CanFocus())
            DBDateEdit4->SetFocus();
    }
}

// The common course of the lookups: focus on the edit, run the search, write the chosen value into
// the field and then run the edit's exit handler, which checks it and fills in the descriptions.
// Setting a field by code does not fire that handler, so leaving out the last step would keep an
// old name beside a new code.
void TF_Titulo_Pagar_Detalhe::pesquisa(ui::TControl* edit, const std::function<QVariant()>& abre, const char* nomeCampo,
                                       const std::function<void()>& saida)
{
    if (edit->CanFocus())
        SetActiveControl(edit);
    const QVariant escolhido = abre();
    if (escolhido.isNull() || !MainTable)
        return;
    // A choice counts as an edit, so a title that is only being shown goes into edit here, and
    // only after something has been chosen; giving up the search changes nothing.
    if (MainTable->State() != db::dsInsert && MainTable->State() != db::dsEdit)
        MainTable->Edit();
    campo(nomeCampo)->SetValue(escolhido);
    saida();
}

namespace {
const char* const SqlEmpresasPermitidas = "SELECT %1 CODIGO_EMPRESA \"Código Empresa\", RAZAO_SOCIAL \"Razão Social\" FROM QUIRA_FIS.EMPRESA "
                                          "WHERE CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM QUIRA.EMPRESAS_PERMITIDAS)";
constexpr int Contendo = 1;
constexpr int Iniciado = 2;

QVariant pesquisaGlobal5(const QString& sql, int resultado, int coluna, int operador)
{
    // Without the search window the result is null, which pesquisa handles like a search that was
    // given up.
    return F_PesquisaGlobal5 ? F_PesquisaGlobal5->Open(sql, resultado, coluna, operador, pgWordSearch, QString()) : QVariant();
}

QVariant pesquisaGlobal(const QStringList& sql, int resultado, bool palavra)
{
    if (!F_PesquisaGlobal)
        return {};
    // The window is shared by different searches, so its query, result column and word search are
    // set anew on each call and nothing is left from the previous one.
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL().Assign(sql);
    F_PesquisaGlobal->ResultField = resultado;
    F_PesquisaGlobal->WordSearch = palavra;
    return F_PesquisaGlobal->Open();
}
} // namespace

void TF_Titulo_Pagar_Detalhe::b_EmpresaClick(QObject*)
{
    // The two numbers after the SQL are the result column and the column searched: the code comes
    // back while the user searches by name. A search whose SQL puts the name first has them the
    // other way round, as with suppliers, so they must be changed along with the select list.
    pesquisa(DBEdit20, [] { return pesquisaGlobal5(s(SqlEmpresasPermitidas).arg(PrgTag), 1, 2, Iniciado); }, "CODIGO_EMPRESA",
             [this] { DBEdit20Exit(DBEdit20); });
}

void TF_Titulo_Pagar_Detalhe::B_LocalClick(QObject*)
{
    pesquisa(DBEdit13, [] { return pesquisaGlobal5(s(SqlEmpresasPermitidas).arg(PrgTag), 1, 2, Iniciado); }, "CODIGO_EMPRESA_LOCAL",
             [this] { DBEdit13Exit(DBEdit13); });
}

void TF_Titulo_Pagar_Detalhe::B_EspecieClick(QObject*)
{
    const QString usuario = UsuarioBanco().trimmed().toUpper();
    pesquisa(
        DBEdit15,
        [&usuario] {
            // The user's name is a quoted literal of the session's own login, never typed text.
            QString literal = usuario;
            // The statement of this window is handed over as text without a parameter for the
            // user, so the name goes in as a literal. Doubling a quote keeps the literal whole:
            // X'Y becomes X''Y.
            literal.replace(QLatin1Char('\''), QStringLiteral("''"));
            return pesquisaGlobal({s("SELECT %1 E.DESCRICAO \"Descrição\", E.CODIGO_ESPECIE \"Código\" FROM QUIRA_FIN.ESPECIE_TITULO E").arg(PrgTag),
                                   QStringLiteral("  JOIN QUIRA_FIN.ESPECIE_TITULO_USUARIO U ON U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO"),
                                   QStringLiteral(" WHERE U.USUARIO = '%1'").arg(literal), QStringLiteral(" ORDER BY E.DESCRICAO")},
                                  2, false);
        },
        "CODIGO_ESPECIE", [this] { DBEdit15Exit(DBEdit15); });
}

void TF_Titulo_Pagar_Detalhe::b_FornecedorClick(QObject*)
{
    pesquisa(
        DBEdit2,
        [] {
            // Here the name is the first column and the code the second, hence result column 2 and
            // search column 1. Inactive suppliers and those whose entity is not in the view are
            // not offered.
            return pesquisaGlobal5(s("SELECT %1 RAZAO_SOCIAL \"Nome\", CODIGO_FORNECEDOR \"Código\", CGC \"CNPJ\", NOME_FANTASIA \"Nome Fantasia\" "
                                     "FROM QUIRA_MAT.FORNECEDOR WHERE SITUACAO = 'A' AND ID_ENTIDADE IN (SELECT ID_ENTIDADE FROM quira_ven.v_entidade)")
                                       .arg(PrgTag),
                                   2, 1, Iniciado);
        },
        "CODIGO_FORNECEDOR", [this] { DBEdit2Exit(DBEdit2); });
}

void TF_Titulo_Pagar_Detalhe::b_BancoClick(QObject*)
{
    pesquisa(
        DBEdit10,
        [] {
            // The word search is switched on because the statement contains :WordSearch; the
            // searches that do not use this parameter pass false.
            return pesquisaGlobal({QStringLiteral("SELECT %1 NOME \"Banco\", CODIGO_BANCO \"Código\" FROM QUIRA_FIN.BANCO").arg(PrgTag),
                                   QStringLiteral(" WHERE UPPER(NOME) LIKE :WordSearch ORDER BY NOME")},
                                  2, true);
        },
        "CODIGO_BANCO", [this] { DBEdit10Exit(DBEdit10); });
}

void TF_Titulo_Pagar_Detalhe::btnFavorecidoClick(QObject*)
{
    const db::Field* fornecedor = campo("CODIGO_FORNECEDOR");
    // The payees offered depend on the supplier's entity, so without a supplier the search has no
    // basis and is stopped.
    if (fornecedor->IsNull()) {
        ui::MessageDlg(QStringLiteral("Informe o Fornecedor!"), ui::mtError, ui::mbOKOnly);
        throw EAbort();
    }
    // The supplier's code is a number of the record, written as digits.
    const QString codigo = QString::number(std::llround(fornecedor->AsFloat()));
    pesquisa(
        edtFavorecido,
        [&codigo] {
            // Lists the accounts the supplier's entity holds for other parties, one row per
            // account, so a payee may appear more than once. What comes back is the payee's code;
            // the bank data are read by edtFavorecidoExit.
            return pesquisaGlobal5(s("SELECT F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\", "
                                     "C.CONTA_CORRENTE || '-' || C.DIGITO_CONTA_CORRENTE \"Conta\", "
                                     "C.CODIGO_AGENCIA || '-' || C.DIGITO_AGENCIA \"Agência\", F.CGC \"CNPJ\" "
                                     "FROM QUIRA_FIN.CONTA_CORRENTE_ENTIDADE C JOIN QUIRA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = C.ID_ENTIDADE_FAVORECIDO "
                                     "WHERE C.ID_ENTIDADE = (SELECT T.ID_ENTIDADE FROM QUIRA_MAT.FORNECEDOR T WHERE T.CODIGO_FORNECEDOR = %1)")
                                       .arg(codigo),
                                   1, 2, Contendo);
        },
        "CODIGO_FAVORECIDO", [this] { edtFavorecidoExit(edtFavorecido); });
}

// The favoured party must be reached through an account that the title's supplier's entity
// holds for it; its bank data come from that account.
void TF_Titulo_Pagar_Detalhe::edtFavorecidoExit(QObject*)
{
    // A null or zero code means that the title has no separate payee, and there is nothing to
    // check.
    if (!MainTable || num(campo("CODIGO_FAVORECIDO")->Value()) == 0 || !editando())
        return;
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().SetText(QStringLiteral(
        "SELECT %1 F.ID_ENTIDADE, F.RAZAO_SOCIAL, F.CGC, F.TIPO_PESSOA, TO_CHAR(C.CODIGO_BANCO) CODIGO_BANCO, C.CODIGO_AGENCIA, "
        "C.DIGITO_AGENCIA, C.CONTA_CORRENTE, C.DIGITO_CONTA_CORRENTE, B.NOME, C.TIPO_PESSOA TIPO_PESSOA_FAVORECIDO "
        "FROM QUIRA_MAT.FORNECEDOR F JOIN QUIRA_FIN.CONTA_CORRENTE_ENTIDADE C ON C.ID_ENTIDADE_FAVORECIDO = F.ID_ENTIDADE "
        "AND C.ID_ENTIDADE = (SELECT T.ID_ENTIDADE FROM QUIRA_MAT.FORNECEDOR T WHERE T.CODIGO_FORNECEDOR = :FORNECEDOR) "
        "LEFT JOIN QUIRA_FIN.BANCO B ON B.CODIGO_BANCO = C.CODIGO_BANCO WHERE F.CODIGO_FORNECEDOR = :FAVORECIDO "
        "ORDER BY C.ID_CONTA_CORRENTE_ENTIDADE").arg(PrgTag));
    q.ParamByName(QStringLiteral("FORNECEDOR")).SetValue(campo("CODIGO_FORNECEDOR")->Value());
    q.ParamByName(QStringLiteral("FAVORECIDO")).SetValue(campo("CODIGO_FAVORECIDO")->Value());
    q.Open();
    // A payee without a matching account loses the name and bank data on display, so data of an
    // earlier payee cannot remain beside the new code, and EAbort stops the action that left the
    // field. If there are several accounts, the rows are ordered by account key and the first one
    // is used.
    if (q.Eof()) {
        for (const char* nome : {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV", "CODIGO_AGENCIA_FAV", "CONTA_CORRENTE_FAV"})
            campo(nome)->Clear();
        ui::MessageDlg(s("Favorecido inválido, ou não ativo no Sistema!"), ui::mtWarning, ui::mbOKOnly);
        throw EAbort();
    }
    auto t = [&q](const char* nome) { return q.FieldByName(QString::fromLatin1(nome))->AsString(); };
    campo("RAZAO_FAVORECIDO")->SetAsString(t("RAZAO_SOCIAL"));
    campo("CGC_FAVORECIDO")->SetAsString(t("CGC"));
    // Three display fields join a code with its name or check digit: bank 999 named X becomes
    // "999-X". The fields ending in CCE below keep the same parts separate.
    campo("BANCO_FAV")->SetAsString(t("CODIGO_BANCO") + QLatin1Char('-') + t("NOME"));
    campo("CODIGO_AGENCIA_FAV")->SetAsString(t("CODIGO_AGENCIA") + QLatin1Char('-') + t("DIGITO_AGENCIA"));
    campo("CONTA_CORRENTE_FAV")->SetAsString(t("CONTA_CORRENTE") + QLatin1Char('-') + t("DIGITO_CONTA_CORRENTE"));
    campo("CODIGO_BANCO_FAVORECIDO_CCE")->SetAsString(t("CODIGO_BANCO"));
    campo("TIPO_PESSOA_FAVORECIDO_CCE")->SetAsString(t("TIPO_PESSOA_FAVORECIDO"));
    campo("CONTA_FAVORECIDO_CCE")->SetAsString(t("CONTA_CORRENTE"));
    campo("DIGITO_CONTA_FAVORECIDO_CCE")->SetAsString(t("DIGITO_CONTA_CORRENTE"));
    campo("AGENCIA_FAVORECIDO_CCE")->SetAsString(t("CODIGO_AGENCIA"));
    campo("DIGITO_AGENCIA_CCE")->SetAsString(t("DIGITO_AGENCIA"));
    // The kind of person is taken from the account, not from the payee's own record, and it
    // decides the caption and mask of the document.
    AjustaDocumentoFavorecido(t("TIPO_PESSOA_FAVORECIDO"));
}

void TF_Titulo_Pagar_Detalhe::AjustaDocumentoFavorecido(const QString& tipoPessoa)
{
    // Anything but J is labelled CPF, but a mask is set only for J or F. With another or an empty
    // kind the mask is cleared, so the digits appear unformatted instead of in the mask of the
    // previous payee.
    lblCNPJ->SetCaption(tipoPessoa == QLatin1String("J") ? QStringLiteral("CNPJ") : QStringLiteral("CPF"));
    QString mascara;
    if (tipoPessoa == QLatin1String("J") || tipoPessoa == QLatin1String("F"))
        mascara = LeConfiguracao(SqlColumn(tipoPessoa == QLatin1String("J") ? QStringLiteral("MASCARA_CNPJ") : QStringLiteral("MASCARA_CPF")))
                      .toString();
    if (MainTable)
        campo("CGC_FAVORECIDO")->SetEditMask(mascara);
}

// Invoice payables of a company go to the collecting company the user's parameter names; the
// choice is then locked.
void TF_Titulo_Pagar_Detalhe::SugereEmpresaLocal()
{
    if (!MainTable || campo("ORIGEM")->AsString() != QLatin1String("M"))
        return;
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().SetText(QStringLiteral("SELECT %1 P.CODIGO_EMPRESA_LOCAL, E.RAZAO_SOCIAL FROM QUIRA_FIN.PARAMETRO_LOCAL_COBRANCA P "
                                   "JOIN QUIRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA_LOCAL "
                                   "WHERE P.CODIGO_EMPRESA = :EMPRESA AND UPPER(P.USUARIO) = :USUARIO")
                        .arg(PrgTag));
    q.ParamByName(QStringLiteral("EMPRESA")).SetValue(campo("CODIGO_EMPRESA")->Value());
    q.ParamByName(QStringLiteral("USUARIO")).SetAsString(UsuarioBanco().trimmed().toUpper());
    q.Open();
    // Without a parameter for this company and user the local company is free to choose, so the
    // fields are opened explicitly; an earlier company may have locked them.
    if (q.Eof()) {
        DBEdit13->SetEnabled(true);
        DBEdit13->SetColor(ui::clWindow);
        B_Local->SetEnabled(true);
        return;
    }
    // A new title always receives the proposed company. A stored one receives it only if it has
    // none, so a local company saved before is not replaced, although the field is locked in
    // either case.
    if (editando() && (MainTable->State() == db::dsInsert || num(campo("CODIGO_EMPRESA_LOCAL")->Value()) == 0)) {
        campo("CODIGO_EMPRESA_LOCAL")->SetValue(q.Fields(0)->Value());
        campo("RAZAO_SOCIAL_LOCAL")->SetValue(q.Fields(1)->Value());
    }
    DBEdit13->SetEnabled(false);
    DBEdit13->SetColor(ui::clMenu);
    B_Local->SetEnabled(false);
}

// ---------------------------------------------------------------------------------------------
// Currency

double TF_Titulo_Pagar_Detalhe::CotacaoIndice(const QVariant& codigo)
{
    // Today's quote by the database's date. A currency without a quote gives 0, and amounts
    // converted with it become 0 too.
    return num(umValor(QStringLiteral("SELECT QUIRA_FIN.VALOR_INDICE(:CODIGO, TRUNC(SYSDATE)) FROM DUAL"), {{QStringLiteral("CODIGO"), codigo}}));
}

QString TF_Titulo_Pagar_Detalhe::CifraMoeda(const QVariant& codigo)
{
    return umValor(QStringLiteral("SELECT CIFRA FROM QUIRA_FIN.INDICE WHERE CODIGO_INDICE = :CODIGO"), {{QStringLiteral("CODIGO"), codigo}}).toString();
}

void TF_Titulo_Pagar_Detalhe::MostraPaineisMoeda(bool estrangeira)
{
    lblMoedaNacional->SetVisible(true);
    lblCotacao->SetVisible(estrangeira);
    lblMoedaEstrangeira->SetVisible(estrangeira);
    // With the quote shown the national column is narrower: legend, national, quote, foreign.
    const int largura = estrangeira ? 110 : 160;
    // The national column begins at 100 and the quote at 215. A width of 110 ends at 210, just
    // before the quote, while 160 would run into it and is used only when the quote is hidden.
    lblMoedaNacional->SetWidth(largura);
    for (int i = 0; i < nLinhasResumo; ++i) {
        txtNacional[i]->SetWidth(largura);
        // A hidden line keeps its quote and foreign amount hidden as well. The visibility of the
        // lines must therefore be settled before this method is called, as ApresentaResumo does.
        const bool linha = lblLinha[i]->Visible();
        if (txtCotacao[i])
            txtCotacao[i]->SetVisible(estrangeira && linha);
        if (txtEstrangeira[i])
            txtEstrangeira[i]->SetVisible(estrangeira && linha);
    }
}

// The value in the title's currency and, for a new title, its national and foreign amounts at
// today's quote.
void TF_Titulo_Pagar_Detalhe::DBEdit7Exit(QObject*)
{
    // Shares, fine and daily interest all depend on the title's value, so they are brought up to
    // date first, for stored titles as well. The conversion further down concerns new titles only.
    GeraCustoTituloPagar();
    dbMultaPercExit(dbMultaPerc);
    dbMoraPercExit(dbMoraPerc);
    if (!MainTable || MainTable->State() != db::dsInsert)
        return;
    Q_Cotacao->Close();
    Q_Cotacao->ParamByName(QStringLiteral("ORIGEM")).SetAsString(campo("ORIGEM")->AsString());
    Q_Cotacao->ParamByName(QStringLiteral("VALOR")).SetValue(campo("VALOR_CAMBIO")->Value());
    Q_Cotacao->ParamByName(QStringLiteral("HOJE")).SetValue(campo("DATA_EMISSAO")->Value());
    Q_Cotacao->ParamByName(QStringLiteral("CODIGO_INDICE")).SetValue(campo("CODIGO_INDICE")->Value());
    Q_Cotacao->Open();
    const Currency valor = campo("VALOR")->AsCurrency();
    // The converted amount to the cent: the quote may carry more places than a Currency holds.
    const Currency convertido = Currency::fromDouble(
        roundTo(valor.toDouble() * CotacaoIndice(campo("CODIGO_INDICE")->Value()), 2, RoundingMode::HalfAwayFromZero));
    // The currency code 1 is the one whose total is the converted amount, whatever the national
    // currency is configured to be.
    if (num(campo("CODIGO_INDICE")->Value()) != 1) {
        // With currency 2, a value of 1000 and a quote of 5.20, VALOR_TOTAL is 1000 and
        // VALOR_TITULO 5200. With currency 1 the two change places.
        campo("VALOR_TOTAL")->SetAsCurrency(valor);
        campo("VALOR_TITULO")->SetAsCurrency(convertido);
    } else {
        campo("VALOR_TOTAL")->SetAsCurrency(convertido);
        campo("VALOR_TITULO")->SetAsCurrency(valor);
    }
    // The updated value is kept converted, the open value in the title's own currency.
    campo("VALOR_ATUALIZADO")->SetAsCurrency(convertido);
    campo("VALOR_ABERTO")->SetAsCurrency(valor);
    campo("VALOR_CAMBIO")->SetValue(Q_Cotacao->FieldByName(QStringLiteral("VALOR_CAMBIO"))->Value());
    campo("COTACAO_HOJE")->SetValue(Q_Cotacao->FieldByName(QStringLiteral("COTACAO_HOJE"))->Value());
}

void TF_Titulo_Pagar_Detalhe::b_indiceClick(QObject*)
{
    pesquisa(
        DBEdit4,
        [] {
            return pesquisaGlobal({QStringLiteral("SELECT %1 DESCRICAO \"Descricao\", CODIGO_INDICE \"Código\" FROM QUIRA_FIN.Indice").arg(PrgTag)}, 2,
                                  false);
        },
        "CODIGO_INDICE", [this] { DBEdit4Exit(DBEdit4); });
}

void TF_Titulo_Pagar_Detalhe::DBEdit4Exit(QObject*)
{
    const QVariant moeda = campo("CODIGO_INDICE")->Value();
    if (editando()) {
        // Text or a stored code is enough to look up the description. Only with both empty is the
        // currency reported as invalid.
        if (!DBEdit4->Text().trimmed().isEmpty() || !campo("CODIGO_INDICE")->IsNull()) {
            campo("DESCRICAO_INDICE")->SetValue(
                BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.indice")), "Descricao", SqlColumn(QStringLiteral("Codigo_indice")), SqlCondition(), moeda));
        } else {
            ui::MessageDlg(s("Moeda Inválida"), ui::mtWarning, ui::mbOKOnly);
            if (DBEdit4->CanFocus())
                DBEdit4->SetFocus();
        }
        const QString formato = campo("VALOR")->DisplayFormat();
        for (const char* nome : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"})
            campo(nome)->SetDisplayFormat(formato);
    }
    const QVariant nacional = LeConfiguracao(SqlColumn(QStringLiteral("MOEDA_NACIONAL")));
    // The line with the quote of the day is for currencies other than the national and the first
    // foreign one. The text joins date and quote with three decimals, for example 15/03/2024, a
    // dash and 5,200, with the decimal sign of the session.
    const bool cotacaoDia = !moeda.isNull() && num(moeda) != num(nacional)
                            && num(moeda) != num(LeConfiguracao(SqlColumn(QStringLiteral("MOEDA_ESTRANGEIRA1"))));
    if (cotacaoDia && editando())
        campo("COTACAO_DIA")->SetValue(umValor(QStringLiteral("SELECT %1 TO_CHAR(TRUNC(SYSDATE), 'DD/MM/YYYY') || ' - ' || "
                                                              "TO_CHAR(QUIRA_FIN.VALOR_INDICE(:MOEDA, TRUNC(SYSDATE)), 'FM9990D000') FROM DUAL")
                                                   .arg(PrgTag),
                                               {{QStringLiteral("MOEDA"), moeda}}));
    Label46->SetVisible(cotacaoDia);
    DBText32->SetVisible(cotacaoDia);
    AjustaFechamentoCambio();
    const bool estrangeira = num(moeda) != num(nacional);
    // The quote and foreign columns depend on the new currency, so they are shown or hidden at
    // once, and the heading gets the symbol of that currency.
    MostraPaineisMoeda(estrangeira);
    if (estrangeira)
        lblMoedaEstrangeira->SetCaption(CifraMoeda(moeda));
}

// The exchange closing belongs to foreign-currency titles; a national one has it cleared. A
// title only shown (or shown to a user who may not change it) is never put into edit for it.
void TF_Titulo_Pagar_Detalhe::AjustaFechamentoCambio()
{
    if (!MainTable)
        return;
    bool visivel = false;
    try {
        visivel = num(campo("CODIGO_INDICE")->Value())
                  != num(umValor(QStringLiteral("SELECT %1 MOEDA_NACIONAL FROM QUIRA.CONFIG_QUIRA").arg(PrgTag)));
    } catch (const std::exception&) {
        visivel = false;
    }
    pnlFechamentoCambio->SetVisible(visivel);
    if (visivel)
        return;
    // The entry puts a stored title into edit even for a user who may not change it: its stored
    // closing is left as it is then, as for a title only shown.
    if (NO_Update && MainTable->State() != db::dsInsert)
        return;
    // A national title that is merely displayed goes into edit for this clean-up only if it may be
    // changed at all.
    if (!editando()) {
        if (!AtivaOuDesativa)
            return;
        MainTable->Edit();
    }
    // Date and amount are written only if they differ from the cleared state. Writing them
    // regardless would mark an untouched title as altered, and closing would ask whether to save
    // it. A null amount counts as different and becomes 0.
    if (!campo("DATA_FECHAMENTO_CAMBIO")->IsNull())
        campo("DATA_FECHAMENTO_CAMBIO")->Clear();
    if (campo("VALOR_FECHAMENTO_CAMBIO")->IsNull() || num(campo("VALOR_FECHAMENTO_CAMBIO")->Value()) != 0)
        campo("VALOR_FECHAMENTO_CAMBIO")->SetAsFloat(0);
}

// ---------------------------------------------------------------------------------------------
// Payment history

void TF_Titulo_Pagar_Detalhe::reabreHistorico()
{
    const QVariant chave = campo("SEQUENCIAL_TITULO_PAGAR")->Value();
    Q_Baixa->Close();
    Q_Baixa->ParamByName(QStringLiteral("sequencial")).SetValue(chave);
    Q_Baixa->ParamByName(QStringLiteral("HOJE")).SetAsDateTime(makeDateTime(DataServidor().date()));
    Q_Baixa->Open();
    // Has to come before Q_Resumo, which gets the two currencies found here as parameters; in the
    // opposite order it would sum by the currencies of the title shown before.
    reabre(Q_ConfigQuira, QStringLiteral("sequencial_titulo_pagar"), chave);
    Q_Resumo->Close();
    Q_Resumo->ParamByName(QStringLiteral("sequencial")).SetValue(chave);
    Q_Resumo->ParamByName(QStringLiteral("moeda_internacional1")).SetValue(Q_ConfigQuira->FieldByName(QStringLiteral("MOEDA_INTERNACIONAL1"))->Value());
    Q_Resumo->ParamByName(QStringLiteral("moeda_internacional2")).SetValue(Q_ConfigQuira->FieldByName(QStringLiteral("MOEDA_INTERNACIONAL2"))->Value());
    Q_Resumo->Open();
    Q_Cotacao->Close();
    Q_Cotacao->ParamByName(QStringLiteral("ORIGEM")).SetAsString(campo("ORIGEM")->AsString());
    Q_Cotacao->ParamByName(QStringLiteral("VALOR")).SetValue(campo("VALOR_CAMBIO")->Value());
    // The quote is asked for the emission date, although the parameter is called HOJE; the history
    // above is the one that uses the server's current date, without its time.
    Q_Cotacao->ParamByName(QStringLiteral("HOJE")).SetValue(campo("DATA_EMISSAO")->Value());
    Q_Cotacao->ParamByName(QStringLiteral("CODIGO_INDICE")).SetValue(campo("CODIGO_INDICE")->Value());
    Q_Cotacao->Open();
}

void TF_Titulo_Pagar_Detalhe::Q_BaixaAfterOpen(db::Dataset& d)
{
    for (const char* nome : {"ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO", "VALOR_BRUTO", "DESCONTO_DIARIO", "VALOR_ABERTO", "COTACAO", "VALOR_LIQUIDADO"})
        if (db::Field* f = d.FindField(QString::fromLatin1(nome)))
            f->SetDisplayFormat(QStringLiteral("##,###,##0.00"));
    TF_Titulo_Pagar* lista = Lista();
    // The field name is emptied before the source changes, so the text is never bound to a source
    // that lacks the field it still names.
    txtNacional[lnEmAberto]->SetDataField(QString());
    if (!d.IsEmpty()) {
        // Every history row carries the same open value, so the current row will do. Without
        // payments there is no row to read, and the title's updated value stands for what is open.
        txtNacional[lnEmAberto]->SetDataSource(DS_Baixa);
        txtNacional[lnEmAberto]->SetDataField(QStringLiteral("VALOR_ABERTO"));
    } else {
        txtNacional[lnEmAberto]->SetDataSource(lista ? lista->DS_TituloPagar : nullptr);
        txtNacional[lnEmAberto]->SetDataField(QStringLiteral("VALOR_ATUALIZADO"));
    }
}

void TF_Titulo_Pagar_Detalhe::DBGrid1DrawColumnCell(ui::grid::GridCellDraw& cell)
{
    // White is reserved for the selected cell of the focused grid, where red or black would be
    // hard to read on the highlight; elsewhere reversals are red.
    if (cell.Selected && cell.Focused && DBGrid1->Focused())
        cell.TextColor = ui::clWhite;
    else
        cell.TextColor = cell.Row.Value(QStringLiteral("ESTORNO")).toInt() == 1 ? ui::clRed : ui::clBlack;
}

// Lines top to bottom in their slots; "Em Aberto" in the slot it was given; the panel as high as
// the lowest line shown.
void TF_Titulo_Pagar_Detalhe::posicionaLinhas()
{
    constexpr int topo = 24;
    constexpr int altura = 20;
    int fundo = topo;
    for (int i = 0; i < nLinhasResumo; ++i) {
        // Each line has the slot of its own index, except "Em Aberto", which may move up into the
        // place of hidden lines. Slot 3 gives a top of 24 + 3 * 20 = 84; if it is the lowest
        // visible line, its bottom is 104 and the panel becomes 110 high.
        const int posicao = i == lnEmAberto ? posicaoEmAberto_ : i;
        const int y = topo + posicao * altura;
        lblLinha[i]->SetTop(y);
        txtNacional[i]->SetTop(y);
        if (txtCotacao[i])
            txtCotacao[i]->SetTop(y);
        if (txtEstrangeira[i])
            txtEstrangeira[i]->SetTop(y);
        if (lblLinha[i]->Visible())
            fundo = std::max(fundo, y + altura);
    }
    pnlResumo->SetHeight(fundo + 6);
}

void TF_Titulo_Pagar_Detalhe::ApresentaResumo()
{
    // Resets the caption from the plain word and shows or hides label and amounts together. The
    // foreign text also depends on the heading of its column, so that heading must be set before
    // the lines are.
    auto mostraLinha = [this](int i, bool visivel, const QString& sufixo = QString()) {
        lblLinha[i]->SetCaption(QStringLiteral("Liquidado") + sufixo);
        lblLinha[i]->SetVisible(visivel);
        txtNacional[i]->SetVisible(visivel);
        if (txtEstrangeira[i])
            txtEstrangeira[i]->SetVisible(visivel && lblMoedaEstrangeira->Visible());
    };
    // The return type is written out so that a finished QString comes back, whatever type the
    // concatenation itself has.
    auto cifra = [](const QString& c) -> QString { return QStringLiteral(" (") + c + QStringLiteral(") "); };
    const QVariant moeda = campo("CODIGO_INDICE")->Value();
    // Captions start from their own texts at every showing, so a symbol is never appended twice.
    lblMoedaNacional->SetCaption(QStringLiteral("Moeda Nacional"));
    lblLinha[lnLiquidadoN]->SetCaption(QStringLiteral("Liquidado"));
    posicaoEmAberto_ = lnEmAberto;
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().SetText(QStringLiteral("SELECT %1 (SELECT I.CIFRA FROM QUIRA_FIN.INDICE I WHERE I.CODIGO_INDICE = C.MOEDA_NACIONAL) CIFRA_NACIONAL, "
                                   "(SELECT I.CIFRA FROM QUIRA_FIN.INDICE I WHERE I.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA1) CIFRA_ESTRANGEIRA1, "
                                   "C.MOEDA_NACIONAL FROM QUIRA.CONFIG_QUIRA C")
                        .arg(PrgTag));
    q.Open();
    // Without a configuration row no currency can be named: the foreign lines are hidden and "Em
    // Aberto" takes the first of their places.
    if (q.IsEmpty()) {
        mostraLinha(lnLiquidado1, false);
        mostraLinha(lnLiquidado2, false);
        posicaoEmAberto_ = lnLiquidado1;
        posicionaLinhas();
        return;
    }
    reabre(Q_ConfigQuira, QStringLiteral("sequencial_titulo_pagar"), campo("SEQUENCIAL_TITULO_PAGAR")->Value());
    const int conta = int(num(Q_ConfigQuira->FieldByName(QStringLiteral("CONTA_MOEDA_INTERNACIONAL"))->Value()));
    const QVariant paga1 = Q_ConfigQuira->FieldByName(QStringLiteral("MOEDA_INTERNACIONAL1"))->Value();
    const QVariant paga2 = Q_ConfigQuira->FieldByName(QStringLiteral("MOEDA_INTERNACIONAL2"))->Value();
    lblMoedaNacional->SetCaption(QStringLiteral("Moeda Nacional") + cifra(q.FieldByName(QStringLiteral("CIFRA_NACIONAL"))->AsString()));
    lblMoedaEstrangeira->SetCaption(campo("CIFRA")->AsString());
    const bool estrangeira = num(moeda) != num(q.FieldByName(QStringLiteral("MOEDA_NACIONAL"))->Value());
    if (estrangeira)
        lblMoedaEstrangeira->SetCaption(CifraMoeda(moeda));
    lblCotacao->SetVisible(estrangeira);
    lblMoedaEstrangeira->SetVisible(estrangeira);
    const QString estrangeira1 = q.FieldByName(QStringLiteral("CIFRA_ESTRANGEIRA1"))->AsString();
    const bool semPagamentoEstrangeiro = paga1.isNull() && paga2.isNull();
    // Three cases. Without a first foreign currency, an international account or payments in
    // foreign currency, both foreign lines go and "Em Aberto" moves up. Without such payments but
    // with CONTA other than 1, one line is shown for the configured currency. Otherwise there is a
    // line for each currency paid in, so a title paid in one foreign currency shows the first line
    // and hides the second.
    if (estrangeira1.isEmpty() && conta == 0 && semPagamentoEstrangeiro) {
        mostraLinha(lnLiquidado1, false);
        mostraLinha(lnLiquidado2, false);
        posicaoEmAberto_ = lnLiquidado1;
    } else if (conta != 1 && semPagamentoEstrangeiro) {
        mostraLinha(lnLiquidado1, true, cifra(estrangeira1));
        mostraLinha(lnLiquidado2, false);
    } else {
        lblMoedaEstrangeira->SetCaption(lblMoedaEstrangeira->Caption() + cifra(CifraMoeda(paga1)));
        mostraLinha(lnLiquidado1, !paga1.isNull(), paga1.isNull() ? QString() : cifra(CifraMoeda(paga1)));
        mostraLinha(lnLiquidado2, !paga2.isNull(), paga2.isNull() ? QString() : cifra(CifraMoeda(paga2)));
        if (paga1.isNull() && paga2.isNull())
            posicaoEmAberto_ = lnLiquidado1;
    }
    // Called after the lines have been shown or hidden, because it reads their visibility, and
    // before the positions are set.
    MostraPaineisMoeda(estrangeira);
    posicionaLinhas();
    const bool cotacaoDia = !moeda.isNull() && estrangeira
                            && num(moeda) != num(LeConfiguracao(SqlColumn(QStringLiteral("MOEDA_ESTRANGEIRA1"))));
    Label46->SetVisible(cotacaoDia);
    DBText32->SetVisible(cotacaoDia);
}

// ---------------------------------------------------------------------------------------------
// Printout

void TF_Titulo_Pagar_Detalhe::AbreHistorico(TF_Titulo_Pagar* lista)
{
    // The way into the history without showing the form, used for the PDF. It does the part of
    // FormShow the report depends on: the table, the captions and visibility of the summary, and
    // the history queries.
    MainTable = lista->Q_TituloPagar;
    ApresentaResumo();
    reabreHistorico();
}

// Builds the report from the state of the form, so AbreHistorico or FormShow must have run:
// captions come from the summary labels, amounts from the open queries and the title's fields. The
// detail rows are not read here; the caller hands Q_Baixa to the preview or the PDF writer
// together with the report.
std::unique_ptr<report::Report> TF_Titulo_Pagar_Detalhe::RB_Relatorio()
{
    std::unique_ptr<report::Report> r = NovoRelatorioA4();
    r->setUnits(report::Units::Pixels);
    const QString formato = QStringLiteral("#,0.00;-#,0.00");
    auto dinheiro = [&formato](const QVariant& v) { return formatFloat(formato, num(v)); };
    report::Band* cabecalho = r->addBand(report::BandType::PageHeader, QStringLiteral("ppHeaderBand1"));
    cabecalho->setHeight(96);
    if (!logotipo_.imagem().isNull())
        cabecalho->addImage(QStringLiteral("ppImage1"), 0, 0, 80, 40)->setPicture(logotipo_.imagem());
    report::FontSpec titulo = r->font();
    titulo.bold = true;
    titulo.pointSize = 12;
    cabecalho->addLabel(QStringLiteral("ppLabel1"), s("Histórico Pagamento"), 90, 2, 400, 18)->setFont(titulo);
    cabecalho->addLabel(QStringLiteral("ppLabelEmpresa"), QStringLiteral("Empresa: ") + campo("RAZAO_SOCIAL_EMPRESA")->AsString(), 90, 24, 300, 13);
    cabecalho->addLabel(QStringLiteral("ppLabelNumero"), s("N° Título: ") + campo("NUMERO_TITULO")->AsString(), 400, 24, 180, 13);
    cabecalho->addLabel(QStringLiteral("ppLabelFornecedor"), QStringLiteral("Fornecedor: ") + campo("RAZAO_SOCIAL_FORNECEDOR")->AsString(), 90, 40, 300,
                        13);
    cabecalho->addLabel(QStringLiteral("ppLabelVencimento"),
                        QStringLiteral("Vencimento: ") + campo("DATA_VENCIMENTO")->AsDateTime().toString(QStringLiteral("dd/MM/yyyy")), 400, 40, 180, 13);
    cabecalho->addLabel(QStringLiteral("ppLabelValor"), QStringLiteral("Valor: ") + dinheiro(campo("VALOR")->Value()), 400, 56, 180, 13);
    struct Coluna {
        const char* titulo;
        const char* campo;
        double esquerda, largura;
        bool valor;
    };
    // Across the whole page, in 8 points: an amount of millions or a full date is never cut.
    static const Coluna colunas[] = {
        {"Conc.", "CONC", 0, 30, false},           {"Data", "DATA", 32, 56, false},           {"Tipo", "TIPO", 90, 54, false},
        {"Moeda", "MOEDA", 146, 34, false},        {"Bruto", "VALOR_BRUTO", 182, 68, true},   {"Acréscimos", "ACRESCIMOS", 252, 68, true},
        {"Descontos", "DESCONTOS", 322, 68, true}, {"Líquido", "VALOR_LIQUIDO", 392, 68, true}, {"Banco", "BANCO", 462, 32, false},
        {"Agência", "AGENCIA", 496, 40, false},    {"Conta", "CONTA", 538, 50, false},         {"Documento", "DOCUMENTO", 590, 92, false},
        {"Usuário", "USUARIO", 684, 60, false},
    };
    report::FontSpec fonteColuna = r->font();
    fonteColuna.pointSize = 8;
    report::Band* detalhe = r->addBand(report::BandType::Detail, QStringLiteral("ppDetailBand1"));
    detalhe->setHeight(13);
    int n = 0;
    // Heading and data text are made from the same entry, so they cannot drift apart. The running
    // number gives both their names; positions are in pixels, and the last column ends at 684 + 60
    // = 744.
    for (const Coluna& c : colunas) {
        ++n;
        report::Label* t = cabecalho->addLabel(QStringLiteral("ppLabelColuna%1").arg(n), QString::fromUtf8(c.titulo), c.esquerda, 80, c.largura, 13);
        report::DataText* d = detalhe->addDataText(QStringLiteral("ppDBText%1").arg(n), QString::fromLatin1(c.campo), c.esquerda, 0, c.largura, 13);
        t->setFont(fonteColuna);
        d->setFont(fonteColuna);
        if (c.valor) {
            t->setAlignment(report::HAlign::Right);
            d->setAlignment(report::HAlign::Right);
            d->setDisplayFormat(formato);
        }
    }
    // The summary; with the screen's first foreign line hidden, so is the report's, and
    // "Em Aberto" moves up into its place.
    report::Band* resumo = r->addBand(report::BandType::Summary, QStringLiteral("ppSummaryBand1"));
    resumo->setHeightMm(34);
    // isHidden tells whether the label itself was hidden. An ordinary visibility test would say no
    // for every label when the form is not on screen, as when the PDF is written from the command
    // line, and the foreign line would be lost.
    const bool estrangeira = !lblLinha[lnLiquidado1]->isHidden();
    const struct {
        const char* nome;
        QString legenda;
        QVariant valor;
        double topoMm;
        bool visivel;
    } linhas[] = {
        {"Original", QStringLiteral("Original"), campo("VALOR")->Value(), 1.0, true},
        {"Atualizado", QStringLiteral("Atualizado"), campo("VALOR_LIQUIDO")->Value(), 5.3, true},
        {"LiquidadoN", lblLinha[lnLiquidadoN]->Caption(), Q_Resumo->FieldByName(QStringLiteral("valor_liquidado_n"))->Value(), 9.5, true},
        {"Liquidado1", lblLinha[lnLiquidado1]->Caption(), Q_Resumo->FieldByName(QStringLiteral("valor_liquidado1_e"))->Value(), 21.960, estrangeira},
        {"EmAberto", QStringLiteral("Em Aberto"), Q_Baixa->FieldByName(QStringLiteral("VALOR_ABERTO"))->Value(), estrangeira ? 26.194 : 21.960, true},
    };
    for (const auto& l : linhas) {
        report::Label* legenda = resumo->addLabel(QStringLiteral("ppLabel") + QString::fromLatin1(l.nome), l.legenda, 250, 0, 124, 13);
        report::Label* valor = resumo->addLabel(QStringLiteral("ppValor") + QString::fromLatin1(l.nome), dinheiro(l.valor), 376, 0, 84, 13);
        valor->setAlignment(report::HAlign::Right);
        // Horizontal position and width are given in pixels when the label is made, while the top
        // is set afterwards in millimetres. The rectangle is read back and moved so that its size
        // stays as it is. "Em Aberto" stands at 26.194 mm with the foreign line and at 21.960 mm
        // without it.
        for (report::Label* c : {legenda, valor}) {
            QRectF b = c->boundsMm();
            b.moveTop(l.topoMm);
            c->setBoundsMm(b);
            c->setEnabled(l.visivel);
        }
    }
    resumo->addLabel(QStringLiteral("ppLabelMoeda"), lblMoedaNacional->Caption(), 376, 0, 120, 13)->setEnabled(!estrangeira);
    report::Band* rodape = r->addBand(report::BandType::PageFooter, QStringLiteral("ppFooterBand1"));
    rodape->setHeight(16);
    rodape->addLabel(QStringLiteral("ppLabelEmissao"), s("Emissão : ") + Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), 0, 2, 200, 13);
    rodape->addSystemData(QStringLiteral("ppSystemVariable1"), report::SystemData::Kind::PageNumberOfCount, 450, 2, 120, 13);
    return r;
}

void TF_Titulo_Pagar_Detalhe::b_imprimirClick(QObject*)
{
    // Nothing is printed for a history that was not opened or has no rows; the message is followed
    // by EAbort, so no empty report is built.
    if (!Q_Baixa->Active() || Q_Baixa->IsEmpty()) {
        ui::MessageDlg(s("Não há Dados para Imprimir! "), ui::mtInformation, ui::mbOKOnly);
        throw EAbort();
    }
    std::unique_ptr<report::Report> r = RB_Relatorio();
    MostraRelatorio(this, *r, Q_Baixa);
}

// Writes the payment history of one title to a PDF from the command line. The result is 0 when the
// file was written, 1 when the title has no history, and 2 for wrong arguments, an unknown title
// or an error. Messages go to the stream handed in.
int HistoricoPagamentoTitulo(const QStringList& argumentos, QTextStream& out)
{
    if (argumentos.size() != 2) {
        out << "uso: historico-pagamento CHAVE ARQUIVO.pdf\n";
        return 2;
    }
    bool ok = false;
    const qint64 chave = argumentos[0].trimmed().toLongLong(&ok);
    if (!ok) {
        out << s("Chave inválida: %1\n").arg(argumentos[0]);
        return 2;
    }
    TF_Titulo_Pagar* anterior = F_Titulo_Pagar;
    TF_Titulo_Pagar* lista = nullptr;
    int rc = 0;
    try {
        lista = ui::TForm::Create<TF_Titulo_Pagar>(nullptr);
        // The global is replaced for the duration of the call, since code that asks for the
        // current list, such as Lista(), may fall back to it. The former value is put back at the
        // end, on the error path too.
        F_Titulo_Pagar = lista;
        lista->PesquisaSemTela({true, true, true, false});
        if (!lista->Q_TituloPagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave)) {
            out << s("Título %1 não encontrado.\n").arg(chave);
            rc = 2;
        } else {
            TF_Titulo_Pagar_Detalhe* d = lista->F_Detalhe();
            d->AbreHistorico(lista);
            if (d->Q_Baixa->IsEmpty()) {
                out << s("Não há Dados para Imprimir! ") << '\n';
                rc = 1;
            } else {
                std::unique_ptr<report::Report> r = d->RB_Relatorio();
                GravaRelatorioPdf(*r, d->Q_Baixa, argumentos[1]);
                out << s("Histórico gravado em %1.\n").arg(argumentos[1]);
            }
        }
    } catch (const std::exception& e) {
        // The program's own exceptions carry a Unicode message, which is preferred; for others the
        // text of what() is read as UTF-8.
        const auto* conhecido = dynamic_cast<const Exception*>(&e);
        out << (conhecido ? conhecido->message() : QString::fromUtf8(e.what())) << '\n';
        rc = 2;
    }
    // Outside the try block, so the list is freed whether the work succeeded or not. It is still
    // null if its creation failed.
    if (lista)
        lista->Free();
    F_Titulo_Pagar = anterior;
    return rc;
}

// ---------------------------------------------------------------------------------------------
// Origin

void TF_Titulo_Pagar_Detalhe::Grava()
{
    // salvandoTitulo_ marks the time during which the base class saves. The base save fires
    // OnCommit, which removes the invoice links inside the same transaction.
    salvandoTitulo_ = true;
    try {
        TF_DetailGrid2::Grava();
    } catch (...) {
        salvandoTitulo_ = false;
        regenerarCusto_ = false;
        throw;
    }
    salvandoTitulo_ = false;
    // The links are gone once the base save has returned, so the request is cleared. After an
    // error this line is not reached and the request stays for the next attempt.
    excluirNotas_ = false;
    TituloSalvo();
}

void TF_Titulo_Pagar_Detalhe::Cancela()
{
    TF_DetailGrid2::Cancela();
    // The user's wish to remove the links falls with the other changes. Nothing was deleted yet,
    // so reading the invoices again without hiding them is enough to bring them back.
    if (excluirNotas_) {
        excluirNotas_ = false;
        reabreNotas();
    }
}

void TF_Titulo_Pagar_Detalhe::excluiNotas()
{
    const QVariant chave = campo("SEQUENCIAL_TITULO_PAGAR")->Value();
    // A title can be tied to invoices in two ways, by its own column and by instalment rows, and
    // both have to go. Nothing is committed here, because this runs as part of the title's save.
    for (const QString& sql : {QStringLiteral("UPDATE QUIRA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"),
                               QStringLiteral("DELETE FROM QUIRA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE")}) {
        db::Query q;
        q.SetDatabaseName(DataBaseName);
        q.SQL().SetText(sql);
        q.ParamByName(QStringLiteral("CHAVE")).SetValue(chave);
        q.ExecSQL();
    }
}

void TF_Titulo_Pagar_Detalhe::reabreNotas()
{
    Q_NotaEntrada->Close();
    Q_NotaEntrada->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetValue(campo("SEQUENCIAL_TITULO_PAGAR")->Value());
    // With 1 the links disappear from the screen while they still exist in the database, which
    // shows the user what the next save will leave. Invoices of a livestock settlement stay
    // visible.
    Q_NotaEntrada->ParamByName(QStringLiteral("OCULTA_VINCULOS")).SetAsInteger(excluirNotas_ ? 1 : 0);
    Q_NotaEntrada->Open();
}

void TF_Titulo_Pagar_Detalhe::ReabreOrigem()
{
    const QVariant chave = campo("SEQUENCIAL_TITULO_PAGAR")->Value();
    reabreNotas();
    // An advance shows its compensation under the invoices.
    const bool adiantamento = campo("ORIGEM")->AsString() == QLatin1String("A");
    TabSheet6->SetCaption(adiantamento ? s("Compensação") : QStringLiteral("Nota Entrada"));
    p_Total->SetVisible(adiantamento);
    gbTipoBaixa->SetVisible(adiantamento);
    // With an advance the invoices share the tab with the compensated titles and get a fixed
    // height of 132; otherwise they fill it. The height is set after the alignment because filling
    // the tab has changed it.
    gbNotaEntrada->SetAlign(adiantamento ? ui::alTop : ui::alClient);
    if (adiantamento)
        gbNotaEntrada->SetHeight(132);
    reabre(Q_TipoBaixa, QStringLiteral("CHAVE"), chave);
    // The title may stand on either side of a conversion. One matching item is enough, since just
    // the conversion's number is needed to list all its titles.
    const QVariant conversao = umValor(QStringLiteral("SELECT %1 SEQUENCIAL_CONVERSAO FROM QUIRA_FIN.ITEM_CONVERSAO_PAGAR WHERE "
                                                      "(SEQUENCIAL_TITULO_ORIGEM = :T OR SEQUENCIAL_TITULO_DESTINO = :T) AND ROWNUM = 1")
                                           .arg(PrgTag),
                                       {{QStringLiteral("T"), chave}});
    // Without a conversion the number 0 is used, which opens both queries without rows and hides
    // the tab.
    const double sequencial = conversao.isNull() ? 0 : num(conversao);
    reabre(Q_ConversaoOrigem, QStringLiteral("SEQUENCIAL_CONVERSAO"), sequencial);
    tbs_Conversao->SetTabVisible(!Q_ConversaoOrigem->IsEmpty());
    reabre(Q_ConversaoDestino, QStringLiteral("SEQUENCIAL_CONVERSAO"), sequencial);
    // A conversion is shown only with the titles it gave.
    tbs_Conversao->SetTabVisible(!Q_ConversaoDestino->IsEmpty());
    reabre(Q_TitulosAdiantamento, QStringLiteral("sequencial_titulo_pagar"), chave);
    tabTitulosAdiantamento->SetTabVisible(!Q_TitulosAdiantamento->IsEmpty());
}

void TF_Titulo_Pagar_Detalhe::dbg_DrawColumnCell(ui::grid::TDBGrid* grid, ui::grid::GridCellDraw& cell)
{
    // The title being shown is marked in bold navy among the titles of the conversion. Each branch
    // sets both colour and weight, so no cell depends on how the one before it was drawn.
    if (cell.Selected && cell.Focused && grid->Focused()) {
        cell.TextColor = ui::clWhite;
        cell.Font.setBold(false);
    } else if (MainTable && num(cell.Row.Value(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))) == num(campo("SEQUENCIAL_TITULO_PAGAR")->Value())) {
        cell.TextColor = ui::clNavy;
        cell.Font.setBold(true);
    } else {
        cell.TextColor = ui::clBlack;
        cell.Font.setBold(false);
    }
}

// Titles of other expenses and forecasts stay other expenses while the list is open.
void TF_Titulo_Pagar_Detalhe::desabilita_origem_avulso()
{
    TF_Titulo_Pagar* lista = Lista();
    if (!lista || !lista->isVisible() || !lista->Q_TituloPagar->Active())
        return;
    const QString origem = lista->Q_TituloPagar->FieldByName(QStringLiteral("ORIGEM"))->AsString();
    if (origem != QLatin1String("D") && origem != QLatin1String("P"))
        return;
    // Positions follow the order set in FormCreate, where 3 is D, other expenses. For a title of
    // origin D or P the listed items are closed and this one stays open.
    for (int i : {0, 1, 2, 4, 5, 6})
        RG_Origem->SetItemEnabled(i, false);
    RG_Origem->SetItemEnabled(3, true);
}

// A forecast not yet approved may still be changed, and become other expenses.
void TF_Titulo_Pagar_Detalhe::habilita_origem_previsao()
{
    // Runs late in FormShow, after the step that closes the document of a stored title, and opens
    // it again for a forecast in situation N or V. The dataset must already be in edit; this
    // method does not put it there.
    if (!MainTable || MainTable->State() != db::dsEdit || campo("ORIGEM")->AsString() != QLatin1String("P"))
        return;
    const QString situacao = campo("SITUACAO_APROVACAO")->AsString();
    if (situacao != QLatin1String("N") && situacao != QLatin1String("V"))
        return;
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{DBDateEdit2, DBDateEdit3, DBEdit7, DBEdit1, DBEdit15}) {
        c->SetEnabled(true);
        c->SetColor(ui::clWindow);
    }
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{B_Especie, edmObservacao, edmObservacaoPagEletronico, b_adiciona, b_modifica, b_exclui})
        c->SetEnabled(true);
    RG_Origem->SetEnabled(true);
    for (int i : {0, 1, 2, 4, 5, 6})
        RG_Origem->SetItemEnabled(i, false);
    RG_Origem->SetItemEnabled(3, true);
}

// Remembers where the group stood before the user touched it, so RG_OrigemClick can go back there
// if the removal of the invoices is refused.
void TF_Titulo_Pagar_Detalhe::RG_OrigemEnter(QObject*) { oldOrigem = RG_Origem->ItemIndex(); }

void TF_Titulo_Pagar_Detalhe::RG_OrigemClick(QObject*)
{
    if (!MainTable)
        return;
    const int posicao = RG_Origem->ItemIndex();
    TabSheet6->SetTabVisible(posicao >= 0 && posicao <= 2);
    // The first three origins, M, T and A, work with invoices and close the company field. For a
    // title under edit the replication rule below decides instead and overrides this.
    DBEdit20->SetEnabled(!(posicao >= 0 && posicao <= 2));
    if (posicao == 0 && editando())
        campo("ORIGEM")->SetAsString(QStringLiteral("M"));
    if (MainTable->State() == db::dsEdit) {
        const bool replicacao = num(LeConfiguracao(SqlColumn(QStringLiteral("UTILIZA_REPLICACAO_DADOS")))) == 1;
        DBEdit20->SetEnabled(!replicacao);
        DBEdit20->SetReadOnly(replicacao);
        b_Empresa->SetEnabled(!replicacao);
    }
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{DBEdit2, DBEdit20})
        c->SetColor(c->Enabled() ? ui::clWindow : ui::clBtnFace);
    SugereEmpresaLocal();
    // The question is asked only when the new origin has no invoices while some are still linked.
    // A removal already waiting is not asked about again.
    if (posicao <= 2 || excluirNotas_ || perguntandoNotas_ || !Q_NotaEntrada->Active() || Q_NotaEntrada->IsEmpty())
        return;
    // The group's own change may click again while the question is open: it is asked once.
    perguntandoNotas_ = true;
    const int resposta = ui::MessageDlg(s("As notas relacionadas ao título serão excluidas!\nConfirma a exclusão?"), ui::mtWarning, ui::mbYesNo);
    perguntandoNotas_ = false;
    if (resposta == ui::mrYes) {
        // Not at once: the links go with the title's next save, in its transaction.
        excluirNotas_ = true;
        // Read again so that the links vanish from the invoice tab right away, although they are
        // deleted only by the save.
        reabreNotas();
        return;
    }
    // Refusing puts the group back to the item it had on entry and keeps the focus there.
    RG_Origem->SetItemIndex(oldOrigem);
    if (RG_Origem->CanFocus())
        RG_Origem->SetFocus();
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemChange(QObject*)
{
    if (!MainTable || !MainTable->Active())
        return;
    // Goes by the stored origin, not by the position in the group, so it is also right when the
    // value comes from the dataset. Contract fields appear for T without an exchange contract,
    // where null counts as none, and document fields for C.
    const QString origem = campo("ORIGEM")->AsString();
    const bool nota = origem == QLatin1String("M") || origem == QLatin1String("T") || origem == QLatin1String("A");
    Label32->SetVisible(nota);
    TabSheet6->SetTabVisible(nota);
    const bool contrato = origem == QLatin1String("T") && num(campo("CONTRATO_CAMBIO")->Value()) == 0;
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{Label40, DBEdit18, B_Contrato})
        c->SetVisible(contrato);
    const bool documento = origem == QLatin1String("C");
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{lblDocumento, dbdtDocumento, b_Matricula})
        c->SetVisible(documento);
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemExit(QObject*)
{
    // A contract title needs its contract next, so the focus moves there; the condition is the one
    // that makes the field visible, and a field that cannot take the focus is passed over.
    if (campo("ORIGEM")->AsString() == QLatin1String("T") && num(campo("CONTRATO_CAMBIO")->Value()) == 0 && DBEdit18->CanFocus())
        SetActiveControl(DBEdit18);
}

void TF_Titulo_Pagar_Detalhe::B_ContratoClick(QObject*)
{
    // The supplier's code is a number of the record, written as digits.
    const QString fornecedor = QString::number(std::llround(num(campo("CODIGO_FORNECEDOR")->Value())));
    pesquisa(
        DBEdit18,
        [&fornecedor] {
            return pesquisaGlobal5(
                s("SELECT %1 C.codigo_empresa \"Empresa\", C.id_contrato \"Contrato\", F.razao_social \"Fornecedor\", C.data \"Emissão\", "
                  "C.data_vencimento \"Vencimento\", C.valor \"Valor\" FROM QUIRA_FIN.CONTRATO C JOIN QUIRA_FIN.TIPO_CONTRATO TC "
                  "ON TC.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO JOIN QUIRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NVL(C.CODIGO_FORNECEDOR, "
                  "TC.CODIGO_FORNECEDOR_TIT) WHERE TC.TIPO IN ('FO', 'DP', 'CG') AND (C.CODIGO_FORNECEDOR IS NULL OR C.CODIGO_FORNECEDOR = %2) "
                  "ORDER BY C.id_contrato")
                    .arg(PrgTag, fornecedor),
                2, 1, Iniciado);
        },
        "ID_CONTRATO", [] {});
}

// A contract title names a contract of its supplier, or one that names no supplier.
void TF_Titulo_Pagar_Detalhe::DBEdit18Exit(QObject*)
{
    // Applies the same contract types and supplier rule as the search, because the number may have
    // been typed or the supplier changed after the choice. EAbort keeps the user in the field
    // until the contract fits or is emptied.
    if (campo("ORIGEM")->AsString() != QLatin1String("T") || DBEdit18->Text().trimmed().isEmpty())
        return;
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().SetText(QStringLiteral("SELECT %1 C.ID_CONTRATO FROM QUIRA_FIN.CONTRATO C JOIN QUIRA_FIN.TIPO_CONTRATO TC ON TC.ID_TIPO_CONTRATO = "
                                   "C.ID_TIPO_CONTRATO WHERE C.ID_CONTRATO = :p_id_contrato AND TC.TIPO IN ('FO', 'DP', 'CG') "
                                   "AND (C.CODIGO_FORNECEDOR IS NULL OR C.CODIGO_FORNECEDOR = :p_fornecedor)")
                        .arg(PrgTag));
    q.ParamByName(QStringLiteral("p_id_contrato")).SetValue(campo("ID_CONTRATO")->Value());
    q.ParamByName(QStringLiteral("p_fornecedor")).SetValue(campo("CODIGO_FORNECEDOR")->Value());
    q.Open();
    if (!q.IsEmpty())
        return;
    ui::MessageDlg(s("Este contrato não pertence a este fornecedor !"), ui::mtWarning, ui::mbOKOnly);
    if (DBEdit18->CanFocus())
        DBEdit18->SetFocus();
    throw EAbort();
}

void TF_Titulo_Pagar_Detalhe::b_MatriculaClick(QObject*)
{
    // The search is limited to the courses of the title's company. The chosen enrolment key goes
    // into DOCUMENTO, and no exit action follows because no description is shown for it.
    const QString empresa = QString::number(std::llround(num(campo("CODIGO_EMPRESA")->Value())));
    pesquisa(
        dbdtDocumento,
        [&empresa] {
            return pesquisaGlobal5(
                s("SELECT %1 M.Id_Matricula \"Matricula\", M.ano \"Ano\", M.id_pessoa_matriculada \"Código\", P.Nome \"Aluno\", "
                  "M.Situacao \"Situação\" FROM quira_acad.matricula M JOIN quira_acad.serie S ON S.Id_Serie = M.Id_Serie "
                  "JOIN quira_acad.curso C ON C.id_curso = S.Id_Curso JOIN quira_acad.pessoa P ON P.id_pessoa = M.id_pessoa_matriculada "
                  "WHERE C.Codigo_Empresa = %2 ORDER BY P.Nome, M.ano")
                    .arg(PrgTag, empresa),
                1, 1, Iniciado);
        },
        "DOCUMENTO", [] {});
}

// Steps of later work.
void TF_Titulo_Pagar_Detalhe::AjustaDataEmissao()
{
    TF_Titulo_Pagar* lista = Lista();
    // The list decides, by the record in question, whether the emission date may be changed.
    // Without a list or a dataset the field stays closed.
    const bool habilitada = lista && MainTable && lista->habilitarDataEmissao(*MainTable);
    DBDateEdit1->SetEnabled(habilitada);
    DBDateEdit1->SetColor(habilitada ? ui::clWindow : ui::clBtnFace);
}

} // namespace quira
