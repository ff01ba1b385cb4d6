/*
 * Edits one collection instruction of a title, and shows an instruction's observation in a
 * separate memo window. The edit form binds its controls to one data source in the constructor,
 * but that source gets its dataset only in FormShow, so MainTable must be set before the form is
 * shown. Typing a code and picking one from the search both end in DBEdit1Exit, which looks the
 * code up, checks the user's permission and fills in the complement rule and description. The
 * states of MainTable and of TituloMainTable together decide which controls are open and who sets
 * the date.
 */
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe_Instrucao.h"

#include "module/foundation/C_PesquisaGlobal.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/receivables/InstrucaoCobranca.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

namespace quira {

TF_Titulo_Receber_Novo_Detalhe_Instrucao* F_Titulo_Receber_Novo_Detalhe_Instrucao = nullptr;
TF_Titulo_Receber_Novo_Observacao_Instrucao* F_Titulo_Receber_Novo_Observacao_Instrucao = nullptr;

namespace {

// Fixed 80 by 13 caption; callers pass a top 16 pixels above the field it belongs to, such as 48
// for a field at 64.
ui::TLabel* rotulo(ui::TForm* form, const QString& nome, const QString& texto, int left, int top)
{
    auto* l = new ui::TLabel(form, nome, texto);
    l->SetBounds(left, top, 80, 13);
    return l;
}

} // namespace

TF_Titulo_Receber_Novo_Detalhe_Instrucao::TF_Titulo_Receber_Novo_Detalhe_Instrucao(QObject* owner)
    : TF_DetailGrid2(owner, QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Instrucao"),
                     forms::FormClass(QStringLiteral("TF_Titulo_Receber_Novo_Detalhe_Instrucao"), QStringLiteral("TF_DetailGrid2")))
{
    SetCaption(QStringLiteral("Detalhes Instrução"));
    resize(520, 330);
    DSQ_Instrucao_Titulo = new db::DataSource(this);
    DSQ_Instrucao_Titulo->setObjectName(QStringLiteral("DSQ_Instrucao_Titulo"));
    // With automatic editing off, typing in a control does not put the dataset into edit state.
    // That state has to be set explicitly, as b_instrucaoClick does before it writes the chosen
    // code.
    DSQ_Instrucao_Titulo->SetAutoEdit(false);

    Label1 = rotulo(this, QStringLiteral("Label1"), QStringLiteral("Data"), 12, 48);
    DBDateEdit1 = new ui::TDBDateEdit(this, QStringLiteral("DBDateEdit1"));
    DBDateEdit1->SetBounds(12, 64, 110, 21);
    DBDateEdit1->SetDataField(QStringLiteral("DATA"));
    DBDateEdit1->SetDataSource(DSQ_Instrucao_Titulo);
    DBDateEdit1->SetTabOrder(0);

    Label2 = rotulo(this, QStringLiteral("Label2"), QStringLiteral("Instrução"), 132, 48);
    DBEdit1 = new ui::TDBEdit(this, QStringLiteral("DBEdit1"));
    DBEdit1->SetBounds(132, 64, 60, 21);
    DBEdit1->SetDataField(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"));
    DBEdit1->SetDataSource(DSQ_Instrucao_Titulo);
    DBEdit1->SetTabOrder(1);
    b_instrucao = new ui::TSpeedButton(this, QStringLiteral("b_instrucao"), QStringLiteral("..."));
    b_instrucao->SetBounds(194, 64, 22, 21);
    // Shows the description that DBEdit1Exit writes into the row, so it follows the code once that
    // has been looked up.
    DBText3 = new ui::TDBText(this, QStringLiteral("DBText3"));
    DBText3->SetBounds(222, 68, 280, 13);
    DBText3->SetDataField(QStringLiteral("DESCRICAO"));
    DBText3->SetDataSource(DSQ_Instrucao_Titulo);
    DBText3->SetFontBold(true);
    DBText3->SetFontColor(ui::clNavy);

    Label3 = rotulo(this, QStringLiteral("Label3"), QStringLiteral("Complemento"), 12, 92);
    DBEdit2 = new ui::TDBEdit(this, QStringLiteral("DBEdit2"));
    DBEdit2->SetBounds(12, 108, 210, 21);
    DBEdit2->SetDataField(QStringLiteral("COMPLEMENTO"));
    DBEdit2->SetDataSource(DSQ_Instrucao_Titulo);
    DBEdit2->SetMaxLength(30);
    DBEdit2->SetTabOrder(2);

    Label4 = rotulo(this, QStringLiteral("Label4"), QStringLiteral("Observação"), 12, 136);
    DBMemo1 = new ui::TDBMemo(this, QStringLiteral("DBMemo1"));
    DBMemo1->SetBounds(12, 152, 490, 160);
    DBMemo1->SetDataField(QStringLiteral("OBSERVACAO"));
    DBMemo1->SetDataSource(DSQ_Instrucao_Titulo);
    DBMemo1->SetMaxLength(1024);
    DBMemo1->SetTabOrder(3);

    // The handlers are attached last, when every control they use exists.
    DBEdit1->OnExit = [this](QObject* s) { DBEdit1Exit(s); };
    DBEdit1->OnKeyDown = [this](QObject* s, int& key, ui::TShiftState shift) { DBEdit1KeyDown(s, key, shift); };
    b_instrucao->OnClick = [this](QObject* s) { b_instrucaoClick(s); };
}

// Does not test MainTable; each caller does so first, and new callers must too.
db::Field* TF_Titulo_Receber_Novo_Detalhe_Instrucao::campo(const char* nome) const
{
    return MainTable->FieldByName(QLatin1String(nome));
}

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::FormShow(QObject* sender)
{
    // The dataset and the first tab field are both set before the base handler runs, so that it
    // finds the controls bound to the current row.
    DSQ_Instrucao_Titulo->SetDataSet(MainTable);
    FirstTabField = DBDateEdit1;
    TF_DetailGrid2::FormShow(sender);

    // Only the observation of an instruction already given can change.
    const bool inserindo = MainTable && MainTable->State() == db::dsInsert;
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{DBDateEdit1, DBEdit1, DBText3, DBEdit2, b_instrucao})
        c->SetEnabled(inserindo);

    // For a title still being inserted, the instruction takes the server's date, not the
    // workstation's, and the date is locked. For a title being edited the date is locked as well,
    // but its value is left as the row has it. In other states, or without a title, the date stays
    // open while an instruction is being inserted.
    if (TituloMainTable && TituloMainTable->State() == db::dsInsert) {
        if (MainTable && (MainTable->State() == db::dsInsert || MainTable->State() == db::dsEdit))
            campo("DATA")->SetAsDate(DataServidor().date());
        DBDateEdit1->SetEnabled(false);
    } else if (TituloMainTable && TituloMainTable->State() == db::dsEdit) {
        DBDateEdit1->SetEnabled(false);
    }

    // On a new instruction the cursor goes to the code, not the date. On an existing one the code
    // is disabled, so the focus stays where the base put it.
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
}

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::B_NovoClick(QObject* sender)
{
    // Moving the focus first makes any other control being edited lose it before the base starts
    // its own work.
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    TF_DetailGrid2::B_NovoClick(sender);
}

// Validates the code in the row and derives the other fields from it. It runs on leaving the field
// and is also called directly after a search, so it must work from the row's value and not from
// the sender.
void TF_Titulo_Receber_Novo_Detalhe_Instrucao::DBEdit1Exit(QObject* sender)
{
    (void)sender;
    if (!MainTable)
        return;
    db::Field* codigo = campo("CODIGO_INSTRUCAO_COBRANCA");
    db::Field* complemento = campo("COMPLEMENTO");
    if (codigo->IsNull()) {
        // A read-only complement (a code without a value) must not keep the cleared code's text.
        complemento->SetReadOnly(false);
        complemento->SetAsString(QString());
        return;
    }

    // An unknown code and one not visible for receivables give the same empty result, and so the
    // same message. In that case the focus returns to the code and neither complement nor
    // description is touched.
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().Assign({
        QStringLiteral("SELECT tipo_complemento, descricao, complemento tem_complemento, "
                       "QUIRA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(CODIGO_INSTRUCAO_COBRANCA) PERMISSAO_USUARIO "),
        QStringLiteral("  FROM Quira_Fin.Instrucao_Cobranca "),
        QStringLiteral(" WHERE codigo_instrucao_cobranca = :codigo"),
        QStringLiteral("   AND visivel_titulo_receber    = 1"),
    });
    q.ParamByName(QStringLiteral("codigo")).SetAsFloat(codigo->AsFloat());
    q.Open();
    if (q.IsEmpty()) {
        ui::MessageDlg(receivables::MensagensInstrucao::InstrucaoNaoValida, ui::mtError, ui::mbOKOnly);
        if (DBEdit1->CanFocus())
            DBEdit1->SetFocus();
        return;
    }
    // Checked before anything is written, so an exception here leaves the complement and
    // description as they were.
    receivables::VerificaPermissaoInstrucao(q.FieldByName(QStringLiteral("PERMISSAO_USUARIO"))->Value(),
                                            q.FieldByName(QStringLiteral("descricao"))->AsString());
    // The mask of the previous code is removed before the new rule is applied, otherwise it could
    // stay on a complement that needs none.
    DBEdit2->SetEditMask(QString());
    receivables::AplicaRegraComplemento(*complemento, *DBEdit2, q.FieldByName(QStringLiteral("tem_complemento"))->Value(),
                                        q.FieldByName(QStringLiteral("tipo_complemento"))->Value());
    campo("DESCRICAO")->SetAsString(q.FieldByName(QStringLiteral("descricao"))->AsString());
}

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::DBEdit1KeyDown(QObject* sender, int& key, ui::TShiftState shift)
{
    (void)sender;
    (void)shift;
    // F3 follows the button's enabled state, so the lock set in FormShow covers the key too.
    if (key == Qt::Key_F3 && b_instrucao->Enabled())
        b_instrucao->Click();
}

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::b_instrucaoClick(QObject* sender)
{
    (void)sender;
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    // The search form is shared, so its query is closed and the text, result column and search
    // mode are all set again before each use. The list has the same visibility condition as
    // DBEdit1Exit and also leaves out instructions the user has no permission for.
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL().Assign({
        QStringLiteral("SELECT descricao \"Descrição\",             "),
        QStringLiteral("       codigo_instrucao_cobranca \"Código\" "),
        QStringLiteral(" FROM QUIRA_FIN.Instrucao_Cobranca        "),
        QStringLiteral("WHERE upper(descricao) like :wordsearch   "),
        QStringLiteral("   AND visivel_titulo_receber = 1         "),
        QStringLiteral("   AND quira_fin.pkg_instrucao_cobranca.permissao_usuario(codigo_instrucao_cobranca) = 1"),
    });
    // The second column, the code, is what Open returns; the description is there for searching.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolhido = F_PesquisaGlobal->Open();
    // A null result means nothing was chosen, and the row stays unchanged.
    if (escolhido.isNull() || !MainTable)
        return;
    if (MainTable->State() != db::dsInsert && MainTable->State() != db::dsEdit)
        MainTable->Edit();
    campo("CODIGO_INSTRUCAO_COBRANCA")->SetValue(escolhido);
    // Setting the field in code does not fire the control's exit event, so the lookup is run by
    // hand to fill in the complement and description at once.
    DBEdit1Exit(DBEdit1->Widget());
}

// ---------------------------------------------------------------------------------------------

TF_Titulo_Receber_Novo_Observacao_Instrucao::TF_Titulo_Receber_Novo_Observacao_Instrucao(QObject* owner,
                                                                                         db::DataSource* fonte)
    : TFilter(owner, QStringLiteral("F_Titulo_Receber_Novo_Observacao_Instrucao"),
              forms::FormClass(QStringLiteral("TF_Titulo_Receber_Novo_Observacao_Instrucao"), QStringLiteral("TFilter")))
{
    SetCaption(QStringLiteral("Observação Instrução"));
    // System menu and minimize only.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    resize(500, 300);
    // The window only displays, so the OK button becomes the exit and the cancel button is hidden.
    B_OK->SetCaption(QStringLiteral("&Sair"));
    B_Cancela->SetVisible(false);
    DBMemo1 = new ui::TDBMemo(this, QStringLiteral("DBMemo1"));
    DBMemo1->SetAlign(ui::alClient);
    DBMemo1->SetMaxLength(1024);
    DBMemo1->SetDataField(QStringLiteral("OBSERVACAO"));
    DBMemo1->SetDataSource(fonte);
    OnShow = [this](QObject* s) { FormShow(s); };
}

void TF_Titulo_Receber_Novo_Observacao_Instrucao::FormShow(QObject* sender)
{
    (void)sender;
    // Counted on the observation as stored, whatever line breaks the memo shows it with.
    const QString observacao = DBMemo1->Field() ? DBMemo1->Field()->AsString() : DBMemo1->Text();
    // A text of 500 characters gets no scroll bar; one of 501 gets the vertical bar.
    DBMemo1->SetScrollBars(observacao.size() < 501 ? ui::ssNone : ui::ssVertical);
}

} // namespace quira
