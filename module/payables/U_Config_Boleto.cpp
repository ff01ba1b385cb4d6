/*
 * Edits one field of a barcode layout through controls bound to the dataset it is given. A column
 * name can be typed or picked: a typed name is checked on leaving the field against the allowed
 * list and the database dictionary, while the search offers only names that meet both conditions.
 * Both paths write to the same dataset, the typed one also filling an empty description on a new
 * row. The global pointer follows the form's lifetime.
 */
#include "module/payables/U_Config_Boleto.h"

#include "module/foundation/C_PesquisaGlobal.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/payables/CorteCodigoBarras.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "platform/ui/Dialogs.h"

namespace quira {

TF_Config_Boleto* F_Config_Boleto = nullptr;

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
const QString TagCampo = QStringLiteral("/*PRG# 3496*/");
} // namespace

// Two tests must pass, the cheaper one first: the fixed list of allowed names, then the
// dictionary. A name outside the list never causes a query.
bool NomeCampoConfigBoletoValido(const QString& nomeCampo, const QString& tag)
{
    if (!CampoCorteValido(nomeCampo))
        return false;
    try {
        // Only the tag is put into the text; the name is bound. A null answer means that no such
        // column was found.
        return !ValorConsulta(QStringLiteral("SELECT %1 COLUMN_NAME FROM ALL_TAB_COLUMNS WHERE OWNER = 'QUIRA_FIN' "
                                             "AND TABLE_NAME = 'TITULO_PAGAR_MODALIDADE' AND COLUMN_NAME = :nome_campo").arg(tag),
                             {{QStringLiteral("nome_campo"), nomeCampo}})
                    .isNull();
    } catch (const std::exception&) {
        // An error is answered as an invalid name, so the exit handler never has to deal with an
        // exception from this query.
        return false;
    }
}

TF_Config_Boleto::TF_Config_Boleto(QObject* owner, db::DataSource* campos)
    : TF_DetailGrid2(owner, QStringLiteral("F_Config_Boleto"),
                     forms::FormClass(QStringLiteral("TF_Config_Boleto"), QStringLiteral("TF_DetailGrid2"))),
      campos_(campos)
{
    F_Config_Boleto = this;
    SetCaption(s("Detalhes Pagamento Eletrônico"));
    resize(460, 300);
    auto* corpo = new ui::TPanel(this, QStringLiteral("Panel1"));
    corpo->SetAlign(ui::alClient);
    int y = 8;
    // Adds one labelled row and moves y down by 28, so the order of the calls is the order on
    // screen. It captures y by reference and is used only inside this constructor.
    auto edit = [&](const char* nome, const QString& rotulo, const char* campo) {
        auto* l = new ui::TLabel(corpo, QStringLiteral("Label_") + QString::fromLatin1(nome), rotulo);
        l->SetBounds(8, y + 4, 80, 16);
        auto* e = new ui::TDBEdit(corpo, QString::fromLatin1(nome));
        e->SetBounds(92, y, 220, 22);
        e->SetDataSource(campos);
        e->SetDataField(QString::fromLatin1(campo));
        y += 28;
        return e;
    };
    DBEdit1 = edit("DBEdit1", QStringLiteral("Ordem"), "ORDEM");
    DBEdit2 = edit("DBEdit2", QStringLiteral("Campo"), "NOME_CAMPO");
    B_Campo = new ui::TSpeedButton(corpo, QStringLiteral("B_Campo"), QStringLiteral("..."));
    // Top 36 lines the button up with the second row, which starts at 8 + 28; it must move if a
    // row is added above.
    B_Campo->SetBounds(314, 36, 22, 22);
    DBEdit3 = edit("DBEdit3", s("Descrição"), "DESCRICAO");
    DBEdit4 = edit("DBEdit4", s("Posição"), "POSICAO");
    DBEdit5 = edit("DBEdit5", QStringLiteral("Tamanho"), "TAMANHO");
    DBRadioGroup1 = new ui::TDBRadioGroup(corpo, QStringLiteral("DBRadioGroup1"), QStringLiteral(" Tipo "));
    DBRadioGroup1->SetBounds(8, y, 300, 60);
    DBRadioGroup1->SetItems({s("Código Barra"), s("Linha Digitável")});
    // Values pair with the items by position: "0" is stored for the first and "1" for the second.
    DBRadioGroup1->SetValues({QStringLiteral("0"), QStringLiteral("1")});
    DBRadioGroup1->SetDataSource(campos);
    DBRadioGroup1->SetDataField(QStringLiteral("TIPO"));

    DBEdit2->OnExit = [this](QObject* o) { DBEdit2Exit(o); };
    DBEdit2->OnKeyDown = [this](QObject*, int& key, ui::TShiftState) {
        if (key == Qt::Key_F3)
            B_CampoClick(B_Campo);
    };
    B_Campo->OnClick = [this](QObject* o) { B_CampoClick(o); };
}

TF_Config_Boleto::~TF_Config_Boleto()
{
    // Clears the global only if it still points here, so destroying an older instance does not
    // hide a newer one.
    if (F_Config_Boleto == this)
        F_Config_Boleto = nullptr;
}

void TF_Config_Boleto::FormShow(QObject* sender)
{
    // Set before the base's FormShow runs, so that the base finds it in place.
    FirstTabField = DBEdit2;
    TF_DetailGrid2::FormShow(sender);
}

void TF_Config_Boleto::DBEdit2Exit(QObject*)
{
    const QString nome = DBEdit2->Text();
    // An empty name is left alone, so the user can leave the field without a message.
    if (nome.isEmpty())
        return;
    if (!NomeCampoConfigBoletoValido(nome, TagCampo)) {
        ui::MessageDlg(s("Nome de Campo Inválido!"), ui::mtError, ui::mbOKOnly);
        return;
    }
    db::Dataset* d = campos_->DataSet();
    // The name becomes the description only on a new row that has none; a text already entered is
    // never overwritten.
    if (d->State() == db::dsInsert && d->FieldByName(QStringLiteral("DESCRICAO"))->AsString().isEmpty())
        d->FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(nome);
}

void TF_Config_Boleto::B_CampoClick(QObject*)
{
    if (DBEdit2->CanFocus())
        SetActiveControl(DBEdit2);
    if (!F_PesquisaGlobal)
        return;
    QStringList nomes;
    // Each allowed name becomes a quoted literal for the IN list, so two names A and B give 'A',
    // 'B'. They come from the program's own list, not from user input.
    for (const QString& c : CamposCorteBoleto())
        nomes << QStringLiteral("'") + c + QStringLiteral("'");
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL().SetText(QStringLiteral("SELECT %1 COLUMN_NAME \"Nome do Campo\" FROM ALL_TAB_COLUMNS WHERE OWNER = 'QUIRA_FIN' "
                                                          "AND TABLE_NAME = 'TITULO_PAGAR_MODALIDADE' AND COLUMN_NAME IN (%2) ORDER BY COLUMN_NAME")
                                               .arg(TagCampo, nomes.join(QStringLiteral(", "))));
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = false;
    const QVariant nome = F_PesquisaGlobal->Open();
    if (nome.isNull())
        return;
    db::Dataset* d = campos_->DataSet();
    // A field can be written only in insert or edit state, so a browsing row is put into edit
    // first. This happens after the null check, so a cancelled search leaves the row untouched.
    if (d->State() != db::dsInsert && d->State() != db::dsEdit)
        d->Edit();
    d->FieldByName(QStringLiteral("NOME_CAMPO"))->SetValue(nome);
}

} // namespace quira
