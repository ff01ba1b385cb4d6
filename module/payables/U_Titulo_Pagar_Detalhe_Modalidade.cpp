/*
 * Edits how one payable title is paid: the paying bank decides which bank tab is shown, and the
 * payment mode decides which fields count within it. The constructor builds the controls and
 * queries, FormCreate prepares fixed pick-list statements, and FormShow takes MainTable from the
 * detail form, fills or clears the supplier's account and locks what may not change. Leaving the
 * bank field reloads leiaute_pagfor and then redraws the tabs, in that order, because the layout
 * takes part in choosing the tab. Saving goes through Grava or directly through MainTable, and
 * both paths set instrucaoGravada_. FormClose reads that flag and puts the title's observation
 * back when the form closes without a save. A separate button copies the account or the PIX key to
 * the supplier's register.
 */
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "module/forms/RecordScreenSupport.h"
#include "module/foundation/C_PesquisaGlobal.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/base/Errors.h"
#include "platform/ui/Dialogs.h"

#include <memory>

namespace quira {

// May be null: the destructor resets it when the form it points to goes away, so test it before
// use.
TF_Titulo_Pagar_Detalhe_Modalidade* F_Titulo_Pagar_Detalhe_Modalidade = nullptr;

namespace {

// Marks the SQL text of this form. It is put in through %1 right after SELECT, and in UNION ALL
// lists the first SELECT alone carries it, the others getting an empty string.
const QString TagPrg = QStringLiteral("/*PRG #6018 */");

// Decodes a literal as UTF-8. Texts with accents need this; QString::fromLatin1, used here for
// plain ASCII object names, would turn each accented letter into two wrong characters.
QString s(const char* text) { return QString::fromUtf8(text); }

// Creates a query owned by the given object, so callers hold a plain pointer and don't delete it.
// Nothing is opened here; an empty SQL text, as for Q_Grid, must be filled in before the query is
// opened.
db::Query* consulta(QObject* owner, const char* nome, const QString& sql)
{
    auto* q = new db::Query(owner);
    q->setObjectName(QString::fromLatin1(nome));
    q->SetDatabaseName(DataBaseName);
    q->SQL().SetText(sql);
    return q;
}

// Pairs a data source with its dataset. Both get the form as owner in this code, so they live
// equally long and the link doesn't dangle while the form is in use.
db::DataSource* fonte(QObject* owner, const char* nome, db::Dataset* dados)
{
    auto* d = new db::DataSource(owner);
    d->setObjectName(QString::fromLatin1(nome));
    d->SetDataSet(dados);
    return d;
}

// The social-security payment codes by the kind of identifier each asks for.
const struct {
    // Goes out as the third column of SQL_TipoDocUnb, which is also its sort key.
    const char* tipo;
    const char* nome;
    // One row of the pick list is generated per number, so adding a code here is enough to offer
    // it. The numbers are written into the SQL as quoted text.
    std::initializer_list<int> codigos;
} CodigosGps[] = {
    {"1", "DEBCAD", {1201, 3204, 4006, 6440}},
    {"2", "Referência", {6009, 6106, 6203, 6300, 8001, 8109, 8133, 8141, 8150, 8168, 8176, 8206, 8257}},
    {"3", "CNPJ", {2003, 2011, 2020, 2100, 2119, 2305, 2402, 2437, 2445, 2500, 2607, 2615, 2631, 2640, 2909,
                   2917, 3000, 4103, 4316, 5037, 5045, 5053, 5061, 5088, 5096, 5100, 5118, 5126, 5134, 6408}},
    {"6", "CEI", {2208, 2216, 2321, 2429, 2658, 2682, 2704, 2712, 2801, 2810, 3107, 6432}},
    {"7", "NIT/PIS/PASEP", {1007, 1104, 1120, 1147, 1406, 1457, 1503, 1554, 1600, 1651, 1708, 6467}},
    {"8", "NB", {6459, 9008, 9016}},
    {"9", "Número do Título de Cobrança", {4200, 4308}},
};

} // namespace

// Builds everything before any data is shown. The queries and their sources exist before the
// constroi calls, and the tab pointers are assigned after them; AbasBanco and MostraTabBanco rely
// on those pointers. Event handlers are attached last, once the controls they name have been
// created.
TF_Titulo_Pagar_Detalhe_Modalidade::TF_Titulo_Pagar_Detalhe_Modalidade(QObject* owner, db::DataSource* instrucao, db::DataSource* titulo)
    : TF_DetailGrid2(owner, QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"),
                     forms::FormClass(QStringLiteral("TF_Titulo_Pagar_Detalhe_Modalidade"), QStringLiteral("TF_DetailGrid2")))
{
    // Null when the owner is some other kind of object. The methods then fall back to
    // F_Titulo_Pagar for the title list, and FormShow leaves MainTable as it is.
    detalhe_ = dynamic_cast<TF_Titulo_Pagar_Detalhe*>(owner);
    fonteTitulo_ = titulo;
    SetCaption(QStringLiteral("Modalidade de Pagamento"));
    resize(820, 520);

    B_AtualizaCadForn = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_AtualizaCadForn"), QStringLiteral("&Atualizar Fornecedor"),
                                                QStringLiteral("Atualizar dados de conta corrente no cadastro do fornecedor"));
    B_AtualizaCadForn->SetFontBold(true);
    B_AtualizaCadForn->SetFontColor(ui::clNavy);
    B_Leitor = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Leitor"), QStringLiteral("&Leitor"), QString());

    Panel1 = new ui::TPanel(this, QStringLiteral("Panel1"));
    Panel1->SetAlign(ui::alTop);
    Panel1->SetHeight(40);
    Label1 = new ui::TLabel(Panel1, QStringLiteral("Label1"), QStringLiteral("Banco"));
    Label1->SetBounds(8, 12, 40, 14);
    DBEdit2 = new ui::TDBEdit(Panel1, QStringLiteral("DBEdit2"));
    DBEdit2->SetBounds(52, 8, 60, 22);
    DBEdit2->SetDataSource(instrucao);
    DBEdit2->SetDataField(QStringLiteral("CODIGO_BANCO_MODALIDADE"));
    SpeedButton6 = new ui::TSpeedButton(Panel1, QStringLiteral("SpeedButton6"), QStringLiteral("..."));
    SpeedButton6->SetBounds(114, 8, 22, 22);
    SpeedButton6->SetHint(QStringLiteral("Pesquisa Banco"));
    SpeedButton7 = new ui::TSpeedButton(Panel1, QStringLiteral("SpeedButton7"), QStringLiteral("+"));
    SpeedButton7->SetBounds(138, 8, 22, 22);
    SpeedButton7->SetHint(QStringLiteral("Cadastrar Bancos"));
    DBText2 = new ui::TDBText(Panel1, QStringLiteral("DBText2"));
    DBText2->SetBounds(168, 12, 400, 16);
    DBText2->SetDataSource(instrucao);
    DBText2->SetDataField(QStringLiteral("BANCO_MODALIDADE"));
    DBText2->SetFontBold(true);
    DBText2->SetFontColor(ui::clNavy);

    PageControl1 = new ui::TPageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(ui::alClient);
    PageControl1->SetFontBold(true);

    Q_Grid = consulta(this, "Q_Grid", QString());
    DS_Grid = fonte(this, "DS_Grid", Q_Grid);
    Upd_Grid = new db::UpdateSql(this);
    Upd_Grid->setObjectName(QStringLiteral("Upd_Grid"));
    // Edits in the grid are held in the query and written through Upd_Grid when applied, which is
    // why the update object is attached here.
    Q_Grid->SetCachedUpdates(true);
    Q_Grid->SetUpdateObject(Upd_Grid);
    // Abandons every insert before it starts, so the grid can change rows but never gain one.
    Q_Grid->BeforeInsert = [](db::Dataset&) { throw EAbort(); };
    Q_ParametroPerifericos = consulta(this, "Q_ParametroPerifericos", QString());
    Q_EmpresaLocal = consulta(this, "Q_EmpresaLocal",
                              QStringLiteral("SELECT %1 cgc, razao_social, tipo_pessoa FROM quira_fis.empresa WHERE codigo_empresa = :codigo_empresa").arg(TagPrg));
    Q_EmpresaLocal->ParamByName(QStringLiteral("codigo_empresa")).SetDataType(db::FieldType::Float);
    // Makes a lookup query together with its source; std::tie below unpacks the pair into two
    // members. All four statements take the same :codigo_banco parameter, which lets
    // AbreListasModalidadeBanco treat them in one loop. A statement without that parameter doesn't
    // fit here.
    auto lista = [this](const char* nome, const char* ds, const QString& sql) {
        db::Query* q = consulta(this, nome, sql);
        q->ParamByName(QStringLiteral("codigo_banco")).SetDataType(db::FieldType::Float);
        return std::pair{q, fonte(this, ds, q)};
    };
    std::tie(Q_ModalidadePagFor, DS_ModalidadePagFor) =
        lista("Q_ModalidadePagFor", "DS_ModalidadePagFor",
              QStringLiteral("SELECT modalidade_pagamento, descricao_modalidade, codigo_banco, tipo, eviar_observacao "
                             "FROM quira_fin.v_descricao_modalidade_pagto WHERE codigo_banco = :codigo_banco ORDER BY descricao_modalidade"));
    std::tie(Q_FinalidadeDocPagto, DS_FinalidadeDocPagto) =
        lista("Q_FinalidadeDocPagto", "DS_FinalidadeDocPagto",
              QStringLiteral("SELECT finalidade_doc, descricao_finalidade_doc, codigo_banco FROM quira_fin.v_finalidade_doc_pagto "
                             "WHERE codigo_banco = :codigo_banco"));
    std::tie(Q_CompTipoServicoPagto, DS_CompTipoServicoPagto) =
        lista("Q_CompTipoServicoPagto", "DS_CompTipoServicoPagto",
              QStringLiteral("SELECT comp_tipo_servico, descricao_comp_tipo_servico, codigo_banco FROM quira_fin.v_comp_tipo_servico_pagto "
                             "WHERE codigo_banco = :codigo_banco"));
    std::tie(Q_FinalidadeTedPagto, DS_FinalidadeTedPagto) =
        lista("Q_FinalidadeTedPagto", "DS_FinalidadeTedPagto",
              QStringLiteral("SELECT finalidade_ted, descricao_finalidade_ted, codigo_banco FROM quira_fin.v_finalidade_ted_pagto "
                             "WHERE codigo_banco = :codigo_banco"));

    constroi(instrucao, titulo);
    constroiCodBar(instrucao);
    constroiContasTributos(instrucao);
    constroiBancos();
    constroiPix();
    constroiBradescoAntigo();
    constroiVisoes();
    constroiPesquisasTributo();
    constroiLeitor();
    TabBrasil = C<ui::TTabSheet>("TabBrasil");
    TabSantander = C<ui::TTabSheet>("TabSantander");
    tabBanrisul = C<ui::TTabSheet>("tabBanrisul");
    TabBradesco = C<ui::TTabSheet>("TabBradesco");
    TabBradescoCNAB240 = C<ui::TTabSheet>("TabBradescoCNAB240");
    TabItau = C<ui::TTabSheet>("TabItau");
    TabReal = C<ui::TTabSheet>("TabReal");
    TabHSBC = C<ui::TTabSheet>("TabHSBC");
    TabUnibanco = C<ui::TTabSheet>("TabUnibanco");
    tabSafra = C<ui::TTabSheet>("tabSafra");
    tabSofisa = C<ui::TTabSheet>("tabSofisa");
    TabCitibank = C<ui::TTabSheet>("TabCitibank");
    TbSSicoob = C<ui::TTabSheet>("TbSSicoob");
    DBEdit1 = C<ui::TDBEdit>("DBEdit1");
    DBComboBox1 = C<ui::TDBComboBox>("DBComboBox1");

    DBEdit2->OnExit = [this](QObject* o) { DBEdit2Exit(o); };
    DBEdit2->OnKeyDown = [this](QObject* o, int& k, ui::TShiftState sh) { DBEdit2KeyDown(o, k, sh); };
    SpeedButton6->OnClick = [this](QObject* o) { SpeedButton6Click(o); };
    B_AtualizaCadForn->OnClick = [this](QObject* o) { B_AtualizaCadFornClick(o); };
    B_Leitor->SetHint(s("Possibilita configurar o Dispositivo Óptico (Leitor CodBar)"));
    B_Leitor->OnClick = [this](QObject* o) { B_LeitorClick(o); };
    PageControl1->OnChange = [this](QObject* o) { PageControl1Change(o); };
    // All these lists report to one handler, which tells them apart by control name. The name is
    // captured by value as a QString, so the handler doesn't depend on the loop variable.
    for (const char* nome : {"DBComboBox1", "DBComboBox2", "dbFormaLancamento", "dbFormaLancamentoReal", "dbFormaLancamentoUnb",
                             "dbFormaLancamentoCtb", "dbFormaLancamentoItau", "dbFormaLancamentoSantander", "DBCBFormaLancamentoBradesco"}) {
        auto* c = C<ui::TDBComboBox>(nome);
        const QString n = QString::fromLatin1(nome);
        c->OnChange = [this, n](QObject*) { FormaLancamentoChange(n); };
        if (n.startsWith(QLatin1String("DBComboBox"))) {
            // The older Bradesco and the HSBC lists are picked with the mouse only.
            c->OnKeyDown = [](QObject*, int& key, ui::TShiftState) { key = 0; };
            c->OnKeyPress = [](QObject*, QChar& key) { key = QChar(); };
        } else {
            // The remaining lists accept picked values only, so no free text reaches the payment
            // mode, while the keyboard can still move through them.
            c->SetStyle(ui::csDropDownList);
        }
    }
    C<ui::TDBComboBox>("DBCBFormaLancamentoBradesco")->SetSorted(true);
    // These lookup lists serve the banks whose modes come from the database (codes 41, 422, 637
    // and 756), the same four for which MostraTabBanco opens the list queries.
    for (const char* nome : {"DBLkC_ModalidadeSicoob", "cmbSofisaModalidade", "cmbBanrisulModalidade", "cmbSafraModalidade"}) {
        const QString n = QString::fromLatin1(nome);
        C<ui::TDBLookupComboBox>(nome)->OnChange = [this, n](QObject*) { FormaLancamentoChange(n); };
    }
}

// Clears the global only when it points to this instance. If another form has since been
// registered there, that pointer must survive this one's destruction.
TF_Titulo_Pagar_Detalhe_Modalidade::~TF_Titulo_Pagar_Detalhe_Modalidade()
{
    if (F_Titulo_Pagar_Detalhe_Modalidade == this)
        F_Titulo_Pagar_Detalhe_Modalidade = nullptr;
}

// The thirteen bank tabs, used to hide them all when a bank isn't found. MostraTabBanco holds its
// own table pairing the same tabs with bank codes, so a new bank tab has to be added in both
// places.
QList<ui::TTabSheet*> TF_Titulo_Pagar_Detalhe_Modalidade::AbasBanco() const
{
    return {TabBrasil, TabSantander, tabBanrisul, TabBradesco, TabBradescoCNAB240, TabItau, TabReal,
            TabHSBC,   TabUnibanco,  tabSafra,    tabSofisa,   TabCitibank,        TbSSicoob};
}

// Requires MainTable to be set; unlike editando it makes no null test, so it must not run before
// FormShow has assigned the table.
db::Field* TF_Titulo_Pagar_Detalhe_Modalidade::campo(const char* nome) const { return MainTable->FieldByName(QString::fromLatin1(nome)); }

// True while the row accepts new values, in edit or insert alike. Code that writes to fields asks
// this first, or calls Edit when the answer is no.
bool TF_Titulo_Pagar_Detalhe_Modalidade::editando() const
{
    return MainTable && (MainTable->State() == db::dsEdit || MainTable->State() == db::dsInsert);
}

QVariant TF_Titulo_Pagar_Detalhe_Modalidade::titulo(const char* coluna) const
{
    TF_Titulo_Pagar* lista = F_Titulo_Pagar;
    if (detalhe_ && detalhe_->Lista())
        lista = detalhe_->Lista();
    if (!lista || !lista->Q_TituloPagar->Active())
        return {};
    db::Field* f = lista->Q_TituloPagar->FindField(QString::fromLatin1(coluna));
    return f ? f->Value() : QVariant();
}

// Null when there is no source, no dataset, a closed dataset or no such column. FormShow and
// FormClose both accept that and then have no observation to keep or restore.
db::Field* TF_Titulo_Pagar_Detalhe_Modalidade::observacaoTitulo() const
{
    db::Dataset* dados = fonteTitulo_ ? fonteTitulo_->DataSet() : nullptr;
    if (!dados || !dados->Active())
        return nullptr;
    return dados->FindField(QStringLiteral("OBSERVACAO_PAGFOR"));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::FormCreate(QObject* sender)
{
    TF_DetailGrid2::FormCreate(sender);
    QStringList gps;
    for (const auto& t : CodigosGps)
        for (int c : t.codigos) {
            // The group name serves as the description, except for codes 1007 and 2100, which get
            // a fuller text. Their document type still comes from the group.
            QString descricao = s(t.nome);
            if (c == 1007)
                descricao = QStringLiteral("Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP");
            else if (c == 2100)
                descricao = QStringLiteral("Empresas em Geral CNPJ");
            // The four-argument form of arg replaces all markers in one pass, so text inserted for
            // one marker isn't searched for another. The list is still empty for the first row
            // alone, which gives that row the tag.
            gps << QStringLiteral("SELECT %1 '%2' \"Código\", '%3' \"Descrição\", '%4' \"Tipo documento\" FROM DUAL")
                       .arg(gps.isEmpty() ? TagPrg : QString(), QString::number(c), descricao, s(t.tipo));
        }
    // After UNION ALL the ORDER BY covers the whole result and can name a column by position: 3 is
    // the document type, so codes of one type stay together. Changing the column order changes the
    // sorting.
    SQL_TipoDocUnb = gps.join(QStringLiteral("\r\nUNION ALL\r\n")) + s("\r\nORDER BY 3");
    // Branch codes are kept as text so that their leading zeros survive: '001' must not become 1.
    const char* filiais[][2] = {{"001", "SÃO PAULO"},     {"003", "RIO DE JANEIRO"}, {"004", "CAMPINAS"},     {"006", "RECIFE"},
                                {"007", "SALVADOR"},      {"008", "BRASILIA"},       {"009", "BELO HORIZONTE"}, {"010", "CURITUBA"},
                                {"011", "PORTO ALEGRE"}, {"016", "RIBEIRÃO PRETO"}, {"021", "CAMPO GRANDE"}};
    QStringList f;
    for (const auto& l : filiais)
        f << s("SELECT %1 '%2' \"Código\", '%3' \"Filial\" FROM DUAL").arg(f.isEmpty() ? TagPrg : QString(), s(l[0]), s(l[1]));
    SQL_FilialCitiBank = f.join(QStringLiteral("\r\nUNION ALL\r\n"));
    // The markers stand inside quotes, so Oracle returns them as plain text instead of skipping
    // them as comments.
    SQL_Boleto = QStringLiteral("SELECT %1 '/*DESCRICAO_CAMPO*/' DESCRICAO_CAMPO, '/*VALOR_CAMPO*/' VALOR_CAMPO, "
                                "'/*NOME_CAMPO*/' NOME_CAMPO FROM DUAL").arg(TagPrg);
}

// Prepares the form for the current instruction. The order matters: table and layout first, then
// the tabs, then the supplier defaults, then the PIX clearing that may undo those defaults, and
// last the locks and the bank code to remember.
void TF_Titulo_Pagar_Detalhe_Modalidade::FormShow(QObject* sender)
{
    // The observation belongs to the title's dataset, not to MainTable, so closing without a save
    // doesn't undo a change to it. This copy, taken before anything can alter the field, is what
    // FormClose writes back.
    db::Field* observacao = observacaoTitulo();
    observacaoAoMostrar_ = observacao ? observacao->Value() : QVariant();
    instrucaoGravada_ = false;
    // 1-5
    FirstTabField = DBEdit2;
    if (detalhe_)
        MainTable = detalhe_->Q_Titulo_Modalidade;
    TF_Titulo_Pagar* lista = detalhe_ ? detalhe_->Lista() : F_Titulo_Pagar;
    // A new instruction can be started only when the list isn't working with a return
    // (utiliza_devolucao 0); with no list at all the button stays enabled.
    B_Novo->SetEnabled(!lista || lista->utiliza_devolucao == 0);
    // Has to come before MostraTabBanco, which needs the layout to choose between the two tabs of
    // bank 237.
    if (MainTable->State() == db::dsEdit)
        leiaute_pagfor = campo("LEIAUTE_PAGFOR")->AsString();
    visivel("pnlPagadorItau", false);
    MostraTabBanco();
    TF_DetailGrid2::FormShow(sender);
    // 6-9
    Q_Grid->Close();
    const QString modalidade = campo("MODALIDADE_PAGAMENTO")->AsString();
    // The two PIX modes, 45 for a key and 47 for a QR code, are left out, as is an empty field.
    // For the others the exit handler is run by hand, since showing the form doesn't leave the
    // field.
    if (modalidade != QLatin1String("45") && modalidade != QLatin1String("47") && !C<ui::TDBEdit>("DBEdit19")->Text().isEmpty())
        DBEdit19Exit(C<ui::TDBEdit>("DBEdit19"));
    // 8
    LimpaEntradasCodBar();
    if (TabBradesco->TabVisible() && leiaute_pagfor != QLatin1String("CNAB 240"))
        layoutBradescoAntigo(modalidade, LeiauteBradesco::Exibicao);
    else if (TabHSBC->TabVisible())
        layoutHSBC(modalidade);
    // 10, 11
    C<ui::TTabSheet>("TabPix")->SetTabVisible(false);
    SetarModalidadeBrasil();
    MostraFormaLancamento();
    // 12. A new instruction takes the supplier's registered account where it has none.
    if (MainTable->State() == db::dsInsert) {
        const QVariant fornecedor = titulo("CODIGO_FORNECEDOR");
        struct Coluna {
            const char* destino;
            SqlExpression origem;
        };
        // Each column is judged alone. If the row already has an agency but no account number, the
        // agency stays and only the account number is taken from the register.
        const Coluna colunas[] = {{"CODIGO_BANCO_FORNECEDOR", "codigo_banco"},
                                  {"CONTA_CORRENTE_FORNECEDOR", "conta_corrente_fornecedor"},
                                  {"DIGITO_CONTA_FORNECEDOR", "digito_conta_corrente"},
                                  {"CODIGO_AGENCIA_FORNECEDOR", "codigo_agencia"},
                                  {"DIGITO_AGENCIA_FORNECEDOR", "digito_agencia"}};
        for (const auto& [destino, origem] : colunas) {
            if (!campo(destino)->IsNull() && !campo(destino)->AsString().isEmpty())
                continue;
            // The try block is inside the loop, so a failed lookup costs one column and the next
            // ones are still attempted.
            try {
                const QVariant v = BuscaValor(SqlTable(QStringLiteral("QUIRA_MAT.FORNECEDOR")), origem,
                                              SqlColumn(QStringLiteral("Codigo_Fornecedor")), SqlCondition(), fornecedor);
                if (!v.isNull())
                    campo(destino)->SetValue(v);
            } catch (const std::exception&) {
                // The supplier's register cannot be read: the column stays as it was.
            }
        }
    }
    // 13. A PIX instruction is paid to the key or the code, not to an account.
    const QString m = campo("MODALIDADE_PAGAMENTO")->AsString();
    // Must follow the defaults above: a new instruction in mode 45 has just received the
    // registered account, and this takes it out again. Mode 47 is cleared only when an existing
    // row is edited. Each mode also drops the other's data: 45 clears the QR code, 47 clears the
    // key and its type.
    if (editando() && (m == QLatin1String("45") || (m == QLatin1String("47") && MainTable->State() == db::dsEdit))) {
        for (const char* c : {"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                              "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"})
            campo(c)->Clear();
        if (m == QLatin1String("45"))
            campo("PIX_QRCODE")->Clear();
        else {
            campo("TIPO_CHAVE")->Clear();
            campo("CHAVE_PIX")->Clear();
        }
    }
    // 14-16
    const double favorecido = titulo("CODIGO_FAVORECIDO").toDouble();
    // With a separate payee on the title, the account shown isn't necessarily the supplier's, so
    // copying it to the supplier's register is disabled.
    B_AtualizaCadForn->SetEnabled(favorecido == 0);
    AbreLeitorCodBar();
    if (favorecido > 0) {
        for (const char* b : {"SpeedButton2", "SpeedButton8", "SpeedButton29", "psqBancoBB1", "psqBancoReal1", "psqBancoUnb1", "psqBancoCtb1",
                              "psqBancoItau1", "psqBancoSantander1", "psqBancoBradesco"})
            habilita(b, false);
        static const QStringList travadas{"CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                                          "DIGITO_CONTA_FORNECEDOR", "RAZAO_SOCIAL_FAVORECIDO", "CONTA_CORRENTE_FORNECEDOR",
                                          "CNPJ_CPF_FAVORECIDO"};
        // Finds the controls by the column they are bound to, not by name, because several bank
        // tabs edit the same columns. Comparing in upper case makes the spelling of DataField
        // irrelevant. Edits that were read-only already are greyed as well.
        for (QWidget* w : findChildren<QWidget*>()) {
            if (auto* e = dynamic_cast<ui::TDBEdit*>(w)) {
                if (travadas.contains(e->DataField().toUpper()))
                    e->SetReadOnly(true);
                if (e->ReadOnly())
                    e->SetColor(ui::clBtnFace);
            } else if (auto* r = dynamic_cast<ui::TDBRadioGroup*>(w)) {
                if (r->DataField().toUpper() == QLatin1String("TIPO_PESSOA_FAVORECIDO"))
                    r->SetReadOnly(true);
            }
        }
    }
    // 17
    NovoCodBanco = campo("CODIGO_BANCO_FORNECEDOR")->AsFloat();
}

// Shows the tab for the paying bank and hides the rest. At most one condition holds: 237 with
// layout "CNAB 240" gives TabBradescoCNAB240, 237 with any other layout gives TabBradesco. Without
// an open table the code is -1, which matches nothing, so every bank tab is hidden. Callers must
// have set leiaute_pagfor beforehand.
void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabBanco()
{
    const bool aberta = MainTable && MainTable->Active();
    const int banco = aberta ? campo("CODIGO_BANCO_MODALIDADE")->AsInteger() : -1;
    const bool cnab240 = leiaute_pagfor == QLatin1String("CNAB 240");
    const QList<std::pair<ui::TTabSheet*, bool>> abas{
        {TabBrasil, banco == 1},          {TabSantander, banco == 33},  {tabBanrisul, banco == 41},
        {TabBradesco, banco == 237 && !cnab240}, {TabBradescoCNAB240, banco == 237 && cnab240},
        {TabItau, banco == 341},          {TabReal, banco == 356},      {TabHSBC, banco == 399},
        {TabUnibanco, banco == 409},      {tabSafra, banco == 422},     {tabSofisa, banco == 637},
        {TabCitibank, banco == 745},      {TbSSicoob, banco == 756},
    };
    for (const auto& [aba, mostra] : abas) {
        aba->SetTabVisible(mostra);
        if (mostra)
            PageControl1->SetActivePage(aba);
    }
    V_ModalidadePagamento.clear();
    // Only these banks read their modes from the lookup queries. It runs before
    // MostraFormaLancamento so that the lists already belong to the new bank.
    if (banco == 41 || banco == 422 || banco == 637 || banco == 756)
        AbreListasModalidadeBanco();
    MostraFormaLancamento();
}

// Reloads the four lookup lists for the current bank. Each query is closed first because a new
// parameter value takes effect only when it is opened again; otherwise the rows of the previous
// bank would remain.
void TF_Titulo_Pagar_Detalhe_Modalidade::AbreListasModalidadeBanco()
{
    for (db::Query* q : {Q_ModalidadePagFor, Q_FinalidadeDocPagto, Q_CompTipoServicoPagto, Q_FinalidadeTedPagto}) {
        q->Close();
        q->ParamByName(QStringLiteral("codigo_banco")).SetValue(campo("CODIGO_BANCO_MODALIDADE")->Value());
        q->Open();
    }
}

// F3 goes through the button's own click, so key and mouse share one path.
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit2KeyDown(QObject*, int& key, ui::TShiftState)
{
    if (key == Qt::Key_F3)
        SpeedButton6->Click();
}

// Lets the user pick a bank by name, limited to banks with REMESSA_PAGAMENTO_ELETRONICO filled in,
// the same condition DBEdit2Exit applies. Without the search form, or when no bank is chosen, the
// row stays untouched.
void TF_Titulo_Pagar_Detalhe_Modalidade::SpeedButton6Click(QObject*)
{
    if (DBEdit2->CanFocus())
        DBEdit2->SetFocus();
    if (!F_PesquisaGlobal)
        return;
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL().Assign(QStringList{s("SELECT %1 Nome \"Nome\", Codigo_Banco \"Código\" FROM Quira_Fin.Banco").arg(TagPrg),
                                                      QStringLiteral(" WHERE REMESSA_PAGAMENTO_ELETRONICO is not null and Nome like :wordsearch ")});
    // The name is the first column and the code the second; the code is what goes into the field,
    // so swapping the columns means changing this number.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant banco = F_PesquisaGlobal->Open();
    if (banco.isNull())
        return;
    // A field can be written only while its row is being edited, so a row that is merely shown is
    // put into edit first.
    if (!editando())
        MainTable->Edit();
    campo("CODIGO_BANCO_MODALIDADE")->SetValue(banco);
    // Setting the field from code doesn't leave the control, so the exit handler is called
    // directly to load names, layout and tab.
    DBEdit2Exit(DBEdit2);
}

// Reacts to a changed paying bank: settles the supplier's bank, looks up name and layout, then
// switches the tab. A code of 0 ends early, and MostraTabBanco, finding no match, hides the bank
// tabs.
void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit2Exit(QObject*)
{
    if (campo("CODIGO_BANCO_MODALIDADE")->AsInteger() == 0) {
        MostraTabBanco();
        return;
    }
    // 1. The supplier bank the instruction would take.
    if (editando()) {
        const QVariant banco = BancoFornecedorCadastrado();
        db::Field* fornecedor = campo("CODIGO_BANCO_FORNECEDOR");
        // In edit the value found replaces the one in the row; in insert it fills only a null
        // field, so a bank entered by hand is kept. A read-only field is never written.
        if (!banco.isNull() && !fornecedor->ReadOnly()
            && (MainTable->State() == db::dsEdit || fornecedor->IsNull()))
            fornecedor->SetValue(banco);
        // Comes after the code is settled, so that the credit bank's name always matches the code
        // now in the row.
        campo("BANCO_CREDITO")->SetValue(BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.BANCO")), "NOME",
                                                   SqlColumn(QStringLiteral("CODIGO_BANCO")), SqlCondition(), fornecedor->Value()));
    }
    // 2, 3
    const SqlCondition remessa(" REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL ");
    const QVariant banco = campo("CODIGO_BANCO_MODALIDADE")->Value();
    const QVariant nome = BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.BANCO")), "NOME", SqlColumn(QStringLiteral("CODIGO_BANCO")),
                                     remessa, banco);
    if (editando())
        campo("BANCO_MODALIDADE")->SetValue(nome);
    leiaute_pagfor = BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.BANCO")), "LEIAUTE_PAGFOR",
                                SqlColumn(QStringLiteral("CODIGO_BANCO")), remessa, banco)
                         .toString();
    // An empty layout covers several cases: the code doesn't exist, the bank has no electronic
    // remittance, or its layout column is blank. All end with the same message.
    if (leiaute_pagfor.trimmed().isEmpty()) {
        ui::MessageDlg(s("Banco não Localizado! Por favor, verifique!"), ui::mtError, ui::mbOKOnly);
        for (ui::TTabSheet* aba : AbasBanco())
            aba->SetTabVisible(false);
        if (DBEdit2->CanFocus())
            DBEdit2->SetFocus();
        // Stops here so that MostraTabBanco doesn't run and show a tab again; that is also why the
        // tabs were hidden explicitly above.
        throw EAbort();
    }
    // 4
    MostraTabBanco();
}

// Picks the supplier's bank in three steps: the one stored with this instruction, else the one in
// the supplier's register, else that of the entity's active account with the lowest id. MAX makes
// the first subquery give null when no row is stored, so NVL moves on. With 237 stored and 341
// registered the result is 237; with nothing stored it is 341.
QVariant TF_Titulo_Pagar_Detalhe_Modalidade::BancoFornecedorCadastrado() const
{
    return ValorConsulta(
        QStringLiteral("SELECT %1 NVL((SELECT MAX(M.CODIGO_BANCO_FORNECEDOR) FROM QUIRA_FIN.TITULO_PAGAR_MODALIDADE M "
                       "WHERE M.ID_TITULO_PAGAR_MODALIDADE = TO_NUMBER(:titulo_modalidade)), NVL(F.CODIGO_BANCO, CC.CODIGO_BANCO)) BANCO "
                       "FROM QUIRA_FIN.TITULO_PAGAR T JOIN QUIRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR "
                       "LEFT JOIN QUIRA_FIN.CONTA_CORRENTE_ENTIDADE CC ON CC.ID_CONTA_CORRENTE_ENTIDADE = "
                       "(SELECT MIN(C.ID_CONTA_CORRENTE_ENTIDADE) FROM QUIRA_FIN.CONTA_CORRENTE_ENTIDADE C "
                       "WHERE C.ID_ENTIDADE = F.ID_ENTIDADE AND C.ATIVA = 1) "
                       "WHERE T.SEQUENCIAL_TITULO_PAGAR = TO_NUMBER(:titulo)")
            .arg(TagPrg),
        {{QStringLiteral("titulo_modalidade"), campo("ID_TITULO_PAGAR_MODALIDADE")->AsString()},
         {QStringLiteral("titulo"), campo("SEQUENCIAL_TITULO_PAGAR")->AsString()}});
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PageControl1Change(QObject*) { MostraFormaLancamento(); }

// Has two ways to save. Normally the base class does it. With utiliza_devolucao equal to 1 the row
// is posted and applied here and the form closes itself. The exit handler of the key field is run
// first because a click on a toolbar button need not take the focus away from that field.
void TF_Titulo_Pagar_Detalhe_Modalidade::B_GravaClick(QObject* sender)
{
    if (campo("MODALIDADE_PAGAMENTO")->AsString() == QLatin1String("45"))
        DBM_chave_pixExit(C<ui::TDBMemo>("DBM_chave_pix"));
    TF_Titulo_Pagar* lista = detalhe_ ? detalhe_->Lista() : F_Titulo_Pagar;
    if (!lista || lista->utiliza_devolucao != 1) {
        TF_DetailGrid2::B_GravaClick(sender);
        return;
    }
    DBM_chave_pixExit(C<ui::TDBMemo>("DBM_chave_pix"));
    try {
        MainTable->Post();
        MainTable->ApplyUpdates();
        MainTable->CommitUpdates();
    } catch (...) {
        // Post may have ended the edit before ApplyUpdates failed. Going back to edit lets the
        // user correct the row, and the rethrow passes the error on.
        if (!editando())
            MainTable->Edit();
        throw;
    }
    // Must precede Close, since FormClose would otherwise take this for a cancelled edit and
    // restore the old observation.
    instrucaoGravada_ = true;
    Close();
}

// The base class goes first because it can refuse the close by setting caNone; the form then stays
// open and the observation must not be touched yet.
void TF_Titulo_Pagar_Detalhe_Modalidade::FormClose(QObject* sender, ui::TCloseAction& Action)
{
    TF_DetailGrid2::FormClose(sender, Action);
    if (Action == ui::caNone || instrucaoGravada_)
        return;
    db::Field* observacao = observacaoTitulo();
    if (!observacao)
        return;
    const QVariant agora = observacao->Value();
    // Null and empty text both convert to "", so nullness is compared separately. Null at the
    // start and "" now counts as a change and is set back to null.
    if (agora.isNull() == observacaoAoMostrar_.isNull() && agora.toString() == observacaoAoMostrar_.toString())
        return;
    db::Dataset* dados = fonteTitulo_->DataSet();
    // Only a browsing dataset needs Edit; one already in edit or insert keeps its state and its
    // other pending changes. The restored value isn't posted here.
    if (dados->State() == db::dsBrowse)
        dados->Edit();
    observacao->SetValue(observacaoAoMostrar_);
}

// Checks the PIX rules of bank 41 before the base class saves. Other banks go straight to the
// save.
void TF_Titulo_Pagar_Detalhe_Modalidade::Grava()
{
    if (campo("CODIGO_BANCO_MODALIDADE")->AsInteger() == 41) {
        const QString via = QStringLiteral("\"Transferências via PIX\"");
        // Shows the message and throws, so a failed check ends Grava at that point and callers
        // need no return after it.
        auto caixa = [](const QString& texto) {
            ui::MessageDlg(texto, ui::mtInformation, ui::mbOKOnly, s(".:: Opção Não Disponível ::."));
            throw EAbort();
        };
        const QString modalidade = campo("MODALIDADE_PAGAMENTO")->AsString();
        auto* camara = C<ui::TDBRadioGroup>("rgpBanrisulCamaraCompensacao");
        // Clearing choice 2 is reserved for PIX: with it selected, any mode other than 45 is
        // refused.
        if (camara->ItemIndex() == 2 && modalidade != QLatin1String("45"))
            caixa(s("Atenção: Somente é permitido PIX para Forma de Lançamento = ") + via);
        if (modalidade == QLatin1String("45")) {
            auto* tipo = C<ui::TDBRadioGroup>("ckb_Banrisul_tipo_chave_pix");
            const QString inicio = s("Atenção: para Forma de Lançamento = ") + via + s(" é obrigatório o campo ");
            // An index below 0 means no type is selected. Types 0 to 3 need a key, while an index
            // of 4 or more passes with the key left blank.
            if (tipo->ItemIndex() < 0)
                caixa(inicio + QStringLiteral("\"Tipo PIX\"") + s(" prenchido! Por favor verifique"));
            if (tipo->ItemIndex() < 4 && C<ui::TDBMemo>("edt_Banrisul_chave_pix")->Text().trimmed().isEmpty())
                caixa(inicio + QStringLiteral("\"CHAVE PIX\"") + s(" prenchido! Por favor verifique"));
        }
    }
    TF_DetailGrid2::Grava();
    // Reached only if the base save didn't throw, so a failed save still lets FormClose restore
    // the observation.
    instrucaoGravada_ = true;
}

// Copies payment data from the instruction to the supplier's register, after a confirmation and a
// check of rights. For PIX modes at banks 341, 237, 41 and 637 it writes the key and its type; in
// every other case, PIX at another bank included, AtualizaContaFornecedor writes the account.
void TF_Titulo_Pagar_Detalhe_Modalidade::B_AtualizaCadFornClick(QObject*)
{
    if (ui::MessageDlg(s("Confirma a atualização dos dados referente \n a banco, agência e conta-corrente no cadastro do fornecedor?"),
                       ui::mtInformation, ui::mbYesNo)
        != ui::mrYes)
        return;
    // Where a supplier is paid is a change of its register: only a user who may change records
    // may make it.
    if (NO_Update || forms::ReadUserRights().NO_Update)
        forms::RefuseOperation();
    const int banco = campo("CODIGO_BANCO_MODALIDADE")->AsInteger();
    const QString modalidade = campo("MODALIDADE_PAGAMENTO")->AsString();
    try {
        if ((banco == 341 || banco == 237 || banco == 41 || banco == 637) && (modalidade == QLatin1String("45") || modalidade == QLatin1String("47"))) {
            // Runs before the key is read, so that the test and the UPDATE below see the field as
            // the exit handler leaves it.
            DBM_chave_pixExit(C<ui::TDBMemo>("DBM_chave_pix"));
            // A QR-code payment carries no key (its pick and its showing clear it): copying the
            // empty key would erase the one the supplier's register holds.
            if (campo("CHAVE_PIX")->AsString().trimmed().isEmpty())
                return;
            // Has no owner, so the unique_ptr frees it on every way out, also when ExecSQL throws.
            auto q = std::make_unique<db::Query>();
            q->SetDatabaseName(DataBaseName);
            q->SQL().Assign({QStringLiteral("UPDATE /*PRG #6018 */ quira_mat.fornecedor "), QStringLiteral("   SET tipo_chave = :tipo_chave, "),
                             QStringLiteral("       chave_pix  = :chave_pix "), QStringLiteral(" WHERE codigo_fornecedor = :fornecedor ")});
            q->ParamByName(QStringLiteral("tipo_chave")).SetAsString(campo("TIPO_CHAVE")->AsString());
            q->ParamByName(QStringLiteral("chave_pix")).SetAsString(campo("CHAVE_PIX")->AsString());
            q->ParamByName(QStringLiteral("fornecedor")).SetAsFloat(titulo("CODIGO_FORNECEDOR").toDouble());
            q->ExecSQL();
            return;
        }
        AtualizaContaFornecedor();
    } catch (const EAbort&) {
        // An EAbort passes through unchanged, because whoever raised it has already dealt with the
        // user. Other errors are turned into one warning and then an EAbort, so this clause must
        // stay ahead of the general one.
        throw;
    } catch (const std::exception&) {
        ui::MessageDlg(s("Não foi possível atualizar os dados no cad. do forncedor!"), ui::mtWarning, ui::mbOKOnly);
        throw EAbort();
    }
}

// Overwrites bank, agency, account and both digits together, so an empty field in the instruction
// also empties the matching column of the register. It catches nothing itself;
// B_AtualizaCadFornClick handles failures.
void TF_Titulo_Pagar_Detalhe_Modalidade::AtualizaContaFornecedor()
{
    auto q = std::make_unique<db::Query>();
    q->SetDatabaseName(DataBaseName);
    q->SQL().Assign({QStringLiteral("UPDATE /*PRG #6018 */ quira_mat.fornecedor "), QStringLiteral("   SET codigo_banco = :banco, "),
                     QStringLiteral("       codigo_agencia = :agencia, "), QStringLiteral("       digito_agencia = :digito_agencia, "),
                     QStringLiteral("       conta_corrente_fornecedor = :conta, "), QStringLiteral("       digito_conta_corrente = :digito_conta "),
                     QStringLiteral(" WHERE codigo_fornecedor = :fornecedor ")});
    // Numbers as Oracle binds them: a whole number has no decimal places to write into a text column.
    auto numero = [this](const char* c) {
        if (campo(c)->IsNull())
            return QVariant();
        // A value equal to its own whole part goes out as an integer: 1234.0 is bound as 1234,
        // while 12.5 stays a double. Null is returned earlier, so it isn't written as 0.
        const double v = campo(c)->AsFloat();
        return v == double(qint64(v)) ? QVariant(qint64(v)) : QVariant(v);
    };
    q->ParamByName(QStringLiteral("banco")).SetValue(numero("CODIGO_BANCO_FORNECEDOR"));
    q->ParamByName(QStringLiteral("agencia")).SetValue(numero("CODIGO_AGENCIA_FORNECEDOR"));
    q->ParamByName(QStringLiteral("conta")).SetValue(numero("CONTA_CORRENTE_FORNECEDOR"));
    // The check digits are passed as text, without the numeric conversion, so a digit that is a
    // letter is kept.
    q->ParamByName(QStringLiteral("digito_agencia")).SetAsString(campo("DIGITO_AGENCIA_FORNECEDOR")->AsString());
    q->ParamByName(QStringLiteral("digito_conta")).SetAsString(campo("DIGITO_CONTA_FORNECEDOR")->AsString());
    q->ParamByName(QStringLiteral("fornecedor")).SetAsFloat(titulo("CODIGO_FORNECEDOR").toDouble());
    q->ExecSQL();
    // Appears only once the UPDATE has run, since an exception from ExecSQL leaves the method
    // before this line.
    ui::MessageDlg(s("Dados atualizados!"), ui::mtWarning, ui::mbOKOnly);
}

} // namespace quira
