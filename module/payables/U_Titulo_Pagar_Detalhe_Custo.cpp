/*
 * Edits one cost-distribution row of a payable: value, empenho or accounting account, cost object,
 * note and accounting history. For empenho and cost object, a lookup click writes the chosen code
 * and calls the field's exit handler, which checks it against the list's own SQL and fills in the
 * description. plano_contas_unificado, read in FormShow, selects the SQL and whether
 * verifica_conta_contabil settles the cost object, leaving its counts in Q_ContaContabil for
 * SqlObjetos. Saving and closing use the inherited form unless the owner reports Devolucao(), when
 * cached changes are applied here.
 */
#include "module/payables/U_Titulo_Pagar_Detalhe_Custo.h"

#include "module/forms/FormLook.h"
#include "module/foundation/C_PesquisaGlobal.h"
#include "module/foundation/DatabaseRoutines.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/base/Errors.h"
#include "platform/ui/Dialogs.h"

namespace quira {

TF_Titulo_Pagar_Detalhe_Custo* F_Titulo_Pagar_Detalhe_Custo = nullptr;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }
// Null counts as 0, so an unset setting or flag behaves as switched off.
double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// A fixed name of the statement bound to a number of the title (never to typed text) for the
// lookup dialogs, which take no parameters of their own.
QString comNumero(QString sql, const char* nome, double valor)
{
    // Plain text replacement of every occurrence: with EMPRESA and 12.0, ":EMPRESA" becomes "12",
    // and any fraction is dropped. A name the statement lacks changes nothing. No name in a
    // statement may begin with another one, or the shorter would be replaced inside the longer.
    return sql.replace(QLatin1Char(':') + QLatin1String(nome), QString::number(qint64(valor)));
}

} // namespace

TF_Titulo_Pagar_Detalhe_Custo::TF_Titulo_Pagar_Detalhe_Custo(QObject* owner, db::DataSource* custo)
    : TF_DetailGrid2(owner, QStringLiteral("F_Titulo_Pagar_Detalhe_Custo"),
                     forms::FormClass(QStringLiteral("TF_Titulo_Pagar_Detalhe_Custo"), QStringLiteral("TF_DetailGrid2")))
{
    // Null when the owner is another type of form; the code then works without a title and uses
    // the inherited save.
    detalhe_ = dynamic_cast<TF_Titulo_Pagar_Detalhe*>(owner);
    F_Titulo_Pagar_Detalhe_Custo = this;
    SetCaption(s("Distribuição Financeira"));
    resize(620, 420);

    auto rotulo = [](QWidget* pai, const char* nome, const QString& texto, int x, int y, int w) {
        auto* l = new ui::TLabel(pai, QString::fromLatin1(nome), texto);
        l->SetBounds(x, y, w, 16);
        return l;
    };
    // The helpers that create bound controls capture custo, so they all show and edit the same
    // current row.
    auto edit = [custo](QWidget* pai, const char* nome, const char* campo, int x, int y, int w) {
        auto* e = new ui::TDBEdit(pai, QString::fromLatin1(nome));
        e->SetBounds(x, y, w, 22);
        e->SetDataSource(custo);
        e->SetDataField(QString::fromLatin1(campo));
        return e;
    };
    auto texto = [custo](QWidget* pai, const char* nome, const char* campo, int x, int y, int w) {
        auto* t = new ui::TDBText(pai, QString::fromLatin1(nome));
        t->SetBounds(x, y, w, 18);
        t->SetDataSource(custo);
        t->SetDataField(QString::fromLatin1(campo));
        return t;
    };
    auto botao = [](QWidget* pai, const char* nome, int x, int y) {
        auto* b = new ui::TSpeedButton(pai, QString::fromLatin1(nome), QStringLiteral("..."));
        b->SetBounds(x, y, 22, 22);
        return b;
    };

    auto* topo = new ui::TPanel(this, QStringLiteral("Panel1"));
    topo->SetAlign(ui::alTop);
    topo->SetHeight(60);
    rotulo(topo, "Label2", s("Distribuído"), 8, 6, 100);
    lblDistribuido = rotulo(topo, "lblDistribuido", QString(), 8, 24, 120);
    rotulo(topo, "Label3", QStringLiteral("A Distribuir"), 160, 6, 100);
    lblADistribuir = rotulo(topo, "lblADistribuir", QString(), 160, 24, 120);
    Label1 = rotulo(topo, "Label1", QStringLiteral("Valor"), 320, 6, 100);
    DBEdit1 = edit(topo, "DBEdit1", "VALOR", 320, 24, 120);

    gbDestino = new ui::TPanel(this, QStringLiteral("gbDestino"));
    gbDestino->SetAlign(ui::alClient);
    rotulo(gbDestino, "Label4", QStringLiteral("Destino"), 8, 4, 100);
    lblEmpenho = rotulo(gbDestino, "lblEmpenho", QStringLiteral("Empenho"), 8, 26, 100);
    DBEdit3 = edit(gbDestino, "DBEdit3", "CODIGO_EMPENHO", 110, 24, 90);
    b_empenho = botao(gbDestino, "b_empenho", 202, 24);
    DBText3 = texto(gbDestino, "DBText3", "DESCRICAO_EMPENHO", 230, 26, 360);
    rotulo(gbDestino, "Label5", QStringLiteral("Objeto Custo"), 8, 54, 100);
    DBEdit2 = edit(gbDestino, "DBEdit2", "CODIGO_OBJETO_CUSTO", 110, 52, 90);
    b_objeto = botao(gbDestino, "b_objeto", 202, 52);
    DBText2 = texto(gbDestino, "DBText2", "DESCRICAO_OBJETO_CUSTO", 230, 54, 360);
    L_Conta_Contabil = rotulo(gbDestino, "L_Conta_Contabil", QString(), 110, 80, 480);
    rotulo(gbDestino, "Label6", s("Observaçâo"), 8, 104, 100);
    DBMemo1 = new ui::TDBMemo(gbDestino, QStringLiteral("DBMemo1"));
    DBMemo1->SetBounds(110, 104, 480, 80);
    DBMemo1->SetDataSource(custo);
    DBMemo1->SetDataField(QStringLiteral("OBSERVACAO"));
    DBMemo1->SetMaxLength(500);
    Panelhistorico = new ui::TPanel(gbDestino, QStringLiteral("Panelhistorico"));
    Panelhistorico->SetBounds(0, 190, 600, 34);
    rotulo(Panelhistorico, "Label7", s("Histórico Contábil"), 8, 8, 100);
    edtHistorico = edit(Panelhistorico, "edtHistorico", "CODIGO_HISTORICO", 110, 6, 90);
    btn_historico = botao(Panelhistorico, "btn_historico", 202, 6);
    txtHistorico = texto(Panelhistorico, "txtHistorico", "DESCRICAO_HISTORICO", 230, 8, 360);

    // Looks up an account by the number held in CODIGO_EMPENHO, for the title's company or one
    // tied to it through FILIAL. possui_objeto_custo is a count rather than a flag:
    // verifica_conta_contabil tests it for exactly 1, SqlObjetos for more than 1.
    Q_ContaContabil = new db::Query(this);
    Q_ContaContabil->setObjectName(QStringLiteral("Q_ContaContabil"));
    Q_ContaContabil->SetDatabaseName(DataBaseName);
    // The single cost object only when the account has exactly one.
    Q_ContaContabil->SQL().SetText(QStringLiteral(
        "SELECT /*PRG #4046*/ CC.CONTA codigo_empenho, CC.POSSUI_CENTRO_CUSTO possui_centro_custo, "
        "(SELECT COUNT(*) FROM QUIRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X WHERE X.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) possui_objeto_custo, "
        "CASE WHEN (SELECT COUNT(*) FROM QUIRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X WHERE X.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) = 1 "
        "THEN (SELECT MIN(X.CODIGO_OBJETO_CUSTO) FROM QUIRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X WHERE X.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) "
        "END codigo_objeto_custo, CC.CODIGO_CONTA_CONTABIL codigo_conta_contabil, CC.CONTA conta, "
        "(SELECT O.DESCRICAO FROM QUIRA_GER.OBJETO_CUSTO O WHERE O.CODIGO_OBJETO_CUSTO = (SELECT MIN(X.CODIGO_OBJETO_CUSTO) "
        "FROM QUIRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X WHERE X.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL)) descricao "
        "FROM QUIRA_FIS.CONTA_CONTABIL CC WHERE CC.CONTA = :codigo_empenho AND (CC.CODIGO_EMPRESA = :codigo_empresa "
        "OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM QUIRA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :codigo_empresa))"));
    Q_ContaContabil->ParamByName(QStringLiteral("codigo_empenho")).SetDataType(db::FieldType::Float);
    Q_ContaContabil->ParamByName(QStringLiteral("codigo_empresa")).SetDataType(db::FieldType::Float);

    b_empenho->OnClick = [this](QObject* o) { b_empenhoClick(o); };
    b_objeto->OnClick = [this](QObject* o) { b_objetoClick(o); };
    btn_historico->OnClick = [this](QObject* o) { btn_historicoClick(o); };
    DBEdit3->OnExit = [this](QObject* o) { DBEdit3Exit(o); };
    DBEdit2->OnExit = [this](QObject* o) { DBEdit2Exit(o); };
    edtHistorico->OnExit = [this](QObject* o) { edtHistoricoExit(o); };
    DBEdit3->OnKeyDown = [this](QObject*, int& key, ui::TShiftState) {
        if (key == Qt::Key_F3)
            b_empenhoClick(b_empenho);
    };
    // The shortcut has to respect the button's state, because verifica_conta_contabil can disable
    // b_objeto while this edit stays enabled and merely read-only. The empenho edit needs no such
    // test, since FormShow enables or disables it together with its button.
    DBEdit2->OnKeyDown = [this](QObject*, int& key, ui::TShiftState) {
        if (key == Qt::Key_F3 && b_objeto->Enabled())
            b_objetoClick(b_objeto);
    };
    edtHistorico->OnKeyDown = [this](QObject*, int& key, ui::TShiftState) {
        if (key == Qt::Key_F3 && btn_historico->Enabled())
            btn_historicoClick(btn_historico);
    };
}

TF_Titulo_Pagar_Detalhe_Custo::~TF_Titulo_Pagar_Detalhe_Custo()
{
    // Clears the global only if it still points here, so a newer instance stays reachable.
    if (F_Titulo_Pagar_Detalhe_Custo == this)
        F_Titulo_Pagar_Detalhe_Custo = nullptr;
}

// Falls back to the owner's query while MainTable is not set. The result is null when neither
// exists, and campo and editaCusto use it unchecked, so the form needs one of the two before any
// handler runs.
db::Query* TF_Titulo_Pagar_Detalhe_Custo::Custo() const { return MainTable ? MainTable : (detalhe_ ? detalhe_->Q_Custo_Titulo_Pagar : nullptr); }

db::Field* TF_Titulo_Pagar_Detalhe_Custo::campo(const char* nome) const { return Custo()->FieldByName(QString::fromLatin1(nome)); }

// Gives 0.0 when there is no owner or the owner has no table.
double TF_Titulo_Pagar_Detalhe_Custo::EmpresaTitulo() const
{
    return detalhe_ && detalhe_->MainTable ? detalhe_->MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat() : 0.0;
}

// Call before writing fields: a browsing row enters edit, while a row already in insert or edit
// keeps its state.
void TF_Titulo_Pagar_Detalhe_Custo::editaCusto()
{
    db::Query* c = Custo();
    if (c->State() != db::dsInsert && c->State() != db::dsEdit)
        c->Edit();
}

// Unified mode offers accounts without children that belong to the company or are reached through
// FILIAL. Otherwise the list holds empenhos linked to the company through a cost object assigned
// to the database user. In both, the description must stay the first column, since DBEdit3Exit
// reads it as Fields(0), and the lookup call passes column positions that match this order.
QString TF_Titulo_Pagar_Detalhe_Custo::SqlEmpenhos(bool unificado, bool porCodigo)
{
    QString sql = unificado
                      ? s("SELECT DISTINCT /*PRG #4046*/ E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Conta Contábil\" "
                          "FROM QUIRA_GER.EMPENHO E JOIN QUIRA_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO "
                          "JOIN QUIRA_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO AND (CC.CODIGO_EMPRESA = :EMPRESA "
                          "OR CC.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM QUIRA_FIS.FILIAL FI WHERE FI.CODIGO_EMPRESA_FILIAL = :EMPRESA)) "
                          "WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND G.TIPO IN ('D', 'I') "
                          "AND QUIRA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0")
                      : s("SELECT DISTINCT /*PRG #4046*/ E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código Empenho\" "
                          "FROM QUIRA_GER.EMPENHO E JOIN QUIRA_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO "
                          "JOIN QUIRA_GER.EMPENHO_CONTA EC ON EC.CODIGO_EMPENHO = E.CODIGO_EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA "
                          "JOIN QUIRA_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.CODIGO_OBJETO_CUSTO = EC.CODIGO_OBJETO_CUSTO "
                          "JOIN QUIRA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO AND FU.USERNAME = USER "
                          "WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND G.TIPO IN ('D', 'I')");
    // Narrows the list to one code for validation, so a typed code passes under the same
    // conditions that would put it in the lookup.
    if (porCodigo)
        sql += QStringLiteral(" AND E.CODIGO_EMPENHO = :CODIGO");
    return sql;
}

// Lists the active cost objects assigned to the database user, then narrows them by mode. The set
// of parameters in the text therefore varies, and callers must cope with :EMPENHO or :EMPRESA
// being absent. The description comes first because DBEdit2Exit reads Fields(0).
QString TF_Titulo_Pagar_Detalhe_Custo::SqlObjetos(bool porCodigo) const
{
    QString sql = s("SELECT DISTINCT /*PRG #4046*/ O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\" FROM QUIRA_GER.OBJETO_CUSTO O "
                    "JOIN QUIRA_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO "
                    "JOIN QUIRA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO AND FU.USERNAME = USER "
                    "WHERE O.ATIVO = 1");
    if (plano_contas_unificado != 0) {
        // Relies on the account last loaded by verifica_conta_contabil, which callers run
        // beforehand. An account with 3 linked objects limits the list to those 3; with 0 or 1, or
        // with the query closed, no account filter is added.
        if (Q_ContaContabil->Active() && num(Q_ContaContabil->FieldByName(QStringLiteral("possui_objeto_custo"))->Value()) > 1)
            sql += QStringLiteral(" AND O.CODIGO_OBJETO_CUSTO IN (SELECT X.CODIGO_OBJETO_CUSTO FROM QUIRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X "
                                  "JOIN QUIRA_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = X.CODIGO_CONTA_CONTABIL WHERE CC.CONTA = :EMPENHO)");
    } else {
        // Here the object must be linked to the empenho for the title's own company.
        sql += QStringLiteral(" AND O.CODIGO_OBJETO_CUSTO IN (SELECT EC.CODIGO_OBJETO_CUSTO FROM QUIRA_GER.EMPENHO_CONTA EC "
                              "WHERE EC.CODIGO_EMPENHO = :EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA)");
    }
    if (porCodigo)
        sql += QStringLiteral(" AND O.CODIGO_OBJETO_CUSTO = :OBJETO");
    return sql;
}

void TF_Titulo_Pagar_Detalhe_Custo::FormShow(QObject* sender)
{
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(sender);
    const bool devolucao = detalhe_ && detalhe_->Devolucao();
    // Set after the inherited FormShow, so these button states are the ones that remain. With
    // Devolucao() the row can be saved but no new one started.
    B_Grava->SetEnabled(true);
    Grava1->SetEnabled(true);
    B_Novo->SetEnabled(!devolucao);
    Novo1->SetEnabled(!devolucao);
    // Must be read before DBEdit2Exit and verifica_conta_contabil run below, because the choice of
    // SQL depends on it. A null setting gives 0, the empenho mode.
    plano_contas_unificado = int(num(LeConfiguracao(SqlColumn(QStringLiteral("PLANO_CONTAS_UNIFICADO")))));
    // Rows with ORIGEM 'A' keep their empenho and cost object: edits and lookup buttons are
    // disabled, while value, note and history stay open.
    const bool travado = campo("ORIGEM")->AsString() == QLatin1String("A");
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{DBEdit3, b_empenho, DBEdit2, b_objeto})
        c->SetEnabled(!travado);
    // A new row has no account to show yet. For an existing one the exit handler is run by hand,
    // which validates the cost object when the edit is enabled and otherwise just refreshes the
    // account label.
    if (Custo()->State() == db::dsInsert)
        L_Conta_Contabil->SetCaption(QString());
    else
        DBEdit2Exit(DBEdit2);
    // Comes after DBEdit2Exit, which may itself have moved the row from browse to edit. It also
    // covers rows without a cost object, for which that handler returns early, so the state of the
    // cost object controls is still set from the account.
    if (Custo()->State() == db::dsEdit && plano_contas_unificado == 1)
        verifica_conta_contabil(campo("CODIGO_EMPENHO")->AsFloat());
    lblEmpenho->SetCaption(plano_contas_unificado == 1 ? s("Conta Contábil") : QStringLiteral("Empenho"));
    L_Conta_Contabil->SetVisible(plano_contas_unificado != 1);
    // The history fields appear when the parameter is exactly 1; a null value hides them.
    Panelhistorico->SetVisible(
        num(ValorConsulta(QStringLiteral("SELECT /*PRG #6101*/ VALOR_N FROM QUIRA_FIS.PARAMETRO_CONTABIL WHERE NOME = 'p$_visualiza_historico_titulo_pagar'")))
        == 1);
    // The totals are copied from the owner's labels, not computed here, so they show the state at
    // opening and don't follow the value being typed.
    if (detalhe_) {
        lblDistribuido->SetCaption(detalhe_->lblDistribuido->Caption());
        lblADistribuir->SetCaption(detalhe_->lblADistribuir->Caption());
    }
}

// Reloads the account and lets it decide the cost object. With centre flag 1 and one linked
// object, that object is filled in and locked. With flag 1 and 3 objects the user chooses. With
// flag 0 or null the object is cleared and locked.
void TF_Titulo_Pagar_Detalhe_Custo::verifica_conta_contabil(double codigoEmpenho)
{
    Q_ContaContabil->Close();
    Q_ContaContabil->ParamByName(QStringLiteral("codigo_empenho")).SetAsFloat(codigoEmpenho);
    Q_ContaContabil->ParamByName(QStringLiteral("codigo_empresa")).SetAsFloat(EmpresaTitulo());
    Q_ContaContabil->Open();
    // Needed before the branches that write fields; as it comes ahead of them, the row enters edit
    // even when the user is left to choose.
    editaCusto();
    const double centro = num(Q_ContaContabil->FieldByName(QStringLiteral("possui_centro_custo"))->Value());
    const double objetos = num(Q_ContaContabil->FieldByName(QStringLiteral("possui_objeto_custo"))->Value());
    if (centro == 1 && objetos == 1) {
        campo("CODIGO_OBJETO_CUSTO")->SetValue(Q_ContaContabil->FieldByName(QStringLiteral("codigo_objeto_custo"))->Value());
        campo("DESCRICAO_OBJETO_CUSTO")->SetValue(Q_ContaContabil->FieldByName(QStringLiteral("descricao"))->Value());
        b_objeto->SetEnabled(false);
        // Read-only instead of disabled, because DBEdit2Exit takes a disabled edit as a locked row
        // and skips validation.
        DBEdit2->SetReadOnly(true);
    } else if (centro != 0) {
        // The ORIGEM lock is applied again here; enabling the button outright would undo what
        // FormShow set.
        const bool travado = campo("ORIGEM")->AsString() == QLatin1String("A");
        b_objeto->SetEnabled(!travado);
        DBEdit2->SetReadOnly(travado);
    } else {
        campo("CODIGO_OBJETO_CUSTO")->Clear();
        campo("DESCRICAO_OBJETO_CUSTO")->Clear();
        b_objeto->SetEnabled(false);
        DBEdit2->SetReadOnly(true);
    }
}

void TF_Titulo_Pagar_Detalhe_Custo::b_empenhoClick(QObject*)
{
    if (DBEdit3->CanFocus())
        SetActiveControl(DBEdit3);
    if (!F_PesquisaGlobal2)
        return;
    const QVariant codigo = F_PesquisaGlobal2->Open(comNumero(SqlEmpenhos(plano_contas_unificado != 0, false), "EMPRESA", EmpresaTitulo()), 2, 1,
                                                    1, pgWordSearch);
    // A null result means nothing was chosen, and the row is left untouched.
    if (codigo.isNull())
        return;
    editaCusto();
    campo("CODIGO_EMPENHO")->SetValue(codigo);
    // Setting the field from code doesn't leave the edit, so the exit handler is called to
    // validate the code and fill in its description.
    DBEdit3Exit(DBEdit3);
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit3Exit(QObject*)
{
    // A locked or empty empenho isn't validated here; B_GravaClick refuses the empty one.
    if (!DBEdit3->Enabled() || campo("CODIGO_EMPENHO")->IsNull())
        return;
    const double empenho = campo("CODIGO_EMPENHO")->AsFloat();
    // In unified mode the account also determines the cost object, so that is settled again each
    // time the code is left.
    if (plano_contas_unificado != 0)
        verifica_conta_contabil(empenho);
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().SetText(SqlEmpenhos(plano_contas_unificado != 0, true));
    q.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(EmpresaTitulo());
    q.ParamByName(QStringLiteral("CODIGO")).SetAsFloat(empenho);
    q.Open();
    if (q.IsEmpty()) {
        ui::MessageDlg(plano_contas_unificado != 0
                           ? s("Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar marcada como visível para o "
                               "módulo financeiro! Verifique o cadastro de Conta Contábil!")
                           : s("Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não estar ativo ou não ser "
                               "um empenho financeiro! Verifique no cadastro de empenho!"),
                       ui::mtWarning, ui::mbOKOnly);
        if (DBEdit3->CanFocus())
            SetActiveControl(DBEdit3);
        // Leaves by exception after the message, so that the caller does not carry on as if the
        // code were valid.
        throw EAbort();
    }
    editaCusto();
    // Code 120 with description "Energia" is shown as "(120) Energia".
    campo("DESCRICAO_EMPENHO")->SetAsString(QLatin1Char('(') + campo("CODIGO_EMPENHO")->AsString().trimmed() + QStringLiteral(") ")
                                            + q.Fields(0)->AsString().trimmed());
}

void TF_Titulo_Pagar_Detalhe_Custo::b_objetoClick(QObject*)
{
    if (DBEdit2->CanFocus())
        SetActiveControl(DBEdit2);
    // Refreshes the account's object count, which SqlObjetos reads when it builds the list.
    if (plano_contas_unificado != 0)
        verifica_conta_contabil(campo("CODIGO_EMPENHO")->AsFloat());
    if (!F_PesquisaGlobal2)
        return;
    // Both names are substituted whatever the mode; in unified mode :EMPRESA doesn't occur, and
    // that replacement has no effect.
    const QString sql = comNumero(comNumero(SqlObjetos(false), "EMPENHO", campo("CODIGO_EMPENHO")->AsFloat()), "EMPRESA", EmpresaTitulo());
    const QVariant codigo = F_PesquisaGlobal2->Open(sql, 2, 1, 1, pgWordSearch);
    if (codigo.isNull())
        return;
    editaCusto();
    campo("CODIGO_OBJETO_CUSTO")->SetValue(codigo);
    DBEdit2Exit(DBEdit2);
}

// Shows the account that the database function finds for the empenho, company and cost object, as
// number and description. When there is none the label is emptied, so no earlier account stays on
// screen.
void TF_Titulo_Pagar_Detalhe_Custo::rotuloConta(const QVariant& objeto)
{
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().SetText(QStringLiteral("SELECT /*PRG #4046*/ CC.CONTA || ' - ' || CC.DESCRICAO FROM QUIRA_FIS.CONTA_CONTABIL CC "
                                   "WHERE CC.CONTA = QUIRA_FIN.PROCURA_CONTA_EMPENHO(:EMPENHO, :EMPRESA, :OBJETO)"));
    q.ParamByName(QStringLiteral("EMPENHO")).SetAsFloat(campo("CODIGO_EMPENHO")->AsFloat());
    q.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(EmpresaTitulo());
    // The type is given explicitly because objeto can be null, and a null says nothing about being
    // numeric.
    q.ParamByName(QStringLiteral("OBJETO")).SetDataType(db::FieldType::Float);
    q.ParamByName(QStringLiteral("OBJETO")).SetValue(objeto);
    q.Open();
    L_Conta_Contabil->SetCaption(q.IsEmpty() ? QString() : q.Fields(0)->AsString());
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit2Exit(QObject*)
{
    // A locked row is not validated, as the user couldn't correct it; the label is refreshed
    // alone, and only if the empenho, company and object are linked in EMPENHO_CONTA.
    if (!DBEdit2->Enabled()) {
        // A null cost object is searched as 0, since an SQL comparison with null matches no row.
        const bool ligado =
            num(ValorConsulta(QStringLiteral("SELECT /*PRG #4046*/ COUNT(*) FROM QUIRA_GER.EMPENHO_CONTA WHERE CODIGO_EMPENHO = :E "
                                             "AND CODIGO_EMPRESA = :C AND CODIGO_OBJETO_CUSTO = :O"),
                              {{QStringLiteral("E"), campo("CODIGO_EMPENHO")->Value()},
                               {QStringLiteral("C"), EmpresaTitulo()},
                               {QStringLiteral("O"), campo("CODIGO_OBJETO_CUSTO")->IsNull() ? QVariant(0.0) : campo("CODIGO_OBJETO_CUSTO")->Value()}}))
            > 0;
        if (ligado)
            rotuloConta(campo("CODIGO_OBJETO_CUSTO")->Value());
        else
            L_Conta_Contabil->SetCaption(QString());
        return;
    }
    if (campo("CODIGO_OBJETO_CUSTO")->IsNull())
        return;
    // Has to precede SqlObjetos below, whose filter depends on the account's object count.
    if (plano_contas_unificado != 0)
        verifica_conta_contabil(campo("CODIGO_EMPENHO")->AsFloat());
    db::Query q;
    q.SetDatabaseName(DataBaseName);
    q.SQL().SetText(SqlObjetos(true));
    // Binds just the names present in the statement. In unified mode with a single linked object,
    // for example, :OBJETO is the sole parameter, and the other two calls do nothing.
    auto liga = [&q](const char* nome, const QVariant& valor) {
        if (q.GetParams().FindParam(QString::fromLatin1(nome))) {
            q.ParamByName(QString::fromLatin1(nome)).SetDataType(db::FieldType::Float);
            q.ParamByName(QString::fromLatin1(nome)).SetValue(valor);
        }
    };
    liga("EMPENHO", campo("CODIGO_EMPENHO")->Value());
    liga("EMPRESA", EmpresaTitulo());
    liga("OBJETO", campo("CODIGO_OBJETO_CUSTO")->Value());
    q.Open();
    // No row means the lookup would not offer this object either: it is inactive, not assigned to
    // the user or outside the account or empenho.
    if (q.IsEmpty()) {
        ui::MessageDlg(plano_contas_unificado != 0
                           ? s("Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, pode não estar ativo ou "
                               "não pertencer a esta conta contábil! Verifique no cadastro de Conta Contábil!")
                           : s("Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, pode não estar ativo ou "
                               "não pertencer a este empenho! Verifique no cadastro de empenho!"),
                       ui::mtWarning, ui::mbOKOnly);
        if (DBEdit2->CanFocus())
            SetActiveControl(DBEdit2);
        throw EAbort();
    }
    editaCusto();
    campo("DESCRICAO_OBJETO_CUSTO")->SetAsString(q.Fields(0)->AsString());
    // The account depends on the cost object as well as the empenho, so the label is refreshed
    // once the object is accepted.
    rotuloConta(campo("CODIGO_OBJETO_CUSTO")->Value());
}

void TF_Titulo_Pagar_Detalhe_Custo::btn_historicoClick(QObject*)
{
    if (edtHistorico->CanFocus())
        SetActiveControl(edtHistorico);
    if (!F_PesquisaGlobal2)
        return;
    const QVariant codigo = F_PesquisaGlobal2->Open(
        s("SELECT /*PRG #6101*/ CODIGO_HISTORICO \"Código\", DESCRICAO \"Descrição\" FROM QUIRA_FIS.HISTORICO ORDER BY DESCRICAO"), 1, 2, 1,
        pgWordSearch);
    if (codigo.isNull())
        return;
    editaCusto();
    campo("CODIGO_HISTORICO")->SetValue(codigo);
    campo("ID_HISTORICO")->SetValue(ValorConsulta(QStringLiteral("SELECT /*PRG #6101*/ ID_HISTORICO FROM QUIRA_FIS.HISTORICO WHERE CODIGO_HISTORICO = :C"),
                                                  {{QStringLiteral("C"), codigo}}));
    // Fills in the description the same way as for a typed code.
    edtHistoricoExit(edtHistorico);
}

void TF_Titulo_Pagar_Detalhe_Custo::edtHistoricoExit(QObject*)
{
    // Unlike the other exit handlers, this one doesn't open an edit: passing through the field of
    // a browsing row leaves it unchanged.
    if (Custo()->State() != db::dsInsert && Custo()->State() != db::dsEdit)
        return;
    campo("DESCRICAO_HISTORICO")->SetValue(
        ValorConsulta(QStringLiteral("SELECT /*PRG #6101*/ DESCRICAO FROM QUIRA_FIS.HISTORICO WHERE CODIGO_HISTORICO = :C"),
                      {{QStringLiteral("C"), campo("CODIGO_HISTORICO")->Value()}}));
}

void TF_Titulo_Pagar_Detalhe_Custo::B_GravaClick(QObject* sender)
{
    ExecutaOnExit();
    // Tested for both save routes, before anything is posted; the exception keeps the form open
    // with the focus on the empenho.
    if (campo("CODIGO_EMPENHO")->IsNull()) {
        ui::MessageDlg(s("Cadastre um empenho válido!"), ui::mtInformation, ui::mbOKOnly);
        if (DBEdit3->CanFocus())
            SetActiveControl(DBEdit3);
        throw EAbort();
    }
    if (!detalhe_ || !detalhe_->Devolucao()) {
        TF_DetailGrid2::B_GravaClick(sender);
        return;
    }
    db::Query* c = Custo();
    try {
        // The order matters: Post puts the row in the cache, ApplyUpdates sends the cache to the
        // database, and CommitUpdates discards the cached changes once they have been applied.
        c->Post();
        c->ApplyUpdates();
        c->CommitUpdates();
    } catch (...) {
        // A failure may leave the row out of edit, so it is reopened for correction; the rethrow
        // skips Close.
        if (c->State() != db::dsEdit && c->State() != db::dsInsert)
            c->Edit();
        throw;
    }
    Close();
}

void TF_Titulo_Pagar_Detalhe_Custo::FormClose(QObject* sender, ui::TCloseAction& Action)
{
    if (!detalhe_ || !detalhe_->Devolucao()) {
        TF_DetailGrid2::FormClose(sender, Action);
    } else {
        db::Query* c = Custo();
        // Counts changes posted but not yet applied, as well as an open edit that RegistroAlterado
        // finds changed. The edit state alone isn't enough, because the validation handlers open
        // one by themselves.
        const bool alterado = c->UpdatesPending() || ((c->State() == db::dsEdit || c->State() == db::dsInsert) && RegistroAlterado(c));
        if (alterado
            && ui::MessageDlg(QStringLiteral("Dados alterados. Deseja gravar o registro?"), ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
            // With only cached changes pending there is no open edit to post, and the row goes
            // straight to ApplyUpdates.
            if (c->State() == db::dsEdit || c->State() == db::dsInsert)
                c->Post();
            c->ApplyUpdates();
            c->CommitUpdates();
        }
    }
    // Runs after both routes so that the owner's total takes in what was saved while closing. It
    // is skipped when the close was refused, as the form then stays open.
    if (Action != ui::caNone && detalhe_)
        detalhe_->AtualizaTotalCusto();
}

} // namespace quira
