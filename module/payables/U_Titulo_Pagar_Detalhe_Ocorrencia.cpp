/*
 * Lets the user enter one occurrence of a title. A code that is typed or picked is looked up, and
 * its kind decides whether the complement is a date, a free text, a number copied from the title
 * or a fixed ".". Date, code, description and observation are bound to the dataset behind the data
 * source, while the complement box is not and reaches its column through its change handler.
 * Typing and searching both end in the code field's exit handler, which also refuses a code the
 * user has no permission for. That handler remembers the last code it accepted until the next
 * showing, so leaving the field again does not overwrite typed text.
 */
#include "module/payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"

#include "module/foundation/C_PesquisaGlobal.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

namespace quira {

TF_Titulo_Pagar_Detalhe_Ocorrencia* F_Titulo_Pagar_Detalhe_Ocorrencia = nullptr;

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
} // namespace

TF_Titulo_Pagar_Detalhe_Ocorrencia::TF_Titulo_Pagar_Detalhe_Ocorrencia(QObject* owner, db::DataSource* ocorrencia)
    : TF_DetailGrid2(owner, QStringLiteral("F_Titulo_Pagar_Detalhe_Ocorrencia"),
                     forms::FormClass(QStringLiteral("TF_Titulo_Pagar_Detalhe_Ocorrencia"), QStringLiteral("TF_DetailGrid2")))
{
    // Null when the owner is not the record screen; the methods below test it before using it.
    detalhe_ = dynamic_cast<TF_Titulo_Pagar_Detalhe*>(owner);
    F_Titulo_Pagar_Detalhe_Ocorrencia = this;
    SetCaption(s("Detalhes Ocorrências"));
    resize(600, 340);
    auto* corpo = new ui::TPanel(this, QStringLiteral("Panel1"));
    corpo->SetAlign(ui::alClient);
    auto rotulo = [corpo](const char* nome, const QString& texto, int y) {
        auto* l = new ui::TLabel(corpo, QString::fromLatin1(nome), texto);
        l->SetBounds(8, y, 90, 16);
    };
    rotulo("Label1", QStringLiteral("Data"), 12);
    DBDateEdit1 = new ui::TDBDateEdit(corpo, QStringLiteral("DBDateEdit1"));
    DBDateEdit1->SetBounds(100, 8, 100, 22);
    DBDateEdit1->SetDataSource(ocorrencia);
    DBDateEdit1->SetDataField(QStringLiteral("DATA"));
    rotulo("Label2", s("Ocorrência"), 40);
    DBEdit1 = new ui::TDBEdit(corpo, QStringLiteral("DBEdit1"));
    DBEdit1->SetBounds(100, 36, 70, 22);
    DBEdit1->SetDataSource(ocorrencia);
    DBEdit1->SetDataField(QStringLiteral("ID_OCORRENCIA_PAGAR"));
    b_ocorrencia = new ui::TSpeedButton(corpo, QStringLiteral("b_ocorrencia"), QStringLiteral("..."));
    b_ocorrencia->SetBounds(172, 36, 22, 22);
    DBText1 = new ui::TDBText(corpo, QStringLiteral("DBText1"));
    DBText1->SetBounds(200, 40, 380, 16);
    DBText1->SetDataSource(ocorrencia);
    DBText1->SetDataField(QStringLiteral("DESCRICAO_OCORRENCIA"));
    rotulo("Label3", QStringLiteral("Complemento"), 68);
    AdrockMaskEdit1 = new ui::TMaskEdit(corpo, QStringLiteral("AdrockMaskEdit1"));
    AdrockMaskEdit1->SetBounds(100, 64, 200, 22);
    AdrockMaskEdit1->SetMaxLength(100);
    rotulo("Label4", s("Observação"), 96);
    DBMemo1 = new ui::TDBMemo(corpo, QStringLiteral("DBMemo1"));
    DBMemo1->SetBounds(100, 92, 480, 150);
    DBMemo1->SetDataSource(ocorrencia);
    DBMemo1->SetDataField(QStringLiteral("OBSERVACAO"));
    DBMemo1->SetMaxLength(1024);

    b_ocorrencia->OnClick = [this](QObject* o) { b_ocorrenciaClick(o); };
    DBEdit1->OnExit = [this](QObject* o) { DBEdit1Exit(o); };
    // F3 in the code field acts as the search button, and is ignored while that button is
    // disabled.
    DBEdit1->OnKeyDown = [this](QObject*, int& key, ui::TShiftState) {
        if (key == Qt::Key_F3 && b_ocorrencia->Enabled())
            b_ocorrenciaClick(b_ocorrencia);
    };
    AdrockMaskEdit1->OnChange = [this](QObject* o) { AdrockMaskEdit1Change(o); };
}

TF_Titulo_Pagar_Detalhe_Ocorrencia::~TF_Titulo_Pagar_Detalhe_Ocorrencia()
{
    // Cleared only while it still names this object, so destroying one screen does not blank the
    // pointer of a newer one.
    if (F_Titulo_Pagar_Detalhe_Ocorrencia == this)
        F_Titulo_Pagar_Detalhe_Ocorrencia = nullptr;
}

db::Query* TF_Titulo_Pagar_Detalhe_Ocorrencia::ocorrencia() const
{
    // Before the base class has been given a MainTable, the record screen's query serves. The
    // result is null when there is neither, and campo and editaOcorrencia need a non-null one.
    return MainTable ? MainTable : (detalhe_ ? detalhe_->Q_HistoricoOcorrencia : nullptr);
}

db::Field* TF_Titulo_Pagar_Detalhe_Ocorrencia::campo(const char* nome) const { return ocorrencia()->FieldByName(QString::fromLatin1(nome)); }

void TF_Titulo_Pagar_Detalhe_Ocorrencia::editaOcorrencia()
{
    // A row already being inserted or edited is left in its state; a browsing one is put in edit
    // so that its fields can be written.
    db::Query* q = ocorrencia();
    if (q->State() != db::dsInsert && q->State() != db::dsEdit)
        q->Edit();
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::FormShow(QObject* sender)
{
    FirstTabField = DBDateEdit1;
    TF_DetailGrid2::FormShow(sender);
    // The date is not typed: the record screen's AfterInsert fills it with the server's date.
    DBDateEdit1->SetEnabled(false);
    // Forgetting the last code makes the first exit after a showing set up the complement again,
    // even for the code used last time.
    ultimaOcorrencia_ = QVariant();
    AdrockMaskEdit1->SetEditMask(QString());
    AdrockMaskEdit1->SetText(QString());
    AdrockMaskEdit1->SetEnabled(true);
    AdrockMaskEdit1->SetColor(ui::clWindow);
    if (DBEdit1->CanFocus())
        SetActiveControl(DBEdit1);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::B_NovoClick(QObject* sender)
{
    if (DBEdit1->CanFocus())
        SetActiveControl(DBEdit1);
    TF_DetailGrid2::B_NovoClick(sender);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::b_ocorrenciaClick(QObject*)
{
    if (DBEdit1->CanFocus())
        SetActiveControl(DBEdit1);
    if (!F_PesquisaGlobal)
        return;
    db::Query& consulta = *F_PesquisaGlobal->Query;
    consulta.Close();
    // The list holds just the occurrences the user has permission for. A typed code bypasses this
    // list, so DBEdit1Exit tests the permission again.
    consulta.SQL().SetText(s("SELECT /*PRG #4044*/ DESCRICAO \"Descrição\", ID_OCORRENCIA_PAGAR \"Código\" FROM QUIRA_FIN.OCORRENCIA_PAGAR "
                             "WHERE QUIRA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(ID_OCORRENCIA_PAGAR) = 1 AND DESCRICAO LIKE :wordsearch "
                             "ORDER BY DESCRICAO"));
    // The code is the second column of the SELECT, and it is what the search has to return.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant codigo = F_PesquisaGlobal->Open();
    if (codigo.isNull())
        return;
    editaOcorrencia();
    campo("ID_OCORRENCIA_PAGAR")->SetValue(codigo);
    // Writing the field from code does not leave the edit, so the exit handler is called by hand
    // to bring the description and the complement rules.
    DBEdit1Exit(DBEdit1);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::DBEdit1Exit(QObject*)
{
    db::Query k;
    k.SetDatabaseName(DataBaseName);
    k.SQL().SetText(QStringLiteral("SELECT /*PRG #4044*/ TIPO_COMPLEMENTO, DESCRICAO, CAMPO_MODIFICACAO, COMPLEMENTO, "
                                   "QUIRA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(ID_OCORRENCIA_PAGAR) PERMISSAO_USUARIO "
                                   "FROM QUIRA_FIN.OCORRENCIA_PAGAR WHERE ID_OCORRENCIA_PAGAR = :K"));
    k.ParamByName(QStringLiteral("K")).SetDataType(db::FieldType::Float);
    k.ParamByName(QStringLiteral("K")).SetValue(campo("ID_OCORRENCIA_PAGAR")->Value());
    k.Open();
    editaOcorrencia();
    // An unknown or empty code clears the description and returns before ultimaOcorrencia_
    // changes. Typing 5, then an unknown 999, then 5 again therefore keeps the complement typed
    // for 5.
    if (k.IsEmpty()) {
        campo("DESCRICAO_OCORRENCIA")->Clear();
        return;
    }
    const QString descricao = k.FieldByName(QStringLiteral("DESCRICAO"))->AsString();
    // A mask set again would clear what was typed: it changes only with the kind.
    auto mascara = [this](const QString& m) {
        if (AdrockMaskEdit1->EditMask() != m)
            AdrockMaskEdit1->SetEditMask(m);
    };
    if (k.FieldByName(QStringLiteral("PERMISSAO_USUARIO"))->AsFloat() == 0) {
        ui::MessageDlg(detalhe_ ? detalhe_->MensagemPermissaoOcorrencia(descricao) : descricao, ui::mtError, ui::mbOKOnly);
        if (DBEdit1->CanFocus())
            SetActiveControl(DBEdit1);
        // EAbort stops whatever made the field exit, such as a save, without a second message.
        throw EAbort();
    }
    // Leaving the field again (as saving does) keeps what was typed for the same kind.
    const bool outraOcorrencia = campo("ID_OCORRENCIA_PAGAR")->Value() != ultimaOcorrencia_;
    ultimaOcorrencia_ = campo("ID_OCORRENCIA_PAGAR")->Value();
    // Same code as at the last exit: the box and COMPLEMENTO stay as they are, and just the
    // description is written again below.
    if (!outraOcorrencia) {
    } else if (k.FieldByName(QStringLiteral("COMPLEMENTO"))->AsFloat() == 1) {
        if (k.FieldByName(QStringLiteral("TIPO_COMPLEMENTO"))->AsString() != QLatin1String("D"))
            mascara(QString());
        AdrockMaskEdit1->SetEnabled(true);
        AdrockMaskEdit1->SetColor(ui::clWindow);
        const QString tipo = k.FieldByName(QStringLiteral("TIPO_COMPLEMENTO"))->AsString();
        if (tipo == QLatin1String("D")) {
            // The date mask replaces the empty one here; the other kinds had theirs emptied above.
            mascara(QStringLiteral("!99/99/0000;0;"));
        } else if (tipo == QLatin1String("C")) {
            // For U and R the box proposes a number taken from the title, which can still be
            // changed; G fixes it to "." and locks it. With another value the box stays open as it
            // is.
            const QString modificacao = k.FieldByName(QStringLiteral("CAMPO_MODIFICACAO"))->AsString();
            db::Query* titulo = detalhe_ ? detalhe_->MainTable : nullptr;
            if (modificacao == QLatin1String("U") && titulo)
                AdrockMaskEdit1->SetText(titulo->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString());
            else if (modificacao == QLatin1String("R") && titulo)
                AdrockMaskEdit1->SetText(titulo->FieldByName(QStringLiteral("NUMERO_TITULO_BANCO"))->AsString());
            else if (modificacao == QLatin1String("G")) {
                AdrockMaskEdit1->SetText(QStringLiteral("."));
                AdrockMaskEdit1->SetEnabled(false);
                AdrockMaskEdit1->SetColor(ui::clBtnFace);
            }
        } else if (tipo == QLatin1String("V")) {
            // The record screen's BeforePost refuses an empty complement, so a kind that takes no
            // typed one stores ".".
            campo("COMPLEMENTO")->SetAsString(QStringLiteral("."));
            AdrockMaskEdit1->SetEnabled(false);
        }
    } else {
        mascara(QString());
        campo("COMPLEMENTO")->SetAsString(QStringLiteral("."));
        AdrockMaskEdit1->SetEnabled(false);
        AdrockMaskEdit1->SetColor(ui::clMenu);
    }
    // The description comes from a join and is in neither the INSERT nor the UPDATE; it is written
    // here for display.
    campo("DESCRICAO_OCORRENCIA")->SetAsString(descricao);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::AdrockMaskEdit1Change(QObject*)
{
    db::Query* q = ocorrencia();
    // Text set while the row is browsing, as FormShow may do when it empties the box, must not
    // reach the row.
    if (!q || (q->State() != db::dsInsert && q->State() != db::dsEdit))
        return;
    // With a mask the masked text is stored, so a date keeps its slashes: 05/03/2024, not
    // 05032024.
    campo("COMPLEMENTO")->SetAsString(AdrockMaskEdit1->IsMasked() ? AdrockMaskEdit1->MaskedText() : AdrockMaskEdit1->Text());
}

} // namespace quira
