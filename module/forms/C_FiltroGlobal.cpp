/*
 * Wraps a list's query in an outer SELECT and adds the criterion and ordering that the user puts
 * together in a two-page dialog. Filtro copies the list's parameters and field names, then either
 * shows the dialog or calls the OK handler directly; both ways B_OKClick builds the statement. The
 * operator buttons append pieces to the criterion memo, and at OK only the memo's text counts. The
 * statement is first opened with an impossible condition, and it reaches ResultCommand only if the
 * database takes it. SQL_MAINTABLE and CONDICAO_EXTRA are read here but not set, so they must be
 * filled in before Filtro is called.
 */
#include "module/forms/C_FiltroGlobal.h"

#include "module/forms/FilterGrammar.h"
#include "module/foundation/DatabaseRoutines.h"
#include "platform/base/DateTime.h"
#include "platform/ui/Dialogs.h"

#include <QDate>
#include <QRegularExpression>

namespace quira {

namespace {

ui::TSpeedButton* operatorButton(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                                 int left, int top, int width = 40)
{
    auto* button = new ui::TSpeedButton(parent, QString::fromLatin1(name), caption);
    button->SetHint(hint);
    button->SetBounds(left, top, width, 22);
    return button;
}

// Called inside the base initializer, so the FormClass call runs before TFilter's constructor
// passes the class name on to BaseFormClass. The name comes back unchanged, as a reference to the
// caller's own string.
const QString& filterDialogClass(const QString& className)
{
    forms::FormClass(QStringLiteral("TF_FiltroGlobal"), QStringLiteral("TFilter"));
    return className;
}

} // namespace

// Copies saved values into a query by parameter name, so the order of the two lists does not
// matter. A saved parameter that the query does not have is skipped.
void AtribuiParametrosFiltro(db::Query& query, const std::vector<TParametroFiltro>& parametros)
{
    for (const TParametroFiltro& p : parametros) {
        db::Param* param = query.GetParams().FindParam(p.Nome);
        if (!param)
            continue;
        // The type is set ahead of the branch, for null and non-null values alike; a null value
        // then goes through Clear instead of SetValue.
        param->SetDataType(p.Tipo);
        if (p.Valor.isNull())
            param->Clear();
        else
            param->SetValue(p.Valor);
    }
}

// OK, Cancel and the key handler are already wired by TFilter to virtual methods, so the overrides
// in this class need no connection of their own.
TF_FiltroGlobal::TF_FiltroGlobal(QObject* owner, const QString& name, const QString& className)
    : TFilter(owner, name, filterDialogClass(className))
{
    SetCaption(QStringLiteral("Filtro"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint);
    SetPosition(ui::poScreenCenter);
    resize(560, 400);

    PageControl1 = new ui::TPageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(ui::alClient);
    TabSheet1 = new ui::TTabSheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Critério de Seleção"));
    TabSheet2 = new ui::TTabSheet(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("Classificação"));
    PageControl1->SetActivePage(TabSheet1);

    // --- criterion page ---
    Label1 = new ui::TLabel(TabSheet1, QStringLiteral("Label1"), QStringLiteral("Campos disponíveis"));
    Label1->SetBounds(8, 4, 150, 16);
    ListFieldWhere = new ui::TListBox(TabSheet1, QStringLiteral("ListFieldWhere"));
    // Because the list is sorted, a row's index says nothing about the field's place in the query.
    // The handlers therefore read the name back from Items() and never use the index to reach a
    // field.
    ListFieldWhere->SetSorted(true);
    ListFieldWhere->SetBounds(8, 22, 170, 300);
    Label2 = new ui::TLabel(TabSheet1, QStringLiteral("Label2"), QStringLiteral("Critério"));
    Label2->SetBounds(190, 4, 150, 16);
    MemoWhere = new ui::TMemo(TabSheet1, QStringLiteral("MemoWhere"));
    MemoWhere->SetBounds(190, 22, 350, 170);
    SpeedButton1 = operatorButton(TabSheet1, "SpeedButton1", QStringLiteral("&Limpar"), {}, 190, 196, 70);
    SpeedButton2 = operatorButton(TabSheet1, "SpeedButton2", QStringLiteral("&Restaurar"), {}, 264, 196, 70);

    GroupBox1 = new ui::TGroupBox(TabSheet1, QStringLiteral("GroupBox1"), QStringLiteral("Operadores"));
    GroupBox1->SetBounds(190, 222, 350, 100);
    // The button numbers do not follow the layout: 14 is "<", 13 is "<=", 16 is ">" and 15 is
    // ">=". Check the caption here before changing a numbered handler.
    SpeedButton3 = operatorButton(GroupBox1, "SpeedButton3", QStringLiteral("="), QStringLiteral("Igual"), 8, 18);
    SpeedButton6 = operatorButton(GroupBox1, "SpeedButton6", QStringLiteral("<>"), QStringLiteral("Diferente"), 50, 18);
    SpeedButton14 = operatorButton(GroupBox1, "SpeedButton14", QStringLiteral("<"), QStringLiteral("Menor"), 92, 18);
    SpeedButton16 = operatorButton(GroupBox1, "SpeedButton16", QStringLiteral(">"), QStringLiteral("Maior"), 134, 18);
    SpeedButton13 = operatorButton(GroupBox1, "SpeedButton13", QStringLiteral("<="), QStringLiteral("Menor ou Igual"), 176, 18);
    SpeedButton15 = operatorButton(GroupBox1, "SpeedButton15", QStringLiteral(">="), QStringLiteral("Maior ou Igual"), 218, 18);
    SpeedButton4 = operatorButton(GroupBox1, "SpeedButton4", QStringLiteral("("), QStringLiteral("Abre Parênteses"), 260, 18);
    SpeedButton5 = operatorButton(GroupBox1, "SpeedButton5", QStringLiteral(")"), QStringLiteral("Fecha Parênteses"), 302, 18);
    SpeedButton7 = operatorButton(GroupBox1, "SpeedButton7", QStringLiteral("Iniciado por"), {}, 8, 44, 80);
    SpeedButton11 = operatorButton(GroupBox1, "SpeedButton11", QStringLiteral("Contendo"), {}, 92, 44, 80);
    SpeedButton10 = operatorButton(GroupBox1, "SpeedButton10", QStringLiteral("Finalizado por"), {}, 176, 44, 80);
    SpeedButton12 = operatorButton(GroupBox1, "SpeedButton12", QStringLiteral("Período"), {}, 260, 44, 82);
    SpeedButton9 = operatorButton(GroupBox1, "SpeedButton9", QStringLiteral("E"), {}, 8, 70);
    SpeedButton8 = operatorButton(GroupBox1, "SpeedButton8", QStringLiteral("OU"), {}, 50, 70);

    // --- ordering page ---
    Label3 = new ui::TLabel(TabSheet2, QStringLiteral("Label3"), QStringLiteral("Campos disponíveis"));
    Label3->SetBounds(8, 4, 150, 16);
    ListFieldOrder = new ui::TListBox(TabSheet2, QStringLiteral("ListFieldOrder"));
    ListFieldOrder->SetSorted(true);
    ListFieldOrder->SetBounds(8, 22, 200, 300);
    B_adiciona = new ui::TButton(TabSheet2, QStringLiteral("B_adiciona"), QStringLiteral("&Adiciona >>"));
    B_adiciona->SetBounds(218, 100, 100, 25);
    B_Remove = new ui::TButton(TabSheet2, QStringLiteral("B_Remove"), QStringLiteral("<< &Remove"));
    B_Remove->SetBounds(218, 132, 100, 25);
    ckDesc = new ui::TCheckBox(TabSheet2, QStringLiteral("ckDesc"), QStringLiteral("Decrescente"));
    ckDesc->SetBounds(218, 166, 100, 20);
    Label4 = new ui::TLabel(TabSheet2, QStringLiteral("Label4"), QStringLiteral("Classificar por"));
    Label4->SetBounds(330, 4, 150, 16);
    // Left unsorted, unlike the two field lists: the order of its rows is the precedence of the
    // columns in the ORDER BY.
    ListFieldOrderSelect = new ui::TListBox(TabSheet2, QStringLiteral("ListFieldOrderSelect"));
    ListFieldOrderSelect->SetBounds(330, 22, 210, 300);

    // Used only to try out a statement in B_OKClick; the list's own query is not opened or changed
    // by this dialog.
    Query1 = new db::Query(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->SetDatabaseName(DataBaseName);

    B_adiciona->OnClick = [this](QObject* s) { B_adicionaClick(s); };
    B_Remove->OnClick = [this](QObject* s) { B_RemoveClick(s); };
    ListFieldOrder->OnDblClick = [this](QObject* s) { ListFieldOrderDblClick(s); };
    ListFieldOrderSelect->OnDblClick = [this](QObject* s) { ListFieldOrderSelectDblClick(s); };
    ListFieldWhere->OnDblClick = [this](QObject* s) { ListFieldWhereDblClick(s); };
    SpeedButton1->OnClick = [this](QObject* s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](QObject* s) { SpeedButton2Click(s); };
    SpeedButton3->OnClick = [this](QObject* s) { SpeedButton3Click(s); };
    SpeedButton4->OnClick = [this](QObject* s) { SpeedButton4Click(s); };
    SpeedButton5->OnClick = [this](QObject* s) { SpeedButton5Click(s); };
    SpeedButton6->OnClick = [this](QObject* s) { SpeedButton6Click(s); };
    SpeedButton7->OnClick = [this](QObject* s) { SpeedButton7Click(s); };
    SpeedButton8->OnClick = [this](QObject* s) { SpeedButton8Click(s); };
    SpeedButton9->OnClick = [this](QObject* s) { SpeedButton9Click(s); };
    SpeedButton10->OnClick = [this](QObject* s) { SpeedButton10Click(s); };
    SpeedButton11->OnClick = [this](QObject* s) { SpeedButton11Click(s); };
    SpeedButton12->OnClick = [this](QObject* s) { SpeedButton12Click(s); };
    SpeedButton13->OnClick = [this](QObject* s) { SpeedButton13Click(s); };
    SpeedButton14->OnClick = [this](QObject* s) { SpeedButton14Click(s); };
    SpeedButton15->OnClick = [this](QObject* s) { SpeedButton15Click(s); };
    SpeedButton16->OnClick = [this](QObject* s) { SpeedButton16Click(s); };
}

// ---------------------------------------------------------------------------------------------

QString TF_FiltroGlobal::Filtro(db::Query* MainTable, bool Oculto)
{
    if (!MainTable)
        throw Exception(QStringLiteral("Filtro sem a consulta da lista."));
    // Kept beyond this call's setup because FormataValorFiltro looks up the type of the selected
    // field in it.
    MTable = MainTable;
    // Emptied first, since the same dialog object can serve several calls and the loop below only
    // adds.
    ParametersValues.clear();
    const db::Params& params = MTable->GetParams();
    ParametersCount = params.Count();
    for (int i = 0; i < params.Count(); ++i)
        ParametersValues.push_back({params.Items(i).Value(), params.Items(i).Name(), params.Items(i).DataType()});

    const QStringList fields = MTable->FieldNames();
    ListFieldWhere->SetItems(fields);
    QStringList available;
    // The ordering chosen in an earlier call is still in the right-hand list, so those fields are
    // not offered again. With "DATA desc" chosen, "DATA" is found through the second test and left
    // out.
    for (const QString& f : fields)
        if (ListFieldOrderSelect->IndexOf(f) < 0 && ListFieldOrderSelect->IndexOf(f + QStringLiteral(" desc")) < 0)
            available << f;
    ListFieldOrder->SetItems(available);
    // The restore button goes back to this text, which is what the memo held when the call began,
    // not the state before the last edit.
    StrWhere = MemoWhere->Text();

    // Without the dialog, the OK handler either stores a new ResultCommand or throws, so the
    // return below cannot hand back the text of an earlier call.
    if (Oculto) {
        B_OKClick(this);
        return ResultCommand;
    }
    if (ShowModal() == ui::mrOk)
        return ResultCommand;
    // On anything but OK the caller gets the list's current SQL, so there is a statement to use in
    // both cases.
    return MTable->SQL().Text();
}

void TF_FiltroGlobal::B_OKClick(QObject* sender)
{
    (void)sender;
    // The memo is free text that goes into the SQL, so it is checked on every OK, in hidden mode
    // too. An empty reason means accepted; otherwise filterError throws and nothing below runs.
    const QString criterio = MemoWhere->Text();
    const QString reason = forms::CheckFilterCriterion(criterio, ListFieldWhere->Items());
    if (!reason.isEmpty())
        filterError(reason);

    // Stays empty when both the criterion and the extra condition are blank, and then the result
    // has no WHERE at all. The parentheses keep an OR inside its own part: criterion A = 1 OR B =
    // 2 with extra C = 3 gives (A = 1 OR B = 2) AND (C = 3). Without them the AND would bind to B
    // = 2 alone.
    QString condicao;
    const bool temCriterio = !criterio.trimmed().isEmpty();
    const bool temExtra = !CONDICAO_EXTRA.trimmed().isEmpty();
    if (temCriterio && temExtra)
        condicao = QLatin1Char('(') + criterio + QStringLiteral(") AND (") + CONDICAO_EXTRA + QLatin1Char(')');
    else if (temCriterio)
        condicao = QLatin1Char('(') + criterio + QLatin1Char(')');
    else if (temExtra)
        condicao = QLatin1Char('(') + CONDICAO_EXTRA + QLatin1Char(')');

    QString ordem;
    if (ListFieldOrderSelect->Count() > 0) {
        // Must come before the text is built, because the items go into the ORDER BY as they are.
        checkOrdering(ListFieldOrderSelect->Items());
        ordem = MontaOrdenacao(ListFieldOrderSelect->CommaText().trimmed());
    }

    // The list's query becomes a subquery, so the criterion and ordering work on its result
    // columns, and any WHERE it has of its own need not be merged with the new one.
    const QString base = QStringLiteral("SELECT * FROM ( ") + SQL_MAINTABLE + QStringLiteral(") X");
    QString teste = base;
    QString resultado = base;
    if (!condicao.isEmpty()) {
        // The trial text differs from the result only by the condition 1 = 0: the database has to
        // accept the names and syntax, yet no row comes back. It relies on the parentheses around
        // condicao; after a bare OR it would restrict only the last term.
        teste += QStringLiteral(" where ") + condicao + QStringLiteral(" and 1 = 0");
        resultado += QStringLiteral(" where ") + condicao;
    } else {
        teste += QStringLiteral(" where 1 = 0");
    }
    if (!ordem.isEmpty()) {
        const QString orderBy = QStringLiteral("/* Clausula ORDER BY */") + QStringLiteral(" order by ") + ordem;
        teste += orderBy;
        resultado += orderBy;
    }

    try {
        Query1->Close();
        Query1->SQL().SetText(teste);
        // The list's own SQL sits inside the trial text, so any parameters it uses need their
        // values before the open.
        AtribuiParametrosFiltro(*Query1, ParametersValues);
        Query1->Open();
        Query1->Close();
    } catch (const EAbort&) {
        // Caught ahead of the general handler so that an abort passes on as it is and is not shown
        // as a filter error.
        throw;
    } catch (const Exception& e) {
        Query1->Close();
        filterError(e.message());
    }
    // Reached only after a successful trial. After a failure ResultCommand keeps its former value
    // and the modal result is not set to OK.
    ResultCommand = resultado;
    SetModalResult(ui::mrOk);
}

// Replaces the base handler without calling it: the modal result ends ShowModal, and Filtro then
// returns the list's current SQL.
void TF_FiltroGlobal::B_CancelaClick(QObject* sender)
{
    (void)sender;
    SetModalResult(ui::mrCancel);
}

// Never returns normally. The user has seen the reason by the time EAbort is thrown, so callers
// can treat the call as the end of their work and need no return after it.
void TF_FiltroGlobal::filterError(const QString& reason)
{
    ui::MessageDlg(QStringLiteral("Erro no filtro!") + QLatin1Char('\r') +
                       QStringLiteral("Verifique se o CRITÉRIO DE SELEÇÃO não possui erros.") + QLatin1Char('\r') + reason,
                   ui::mtError, ui::mbOKOnly);
    throw EAbort();
}

// The ordering reaches the SQL text: every item must be one of the list's fields, plain or
// followed by " desc".
void TF_FiltroGlobal::checkOrdering(const QStringList& items)
{
    const QStringList fields = ListFieldWhere->Items();
    for (const QString& item : items) {
        // Works on a copy without the suffix, five characters with its space, so that "DATA desc"
        // is compared as "DATA" while the message still shows the whole item.
        QString name = item;
        if (name.endsWith(QStringLiteral(" desc")))
            name.chop(5);
        bool known = false;
        // Case is ignored here, so an item that differs from the field name only in case is
        // accepted and goes on with its own spelling.
        for (const QString& f : fields)
            known = known || f.compare(name, Qt::CaseInsensitive) == 0;
        if (!known)
            filterError(QStringLiteral("Campo não disponível na classificação: %1").arg(item));
    }
}

// Turns the list's comma text into an ORDER BY list. An item with a space arrives in quotes as a
// whole, which would make "desc" part of the column name, so the closing quote is moved to before
// it: NOME,"DATA desc" becomes NOME,"DATA" desc.
QString TF_FiltroGlobal::MontaOrdenacao(const QString& commaText)
{
    static const QString pattern = QStringLiteral(" desc\"");
    QString text = commaText;
    for (;;) {
        // The lower-case copy serves only the search; the edits are made in the original text, so
        // names keep their case. Each pass breaks up the match it found, and the loop ends when
        // none is left.
        const qsizetype at = text.toLower().indexOf(pattern);
        if (at < 0)
            break;
        // NOME desc between quotes becomes "NOME" desc
        text.remove(at + pattern.size() - 1, 1);
        // The quote removed lay further on than this position, so the index is still right. In
        // "DATA desc" the match is at 5: the quote at 10 goes, and a new one is put in at 5.
        text.insert(at, QLatin1Char('"'));
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// Operator buttons

QString TF_FiltroGlobal::selectedField() const
{
    // The index is negative when no row is selected. The result is then empty, which the
    // expression builders take as "no field chosen".
    const int index = ListFieldWhere->ItemIndex();
    if (index < 0 || index >= ListFieldWhere->Count())
        return {};
    return ListFieldWhere->Items().at(index);
}

// Adds at the end of the memo, whatever the cursor position. Empty text is what the builders
// return when there is nothing to add, and it leaves the memo untouched.
void TF_FiltroGlobal::append(const QString& text)
{
    if (!text.isEmpty())
        MemoWhere->SetText(MemoWhere->Text() + text);
}

// Writes a typed value as an SQL literal that suits the selected field: quoted text, a TO_DATE
// call or a plain number. Input that does not fit shows a message and throws EAbort, which ends
// the click before anything is appended.
QString TF_FiltroGlobal::FormataValorFiltro(const QString& valor)
{
    const QString campo = selectedField();
    db::Field* field = MTable ? MTable->FindField(campo) : nullptr;
    // With no list query, or a field not found in it, the value is treated as text.
    const db::FieldType type = field ? field->DataType() : db::FieldType::String;
    if (type == db::FieldType::String) {
        QString quoted = valor;
        // A quote inside the value is doubled so that it does not end the literal: D'AVILA becomes
        // 'D''AVILA'.
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + quoted + QLatin1Char('\'');
    }
    if (db::isDateType(type)) {
        // What the date fields accept is accepted here too: two-digit years, or day and month alone.
        QDate date;
        if (!quira::tryStrToDate(valor, date) || !date.isValid()) {
            ui::MessageDlg(QStringLiteral("Data Inválida!") + QStringLiteral("\n\r") + QStringLiteral("Estilo válido : DD/MM/AAAA"),
                           ui::mtError, ui::mbOKOnly);
            throw EAbort();
        }
        // Written from the parsed date, not from the typed text, so a short entry also reaches the
        // SQL with a four-digit year.
        return QStringLiteral("TO_DATE('") + date.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("', 'DD-MM-YYYY')");
    }
    // Numbers are typed with the decimal comma; SQL wants the point.
    static const QRegularExpression numberText(QStringLiteral("^[+-]?\\d+(,\\d+)?$"));
    const QString number = valor.trimmed();
    // Sign, digits and one optional comma with digits after it: 1234,56 passes and becomes
    // 1234.56. An empty value, "12," and 1.234,56 are refused; as thousands points are not let in,
    // replacing the comma is enough.
    if (!numberText.match(number).hasMatch()) {
        ui::MessageDlg(QStringLiteral("Valor numérico inválido: %1").arg(valor) + QStringLiteral("\n\r") +
                           QStringLiteral("Estilo válido : 1234,56"),
                       ui::mtError, ui::mbOKOnly);
        throw EAbort();
    }
    QString literal = number;
    literal.replace(QLatin1Char(','), QLatin1Char('.'));
    return literal;
}

// Asks for a value and builds one comparison for the selected field. For a text field, "=" and ANA
// give the quoted field name followed by = 'ANA'. The leading space keeps it apart from what the
// memo already holds.
QString TF_FiltroGlobal::Expressao(const QString& titulo, const QString& operador)
{
    const QString valor = ui::InputBox(titulo, QString(), QString());
    const QString campo = selectedField();
    if (campo.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Selecione um campo disponível!"), ui::mtError, ui::mbOKOnly);
        return {};
    }
    // An empty answer adds nothing, so these buttons cannot produce a comparison with an empty
    // text.
    if (valor.isEmpty())
        return {};
    return QLatin1Char(' ') + forms::QuotedName(campo) + QLatin1Char(' ') + operador.trimmed() + QLatin1Char(' ') +
           FormataValorFiltro(valor);
}

// Builds a LIKE condition: 1 for the start, 2 for anywhere, 3 for the end. The value is written as
// text whatever the field's type, as FormataValorFiltro is not used here.
QString TF_FiltroGlobal::ExpressaoLike(int opcao)
{
    const QString campo = selectedField();
    if (campo.isEmpty())
        throw Exception(QStringLiteral("Nenhum campo foi selecionado !"));
    static const QStringList titles{QStringLiteral("Iniciado por"), QStringLiteral("Contendo"),
                                    QStringLiteral("Finalizado por")};
    // Guards the index into the titles below, which is opcao - 1.
    if (opcao < 1 || opcao > 3)
        throw Exception(QStringLiteral("Opção de pesquisa inválida: %1").arg(opcao));
    const QString valor = ui::InputBox(titles.at(opcao - 1), QString(), QString()).trimmed();
    if (valor.isEmpty())
        return {};
    QString pattern;
    switch (opcao) {
    case 1: pattern = valor + QLatin1Char('%'); break;
    case 2: pattern = QLatin1Char('%') + valor + QLatin1Char('%'); break;
    default: pattern = QLatin1Char('%') + valor; break;
    }
    // Only quotes are escaped, so a % or _ typed by the user acts as a wildcard. Option 2 with D'A
    // gives '%D''A%'.
    pattern.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char(' ') + forms::QuotedName(campo) + QStringLiteral(" like '") + pattern + QLatin1Char('\'');
}

void TF_FiltroGlobal::SpeedButton1Click(QObject*) { MemoWhere->Clear(); }
void TF_FiltroGlobal::SpeedButton2Click(QObject*) { MemoWhere->SetText(StrWhere); }
void TF_FiltroGlobal::SpeedButton3Click(QObject*) { append(Expressao(QStringLiteral("Valor igual a"), QStringLiteral("="))); }
// The parentheses and the AND and OR buttons bring their own spaces, so pieces can be added in any
// order without running together.
void TF_FiltroGlobal::SpeedButton4Click(QObject*) { append(QStringLiteral(" ( ")); }
void TF_FiltroGlobal::SpeedButton5Click(QObject*) { append(QStringLiteral(" ) ")); }
void TF_FiltroGlobal::SpeedButton6Click(QObject*) { append(Expressao(QStringLiteral("Diferente de"), QStringLiteral("<>"))); }
void TF_FiltroGlobal::SpeedButton7Click(QObject*) { append(ExpressaoLike(1)); }
void TF_FiltroGlobal::SpeedButton8Click(QObject*) { append(QStringLiteral(" OR ")); }
void TF_FiltroGlobal::SpeedButton9Click(QObject*) { append(QStringLiteral(" AND ")); }
// The option numbers do not follow the button numbers: 7 passes 1, 10 passes 3 and 11 passes 2.
void TF_FiltroGlobal::SpeedButton10Click(QObject*) { append(ExpressaoLike(3)); }
void TF_FiltroGlobal::SpeedButton11Click(QObject*) { append(ExpressaoLike(2)); }
void TF_FiltroGlobal::SpeedButton13Click(QObject*) { append(Expressao(QStringLiteral("Menor ou igual a"), QStringLiteral("<="))); }
void TF_FiltroGlobal::SpeedButton14Click(QObject*) { append(Expressao(QStringLiteral("Menor que"), QStringLiteral("<"))); }
void TF_FiltroGlobal::SpeedButton15Click(QObject*) { append(Expressao(QStringLiteral("Maior ou igual a"), QStringLiteral(">="))); }
void TF_FiltroGlobal::SpeedButton16Click(QObject*) { append(Expressao(QStringLiteral("Maior que"), QStringLiteral(">"))); }

// Both limits are formatted before the memo is touched, so a refused date or number leaves no
// half-written condition. On a numeric field, 1 and 10,5 add BETWEEN 1 AND 10.5, and BETWEEN
// includes both ends.
void TF_FiltroGlobal::SpeedButton12Click(QObject*)
{
    const QString campo = selectedField();
    if (campo.isEmpty()) {
        ui::MessageDlg(QStringLiteral("Selecione um campo disponível!"), ui::mtError, ui::mbOKOnly);
        return;
    }
    const QString inicial = FormataValorFiltro(ui::InputBox(QStringLiteral("Valor Inicial"), QString(), QString()));
    const QString final = FormataValorFiltro(ui::InputBox(QStringLiteral("Valor Final"), QString(), QString()));
    append(QLatin1Char(' ') + forms::QuotedName(campo) + QStringLiteral(" BETWEEN ") + inicial + QStringLiteral(" AND ") + final);
}

// ---------------------------------------------------------------------------------------------
// Ordering page

void TF_FiltroGlobal::B_adicionaClick(QObject*)
{
    const int index = ListFieldOrder->ItemIndex();
    if (index < 0 || index >= ListFieldOrder->Count())
        return;
    const QString name = ListFieldOrder->Items().at(index);
    // The " desc" suffix is the only record of the direction. B_RemoveClick, Filtro, checkOrdering
    // and MontaOrdenacao look for this exact ending, so all of them have to change with it.
    ListFieldOrderSelect->Add(ckDesc->Checked() ? name + QStringLiteral(" desc") : name);
    // The field moves rather than being copied, so it cannot be added to the ordering a second
    // time.
    ListFieldOrder->Delete(index);
}

void TF_FiltroGlobal::B_RemoveClick(QObject*)
{
    const int index = ListFieldOrderSelect->ItemIndex();
    if (index < 0 || index >= ListFieldOrderSelect->Count())
        return;
    QString name = ListFieldOrderSelect->Items().at(index);
    // The suffix is taken off so that the field returns under its plain name, ready to be chosen
    // again in either direction.
    if (name.endsWith(QStringLiteral(" desc")))
        name.chop(5);
    ListFieldOrder->Add(name);
    ListFieldOrderSelect->Delete(index);
}

// Goes through the button, so a double click follows the same path as the button, including the
// check for a selected row and, when adding, the state of ckDesc.
void TF_FiltroGlobal::ListFieldOrderDblClick(QObject*) { B_adiciona->Click(); }
void TF_FiltroGlobal::ListFieldOrderSelectDblClick(QObject*) { B_Remove->Click(); }
void TF_FiltroGlobal::ListFieldWhereDblClick(QObject*) {}

} // namespace quira
