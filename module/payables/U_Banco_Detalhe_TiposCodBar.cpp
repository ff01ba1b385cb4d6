// The record screen's page "Tipos de Códigos de Barra": the bank's barcode types, added and changed
// through the type dialog, at most one default type per bank, deleted with their field layouts,
// and copied to another bank through the copy dialog.

#include "module/payables/U_Banco_Detalhe.h"

#include "module/forms/C_EntryGrid2.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/payables/U_Copia_Config_Boleto.h"
#include "module/payables/U_TipoCodBar.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/grid/DBGrid.h"

namespace quira {

namespace {

// Decodes a UTF-8 literal, so that the accented Portuguese texts below reach the dialogs intact.
QString s(const char* t) { return QString::fromUtf8(t); }

// Warns that there is no type to act on and then throws EAbort, so a caller needs no return after
// it. The word passed in completes the sentence: "excluído" when deleting, "copiado" when copying.
[[noreturn]] void semTipo(const char* acao)
{
    ui::MessageDlg(s("Não foi encontrado nenhum \"Tipo de CodBar\" para ser ") + s(acao) + QStringLiteral("!"), ui::mtWarning,
                   ui::mbOKOnly, s(".:: Advertência ::."));
    throw EAbort();
}

// Active is tested first, so emptiness is only asked of an open query; a closed list counts as
// having no row.
bool temLinha(const db::Query* q) { return q->Active() && !q->IsEmpty(); }

} // namespace

// Wires the page and creates the type dialog. It has to run before the handlers below can be
// reached, because adding, changing and deleting all go through F_Tipo.
void TF_Banco_Detalhe::preparaTiposCodBar()
{
    B_Adiciona->OnClick = [this](QObject* o) { B_AdicionaClick(o); };
    B_Modifica->OnClick = [this](QObject* o) { B_ModificaClick(o); };
    B_Exclui->OnClick = [this](QObject* o) { B_ExcluiClick(o); };
    B_Copia->OnClick = [this](QObject* o) { B_CopiaClick(o); };
    // Each item clicks its button only while the button may be clicked.
    auto item = [](ui::TMenuItem* m, ui::TButton* b) {
        // The button pointer is captured by value, because the handler outlives this call of the
        // lambda.
        m->OnClick = [b](QObject*) {
            if (b->Enabled() && b->Visible())
                b->Click();
        };
    };
    item(Adiciona1, B_Adiciona);
    item(Modifica1, B_Modifica);
    item(Exclui1, B_Exclui);
    item(Copia1, B_Copia);
    // A double click follows the same rule as the menu items: it changes the row only while the
    // button itself could be clicked.
    DBGrid1->OnDblClick = [this](QObject*) {
        if (B_Modifica->Enabled() && B_Modifica->Visible())
            B_Modifica->Click();
    };
    DBGrid1->OnTitleClick = [this](ui::grid::TColumn* c) { OrdenarGridAscendente(DBGrid1, c); };
    DBGrid1->OnDrawColumnCell = [this](ui::grid::GridCellDraw& cell) { DBGrid1DrawColumnCell(cell); };
    F_Tipo = ui::TForm::Create<TF_TipoCodBar>(this, DS_TipoCodBar);
}

// Counts the bank's default types other than the given one, so a type never conflicts with itself.
// If type 7 is the only default, asking for 7 counts 0 and gives false, while asking for 9 counts
// 1 and gives true. A null id would match no row in SQL and so also give false.
bool TF_Banco_Detalhe::ExisteTipoCodBarPadrao(const QVariant& codigoBanco, const QVariant& idTipoCodBar)
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().SetText(QStringLiteral("SELECT /*PRG# 3467*/ COUNT(1) FROM QUIRA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = :CODIGO_BANCO "
                                   "AND ID_TIPO_CODBAR <> :ID_TIPO_CODBAR AND CODIGO_BARRA_PADRAO = 1"));
    q.ParamByName(QStringLiteral("CODIGO_BANCO")).SetDataType(db::FieldType::Float);
    q.ParamByName(QStringLiteral("CODIGO_BANCO")).SetValue(codigoBanco);
    q.ParamByName(QStringLiteral("ID_TIPO_CODBAR")).SetDataType(db::FieldType::Float);
    q.ParamByName(QStringLiteral("ID_TIPO_CODBAR")).SetValue(idTipoCodBar);
    q.Open();
    return q.Fields(0)->AsFloat() > 0;
}

void TF_Banco_Detalhe::B_AdicionaClick(QObject*)
{
    // The bank record is dealt with first, and the button is tested afterwards, so the test sees
    // the state which that call leaves behind.
    GravaBancoAntesDaLista();
    if (B_Adiciona->Enabled() && B_Adiciona->Visible())
        F_Tipo->NovoRegistro(Q_TipoCodBar);
}

void TF_Banco_Detalhe::B_ModificaClick(QObject*)
{
    GravaBancoAntesDaLista();
    // With no row to change this does nothing and stays silent, unlike deleting and copying, which
    // warn through semTipo.
    if (B_Modifica->Enabled() && B_Modifica->Visible() && temLinha(Q_TipoCodBar))
        F_Tipo->AlteraRegistro(Q_TipoCodBar);
}

void TF_Banco_Detalhe::B_ExcluiClick(QObject*)
{
    if (!B_Exclui->Enabled() || !B_Exclui->Visible())
        return;
    if (!temLinha(Q_TipoCodBar))
        semTipo("excluído");
    // The key is read while the row still exists; both the layout count and the layout delete
    // depend on it.
    const QVariant tipo = Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->Value();
    const QVariant campos = BuscaValor(SqlTable(QStringLiteral("QUIRA_FIN.CONFIG_BOLETO")), "COUNT(1)",
                                       SqlColumn(QStringLiteral("ID_TIPO_CODBAR")), {}, tipo);
    // A null result is treated as no layouts, which skips both the question and the extra delete.
    const bool comCampos = !campos.isNull() && campos.toDouble() > 0;
    if (comCampos &&
        ui::MessageDlg(QStringLiteral("Existem registros de campos para esse tipo de CodBar.") + QLatin1Char('\r') +
                           QStringLiteral("Deseja excluir eles para poder continuar?"),
                       ui::mtConfirmation, ui::mbYesNo, s(".:: Confirmação ::.")) != ui::mrYes)
        return;
    // The layouts go with the type, in the type's delete transaction once the base's question is
    // answered Yes: answering No there keeps both, and a refused delete takes neither.
    db::Query excluiCampos;
    excluiCampos.SetDatabaseName(DataBaseName);
    excluiCampos.SQL().SetText(QStringLiteral("DELETE /*PRG# 3467*/ FROM QUIRA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR"));
    excluiCampos.ParamByName(QStringLiteral("ID_TIPO_CODBAR")).SetDataType(db::FieldType::Float);
    excluiCampos.ParamByName(QStringLiteral("ID_TIPO_CODBAR")).SetValue(tipo);
    // The current handler is kept so that it can be put back once this single delete is over.
    const db::Dataset::NotifyEvent antes = Q_TipoCodBar->BeforeDelete;
    if (comCampos)
        Q_TipoCodBar->BeforeDelete = [&excluiCampos](db::Dataset&) { excluiCampos.ExecSQL(); };
    // Restores the handler on every way out, including an exception from ExcluiRegistro. It is
    // declared after excluiCampos and therefore destroyed before it, so the list never keeps a
    // handler that refers to a dead local query.
    struct Devolve {
        db::Query* q;
        db::Dataset::NotifyEvent antes;
        ~Devolve() { q->BeforeDelete = antes; }
    } devolve{Q_TipoCodBar, antes};
    F_Tipo->ExcluiRegistro(Q_TipoCodBar);
    db::Query* banco = bancoQuery();
    // Only a browsing bank record is put into edit; one already being inserted or edited keeps its
    // state.
    if (banco->State() == db::dsBrowse)
        banco->Edit();
}

void TF_Banco_Detalhe::B_CopiaClick(QObject*)
{
    if (!temLinha(Q_TipoCodBar))
        semTipo("copiado");
    // The position is taken before the dialog opens, because the list is closed and reopened
    // afterwards.
    const db::Bookmark marca = Q_TipoCodBar->GetBookmark();
    db::Query* banco = bancoQuery();
    auto* copia = ui::TForm::Create<TF_Copia_Config_Boleto>(this);
    try {
        // The dialog reads no dataset for its origin, so the ids and captions must be set before
        // ShowModal.
        copia->codigoBancoOrigem = banco->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsFloat();
        copia->idTipoCodBarOrigem = Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->AsFloat();
        copia->L_BancoOrigem->SetCaption(banco->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsString() + QStringLiteral(" - ") +
                                         banco->FieldByName(QStringLiteral("NOME"))->AsString());
        copia->L_TipoCodBarOrigem->SetCaption(Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->AsString() +
                                              QStringLiteral(" - ") + Q_TipoCodBar->FieldByName(QStringLiteral("DESCRICAO"))->AsString());
        copia->ShowModal();
    } catch (...) {
        // The dialog is released on both paths; after a failure the exception goes on to the
        // caller and the list is not reopened.
        copia->Free();
        throw;
    }
    copia->Free();
    // Reopening runs the query again, so a type copied within the same bank can appear. It happens
    // however the dialog was closed.
    Q_TipoCodBar->Close();
    Q_TipoCodBar->Open();
    try {
        Q_TipoCodBar->GotoBookmark(marca);
    } catch (...) {
        // The remembered row may be gone; the list stays where it opened.
    }
}

// Gives a new row its key and its bank at once. The default flag starts at 0 and becomes 1 only in
// the check before posting.
void TF_Banco_Detalhe::Q_TipoCodBarAfterInsert(db::Dataset& d)
{
    d.FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->SetAsFloat(ProximoSequencial(QStringLiteral("QUIRA_FIN.SQ_TIPO_CODBAR")));
    d.FieldByName(QStringLiteral("CODIGO_BANCO"))->SetValue(codigoBanco());
    d.FieldByName(QStringLiteral("CODIGO_BARRA_PADRAO"))->SetAsInteger(0);
}

// Keeps the rule of one default type per bank. The dialog's check box decides, not the field, and
// EAbort stops the post before anything is written. The row's own id is passed along, so saving
// the existing default again is allowed.
void TF_Banco_Detalhe::Q_TipoCodBarBeforePost(db::Dataset& d)
{
    const bool padrao = F_Tipo && F_Tipo->Chk_Padrao->Checked();
    if (padrao && ExisteTipoCodBarPadrao(codigoBanco(), d.FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->Value())) {
        ui::MessageDlg(s("Operação não permitida! Já existe um Tipo de Codigo de Barras Padrão para este Banco."), ui::mtInformation,
                       ui::mbOKOnly, s(".:: Informação ::."));
        throw EAbort();
    }
    if (padrao)
        d.FieldByName(QStringLiteral("CODIGO_BARRA_PADRAO"))->SetAsInteger(1);
}

void TF_Banco_Detalhe::DBGrid1DrawColumnCell(ui::grid::GridCellDraw& cell)
{
    // Selection is tested first, so a selected default type is drawn white rather than blue.
    if (cell.Selected)
        cell.TextColor = ui::clWhite;
    else if (cell.Row.Value(QStringLiteral("CODIGO_BARRA_PADRAO")).toInt() == 1)
        cell.TextColor = ui::clBlue;
    else
        cell.TextColor = ui::clBlack;
}

} // namespace quira
