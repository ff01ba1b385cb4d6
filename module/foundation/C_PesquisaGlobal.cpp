#include "module/foundation/C_PesquisaGlobal.h"

#include "module/foundation/DatabaseRoutines.h"
#include "platform/db/SqlLexer.h"
#include "platform/ui/Classes.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/grid/CxGrid.h"
#include "platform/ui/grid/DBGrid.h"

#include <functional>

namespace quira {

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

const QString MarcaWhere = QStringLiteral("/* Clausula WHERE */");
const QString MarcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");

QString registered(const char* className)
{
    const QString name = QString::fromLatin1(className);
    ui::RegisterClass(name, QStringLiteral("TForm"));
    return name;
}

QString quotedName(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// The database-wait cursor while a search runs, restored also on failure.
class TSqlWait {
public:
    TSqlWait() : previous_(ui::TScreen::Cursor()) { ui::TScreen::SetCursor(ui::crSQLWait); }
    ~TSqlWait() { ui::TScreen::SetCursor(previous_); }
    TSqlWait(const TSqlWait&) = delete;
    TSqlWait& operator=(const TSqlWait&) = delete;

private:
    ui::TCursor previous_;
};

// --- parts every dialog has ---

struct DialogParts {
    ui::TToolBar* toolBar;
    ui::TSpeedButton* ok;
    ui::TSpeedButton* cancela;
    ui::TSpeedButton* tabela;
};

DialogParts buildToolBar(ui::TForm* form)
{
    form->SetCaption(QStringLiteral("Pesquisa "));
    form->SetKeyPreview(true);
    form->resize(560, 420);
    auto* toolBar = new ui::TToolBar(form, QStringLiteral("ToolBar1"));
    toolBar->SetAlign(ui::alTop);
    toolBar->SetHeight(30);
    toolBar->SetColor(ui::clWhite);
    toolBar->SetShowCaptions(true);
    toolBar->SetButtonHeight(26);
    toolBar->SetButtonWidth(70);
    auto button = [toolBar](const char* name, const QString& caption) {
        auto* b = new ui::TSpeedButton(toolBar, QString::fromLatin1(name), caption);
        b->SetFlat(true);
        b->SetFontColor(ui::clNavy);
        b->SetFontBold(true);
        toolBar->ArrangeButtons();
        return b;
    };
    DialogParts parts{toolBar, button("B_OK", QStringLiteral("&OK")), button("B_Cancela", QStringLiteral("&Cancela")),
                      button("B_Tabela", QStringLiteral("&Tabela"))};
    // Kept on the form as it always was; it does nothing.
    parts.tabela->SetVisible(false);
    return parts;
}

db::Query* buildQuery(ui::TForm* form, db::DataSource*& source)
{
    auto* query = new db::Query(form);
    query->setObjectName(QStringLiteral("Query"));
    query->SetDatabaseName(DataBaseName);
    source = new db::DataSource(form);
    source->setObjectName(QStringLiteral("DataSource1"));
    source->SetDataSet(query);
    return query;
}

ui::grid::TDBGrid* buildGrid(ui::TForm* form, db::DataSource* source)
{
    auto* grid = new ui::grid::TDBGrid(form, QStringLiteral("DBGrid1"));
    grid->SetAlign(ui::alClient);
    grid->SetReadOnly(true);
    grid->SetOptions(grid->Options() | ui::grid::dgRowSelect);
    grid->SetDataSource(source);
    return grid;
}

// The search panel of dialogs 2, 5 and 5Report.
struct SearchPanel {
    ui::TPanel* panel;
    ui::TComboBox* columns;
    ui::TComboBox* operators;
    ui::TEdit* word;
    ui::TRadioButton* upper;
    ui::TRadioButton* lower;
    ui::TRadioButton* identical;
    ui::TButton* search;
};

SearchPanel buildSearchPanel(ui::TForm* form, const QStringList& operators, const char* buttonName,
                             const QString& buttonCaption)
{
    SearchPanel p{};
    p.panel = new ui::TPanel(form, QStringLiteral("Panel1"));
    p.panel->SetAlign(ui::alTop);
    p.panel->SetHeight(60);
    p.columns = new ui::TComboBox(p.panel, QStringLiteral("ComboBox1"));
    p.columns->SetStyle(ui::csDropDown);
    p.columns->SetBounds(8, 8, 150, 22);
    p.operators = new ui::TComboBox(p.panel, QStringLiteral("ComboBox2"));
    p.operators->SetStyle(ui::csDropDownList);
    p.operators->SetItems(operators);
    p.operators->SetBounds(164, 8, 90, 22);
    p.word = new ui::TEdit(p.panel, QStringLiteral("Word_Search"));
    p.word->SetBounds(260, 8, 200, 22);
    p.search = new ui::TButton(p.panel, QString::fromLatin1(buttonName), buttonCaption);
    p.search->SetBounds(466, 8, 80, 24);
    p.upper = new ui::TRadioButton(p.panel, QStringLiteral("RadioButton1"), QStringLiteral("&Maiúsculas"));
    p.upper->SetBounds(8, 36, 100, 18);
    p.lower = new ui::TRadioButton(p.panel, QStringLiteral("RadioButton2"), QStringLiteral("Mi&núsculas"));
    p.lower->SetBounds(112, 36, 100, 18);
    p.identical = new ui::TRadioButton(p.panel, QStringLiteral("RadioButton3"), QStringLiteral("&Idêntico"));
    p.identical->SetBounds(216, 36, 100, 18);
    p.upper->SetChecked(true);
    return p;
}

const QStringList& operadores5()
{
    static const QStringList list{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                                  QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
                                  QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
    return list;
}

TCaixaPesquisa caixaOf(const ui::TRadioButton* upper, const ui::TRadioButton* lower)
{
    if (upper->Checked())
        return TCaixaPesquisa::Maiusculas;
    if (lower->Checked())
        return TCaixaPesquisa::Minusculas;
    return TCaixaPesquisa::Identico;
}

// The lines of the last WHERE marker up to the ORDER BY marker give way to the marker and the
// new condition (with `extra` lines after it); the value is bound and the query opened.
void aplicaCondicao(db::Query& query, const TPredicadoPesquisa& condicao, const QStringList& extra = {})
{
    db::SqlStrings& sql = query.SQL();
    int where = -1;
    int orderBy = -1;
    for (int i = 0; i < sql.Count(); ++i) {
        if (sql[i].contains(MarcaWhere))
            where = i;
        if (sql[i].contains(MarcaOrderBy))
            orderBy = i;
    }
    if (where < 0)
        throw Exception(QStringLiteral("A pesquisa não encontrou a marca %1 na instrução.").arg(MarcaWhere));
    const int end = orderBy > where ? orderBy : where + 1;
    sql.BeginUpdate();
    for (int i = end - 1; i >= where; --i)
        sql.Delete(i);
    int at = where;
    sql.Insert(at++, MarcaWhere);
    sql.Insert(at++, QStringLiteral("WHERE ") + condicao.Sql);
    for (const QString& line : extra)
        sql.Insert(at++, line);
    sql.EndUpdate();
    condicao.Bind(query);
    query.Open();
}

// Title click of dialogs 2 and 5: the ORDER BY marker and what follows it give way to the
// marker and the order by the clicked field.
void ordenaPorLinhas(db::Query& query, const QString& fieldName)
{
    db::SqlStrings& sql = query.SQL();
    int marca = -1;
    for (int i = 0; i < sql.Count(); ++i)
        if (sql[i].contains(MarcaOrderBy))
            marca = i;
    sql.BeginUpdate();
    if (marca >= 0)
        while (sql.Count() > marca)
            sql.Delete(sql.Count() - 1);
    sql.Add(MarcaOrderBy);
    sql.Add(QStringLiteral("ORDER BY ") + quotedName(fieldName));
    sql.EndUpdate();
    query.Open();
}

QVariant valorDaColuna(db::Query& query, int coluna)
{
    if (coluna < 1 || coluna > query.FieldCount())
        throw Exception(QStringLiteral("A pesquisa não tem a coluna %1.").arg(coluna));
    return query.Fields(coluna - 1)->Value();
}

void selecionaItem(ui::TComboBox* combo, int index)
{
    if (index >= 0 && index < combo->ItemCount())
        combo->SetItemIndex(index);
}

// Builds the toolbar on a dialog and keeps its parts in the dialog's members of the same names.
template <class Dialog>
void placeToolBar(Dialog* d)
{
    const DialogParts parts = buildToolBar(d);
    d->ToolBar1 = parts.toolBar;
    d->B_OK = parts.ok;
    d->B_Cancela = parts.cancela;
    d->B_Tabela = parts.tabela;
}

// Builds the search panel on a dialog and keeps its parts in the dialog's members of the same
// names; gives back the search button, whose member name differs between the dialogs.
template <class Dialog>
ui::TButton* placeSearchPanel(Dialog* d, const QStringList& operators, const char* buttonName,
                              const QString& buttonCaption)
{
    const SearchPanel panel = buildSearchPanel(d, operators, buttonName, buttonCaption);
    d->Panel1 = panel.panel;
    d->ComboBox1 = panel.columns;
    d->ComboBox2 = panel.operators;
    d->Word_Search = panel.word;
    d->RadioButton1 = panel.upper;
    d->RadioButton2 = panel.lower;
    d->RadioButton3 = panel.identical;
    return panel.search;
}

// Shows the dialog modally after `prepara` has set its query up; the query is closed whichever
// way the showing ends. Gives back the modal result.
int mostraSobreConsulta(ui::TForm& form, db::Query& query, const std::function<void()>& prepara)
{
    int modalResult = ui::mrCancel;
    try {
        if (prepara)
            prepara();
        modalResult = form.ShowModal();
    } catch (...) {
        query.Close();
        throw;
    }
    query.Close();
    return modalResult;
}

// Opens a lookup's query on `linhas`. The search panel, the search button and its menu item are
// there only for a word search, whose column and operator lists start at the caller's choices
// (counted from 1).
template <class Dialog>
void abreConsulta(Dialog& d, const QStringList& linhas, ui::TButton* botao, ui::TMenuItem* item, int DefaultField,
                  int DefaultOperator)
{
    d.Query->Close();
    d.Query->SQL().Assign(linhas);
    d.Query->Open();
    d.Panel1->SetVisible(d.WordSearch);
    botao->SetVisible(d.WordSearch);
    item->SetEnabled(d.WordSearch);
    if (d.WordSearch) {
        d.ComboBox1->SetItems(d.Query->FieldNames());
        selecionaItem(d.ComboBox1, DefaultField - 1);
        selecionaItem(d.ComboBox2, DefaultOperator - 1);
    }
}

// The Localizar lookups (TF_PesquisaGlobal5 and its report variant) share the toolbar, the search
// panel with its Localizar button (enabled once a word is typed), the grid's and the word edit's
// menus and the events these fire.
template <class Dialog>
void placeLocalizarPanel(Dialog* d)
{
    placeToolBar(d);
    d->B_Localizar = placeSearchPanel(d, operadores5(), "B_Localizar", QStringLiteral("&Localizar"));
    d->B_Localizar->SetHint(QStringLiteral("Localiza um registro"));
    d->B_Localizar->SetEnabled(false);
}

template <class Dialog>
void placeLocalizarMenus(Dialog* d, ui::TControl* grid)
{
    d->PopupMenu1 = new ui::TPopupMenu(d, QStringLiteral("PopupMenu1"));
    d->Localizar1 = new ui::TMenuItem(d->PopupMenu1, QStringLiteral("Localizar1"), QStringLiteral("&Localizar"), ui::ShortCut(Qt::Key_F3));
    d->OK1 = new ui::TMenuItem(d->PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), ui::ShortCut(Qt::Key_Return));
    d->Cancela1 = new ui::TMenuItem(d->PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), ui::ShortCut(Qt::Key_Escape));
    grid->SetPopupMenu(d->PopupMenu1);
    d->PopupMenu2 = new ui::TPopupMenu(d, QStringLiteral("PopupMenu2"));
    d->Localizar2 = new ui::TMenuItem(d->PopupMenu2, QStringLiteral("Localizar2"), QStringLiteral("Localizar"), ui::ShortCut(Qt::Key_Return));
    d->Word_Search->SetPopupMenu(d->PopupMenu2);

    d->OnShow = [d](QObject* s) { d->FormShow(s); };
    d->B_OK->OnClick = [d](QObject* s) { d->B_OKClick(s); };
    d->B_Cancela->OnClick = [d](QObject* s) { d->B_CancelaClick(s); };
    d->B_Localizar->OnClick = [d](QObject* s) { d->B_LocalizarClick(s); };
    d->Localizar1->OnClick = [d](QObject* s) { d->B_LocalizarClick(s); };
    d->Localizar2->OnClick = [d](QObject* s) { d->B_LocalizarClick(s); };
    d->OK1->OnClick = [d](QObject* s) { d->B_OKClick(s); };
    d->Cancela1->OnClick = [d](QObject* s) { d->B_CancelaClick(s); };
    d->Word_Search->OnChange = [d](QObject* s) { d->Word_SearchChange(s); };
}

// The search condition the dialog's search panel asks for.
template <class Dialog>
TPredicadoPesquisa condicaoDoPainel(const Dialog& d)
{
    return CondicaoPesquisa(d.ComboBox1->Items(), d.ComboBox1->Text(), d.ComboBox2->Text(), d.Word_Search->Text(),
                            caixaOf(d.RadioButton1, d.RadioButton2));
}

// After a Localizar search a single row is taken at once; otherwise the first is shown.
template <class Dialog>
void aceitaUnicoAchado(Dialog& d)
{
    if (d.Query->RecordCount() == 1)
        d.B_OK->Click();
    else
        d.Query->First();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The bound search condition

void TPredicadoPesquisa::Bind(db::Query& query) const
{
    query.ParamByName(Parametro).SetAsString(Valor);
}

const QStringList& OperadoresPesquisa()
{
    static const QStringList list{QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                                  QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
                                  QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
    return list;
}

TPredicadoPesquisa Predicado(const QString& operador, const QString& valor, const QString& parametro)
{
    if (!OperadoresPesquisa().contains(operador))
        throw Exception(QStringLiteral("Operador de pesquisa inválido: %1").arg(operador));
    if (!isSqlIdentifier(parametro) || parametro.contains(QLatin1Char('.')))
        throw Exception(QStringLiteral("Nome de parâmetro inválido: %1").arg(parametro));
    const QString v = valor.trimmed();
    const QString marcador = QLatin1Char(':') + parametro;
    TPredicadoPesquisa p;
    p.Parametro = parametro;
    if (operador == QLatin1String("Contendo")) {
        p.Sql = QStringLiteral("LIKE ") + marcador + QLatin1Char(' ');
        p.Valor = QLatin1Char('%') + v + QLatin1Char('%');
    } else if (operador == QLatin1String("Iniciado")) {
        p.Sql = QStringLiteral("LIKE ") + marcador + QLatin1Char(' ');
        p.Valor = v + QLatin1Char('%');
    } else if (operador == QLatin1String("Finalizado")) {
        p.Sql = QStringLiteral("LIKE ") + marcador + QLatin1Char(' ');
        p.Valor = QLatin1Char('%') + v;
    } else {
        p.Sql = operador + QLatin1Char(' ') + marcador + QLatin1Char(' ');
        p.Valor = v;
    }
    return p;
}

QString ColunaPesquisa(const QStringList& colunas, const QString& coluna)
{
    QString nome;
    for (const QString& c : colunas)
        if (c.compare(coluna, Qt::CaseInsensitive) == 0)
            nome = c;
    if (nome.isEmpty())
        throw Exception(QStringLiteral("Coluna de pesquisa inválida: %1").arg(coluna));
    return nome;
}

TPredicadoPesquisa CondicaoPesquisa(const QStringList& colunas, const QString& coluna, const QString& operador,
                                    const QString& valor, TCaixaPesquisa caixa, const QString& parametro)
{
    const QString nome = ColunaPesquisa(colunas, coluna);
    QString expressao = quotedName(nome);
    QString texto = valor;
    switch (caixa) {
    case TCaixaPesquisa::Maiusculas:
        expressao = QStringLiteral("Upper(") + expressao + QLatin1Char(')');
        texto = texto.toUpper();
        break;
    case TCaixaPesquisa::Minusculas:
        expressao = QStringLiteral("Lower(") + expressao + QLatin1Char(')');
        texto = texto.toLower();
        break;
    case TCaixaPesquisa::Identico:
        break;
    }
    TPredicadoPesquisa p = Predicado(operador, texto, parametro);
    p.Sql = expressao + QLatin1Char(' ') + p.Sql;
    return p;
}

// ---------------------------------------------------------------------------------------------
// Title click with direction toggle

namespace {

// Where the statement's own WHERE and ORDER BY start: the first of each outside literals,
// comments and parentheses (-1 when absent).
struct Divisao {
    qsizetype where = -1;
    qsizetype orderBy = -1;
    qsizetype orderByEnd = -1;   // just after "order by"
};

Divisao divide(const QString& text)
{
    Divisao d;
    const std::vector<db::Token> tokens = db::tokenize(text);
    int depth = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const db::Token& t = tokens[i];
        if (t.is(db::TokenKind::Operator)) {
            if (t.text == QLatin1String("("))
                ++depth;
            else if (t.text == QLatin1String(")"))
                --depth;
            continue;
        }
        if (depth != 0 || !t.is(db::TokenKind::Identifier))
            continue;
        if (d.where < 0 && t.isWord("WHERE"))
            d.where = t.position;
        if (d.orderBy < 0 && t.isWord("ORDER")) {
            size_t j = i + 1;
            while (j < tokens.size() && tokens[j].is(db::TokenKind::Whitespace))
                ++j;
            if (j < tokens.size() && tokens[j].isWord("BY")) {
                d.orderBy = t.position;
                d.orderByEnd = tokens[j].position + tokens[j].text.size();
            }
        }
    }
    return d;
}

QString semQuebraFinal(QString text)
{
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

} // namespace

void OrdenarGridPorColuna(ui::grid::TDBGrid& grid, ui::grid::GridColumn* column)
{
    ui::THourglass hourglass;
    auto* query = dynamic_cast<db::Query*>(grid.DataSet());
    if (!query || !column)
        return;
    const db::Params parametros = query->GetParams();
    const QString anterior = query->SQL().Text();
    const Divisao d = divide(anterior);

    const qsizetype corte = d.where >= 0 && (d.orderBy < 0 || d.where < d.orderBy) ? d.where : d.orderBy;
    const QString base = corte >= 0 ? anterior.left(corte) : semQuebraFinal(anterior);
    QString condicao;
    if (d.where >= 0) {
        const qsizetype inicio = d.where + 5;
        const qsizetype fim = d.orderBy > d.where ? d.orderBy : anterior.size();
        condicao = semQuebraFinal(anterior.mid(inicio, fim - inicio)).trimmed();
    }
    const QString ordemAnterior = d.orderBy >= 0 ? semQuebraFinal(anterior.mid(d.orderByEnd)).trimmed() : QString();

    const QString campo = quotedName(column->FieldName());
    const QString direcao = anterior.contains(QStringLiteral(" order by ") + campo + QStringLiteral(" ASC /* ORDER ASC */"))
                                ? QStringLiteral(" DESC /* ORDER DESC */")
                                : QStringLiteral(" ASC /* ORDER ASC */");
    QString novo = base;
    if (!condicao.isEmpty())
        novo += QStringLiteral(" where ") + condicao;
    if (ordemAnterior != campo)
        novo += QStringLiteral(" order by ") + campo + direcao;

    try {
        query->Close();
        query->SQL().SetText(novo);
        query->GetParams().AssignValues(parametros);
        query->Open();
    } catch (const EAbort&) {
        throw;
    } catch (const Exception&) {
        ui::MessageDlg(QStringLiteral("Erro no filtro!"), ui::mtError, ui::mbOKOnly);
        query->Close();
        query->SQL().SetText(anterior);
        query->GetParams().AssignValues(parametros);
        query->Open();
        throw EAbort();
    }
}

// ---------------------------------------------------------------------------------------------
// TF_PesquisaGlobal

TF_PesquisaGlobal::TF_PesquisaGlobal(QObject* owner)
    : ui::TForm(owner, QStringLiteral("F_PesquisaGlobal"), registered("TF_PesquisaGlobal"))
{
    SetPosition(ui::poScreenCenter);
    placeToolBar(this);

    Panel1 = new ui::TPanel(this, QStringLiteral("Panel1"));
    Panel1->SetAlign(ui::alTop);
    Panel1->SetHeight(60);
    Word_Search = new ui::TEdit(Panel1, QStringLiteral("Word_Search"));
    Word_Search->SetBounds(8, 8, 300, 22);
    B_Pesquisar = new ui::TButton(Panel1, QStringLiteral("B_Pesquisar"), QStringLiteral("&Pesquisar"));
    B_Pesquisar->SetBounds(316, 8, 80, 24);
    Label1 = new ui::TLabel(Panel1, QStringLiteral("Label1"), QStringLiteral("Modo de Pesquisa:"));
    Label1->SetBounds(8, 38, 100, 16);
    RadioButton1 = new ui::TRadioButton(Panel1, QStringLiteral("RadioButton1"), QStringLiteral("Conteúdo"));
    RadioButton1->SetHint(QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioButton1->SetBounds(110, 36, 90, 18);
    RadioButton2 = new ui::TRadioButton(Panel1, QStringLiteral("RadioButton2"), QStringLiteral("Iniciado por"));
    RadioButton2->SetHint(QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioButton2->SetBounds(204, 36, 100, 18);
    RadioButton3 = new ui::TRadioButton(Panel1, QStringLiteral("RadioButton3"), QStringLiteral("Finalizado por"));
    RadioButton3->SetHint(QStringLiteral("Considera o final do campo para executar a pesquisa"));
    RadioButton3->SetBounds(308, 36, 110, 18);
    RadioButton1->SetChecked(true);

    Query = buildQuery(this, DataSource1);
    DBGrid1 = buildGrid(this, DataSource1);

    PopupMenu1 = new ui::TPopupMenu(this, QStringLiteral("PopupMenu1"));
    Pesquisar1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"), ui::ShortCut(Qt::Key_F3));
    OK1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), ui::ShortCut(Qt::Key_Return));
    Cancela1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), ui::ShortCut(Qt::Key_Escape));
    DBGrid1->SetPopupMenu(PopupMenu1);
    PopupMenu2 = new ui::TPopupMenu(this, QStringLiteral("PopupMenu2"));
    Localizar1 = new ui::TMenuItem(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("&Localizar"), ui::ShortCut(Qt::Key_Return));
    Panel1->SetPopupMenu(PopupMenu2);

    OnShow = [this](QObject* s) { FormShow(s); };
    B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](QObject* s) { B_CancelaClick(s); };
    B_Pesquisar->OnClick = [this](QObject* s) { B_PesquisarClick(s); };
    Pesquisar1->OnClick = [this](QObject* s) { B_PesquisarClick(s); };
    OK1->OnClick = [this](QObject* s) { B_OKClick(s); };
    Cancela1->OnClick = [this](QObject* s) { B_CancelaClick(s); };
    Localizar1->OnClick = [this](QObject* s) { Localizar1Click(s); };
    DBGrid1->OnDblClick = [this](QObject* s) { B_OKClick(s); };
    DBGrid1->OnTitleClick = [this](ui::grid::TColumn* column) { OrdenarGridPorColuna(*DBGrid1, column); };
}

QVariant TF_PesquisaGlobal::Open()
{
    result_ = QVariant();
    const int modalResult = mostraSobreConsulta(*this, *Query, {});
    return modalResult == ui::mrOk ? result_ : QVariant();
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    return index >= 1 && index <= Results.size() ? Results.at(index - 1) : QVariant();
}

void TF_PesquisaGlobal::bindWord()
{
    const QString word = Word_Search->Text().toUpper().trimmed();
    QString pattern;
    if (RadioButton2->Checked())
        pattern = word + QLatin1Char('%');
    else if (RadioButton3->Checked())
        pattern = QLatin1Char('%') + word;
    else
        pattern = QLatin1Char('%') + word + QLatin1Char('%');
    Query->ParamByName(QStringLiteral("WordSearch")).SetAsString(pattern);
}

void TF_PesquisaGlobal::FormShow(QObject* sender)
{
    (void)sender;
    Pesquisar1->SetEnabled(WordSearch);
    Word_Search->Clear();
    Panel1->SetVisible(WordSearch);
    if (WordSearch) {
        SetActiveControl(Word_Search);
        bindWord();
    } else {
        SetActiveControl(DBGrid1);
    }
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::B_PesquisarClick(QObject* sender)
{
    (void)sender;
    if (!WordSearch)
        return;
    TSqlWait wait;
    Query->Close();
    bindWord();
    Query->Open();
}

void TF_PesquisaGlobal::Localizar1Click(QObject* sender)
{
    B_PesquisarClick(sender);
    if (DBGrid1->CanFocus())
        DBGrid1->SetFocus();
}

void TF_PesquisaGlobal::B_OKClick(QObject* sender)
{
    (void)sender;
    result_ = valorDaColuna(*Query, ResultField);
    Results.clear();
    for (int i = 0; i < Query->FieldCount(); ++i)
        Results << Query->Fields(i)->Value();
    SetModalResult(ui::mrOk);
}

void TF_PesquisaGlobal::B_CancelaClick(QObject* sender)
{
    (void)sender;
    SetModalResult(ui::mrCancel);
}

// ---------------------------------------------------------------------------------------------
// TF_PesquisaGlobal2

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QObject* owner)
    : ui::TForm(owner, QStringLiteral("F_PesquisaGlobal2"), registered("TF_PesquisaGlobal2"))
{
    SetPosition(ui::poScreenCenter);
    placeToolBar(this);
    B_Pesquisar = placeSearchPanel(this, OperadoresPesquisa(), "B_Pesquisar", QStringLiteral("&Pesquisar"));
    Query = buildQuery(this, DataSource1);
    DBGrid1 = buildGrid(this, DataSource1);

    PopupMenu1 = new ui::TPopupMenu(this, QStringLiteral("PopupMenu1"));
    Pesquisar1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"), ui::ShortCut(Qt::Key_F3));
    OK1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), ui::ShortCut(Qt::Key_Return));
    Cancela1 = new ui::TMenuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), ui::ShortCut(Qt::Key_Escape));
    DBGrid1->SetPopupMenu(PopupMenu1);

    OnShow = [this](QObject* s) { FormShow(s); };
    B_OK->OnClick = [this](QObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](QObject* s) { B_CancelaClick(s); };
    B_Pesquisar->OnClick = [this](QObject* s) { B_PesquisarClick(s); };
    Pesquisar1->OnClick = [this](QObject* s) { B_PesquisarClick(s); };
    OK1->OnClick = [this](QObject* s) { B_OKClick(s); };
    Cancela1->OnClick = [this](QObject* s) { B_CancelaClick(s); };
    Word_Search->OnKeyPress = [this](QObject* s, QChar& key) {
        if (key == QLatin1Char('\r')) {
            key = QChar();
            B_PesquisarClick(s);
        }
    };
    DBGrid1->OnDblClick = [this](QObject* s) { B_OKClick(s); };
    DBGrid1->OnTitleClick = [this](ui::grid::TColumn* column) { DBGrid1TitleClick(column); };
}

TPredicadoPesquisa TF_PesquisaGlobal2::Predicado(const QString& operador, const QString& valor) const
{
    return quira::Predicado(operador, valor);
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style)
{
    this->ResultField = ResultField;
    WordSearch = Style == pgWordSearch;
    result_ = QVariant();
    const int modalResult = mostraSobreConsulta(*this, *Query, [&] {
        abreConsulta(*this, {QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), MarcaWhere, MarcaOrderBy},
                     B_Pesquisar, Pesquisar1, DefaultField, DefaultOperator);
    });
    return modalResult == ui::mrOk ? result_ : QVariant();
}

void TF_PesquisaGlobal2::FormShow(QObject* sender)
{
    (void)sender;
    if (WordSearch && Word_Search->CanFocus())
        SetActiveControl(Word_Search);
}

void TF_PesquisaGlobal2::B_PesquisarClick(QObject* sender)
{
    (void)sender;
    TSqlWait wait;
    const TPredicadoPesquisa condicao = condicaoDoPainel(*this);
    aplicaCondicao(*Query, condicao);
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(ui::grid::GridColumn* Column)
{
    if (Column)
        ordenaPorLinhas(*Query, Column->FieldName());
}

void TF_PesquisaGlobal2::B_OKClick(QObject* sender)
{
    (void)sender;
    result_ = valorDaColuna(*Query, ResultField);
    SetModalResult(ui::mrOk);
}

void TF_PesquisaGlobal2::B_CancelaClick(QObject* sender)
{
    (void)sender;
    SetModalResult(ui::mrCancel);
}

// ---------------------------------------------------------------------------------------------
// TF_PesquisaGlobal5

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QObject* owner)
    : ui::TForm(owner, QStringLiteral("F_PesquisaGlobal5"), registered("TF_PesquisaGlobal5"))
{
    placeLocalizarPanel(this);
    Query = buildQuery(this, DataSource1);
    DBGrid1 = buildGrid(this, DataSource1);

    placeLocalizarMenus(this, DBGrid1);
    DBGrid1->OnDblClick = [this](QObject* s) { B_OKClick(s); };
    DBGrid1->OnTitleClick = [this](ui::grid::TColumn* column) { DBGrid1TitleClick(column); };
    Query->AfterOpen = [this](db::Dataset& d) { QueryAfterOpen(d); };
}

TPredicadoPesquisa TF_PesquisaGlobal5::Predicado(const QString& operador, const QString& valor) const
{
    return quira::Predicado(operador, valor);
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField)
{
    this->ResultField = ResultField;
    WordSearch = Style == pgWordSearch;
    result_ = QVariant();
    const int modalResult = mostraSobreConsulta(*this, *Query, [&] {
        QStringList lines{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), MarcaWhere, MarcaOrderBy};
        if (!OrderField.trimmed().isEmpty())
            lines << QStringLiteral("ORDER BY ") + quotedName(OrderField.trimmed());
        abreConsulta(*this, lines, B_Localizar, Localizar1, DefaultField, DefaultOperator);
        if (WordSearch) {
            // Row identifiers are no search column.
            const QStringList colunas = ComboBox1->Items();
            for (int i = int(colunas.size()) - 1; i >= 0; --i) {
                if (colunas.at(i).compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0)
                    ComboBox1->removeItem(i);
            }
        }
    });
    return modalResult == ui::mrOk ? result_ : QVariant();
}

void TF_PesquisaGlobal5::FormShow(QObject* sender)
{
    (void)sender;
    if (WordSearch) {
        SetActiveControl(Word_Search);
        Word_Search->SelectAll();
    } else {
        SetActiveControl(DBGrid1);
    }
}

void TF_PesquisaGlobal5::QueryAfterOpen(db::Dataset& DataSet)
{
    (void)DataSet;
    for (int i = 0; i < DBGrid1->Columns().Count(); ++i) {
        ui::grid::TColumn* column = DBGrid1->Columns()[i];
        if (column->FieldName().compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0)
            column->SetVisible(false);
    }
}

void TF_PesquisaGlobal5::Word_SearchChange(QObject* sender)
{
    (void)sender;
    B_Localizar->SetEnabled(!Word_Search->Text().isEmpty());
}

void TF_PesquisaGlobal5::B_LocalizarClick(QObject* sender)
{
    (void)sender;
    {
        TSqlWait wait;
        const TPredicadoPesquisa condicao = condicaoDoPainel(*this);
        aplicaCondicao(*Query, condicao);
    }
    aceitaUnicoAchado(*this);
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(ui::grid::GridColumn* Column)
{
    if (Column)
        ordenaPorLinhas(*Query, Column->FieldName());
}

void TF_PesquisaGlobal5::B_OKClick(QObject* sender)
{
    (void)sender;
    result_ = valorDaColuna(*Query, ResultField);
    SetModalResult(ui::mrOk);
}

void TF_PesquisaGlobal5::B_CancelaClick(QObject* sender)
{
    (void)sender;
    SetModalResult(ui::mrCancel);
}

// ---------------------------------------------------------------------------------------------
// TF_PesquisaGlobal5Report

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QObject* owner)
    : ui::TForm(owner, QStringLiteral("F_PesquisaGlobal5Report"), registered("TF_PesquisaGlobal5Report"))
{
    placeLocalizarPanel(this);

    pnlAtivo = new ui::TPanel(Panel1, QStringLiteral("pnlAtivo"));
    pnlAtivo->SetBounds(330, 32, 200, 24);
    pnlAtivo->SetBevelOuter(ui::bvNone);
    chkAtivos = new ui::TCheckBox(pnlAtivo, QStringLiteral("chkAtivos"), QStringLiteral("Ativos"));
    chkAtivos->SetBounds(4, 2, 80, 18);
    chkAtivos->SetChecked(true);
    chkInativos = new ui::TCheckBox(pnlAtivo, QStringLiteral("chkInativos"), QStringLiteral("Inativos"));
    chkInativos->SetBounds(90, 2, 80, 18);

    pnlMultiplasSelecao = new ui::TPanel(this, QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->SetAlign(ui::alBottom);
    pnlMultiplasSelecao->SetHeight(32);
    btnSelecionarTodos = new ui::TButton(pnlMultiplasSelecao, QStringLiteral("btnSelecionarTodos"), QStringLiteral("Selecionar Todos"));
    btnSelecionarTodos->SetBounds(8, 4, 120, 24);
    btnDesmarcarTodos = new ui::TButton(pnlMultiplasSelecao, QStringLiteral("btnDesmarcarTodos"), QStringLiteral("Desmarcar Todos"));
    btnDesmarcarTodos->SetBounds(134, 4, 120, 24);
    btnInverterSelecao = new ui::TButton(pnlMultiplasSelecao, QStringLiteral("btnInverterSelecao"), QStringLiteral("Inverter Seleção"));
    btnInverterSelecao->SetBounds(260, 4, 120, 24);

    Query = buildQuery(this, DataSource1);
    // Ticks live in the query's cache only; nothing is ever written.
    Query->SetCachedUpdates(true);
    grdPesquisa = new ui::grid::TcxGrid(this, QStringLiteral("grdPesquisa"));
    grdPesquisa->SetAlign(ui::alClient);
    grdPesquisaDBTableView = grdPesquisa->CreateView<ui::grid::TcxGridDBTableView>(QStringLiteral("grdPesquisaDBTableView"));
    grdPesquisaDBTableView->DataController().SetDataSource(DataSource1);
    grdPesquisaDBTableView->OptionsView().SetGroupByBox(false);
    grdPesquisaDBTableView->OptionsData().SetInserting(false);
    grdPesquisaDBTableView->OptionsData().SetDeleting(false);
    grdColunSelecionado = grdPesquisaDBTableView->CreateColumn(QStringLiteral("grdColunSelecionado"));
    grdColunSelecionado->SetCheckBox(QStringLiteral("1"), QStringLiteral("0"));
    for (int i = 0; i < 9; ++i) {
        grdColunas[i] = grdPesquisaDBTableView->CreateColumn(QStringLiteral("grdColuna%1").arg(i + 1));
        grdColunas[i]->SetReadOnly(true);
    }
    grdAtivo = grdPesquisaDBTableView->CreateColumn(QStringLiteral("grdAtivo"));
    grdAtivo->SetVisible(false);

    placeLocalizarMenus(this, grdPesquisa);
    OnClose = [this](QObject* s, ui::TCloseAction& a) { FormClose(s, a); };
    chkAtivos->OnClick = [this](QObject* s) { chkAtivosClick(s); };
    chkInativos->OnClick = [this](QObject* s) { chkInativosClick(s); };
    btnSelecionarTodos->OnClick = [this](QObject* s) { btnSelecionarTodosClick(s); };
    btnDesmarcarTodos->OnClick = [this](QObject* s) { btnDesmarcarTodosClick(s); };
    btnInverterSelecao->OnClick = [this](QObject* s) { btnInverterSelecaoClick(s); };
    grdPesquisaDBTableView->OnCellDblClick = [this](ui::grid::TcxGridTableView*, int, ui::grid::TcxGridColumn*) {
        grdPesquisaDblClick();
    };
    grdPesquisaDBTableView->OnCustomDrawCell = [this](ui::grid::TcxGridTableView*, ui::grid::GridCellDraw& cell) {
        if (cell.Selected) {
            cell.TextColor = ui::clWhite;
            cell.Color = ui::TColor::FromRgb(10, 36, 106);
        } else if (pnlAtivo->Visible() && cell.Row.AsString(grdAtivo->FieldName()) != QLatin1String("1")) {
            cell.TextColor = ui::clRed;
        } else {
            cell.TextColor = ui::clBlack;
        }
    };
}

TPredicadoPesquisa TF_PesquisaGlobal5Report::Predicado(const QString& operador, const QString& valor) const
{
    return quira::Predicado(operador, valor);
}

void TF_PesquisaGlobal5Report::montaSql()
{
    Query->Close();
    Query->SQL().Assign({QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "), MarcaWhere,
                         MarcaOrderBy});
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    result_.reset();
    int modalResult = ui::mrCancel;
    try {
        TParametrosPesquisa& p = parametrosPesquisa;
        const bool multipla = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->SetVisible(multipla);
        grdColunSelecionado->SetVisible(multipla);
        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        pnlAtivo->SetVisible(!p.nomeCampoAtivo.isEmpty());
        grdAtivo->SetFieldName(p.nomeCampoAtivo);
        montaSql();
        Query->Open();
        // The active-rows column reaches the SQL text of the search: it must be one of the columns.
        if (!p.nomeCampoAtivo.isEmpty() && (!isSqlIdentifier(p.nomeCampoAtivo) || !Query->FindField(p.nomeCampoAtivo)))
            throw Exception(QStringLiteral("A pesquisa não tem a coluna de situação %1.").arg(p.nomeCampoAtivo));

        Panel1->SetVisible(true);
        const QStringList campos = Query->FieldNames();
        ComboBox1->SetItems(campos);
        int campo = 0;
        if (multipla) {
            if (campos.isEmpty() || campos.first().compare(QLatin1String("SEL"), Qt::CaseInsensitive) != 0)
                throw Exception(QStringLiteral("A pesquisa com seleção múltipla precisa da coluna SEL em primeiro lugar."));
            grdColunSelecionado->SetFieldName(campos.first());
            campo = 1;
        } else {
            grdColunSelecionado->SetFieldName(QString());
        }
        for (auto* coluna : grdColunas) {
            coluna->SetFieldName(campo < campos.size() ? campos.at(campo) : QString());
            coluna->SetVisible(campo < campos.size());
            ++campo;
        }
        for (int i = ComboBox1->ItemCount() - 1; i >= 0; --i) {
            const QString nome = ComboBox1->Items().at(i);
            if ((!p.nomeCampoAtivo.isEmpty() && nome.compare(p.nomeCampoAtivo, Qt::CaseInsensitive) == 0) ||
                nome.compare(QLatin1String("SEL"), Qt::CaseInsensitive) == 0)
                ComboBox1->removeItem(i);
        }
        // A blank, not an empty caption: an empty one would show the field name.
        grdColunSelecionado->SetCaption(QStringLiteral(" "));
        if (ComboBox1->ItemCount() > 3) {
            grdPesquisaDBTableView->OptionsView().SetColumnAutoWidth(false);
            grdPesquisaDBTableView->ApplyBestFit();
        } else {
            grdPesquisaDBTableView->OptionsView().SetColumnAutoWidth(true);
        }
        selecionaItem(ComboBox1, p.DefaultField.toInt() - 1);
        selecionaItem(ComboBox2, p.DefaultOperator.toInt() - 1);
        modalResult = ShowModal();
    } catch (...) {
        parametrosPesquisa.Reset();
        Query->CancelUpdates();
        Query->Close();
        throw;
    }
    std::optional<QStringList> resultado = modalResult == ui::mrOk ? result_ : std::nullopt;
    parametrosPesquisa.Reset();
    Query->CancelUpdates();
    Query->Close();
    return resultado;
}

void TF_PesquisaGlobal5Report::FormShow(QObject* sender)
{
    (void)sender;
    SetActiveControl(Word_Search);
    Word_Search->SelectAll();
    // Setting the boxes would search on its own; the one search follows.
    showing_ = true;
    chkAtivos->SetChecked(true);
    chkInativos->SetChecked(false);
    showing_ = false;
    B_LocalizarClick(this);
}

void TF_PesquisaGlobal5Report::FormClose(QObject* sender, ui::TCloseAction& Action)
{
    (void)sender;
    (void)Action;
    if (ModalResult() != ui::mrOk)
        parametrosPesquisa.Reset();
}

void TF_PesquisaGlobal5Report::Word_SearchChange(QObject* sender)
{
    (void)sender;
    B_Localizar->SetEnabled(!Word_Search->Text().isEmpty());
}

void TF_PesquisaGlobal5Report::chkAtivosClick(QObject* sender)
{
    if (!showing_)
        B_LocalizarClick(sender);
}

void TF_PesquisaGlobal5Report::chkInativosClick(QObject* sender)
{
    if (!showing_)
        B_LocalizarClick(sender);
}

void TF_PesquisaGlobal5Report::B_LocalizarClick(QObject* sender)
{
    (void)sender;
    const TParametrosPesquisa& p = parametrosPesquisa;
    {
        TSqlWait wait;
        const TPredicadoPesquisa condicao = condicaoDoPainel(*this);
        QStringList situacao;
        if (pnlAtivo->Visible()) {
            if (!chkAtivos->Checked() && !chkInativos->Checked()) {
                ui::MessageDlg(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"), ui::mtInformation,
                               ui::mbOKOnly);
                return;
            }
            if (chkAtivos->Checked() && !chkInativos->Checked())
                situacao << QStringLiteral(" AND ") + p.nomeCampoAtivo + QStringLiteral(" = 1 ");
            else if (chkInativos->Checked() && !chkAtivos->Checked())
                situacao << QStringLiteral(" AND ") + p.nomeCampoAtivo + QStringLiteral(" = 0 ");
        }
        montaSql();
        aplicaCondicao(*Query, condicao, situacao);
    }
    aceitaUnicoAchado(*this);
}

void TF_PesquisaGlobal5Report::marcaLinhas(int modo)
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    db::Field* sel = Query->FindField(QStringLiteral("SEL"));
    if (!sel)
        return;
    const db::Bookmark atual = Query->GetBookmark();
    ui::grid::TcxGridDBDataController& controller = grdPesquisaDBTableView->DataController();
    Query->DisableControls();
    try {
        for (int row = 0; row < controller.RecordCount(); ++row) {
            Query->SetRecNo(controller.GetRowRecordIndex(row) + 1);
            QString valor;
            switch (modo) {
            case 1: valor = QStringLiteral("1"); break;
            case 0: valor = QStringLiteral("0"); break;
            default: valor = sel->AsString() == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1"); break;
            }
            Query->Edit();
            sel->SetAsString(valor);
            Query->Post();
        }
        Query->GotoBookmark(atual);
    } catch (...) {
        Query->EnableControls();
        throw;
    }
    Query->EnableControls();
}

void TF_PesquisaGlobal5Report::btnSelecionarTodosClick(QObject*) { marcaLinhas(1); }
void TF_PesquisaGlobal5Report::btnDesmarcarTodosClick(QObject*) { marcaLinhas(0); }
void TF_PesquisaGlobal5Report::btnInverterSelecaoClick(QObject*) { marcaLinhas(-1); }

void TF_PesquisaGlobal5Report::grdPesquisaDblClick()
{
    if (parametrosPesquisa.utilizaMultiplasSelecao && Query->Active() && !Query->IsEmpty()) {
        Query->Edit();
        Query->FieldByName(QStringLiteral("SEL"))->SetAsString(QStringLiteral("1"));
        Query->Post();
    }
    B_OK->Click();
}

void TF_PesquisaGlobal5Report::B_OKClick(QObject* sender)
{
    (void)sender;
    try {
        const TParametrosPesquisa& p = parametrosPesquisa;
        QStringList valores;
        const int coluna = p.ResultField.toInt();
        if (p.utilizaMultiplasSelecao) {
            Query->CheckBrowseMode();
            if (coluna < 0 || coluna >= Query->FieldCount())
                throw Exception(QStringLiteral("A pesquisa não tem a coluna %1.").arg(coluna));
            if (Query->RecordCount() == 1) {
                Query->First();
                valores << Query->Fields(coluna)->AsString();
            } else {
                const db::Bookmark atual = Query->GetBookmark();
                Query->DisableControls();
                Query->First();
                while (!Query->Eof()) {
                    if (Query->FieldByName(QStringLiteral("SEL"))->AsString() == QLatin1String("1"))
                        valores << Query->Fields(coluna)->AsString();
                    Query->Next();
                }
                if (atual.isValid())
                    Query->GotoBookmark(atual);
                Query->EnableControls();
            }
        } else {
            valorDaColuna(*Query, coluna);
            valores << Query->Fields(coluna - 1)->AsString();
        }
        result_ = valores;
    } catch (const EAbort&) {
        throw;
    } catch (const Exception&) {
        if (Query->ControlsDisabled())
            Query->EnableControls();
        parametrosPesquisa.Reset();
        result_.reset();
        SetModalResult(ui::mrCancel);
        return;
    }
    SetModalResult(ui::mrOk);
}

void TF_PesquisaGlobal5Report::B_CancelaClick(QObject* sender)
{
    (void)sender;
    SetModalResult(ui::mrCancel);
}

} // namespace quira
