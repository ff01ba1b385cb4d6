/*
 * Gives a list screen its toolbar and menu, applies the user's rights, and rewrites the SQL of the
 * list's query to filter and order it. FormShow keeps the initial SQL, from which both the filter
 * and the refresh of a row start, so it has to run before them. The last criterion, order and
 * extra condition stay on the form for the next filter, and ordering by a title writes its column
 * into that same order. The handlers for insert, change and delete do nothing here and are left to
 * the concrete list.
 */
#include "module/forms/C_EntryGrid2.h"

#include "module/forms/C_FiltroGlobal.h"
#include "module/forms/EnterKey.h"
#include "module/forms/FilterGrammar.h"
#include "module/forms/FormLook.h"
#include "module/forms/RecordScreenSupport.h"
#include "module/forms/U_Listagem.h"
#include "module/forms/U_Listagem5.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/db/SqlLexer.h"
#include "platform/ui/grid/CxGrid.h"
#include "platform/ui/grid/DBGrid.h"

namespace quira {

namespace {

// Written by ordenaPorTitulo and compared as a whole comment token by marcaOrdemExterna, so a
// query that carries the marker itself must spell it exactly like this, case and spaces included.
const QString MarcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// The list screen a query belongs to, if any.
TF_EntryGrid2* listScreenOf(db::Query* query)
{
    // The component owner is tried first, then the chain of QObject parents, so a query nested
    // deeper in the screen is found too. The result is null for a query outside a list screen.
    if (auto* owner = dynamic_cast<TF_EntryGrid2*>(ui::OwnerOf(query)))
        return owner;
    for (QObject* p = query->parent(); p; p = p->parent())
        if (auto* form = dynamic_cast<TF_EntryGrid2*>(p))
            return form;
    return nullptr;
}

// Callers get a usable query or an exception, never null: a missing column, a column without a
// field and a field of some other kind of dataset are all refused.
db::Query* queryOfColumn(ui::grid::GridColumn* column)
{
    if (!column)
        throw Exception(QStringLiteral("Coluna não informada."));
    db::Field* field = column->Field();
    auto* query = field ? dynamic_cast<db::Query*>(field->DataSet()) : nullptr;
    if (!query)
        throw Exception(QStringLiteral("A coluna %1 não mostra um campo de consulta.").arg(column->FieldName()));
    return query;
}

// Where the outermost statement's ORDER BY marker stands (-1 when it has none). A filtered list
// wraps the initial SQL, whose own marker then lies inside the parentheses and is not this
// statement's: cutting there would leave the wrap unclosed.
qsizetype marcaOrdemExterna(const QString& texto)
{
    qsizetype marca = -1;
    int depth = 0;
    // Tokens are used instead of a text search so that a parenthesis inside a literal or a comment
    // does not change the depth.
    for (const db::Token& t : db::tokenize(texto)) {
        if (t.is(db::TokenKind::Operator) && t.text == QLatin1String("("))
            ++depth;
        else if (t.is(db::TokenKind::Operator) && t.text == QLatin1String(")"))
            --depth;
        else if (depth == 0 && t.is(db::TokenKind::BlockComment) && t.text == MarcaOrderBy)
            marca = t.position;
    }
    return marca;
}

// Orders the query by one field, on the whole SQL text: the text from the ORDER BY marker on is
// replaced; a query without the marker is wrapped once so that the order applies to all of it.
void ordenaPorTitulo(db::Query* query, const QString& fieldName, bool alternaDirecao)
{
    ui::THourglass hourglass;
    const QString texto = query->SQL().Text();
    const QString campo = forms::QuotedName(fieldName);
    QString direcao;
    // The present direction is read back from the SQL text itself, so no separate state is kept. A
    // first click finds no ascending order for this field and writes ASC, the second finds it and
    // writes DESC, and the third writes ASC again. The text searched for must match what is added
    // below, comment included.
    if (alternaDirecao) {
        direcao = texto.contains(QStringLiteral("ORDER BY ") + campo + QStringLiteral(" ASC /* ORDER ASC */"))
                      ? QStringLiteral(" DESC /* ORDER DESC */")
                      : QStringLiteral(" ASC /* ORDER ASC */");
    }
    const qsizetype marca = marcaOrdemExterna(texto);
    // "SELECT * FROM T" becomes "SELECT * FROM (SELECT * FROM T) X" followed by the marker and the
    // order. At the next click the marker is found at depth 0 and the text is cut just before it,
    // which gives the same base again, so the wraps do not nest.
    const QString base = marca >= 0 ? texto.left(marca) : QStringLiteral("SELECT * FROM (") + texto + QStringLiteral(") X");
    db::SqlStrings& sql = query->SQL();
    // The update pair makes the new text and its two added lines one change, so the statement is
    // not taken up half built.
    sql.BeginUpdate();
    sql.SetText(base);
    sql.Add(MarcaOrderBy);
    sql.Add(QStringLiteral("ORDER BY ") + campo + direcao);
    sql.EndUpdate();
    query->Open();
    // Only the list's filter query records its order. The field goes in without its direction and
    // replaces the earlier order, so the next filter starts from this single column.
    if (TF_EntryGrid2* form = listScreenOf(query); form && form->MainTableFiltro == query)
        form->ULTIMO_ORDER_BY_Filtro = campo;
}

// The class of the list base joins the family tree before the first list screen exists.
const QString& entryGridClass(const QString& className)
{
    forms::FormClass(QStringLiteral("TF_EntryGrid2"), QStringLiteral("TForm"));
    return className;
}

} // namespace

// entryGridClass is evaluated as an argument of the base constructor, so the class is registered
// before ui::TForm receives the name.
TF_EntryGrid2::TF_EntryGrid2(QObject* owner, const QString& name, const QString& className)
    : ui::TForm(owner, name, entryGridClass(className))
{
    forms::SetBaseFormLook(this, QStringLiteral("<Inserir um Título>"), forms::FormBorder::SizeableMaximize);
    SetKeyPreview(true);

    forms::PlaceToolBarStrip(this);
    B_Novo = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                                     QStringLiteral("Cria um novo registro"));
    B_Altera = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                                       QStringLiteral("Altera o registro corrente"));
    B_Exclui = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                                       QStringLiteral("Exclui o registro corrente"));
    ToolButton1 = forms::AddToolBarDivider(ToolBar1, QStringLiteral("ToolButton1"));
    B_Filtro = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"),
                                       QStringLiteral("Filtra os dados"));
    B_Print = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                                      QStringLiteral("Imprime relatório de conferência"));
    // Printing starts switched off. A list enables it after setting Grid, cxGridTV or
    // cxGridBandTV, since B_PrintClick prints nothing without one of them.
    B_Print->SetEnabled(false);
    ToolButton2 = forms::AddToolBarDivider(ToolBar1, QStringLiteral("ToolButton2"));
    B_Sair = forms::AddToolBarButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                     QStringLiteral("Fechar a tela"));

    PopupMenu1 = new ui::TPopupMenu(this, QStringLiteral("PopupMenu1"));
    Novo1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"), ui::ShortCut(Qt::Key_Insert));
    Altera1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Altera1"), QStringLiteral("&Altera"),
                                ui::ShortCut(Qt::Key_Return, Qt::AltModifier));
    Exclui1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                                ui::ShortCut(Qt::Key_Delete, Qt::ControlModifier));
    N1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("N1"), QStringLiteral("-"));
    Filtro1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Filtro1"), QStringLiteral("&Filtro"),
                                ui::ShortCut(Qt::Key_F, Qt::ControlModifier));
    Imprime1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                                 ui::ShortCut(Qt::Key_P, Qt::ControlModifier));
    N2 = new ui::TMenuItem(PopupMenu1, QStringLiteral("N2"), QStringLiteral("-"));
    Sair1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                              ui::ShortCut(Qt::Key_F4, Qt::AltModifier));
    N3 = new ui::TMenuItem(PopupMenu1, QStringLiteral("N3"), QStringLiteral("-"));
    Permisses1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Permisses1"), QStringLiteral("Permissões"));
    SetPopupMenu(PopupMenu1);

    // The lambdas look up the handler at the time of the call, so they can be bound here although
    // the form is still under construction.
    OnCreate = [this](QObject* s) { FormCreate(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    OnDestroy = [this](QObject* s) { FormDestroy(s); };
    OnKeyPress = [this](QObject* s, QChar& key) { FormKeyPress(s, key); };
    B_Novo->OnClick = [this](QObject* s) { B_NovoClick(s); };
    B_Altera->OnClick = [this](QObject* s) { B_AlteraClick(s); };
    B_Exclui->OnClick = [this](QObject* s) { B_ExcluiClick(s); };
    B_Filtro->OnClick = [this](QObject* s) { B_FiltroClick(s); };
    B_Print->OnClick = [this](QObject* s) { B_PrintClick(s); };
    B_Sair->OnClick = [this](QObject* s) { B_SairClick(s); };
    Novo1->OnClick = [this](QObject* s) { Novo1Click(s); };
    Altera1->OnClick = [this](QObject* s) { Altera1Click(s); };
    Exclui1->OnClick = [this](QObject* s) { Exclui1Click(s); };
    Filtro1->OnClick = [this](QObject* s) { Filtro1Click(s); };
    Imprime1->OnClick = [this](QObject* s) { Imprime1Click(s); };
    Sair1->OnClick = [this](QObject* s) { Sair1Click(s); };
}

TF_EntryGrid2::~TF_EntryGrid2()
{
    // Destruction without Free reaches the base after this part is gone.
    OnDestroy = nullptr;
}

// ---------------------------------------------------------------------------------------------

void TF_EntryGrid2::FormCreate(QObject* sender)
{
    (void)sender;
}

void TF_EntryGrid2::FormShow(QObject* sender)
{
    (void)sender;
    // A screen may name another query to be filtered before this runs; otherwise the filter works
    // on the main table.
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    // Taken before the query is opened or filtered here, because later filters are built from this
    // text and not from the one left by the filter before.
    if (MainTableFiltro)
        SQL_INICIAL_Filtro = MainTableFiltro->SQL().Text();
    // Lets waiting events through, so that the window can be drawn before reading the rights and
    // opening the query hold it up.
    ui::Application().ProcessMessages();

    const forms::UserRights rights = forms::ReadUserRights();
    NO_Insert = rights.NO_Insert;
    NO_Update = rights.NO_Update;
    NO_Delete = rights.NO_Delete;
    B_Novo->SetEnabled(!NO_Insert);
    // Without the update right the button changes its caption but is not disabled, so the record
    // can still be opened for viewing.
    B_Altera->SetCaption(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    B_Exclui->SetEnabled(!NO_Delete);
    // The menu items copy the state of the buttons, so these lines must follow the ones that set
    // it.
    Novo1->SetEnabled(B_Novo->Enabled());
    Altera1->SetEnabled(B_Altera->Enabled());
    Exclui1->SetEnabled(B_Exclui->Enabled());

    if (MainTable)
        MainTable->Open();
}

void TF_EntryGrid2::FormDestroy(QObject* sender)
{
    (void)sender;
    if (MainTable)
        MainTable->Close();
}

void TF_EntryGrid2::FormKeyPress(QObject* sender, QChar& key)
{
    (void)sender;
    forms::EnterKeyPress(*this, key, forms::EnterKeyRule::NextControl);
}

void TF_EntryGrid2::B_NovoClick(QObject* sender) { (void)sender; }
void TF_EntryGrid2::B_AlteraClick(QObject* sender) { (void)sender; }
void TF_EntryGrid2::B_ExcluiClick(QObject* sender) { (void)sender; }
void TF_EntryGrid2::B_SairClick(QObject* sender)
{
    (void)sender;
    Close();
}

// Each menu item goes through its button, so a shortcut and a click on the toolbar end in the same
// handler.
void TF_EntryGrid2::Novo1Click(QObject* sender) { (void)sender; B_Novo->Click(); }
void TF_EntryGrid2::Altera1Click(QObject* sender) { (void)sender; B_Altera->Click(); }
void TF_EntryGrid2::Exclui1Click(QObject* sender) { (void)sender; B_Exclui->Click(); }
void TF_EntryGrid2::Filtro1Click(QObject* sender) { (void)sender; B_Filtro->Click(); }
void TF_EntryGrid2::Imprime1Click(QObject* sender) { (void)sender; B_Print->Click(); }
void TF_EntryGrid2::Sair1Click(QObject* sender) { (void)sender; B_Sair->Click(); }

// ---------------------------------------------------------------------------------------------
// Filter

void TF_EntryGrid2::B_FiltroClick(QObject* sender)
{
    (void)sender;
    // The condition last set by AplicaFiltro is handed over again, so that a filter chosen by the
    // user is added to it and does not drop it.
    filtra(false, ULTIMA_CONDICAO_EXTRA);
}

void TF_EntryGrid2::AplicaFiltro(const QString& Condicao)
{
    filtra(true, Condicao);
}

// Gives the dialog the initial SQL, the remembered criterion and order, and the extra condition,
// then takes over the SQL it returns. Starting from SQL_INICIAL_Filtro makes each filter replace
// the previous one and not pile up on it.
void TF_EntryGrid2::filtra(bool oculto, const QString& condicaoExtra)
{
    if (!MainTableFiltro)
        throw Exception(QStringLiteral("A tela %1 não tem consulta para filtrar.").arg(Name()));
    const QString atual = MainTableFiltro->SQL().Text();

    auto* dialog = ui::TForm::Create<TF_FiltroGlobal>(this);
    QString novo;
    QString criterio;
    QString ordem;
    QString extra;
    std::vector<TParametroFiltro> parametros;
    // Everything needed is copied out of the dialog before it is freed, as its controls go with
    // it. On an exception the dialog is freed as well, and the query and the remembered filter
    // stay as they were.
    try {
        dialog->SQL_MAINTABLE = SQL_INICIAL_Filtro;
        dialog->MemoWhere->SetText(ULTIMO_CRITERIO_Filtro);
        dialog->CONDICAO_EXTRA = condicaoExtra;
        dialog->ListFieldOrderSelect->SetCommaText(ULTIMO_ORDER_BY_Filtro);
        novo = dialog->Filtro(MainTableFiltro, oculto);
        parametros = dialog->ParametersValues;
        criterio = dialog->MemoWhere->Text();
        ordem = dialog->ListFieldOrderSelect->CommaText();
        extra = dialog->CONDICAO_EXTRA;
    } catch (...) {
        dialog->Free();
        throw;
    }
    dialog->Free();
    // An unchanged text leaves the query open as it is and keeps the remembered criterion and
    // order.
    if (novo.compare(atual, Qt::CaseInsensitive) == 0)
        return;

    // Stored before the query is opened, so if Open fails the next dialog still starts from the
    // criterion just entered.
    ULTIMO_CRITERIO_Filtro = criterio;
    ULTIMO_ORDER_BY_Filtro = ordem;
    // Only a run through AplicaFiltro changes the remembered extra condition; one started by the
    // button just passes it along.
    if (oculto)
        ULTIMA_CONDICAO_EXTRA = extra;
    ui::THourglass hourglass;
    MainTableFiltro->SQL().SetText(novo);
    // The values belong to the parameters of the new text, so they are assigned after it is set
    // and before the query is opened.
    AtribuiParametrosFiltro(*MainTableFiltro, parametros);
    MainTableFiltro->Open();
}

// ---------------------------------------------------------------------------------------------
// Ordering by a clicked title

void TF_EntryGrid2::OnCliqueTitulo(ui::grid::GridColumn* Column)
{
    ordenaPorTitulo(queryOfColumn(Column), Column->FieldName(), true);
}

// Orders by the column without switching direction: the ORDER BY is written with none, which SQL
// takes as ascending, so repeated calls give the same order.
void OrdenarGridAscendente(QObject* Grid, ui::grid::GridColumn* Column)
{
    (void)Grid;
    ordenaPorTitulo(queryOfColumn(Column), Column->FieldName(), false);
}

// ---------------------------------------------------------------------------------------------
// Refresh of the current row

void TF_EntryGrid2::AtualizaValueFields(const QString& pChaveUnica)
{
    // With no open list or no current row there is nothing to refresh, and the call returns
    // without an error.
    if (!MainTable || !MainTable->Active() || MainTable->IsEmpty())
        return;
    // The key column's name becomes SQL text: it must be a plain name and one of the list's fields.
    db::Field* chave = isSqlIdentifier(pChaveUnica) ? MainTable->FindField(pChaveUnica) : nullptr;
    if (!chave)
        throw Exception(QStringLiteral("A coluna %1 não é um campo da lista.").arg(pChaveUnica));

    // A query of its own reads the row, so the list is not reopened and keeps its position.
    db::Query query;
    query.SetDatabaseName(DataBaseName);
    query.SQL().BeginUpdate();
    // For the key ID this gives "SELECT * FROM ( initial SQL ) WHERE ID = :pChaveUnica". The
    // initial SQL carries none of the criteria added by a filter, so a row whose new values no
    // longer meet the filter is still found.
    query.SQL().Add(QStringLiteral("SELECT * FROM ( ") + SQL_INICIAL_Filtro + QStringLiteral(" )"));
    query.SQL().Add(QStringLiteral(" WHERE ") + chave->FieldName() + QStringLiteral(" = :pChaveUnica"));
    query.SQL().EndUpdate();
    db::Params& params = query.GetParams();
    const db::Params& origem = MainTable->GetParams();
    // Parameters are matched by position: with two in the initial SQL, 0 and 1 are copied from the
    // list and 2 is the key. The list's query must therefore keep those of the initial SQL first
    // and in the same order. The name is tested before the position because a filtered list can
    // have more parameters, and index 2 could then exist there too.
    for (int i = 0; i < params.Count(); ++i) {
        db::Param& p = params.Items(i);
        if (p.Name().compare(QLatin1String("pChaveUnica"), Qt::CaseInsensitive) == 0)
            p.AssignField(*chave);
        else if (i < origem.Count())
            p.Assign(origem.Items(i));
    }
    // A row that is gone from the database gives an empty result, and the list then keeps the
    // values it shows.
    query.Open();
    // Only the row in memory takes the fresh values: no statement is written and the other
    // rows keep their pending changes.
    if (!query.IsEmpty())
        MainTable->OverwriteRecord(query);
}

// ---------------------------------------------------------------------------------------------
// Printed listing

void TF_EntryGrid2::B_PrintClick(QObject* sender)
{
    (void)sender;
    const QString titulo = QStringLiteral("Listagem ") + Caption();
    if (Grid) {
        const std::unique_ptr<TF_Listagem> listagem(new TF_Listagem());
        F_Listagem = listagem.get();
        // Declared after the report, so it is destroyed before it: the global pointer is cleared
        // while the report still exists, also when building or previewing throws.
        struct Unset {
            ~Unset() { F_Listagem = nullptr; }
        } unset;
        listagem->CriaRelatorio(Grid);
        listagem->QRLabel1->setCaption(titulo);
        listagem->Preview();
        return;
    }
    // Without a grid of any of the three kinds there is nothing to list, and the click has no
    // effect.
    if (!cxGridTV && !cxGridBandTV)
        return;
    const std::unique_ptr<TF_Listagem5> listagem(new TF_Listagem5());
    F_Listagem5 = listagem.get();
    struct Unset {
        ~Unset() { F_Listagem5 = nullptr; }
    } unset;
    // When both views are set, the plain one is printed and the banded one is ignored.
    if (cxGridTV)
        listagem->CriaRelatorio(cxGridTV);
    else
        listagem->CriaRelatorio(cxGridBandTV);
    listagem->QRLabel1->setCaption(titulo);
    listagem->Preview();
}

} // namespace quira
