/*
 * Collects collection instructions for unpaid receivable titles and writes them to the database on
 * confirmation. The search handlers build the statement of Q_Titulo, b_adicionaClick turns its
 * current or marked rows into rows of the in-memory Q_Instrucao, the detail dialog edits the row
 * being added, and b_confirmarClick stores the list. In normal use a title leaves the upper list
 * while it is pending, because Montar_SQL_Titulo excludes the pending keys. The devolucao flag
 * selects a second mode, in which a returns screen supplies the title statement and the amounts,
 * and confirmaDevolucao does the writing. FormCreate has to run before FormShow, and the returns
 * mode has to be prepared before the screen is shown.
 */
#include "module/receivables/U_Instrucao_Titulo.h"

#include "erp/objects/U_DevolucaoMercadoria.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/receivables/Consulta.h"
#include "module/receivables/InstrucaoCobranca.h"
#include "module/receivables/InstrucaoTitulo.h"
#include "platform/base/Errors.h"
#include "platform/base/NumberFormat.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

#include <QScopedValueRollback>
#include <cmath>

namespace quira {

using namespace receivables;
namespace M = MensagensInstrucaoTitulo;

TF_Instrucao_Titulo* F_Instrucao_Titulo = nullptr;
// Belongs to the main screen: FormCreate builds it and FormDestroy frees it and clears the
// pointer. b_adicionaClick uses it without a null test, so it must exist for as long as titles can
// be added.
TF_Instrucao_Titulo_Detalhe* F_Instrucao_Titulo_Detalhe = nullptr;

namespace {

const QString MarcaWhere = QStringLiteral("/* Clausula WHERE */");
const QString MarcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");
// The database ignores this mark, but Ordenar_Coluna looks for it and cuts the statement there, so
// that a new sort replaces the previous one. It must not occur earlier in a statement.
const QString MarcaOrderByT = QStringLiteral("/* Clausula ORDER BY T */");

// The pending list's template: one row from DUAL whose text columns are as wide as their blanks.
const QString ModeloInstrucao = QStringLiteral(
    "SELECT 0 SEQUENCIAL_TITULO_RECEBER, RPAD(' ', 30) NUMERO_TITULO, RPAD(' ', 30) NUMERO_TITULO_BANCO,"
    " SYSDATE DATA_VENCIMENTO, 0.5 VALOR, RPAD(' ', 40) FAVORECIDO, 0 CODIGO_INSTRUCAO_COBRANCA, SYSDATE DATA,"
    " 0 USUARIO, RPAD(' ', 30) COMPLEMENTO, RPAD(' ', 40) DESCRICAO_INSTRUCAO, 0 ID_ESPECIE_COBRANCA,"
    " RPAD(' ', 1024) OBSERVACAO, 0 SEQUENCIAL_CONTA_CORRENTE FROM DUAL");

ui::TLabel* rotulo(QWidget* pai, const QString& nome, const QString& texto, int left, int top, int width = 90)
{
    auto* l = new ui::TLabel(pai, nome, texto);
    l->SetBounds(left, top, width, 16);
    return l;
}

void atencao(const QString& texto, ui::TMsgDlgType tipo = ui::mtWarning)
{
    ui::MessageDlg(texto, tipo, ui::mbOKOnly, M::Atencao);
}

// Accepts null and skips a control that cannot take the focus, as with a box on a hidden panel or
// one just disabled, so callers need not know the state of the screen.
void foca(ui::TControl* c)
{
    if (c && c->CanFocus())
        c->SetFocus();
}

bool numeroValido(const QString& texto, double& valor)
{
    return tryStrToFloat(texto.trimmed(), valor);
}

} // namespace

// ---------------------------------------------------------------------------------------------

void TContaCorrente::carregaDados(double sequencial)
{
    // Loads one account with its agency and bank. The inner joins mean that an account lacking
    // either is treated as not found. The fields are read by position, so the select list and the
    // assignments below have to change together.
    Consulta c({QStringLiteral(" SELECT cc.numero_conta "), QStringLiteral("       ,cc.nome "), QStringLiteral("       ,a.codigo_banco "),
                QStringLiteral("       ,b.nome nomeBanco "), QStringLiteral("       ,a.codigo_agencia "),
                QStringLiteral("       ,a.nome nomeAgencia "), QStringLiteral("       ,cc.sequencial_conta_corrente "),
                QStringLiteral("   FROM quira_fin.conta_corrente cc "), QStringLiteral("       ,quira_fin.agencia a "),
                QStringLiteral("       ,quira_fin.banco b "), QStringLiteral("  WHERE cc.sequencial_agencia = a.sequencial_agencia "),
                QStringLiteral("    AND a.codigo_banco = b.codigo_banco "),
                QStringLiteral("    AND cc.sequencial_conta_corrente = :sequencial_conta_corrente ")});
    c[QStringLiteral("sequencial_conta_corrente")].SetAsFloat(sequencial);
    db::Query& q = c.abre();
    if (q.IsEmpty()) {
        // With no row the object returns to its defaults and keeps nothing of the account loaded
        // before. Valida_Conta_Corrente relies on that when it tests the key after loading.
        limpaDados();
        return;
    }
    sequencialContaCorrente = sequencial;
    numeroConta = q.Fields(0)->AsFloat();
    descricaoConta = q.Fields(1)->AsString();
    codigoBanco = q.Fields(2)->AsFloat();
    nomeBanco = q.Fields(3)->AsString();
    codigoAgencia = q.Fields(4)->AsString();
    nomeAgencia = q.Fields(5)->AsString();
}

// Assigning a fresh object resets members added later as well, with no list to maintain here.
void TContaCorrente::limpaDados()
{
    *this = TContaCorrente();
}

// ---------------------------------------------------------------------------------------------

namespace {

// The title list's columns from the due date on, the same in every variant of its statement.
QStringList colunasDoTitulo()
{
    // The quoted aliases are the field names used by the grid, the filter and preencheLinha, and
    // the database compares them with exact case. The last column has no trailing comma because
    // the callers append the FROM clause right after it.
    return {
        QStringLiteral("       T.Data_Vencimento \"Vencimento\","),
        QStringLiteral("       T.Valor \"Valor\","),
        QStringLiteral("       T.Codigo_Cliente \"Codigo Cliente\","),
        QStringLiteral("       T.Data_Emissao \"Data Emissão\","),
        QStringLiteral("       T.Origem \"Origem\","),
        QStringLiteral("       T.Codigo_Banco \"Codigo Banco\","),
        QStringLiteral("       T.Abatimento,"),
        QStringLiteral("       T.numero_titulo_banco,"),
        QStringLiteral("       T.sequencial_bordero \"Borderô\","),
        QStringLiteral("       QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO"),
    };
}

} // namespace

// Builds the statement for titles without a settlement date. In both decode conditions the value 0
// compares the column with itself and so does not restrict the company, while 7 would keep company
// 7 alone. A periodo other than the two known words adds no date condition, and the statement then
// has no date parameters to bind.
QStringList TF_Instrucao_Titulo::SqlTitulo(const QString& periodo)
{
    QStringList l = {
        QStringLiteral("SELECT T.Sequencial_Titulo_Receber \"Chave\","),
        QStringLiteral("       T.Numero_Titulo \"Numero\","),
        QStringLiteral("       T.Codigo_Empresa \"Codigo Empresa\","),
        QStringLiteral("       T.Codigo_Especie \"Especie\","),
        QStringLiteral("       T.Descricao_Titulo \"Favorecido\","),
    };
    l << colunasDoTitulo();
    l << QStringList{
        QStringLiteral("  FROM QUIRA_FIN.V_Titulo_Receber T"),
        QStringLiteral(" WHERE T.Data_Baixa is null"),
        QStringLiteral("   AND T.codigo_empresa = decode(:empresa,0,T.codigo_empresa,:empresa)"),
        QStringLiteral("   and t.codigo_empresa_local = decode(:codigo_empresa_local,0,t.codigo_empresa_local,:codigo_empresa_local)"),
    };
    if (periodo == QLatin1String("vencimento"))
        l << QStringLiteral("   AND T.data_vencimento between :data_inicial and :data_final");
    else if (periodo == QLatin1String("emissao"))
        l << QStringLiteral("   AND T.data_emissao between :data_inicial and :data_final");
    return l;
}

// Builds the variant for titles whose shipment has been closed and that have no instruction with
// gera_remessa = 1 yet. DISTINCT is needed because the joins pass through shipment items: an order
// with three items would otherwise list its title three times. The aliases equal those of
// SqlTitulo, so grid, filter and add work on either statement. The name is cut to 40 characters,
// the width of FAVORECIDO in the pending list's template.
QStringList TF_Instrucao_Titulo::SqlPastasFechadas()
{
    QStringList l = {
        QStringLiteral("SELECT DISTINCT T.Sequencial_Titulo_Receber \"Chave\","),
        QStringLiteral("       T.Numero_Titulo \"Numero\","),
        QStringLiteral("       T.Codigo_Empresa \"Codigo Empresa\","),
        QStringLiteral("       E.Codigo_Especie \"Especie\","),
        QStringLiteral("       SUBSTR(QUIRA_FIN.DESCRICAO_TITULO_RECEBER(T.SEQUENCIAL_TITULO_RECEBER), 1, 40) \"Favorecido\","),
    };
    l << colunasDoTitulo();
    l << QStringList{
        QStringLiteral("  FROM QUIRA_FIN.Titulo_Receber T"),
        QStringLiteral("  JOIN QUIRA_FIN.Relacionamento_Titulo_Receber R ON R.sequencial_titulo_receber = T.sequencial_titulo_receber"),
        QStringLiteral("  JOIN QUIRA_VEN.Item_Romaneio IR ON IR.sequencial_pedido = R.sequencial_pedido"),
        QStringLiteral("  JOIN QUIRA_VEN.Romaneio RO ON RO.sequencial_romaneio = IR.sequencial_romaneio"),
        QStringLiteral("  JOIN QUIRA_FIN.Especie_Titulo E ON E.sequencial_especie_titulo = T.sequencial_especie_titulo"),
        QStringLiteral("  JOIN QUIRA_FIN.Especie_Cobranca EC ON EC.id_especie_cobranca = T.id_especie_cobranca"),
        QStringLiteral(" WHERE T.Data_Baixa is null"),
        QStringLiteral("   AND RO.data_baixa is not null"),
        QStringLiteral("   AND E.remessa_bancaria          = 1"),
        QStringLiteral("   AND EC.tipo = 'CO'"),
        QStringLiteral("   AND T.codigo_empresa = decode(:empresa,0,T.codigo_empresa,:empresa)"),
        QStringLiteral("   and t.codigo_empresa_local = decode(:codigo_empresa_local,0,t.codigo_empresa_local,:codigo_empresa_local)"),
        QStringLiteral("   AND NOT EXISTS (SELECT 1 FROM QUIRA_FIN.Instrucao_Titulo I, QUIRA_FIN.Instrucao_Cobranca IC"),
        QStringLiteral("                    WHERE I.sequencial_titulo_receber = T.sequencial_titulo_receber"),
        QStringLiteral("                      AND IC.codigo_instrucao_cobranca = I.codigo_instrucao_cobranca"),
        QStringLiteral("                      AND IC.gera_remessa = 1)"),
    };
    return l;
}

TF_Instrucao_Titulo::TF_Instrucao_Titulo(QObject* owner)
    : TF_Single_Form(owner, QStringLiteral("F_Instrucao_Titulo"), QStringLiteral("TF_Instrucao_Titulo"))
{
    SetCaption(QStringLiteral("Instruções"));
    resize(900, 640);

    b_confirmar = forms::AddToolBarButton(ToolBar1, QStringLiteral("b_confirmar"), QStringLiteral("&Confirmar"),
                                          QStringLiteral("Confirmar operação"));

    Q_Titulo = new db::Query(this);
    Q_Titulo->setObjectName(QStringLiteral("Q_Titulo"));
    Q_Titulo->SetDatabaseName(DataBaseName);
    // FormCreate saves this text as sql_anterior_titulo, which is both the list at opening and the
    // base of a search with no box ticked.
    Q_Titulo->SQL().Assign(SqlTitulo());
    DS_Titulo = new db::DataSource(this);
    DS_Titulo->SetDataSet(Q_Titulo);
    Q_Auxiliar = new db::Query(this);
    Q_Auxiliar->setObjectName(QStringLiteral("Q_Auxiliar"));
    Q_Auxiliar->SetDatabaseName(DataBaseName);
    Q_Empresa = new db::Query(this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    Q_Empresa->SetDatabaseName(DataBaseName);
    // The added row with key 0 stands for all companies and fits the decode conditions of the
    // title statements, where 0 does not restrict. The other rows are limited to the companies the
    // user has permission for.
    Q_Empresa->SQL().Assign({QStringLiteral("select * from("), QStringLiteral("select codigo_empresa,"),
                             QStringLiteral("'('||to_char(codigo_empresa,'09')||') '||razao_social razao_social"),
                             QStringLiteral("from quira_fis.empresa empresa"),
                             QStringLiteral("where QUIRA.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA)=1"), QStringLiteral("union all"),
                             QStringLiteral("select 0, '<Todas>' from dual"), QStringLiteral(") order by razao_social")});
    DS_Empresa = new db::DataSource(this);
    DS_Empresa->SetDataSet(Q_Empresa);
    Q_Parametro = new db::Query(this);
    Q_Parametro->setObjectName(QStringLiteral("Q_Parametro"));
    Q_Parametro->SetDatabaseName(DataBaseName);
    Q_Parametro->SQL().Assign({QStringLiteral("select codigo_instrucao_cobranca"), QStringLiteral("  from quira_fin.parametros"),
                               QStringLiteral("where codigo_empresa = :codigo_empresa")});
    Q_Parametros_Financeiro = new db::Query(this);
    Q_Parametros_Financeiro->setObjectName(QStringLiteral("Q_Parametros_Financeiro"));
    Q_Parametros_Financeiro->SetDatabaseName(DataBaseName);
    // ColunaInstrucaoDevolucao returns the name of one of these columns, and
    // PropoeInstrucaoDevolucao reads the instruction code from it. FormShow opens this query in
    // returns mode only.
    Q_Parametros_Financeiro->SQL().Assign(
        {QStringLiteral("select codigo_instrucao_parcial, codigo_instrucao_integral, instrucao_parcial_deposito, instrucao_integral_deposito, "
                        "classificacao_sem_envio, classificacao_com_envio, devolucao_outra_venda_c_envio, devolucao_outra_venda_s_envio"),
         QStringLiteral("  from quira_fin.parametros p"), QStringLiteral("where codigo_empresa = :codigo_empresa")});
    Q_Instrucao = new db::MemoryDataset(this);
    Q_Instrucao->setObjectName(QStringLiteral("Q_Instrucao"));
    DS_Instrucao = new db::DataSource(this);
    DS_Instrucao->SetDataSet(Q_Instrucao);

    // Instruction panel.
    pnlInstrucao = new ui::TPanel(this, QStringLiteral("pnlInstrucao"));
    pnlInstrucao->SetAlign(ui::alTop);
    pnlInstrucao->SetHeight(52);
    rotulo(pnlInstrucao, QStringLiteral("Label1"), QStringLiteral("Ins&trução"), 8, 4);
    Edit_Instrucao = new ui::TEdit(pnlInstrucao, QStringLiteral("Edit_Instrucao"));
    Edit_Instrucao->SetBounds(8, 22, 60, 22);
    b_instrucao = new ui::TSpeedButton(pnlInstrucao, QStringLiteral("b_instrucao"), QStringLiteral("..."));
    b_instrucao->SetBounds(70, 22, 22, 22);
    Lb_Instrucao = rotulo(pnlInstrucao, QStringLiteral("Lb_Instrucao"), M::Nenhum, 96, 26, 280);
    Lb_Instrucao->SetFontBold(true);
    rotulo(pnlInstrucao, QStringLiteral("Label2"), QStringLiteral("Espécie Co&brança"), 400, 4, 120);
    Edit_Especie = new ui::TEdit(pnlInstrucao, QStringLiteral("Edit_Especie"));
    Edit_Especie->SetBounds(400, 22, 60, 22);
    b_especie = new ui::TSpeedButton(pnlInstrucao, QStringLiteral("b_especie"), QStringLiteral("..."));
    b_especie->SetBounds(462, 22, 22, 22);
    Lb_Especie = rotulo(pnlInstrucao, QStringLiteral("Lb_Especie"), M::Nenhum, 488, 26, 300);
    Lb_Especie->SetFontBold(true);

    // Account panel of a species change to bank collection.
    pnlContaCorrente = new ui::TPanel(this, QStringLiteral("pnlContaCorrente"));
    pnlContaCorrente->SetAlign(ui::alTop);
    pnlContaCorrente->SetHeight(52);
    // Whether this panel is visible is a state that other code reads: the local company limits the
    // title list, b_adicionaClick demands an account and preencheLinha stores one only while it is
    // shown.
    pnlContaCorrente->SetVisible(false);
    rotulo(pnlContaCorrente, QStringLiteral("Label3"), QStringLiteral("Local "), 8, 4);
    EdtEmpresaLocal = new ui::TEdit(pnlContaCorrente, QStringLiteral("EdtEmpresaLocal"));
    EdtEmpresaLocal->SetBounds(8, 22, 50, 22);
    b_pesquisaEmpresaLocal = new ui::TSpeedButton(pnlContaCorrente, QStringLiteral("b_pesquisaEmpresaLocal"), QStringLiteral("..."));
    b_pesquisaEmpresaLocal->SetBounds(60, 22, 22, 22);
    lblDescricaoEmpresaLocal = rotulo(pnlContaCorrente, QStringLiteral("lblDescricaoEmpresaLocal"), {}, 86, 26, 200);
    rotulo(pnlContaCorrente, QStringLiteral("Label4"), QStringLiteral("Conta Corrente "), 300, 4, 120);
    EdtContaCorrente = new ui::TEdit(pnlContaCorrente, QStringLiteral("EdtContaCorrente"));
    EdtContaCorrente->SetBounds(300, 22, 80, 22);
    b_pesquisaContaCorrente = new ui::TSpeedButton(pnlContaCorrente, QStringLiteral("b_pesquisaContaCorrente"), QStringLiteral("..."));
    b_pesquisaContaCorrente->SetBounds(382, 22, 22, 22);
    lblDescricaoContaCorrente = rotulo(pnlContaCorrente, QStringLiteral("lblDescricaoContaCorrente"), {}, 408, 26, 160);
    lblDescricaoBanco = rotulo(pnlContaCorrente, QStringLiteral("lblDescricaoBanco"), QStringLiteral("Banco"), 580, 6, 300);
    lblDescricaoAgencia = rotulo(pnlContaCorrente, QStringLiteral("lblDescricaoAgencia"), QStringLiteral("Agência"), 580, 28, 300);

    // Titles.
    GroupBox1 = new ui::TGroupBox(this, QStringLiteral("GroupBox1"), QStringLiteral(" Títulos "));
    GroupBox1->SetAlign(ui::alClient);
    rotulo(GroupBox1, QStringLiteral("Label7"), QStringLiteral("E&mpresa"), 8, 16);
    DBLookupComboBox1 = new ui::TDBLookupComboBox(GroupBox1, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetBounds(8, 32, 300, 22);
    DBLookupComboBox1->SetListSource(DS_Empresa);
    DBLookupComboBox1->SetKeyField(QStringLiteral("CODIGO_EMPRESA"));
    DBLookupComboBox1->SetListField(QStringLiteral("RAZAO_SOCIAL"));
    CheckBox1 = new ui::TCheckBox(GroupBox1, QStringLiteral("CheckBox1"), QStringLiteral("Período"));
    CheckBox1->SetBounds(320, 32, 70, 20);
    DateEdit1 = new ui::TDateEdit(GroupBox1, QStringLiteral("DateEdit1"));
    DateEdit1->SetBounds(392, 32, 100, 22);
    DateEdit2 = new ui::TDateEdit(GroupBox1, QStringLiteral("DateEdit2"));
    DateEdit2->SetBounds(496, 32, 100, 22);
    RadioVencimento = new ui::TRadioButton(GroupBox1, QStringLiteral("RadioVencimento"), QStringLiteral("Vencimento"));
    RadioVencimento->SetBounds(600, 24, 100, 18);
    RadioVencimento->setChecked(true);
    RadioEmissao = new ui::TRadioButton(GroupBox1, QStringLiteral("RadioEmissao"), QStringLiteral("Emissão"));
    RadioEmissao->SetBounds(600, 42, 100, 18);
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{DateEdit1, DateEdit2, RadioVencimento, RadioEmissao})
        c->SetVisible(false);
    CheckBox2 = new ui::TCheckBox(GroupBox1, QStringLiteral("CheckBox2"), QStringLiteral("Todos os Títulos de Pastas Fechadas"));
    CheckBox2->SetBounds(320, 12, 230, 18);
    cbEspecie = new ui::TCheckBox(GroupBox1, QStringLiteral("cbEspecie"), QStringLiteral("Espécie"));
    cbEspecie->SetBounds(560, 12, 70, 18);
    edEspecie = new ui::TEdit(GroupBox1, QStringLiteral("edEspecie"));
    edEspecie->SetCharCase(ui::ecUpperCase);
    edEspecie->SetBounds(632, 10, 50, 22);
    SpeedButton1 = new ui::TSpeedButton(GroupBox1, QStringLiteral("SpeedButton1"), QStringLiteral("..."));
    SpeedButton1->SetBounds(684, 10, 22, 22);
    lblEspecieTitulo = rotulo(GroupBox1, QStringLiteral("lblEspecieTitulo"), {}, 710, 14, 160);
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{cbEspecie, edEspecie, SpeedButton1, lblEspecieTitulo})
        c->SetVisible(false);
    ComboBox1 = new ui::TComboBox(GroupBox1, QStringLiteral("ComboBox1"));
    ComboBox1->SetStyle(ui::csDropDownList);
    ComboBox1->SetBounds(8, 62, 150, 22);
    ComboBox2 = new ui::TComboBox(GroupBox1, QStringLiteral("ComboBox2"));
    ComboBox2->SetStyle(ui::csDropDownList);
    ComboBox2->SetItems(OperadoresPesquisa());
    ComboBox2->SetBounds(162, 62, 90, 22);
    Word_Search = new ui::TEdit(GroupBox1, QStringLiteral("Word_Search"));
    Word_Search->SetCharCase(ui::ecUpperCase);
    Word_Search->SetBounds(256, 62, 200, 22);
    B_Pesquisa = new ui::TButton(GroupBox1, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"));
    B_Pesquisa->SetBounds(460, 60, 90, 26);
    SpeedButton2 = new ui::TButton(GroupBox1, QStringLiteral("SpeedButton2"), QStringLiteral("Pesquisar e &Incluir"));
    SpeedButton2->SetBounds(554, 60, 130, 26);
    b_seleciona = new ui::TButton(GroupBox1, QStringLiteral("b_seleciona"), QStringLiteral("Selecionar &Todos"));
    b_seleciona->SetBounds(688, 60, 120, 26);
    RadioMaiuscula = new ui::TRadioButton(GroupBox1, QStringLiteral("RadioMaiuscula"), QStringLiteral("&Maiúsculas"));
    RadioMaiuscula->SetBounds(8, 88, 100, 18);
    RadioMinuscula = new ui::TRadioButton(GroupBox1, QStringLiteral("RadioMinuscula"), QStringLiteral("Mi&núsculas"));
    RadioMinuscula->SetBounds(112, 88, 100, 18);
    RadioIdentico = new ui::TRadioButton(GroupBox1, QStringLiteral("RadioIdentico"), QStringLiteral("&Idêntico"));
    RadioIdentico->SetBounds(216, 88, 100, 18);

    DBGrid1 = new ui::grid::TDBGrid(GroupBox1, QStringLiteral("DBGrid1"));
    DBGrid1->SetBounds(8, 110, 870, 200);
    DBGrid1->SetDataSource(DS_Titulo);
    DBGrid1->SetReadOnly(true);
    // Several rows can be marked here, and b_adicionaClick chooses its path by their number. The
    // pending grid below has no multiple selection, as b_removeClick deletes just the current row.
    DBGrid1->SetOptions((ui::grid::DefaultDBGridOptions & ~ui::grid::dgEditing) | ui::grid::dgMultiSelect | ui::grid::dgRowSelect);
    // Each pair is a heading and the field under it. The field names have to agree with the
    // aliases in SqlTitulo and SqlPastasFechadas, otherwise a column finds no data.
    static const std::pair<const char*, const char*> colunasTitulo[] = {
        {"Empresa", "Codigo Empresa"}, {"Chave", "Chave"}, {"Esp.", "Especie"}, {"Número", "Numero"},
        {"No Titulo Banco", "NUMERO_TITULO_BANCO"}, {"Favorecido", "Favorecido"}, {"Vencimento", "Vencimento"}, {"Valor", "Valor"}};
    for (const auto& [titulo, campo] : colunasTitulo) {
        ui::grid::TColumn* c = DBGrid1->Columns().Add();
        c->SetFieldName(QString::fromUtf8(campo));
        c->Title().SetCaption(QString::fromUtf8(titulo));
    }
    b_adiciona = new ui::TButton(GroupBox1, QStringLiteral("b_adiciona"), QStringLiteral("&Adiciona"));
    b_adiciona->SetBounds(8, 314, 90, 26);
    b_remove = new ui::TButton(GroupBox1, QStringLiteral("b_remove"), QStringLiteral("&Remove"));
    b_remove->SetBounds(102, 314, 90, 26);

    GroupBox2 = new ui::TGroupBox(GroupBox1, QStringLiteral("GroupBox2"), QStringLiteral("Instruções"));
    GroupBox2->SetBounds(8, 344, 870, 170);
    DBGrid2 = new ui::grid::TDBGrid(GroupBox2, QStringLiteral("DBGrid2"));
    DBGrid2->SetBounds(8, 18, 854, 120);
    DBGrid2->SetDataSource(DS_Instrucao);
    DBGrid2->SetReadOnly(true);
    DBGrid2->SetOptions((ui::grid::DefaultDBGridOptions & ~ui::grid::dgEditing) | ui::grid::dgRowSelect);
    static const std::pair<const char*, const char*> colunasPendentes[] = {
        {"Chave", "SEQUENCIAL_TITULO_RECEBER"}, {"Número", "NUMERO_TITULO"}, {"No Título Banco", "NUMERO_TITULO_BANCO"},
        {"Vencimento", "DATA_VENCIMENTO"}, {"Valor", "VALOR"}, {"Instrução", "DESCRICAO_INSTRUCAO"},
        {"Complemento", "COMPLEMENTO"}, {"Observação", "OBSERVACAO"}};
    for (const auto& [titulo, campo] : colunasPendentes) {
        ui::grid::TColumn* c = DBGrid2->Columns().Add();
        c->SetFieldName(QString::fromUtf8(campo));
        c->Title().SetCaption(QString::fromUtf8(titulo));
    }
    Label5 = rotulo(GroupBox2, QStringLiteral("Label5"), QStringLiteral("Total"), 680, 144, 40);
    Label6 = rotulo(GroupBox2, QStringLiteral("Label6"), QStringLiteral("0,00"), 724, 144, 130);

    Edit_Instrucao->OnExit = [this](QObject* s) { Edit_InstrucaoExit(s); };
    b_instrucao->OnClick = [this](QObject* s) { b_instrucaoClick(s); };
    Edit_Especie->OnExit = [this](QObject* s) { Edit_EspecieExit(s); };
    b_especie->OnClick = [this](QObject* s) { b_especieClick(s); };
    EdtEmpresaLocal->OnExit = [this](QObject* s) { EdtEmpresaLocalExit(s); };
    b_pesquisaEmpresaLocal->OnClick = [this](QObject*) { Valida_Empresa_Local(true); };
    EdtContaCorrente->OnExit = [this](QObject* s) { EdtContaCorrenteExit(s); };
    b_pesquisaContaCorrente->OnClick = [this](QObject*) { Valida_Conta_Corrente(true); };
    B_Pesquisa->OnClick = [this](QObject* s) { B_PesquisaClick(s); };
    SpeedButton2->OnClick = [this](QObject* s) { SpeedButton2Click(s); };
    b_seleciona->OnClick = [this](QObject* s) { b_selecionaClick(s); };
    DBGrid1->OnTitleClick = [this](ui::grid::TColumn* c) { DBGrid1TitleClick(c); };
    CheckBox1->OnClick = [this](QObject* s) { CheckBox1Click(s); };
    CheckBox2->OnClick = [this](QObject* s) { CheckBox2Click(s); };
    cbEspecie->OnClick = [this](QObject* s) { cbEspecieClick(s); };
    SpeedButton1->OnClick = [this](QObject* s) { SpeedButton1Click(s); };
    edEspecie->OnExit = [this](QObject* s) { edEspecieExit(s); };
    b_adiciona->OnClick = [this](QObject* s) { b_adicionaClick(s); };
    b_remove->OnClick = [this](QObject* s) { b_removeClick(s); };
    b_confirmar->OnClick = [this](QObject* s) { b_confirmarClick(s); };
    OnCloseQuery = [this](QObject* s, bool& podeFechar) { FormCloseQuery(s, podeFechar); };
    PopupMenu1 = new ui::TPopupMenu(this, QStringLiteral("PopupMenu1"));
    Adiciona1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"), ui::ShortCut(Qt::Key_Insert));
    Adiciona1->OnClick = [this](QObject* s) { Adiciona1Click(s); };
    DBGrid1->SetPopupMenu(PopupMenu1);
    PopupMenu2 = new ui::TPopupMenu(this, QStringLiteral("PopupMenu2"));
    Remove1 = new ui::TMenuItem(PopupMenu2, QStringLiteral("Remove1"), QStringLiteral("&Remove"),
                                ui::ShortCut(Qt::Key_Delete, Qt::ControlModifier));
    Remove1->OnClick = [this](QObject* s) { Remove1Click(s); };
    DBGrid2->SetPopupMenu(PopupMenu2);
    // F3 in a box clicks its lookup button while that button is enabled.
    for (auto [caixa, botao] : {std::pair{Edit_Instrucao, b_instrucao}, std::pair{Edit_Especie, b_especie},
                                std::pair{edEspecie, SpeedButton1}, std::pair{EdtEmpresaLocal, b_pesquisaEmpresaLocal},
                                std::pair{EdtContaCorrente, b_pesquisaContaCorrente}}) {
        // The button is captured by value because the loop variables end with each turn, while the
        // handler lives on with the box.
        caixa->OnKeyDown = [botao](QObject*, int& key, ui::TShiftState) {
            if (key == Qt::Key_F3 && botao->Enabled())
                botao->Click();
        };
    }
    // Runs before each opening of both title queries and is the place where codigo_empresa_local
    // gets its value; ligaParametros leaves that parameter alone. A hidden panel or an empty box
    // gives 0, which does not restrict. The parameter is looked up first because a statement taken
    // from the returns screen need not contain it. The cast holds because the hook is assigned to
    // Query objects only.
    const auto antesDeAbrir = [this](db::Dataset& d) {
        auto& q = static_cast<db::Query&>(d);
        if (q.GetParams().FindParam(QStringLiteral("codigo_empresa_local"))) {
            double local = 0;
            if (pnlContaCorrente->Visible() && !EdtEmpresaLocal->Text().trimmed().isEmpty())
                numeroValido(EdtEmpresaLocal->Text(), local);
            q.ParamByName(QStringLiteral("codigo_empresa_local")).SetAsFloat(local);
        }
    };
    Q_Titulo->BeforeOpen = antesDeAbrir;
    Q_Auxiliar->BeforeOpen = antesDeAbrir;
    // Runs after each opening, so the amount format and the state of the add button follow every
    // new statement. FindField is used so that a statement without this column still opens.
    Q_Titulo->AfterOpen = [this](db::Dataset& d) {
        if (db::Field* f = d.FindField(QStringLiteral("Valor")))
            f->SetDisplayFormat(QStringLiteral(",0.00"));
        b_adiciona->SetEnabled(!d.IsEmpty());
    };
}

TF_Instrucao_Titulo::~TF_Instrucao_Titulo()
{
    // The handler must not be called while the object is being torn down, when members it uses may
    // already be gone.
    OnDestroy = nullptr;
    // The global is cleared only when it points to this object, so destroying another instance
    // does not disconnect the one in use.
    if (F_Instrucao_Titulo == this)
        F_Instrucao_Titulo = nullptr;
}

db::Field* TF_Instrucao_Titulo::pendente(const char* nome) const
{
    return Q_Instrucao->FieldByName(QLatin1String(nome));
}

// Reads the title the list cursor stands on. What preencheLinha copies thus depends on where the
// caller has moved Q_Titulo.
db::Field* TF_Instrucao_Titulo::titulo(const char* nome) const
{
    return Q_Titulo->FieldByName(QString::fromUtf8(nome));
}

namespace {

// The host's returns screen, read each time a step needs it: only the host sets its items.
TF_DevolucaoMercadoria& devolucaoHost()
{
    if (!F_DevolucaoMercadoria)
        throw Exception(QStringLiteral("A tela de devolução de produtos não está aberta."));
    return *F_DevolucaoMercadoria;
}

// A missing or closed query, an empty result, an absent column and a null all come out as 0. A
// total the returns screen has not loaded therefore takes part in the calculations as 0 and raises
// no error.
double numeroDe(db::Query* q, const QString& coluna)
{
    if (!q || !q->Active() || q->IsEmpty())
        return 0;
    db::Field* f = q->FindField(coluna);
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

QString textoDe(db::Query* q, const QString& coluna)
{
    if (!q || !q->Active() || q->IsEmpty())
        return {};
    db::Field* f = q->FindField(coluna);
    return f ? f->AsString() : QString();
}

// Appended as plain text to the returns statement, which must therefore use the alias T and end
// inside its WHERE conditions. List 5 receives the titles as confirmaDevolucao writes them, and
// FormShow empties it.
const QString LinhaConfirmados =
    QStringLiteral("AND T.SEQUENCIAL_TITULO_RECEBER NOT IN(SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 5)");

} // namespace

// Proposes the instruction code for a return. The chosen species tells whether its collection is
// electronic, this and the host's choices pick a parameter column, and the column holds the code.
// Edit_EspecieExit calls it after a species was accepted. If the species is no number or does not
// exist, or no column applies, the code already in the box stays.
void TF_Instrucao_Titulo::PropoeInstrucaoDevolucao()
{
    double id = 0;
    if (!numeroValido(Edit_Especie->Text().trimmed(), id))
        return;
    Consulta c({QStringLiteral(" select cobranca_eletronica from quira_fin.especie_cobranca "),
                QStringLiteral("  where id_especie_cobranca = :id_especie_cobranca ")});
    c[QStringLiteral("id_especie_cobranca")].SetAsFloat(id);
    db::Query& q = c.abre();
    if (q.IsEmpty())
        return;
    // A null flag counts as not electronic.
    const bool eletronica = !q.Fields(0)->IsNull() && q.Fields(0)->AsFloat() == 1;
    TF_DevolucaoMercadoria& host = devolucaoHost();
    const QString coluna = receivables::ColunaInstrucaoDevolucao(eletronica, host.AdrockRadioGroup1->ItemIndex(),
                                                                 host.AdrockRadioGroup2->ItemIndex() == 1, host.CheckBox1->Checked());
    if (coluna.isEmpty())
        return;
    const QString codigo = textoDe(Q_Parametros_Financeiro, coluna);
    // A parameter without a value empties the box, and the description is then looked up with a
    // null key.
    Edit_Instrucao->SetText(codigo);
    const QVariant descricao = BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.INSTRUCAO_COBRANCA")), "DESCRICAO",
                                          SqlColumn(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA")), SqlCondition(),
                                          codigo.isEmpty() ? QVariant() : QVariant(codigo.toDouble()));
    Lb_Instrucao->SetCaption(descricao.toString());
}

// Before closing in returns mode, compares the instructions stored for the order with the total of
// the return. The comparison is limited to complete returns of a single, ungrouped order, of the
// two types named below and with a composition other than O; in the remaining cases the screen
// closes unchecked.
void TF_Instrucao_Titulo::FormCloseQuery(QObject*, bool& podeFechar)
{
    if (!devolucao)
        return;
    TF_DevolucaoMercadoria& host = devolucaoHost();
    const int tipo = host.AdrockRadioGroup1->ItemIndex();
    const bool integral = host.AdrockRadioGroup2->ItemIndex() == 1;
    const QString composicao = textoDe(host.Q_Representante, QStringLiteral("COMPOSICAO"));
    if (host.v_PedidoAgrupado != 0 || (tipo != receivables::DevDevolucao && tipo != receivables::DevRefaturamento) || !integral
        || composicao == QLatin1String("O"))
        return;
    // The amounts come from the database, so rows still pending on the screen do not count. The
    // complement is a text column, hence the conversion, and the sum takes in just the code set
    // for complete returns. With no such instruction the sum is null and is read as 0.
    Consulta c({QStringLiteral("select sum(to_number(i.complemento)) valor "), QStringLiteral(" from quira_fin.instrucao_titulo i,"),
                QStringLiteral("      quira_fin.relacionamento_titulo_receber r"),
                QStringLiteral("where i.sequencial_titulo_receber = r.sequencial_titulo_receber"),
                QStringLiteral("  and i.codigo_instrucao_cobranca = :codigo_instrucao_cobranca"),
                QStringLiteral("  and r.sequencial_pedido = :sequencial_pedido")});
    c[QStringLiteral("codigo_instrucao_cobranca")].SetAsFloat(numeroDe(host.Q_Parametros, QStringLiteral("codigo_instrucao_integral")));
    c[QStringLiteral("sequencial_pedido")].SetAsFloat(host.v_PedidoDevolvido);
    db::Query& q = c.abre();
    const double soma = q.IsEmpty() || q.Fields(0)->IsNull() ? 0 : q.Fields(0)->AsFloat();
    // For example, stored texts that add up to 0.30000000000000004 and a total of 0.30 both give
    // 30 cents and let the screen close.
    const double total = numeroDe(host.Q_WorkItemPedido, QStringLiteral("TOTAL_DESCONTO"));
    // Amounts compared to the cent: the sum of texts read back carries binary noise.
    if (std::llround(soma * 100) == std::llround(total * 100))
        return;
    const QString formato = QStringLiteral("###,###,##0.00");
    const QString pergunta = QStringLiteral("Valor da Instrução (R$ ") + formatFloat(formato, soma)
                             + QStringLiteral(") não confere com o Valor Total da Devolução (R$ ") + formatFloat(formato, total)
                             + QStringLiteral("). Deseja Continuar!");
    // Yes closes the screen despite the difference. Any other answer takes back the instructions
    // written during this showing and keeps the screen open for another try.
    if (ui::MessageDlg(pergunta, ui::mtInformation, ui::mbYesNo) == ui::mrYes)
        return;
    // Only what this showing wrote, and only while the bank has none of it: an older instruction
    // of the order, or one already sent, stays.
    inseridas_.RemoveDoPedido(host.v_PedidoDevolvido);
    podeFechar = false;
}

// Runs once, before the first showing. The title statement is saved before any search can change
// it, and the pending list gets its fields before FormShow creates the empty dataset from them.
void TF_Instrucao_Titulo::FormCreate(QObject* sender)
{
    TF_Single_Form::FormCreate(sender);
    sql_anterior_titulo = Q_Titulo->SQL().Text();
    sql_apos_pesquisa = sql_anterior_titulo;
    db::Database* base = db::Database::find(DataBaseName);
    if (!base)
        throw Exception(QStringLiteral("Banco de dados não conectado."));
    // Column types and widths come from the template statement, which is why a database connection
    // is required here. A new pending column has to be added to the template first, as pendente()
    // finds its fields by name.
    Q_Instrucao->CreateFieldsFromTemplate(*base, ModeloInstrucao);
    F_Instrucao_Titulo_Detalhe = new TF_Instrucao_Titulo_Detalhe(this, *this);
    Q_Empresa->Open();
    // Selects the row for all companies, which is in the list only after Q_Empresa has been
    // opened.
    DBLookupComboBox1->SetKeyValue(0);
}

// Resets the screen each time it is shown. In returns mode the title list and the instruction
// caption are left alone, because PreparaInstrucaoDevolucao has set them just before and they
// would be lost.
void TF_Instrucao_Titulo::FormShow(QObject* sender)
{
    TF_Single_Form::FormShow(sender);
    filtro_pesquisar_incluir.clear();
    pnlContaCorrente->SetVisible(false);
    // Keys left in these lists by an earlier showing would act on the new one: list 0 says which
    // titles search-and-include shows, list 5 which confirmed titles a return leaves out.
    LimpaClausulaIn(0);
    LimpaClausulaIn(5);
    if (!devolucao)
        Lb_Instrucao->SetCaption(M::Nenhum);
    Lb_Especie->SetCaption(M::Nenhum);
    if (!devolucao) {
        Q_Titulo->Close();
        Q_Titulo->SQL().SetText(sql_anterior_titulo);
        const QVariant empresa = DBLookupComboBox1->KeyValue();
        Q_Titulo->ParamByName(QStringLiteral("empresa")).SetAsFloat(empresa.isNull() ? 0 : empresa.toDouble());
        Q_Titulo->Open();
    }
    QStringList colunas;
    if (Q_Titulo->Active())
        colunas = Q_Titulo->FieldNames();
    ComboBox1->SetItems(colunas);
    // Position 4 is the fifth column, Favorecido in SqlTitulo, so a search looks for the name by
    // default. A statement with fewer columns falls back to its first.
    ComboBox1->SetItemIndex(colunas.size() > 4 ? 4 : 0);
    ComboBox2->SetItemIndex(ComboBox2->Items().indexOf(QStringLiteral("Contendo")));
    // Drops the pending rows of the previous showing. The display format is set after the dataset
    // is created and the buttons go off with it, as there is nothing to remove or confirm yet.
    Q_Instrucao->Close();
    Q_Instrucao->CreateDataSet();
    pendente("VALOR")->SetDisplayFormat(QStringLiteral(",0.00"));
    b_remove->SetEnabled(false);
    b_confirmar->SetEnabled(false);
    Q_Parametro->Close();
    const QVariant empresa = EmpresaAtual();
    Q_Parametro->ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(empresa.isNull() ? 0 : empresa.toDouble());
    Q_Parametro->Open();
    if (devolucao) {
        // Forgets the keys and the half-finished write of an earlier showing. FormCloseQuery
        // deletes through inseridas_, so it must hold nothing but what is written from here on.
        inseridas_.Limpa();
        inacabada_.reset();
        Q_Parametros_Financeiro->Close();
        Q_Parametros_Financeiro->ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(empresa.isNull() ? 0 : empresa.toDouble());
        Q_Parametros_Financeiro->Open();
    }
}

void TF_Instrucao_Titulo::FormDestroy(QObject* sender)
{
    TF_Single_Form::FormDestroy(sender);
    // The dialog keeps a reference to this screen and is bound to its datasets, so it goes while
    // the screen still exists. The null pointer makes a second call do nothing.
    if (F_Instrucao_Titulo_Detalhe) {
        F_Instrucao_Titulo_Detalhe->Free();
        F_Instrucao_Titulo_Detalhe = nullptr;
    }
}

// --- instruction and species ---------------------------------------------------------------------

void TF_Instrucao_Titulo::Edit_InstrucaoExit(QObject*)
{
    // The reset after a confirmation empties the boxes and moves the focus, which can fire this
    // handler. The flag keeps it from validating a half-cleared screen and throwing EAbort in the
    // middle of the reset.
    if (reiniciando_)
        return;
    Lb_Instrucao->SetCaption(M::Nenhum);
    const QString codigo = Edit_Instrucao->Text().trimmed();
    // An empty code is accepted here, so the user can leave the box; only the caption goes back to
    // its neutral text.
    if (codigo.isEmpty())
        return;
    Consulta c({QStringLiteral("SELECT campo_modificacao, descricao, QUIRA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(CODIGO_INSTRUCAO_COBRANCA) PERMISSAO_USUARIO"),
                QStringLiteral("  FROM QUIRA_FIN.Instrucao_Cobranca "), QStringLiteral(" WHERE codigo_instrucao_cobranca = :codigo")});
    double numero = 0;
    if (!numeroValido(codigo, numero)) {
        ui::MessageDlg(MensagensInstrucao::InstrucaoInvalida, ui::mtError, ui::mbOKOnly);
        foca(Edit_Instrucao);
        throw EAbort();
    }
    c[QStringLiteral("codigo")].SetAsFloat(numero);
    db::Query& q = c.abre();
    if (q.IsEmpty()) {
        ui::MessageDlg(MensagensInstrucao::InstrucaoInvalida, ui::mtError, ui::mbOKOnly);
        foca(Edit_Instrucao);
        throw EAbort();
    }
    // The permission is checked before the description is shown, so a refusal by exception leaves
    // the neutral caption in place.
    VerificaPermissaoInstrucao(q.Fields(2)->Value(), q.Fields(1)->AsString());
    Lb_Instrucao->SetCaption(q.Fields(1)->AsString());
    if (q.Fields(0)->AsString() != QLatin1String("I")) {
        Edit_Especie->SetEnabled(false);
        b_especie->SetEnabled(false);
        Edit_Especie->SetText(QString());
        Lb_Especie->SetCaption(QString());
        EdtEmpresaLocal->SetText(QString());
        EdtContaCorrente->SetText(QString());
        for (ui::TLabel* l : {lblDescricaoEmpresaLocal, lblDescricaoContaCorrente, lblDescricaoBanco, lblDescricaoAgencia})
            l->SetCaption(QString());
        pnlContaCorrente->SetVisible(false);
        foca(ComboBox1);
    } else {
        Edit_Especie->SetEnabled(true);
        b_especie->SetEnabled(true);
        foca(Edit_Especie);
    }
}

void TF_Instrucao_Titulo::b_instrucaoClick(QObject*)
{
    foca(Edit_Instrucao);
    if (!F_PesquisaGlobal2)
        return;
    QString sql = QStringLiteral("SELECT UPPER(descricao) \"Descrição\"     , codigo_instrucao_cobranca \"Código\"  FROM QUIRA_FIN.Instrucao_Cobranca"
                                 " WHERE quira_fin.pkg_instrucao_cobranca.permissao_usuario(codigo_instrucao_cobranca) = 1");
    // The company's parameter sets the highest code the dialog offers. Without a parameter row, or
    // with a null in it, the list has no upper limit. The limit applies to this dialog only; a
    // code typed by hand is checked by Edit_InstrucaoExit without it.
    if (Q_Parametro->Active() && !Q_Parametro->IsEmpty() && !Q_Parametro->Fields(0)->IsNull())
        // A number the database gave, written by the program.
        sql += QStringLiteral(" AND codigo_instrucao_cobranca <= ") + QString::number(qint64(std::llround(Q_Parametro->Fields(0)->AsFloat())));
    // The first number after the statement is the column whose value comes back. The code is the
    // second column here and the first one in b_especieClick. A cancelled dialog gives null and
    // changes nothing.
    const QVariant v = F_PesquisaGlobal2->Open(sql, 2, 1, 1, pgWordSearch);
    if (v.isNull())
        return;
    Edit_Instrucao->SetText(v.toString());
    // Called directly so that a chosen code passes the same permission check and sets up the
    // species box just as a typed one does.
    Edit_InstrucaoExit(Edit_Instrucao);
}

void TF_Instrucao_Titulo::Edit_EspecieExit(QObject*)
{
    if (reiniciando_)
        return;
    const QString especie = Edit_Especie->Text().trimmed();
    // Unlike the instruction code, the species may not be left empty: the message is followed by
    // EAbort, which stops whatever moved the focus.
    if (especie.isEmpty()) {
        ui::MessageDlg(M::SelecioneEspecie, ui::mtWarning, ui::mbOKOnly);
        foca(Edit_Especie);
        throw EAbort();
    }
    Consulta c({QStringLiteral(" SELECT ec.descricao "), QStringLiteral("       ,ec.tipo      "),
                QStringLiteral("   FROM QUIRA_FIN.Especie_Cobranca ec "), QStringLiteral("  WHERE ec.id_especie_cobranca = :id_especie_cobranca ")});
    double id = 0;
    numeroValido(especie, id);
    c[QStringLiteral("id_especie_cobranca")].SetAsFloat(id);
    db::Query& q = c.abre();
    // The panel is hidden first and comes back only for a species of type CO. An unknown species
    // thus ends with an empty caption and no account panel, and no message is shown.
    pnlContaCorrente->SetVisible(false);
    Lb_Especie->SetCaption(QString());
    if (!q.IsEmpty()) {
        Lb_Especie->SetCaption(q.Fields(0)->AsString());
        if (q.Fields(1)->AsString() == QLatin1String("CO"))
            pnlContaCorrente->SetVisible(true);
    }
    // Comes last because the proposal reads the species that has just been looked up.
    if (devolucao)
        PropoeInstrucaoDevolucao();
}

void TF_Instrucao_Titulo::b_especieClick(QObject*)
{
    foca(Edit_Especie);
    if (!F_PesquisaGlobal2)
        return;
    const QVariant v = F_PesquisaGlobal2->Open(
        QStringLiteral("SELECT id_especie_cobranca \"Código\", descricao \"Descrição\"  FROM QUIRA_FIN.ESPECIE_COBRANCA"), 1, 2, 1,
        pgWordSearch);
    if (v.isNull())
        return;
    Edit_Especie->SetText(v.toString());
    Edit_EspecieExit(Edit_Especie);
}

// --- local company and account -------------------------------------------------------------------

bool TF_Instrucao_Titulo::Valida_Empresa_Local(bool pesquisa)
{
    // One statement serves the dialog and the check of a typed code, so a company the user has no
    // permission for is refused when typed as well. Returns true only when the company was found.
    const QString lista = QStringLiteral(
        "SELECT codigo_empresa \"Código\", razao_social \"Razão Social\" FROM quira_fis.empresa"
        " WHERE quira.permissao_empresa(codigo_empresa) = 1 ORDER BY codigo_empresa");
    if (pesquisa && b_pesquisaEmpresaLocal->Enabled() && F_PesquisaGlobal2) {
        const QVariant v = F_PesquisaGlobal2->Open(lista, 1, 2, 1, pgWordSearch);
        if (!v.isNull())
            EdtEmpresaLocal->SetText(v.toString());
    }
    const QString texto = EdtEmpresaLocal->Text().trimmed();
    // An empty box is no error here; Valida_Conta_Corrente asks for the company when an account is
    // really needed.
    if (texto.isEmpty())
        return false;
    double codigo = 0;
    bool achou = false;
    if (numeroValido(texto, codigo)) {
        // The list becomes a subquery so that its quoted alias can be used in the condition and
        // the typed code can be bound.
        Consulta c({QStringLiteral("SELECT * FROM ( ") + lista + QStringLiteral(" ) WHERE \"Código\" = :codigo")});
        c[QStringLiteral("codigo")].SetAsFloat(codigo);
        db::Query& q = c.abre();
        if (!q.IsEmpty()) {
            lblDescricaoEmpresaLocal->SetCaption(q.Fields(1)->AsString());
            achou = true;
        }
    }
    if (!achou) {
        atencao(M::EmpresaLocalNaoCadastrada);
        lblDescricaoEmpresaLocal->SetCaption(QString());
        foca(EdtEmpresaLocal);
        return false;
    }
    // The local company is a condition of the title list, bound as the list opens, so a new one
    // takes effect only with a new search. In returns mode B_PesquisaClick does nothing.
    B_Pesquisa->Click();
    return true;
}

void TF_Instrucao_Titulo::EdtEmpresaLocalExit(QObject*)
{
    if (reiniciando_)
        return;
    Valida_Empresa_Local(false);
}

void TF_Instrucao_Titulo::EdtContaCorrenteExit(QObject*)
{
    if (reiniciando_)
        return;
    Valida_Conta_Corrente(false);
}

// The accounts of the species' bank of the local company or a company having it as a branch. In
// the statement the two numbers are bound; the lookup dialog, which takes a text, gets the numbers
// as the program writes them.
QString TF_Instrucao_Titulo::listaContas(const QString& banco, const QString& empresaLocal, bool ligada) const
{
    // With ligada true the placeholders go into the text and the first two arguments are ignored,
    // which is why the caller passes empty strings. The second placeholder occurs twice in the
    // template and both places are filled by the one call. Key and account number must keep their
    // aliases and positions: the dialog returns column 7 and Valida_Conta_Corrente filters by the
    // names.
    const QString b = ligada ? QStringLiteral(":codigo_banco") : banco;
    const QString e = ligada ? QStringLiteral(":empresa_local") : empresaLocal;
    return QStringLiteral(
               "SELECT c.numero_conta \"Número\", c.nome \"Descrição\", b.codigo_banco \"Banco\", b.nome \"Nome Banco\","
               " a.codigo_agencia \"Agência\", a.nome \"Nome Agência\", c.sequencial_conta_corrente \"Chave\""
               "  FROM quira_fin.conta_corrente c, quira_fin.agencia a, quira_fin.banco b"
               " WHERE c.sequencial_agencia = a.sequencial_agencia AND a.codigo_banco = b.codigo_banco"
               "   AND b.codigo_banco = %1"
               "   AND (c.codigo_empresa = %2 OR c.codigo_empresa IN (SELECT f.codigo_empresa FROM quira_fis.filial f"
               "                                                    WHERE f.codigo_empresa_filial = %2))"
               "   ORDER BY b.codigo_banco, c.numero_conta ")
        .arg(b, e);
}

// Finds the account for a species change and loads it into contaCorrenteSelecionada. The species
// gives the bank, bank and local company give the candidate accounts, and the typed number or the
// key from the dialog narrows them down. True means the loaded account can be stored; each false
// means the caller must not add. The selection is replaced only near the end, so an early false
// leaves the previous one loaded.
bool TF_Instrucao_Titulo::Valida_Conta_Corrente(bool pesquisa)
{
    if (Edit_Especie->Text().trimmed().isEmpty()) {
        atencao(M::InformeEspecie);
        foca(Edit_Especie);
        return false;
    }
    Consulta especie({QStringLiteral(" select codigo_banco "), QStringLiteral("   from quira_fin.especie_cobranca "),
                      QStringLiteral("  where id_especie_cobranca = :id_especie_cobranca ")});
    double id = 0;
    numeroValido(Edit_Especie->Text(), id);
    especie[QStringLiteral("id_especie_cobranca")].SetAsFloat(id);
    db::Query& e = especie.abre();
    if (e.IsEmpty()) {
        atencao(M::EspecieNaoCadastrada);
        return false;
    }
    if (e.Fields(0)->IsNull()) {
        atencao(M::EspecieSemBanco);
        return false;
    }
    const double banco = e.Fields(0)->AsFloat();
    double local = 0;
    if (EdtEmpresaLocal->Text().trimmed().isEmpty() || !numeroValido(EdtEmpresaLocal->Text(), local)) {
        atencao(M::InformeEmpresaLocal, ui::mtInformation);
        return false;
    }
    // The dialog takes finished text, so both codes are written as whole numbers: 12.0 becomes 12,
    // with no decimal part that could upset the statement.
    const QString bancoTexto = QString::number(qint64(std::llround(banco)));
    const QString localTexto = QString::number(qint64(std::llround(local)));
    double chave = 0;
    if (pesquisa && b_pesquisaContaCorrente->Enabled() && F_PesquisaGlobal2) {
        const QVariant v = F_PesquisaGlobal2->Open(listaContas(bancoTexto, localTexto, false), 7, 1, 1, pgWordSearch);
        if (!v.isNull())
            chave = v.toDouble();
    }
    double numero = 0;
    const bool temNumero = numeroValido(EdtContaCorrente->Text(), numero);
    // A typed account needs a number. During a lookup the box may be empty, since the dialog
    // supplies the key.
    if (!temNumero && !pesquisa) {
        atencao(M::ContaNaoInformada);
        foca(EdtContaCorrente);
        return false;
    }
    // The account number is a text column: the typed number is compared as the program writes it
    // (0, after a lookup, and a key of 0 match any account).
    QStringList sqlContas = {QStringLiteral(" select * from ( ") + listaContas({}, {}, true) + QStringLiteral(" ) where 1 = 1 ")};
    // During a lookup the box can still hold the number of an earlier account, so it is not used
    // as a filter. The query below then works with the key from the dialog.
    const bool porNumero = !pesquisa && numero != 0;
    if (porNumero)
        sqlContas << QStringLiteral("     and \"Número\" = :Numero_conta ");
    if (chave != 0)
        sqlContas << QStringLiteral("     and \"Chave\" = :sequencial_conta_corrente ");
    Consulta contas(sqlContas);
    contas[QStringLiteral("codigo_banco")].SetAsFloat(banco);
    contas[QStringLiteral("empresa_local")].SetAsFloat(local);
    // The column is text, so the number is bound as text without decimals. An entry of 00123 is
    // converted first and compared as 123.
    if (porNumero)
        contas[QStringLiteral("Numero_conta")].SetAsString(QString::number(qint64(std::llround(numero))));
    if (chave != 0)
        contas[QStringLiteral("sequencial_conta_corrente")].SetAsFloat(chave);
    db::Query& q = contas.abre();
    if (q.IsEmpty()) {
        for (ui::TLabel* l : {lblDescricaoContaCorrente, lblDescricaoBanco, lblDescricaoAgencia})
            l->SetCaption(QString());
        atencao(M::ContaNaoCadastrada);
        foca(EdtContaCorrente);
        return false;
    }
    // One match is taken without asking. Several, such as the same number at two agencies of the
    // bank, open the dialog so that the user decides.
    if (q.RecordCount() == 1) {
        chave = q.FieldByName(QStringLiteral("Chave"))->AsFloat();
    } else if (F_PesquisaGlobal2) {
        const QVariant v = F_PesquisaGlobal2->Open(listaContas(bancoTexto, localTexto, false), 7, 1, 1, pgWordSearch);
        chave = v.isNull() ? 0 : v.toDouble();
    }
    // A cancelled dialog leaves the key at 0. The load then finds no such account and clears the
    // selection, and the test below ends with false.
    contaCorrenteSelecionada.carregaDados(chave);
    if (contaCorrenteSelecionada.getSequencialContaCorrente() <= 0)
        return false;
    lblDescricaoContaCorrente->SetCaption(contaCorrenteSelecionada.descricaoConta);
    lblDescricaoBanco->SetCaption(QString::number(qint64(contaCorrenteSelecionada.codigoBanco)) + QStringLiteral(" - ")
                                  + contaCorrenteSelecionada.nomeBanco);
    lblDescricaoAgencia->SetCaption(contaCorrenteSelecionada.codigoAgencia + QStringLiteral(" - ") + contaCorrenteSelecionada.nomeAgencia);
    // The box is rewritten from the loaded account, so after a lookup it shows the chosen number
    // and a later check without the dialog can find it.
    EdtContaCorrente->SetText(QString::number(qint64(contaCorrenteSelecionada.numeroConta)));
    return true;
}

// --- searching -----------------------------------------------------------------------------------

QString TF_Instrucao_Titulo::baseDaPesquisa() const
{
    // Chooses the inner statement of a search: the period first, then the closed shipments,
    // otherwise the opening list. The click handlers keep the first two boxes from being ticked
    // together, so the order of the tests does not hide a choice.
    if (CheckBox1->Checked())
        return SqlTitulo(RadioVencimento->Checked() ? QStringLiteral("vencimento") : QStringLiteral("emissao")).join(u'\n');
    if (CheckBox2->Checked()) {
        QStringList sql = SqlPastasFechadas();
        // Can be appended because SqlPastasFechadas ends inside its WHERE clause. The value is
        // bound later by ligaParametros, under the same check box.
        if (cbEspecie->Checked())
            sql << QStringLiteral(" AND E.CODIGO_ESPECIE = :CODIGO_ESPECIE");
        return sql.join(u'\n');
    }
    return sql_anterior_titulo;
}

TPredicadoPesquisa TF_Instrucao_Titulo::filtro() const
{
    // With neither upper nor lower case chosen, the text is compared as it stands.
    const TCaixaPesquisa caixa = RadioMaiuscula->Checked()   ? TCaixaPesquisa::Maiusculas
                                 : RadioMinuscula->Checked() ? TCaixaPesquisa::Minusculas
                                                             : TCaixaPesquisa::Identico;
    return LinhaFiltroTitulo(ComboBox1->Items(), ComboBox1->Text(), ComboBox2->Text(), Word_Search->Text(), caixa);
}

// Binds the company, the period, the species and the typed filter value, each only if the
// statement has that parameter. It has to be called again after each change of the SQL text. The
// two queries keep separate filters, because search-and-include leaves the filter of the visible
// list empty while the auxiliary query still uses one.
void TF_Instrucao_Titulo::ligaParametros(db::Query& q) const
{
    const QVariant empresa = DBLookupComboBox1->KeyValue();
    if (q.GetParams().FindParam(QStringLiteral("empresa")))
        q.ParamByName(QStringLiteral("empresa")).SetAsFloat(empresa.isNull() ? 0 : empresa.toDouble());
    if (CheckBox1->Checked() && q.GetParams().FindParam(QStringLiteral("data_inicial"))) {
        q.ParamByName(QStringLiteral("data_inicial")).SetAsDate(DateEdit1->Date());
        q.ParamByName(QStringLiteral("data_final")).SetAsDate(DateEdit2->Date());
    }
    if (cbEspecie->Checked() && q.GetParams().FindParam(QStringLiteral("CODIGO_ESPECIE")))
        q.ParamByName(QStringLiteral("CODIGO_ESPECIE")).SetAsString(edEspecie->Text());
    // The typed value follows every rebuild of the statement.
    const TPredicadoPesquisa& p = &q == Q_Auxiliar ? filtroAuxiliar_ : filtroTitulo_;
    if (!p.Parametro.isEmpty() && q.GetParams().FindParam(p.Parametro))
        p.Bind(q);
}

QList<double> TF_Instrucao_Titulo::chavesPendentes() const
{
    QList<double> chaves;
    if (!Q_Instrucao->Active())
        return chaves;
    // Reads the rows by index and does not move the cursor, so the pending grid keeps its current
    // row while the title list is rebuilt.
    for (int i = 0; i < Q_Instrucao->FetchedRecordCount(); ++i)
        chaves << Q_Instrucao->RecordValue(i, pendente("SEQUENCIAL_TITULO_RECEBER")->Index()).toDouble();
    return chaves;
}

void TF_Instrucao_Titulo::B_PesquisaClick(QObject*)
{
    if (devolucao)
        return;
    ui::THourglass ampulheta;
    // The filter is kept as a member because its SQL and its value are used at different times:
    // the text goes into the statement now, the value is bound at every rebuild.
    filtroTitulo_ = filtro();
    Q_Titulo->Close();
    // The base is wrapped so that the filter can refer to the quoted aliases, which the WHERE
    // clause of the inner statement cannot see. The filter text follows the closing parenthesis
    // directly, so it must bring its own WHERE or be empty.
    sql_apos_pesquisa = QStringList{QStringLiteral("SELECT * FROM ("), baseDaPesquisa(), QStringLiteral(")"), MarcaWhere,
                                    filtroTitulo_.Sql, MarcaOrderBy}
                            .join(u'\n');
    Montar_SQL_Titulo();
}

// Rebuilds the visible list from the last search less the pending titles. If the search finds
// titles 10, 11 and 12 and 10 and 12 are pending, only 11 is shown. The stored search text is
// wrapped but not changed, so repeated calls do not nest deeper. A sort made by Ordenar_Coluna is
// lost here, as it exists only in the query's own text. In returns mode the statement stays as it
// is and is merely reopened.
void TF_Instrucao_Titulo::Montar_SQL_Titulo()
{
    if (devolucao) {
        Q_Titulo->Close();
        Q_Titulo->Open();
        return;
    }
    Q_Titulo->Close();
    QStringList sql = {QStringLiteral("SELECT * FROM ( ") + sql_apos_pesquisa, QStringLiteral(" ) ")};
    const QString exclusao = ExclusaoPendentes(chavesPendentes());
    if (!exclusao.isEmpty())
        sql << exclusao;
    Q_Titulo->SQL().Assign(sql);
    ligaParametros(*Q_Titulo);
    Q_Titulo->Open();
}

void TF_Instrucao_Titulo::SpeedButton2Click(QObject*)
{
    if (devolucao)
        return;
    ui::THourglass ampulheta;
    // Search-and-include uses two statements on the same base. Q_Auxiliar finds the new matches,
    // whose keys go into list 0, and the visible list then shows the titles whose keys are in that
    // list. Several searches in a row therefore add up, since FormShow is what empties it.
    const QString base = QStringList{QStringLiteral("SELECT * FROM ("), baseDaPesquisa(), QStringLiteral(")")}.join(u'\n');
    Q_Titulo->Close();
    sql_apos_pesquisa = base + QStringLiteral("\n WHERE \"Chave\" IN (SELECT NUMERO FROM QUIRA.CLAUSULA_IN WHERE CHAVE = 0)");
    filtroAuxiliar_ = filtro();
    filtro_pesquisar_incluir = filtroAuxiliar_.Sql;
    sql_apos_pesquisa2 = QStringList{base, MarcaWhere, filtroAuxiliar_.Sql, MarcaOrderBy}.join(u'\n');
    Q_Auxiliar->Close();
    QStringList aux = {QStringLiteral("SELECT * FROM ( ") + sql_apos_pesquisa2, QStringLiteral(" ) ")};
    const QString exclusao = ExclusaoPendentes(chavesPendentes());
    if (!exclusao.isEmpty())
        aux << exclusao;
    Q_Auxiliar->SQL().Assign(aux);
    ligaParametros(*Q_Auxiliar);
    Q_Auxiliar->Open();
    // The keys must be stored before the visible list is rebuilt below, because its condition
    // reads them from the table.
    for (Q_Auxiliar->First(); !Q_Auxiliar->Eof(); Q_Auxiliar->Next())
        InsereClausulaIn(0, Q_Auxiliar->FieldByName(QStringLiteral("Chave"))->AsFloat());
    // Refers to this search alone. When it finds nothing, nothing is added, even if keys from
    // earlier searches still fill the list.
    const bool achou = !Q_Auxiliar->IsEmpty();
    // The visible statement has no typed condition now, so a value kept from an earlier plain
    // search must not be bound to it.
    filtroTitulo_ = {};
    Montar_SQL_Titulo();
    if (achou)
        b_adicionaClick(SpeedButton2);
}

void TF_Instrucao_Titulo::b_selecionaClick(QObject*)
{
    if (!Q_Titulo->Active())
        return;
    // Marking works on the current record, so the loop visits every row of the list and returns to
    // the first afterwards.
    for (Q_Titulo->First(); !Q_Titulo->Eof(); Q_Titulo->Next())
        DBGrid1->SelectedRows().SetCurrentRowSelected(true);
    Q_Titulo->First();
}

void TF_Instrucao_Titulo::DBGrid1TitleClick(ui::grid::TColumn* column)
{
    if (column)
        Ordenar_Coluna(column->FieldName());
}

void TF_Instrucao_Titulo::Ordenar_Coluna(const QString& campo)
{
    ui::THourglass ampulheta;
    QString texto = Q_Titulo->SQL().Text();
    // The first sort wraps the whole statement and adds the mark with an ORDER BY. A later sort
    // finds the mark, keeps what stands before it and writes a new ORDER BY, so sorting by Valor
    // and then by Numero leaves only Numero.
    const qsizetype marca = texto.indexOf(MarcaOrderByT);
    if (marca >= 0)
        texto = texto.left(marca);
    else
        texto = QStringLiteral("SELECT * FROM (") + texto + QStringLiteral(") X");
    QString citado = campo;
    // The column name is put in double quotes because the aliases have mixed case and spaces. A
    // quote inside a name is doubled, which keeps it part of the identifier.
    citado.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    Q_Titulo->Close();
    Q_Titulo->SQL().SetText(texto + QLatin1Char('\n') + MarcaOrderByT + QStringLiteral("\nORDER BY \"") + citado + QLatin1Char('"'));
    // The new text needs its values again, so the parameters are bound between the change and the
    // opening.
    ligaParametros(*Q_Titulo);
    Q_Titulo->Open();
}

void TF_Instrucao_Titulo::CheckBox1Click(QObject*)
{
    const bool marcado = CheckBox1->Checked();
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{DateEdit1, DateEdit2, RadioVencimento, RadioEmissao})
        c->SetVisible(marcado);
    // Period and closed shipments exclude each other. The other box is unticked and its handler
    // called by hand so that its controls disappear too; that handler then runs with its box off
    // and does not call back. The dates start at the server's day, independent of the workstation
    // clock.
    if (marcado) {
        const QDate hoje = DataServidor().date();
        DateEdit1->SetDate(hoje);
        DateEdit2->SetDate(hoje);
        CheckBox2->SetChecked(false);
        CheckBox2Click(CheckBox2);
    }
}

void TF_Instrucao_Titulo::CheckBox2Click(QObject*)
{
    const bool marcado = CheckBox2->Checked();
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{cbEspecie, edEspecie, SpeedButton1, lblEspecieTitulo})
        c->SetVisible(marcado);
    // The species condition starts switched off each time this box changes, and its handler greys
    // the species box to match.
    cbEspecie->SetChecked(false);
    cbEspecieClick(cbEspecie);
    if (marcado && CheckBox1->Checked()) {
        CheckBox1->SetChecked(false);
        CheckBox1Click(CheckBox1);
    }
}

void TF_Instrucao_Titulo::cbEspecieClick(QObject*)
{
    const bool marcado = cbEspecie->Checked();
    edEspecie->SetEnabled(marcado);
    SpeedButton1->SetEnabled(marcado);
    edEspecie->SetColor(marcado ? ui::clWhite : ui::clBtnFace);
    if (marcado)
        foca(edEspecie);
}

void TF_Instrucao_Titulo::SpeedButton1Click(QObject*)
{
    if (!F_PesquisaGlobal)
        return;
    F_PesquisaGlobal->Query->SQL().Assign(
        {QStringLiteral("SELECT descricao \"Descrição\", Codigo_especie \"Código\""), QStringLiteral("  FROM quira_fin.especie_titulo")});
    // The code is the second column of this statement, and it is the code that goes into the box.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = false;
    const QVariant v = F_PesquisaGlobal->Open();
    if (v.isNull())
        return;
    edEspecie->SetText(v.toString());
    edEspecieExit(edEspecie);
}

void TF_Instrucao_Titulo::edEspecieExit(QObject*)
{
    lblEspecieTitulo->SetCaption(BuscaValor(SqlTable(QStringLiteral("quira_fin.especie_titulo")), "descricao",
                                            SqlColumn(QStringLiteral("codigo_especie")), {}, edEspecie->Text())
                                     .toString());
}

// --- the pending list ----------------------------------------------------------------------------

void TF_Instrucao_Titulo::preencheLinha(double data, const QString& complemento, const QString& observacao, bool mudancaEspecie)
{
    (void)data;
    // Fills the pending row being inserted from the list's current title and the boxes. The caller
    // must have appended the row, sets DATA itself and posts afterwards.
    pendente("SEQUENCIAL_TITULO_RECEBER")->SetValue(titulo("Chave")->Value());
    pendente("CODIGO_INSTRUCAO_COBRANCA")->SetAsString(Edit_Instrucao->Text().trimmed());
    pendente("DESCRICAO_INSTRUCAO")->SetAsString(Lb_Instrucao->Caption());
    // The species column doubles as a marker: null says the instruction leaves the species alone,
    // and b_confirmarClick tests exactly that before it calls AtualizaMultaMoraEspecie.
    if (mudancaEspecie)
        pendente("ID_ESPECIE_COBRANCA")->SetAsString(Edit_Especie->Text().trimmed());
    else
        pendente("ID_ESPECIE_COBRANCA")->Clear();
    pendente("NUMERO_TITULO")->SetValue(titulo("Numero")->Value());
    pendente("NUMERO_TITULO_BANCO")->SetValue(titulo("NUMERO_TITULO_BANCO")->Value());
    pendente("DATA_VENCIMENTO")->SetValue(titulo("Vencimento")->Value());
    pendente("VALOR")->SetValue(titulo("Valor")->Value());
    pendente("FAVORECIDO")->SetValue(titulo("Favorecido")->Value());
    // The account loaded by Valida_Conta_Corrente is stored only while its panel is shown.
    // Otherwise the column is null, even if an account from an earlier add is still loaded.
    if (pnlContaCorrente->Visible())
        pendente("SEQUENCIAL_CONTA_CORRENTE")->SetAsFloat(contaCorrenteSelecionada.getSequencialContaCorrente());
    else
        pendente("SEQUENCIAL_CONTA_CORRENTE")->Clear();
    pendente("COMPLEMENTO")->SetAsString(complemento);
    pendente("OBSERVACAO")->SetAsString(observacao);
}

void TF_Instrucao_Titulo::atualizaBotoes()
{
    Label6->SetCaption(formatFloat(QStringLiteral("0.00"), valor_total));
    // Both buttons follow the same rule: there must be at least one pending row.
    b_remove->SetEnabled(Q_Instrucao->Active() && !Q_Instrucao->IsEmpty());
    b_confirmar->SetEnabled(b_remove->Enabled());
}

void TF_Instrucao_Titulo::b_adicionaClick(QObject*)
{
    if (!Q_Titulo->Active() || Q_Titulo->IsEmpty())
        return;
    // The account is checked again at the time of the add, because preencheLinha takes it from
    // contaCorrenteSelecionada and the text in the box may have changed since that was loaded.
    if (pnlContaCorrente->Visible() && !Valida_Conta_Corrente(false))
        return;
    const InstrucaoCobranca instrucao = BuscaInstrucaoCobranca(Edit_Instrucao->Text().trimmed(), Edit_Instrucao);
    // Whether the add changes the species is the code's own, read now: the species box's state
    // tells nothing before the code box was ever left.
    Consulta campo({QStringLiteral("SELECT campo_modificacao FROM QUIRA_FIN.Instrucao_Cobranca WHERE codigo_instrucao_cobranca = :codigo")});
    double codigo = 0;
    numeroValido(Edit_Instrucao->Text(), codigo);
    campo[QStringLiteral("codigo")].SetAsFloat(codigo);
    db::Query& modificacao = campo.abre();
    const bool mudancaEspecie = !modificacao.IsEmpty() && modificacao.Fields(0)->AsString() == QLatin1String("I");
    if (mudancaEspecie && Edit_Especie->Text().trimmed().isEmpty()) {
        ui::MessageDlg(M::SelecioneEspecie, ui::mtWarning, ui::mbOKOnly);
        foca(Edit_Especie);
        return;
    }
    // The caption is stored as the description of each row. After a returns confirmation the code
    // stays in the box but the caption has been emptied, so it is filled again here.
    if (Lb_Instrucao->Caption() == M::Nenhum || Lb_Instrucao->Caption().isEmpty())
        Lb_Instrucao->SetCaption(instrucao.descricao);

    const QDate hoje = DataServidor().date();
    // Opens the row that the dialog edits through its bound controls. From here on each way out
    // has to post or cancel it, or an unfinished row would stay in the list.
    Q_Instrucao->Append();
    AplicaRegraComplemento(*pendente("COMPLEMENTO"), *F_Instrucao_Titulo_Detalhe->DBEdit1, instrucao.temComplemento,
                           instrucao.tipoComplemento);
    // In a return the complement is worked out from the host's choices and totals and from the
    // title's value, rebate and open balance. It replaces what the general rule has put in, and
    // the user still sees it in the dialog as a proposal.
    if (devolucao) {
        TF_DevolucaoMercadoria& host = devolucaoHost();
        receivables::ContextoComplementoDevolucao d;
        d.tipoDevolucao = host.AdrockRadioGroup1->ItemIndex();
        d.integral = host.AdrockRadioGroup2->ItemIndex() == 1;
        d.agrupado = host.v_PedidoAgrupado == 1;
        d.composicao = textoDe(host.Q_Representante, QStringLiteral("COMPOSICAO"));
        d.totalDesconto = numeroDe(host.Q_WorkItemPedido, QStringLiteral("TOTAL_DESCONTO"));
        d.totalDesconto2 = numeroDe(host.Q_WorkItemPedido, QStringLiteral("TOTAL_DESCONTO_2"));
        d.totalValorIcmsSt = numeroDe(host.Q_WorkItemPedido, QStringLiteral("TOTAL_VALOR_ICMS_ST"));
        d.totalGeral = numeroDe(host.Q_WorkItemPedido, QStringLiteral("TOTAL_GERAL"));
        d.descontoSobrepreco = numeroDe(host.Q_WorkItemPedido, QStringLiteral("DESCONTO_SOBREPRECO"));
        receivables::TituloComplemento t;
        t.valor = numeroDe(Q_Titulo, QStringLiteral("Valor"));
        t.abatimento = numeroDe(Q_Titulo, QStringLiteral("Abatimento"));
        t.valorAberto = numeroDe(Q_Titulo, QStringLiteral("VALOR_ABERTO"));
        pendente("COMPLEMENTO")->SetAsString(receivables::ComplementoDevolucao(d, t));
    }
    const QString complementoPadrao = pendente("COMPLEMENTO")->AsString();
    const int selecionados = DBGrid1->SelectedRows().Count();
    // With no mark or a single one, the title under the cursor is added.
    if (selecionados < 2) {
        pendente("DATA")->SetAsDate(hoje);
        QString complemento = complementoPadrao;
        QString observacao;
        // A change of species needs no dialog: the complement is the species code itself and the
        // observation a single dot. For other instructions the user fills in both and may still
        // give up.
        if (mudancaEspecie) {
            complemento = Edit_Especie->Text();
            observacao = QStringLiteral(".");
        } else {
            if (F_Instrucao_Titulo_Detalhe->ShowModal() != ui::mrOk) {
                // Cancelling discards the appended row, so a refused dialog leaves list and total
                // as they were.
                Q_Instrucao->Cancel();
                atualizaBotoes();
                return;
            }
            complemento = pendente("COMPLEMENTO")->AsString();
            observacao = pendente("OBSERVACAO")->AsString();
        }
        preencheLinha(0, complemento, observacao, mudancaEspecie);
        Q_Instrucao->Post();
        // Read after the post, while the new row is still the current one.
        valor_total += pendente("VALOR")->AsFloat();
        if (!devolucao)
            Montar_SQL_Titulo();
        atualizaBotoes();
        return;
    }

    pendente("DATA")->SetAsDate(hoje);
    bool aceito = true;
    // The dialog opens once for all the marked titles. Its two texts are read into variables
    // before the loop, because each new row starts without them.
    if (!mudancaEspecie && F_Instrucao_Titulo_Detalhe->ShowModal() != ui::mrOk) {
        Q_Instrucao->Cancel();
        aceito = false;
    }
    if (aceito) {
        const QString complemento = mudancaEspecie ? Edit_Especie->Text() : pendente("COMPLEMENTO")->AsString();
        const QString observacao = mudancaEspecie ? QStringLiteral(".") : pendente("OBSERVACAO")->AsString();
        // The marks are copied before the cursor moves, and the loop compares each row's bookmark
        // with the copy.
        const QList<db::Bookmark> marcados = DBGrid1->SelectedRows().List();
        // Keeps the bound controls from following every step of the loop. It has to be undone on
        // the error path as well, or the title grid would stay frozen.
        Q_Titulo->DisableControls();
        try {
            for (Q_Titulo->First(); !Q_Titulo->Eof(); Q_Titulo->Next()) {
                if (!marcados.contains(Q_Titulo->GetBookmark()))
                    continue;
                pendente("DATA")->SetAsDate(hoje);
                preencheLinha(0, complemento, observacao, mudancaEspecie);
                Q_Instrucao->Post();
                valor_total += pendente("VALOR")->AsFloat();
                // A row for the next title is opened at once, so one is left over when the loop
                // ends. With three marked titles there are three posts, and the fourth row is
                // dropped by the Cancel after the loop.
                Q_Instrucao->Append();
                AplicaRegraComplemento(*pendente("COMPLEMENTO"), *F_Instrucao_Titulo_Detalhe->DBEdit1, instrucao.temComplemento,
                                       instrucao.tipoComplemento);
            }
            Q_Instrucao->Cancel();
        } catch (...) {
            Q_Instrucao->Cancel();
            Q_Titulo->EnableControls();
            throw;
        }
        Q_Titulo->EnableControls();
    }
    if (!devolucao)
        Montar_SQL_Titulo();
    atualizaBotoes();
}

void TF_Instrucao_Titulo::b_removeClick(QObject*)
{
    if (Q_Instrucao->Active() && !Q_Instrucao->IsEmpty()) {
        // Subtracted before the deletion, since afterwards the current row is another one or none
        // at all.
        valor_total -= pendente("VALOR")->AsFloat();
        Q_Instrucao->Delete();
    }
    // In normal use the rebuild brings the removed title back into the upper list. In a return the
    // list was not reduced by the add, so it is only moved to the title of the pending row that is
    // now current.
    if (!devolucao)
        Montar_SQL_Titulo();
    else if (Q_Instrucao->Active() && !Q_Instrucao->IsEmpty())
        Q_Titulo->Locate(QStringLiteral("Chave"), pendente("SEQUENCIAL_TITULO_RECEBER")->Value());
    atualizaBotoes();
}

void TF_Instrucao_Titulo::Adiciona1Click(QObject*)
{
    // The menu key works even while the button is disabled, so the button's state is asked first.
    // Remove1Click does the same for its button.
    if (b_adiciona->Enabled())
        b_adiciona->Click();
}

void TF_Instrucao_Titulo::Remove1Click(QObject*)
{
    if (b_remove->Enabled())
        b_remove->Click();
}

NovaInstrucaoTitulo TF_Instrucao_Titulo::linhaPendente() const
{
    NovaInstrucaoTitulo linha;
    linha.codigoInstrucao = pendente("CODIGO_INSTRUCAO_COBRANCA")->AsFloat();
    linha.sequencialTitulo = pendente("SEQUENCIAL_TITULO_RECEBER")->AsFloat();
    linha.data = pendente("DATA")->AsDate();
    linha.complemento = pendente("COMPLEMENTO")->AsString();
    linha.observacao = pendente("OBSERVACAO")->AsString();
    // A null account becomes 0, the value NovaInstrucaoTitulo carries when the instruction has
    // none.
    linha.contaCorrente = pendente("SEQUENCIAL_CONTA_CORRENTE")->IsNull() ? 0 : pendente("SEQUENCIAL_CONTA_CORRENTE")->AsFloat();
    return linha;
}

void TF_Instrucao_Titulo::b_confirmarClick(QObject*)
{
    db::Database* base = db::Database::find(DataBaseName);
    if (!base)
        throw Exception(QStringLiteral("Banco de dados não conectado."));
    if (devolucao) {
        confirmaDevolucao();
        return;
    }
    // All rows or none: in a transaction of the confirmation's own, or, inside one the caller
    // holds, under a savepoint, so that a failure takes back these rows alone and the commit stays
    // the caller's.
    {
        // The message, the reset and the emptied list come after this block, so on an error the
        // pending rows are still on the screen and can be confirmed again.
        db::UnitOfWork trabalho(*base);
        for (Q_Instrucao->First(); !Q_Instrucao->Eof(); Q_Instrucao->Next()) {
            const NovaInstrucaoTitulo linha = linhaPendente();
            InsereInstrucaoTitulo(linha);
            if (!pendente("ID_ESPECIE_COBRANCA")->IsNull())
                AtualizaMultaMoraEspecie(linha.sequencialTitulo, pendente("ID_ESPECIE_COBRANCA")->AsFloat());
        }
        // Must stay behind the loop: an exception in any row leaves the block before reaching it,
        // and the unit of work then ends without being marked as done.
        trabalho.Done();
    }
    {
        // The rollback object restores the flag even if the reset throws. Without the flag,
        // leaving the emptied species box would bring up its warning and abort the reset.
        const QScopedValueRollback<bool> reinicio(reiniciando_, true);
        Atualiza_Dados();
        b_confirmar->SetEnabled(false);
        b_remove->SetEnabled(false);
        if (!devolucao)
            foca(Edit_Instrucao);
    }
    ui::MessageDlg(M::Confirmada, ui::mtInformation, ui::mbOKOnly);
}

// Returns mode: no transaction of the screen's own (the wizard's work around it decides), each
// row tied to the return and leaving the pending list as soon as it is written, so that a
// confirmation repeated after a failure half-way writes every instruction once.
void TF_Instrucao_Titulo::confirmaDevolucao()
{
    const double idDevolucao = devolucaoHost().v_IdDevolucaoPedido;
    db::Database* base = db::Database::find(DataBaseName);
    // Compares every stored value of the row. If the user changes a row after a failure, it no
    // longer equals the remembered one and is written as a new instruction.
    const auto mesma = [](const NovaInstrucaoTitulo& a, const NovaInstrucaoTitulo& b) {
        return a.codigoInstrucao == b.codigoInstrucao && a.sequencialTitulo == b.sequencialTitulo && a.data == b.data
               && a.complemento == b.complemento && a.observacao == b.observacao && a.contaCorrente == b.contaCorrente;
    };
    Q_Instrucao->First();
    // Takes the first row until none is left. Each row is deleted once it is complete, so after an
    // error on the third of five rows the list still holds the third, fourth and fifth, and the
    // next confirmation starts there.
    while (!Q_Instrucao->IsEmpty()) {
        const NovaInstrucaoTitulo linha = linhaPendente();
        // A row whose instruction a failed confirmation already wrote is not written again.
        if (!inacabada_ || !mesma(inacabada_->linha, linha) || !base || !base->tokenStillValid(inacabada_->transacao)) {
            inacabada_.reset();
            EscritaInacabada e;
            e.linha = linha;
            e.transacao = base ? base->transactionToken() : 0;
            e.chave = InsereInstrucaoTitulo(linha);
            // Registered right after the insert, before the next step can fail, so that
            // FormCloseQuery can take this instruction back too.
            inseridas_.Registra(e.chave);
            inacabada_ = e;
        }
        // This flag separates the second step from the third: if the entry in list 5 fails, a
        // repeated confirmation does not tie the instruction to the return a second time.
        if (!inacabada_->relacionada) {
            RelacionaInstrucaoDevolucao(idDevolucao, inacabada_->chave);
            inacabada_->relacionada = true;
        }
        InsereClausulaIn(5, linha.sequencialTitulo);
        // Cleared only when all steps for the row have succeeded, just before the row leaves the
        // list.
        inacabada_.reset();
        Q_Instrucao->Delete();
        Q_Instrucao->First();
    }
    Q_Titulo->Close();
    // Hides the confirmed titles from the list. A further confirmation adds the same condition
    // again, which does not change the result.
    Q_Titulo->SQL().Add(LinhaConfirmados);
    Q_Titulo->Open();
    {
        const QScopedValueRollback<bool> reinicio(reiniciando_, true);
        Atualiza_Dados();
    }
    b_confirmar->SetEnabled(false);
    b_remove->SetEnabled(false);
    atualizaBotoes();
    ui::MessageDlg(M::Confirmada, ui::mtInformation, ui::mbOKOnly);
}

void TF_Instrucao_Titulo::Atualiza_Dados()
{
    // Closing and creating the dataset again empties it, which is quicker than deleting row by row
    // but needs the amount format to be set anew.
    Q_Instrucao->Close();
    Q_Instrucao->CreateDataSet();
    pendente("VALOR")->SetDisplayFormat(QStringLiteral(",0.00"));
    // In a return the instruction code stays for the next title. Its caption is cleared all the
    // same, and b_adicionaClick fills it again from the code.
    if (!devolucao)
        Edit_Instrucao->SetText(QString());
    Edit_Especie->SetText(QString());
    Lb_Instrucao->SetCaption(QString());
    Lb_Especie->SetCaption(QString());
    pnlContaCorrente->SetVisible(false);
    EdtEmpresaLocal->SetText(QString());
    EdtContaCorrente->SetText(QString());
    for (ui::TLabel* l : {lblDescricaoEmpresaLocal, lblDescricaoContaCorrente, lblDescricaoBanco, lblDescricaoAgencia})
        l->SetCaption(QString());
}

// ---------------------------------------------------------------------------------------------

TF_Instrucao_Titulo_Detalhe::TF_Instrucao_Titulo_Detalhe(QObject* owner, TF_Instrucao_Titulo& tela)
    : TFilter(owner, QStringLiteral("F_Instrucao_Titulo_Detalhe"), QStringLiteral("TF_Instrucao_Titulo_Detalhe")), tela_(tela)
{
    SetCaption(QStringLiteral("Detalhes Instrução"));
    resize(420, 260);
    Label1 = rotulo(this, QStringLiteral("Label1"), QStringLiteral("Data"), 12, 40);
    DBDateEdit1 = new ui::TDBDateEdit(this, QStringLiteral("DBDateEdit1"));
    DBDateEdit1->SetBounds(12, 56, 110, 22);
    // The boxes are bound to the main screen's pending list, so what is typed here goes into the
    // row that b_adicionaClick has just appended. There is no separate copy to carry back.
    DBDateEdit1->SetDataSource(tela.DS_Instrucao);
    DBDateEdit1->SetDataField(QStringLiteral("DATA"));
    Label2 = rotulo(this, QStringLiteral("Label2"), QStringLiteral("Complemento"), 132, 40);
    DBEdit1 = new ui::TDBEdit(this, QStringLiteral("DBEdit1"));
    DBEdit1->SetBounds(132, 56, 200, 22);
    DBEdit1->SetDataSource(tela.DS_Instrucao);
    DBEdit1->SetDataField(QStringLiteral("COMPLEMENTO"));
    Label3 = rotulo(this, QStringLiteral("Label3"), QStringLiteral("Observação"), 12, 84);
    DBMemo1 = new ui::TDBMemo(this, QStringLiteral("DBMemo1"));
    DBMemo1->SetBounds(12, 100, 396, 140);
    DBMemo1->SetDataSource(tela.DS_Instrucao);
    DBMemo1->SetDataField(QStringLiteral("OBSERVACAO"));
    // Equals the width of OBSERVACAO in the pending list's template; the two have to change
    // together.
    DBMemo1->SetMaxLength(1024);
    PopupMenu1 = new ui::TPopupMenu(this, QStringLiteral("PopupMenu1"));
    // Insert opens this dialog from the title grid and also accepts it, so a title can be added by
    // pressing the same key twice. The button's state is respected here too.
    OK1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("&OK"), ui::ShortCut(Qt::Key_Insert));
    OK1->OnClick = [this](QObject*) {
        if (B_OK->Enabled())
            B_OK->Click();
    };
    Cancela1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("&Cancela"), ui::ShortCut(Qt::Key_Escape));
    Cancela1->OnClick = [this](QObject*) {
        if (B_Cancela->Enabled())
            B_Cancela->Click();
    };
    // On the form, so that the keys work from whichever box has the focus.
    SetPopupMenu(PopupMenu1);
    OnShow = [this](QObject* s) { FormShow(s); };
}

void TF_Instrucao_Titulo_Detalhe::FormShow(QObject*)
{
    foca(DBEdit1);
    // Writes the server's date over whatever the row holds. The state is tested first because a
    // field can be assigned only while the row is being inserted or edited.
    if (db::Dataset* d = tela_.Q_Instrucao; d->State() == db::dsInsert || d->State() == db::dsEdit)
        d->FieldByName(QStringLiteral("DATA"))->SetAsDate(DataServidor().date());
    DBDateEdit1->SetEnabled(false);
}

void TF_Instrucao_Titulo_Detalhe::Q_InstrucaoPost()
{
    tela_.Q_Instrucao->UpdateRecord();
}

void TF_Instrucao_Titulo_Detalhe::B_OKClick(QObject*)
{
    // Moves the text of the focused box into the row before anything is checked. The date check
    // below reads the field and not the box, so without this call it could judge the previous
    // value.
    tela_.Q_Instrucao->UpdateRecord();
    Consulta c({QStringLiteral("select codigo_instrucao_cobranca,tipo_complemento"), QStringLiteral("from quira_fin.instrucao_cobranca"),
                QStringLiteral("where codigo_instrucao_cobranca = :codigo_instrucao_cobranca")});
    double codigo = 0;
    numeroValido(tela_.Edit_Instrucao->Text(), codigo);
    c[QStringLiteral("codigo_instrucao_cobranca")].SetAsFloat(codigo);
    db::Query& q = c.abre();
    // The type is read from the typed code. If that code has no row the type is empty, and the
    // complement is accepted without a check.
    const QString tipo = q.IsEmpty() ? QString() : q.Fields(1)->AsString();
    const QString texto = DBEdit1->Text();
    if (tipo == QLatin1String("N")) {
        // A text that is no number fails with the conversion error; the dialog stays open.
        const double valor = strToFloat(texto);
        // Zero is accepted; only a value below it is refused, and the dialog stays open for a
        // correction.
        if (valor < 0) {
            ui::MessageDlg(M::ValorNegativo, ui::mtError, ui::mbOKOnly);
            foca(DBEdit1);
            return;
        }
    } else if (tipo == QLatin1String("D")) {
        try {
            Consulta data({QStringLiteral("select :data from dual")});
            // The text has to pass two steps, the conversion of the field to a date and the trip
            // through the database. A failure in either ends in the same message, and the dialog
            // stays open.
            data[QStringLiteral("data")].SetAsDateTime(tela_.Q_Instrucao->FieldByName(QStringLiteral("COMPLEMENTO"))->AsDateTime());
            data.abre();
        } catch (const std::exception&) {
            ui::MessageDlg(M::DataInvalida, ui::mtError, ui::mbOKOnly);
            foca(DBEdit1);
            return;
        }
    }
    // With several marked titles b_adicionaClick reads the complement back from this field and
    // gives it to each of them, so the field is set to exactly what the box shows.
    if (tela_.DBGrid1->SelectedRows().Count() >= 2)
        tela_.Q_Instrucao->FieldByName(QStringLiteral("COMPLEMENTO"))->SetAsString(texto);
    SetModalResult(ui::mrOk);
}

void TF_Instrucao_Titulo_Detalhe::B_CancelaClick(QObject*)
{
    // Any result other than mrOk makes b_adicionaClick cancel the appended row, so nothing has to
    // be undone here.
    SetModalResult(ui::mrCancel);
}

} // namespace quira

namespace quira {

// Puts the screen into returns mode and has to run before it is shown, because FormShow then keeps
// the list and caption set here. The host's statement must have a SEQUENCIAL_PEDIDO parameter, as
// it is bound without a test.
void PreparaInstrucaoDevolucao(TF_Instrucao_Titulo& tela, TF_DevolucaoMercadoria& host, bool botaoPrincipal,
                               const QString& codigo, const QString& descricao)
{
    tela.devolucao = true;
    tela.Q_Titulo->Close();
    tela.Q_Titulo->SQL().Assign(host.Q_InstrucaoTitulo->SQL().Lines());
    tela.Q_Titulo->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO")).SetAsFloat(host.v_PedidoDevolvido);
    tela.Q_Titulo->Open();
    // The list is fixed by the returned order, so the search boxes are switched off. The main
    // button's path also blocks the company, the period and the marking of all titles.
    tela.ComboBox1->SetEnabled(false);
    tela.ComboBox2->SetEnabled(false);
    tela.B_Pesquisa->SetEnabled(false);
    if (botaoPrincipal) {
        tela.DBLookupComboBox1->SetEnabled(false);
        tela.CheckBox1->SetEnabled(false);
        tela.b_seleciona->SetEnabled(false);
    }
    tela.Edit_Instrucao->SetText(codigo);
    tela.Lb_Instrucao->SetCaption(descricao);
}

void AbreInstrucaoDevolucao(TF_DevolucaoMercadoria& host)
{
    // Without a loaded parameter row the code is 0, which is passed on as an empty box so that the
    // user does not see a code that was not configured.
    const double codigo = host.Q_Parametros->Active() && !host.Q_Parametros->IsEmpty()
                              ? host.Q_Parametros->FieldByName(QStringLiteral("codigo_instrucao_integral"))->AsFloat()
                              : 0;
    const QVariant descricao = BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.INSTRUCAO_COBRANCA")), "DESCRICAO",
                                          SqlColumn(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA")), SqlCondition(), codigo);
    ui::Application().CreateForm(F_Instrucao_Titulo);
    // Kept in a local pointer because the destructor clears the global one, while this function
    // still has to free the object itself.
    TF_Instrucao_Titulo* tela = F_Instrucao_Titulo;
    try {
        PreparaInstrucaoDevolucao(*tela, host, true, codigo == 0 ? QString() : floatToStr(codigo), descricao.toString());
        tela->ShowModal();
    } catch (...) {
        // The screen is freed on both ways out. After an error, in the preparation or while it is
        // shown, it goes first and the error is then passed on to the caller.
        tela->Free();
        throw;
    }
    tela->Free();
}

} // namespace quira
