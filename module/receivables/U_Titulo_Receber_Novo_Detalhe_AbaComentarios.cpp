// The tabs "Observações" and "Comentários" of the record screen. Observations are short lines
// typed in the grid and saved with the title (a deletion is written at once); comments are the
// collection follow-up, each written through the follow-up screen in its own transaction. Only
// the author changes a comment; who deletes one is a matter of the company's sales parameters.

#include "module/forms/C_EntryGrid2.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/goods_returns/U_DevolucaoMercadoriaAssistente.h"
#include "module/receivables/Consulta.h"
#include "module/receivables/U_Acompanhamento_Titulo_Receber.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "platform/base/Clock.h"
#include "platform/db/Database.h"
#include "platform/ui/Dialogs.h"

#include <optional>

namespace quira::receivables {

namespace {

const QString MensagemDoSistema = QStringLiteral("Mensagem do Sistema");

// True for both an existing row being changed and a new row not yet posted. In either state the
// typed values are still in the edit buffer, and b_exclui_pagarClick posts them before it goes on.
bool editando(const db::Query* q)
{
    return q->State() == db::dsEdit || q->State() == db::dsInsert;
}

// The comment text of the list: the first 200 characters, except the one comment opened for
// change (:ID_COMENTARIO_COMPLETO), which is read whole so that saving it never cuts it short.
QStringList sqlComentario()
{
    // With a null :ID_COMENTARIO_COMPLETO the equality is true for no row, so each comment takes
    // the SUBSTR branch; with an id, that single row keeps its full text. The newest comment comes
    // first, and the id settles the order of comments with the same date.
    return {
        QStringLiteral("SELECT /*PRG #4050*/ * FROM ("),
        QStringLiteral("  SELECT C.DATA_OCORRENCIA, C.DATA_PROX_OCORRENCIA,"),
        QStringLiteral("         CASE WHEN C.ID_COMENTARIO_TITULO_RECEBER = :ID_COMENTARIO_COMPLETO THEN C.COMENTARIO"),
        QStringLiteral("              ELSE SUBSTR(C.COMENTARIO,1,200) END COMENTARIO,"),
        QStringLiteral("         C.USUARIO, C.ID_COMENTARIO_TITULO_RECEBER, C.SEQUENCIAL_TITULO_RECEBER,"),
        QStringLiteral("         C.ID_OCORRENCIA_TITULO_RECEBER, C.SEQUENCIAL_CHEQUE_PRE"),
        QStringLiteral("    FROM QUIRA_FIN.COMENTARIO_TITULO_RECEBER C"),
        QStringLiteral("   WHERE C.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER) X"),
        QStringLiteral(" ORDER BY DATA_OCORRENCIA DESC, ID_COMENTARIO_TITULO_RECEBER DESC"),
    };
}

} // namespace

// Creates the controls of both tabs and connects them to Q_Observacao and Q_Comentario. Those
// queries, DS_Observacao and the two tab sheets are used without a check, so they must exist
// before this runs. It opens no query: the comment list stays unread until CarregaAbaComentarios
// is called.
void TF_Titulo_Receber_Novo_Detalhe::buildAbaComentarios()
{
    // Places a button in the strip to the right of the 612-wide grid. Callers pass y in steps of
    // 30 (8, 38, 68), which with a height of 25 leaves 5 between buttons. The texts are UTF-8,
    // while the object names are plain Latin-1.
    auto botao = [](QWidget* pai, const char* nome, const char* texto, int y) {
        auto* b = new ui::TSpeedButton(pai, QLatin1String(nome), QString::fromUtf8(texto));
        b->SetBounds(620, y, 88, 25);
        return b;
    };

    // --- "Observações" ---
    DBGrid3 = new ui::grid::TDBGrid(TabSheet3, QStringLiteral("DBGrid3"));
    DBGrid3->SetBounds(0, 0, 612, 480);
    DBGrid3->SetDataSource(DS_Observacao);
    const std::pair<const char*, const char*> observacoes[] = {{"DIA", "Dia"}, {"N_NOTA", "Nota Nº"}, {"SERIE", "Série"}, {"VALOR", "Valor"}};
    for (const auto& [campoNome, titulo] : observacoes) {
        ui::grid::TColumn* c = DBGrid3->Columns().Add();
        c->SetFieldName(QLatin1String(campoNome));
        c->Title().SetCaption(QString::fromUtf8(titulo));
    }
    DBGrid3->OnTitleClick = [this](ui::grid::TColumn* c) { DBGrid3TitleClick(c); };
    b_add_pagar = botao(TabSheet3, "b_add_pagar", "Adiciona", 8);
    b_modifica_pagar = botao(TabSheet3, "b_modifica_pagar", "Modifica", 38);
    b_exclui_pagar = botao(TabSheet3, "b_exclui_pagar", "Exclui", 68);
    b_add_pagar->OnClick = [this](QObject* s) { b_add_pagarClick(s); };
    b_modifica_pagar->OnClick = [this](QObject* s) { b_modifica_pagarClick(s); };
    b_exclui_pagar->OnClick = [this](QObject* s) { b_exclui_pagarClick(s); };
    // These handlers supply what the grid doesn't ask for: the keys on insert, the removal of
    // incomplete rows on post and the number format on open. AfterOpen acts at the next opening,
    // so the handlers must be set before the query is opened.
    Q_Observacao->AfterInsert = [this](db::Dataset& d) { Q_ObservacaoAfterInsert(d); };
    Q_Observacao->AfterPost = [this](db::Dataset& d) { Q_ObservacaoAfterPost(d); };
    Q_Observacao->AfterOpen = [this](db::Dataset& d) { Q_ObservacaoAfterOpen(d); };

    // --- "Comentários" ---
    Q_Comentario->SQL().Assign(sqlComentario());
    Upd_Comentario = new db::UpdateSql(this);
    Upd_Comentario->setObjectName(QStringLiteral("Upd_Comentario"));
    // The parameters bear the names of the fields selected in sqlComentario. A column added to one
    // of these statements must therefore also be added to that SELECT.
    Upd_Comentario->InsertSQL().Assign({
        QStringLiteral("INSERT /*PRG #4050*/ INTO QUIRA_FIN.COMENTARIO_TITULO_RECEBER"),
        QStringLiteral("  (ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER, COMENTARIO, ID_OCORRENCIA_TITULO_RECEBER,"),
        QStringLiteral("   DATA_OCORRENCIA, USUARIO, SEQUENCIAL_CHEQUE_PRE, DATA_PROX_OCORRENCIA)"),
        QStringLiteral("VALUES (:ID_COMENTARIO_TITULO_RECEBER, :SEQUENCIAL_TITULO_RECEBER, :COMENTARIO, :ID_OCORRENCIA_TITULO_RECEBER,"),
        QStringLiteral("   :DATA_OCORRENCIA, :USUARIO, :SEQUENCIAL_CHEQUE_PRE, :DATA_PROX_OCORRENCIA)"),
    });
    // COMENTARIO is written back exactly as the dataset holds it. A row read with its
    // 200-character extract would overwrite the longer text, which is why b_Mod_ComentarioClick
    // rereads the row before the change. The OLD_ parameter finds the row by the key it was read
    // with.
    Upd_Comentario->ModifySQL().Assign({
        QStringLiteral("UPDATE /*PRG #4050*/ QUIRA_FIN.COMENTARIO_TITULO_RECEBER"),
        QStringLiteral("   SET ID_COMENTARIO_TITULO_RECEBER = :ID_COMENTARIO_TITULO_RECEBER, SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER,"),
        QStringLiteral("       COMENTARIO = :COMENTARIO, ID_OCORRENCIA_TITULO_RECEBER = :ID_OCORRENCIA_TITULO_RECEBER,"),
        QStringLiteral("       DATA_OCORRENCIA = :DATA_OCORRENCIA, USUARIO = :USUARIO, SEQUENCIAL_CHEQUE_PRE = :SEQUENCIAL_CHEQUE_PRE,"),
        QStringLiteral("       DATA_PROX_OCORRENCIA = :DATA_PROX_OCORRENCIA"),
        QStringLiteral(" WHERE ID_COMENTARIO_TITULO_RECEBER = :OLD_ID_COMENTARIO_TITULO_RECEBER"),
    });
    Upd_Comentario->DeleteSQL().Assign({
        QStringLiteral("DELETE /*PRG #4050*/ FROM QUIRA_FIN.COMENTARIO_TITULO_RECEBER"),
        QStringLiteral(" WHERE ID_COMENTARIO_TITULO_RECEBER = :OLD_ID_COMENTARIO_TITULO_RECEBER"),
    });
    // A posted comment stays in memory until the updates are applied, and then reaches the table
    // through the three statements above.
    Q_Comentario->SetCachedUpdates(true);
    Q_Comentario->SetUpdateObject(Upd_Comentario);
    Q_Comentario->AfterInsert = [this](db::Dataset& d) { Q_ComentarioAfterInsert(d); };
    Ds_Comentario = new db::DataSource(this);
    Ds_Comentario->setObjectName(QStringLiteral("Ds_Comentario"));
    // Typing in a bound control does not start an edit. Together with the read-only grid this
    // leaves the buttons as the way to change a comment, so their checks are met first.
    Ds_Comentario->SetAutoEdit(false);
    Ds_Comentario->SetDataSet(Q_Comentario);

    QParametroVenda = new db::Query(this);
    QParametroVenda->setObjectName(QStringLiteral("QParametroVenda"));
    QParametroVenda->SetDatabaseName(DataBaseName);
    // The user is matched in the join and not in the WHERE. A user missing from
    // PARAMETROS_USUARIO_COBRANCA still gets the company's row, with PU.USUARIO null, so the
    // permission to delete one's own comments can still be read. An empty result means that the
    // company has no parameters row.
    QParametroVenda->SQL().Assign({
        QStringLiteral("SELECT P.BO_PERMITE_USUARIO_EXCLUIR, P.BO_PERMITE_OUTROS_EXCLUIR, PU.USUARIO"),
        QStringLiteral("  FROM QUIRA_VEN.PARAMETROS P"),
        QStringLiteral("  LEFT JOIN QUIRA_VEN.PARAMETROS_USUARIO_COBRANCA PU ON PU.CODIGO_EMPRESA = P.CODIGO_EMPRESA"),
        QStringLiteral("                                                 AND PU.USUARIO       = :USUARIO"),
        QStringLiteral(" WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
    });

    DBGrid4 = new ui::grid::TDBGrid(TabSheet6, QStringLiteral("DBGrid4"));
    DBGrid4->SetBounds(0, 0, 612, 480);
    DBGrid4->SetDataSource(Ds_Comentario);
    DBGrid4->SetReadOnly(true);
    DBGrid4->SetHint(QStringLiteral("Duplo clique para visualizar o comentário"));
    const std::pair<const char*, const char*> comentarios[] = {
        {"DATA_OCORRENCIA", "Data"}, {"COMENTARIO", "Comentário"}, {"DATA_PROX_OCORRENCIA", "Próx. Acompanhamento"}, {"USUARIO", "Usuário"}};
    for (const auto& [campoNome, titulo] : comentarios) {
        ui::grid::TColumn* c = DBGrid4->Columns().Add();
        c->SetFieldName(QLatin1String(campoNome));
        c->Title().SetCaption(QString::fromUtf8(titulo));
    }
    DBGrid4->OnDblClick = [this](QObject* s) { DBGrid4DblClick(s); };
    b_add_adiciona = botao(TabSheet6, "b_add_adiciona", "Adiciona", 8);
    b_Mod_Comentario = botao(TabSheet6, "b_Mod_Comentario", "Modifica", 38);
    b_Mod_Comentario->SetHint(QStringLiteral("O comentário só poderá ser alterado pelo mesmo usuário que criou."));
    b_Del_comentario = botao(TabSheet6, "b_Del_comentario", "Exclui", 68);
    b_Del_comentario->SetHint(QStringLiteral("A exclusão só será possível caso os paramêtros de venda estejam configurados."));
    b_add_adiciona->OnClick = [this](QObject* s) { b_add_adicionaClick(s); };
    b_Mod_Comentario->OnClick = [this](QObject* s) { b_Mod_ComentarioClick(s); };
    b_Del_comentario->OnClick = [this](QObject* s) { b_exclui_comentarioClick(s); };

    // Hands out the loading step as a callable, so the code that calls it decides when the
    // comments are read. CHAVE must hold the wanted title by then, since it is read at the call.
    CarregaAbaComentarios = [this] { carregaComentarios(); };
}

// ---------------------------------------------------------------------------------------------
// Observations

void TF_Titulo_Receber_Novo_Detalhe::b_add_pagarClick(QObject*)
{
    db::Query* titulo = lista_.Q_Titulo_Receber;
    // The observation names the title: a title being typed is stored first (in the wizard's
    // returns mode its transaction stores both at the end).
    if (titulo->State() == db::dsInsert && !modoDevolucao()) {
        Grava();
        // Returns the stored title to edit state, so that the user can go on changing it after the
        // observation is added.
        titulo->Edit();
    }
    // Append fires Q_ObservacaoAfterInsert, which copies the title's key into the new row. The
    // title therefore has to be dealt with above, before this line.
    Q_Observacao->Append();
    if (DBGrid3->CanFocus())
        DBGrid3->SetFocus();
}

void TF_Titulo_Receber_Novo_Detalhe::b_modifica_pagarClick(QObject*)
{
    Q_Observacao->Edit();
    if (DBGrid3->CanFocus())
        DBGrid3->SetFocus();
}

void TF_Titulo_Receber_Novo_Detalhe::b_exclui_pagarClick(QObject*)
{
    if (editando(Q_Observacao))
        Q_Observacao->Post();
    if (Q_Observacao->IsEmpty())
        return;
    Q_Observacao->Delete();
    // Every pending row goes at once: without a transaction of the caller's, in one of its own, so
    // a row the database refuses leaves none of the others written (they stay pending).
    db::Database* base = db::Database::find(DataBaseName);
    // Stays empty when a transaction is already open, and then the caller decides on the commit.
    // Otherwise it covers the whole batch: with two new lines and one deletion pending, either all
    // three are written or none. An exception in ApplyUpdates leaves the scope before Done is
    // reached, and the unit is given up.
    std::optional<db::UnitOfWork> unidade;
    if (base && !base->InTransaction())
        unidade.emplace(*base);
    Q_Observacao->ApplyUpdates();
    // Done comes before CommitUpdates, which forgets the pending rows. If Done raises an
    // exception, that step is skipped and the rows can still be applied again.
    if (unidade)
        unidade->Done();
    // In returns mode the wizard's transaction may still be rolled back: its rows stay pending.
    if (!modoDevolucao())
        Q_Observacao->CommitUpdates();
}

void TF_Titulo_Receber_Novo_Detalhe::Q_ObservacaoAfterInsert(db::Dataset& DataSet)
{
    // The number is drawn when the row is inserted, not when it is saved, so a row dropped later
    // leaves a gap in the ids. It passes through a floating-point field value, which is exact for
    // whole numbers up to 2 to the power of 53.
    DataSet.FieldByName(QStringLiteral("ID_TITULO_RECEBER_OBSERVACAO"))
        ->SetAsFloat(ProximoSequencial(QStringLiteral("quira_fin.sq_titulo_receber_observacao")));
    DataSet.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->SetValue(campo("CHAVE")->Value());
}

// Only rows with a day and a value remain.
void TF_Titulo_Receber_Novo_Detalhe::Q_ObservacaoAfterPost(db::Dataset& DataSet)
{
    // Blanks count as empty, but a typed 0 is a value and keeps its row. The note number and the
    // series are not tested and may stay blank.
    if (DataSet.FieldByName(QStringLiteral("DIA"))->AsString().trimmed().isEmpty()
        || DataSet.FieldByName(QStringLiteral("VALOR"))->AsString().trimmed().isEmpty())
        DataSet.Delete();
}

void TF_Titulo_Receber_Novo_Detalhe::Q_ObservacaoAfterOpen(db::Dataset& DataSet)
{
    // Affects the display only: 1234.5 appears with its thousands grouped and two decimals, and
    // zero as 0.00. The stored value keeps its own precision.
    DataSet.FieldByName(QStringLiteral("VALOR"))->SetDisplayFormat(QStringLiteral("##,###,##0.00"));
}

void TF_Titulo_Receber_Novo_Detalhe::DBGrid3TitleClick(ui::grid::TColumn* Column)
{
    OrdenarGridAscendente(DBGrid3, Column);
}

// ---------------------------------------------------------------------------------------------
// Comments

void TF_Titulo_Receber_Novo_Detalhe::carregaComentarios()
{
    // Closed first so that the new parameter values take effect on opening. The null second
    // parameter asks for extracts only, whatever comment was last read whole.
    Q_Comentario->Close();
    ligaNumero(Q_Comentario->ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")), campo("CHAVE")->Value());
    ligaNumero(Q_Comentario->ParamByName(QStringLiteral("ID_COMENTARIO_COMPLETO")), QVariant());
    Q_Comentario->Open();
}

void TF_Titulo_Receber_Novo_Detalhe::Q_ComentarioAfterInsert(db::Dataset& DataSet)
{
    DataSet.FieldByName(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"))
        ->SetAsFloat(ProximoSequencial(QStringLiteral("QUIRA_FIN.SQ_COMENTARIO_TITULO_RECEBER")));
    // The workstation's clock: the moment the user wrote it.
    DataSet.FieldByName(QStringLiteral("DATA_OCORRENCIA"))->SetAsDateTime(Clock::now());
    // This name decides later who may change or delete the comment. Both checks compare it with
    // UsuarioBanco(), so it has to be stored in the same form, letter case included.
    DataSet.FieldByName(QStringLiteral("USUARIO"))->SetAsString(UsuarioBanco());
    DataSet.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->SetValue(campo("CHAVE")->Value());
}

void TF_Titulo_Receber_Novo_Detalhe::b_add_adicionaClick(QObject*)
{
    // The follow-up screen works on the dataset shown in the list, so a row inserted there gets
    // its id, date, user and title from Q_ComentarioAfterInsert.
    acompanhamento_->NovoRegistro(Q_Comentario);
}

void TF_Titulo_Receber_Novo_Detalhe::b_Mod_ComentarioClick(QObject*)
{
    // The empty test stands first, so no user is read from a list without rows. An empty list gets
    // the same message as a comment by somebody else.
    if (Q_Comentario->IsEmpty() || Q_Comentario->FieldByName(QStringLiteral("USUARIO"))->AsString() != UsuarioBanco()) {
        ui::MessageDlg(QStringLiteral("Não foi possível alterar o comentário. Apenas o usuário de criação poderá altera-lo!"),
                       ui::mtInformation, ui::mbOKOnly, MensagemDoSistema);
        return;
    }
    // The comment is opened with its whole text and the list goes back to its 200 characters
    // afterwards, saved or not.
    const QVariant chave = Q_Comentario->FieldByName(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"))->Value();
    // Reopening loses the current row, so Locate returns to the comment by its key. For comment 57
    // with 900 characters, passing 57 reads all 900 while the other rows keep 200; passing null
    // afterwards brings 57 back to 200 as well. The title parameter keeps the value set by
    // carregaComentarios.
    auto leComentarios = [this, &chave](const QVariant& completo) {
        Q_Comentario->Close();
        ligaNumero(Q_Comentario->ParamByName(QStringLiteral("ID_COMENTARIO_COMPLETO")), completo);
        Q_Comentario->Open();
        Q_Comentario->Locate(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"), chave);
    };
    leComentarios(chave);
    // The destructor restores the list on a normal return and also when AlteraRegistro throws. The
    // lambda holds references to leComentarios and chave; both are declared earlier, so they still
    // exist when it runs.
    struct Volta {
        std::function<void()> f;
        ~Volta() { f(); }
    } volta{[&] { leComentarios(QVariant()); }};
    // The query is closed and read again as soon as this call returns, so the change must be
    // finished, saved or dropped, by then.
    acompanhamento_->AlteraRegistro(Q_Comentario);
}

// Goes through the button's own click, so the author check applies here too. On a closed or empty
// list it does nothing, where the button would show its message.
void TF_Titulo_Receber_Novo_Detalhe::DBGrid4DblClick(QObject*)
{
    // The grid stays usable for reading when its buttons are off (a read-only consultation):
    // the double click is no way round a disabled "Modifica".
    if (Q_Comentario->Active() && !Q_Comentario->IsEmpty() && b_Mod_Comentario->Enabled())
        b_Mod_Comentario->Click();
}

void TF_Titulo_Receber_Novo_Detalhe::b_exclui_comentarioClick(QObject*)
{
    // Read again at each click, so a changed sales parameter counts from the next deletion without
    // reopening the screen.
    QParametroVenda->Close();
    ligaNumero(QParametroVenda->ParamByName(QStringLiteral("CODIGO_EMPRESA")), campo("CODIGO_EMPRESA")->Value());
    QParametroVenda->ParamByName(QStringLiteral("USUARIO")).SetAsString(UsuarioBanco());
    QParametroVenda->Open();
    const QString usuario = UsuarioBanco();
    const bool temComentario = Q_Comentario->Active() && !Q_Comentario->IsEmpty();
    const QString autor = temComentario ? Q_Comentario->FieldByName(QStringLiteral("USUARIO"))->AsString() : QString();
    // Refused unless one of two routes allows it. With the first flag at 1, users may delete
    // comments they wrote themselves. With the second at 1, users listed for the company may
    // delete any comment, their own included. For example, user A facing a comment by user B needs
    // the second flag and a place on the list; the first flag doesn't help.
    bool permitido = false;
    if (!QParametroVenda->IsEmpty()) {
        if (QParametroVenda->FieldByName(QStringLiteral("BO_PERMITE_USUARIO_EXCLUIR"))->AsInteger() == 1 && temComentario
            && autor == usuario)
            permitido = true;
        else if (QParametroVenda->FieldByName(QStringLiteral("BO_PERMITE_OUTROS_EXCLUIR"))->AsInteger() == 1
                 && QParametroVenda->FieldByName(QStringLiteral("USUARIO"))->AsString() == usuario)
            permitido = true;
    }
    // The permission is judged before the empty list. Without a comment the own-comment route
    // cannot apply, so a user who lacks the other one sees this message even when there is nothing
    // to delete.
    if (!permitido) {
        ui::MessageDlg(QStringLiteral("Não foi possível excluir o comentário. Por favor, verifique os parametros de "
                                      "\"Crédito e Cobrança\" nos Parâmetros de Vendas!"),
                       ui::mtInformation, ui::mbOKOnly, MensagemDoSistema);
        return;
    }
    // Nothing to delete in an empty list.
    if (!temComentario)
        return;
    acompanhamento_->ExcluiRegistro(Q_Comentario);
}

} // namespace quira::receivables
