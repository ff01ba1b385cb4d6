/*
 * Lets the user enter one row of a bank's statement histories: a text to look for, how to match
 * it, and the credit and debit history codes that go with it. The controls are bound to the data
 * source passed to the constructor, so typing goes straight into the current row. A code arrives
 * either by typing or through the shared search dialog, and both routes end in the same check,
 * which runs when the code field is left. That check accepts a code only if it exists and has the
 * right type, then copies its description into the row for display.
 */
#include "module/payables/U_Banco_Detalhe_Extrato_Bancario.h"

#include "module/foundation/C_PesquisaGlobal.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

namespace quira {

TF_Banco_Detalhe_Extrato_Bancario* F_Banco_Detalhe_Extrato_Bancario = nullptr;

namespace {
// Decodes the literal as UTF-8, which the accented captions and messages need.
QString s(const char* t) { return QString::fromUtf8(t); }
} // namespace

TF_Banco_Detalhe_Extrato_Bancario::TF_Banco_Detalhe_Extrato_Bancario(QObject* owner, db::DataSource* historicos)
    : TF_DetailGrid2(owner, QStringLiteral("F_Banco_Detalhe_Extrato_Bancario"),
                     forms::FormClass(QStringLiteral("TF_Banco_Detalhe_Extrato_Bancario"), QStringLiteral("TF_DetailGrid2"))),
      historicos_(historicos)
{
    F_Banco_Detalhe_Extrato_Bancario = this;
    SetCaption(s("Banco Extrato Bancário"));
    resize(560, 300);
    auto* corpo = new ui::TPanel(this, QStringLiteral("Panel1"));
    corpo->SetAlign(ui::alClient);
    auto rotulo = [corpo](const char* nome, const QString& texto, int y) {
        auto* l = new ui::TLabel(corpo, QString::fromLatin1(nome), texto);
        l->SetBounds(8, y, 170, 16);
    };
    auto edit = [corpo, historicos](const char* nome, const char* campo, int x, int y, int largura) {
        auto* e = new ui::TDBEdit(corpo, QString::fromLatin1(nome));
        e->SetBounds(x, y, largura, 22);
        e->SetDataSource(historicos);
        e->SetDataField(QString::fromLatin1(campo));
        return e;
    };
    auto texto = [corpo, historicos](const char* nome, const char* campo, int y) {
        auto* t = new ui::TDBText(corpo, QString::fromLatin1(nome));
        // Placed right of the search button, which ends at x = 284; the 3 pixels bring the text
        // down towards the middle of the 22-pixel edit, so y = 90 gives 93.
        t->SetBounds(290, y + 3, 250, 16);
        t->SetDataSource(historicos);
        t->SetDataField(QString::fromLatin1(campo));
        t->SetFontColor(ui::clNavy);
        t->SetFontBold(true);
        return t;
    };
    DBRadioGroup1 = new ui::TDBRadioGroup(corpo, QStringLiteral("DBRadioGroup1"), QStringLiteral("Forma Busca"));
    DBRadioGroup1->SetBounds(8, 8, 330, 44);
    DBRadioGroup1->SetColumns(2);
    DBRadioGroup1->SetItems({QStringLiteral("Texto Exato"), QStringLiteral("Texto Iniciado Por")});
    // Paired with the items by position: "Texto Exato" stores 0 and "Texto Iniciado Por" stores 1.
    // Reordering one list without the other would change the meaning of stored rows.
    DBRadioGroup1->SetValues({QStringLiteral("0"), QStringLiteral("1")});
    DBRadioGroup1->SetDataSource(historicos);
    DBRadioGroup1->SetDataField(QStringLiteral("FORMA_BUSCA_HIST_BANCARIO"));
    rotulo("Label1", s("Descrição"), 62);
    DBEdit1 = edit("DBEdit1", "HISTORICO_CORRESPONDENTE", 180, 58, 350);
    DBEdit1->SetCharCase(ui::ecUpperCase);
    rotulo("Label2", s("Histórico Bancário Crédito"), 94);
    DBEdit2 = edit("DBEdit2", "CODIGO_HISTORICO_BANCARIO", 180, 90, 80);
    SpeedButton1 = new ui::TSpeedButton(corpo, QStringLiteral("SpeedButton1"), QStringLiteral("..."));
    SpeedButton1->SetBounds(262, 90, 22, 22);
    DBText1 = texto("DBText1", "DESC_HIST_CRE", 90);
    rotulo("Label3", s("Histórico Bancário Débito"), 126);
    DBEdit3 = edit("DBEdit3", "CODIGO_HISTORICO_BANCARIO_DEB", 180, 122, 80);
    SpeedButton2 = new ui::TSpeedButton(corpo, QStringLiteral("SpeedButton2"), QStringLiteral("..."));
    SpeedButton2->SetBounds(262, 122, 22, 22);
    DBText2 = texto("DBText2", "DESC_HIST_DEB", 122);
    DBCheckBox1 = new ui::TDBCheckBox(corpo, QStringLiteral("DBCheckBox1"), QStringLiteral("Atualiza Extrato"));
    DBCheckBox1->SetBounds(180, 156, 160, 18);
    DBCheckBox1->SetDataSource(historicos);
    DBCheckBox1->SetDataField(QStringLiteral("ATUALIZA_EXTRATO"));
    DBCheckBox1->SetValueChecked(QStringLiteral("1"));
    DBCheckBox1->SetValueUnchecked(QStringLiteral("0"));

    SpeedButton1->OnClick = [this](QObject* o) { SpeedButton1Click(o); };
    SpeedButton2->OnClick = [this](QObject* o) { SpeedButton2Click(o); };
    DBEdit2->OnExit = [this](QObject* o) { DBEdit2Exit(o); };
    DBEdit3->OnExit = [this](QObject* o) { DBEdit3Exit(o); };
    DBEdit2->OnKeyDown = [this](QObject*, int& key, ui::TShiftState) {
        if (key == Qt::Key_F3)
            SpeedButton1Click(SpeedButton1);
    };
    DBEdit3->OnKeyDown = [this](QObject*, int& key, ui::TShiftState) {
        if (key == Qt::Key_F3)
            SpeedButton2Click(SpeedButton2);
    };
}

TF_Banco_Detalhe_Extrato_Bancario::~TF_Banco_Detalhe_Extrato_Bancario()
{
    // Clears the global only while it still points here, so destroying an older instance does not
    // drop a newer one.
    if (F_Banco_Detalhe_Extrato_Bancario == this)
        F_Banco_Detalhe_Extrato_Bancario = nullptr;
}

// The dataset that code in this form edits: MainTable when it is set, otherwise the one behind the
// data source. The controls use the data source in both cases, so the two must stand on the same
// row.
db::Dataset* TF_Banco_Detalhe_Extrato_Bancario::historico() const
{
    return MainTable ? static_cast<db::Dataset*>(MainTable) : historicos_->DataSet();
}

void TF_Banco_Detalhe_Extrato_Bancario::FormShow(QObject* sender)
{
    // Set before the inherited handler so that it is already in place when that runs.
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(sender);
}

void TF_Banco_Detalhe_Extrato_Bancario::B_NovoClick(QObject* sender)
{
    TF_DetailGrid2::B_NovoClick(sender);
    if (DBEdit1->CanFocus())
        SetActiveControl(DBEdit1);
}

void TF_Banco_Detalhe_Extrato_Bancario::SpeedButton1Click(QObject*)
{
    pesquisa(DBEdit2, QStringLiteral("C"));
}

void TF_Banco_Detalhe_Extrato_Bancario::SpeedButton2Click(QObject*)
{
    pesquisa(DBEdit3, QStringLiteral("D"));
}

// Offers only histories of the given type, writes the chosen code into the row and then runs the
// field's exit check. Focus moves to the edit first, even if no search follows.
void TF_Banco_Detalhe_Extrato_Bancario::pesquisa(ui::TDBEdit* edit, const QString& tipo)
{
    if (edit->CanFocus())
        SetActiveControl(edit);
    if (!F_PesquisaGlobal)
        return;
    // The query belongs to the search dialog and is shared, so it is closed before its SQL is
    // replaced.
    db::Query& consulta = *F_PesquisaGlobal->Query;
    consulta.Close();
    // Only the literals C or D can reach the SQL text, and anything other than C becomes D. The
    // wordsearch parameter is not filled here.
    consulta.SQL().SetText(QStringLiteral("SELECT /*PRG# 3467*/ H.DESCRICAO \"Descrição\", H.CODIGO_HISTORICO_BANCARIO \"Código\" "
                                          "FROM QUIRA_FIN.HISTORICO_BANCARIO H JOIN QUIRA_FIN.ESPECIE_MOVIMENTO E "
                                          "ON E.CODIGO_ESPECIE_MOVIMENTO = H.CODIGO_ESPECIE_MOVIMENTO "
                                          "WHERE E.TIPO = '%1' AND H.DESCRICAO LIKE :wordsearch ORDER BY H.DESCRICAO")
                               .arg(tipo == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("D")));
    // Counts from 1: column 2 is the code, column 1 the description.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant codigo = F_PesquisaGlobal->Open();
    // Without a choice the row is left as it was and is not put into edit.
    if (codigo.isNull())
        return;
    db::Dataset* h = historico();
    if (h->State() != db::dsEdit && h->State() != db::dsInsert)
        h->Edit();
    edit->Field()->SetValue(codigo);
    // Assigning the field does not leave the edit, so the check is called directly to refresh the
    // description.
    if (edit == DBEdit2)
        DBEdit2Exit(DBEdit2);
    else
        DBEdit3Exit(DBEdit3);
}

// Checks in order: blank, existence, type. The description is written only after both lookups
// succeed, so a rejected code leaves the previous description in the row.
void TF_Banco_Detalhe_Extrato_Bancario::confere(ui::TDBEdit* edit, const char* campoCodigo, const char* campoDescricao,
                                                const QString& tipo, const QString& mensagemTipo)
{
    db::Dataset* h = historico();
    db::Field* codigo = h->FieldByName(QString::fromLatin1(campoCodigo));
    db::Field* descricao = h->FieldByName(QString::fromLatin1(campoDescricao));
    // Never returns: the exception stops the caller, which is why the checks below need no return
    // after calling it.
    auto falha = [this, edit](const QString& texto) {
        ui::MessageDlg(texto, ui::mtInformation, ui::mbOKOnly);
        if (edit->CanFocus())
            SetActiveControl(edit);
        throw EAbort();
    };
    // Compares first, so merely tabbing through an unchanged code does not put the row into edit.
    auto escreve = [h, descricao](const QVariant& valor) {
        if (descricao->Value() == valor)
            return;
        if (h->State() != db::dsEdit && h->State() != db::dsInsert)
            h->Edit();
        descricao->SetValue(valor);
    };
    // A blank code is allowed and clears the description; spaces alone count as blank.
    if (edit->Text().trimmed().isEmpty()) {
        escreve(QVariant());
        return;
    }
    const QVariant texto = BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.HISTORICO_BANCARIO")), "DESCRICAO",
                                      SqlColumn(QStringLiteral("CODIGO_HISTORICO_BANCARIO")), {}, codigo->Value());
    if (texto.isNull())
        falha(s("Histórico Bancário Inexistente."));
    // Separates a wrong type from an unknown code. A debit code typed in the credit field passes
    // the lookup above, but finds no row here with TIPO = C, so the type message appears.
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().SetText(QStringLiteral("SELECT /*PRG# 3467*/ H.CODIGO_HISTORICO_BANCARIO FROM QUIRA_FIN.HISTORICO_BANCARIO H "
                                   "JOIN QUIRA_FIN.ESPECIE_MOVIMENTO E ON E.CODIGO_ESPECIE_MOVIMENTO = H.CODIGO_ESPECIE_MOVIMENTO "
                                   "WHERE H.CODIGO_HISTORICO_BANCARIO = :CODIGO AND E.TIPO = :TIPO"));
    q.ParamByName(QStringLiteral("CODIGO")).SetDataType(db::FieldType::Float);
    q.ParamByName(QStringLiteral("CODIGO")).SetValue(codigo->Value());
    q.ParamByName(QStringLiteral("TIPO")).SetAsString(tipo);
    q.Open();
    if (q.IsEmpty())
        falha(mensagemTipo);
    escreve(texto);
}

void TF_Banco_Detalhe_Extrato_Bancario::DBEdit2Exit(QObject*)
{
    confere(DBEdit2, "CODIGO_HISTORICO_BANCARIO", "DESC_HIST_CRE", QStringLiteral("C"), s("Histórico Bancário não é do tipo 'Crédito'."));
}

void TF_Banco_Detalhe_Extrato_Bancario::DBEdit3Exit(QObject*)
{
    confere(DBEdit3, "CODIGO_HISTORICO_BANCARIO_DEB", "DESC_HIST_DEB", QStringLiteral("D"), s("Histórico Bancário não é do tipo 'Débito'."));
}

} // namespace quira
