/*
 * Answers questions about a SQL statement from its tokens alone, without a full parse: what its
 * select items show of their types, which table it reads first, how it reads in the opposite order
 * and whether its rows have a row number. Parenthesis depth is tracked throughout, so that
 * subqueries and function arguments are not mistaken for parts of the outer statement. An empty
 * result means that the text does not fit the simple forms known here, and the query then does
 * without the answer.
 */
#include "platform/db/SelectList.h"

#include "platform/db/SqlLexer.h"

namespace quira::db::detail {

namespace {

// With blanks and comments gone, neighbouring tokens can be compared by index. The spacing is
// lost, so bothOrders, which has to rebuild the text, uses the full token list instead.
std::vector<Token> significant(const QString& sql)
{
    std::vector<Token> out;
    for (const Token& t : tokenize(sql))
        if (t.kind != TokenKind::Whitespace && t.kind != TokenKind::LineComment && t.kind != TokenKind::BlockComment)
            out.push_back(t);
    return out;
}

bool isOpen(const Token& t) { return t.kind == TokenKind::Operator && t.text == QLatin1String("("); }
bool isClose(const Token& t) { return t.kind == TokenKind::Operator && t.text == QLatin1String(")"); }

// Calls visit(i) for every token outside all parentheses (the parentheses excluded), until it
// returns false.
template <typename Visit>
void outermost(const std::vector<Token>& tokens, Visit visit)
{
    int depth = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (isOpen(tokens[i]))
            ++depth;
        else if (isClose(tokens[i]))
            --depth;
        else if (depth == 0 && !visit(i))
            return;
    }
}

// Whether the expression is one call of `function` as a whole ("TO_CHAR(...)", not
// "TO_CHAR(...) || 'x'"): its type is the function's, whatever its rows hold.
bool wholeCall(const std::vector<Token>& expr, const char* function)
{
    if (expr.size() < 3 || !expr[0].isWord(function) || !(expr[1].kind == TokenKind::Operator && expr[1].text == QLatin1String("(")))
        return false;
    // The parenthesis that brings the depth back to 0 must be the last token. In ROUND(A) +
    // ROUND(B) that happens at index 3 of 9 tokens, so it is not a whole call.
    int depth = 0;
    for (size_t i = 1; i < expr.size(); ++i) {
        if (expr[i].kind == TokenKind::Operator && expr[i].text == QLatin1String("("))
            ++depth;
        else if (isClose(expr[i]) && --depth == 0)
            return i + 1 == expr.size();
    }
    return false;
}

SelectColumnHint hintOf(const std::vector<Token>& item)
{
    // Drop the alias: "expr AS name" or "expr name".
    std::vector<Token> expr = item;
    // A trailing name is an alias only after AS or after something that can end an operand. In A +
    // B the token before B is an operator, so B stays; in T.A the dot keeps A in the same way.
    if (expr.size() >= 2 && (expr.back().kind == TokenKind::Identifier || expr.back().kind == TokenKind::QuotedIdent)) {
        const Token& before = expr[expr.size() - 2];
        const bool operand = before.kind == TokenKind::String || before.kind == TokenKind::Number
            || before.kind == TokenKind::Identifier || before.kind == TokenKind::QuotedIdent || isClose(before);
        if (operand || before.isWord("AS")) {
            expr.pop_back();
            if (!expr.empty() && expr.back().isWord("AS"))
                expr.pop_back();
        }
    }
    SelectColumnHint hint;
    if (expr.size() == 1 && expr[0].kind == TokenKind::String) {
        // The size is that of the text itself, without the quotes and with doubled quotes counted
        // once: 'it''s' is 7 characters in the statement and gives 4.
        QString s = expr[0].text.mid(1, expr[0].text.size() - 2);
        s.replace(QLatin1String("''"), QLatin1String("'"));
        hint.type = FieldType::String;
        hint.size = int(s.size());
    } else if ((expr.size() == 1 && expr[0].kind == TokenKind::Number)
               || (expr.size() == 2 && expr[0].kind == TokenKind::Operator
                   && (expr[0].text == QLatin1String("-") || expr[0].text == QLatin1String("+"))
                   && expr[1].kind == TokenKind::Number)) {
        // A number is Float even when written whole, with or without a sign in front.
        hint.type = FieldType::Float;
    } else if (expr.size() == 1 && expr[0].isWord("SYSDATE")) {
        hint.type = FieldType::DateTime;
    } else if (!expr.empty() && (expr[0].isWord("TO_DATE"))) {
        hint.type = FieldType::DateTime;
    } else if (wholeCall(expr, "TO_CHAR")) {
        hint.type = FieldType::String;
    } else if (wholeCall(expr, "TO_NUMBER") || wholeCall(expr, "ROUND")) {
        hint.type = FieldType::Float;
    }
    return hint;
}

} // namespace

// Gives one hint for each item of the select list, in order, or an empty list when the items
// cannot be matched to columns.
std::vector<SelectColumnHint> selectListHints(const QString& sql)
{
    const std::vector<Token> tokens = significant(sql);
    size_t i = 0;
    while (i < tokens.size() && !tokens[i].isWord("SELECT"))
        ++i;
    if (i == tokens.size())
        return {};
    ++i;
    if (i < tokens.size() && (tokens[i].isWord("DISTINCT") || tokens[i].isWord("ALL")))
        ++i;
    std::vector<SelectColumnHint> hints;
    std::vector<Token> item;
    int depth = 0;
    for (; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        // Only a FROM outside parentheses ends the list, so EXTRACT(YEAR FROM D) or a subquery
        // stays inside its item.
        if (depth == 0 && (t.isWord("FROM") || t.isWord("INTO")))
            break;
        if (isOpen(t))
            ++depth;
        else if (isClose(t))
            --depth;
        // Commas between arguments lie at a greater depth and do not split: NVL(A, 0), B gives two
        // items.
        if (depth == 0 && t.kind == TokenKind::Operator && t.text == QLatin1String(",")) {
            hints.push_back(hintOf(item));
            item.clear();
            continue;
        }
        // A star at the start of an item or after a dot stands for an unknown number of columns,
        // so positions can no longer be matched. After an operand, as in A * 2, it is a
        // multiplication and stays.
        if (depth == 0 && t.kind == TokenKind::Operator && t.text == QLatin1String("*")
            && (item.empty() || (item.back().kind == TokenKind::Operator && item.back().text == QLatin1String("."))))
            return {};
        item.push_back(t);
    }
    // The last item has no comma after it, so it is added here.
    if (!item.empty())
        hints.push_back(hintOf(item));
    return hints;
}

// Returns the name as written, with its quotes and qualifiers but without an alias: FROM S.T X
// gives S.T. When a parenthesis follows FROM the result is empty, which the query treats as
// nothing to write to.
QString firstFromTable(const QString& sql)
{
    const std::vector<Token> tokens = significant(sql);
    int depth = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (isOpen(t))
            ++depth;
        else if (isClose(t))
            --depth;
        else if (depth == 0 && t.isWord("FROM")) {
            QString name;
            size_t j = i + 1;
            while (j < tokens.size()) {
                const Token& n = tokens[j];
                if (n.kind == TokenKind::Identifier || n.kind == TokenKind::QuotedIdent)
                    name += n.text;
                else
                    break;
                // A dot after a name joins the next part to it; anything else ends the name.
                if (j + 1 < tokens.size() && tokens[j + 1].kind == TokenKind::Operator && tokens[j + 1].text == QLatin1String(".")) {
                    name += u'.';
                    j += 2;
                    continue;
                }
                break;
            }
            return name;
        }
    }
    return {};
}

// Builds the statement with its own order and with the exact opposite, each extended by the
// tie-break keys. The result is empty if there is no outer ORDER BY or if its clause cannot be
// reversed by text alone.
OrderedTexts bothOrders(const QString& sql, const QStringList& tieBreak)
{
    const std::vector<Token> tokens = tokenize(sql);
    auto trivia = [](const Token& t) {
        return t.kind == TokenKind::Whitespace || t.kind == TokenKind::LineComment || t.kind == TokenKind::BlockComment;
    };
    // The last ORDER BY outside every parenthesis.
    size_t orderAt = tokens.size();
    size_t itemsFrom = 0;
    // Each match overwrites the one before, so the last one counts; the ORDER BY of a window
    // function or subquery lies in parentheses and is not visited.
    outermost(tokens, [&](size_t i) {
        if (tokens[i].isWord("ORDER")) {
            size_t j = i + 1;
            while (j < tokens.size() && trivia(tokens[j]))
                ++j;
            if (j < tokens.size() && tokens[j].isWord("BY")) {
                orderAt = i;
                itemsFrom = j + 1;
            }
        }
        return true;
    });
    if (orderAt == tokens.size())
        return {};
    // Its items, each as significant tokens; a comment becomes a space so that nothing appended
    // ends up inside one.
    std::vector<std::vector<Token>> items(1);
    int depth = 0;
    for (size_t i = itemsFrom; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (isOpen(t))
            ++depth;
        else if (isClose(t) && --depth < 0)
            return {};
        // A closing semicolon is dropped, since the new ORDER BY goes at the end; anything but
        // blanks and comments after it means a second statement, which is refused.
        if (depth == 0 && t.kind == TokenKind::Operator && t.text == QLatin1String(";")) {
            for (size_t k = i + 1; k < tokens.size(); ++k)
                if (!trivia(tokens[k]))
                    return {};
            break;
        }
        // A limited statement cannot be reversed by its order: with LIMIT 10 the backward text
        // would return the other end of the table, not the same ten rows backwards.
        if (depth == 0 && (t.isWord("LIMIT") || t.isWord("OFFSET") || t.isWord("FETCH") || t.isWord("FOR")))
            return {};
        if (depth == 0 && t.kind == TokenKind::Operator && t.text == QLatin1String(",")) {
            items.emplace_back();
            continue;
        }
        if (trivia(t))
            items.back().push_back(Token{TokenKind::Whitespace, QStringLiteral(" "), t.position});
        else
            items.back().push_back(t);
    }
    QStringList forward;
    QStringList backward;
    auto lastSignificant = [&](const std::vector<Token>& item) {
        int k = int(item.size()) - 1;
        while (k >= 0 && trivia(item[size_t(k)]))
            --k;
        return k;
    };
    // The suffixes are taken off from the end, first NULLS FIRST or LAST, then ASC or DESC, until
    // only the expression is left.
    for (std::vector<Token>& item : items) {
        int last = lastSignificant(item);
        if (last < 0)
            return {};
        QString nulls;
        if (item[size_t(last)].isWord("FIRST") || item[size_t(last)].isWord("LAST")) {
            // Already the opposite of what was written, for the backward text; keptNulls below
            // turns it back for the forward one. PRICE DESC NULLS LAST stays so forward and
            // becomes PRICE ASC NULLS FIRST backward.
            const QString which = item[size_t(last)].isWord("FIRST") ? QStringLiteral("LAST") : QStringLiteral("FIRST");
            item.resize(size_t(last));
            last = lastSignificant(item);
            if (last < 0 || !item[size_t(last)].isWord("NULLS"))
                return {};
            nulls = QStringLiteral(" NULLS ") + which;
            item.resize(size_t(last));
            last = lastSignificant(item);
        }
        bool descending = false;
        if (last >= 0 && (item[size_t(last)].isWord("ASC") || item[size_t(last)].isWord("DESC"))) {
            descending = item[size_t(last)].isWord("DESC");
            item.resize(size_t(last));
            last = lastSignificant(item);
        }
        // An item that consists of suffix words alone has no expression to order by.
        if (last < 0)
            return {};
        item.resize(size_t(last) + 1);
        const QString expr = joinTokens(item).trimmed();
        const QString reversedNulls = nulls;
        const QString keptNulls = nulls.isEmpty() ? QString()
            : QStringLiteral(" NULLS ") + (nulls.endsWith(QLatin1String("LAST")) ? QStringLiteral("FIRST") : QStringLiteral("LAST"));
        forward << expr + (descending ? QStringLiteral(" DESC") : QString()) + keptNulls;
        backward << expr + (descending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")) + reversedNulls;
    }
    // The keys must be reversed along with the items; otherwise tied rows would come in the same
    // order both ways and the two readings would not mirror each other.
    for (const QString& key : tieBreak) {
        forward << key;
        backward << key + QStringLiteral(" DESC");
    }
    // Everything before ORDER is kept as written; the clause itself is replaced by the rebuilt
    // one.
    std::vector<Token> head(tokens.begin(), tokens.begin() + qsizetype(orderAt));
    const QString prefix = joinTokens(head);
    return {prefix + QStringLiteral("ORDER BY ") + forward.join(QStringLiteral(", ")),
            prefix + QStringLiteral("ORDER BY ") + backward.join(QStringLiteral(", "))};
}

// Gives the row number expression for a statement whose rows are rows of one table, else an empty
// string. SELECT A FROM S.T X WHERE A > 1 gives X.ROWID, and without the alias plain ROWID.
QString singleTableRowKey(const QString& sql)
{
    const std::vector<Token> tokens = significant(sql);
    size_t from = tokens.size();
    bool single = true;
    outermost(tokens, [&](size_t i) {
        const Token& t = tokens[i];
        // Set operations, grouping and DISTINCT produce rows that are not a single table's own,
        // and a join or a second FROM brings in another table, so the scan stops at the first of
        // them.
        if (t.isWord("UNION") || t.isWord("INTERSECT") || t.isWord("EXCEPT") || t.isWord("MINUS") || t.isWord("GROUP")
            || t.isWord("DISTINCT") || t.isWord("JOIN") || t.isWord("CONNECT") || (t.isWord("FROM") && from != tokens.size()))
            single = false;
        else if (t.isWord("FROM"))
            from = i;
        return single;
    });
    if (!single)
        return {};
    // FROM name[.name] [[AS] alias], then the end or a clause.
    size_t j = from + 1;
    auto isName = [&](size_t k) {
        return k < tokens.size() && (tokens[k].kind == TokenKind::Identifier || tokens[k].kind == TokenKind::QuotedIdent);
    };
    auto isDot = [&](size_t k) {
        return k < tokens.size() && tokens[k].kind == TokenKind::Operator && tokens[k].text == QLatin1String(".");
    };
    // This also covers a statement without FROM, where j lies past the end, and a subquery after
    // FROM.
    if (!isName(j))
        return {};
    while (isDot(j + 1) && isName(j + 2))
        j += 2;
    ++j;
    QString alias;
    if (j < tokens.size() && tokens[j].isWord("AS"))
        ++j;
    // WHERE and ORDER can look like names too, so they must not be taken for an alias.
    if (isName(j) && !tokens[j].isWord("WHERE") && !tokens[j].isWord("ORDER")) {
        alias = tokens[j].text;
        ++j;
    }
    // A comma after the table ends up here, so FROM A, B is refused as more than one table.
    if (j < tokens.size() && !tokens[j].isWord("WHERE") && !tokens[j].isWord("ORDER"))
        return {};
    return alias.isEmpty() ? QStringLiteral("ROWID") : alias + QStringLiteral(".ROWID");
}

} // namespace quira::db::detail
