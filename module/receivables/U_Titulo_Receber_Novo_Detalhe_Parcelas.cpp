// The record screen's approval request and its instalment button.

#include "module/foundation/DatabaseRoutines.h"
#include "module/receivables/U_GerarParcelasContasReceber.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "platform/base/DateTime.h"
#include "platform/base/NumberFormat.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"

namespace quira::receivables {

// Creates the instalment screen once and keeps it hidden; b_parcelaClick reuses it and relies on
// this having run. The screen works on the list's own query and data source, and saves through the
// callback to Grava.
void TF_Titulo_Receber_Novo_Detalhe::buildParcelasAprovacao()
{
    F_GerarParcelasContasReceber = ui::TForm::Create<TF_GerarParcelasContasReceber>(
        this, lista_.Q_Titulo_Receber, lista_.DS_Titulo_Receber, [this] { Grava(); });
    F_GerarParcelasContasReceber->hide();
    b_parcela->OnClick = [this](QObject* s) { b_parcelaClick(s); };
    B_EnviarAprovacao->OnClick = [this](QObject* s) { B_EnviarAprovacaoClick(s); };
}

// Switches the title between waiting for approval and pending. Unsaved changes are stored first,
// then the title's state is checked and the user asked; the new status goes to the database
// through a separate query and is then copied into the open row.
void TF_Titulo_Receber_Novo_Detalhe::B_EnviarAprovacaoClick(QObject*)
{
    db::Query& q = *lista_.Q_Titulo_Receber;
    if (q.State() == db::dsEdit || q.State() == db::dsInsert) {
        // Saving comes before the question, so answering no does not undo it. In return mode, or
        // when the row has not changed, nothing is saved.
        if (!modoDevolucao() && RegistroAlterado(&q))
            Grava();
        if (q.State() != db::dsEdit)
            q.Edit();
    }
    // A title with a settlement date is refused before its approval status is even looked at.
    if (!campo("DATA_BAIXA")->IsNull()) {
        ui::MessageDlg(QStringLiteral("Operação não permitida! O Título já foi baixado."), ui::mtError, ui::mbOKOnly);
        return;
    }
    const QString situacao = campo("SITUACAO_APROVACAO")->AsString();
    if (situacao == QLatin1String("N")) {
        ui::MessageDlg(QStringLiteral("Existem Solicitações Pendentes de Aprovação para este Título! Aguarde passar pelo processo "
                                      "de Aprovação para Reabrir e realizar novas alterações!."),
                       ui::mtError, ui::mbOKOnly);
        return;
    }
    // The direction is taken from the button's caption, so this text must match exactly the one
    // assigned after the update. Changing the wording in one place alone would turn a send into a
    // return.
    const bool envia = B_EnviarAprovacao->Caption() == QStringLiteral("Enviar Aprovação");
    const QString pergunta =
        situacao == QLatin1String("A")
            ? QStringLiteral("Título a Receber já Aprovado! Deseja Deseja remover a aprovação?")
            : QStringLiteral("Deseja ") + (envia ? QStringLiteral("Enviar para Aprovação") : QStringLiteral("Retornar para Edição"))
                  + QStringLiteral(" o Título à Receber?");
    if (ui::MessageDlg(pergunta, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;

    // "N" goes with the description "Aguardando Aprovação" and "P" with "Pendente", as set in the
    // row below.
    const QString nova = envia ? QStringLiteral("N") : QStringLiteral("P");
    const double chave = campo("SEQUENCIAL_TITULO_RECEBER")->AsFloat();
    try {
        // The block commits on its own, so the status is already stored when the steps after it
        // run, and a later exception does not take it back.
        db::Query bloco;
        bloco.SetDatabaseName(DataBaseName);
        bloco.SQL().Assign({QStringLiteral("BEGIN "), QStringLiteral("  UPDATE QUIRA_FIN.TITULO_RECEBER "),
                            QStringLiteral("     SET SITUACAO_APROVACAO = :SITUACAO_APROVACAO, "),
                            QStringLiteral("         DATA_APROVACAO = :DATA_APROVACAO, "),
                            QStringLiteral("         USUARIO_APROVACAO = :USUARIO_APROVACAO "),
                            QStringLiteral("   WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER; "),
                            QStringLiteral("  COMMIT; "), QStringLiteral("END; ")});
        bloco.ParamByName(QStringLiteral("SITUACAO_APROVACAO")).SetAsString(nova);
        // Date and user of approval are emptied in both directions, so no earlier approval remains
        // attached to the new status.
        bloco.ParamByName(QStringLiteral("DATA_APROVACAO")).Clear();
        bloco.ParamByName(QStringLiteral("USUARIO_APROVACAO")).Clear();
        bloco.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(chave);
        bloco.ExecSQL();

        // The callback is optional and is called only when sending, not when returning to edit.
        if (envia && lista_.GuardaRelatorio)
            lista_.GuardaRelatorio(chave, DataServidor().date());

        B_EnviarAprovacao->SetCaption(envia ? QStringLiteral("Retornar Edição") : QStringLiteral("Enviar Aprovação"));
        B_EnviarAprovacao->SetHint(envia ? QStringLiteral("Retornar Enviar Título Edição") : QStringLiteral("Enviar Título para Aprovação"));
        // Fields can be written only while the row is in edit or insert state.
        if (q.State() != db::dsEdit && q.State() != db::dsInsert)
            q.Edit();
        // Repeats the stored values in the open row, so the screen shows the new status without
        // reopening the query.
        campo("SITUACAO_APROVACAO")->SetAsString(nova);
        campo("DESCRICAO_SITUACAO_APROVACAO")->SetAsString(envia ? QStringLiteral("Aguardando Aprovação") : QStringLiteral("Pendente"));
        campo("USUARIO_APROVA")->Clear();
        campo("DATA_APROVA")->Clear();
        // This column may be absent from the query, hence the lookup that allows null.
        if (db::Field* f = q.FindField(QStringLiteral("SITUACAO_APROVA")))
            f->SetAsString(nova);
        MostraSituacaoAprovacao();
        // Sending locks the title for editing; returning it opens it again.
        HabilitaEdicaoTitulo(!envia);
    } catch (const std::exception& e) {
        ui::MessageDlg(QStringLiteral("Falha ao enviar o Título à Receber para Aprovação. Erro: ") + QString::fromUtf8(e.what()),
                       ui::mtError, ui::mbOKOnly);
    }
}

// Requires a value, saves the title, then runs the instalment screen modally. With a contract host
// this form closes afterwards; otherwise the list's query is reopened on the resulting title.
void TF_Titulo_Receber_Novo_Detalhe::b_parcelaClick(QObject*)
{
    if (DBEdit4->Text().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Valor deve ser digitado !"), ui::mtError, ui::mbOKOnly);
        if (DBEdit4->CanFocus())
            DBEdit4->SetFocus();
        return;
    }
    db::Query& q = *lista_.Q_Titulo_Receber;
    // The title is saved before the series is generated, and the labels below are then filled from
    // the saved row.
    if (q.State() == db::dsEdit || q.State() == db::dsInsert)
        Grava();

    TF_GerarParcelasContasReceber& g = *F_GerarParcelasContasReceber;
    g.Label3->SetCaption(dateToStr(campo("DATA_VENCIMENTO_ORIGINAL")->AsDateTime().date()));
    g.Label7->SetCaption(formatFloat(QStringLiteral("##,###,##0.00"), campo("VALOR")->AsFloat()));
    if (F_ContratoHost) {
        // Only a host with a contract screen gets here; the title is then the contract's first
        // instalment and the screen closes after the series.
        if (!F_ContratoHost->habilitada)
            return;
        for (ui::TControl* c : {static_cast<ui::TControl*>(g.Label5), static_cast<ui::TControl*>(g.Label8),
                                static_cast<ui::TControl*>(g.Label6), static_cast<ui::TControl*>(g.DBText1)})
            c->SetVisible(true);
        // The contract path uses option 0 and shows the four controls; the ordinary path uses
        // option 1 and hides them. Both set them explicitly because the same screen instance is
        // reused.
        g.AdrockRadioGroup1->SetItemIndex(0);
        g.ShowModal();
        B_SairClick(B_Sair);
        return;
    }
    g.Edit1->SetText(QStringLiteral("1"));
    for (ui::TControl* c : {static_cast<ui::TControl*>(g.Label5), static_cast<ui::TControl*>(g.Label8),
                            static_cast<ui::TControl*>(g.Label6), static_cast<ui::TControl*>(g.DBText1)})
        c->SetVisible(false);
    g.AdrockRadioGroup1->SetItemIndex(1);
    g.ShowModal();

    // Must be read before the query closes, as the fallback comes from the current row. If
    // v_new_sequencial is 0, the current CHAVE is kept; if it is 5012, the query reopens on 5012.
    const double chave = g.v_new_sequencial != 0 ? g.v_new_sequencial : campo("CHAVE")->AsFloat();
    q.Close();
    q.ParamByName(QStringLiteral("empresa")).SetAsFloat(0);
    q.ParamByName(QStringLiteral("chave")).SetAsFloat(chave);
    q.ParamByName(QStringLiteral("aberto")).SetAsString(QStringLiteral("S"));
    q.ParamByName(QStringLiteral("liquidado")).SetAsString(QStringLiteral("S"));
    q.ParamByName(QStringLiteral("vencido")).SetAsString(QStringLiteral("S"));
    q.Open();
    q.Edit();
    // The page is brought forward first, since a control on a hidden page cannot take the focus.
    PageControl1->SetActivePage(TabSheet1);
    if (AdrockDBDateTimeEdit2->CanFocus())
        AdrockDBDateTimeEdit2->SetFocus();
    // Reached only on the ordinary path, after the query has been reopened; the contract path
    // returns earlier.
    gerou_parcela = 1;
}

} // namespace quira::receivables
