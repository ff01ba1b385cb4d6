#include "platform/db/SelectList.h"

#include "platform/db/SqlLexer.h"

namespace quira::db::detail {

namespace {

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

SelectColumnHint hintOf(const std::vector<Token>& item)
{
    // Drop the alias: "expr AS name" or "expr name".
    std::vector<Token> expr = item;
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
        QString s = expr[0].text.mid(1, expr[0].text.size() - 2);
        s.replace(QLatin1String("''"), QLatin1String("'"));
        hint.type = FieldType::String;
        hint.size = int(s.size());
    } else if ((expr.size() == 1 && expr[0].kind == TokenKind::Number)
               || (expr.size() == 2 && expr[0].kind == TokenKind::Operator
                   && (expr[0].text == QLatin1String("-") || expr[0].text == QLatin1String("+"))
                   && expr[1].kind == TokenKind::Number)) {
        hint.type = FieldType::Float;
    } else if (expr.size() == 1 && expr[0].isWord("SYSDATE")) {
        hint.type = FieldType::DateTime;
    } else if (!expr.empty() && (expr[0].isWord("TO_DATE"))) {
        hint.type = FieldType::DateTime;
    }
    return hint;
}

} // namespace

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
        if (depth == 0 && (t.isWord("FROM") || t.isWord("INTO")))
            break;
        if (isOpen(t))
            ++depth;
        else if (isClose(t))
            --depth;
        if (depth == 0 && t.kind == TokenKind::Operator && t.text == QLatin1String(",")) {
            hints.push_back(hintOf(item));
            item.clear();
            continue;
        }
        if (depth == 0 && t.kind == TokenKind::Operator && t.text == QLatin1String("*")
            && (item.empty() || (item.back().kind == TokenKind::Operator && item.back().text == QLatin1String("."))))
            return {};
        item.push_back(t);
    }
    if (!item.empty())
        hints.push_back(hintOf(item));
    return hints;
}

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

} // namespace quira::db::detail
