/*
 * Edits one bar-code type together with the list of fields that make it up. The type record comes
 * from the caller's data source, while the fields have their own query, filtered by the type's key
 * and reloaded by abreCampos. The grid is for reading: the three buttons share one handler, which
 * hands the work to the F_Config_Boleto dialog on the same query. The query's events give a new
 * field its key and order and refuse an invalid field name. The type is stored before a field is
 * added or changed, because the field rows carry its key.
 */
#include "module/payables/U_TipoCodBar.h"

#include "module/foundation/DatabaseRoutines.h"
#include "module/payables/U_Config_Boleto.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"

namespace quira {

TF_TipoCodBar* F_TipoCodBar = nullptr;

namespace {
const QString TagPrg = QStringLiteral("/*PRG# 3467*/");
// A comment opened by two dashes runs to the end of the line, so the line break is needed to keep
// the statement out of it.
const QString TagUpd = QStringLiteral("--PRG# 3467\n");
QString s(const char* t) { return QString::fromUtf8(t); }
} // namespace

// The data source tipos comes from the caller and is kept as a pointer, so it must outlive the use
// of this form.
TF_TipoCodBar::TF_TipoCodBar(QObject* owner, db::DataSource* tipos)
    : TF_DetailGrid2(owner, QStringLiteral("F_TipoCodBar"), forms::FormClass(QStringLiteral("TF_TipoCodBar"), QStringLiteral("TF_DetailGrid2"))),
      tipos_(tipos)
{
    F_TipoCodBar = this;
    SetCaption(QStringLiteral("Tipo de CodBar"));
    resize(620, 420);
    auto* corpo = new ui::TPanel(this, QStringLiteral("Panel1"));
    corpo->SetAlign(ui::alClient);
    Label1 = new ui::TLabel(corpo, QStringLiteral("Label1"), s("Código"));
    Label1->SetBounds(8, 12, 70, 16);
    DBText1 = new ui::TDBText(corpo, QStringLiteral("DBText1"));
    DBText1->SetBounds(80, 12, 100, 16);
    DBText1->SetDataSource(tipos);
    DBText1->SetDataField(QStringLiteral("ID_TIPO_CODBAR"));
    DBText1->SetFontBold(true);
    DBText1->SetFontColor(ui::clNavy);
    Label2 = new ui::TLabel(corpo, QStringLiteral("Label2"), s("Descrição"));
    Label2->SetBounds(8, 40, 70, 16);
    dbDescricaoTipo = new ui::TDBEdit(corpo, QStringLiteral("dbDescricaoTipo"));
    dbDescricaoTipo->SetBounds(80, 36, 360, 22);
    dbDescricaoTipo->SetDataSource(tipos);
    dbDescricaoTipo->SetDataField(QStringLiteral("DESCRICAO"));
    Chk_Padrao = new ui::TDBCheckBox(corpo, QStringLiteral("Chk_Padrao"), s("Padrão"));
    Chk_Padrao->SetBounds(460, 38, 100, 20);
    Chk_Padrao->SetDataSource(tipos);
    Chk_Padrao->SetDataField(QStringLiteral("CODIGO_BARRA_PADRAO"));
    // The column holds 1 or 0, and these two texts map the check mark to it.
    Chk_Padrao->SetValueChecked(QStringLiteral("1"));
    Chk_Padrao->SetValueUnchecked(QStringLiteral("0"));

    Q_Config_Boleto = new db::Query(this);
    Q_Config_Boleto->setObjectName(QStringLiteral("Q_Config_Boleto"));
    Q_Config_Boleto->SetDatabaseName(DataBaseName);
    // Rows are read from a view, which also supplies columns such as DESCRICAO_TIPO for the grid;
    // the statements below write to the table behind the list.
    Q_Config_Boleto->SQL().SetText(QStringLiteral("SELECT %1 V.* FROM QUIRA_FIN.V_CONFIG_BOLETO V WHERE V.ID_TIPO_CODBAR = :ID_TIPO_CODBAR "
                                                  "ORDER BY V.TIPO, V.ORDEM").arg(TagPrg));
    Q_Config_Boleto->ParamByName(QStringLiteral("ID_TIPO_CODBAR")).SetDataType(db::FieldType::Float);
    Upd_Config_Boleto = new db::UpdateSql(this);
    Upd_Config_Boleto->setObjectName(QStringLiteral("Upd_Config_Boleto"));
    Upd_Config_Boleto->InsertSQL().SetText(
        TagUpd + QStringLiteral("INSERT INTO QUIRA_FIN.CONFIG_BOLETO (CODIGO_BANCO, SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, DESCRICAO, "
                                "NOME_CAMPO, POSICAO, TAMANHO, TIPO) VALUES (:CODIGO_BANCO, :SEQUENCIAL_CONFIG_BOLETO, :ID_TIPO_CODBAR, :ORDEM, "
                                ":DESCRICAO, :NOME_CAMPO, :POSICAO, :TAMANHO, :TIPO)"));
    // OLD_ refers to the key as it was read, so the row is found even if the key itself is among
    // the changed values.
    Upd_Config_Boleto->ModifySQL().SetText(
        TagUpd + QStringLiteral("UPDATE QUIRA_FIN.CONFIG_BOLETO SET CODIGO_BANCO = :CODIGO_BANCO, SEQUENCIAL_CONFIG_BOLETO = :SEQUENCIAL_CONFIG_BOLETO, "
                                "ID_TIPO_CODBAR = :ID_TIPO_CODBAR, ORDEM = :ORDEM, DESCRICAO = :DESCRICAO, NOME_CAMPO = :NOME_CAMPO, "
                                "POSICAO = :POSICAO, TAMANHO = :TAMANHO, TIPO = :TIPO "
                                "WHERE SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO"));
    Upd_Config_Boleto->DeleteSQL().SetText(
        TagUpd + QStringLiteral("DELETE FROM QUIRA_FIN.CONFIG_BOLETO WHERE SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO"));
    // With cached updates a post stays in memory until the updates are applied, and the update
    // object supplies the statements for that.
    Q_Config_Boleto->SetCachedUpdates(true);
    Q_Config_Boleto->SetUpdateObject(Upd_Config_Boleto);
    Q_Config_Boleto->AfterInsert = [this](db::Dataset& d) { Q_Config_BoletoAfterInsert(d); };
    Q_Config_Boleto->BeforePost = [this](db::Dataset& d) { Q_Config_BoletoBeforePost(d); };
    DS_Config_Boleto = new db::DataSource(this);
    DS_Config_Boleto->setObjectName(QStringLiteral("DS_Config_Boleto"));
    DS_Config_Boleto->SetDataSet(Q_Config_Boleto);

    grdCfgBoleto = new ui::grid::TcxGrid(corpo, QStringLiteral("grdCfgBoleto"));
    grdCfgBoleto->SetBounds(8, 68, 500, 300);
    grdCfgBoletoDBTableView1 = grdCfgBoleto->CreateView<ui::grid::TcxGridDBTableView>(QStringLiteral("grdCfgBoletoDBTableView1"));
    grdCfgBoletoDBTableView1->DataController().SetDataSource(DS_Config_Boleto);
    // Cell editing is off, so changes go through the dialog.
    grdCfgBoletoDBTableView1->OptionsData().SetEditing(false);
    auto coluna = [this](const char* campo, const QString& titulo, int largura) {
        ui::grid::TcxGridDBColumn* c = grdCfgBoletoDBTableView1->CreateColumn(QStringLiteral("grdCfgBoletoDBTableView1") + QString::fromLatin1(campo));
        c->SetFieldName(QString::fromLatin1(campo));
        c->SetCaption(titulo);
        c->SetWidth(largura);
        c->SetReadOnly(true);
        return c;
    };
    coluna("ORDEM", QStringLiteral("Ordem"), 50);
    coluna("NOME_CAMPO", QStringLiteral("Campo"), 150);
    coluna("DESCRICAO", s("Descrição Campo"), 160);
    coluna("POSICAO", s("Posição"), 60);
    coluna("TAMANHO", QStringLiteral("Tamanho"), 60);
    grdCfgBoletoTipo = coluna("DESCRICAO_TIPO", QStringLiteral("Tipo"), 100);
    // Rows are grouped by type, matching the query's order of TIPO and then ORDEM.
    grdCfgBoletoTipo->SetGroupIndex(0);

    auto botao = [corpo](const char* nome, const QString& texto, int y) {
        auto* b = new ui::TButton(corpo, QString::fromLatin1(nome), texto);
        b->SetBounds(516, y, 90, 25);
        return b;
    };
    bt_Adiciona = botao("bt_Adiciona", QStringLiteral("Adiciona"), 68);
    bt_Modifica = botao("bt_Modifica", QStringLiteral("Modifica"), 98);
    bt_Excluir = botao("bt_Excluir", QStringLiteral("Exclui"), 128);
    // One handler serves the three buttons and tells them apart by the sender.
    for (ui::TButton* b : {bt_Adiciona, bt_Modifica, bt_Excluir})
        b->OnClick = [this](QObject* o) { ChamaCadastroConfigBoleto(o); };

    // The dialog is created along with this form, as its owner, and works on the same data source
    // as the grid.
    ui::TForm::Create<TF_Config_Boleto>(this, DS_Config_Boleto);
}

TF_TipoCodBar::~TF_TipoCodBar()
{
    // Leaves the pointer alone if another instance has taken it over.
    if (F_TipoCodBar == this)
        F_TipoCodBar = nullptr;
}

// Reloads the fields for the type that is current now; the parameter has to be set again each time
// because the type's record may have changed or just received its key.
void TF_TipoCodBar::abreCampos()
{
    Q_Config_Boleto->Close();
    Q_Config_Boleto->ParamByName(QStringLiteral("ID_TIPO_CODBAR")).SetValue(tipos_->DataSet()->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->Value());
    Q_Config_Boleto->Open();
    // A reopened list starts with its groups to be expanded again, and an empty one has none.
    if (!Q_Config_Boleto->IsEmpty())
        grdCfgBoletoDBTableView1->DataController().Groups().FullExpand();
}

// The first field is chosen before the base handler runs, so it is already in place there. The
// list is read last.
void TF_TipoCodBar::FormShow(QObject* sender)
{
    FirstTabField = dbDescricaoTipo;
    TF_DetailGrid2::FormShow(sender);
    abreCampos();
}

void TF_TipoCodBar::ChamaCadastroConfigBoleto(QObject* sender)
{
    db::Dataset* tipo = tipos_->DataSet();
    // Deletion takes its own path: it neither stores the type nor reloads the list here.
    // Afterwards the type is put in edit state if it was merely being browsed.
    if (sender == bt_Excluir) {
        F_Config_Boleto->ExcluiRegistro(Q_Config_Boleto);
        if (tipo->State() == db::dsBrowse)
            tipo->Edit();
        return;
    }
    // The type is stored before any field of it.
    if (tipo->State() == db::dsInsert || tipo->State() == db::dsEdit) {
        // A new type may not be in the table yet, and its fields would refer to a missing key. If
        // storing it ends the edit state, editing is resumed so the user can go on with the type.
        Grava();
        if (tipo->State() == db::dsBrowse)
            tipo->Edit();
    }
    // The current field is remembered by key because abreCampos closes the query and loses the
    // position. It stays null for an empty list, and the search below is then skipped. After an
    // addition the cursor returns to the row that was current before it, not to the new one.
    QVariant lembrado;
    if (Q_Config_Boleto->Active() && !Q_Config_Boleto->IsEmpty())
        lembrado = Q_Config_Boleto->FieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"))->Value();
    if (sender == bt_Adiciona)
        F_Config_Boleto->NovoRegistro(Q_Config_Boleto);
    else if (sender == bt_Modifica)
        F_Config_Boleto->AlteraRegistro(Q_Config_Boleto);
    abreCampos();
    if (!lembrado.isNull()) {
        try {
            Q_Config_Boleto->Locate(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"), lembrado);
        } catch (const std::exception&) {
            // The remembered field is gone: the list stays on its first row.
        }
    }
}

// Fills the values a new field must have before the dialog shows it: a key from the sequence, the
// current type and TIPO 0.
void TF_TipoCodBar::Q_Config_BoletoAfterInsert(db::Dataset& d)
{
    const QVariant tipo = tipos_->DataSet()->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->Value();
    d.FieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"))->SetAsFloat(ProximoSequencial(QStringLiteral("QUIRA_FIN.SQ_CONFIG_BOLETO")));
    d.FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->SetValue(tipo);
    d.FieldByName(QStringLiteral("TIPO"))->SetAsInteger(0);
    const QVariant maior = ValorConsulta(QStringLiteral("SELECT %1 MAX(ORDEM) FROM QUIRA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :tipo AND TIPO = :kind")
                                             .arg(TagPrg),
                                         {{QStringLiteral("tipo"), tipo}, {QStringLiteral("kind"), 0}});
    // The new field goes after the last one of the same type and kind: a highest ORDEM of 4 gives
    // 5, and with no stored field the null maximum gives 1.
    d.FieldByName(QStringLiteral("ORDEM"))->SetAsInteger(maior.isNull() ? 1 : int(maior.toDouble()) + 1);
}

// Checks the field name before the row is posted; EAbort stops the post after the message, so the
// row remains open for correction.
void TF_TipoCodBar::Q_Config_BoletoBeforePost(db::Dataset& d)
{
    if (!NomeCampoConfigBoletoValido(d.FieldByName(QStringLiteral("NOME_CAMPO"))->AsString(), TagPrg)) {
        ui::MessageDlg(s("Nome de Campo Inválido!"), ui::mtError, ui::mbOKOnly);
        throw EAbort();
    }
}

} // namespace quira
