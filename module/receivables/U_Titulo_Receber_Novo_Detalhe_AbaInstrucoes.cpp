// The tab "Instruções" of the record screen: the collection instructions given on the title, with
// add, change and delete through the instruction record screen, and the full observation on a
// double click. An instruction changes the title on the server, so every write commits in the
// instruction screen's transaction together with the title's re-read (RecarregaTituloReceber),
// and the two instruction-dependent field locks (R12, R1) are applied again afterwards.

#include "module/forms/C_EntryGrid2.h"
#include "module/goods_returns/U_DevolucaoMercadoriaAssistente.h"
#include "module/receivables/Consulta.h"
#include "module/receivables/InstrucaoCobranca.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "module/receivables/U_Titulo_Receber_Novo_Detalhe_Instrucao.h"
#include "platform/base/DateTime.h"
#include "platform/base/Errors.h"
#include "platform/ui/Dialogs.h"

#include <functional>
#include <memory>

namespace quira::receivables {

namespace {

// One text serves both refusals: Q_InstrucaoBeforePost and Q_InstrucaoBeforeDelete show it when
// ID_BOLETIM_OCORRENCIA_DEV is filled, so a row that came from a financial return can be neither
// saved nor deleted through this tab.
const QString InstrucaoDeDevolucao = QStringLiteral(
    "Esta instrução foi gerada através da uma devolução financeira, utilize este programa (Devolução Financeira) para efetuar a "
    "manutenção da instrução.");

// Inserting counts as editing, because both states hold values not yet posted. The click handlers
// ask this before a save and again before Edit(), so a row already in either state is not put into
// edit a second time. The pointer is used unchecked and must not be null.
bool editando(const db::Query* q)
{
    return q->State() == db::dsEdit || q->State() == db::dsInsert;
}

// Oracle dates hold seconds: two moments are the same instruction's when they agree to the second.
QString aoSegundo(const QDateTime& momento)
{
    // The text carries the date, hour, minute (nn, since mm is the month) and second. 10:15:30.000
    // and 10:15:30.480 therefore give the same string, while 10:15:31 gives another.
    return formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), momento);
}

} // namespace

// The instruction screen's save (or delete) re-reads the title inside its transaction. When that
// transaction rolls back after the re-read, the row would keep values the database no longer
// holds, and the next save of the title would write them: the title is read again once the
// instruction screen is done, whenever it was re-read there.
void TF_Titulo_Receber_Novo_Detalhe::naTelaDeInstrucao(const std::function<void()>& entrada)
{
    // Tells whether the commit callback ran during this one call of entrada. If the user leaves
    // the instruction screen without reaching it, the flag stays false and the title is not read
    // again.
    bool releu = false;
    instrucao_->OnCommit = [this, &releu](bool excluindo) {
        // Set ahead of the re-read, so that a re-read that fails halfway still counts and the
        // title is read once more at the end.
        releu = true;
        RecarregaTituloReceber(excluindo);
    };
    // Puts the plain handler back on each way out, by return or by exception. The handler
    // installed above holds a reference to releu in this stack frame; left in place, a later
    // commit would write through a dead reference.
    struct Repoe {
        TF_Titulo_Receber_Novo_Detalhe* tela;
        ~Repoe() { tela->instrucao_->OnCommit = [t = tela](bool excluindo) { t->RecarregaTituloReceber(excluindo); }; }
    } repoe{this};
    try {
        entrada();
    } catch (...) {
        // The title is brought back in line with the database first and the same exception then
        // goes on, so the click handlers stop before their own follow-up steps.
        if (releu)
            RecarregaTituloReceber(false);
        throw;
    }
    // A normal return does not prove here that the commit held, so this path reads again too;
    // after a good commit the cost is one more read.
    if (releu)
        RecarregaTituloReceber(false);
}

void TF_Titulo_Receber_Novo_Detalhe::buildAbaInstrucoes()
{
    DSQ_Instrucao_Titulo = new db::DataSource(this);
    DSQ_Instrucao_Titulo->setObjectName(QStringLiteral("DSQ_Instrucao_Titulo"));
    // Typing in a bound control must not put Q_Instrucao into edit by itself: a change starts from
    // the buttons, which go through the instruction screen and its transaction.
    DSQ_Instrucao_Titulo->SetAutoEdit(false);
    DSQ_Instrucao_Titulo->SetDataSet(Q_Instrucao);

    pnlInstrucao = new ui::TPanel(TabSheet5, QStringLiteral("pnlInstrucao"));
    pnlInstrucao->SetBounds(615, 0, 100, 480);
    auto botao = [this](const char* nome, const char* texto, int y) {
        auto* b = new ui::TSpeedButton(pnlInstrucao, QLatin1String(nome), QString::fromUtf8(texto));
        b->SetBounds(6, y, 88, 25);
        return b;
    };
    b_add_instrucao = botao("b_add_instrucao", "Adiciona", 8);
    b_mod_Instrucao = botao("b_mod_Instrucao", "Modifica", 38);
    b_del_instrucao = botao("b_del_instrucao", "Exclui", 68);
    b_add_instrucao->OnClick = [this](QObject* s) { b_add_instrucaoClick(s); };
    b_mod_Instrucao->OnClick = [this](QObject* s) { b_mod_InstrucaoClick(s); };
    b_del_instrucao->OnClick = [this](QObject* s) { b_del_instrucaoClick(s); };

    DBGrid2 = new ui::grid::TDBGrid(TabSheet5, QStringLiteral("DBGrid2"));
    DBGrid2->SetBounds(0, 0, 612, 480);
    DBGrid2->SetDataSource(DSQ_Instrucao_Titulo);
    DBGrid2->SetReadOnly(true);
    DBGrid2->SetHint(QStringLiteral("Duplo clique para mostrar a observação"));
    // Pairs of field name and caption, in display order. The captions hold accents and are decoded
    // as UTF-8 below; read as Latin-1, "Usuário" would come out garbled. The field names are plain
    // ASCII, so Latin-1 is enough for them.
    const std::pair<const char*, const char*> colunas[] = {
        {"SEQUENCIAL_INSTRUCAO_RECEBER", "Chave"}, {"DATA", "Data"}, {"USERNAME", "Usuário"},
        {"CODIGO_INSTRUCAO_COBRANCA", "Instrução"}, {"DESCRICAO", "Descrição"}, {"COMPLEMENTO", "Complemento"},
        {"OBSERVACAO_MOSTRAR", "Observação"}, {"NUMERO_REMESSA", "Remessa"}, {"SEQUENCIAL_RETORNO", "Retorno"},
        {"DATA_REMESSA", "Data Remessa"}, {"DATA_RETORNO", "Data Retorno"}, {"USUARIO_VISTO", "Usuário Visto"},
        {"DATA_VISTO", "Data Visto"}, {"USUARIO_APROVACAO", "Usuário Aprovação"}, {"DATA_APROVACAO", "Data Aprovação"},
        {"DATA_CRIACAO", "Data Criação"},
    };
    for (const auto& [campo, titulo] : colunas) {
        ui::grid::TColumn* c = DBGrid2->Columns().Add();
        c->SetFieldName(QLatin1String(campo));
        c->Title().SetCaption(QString::fromUtf8(titulo));
    }
    DBGrid2->OnTitleClick = [this](ui::grid::TColumn* c) { DBGrid2TitleClick(c); };
    DBGrid2->OnDblClick = [this](QObject* s) { DBGrid2DblCick(s); };

    PopupMenu3 = new ui::TPopupMenu(this, QStringLiteral("PopupMenu3"));
    Adiciona2 = new ui::TMenuItem(PopupMenu3, QStringLiteral("Adiciona2"), QStringLiteral("Adiciona"), ui::ShortCut(Qt::Key_Insert));
    Exclui2 = new ui::TMenuItem(PopupMenu3, QStringLiteral("Exclui2"), QStringLiteral("Exclui"),
                                ui::ShortCut(Qt::Key_Delete, Qt::ControlModifier));
    Adiciona2->OnClick = [this](QObject* s) { Adiciona2Click(s); };
    Exclui2->OnClick = [this](QObject* s) { Exclui2Click(s); };
    DBGrid2->SetPopupMenu(PopupMenu3);

    // The handlers have to be in place before Q_Instrucao is first opened, or the first AfterOpen
    // passes unheard. They also fire when the instruction screen works on this same query, which
    // is how the rules below reach its saves and deletes.
    Q_Instrucao->AfterOpen = [this](db::Dataset& d) { Q_InstrucaoAfterOpen(d); };
    Q_Instrucao->AfterScroll = [this](db::Dataset& d) { Q_InstrucaoAfterScroll(d); };
    Q_Instrucao->AfterInsert = [this](db::Dataset& d) { Q_InstrucaoAfterInsert(d); };
    Q_Instrucao->BeforePost = [this](db::Dataset& d) { Q_InstrucaoBeforePost(d); };
    Q_Instrucao->AfterPost = [this](db::Dataset& d) { Q_InstrucaoAfterPost(d); };
    Q_Instrucao->BeforeDelete = [this](db::Dataset& d) { Q_InstrucaoBeforeDelete(d); };
}

void TF_Titulo_Receber_Novo_Detalhe::regraRolagemInstrucao()
{
    // A read-only consultation keeps its buttons off while the rows are walked.
    const bool temLinha = Q_Instrucao->Active() && !Q_Instrucao->IsEmpty() && !SomenteConsulta;
    // Deleting needs both SEQUENCIAL_RETORNO and NUMERO_REMESSA null; one of them filled is enough
    // to block it. temLinha stands first so that no field is read from a closed or empty query.
    // The result goes to the button and the menu item alike, because the menu has its own
    // shortcut.
    const bool exclui = temLinha && Q_Instrucao->FieldByName(QStringLiteral("SEQUENCIAL_RETORNO"))->IsNull()
                        && Q_Instrucao->FieldByName(QStringLiteral("NUMERO_REMESSA"))->IsNull();
    b_del_instrucao->SetEnabled(exclui);
    Exclui2->SetEnabled(exclui);

    // With APROVACAO_PAGAMENTO at 0 a row can be modified whatever its approval. Otherwise only
    // NECESSITA_APROVACAO = 1 together with SITUACAO_APROVACAO = 'A' blocks it: 0 with 'A' still
    // enables the button, and so does 1 with another letter. Unlike deletion, NUMERO_REMESSA plays
    // no part.
    bool modifica = false;
    if (temLinha) {
        if (LeConfiguracao(SqlColumn(QStringLiteral("APROVACAO_PAGAMENTO"))).toInt() == 0)
            modifica = true;
        else
            modifica = Q_Instrucao->FieldByName(QStringLiteral("NECESSITA_APROVACAO"))->AsInteger() != 1
                       || Q_Instrucao->FieldByName(QStringLiteral("SITUACAO_APROVACAO"))->AsString() != QLatin1String("A");
    }
    b_mod_Instrucao->SetEnabled(modifica);
}

void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoAfterOpen(db::Dataset& DataSet)
{
    // Applied on opening as well as on scrolling, so that a result without rows turns the buttons
    // off.
    regraRolagemInstrucao();
    DataSet.FieldByName(QStringLiteral("DATA"))->SetDisplayFormat(QStringLiteral("DD/MM/YYYY HH:NN"));
}

void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoAfterScroll(db::Dataset&)
{
    regraRolagemInstrucao();
}

void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoAfterInsert(db::Dataset& DataSet)
{
    // The key comes from the sequence at insert time, so the row has its number before it is
    // posted. An insert that is given up leaves a gap in the numbers.
    DataSet.FieldByName(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER"))
        ->SetAsFloat(ProximoSequencial(QStringLiteral("quira_fin.sq_instrucao_titulo")));
    DataSet.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->SetValue(campo("CHAVE")->Value());
    DataSet.FieldByName(QStringLiteral("USUARIO"))->SetAsInteger(CodigoUsuarioBanco());
    DataSet.FieldByName(QStringLiteral("USERNAME"))->SetAsString(UsuarioBanco());
    DataSet.FieldByName(QStringLiteral("DATA"))->SetAsDateTime(DataServidor());
    // Q_InstrucaoBeforeDelete later compares this moment with the newest one of the title to
    // decide the order of deletion, so it is taken from the server and not from the workstation's
    // clock.
    DataSet.FieldByName(QStringLiteral("DATA_CRIACAO"))->SetAsDateTime(DataServidor());
}

void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoBeforePost(db::Dataset& DataSet)
{
    TF_Titulo_Receber_Novo_Detalhe_Instrucao* tela = instrucao_;
    db::Field* codigo = DataSet.FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"));
    // Each refusal shows its message and then throws EAbort, which leaves the row unposted. The
    // missing code is tested first because the query below is bound to it. The focus moves only
    // when the screen exists and the control can take it.
    if (codigo->IsNull()) {
        ui::MessageDlg(QStringLiteral("É necessário informar uma instrução de cobrança! Por Favor verifique! ."), ui::mtError,
                       ui::mbOKOnly);
        if (tela && tela->DBEdit1->CanFocus())
            tela->DBEdit1->SetFocus();
        throw EAbort();
    }

    Consulta c({
        QStringLiteral(" SELECT ic.campo_modificacao, "),
        QStringLiteral("        ic.descricao,         "),
        QStringLiteral("        quira_fin.pkg_instrucao_cobranca.permissao_usuario(ic.codigo_instrucao_cobranca) permissao_usuario  "),
        QStringLiteral("   FROM quira_fin.instrucao_cobranca ic "),
        QStringLiteral("  WHERE ic.codigo_instrucao_cobranca = :codigo_instrucao_cobranca "),
    });
    ligaNumero(c[QStringLiteral("codigo_instrucao_cobranca")], codigo->Value());
    db::Query& r = c.abre();
    if (!r.IsEmpty()) {
        VerificaPermissaoInstrucao(r.FieldByName(QStringLiteral("permissao_usuario"))->Value(),
                                   r.FieldByName(QStringLiteral("descricao"))->AsString());
        // The value "I" is refused here for good: instructions that alter the title's kind of
        // collection are entered in the other program named by the message.
        if (r.FieldByName(QStringLiteral("campo_modificacao"))->AsString() == QLatin1String("I")) {
            ui::MessageDlg(QStringLiteral("ATENÇÃO: Instrução que altera a espécie de cobrança do titulo deverá ser cadastrada a partir "
                                          "do programa específico para inclusão de instruções -> \"Cadastro de Instruções\""),
                           ui::mtInformation, ui::mbOKOnly, QStringLiteral(".:: Atenção ::."));
            throw EAbort();
        }
    }

    // The grid shows OBSERVACAO_MOSTRAR, while the double click reads OBSERVACAO, so the two are
    // made equal at each post. A refusal further down leaves the copy in the row being edited, and
    // the next attempt overwrites it.
    DataSet.FieldByName(QStringLiteral("OBSERVACAO_MOSTRAR"))->SetValue(DataSet.FieldByName(QStringLiteral("OBSERVACAO"))->Value());

    if (!DataSet.FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"))->IsNull()) {
        ui::MessageDlg(InstrucaoDeDevolucao, ui::mtError, ui::mbOKOnly);
        throw EAbort();
    }
    // Whether the complement is required is read from the screen: a DBEdit2 that can take the
    // focus makes a null COMPLEMENTO an error. With the control disabled, or without a screen, the
    // row passes with no complement.
    if (tela && tela->DBEdit2->CanFocus() && DataSet.FieldByName(QStringLiteral("COMPLEMENTO"))->IsNull()) {
        ui::MessageDlg(QStringLiteral("É necessário preencher o complemento para esta instrução! Por Favor verifique! ."), ui::mtError,
                       ui::mbOKOnly);
        throw EAbort();
    }
}

void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoAfterPost(db::Dataset&)
{
    // Both currency texts show only when the title's CODIGO_INDICE differs from the configured
    // national currency.
    const bool estrangeira = campo("CODIGO_INDICE")->AsFloat()
                             != LeConfiguracao(SqlColumn(QStringLiteral("MOEDA_NACIONAL"))).toDouble();
    DBTextMoeda1->SetVisible(estrangeira);
    DBTextMoeda2->SetVisible(estrangeira);
}

void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoBeforeDelete(db::Dataset& DataSet)
{
    Consulta atualiza({QStringLiteral("SELECT /*PRG #4050*/ atualiza_titulo      "),
                       QStringLiteral("  FROM quira_fin.instrucao_cobranca       "),
                       QStringLiteral(" WHERE codigo_instrucao_cobranca = :codigo")});
    ligaNumero(atualiza[QStringLiteral("codigo")], DataSet.FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->Value());
    db::Query& a = atualiza.abre();
    // Only instructions with atualiza_titulo = 1 have to be undone in reverse order; another kind
    // skips this block and can go in any order.
    if (!a.IsEmpty() && a.Fields(0)->AsInteger() == 1) {
        Consulta ultima({QStringLiteral("SELECT /*PRG #4050*/ MAX(data_criacao) ult_data_criacao          "),
                         QStringLiteral("  FROM quira_fin.instrucao_titulo i, quira_fin.instrucao_cobranca ic "),
                         QStringLiteral(" WHERE i.codigo_instrucao_cobranca = ic.codigo_instrucao_cobranca "),
                         QStringLiteral("   AND i.sequencial_titulo_receber = :sequencial_titulo_receber  "),
                         QStringLiteral("   AND ic.atualiza_titulo          = 1                           ")});
        ligaNumero(ultima[QStringLiteral("sequencial_titulo_receber")],
                   DataSet.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value());
        db::Query& u = ultima.abre();
        // Example: with such instructions created at 10:00:00 and 10:05:00, the maximum is
        // 10:05:00. Deleting the first is refused, deleting the second passes, and after that the
        // first one is the newest and can go too. A null maximum blocks nothing.
        if (!u.IsEmpty() && !u.Fields(0)->IsNull()
            && aoSegundo(u.Fields(0)->AsDateTime()) != aoSegundo(DataSet.FieldByName(QStringLiteral("DATA_CRIACAO"))->AsDateTime())) {
            ui::MessageDlg(QStringLiteral("Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo "
                                          "devem ser excluídas de acordo com a ordem de criação das mesmas, a última criada deverá ser "
                                          "a primeira a ser excluída."),
                           ui::mtError, ui::mbOKOnly);
            throw EAbort();
        }
    }
    if (!DataSet.FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"))->IsNull()) {
        ui::MessageDlg(InstrucaoDeDevolucao, ui::mtError, ui::mbOKOnly);
        throw EAbort();
    }
}

void TF_Titulo_Receber_Novo_Detalhe::b_add_instrucaoClick(QObject*)
{
    db::Query* titulo = lista_.Q_Titulo_Receber;
    // A title with changes is saved before the instruction screen opens, because the re-read there
    // takes the row's values from the database. In return mode, or with nothing changed, there is
    // no save. Grava may end the edit state, hence the second test.
    if (editando(titulo)) {
        if (!modoDevolucao() && RegistroAlterado(titulo))
            Grava();
        if (!editando(titulo))
            titulo->Edit();
    }
    naTelaDeInstrucao([this] { instrucao_->NovoRegistro(Q_Instrucao); });
    // An updated value of exactly 0 after the re-read means the instructions took the whole amount
    // off the title, and the flag records it. A missing or null field leaves the flag as it was.
    if (db::Field* atualizado = titulo->FindField(QStringLiteral("VALOR_ATUALIZADO")); atualizado && !atualizado->IsNull()
        && atualizado->AsFloat() == 0)
        gerou_abatimento_integral = 1;
    // The new instruction may be of kind "L" or "T", so each lock is worked out again from the
    // instructions the title has now: one found disables its field.
    HabilitaEmpresaLocal(!PossuiInstrucaoCampo(QStringLiteral("L")));
    HabilitaDesconto(!PossuiInstrucaoCampo(QStringLiteral("T")));
    if (!editando(titulo))
        titulo->Edit();
}

void TF_Titulo_Receber_Novo_Detalhe::b_mod_InstrucaoClick(QObject*)
{
    db::Query* titulo = lista_.Q_Titulo_Receber;
    // Pending edits of the title go to the database first, since the re-read during the
    // instruction's save would otherwise replace them in the row.
    if (editando(titulo)) {
        Grava();
        if (!editando(titulo))
            titulo->Edit();
    }
    naTelaDeInstrucao([this] { instrucao_->AlteraRegistro(Q_Instrucao); });
    if (!editando(titulo))
        titulo->Edit();
}

void TF_Titulo_Receber_Novo_Detalhe::b_del_instrucaoClick(QObject*)
{
    Consulta c({QStringLiteral("SELECT  PERMITE_EXCLUIR_INSTRUCOES,"),
                QStringLiteral("        QUIRA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(:CODIGO_INSTRUCAO_COBRANCA) PERMISSAO_USUARIO "),
                QStringLiteral("   FROM QUIRA_RH.FUNCIONARIO"),
                QStringLiteral("  WHERE USERNAME = TRIM(USER)")});
    ligaNumero(c[QStringLiteral("CODIGO_INSTRUCAO_COBRANCA")], Q_Instrucao->FieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"))->Value());
    db::Query& r = c.abre();
    // Two permissions are needed, and the general one is tested first: the user's employee row
    // must exist and have PERMITE_EXCLUIR_INSTRUCOES other than 0. The permission for this one
    // instruction code follows. Both refusals return before the instruction screen is touched.
    if (r.IsEmpty() || r.FieldByName(QStringLiteral("PERMITE_EXCLUIR_INSTRUCOES"))->AsInteger() == 0) {
        ui::MessageDlg(QStringLiteral("Usuário não possui permissão para excluir a Instrução !"), ui::mtInformation, ui::mbOKOnly);
        return;
    }
    if (r.FieldByName(QStringLiteral("PERMISSAO_USUARIO"))->AsInteger() == 0) {
        const QChar aspas(u'"');
        ui::MessageDlg(QStringLiteral("Operação não permitida! Usuário: ") + aspas + UsuarioBanco() + aspas
                           + QStringLiteral(", não tem permissão na instrução de cobrança.  Por favor, verifique!"),
                       ui::mtInformation, ui::mbOKOnly);
        return;
    }
    // The deletion may have removed the last instruction of kind "L" or "T", so the locks are
    // computed after it. If it throws, neither they nor the Edit() below are reached.
    naTelaDeInstrucao([this] { instrucao_->ExcluiRegistro(Q_Instrucao); });
    HabilitaEmpresaLocal(!PossuiInstrucaoCampo(QStringLiteral("L")));
    HabilitaDesconto(!PossuiInstrucaoCampo(QStringLiteral("T")));
    if (!editando(lista_.Q_Titulo_Receber))
        lista_.Q_Titulo_Receber->Edit();
}

void TF_Titulo_Receber_Novo_Detalhe::Adiciona2Click(QObject*)
{
    // The menu item has a shortcut of its own, so the button's state is asked here; otherwise
    // Insert would add an instruction in a read-only consultation whenever the button was disabled
    // for it.
    if (b_add_instrucao->Enabled())
        b_add_instrucao->Click();
}

void TF_Titulo_Receber_Novo_Detalhe::Exclui2Click(QObject*)
{
    if (b_del_instrucao->Enabled())
        b_del_instrucao->Click();
}

void TF_Titulo_Receber_Novo_Detalhe::DBGrid2DblCick(QObject*)
{
    // Nothing opens without an open query, a row and a text to show; the order of the tests keeps
    // the field from being read when there is no row.
    if (!Q_Instrucao->Active() || Q_Instrucao->IsEmpty()
        || Q_Instrucao->FieldByName(QStringLiteral("OBSERVACAO"))->AsString().isEmpty())
        return;
    std::unique_ptr<TF_Titulo_Receber_Novo_Observacao_Instrucao> tela(
        new TF_Titulo_Receber_Novo_Observacao_Instrucao(&ui::Application(), DSQ_Instrucao_Titulo));
    F_Titulo_Receber_Novo_Observacao_Instrucao = tela.get();
    // Declared after tela and so destroyed before it: the global pointer is cleared while the form
    // still exists and never points at a deleted one, even if ShowModal throws.
    struct Solta {
        ~Solta() { F_Titulo_Receber_Novo_Observacao_Instrucao = nullptr; }
    } solta;
    tela->DBMemo1->SetReadOnly(true);
    tela->ShowModal();
}

void TF_Titulo_Receber_Novo_Detalhe::DBGrid2TitleClick(ui::grid::TColumn* Column)
{
    OrdenarGridAscendente(DBGrid2, Column);
}

} // namespace quira::receivables
