/*
 * Cuts SQL into tokens in one pass from left to right and collects the bind names from them. Each
 * branch of the loop moves the index past at least one character and stores exactly the text it
 * passed, which is why joining the tokens restores the statement. Parameter names come from the
 * parameter tokens and from a second, simpler scan of the block comments.
 */
#include "platform/db/SqlLexer.h"

namespace quira::db {

namespace {

bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

// Parameter names inside a comment's text: ":name" not preceded by another colon and not "::".
void commentParameters(const QString& text, QStringList& names)
{
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        if (text[i] != u':')
            continue;
        // Stepping over the second colon as well keeps "::name" from being read as a parameter:
        // the scan goes on at the "n".
        if (i + 1 < n && text[i + 1] == u':') { ++i; continue; }
        if (i > 0 && text[i - 1] == u':')
            continue;
        int j = i + 1;
        while (j < n && isIdentPart(text[j]))
            ++j;
        if (j > i + 1) {
            const QString name = text.mid(i + 1, j - i - 1);
            if (!names.contains(name, Qt::CaseInsensitive))
                names << name;
        }
        // The scan resumes after the name. For a lone colon j is i + 1, so i stays where it is and
        // the loop's own increment moves on.
        i = j - 1;
    }
}

} // namespace

bool Token::isWord(const char* word) const
{
    return (kind == TokenKind::Identifier) && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

std::vector<Token> tokenize(const QString& sql)
{
    std::vector<Token> out;
    const int n = int(sql.size());
    int i = 0;
    auto push = [&](TokenKind k, int start, int end) { out.push_back({k, sql.mid(start, end - start), start}); };

    while (i < n) {
        const QChar c = sql[i];
        const int start = i;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace()) ++i;
            push(TokenKind::Whitespace, start, i);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n' && sql[i] != u'\r') ++i;
            push(TokenKind::LineComment, start, i);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int close = sql.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
            push(TokenKind::BlockComment, start, i);
        } else if (c == u'\'') {
            ++i;
            while (i < n) {
                if (sql[i] == u'\'') {
                    // A doubled quote is part of the literal, so 'it''s' is one token; a literal
                    // that is not closed runs to the end.
                    if (i + 1 < n && sql[i + 1] == u'\'') { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            push(TokenKind::String, start, i);
        } else if (c == u'"') {
            const int close = sql.indexOf(u'"', i + 1);
            i = close < 0 ? n : close + 1;
            push(TokenKind::QuotedIdent, start, i);
        } else if (c == u':') {
            // The order of these tests matters: "::" and ":=" are ruled out before a parameter is
            // considered. A digit may follow the colon, so ":1" is a parameter, while a colon
            // before a space is a plain operator.
            if (i + 1 < n && sql[i + 1] == u':') {
                i += 2;
                push(TokenKind::LiteralColon, start, i);
            } else if (i + 1 < n && sql[i + 1] == u'=') {
                i += 2;
                push(TokenKind::Operator, start, i);
            } else if (i + 1 < n && isIdentPart(sql[i + 1])) {
                ++i;
                while (i < n && isIdentPart(sql[i])) ++i;
                push(TokenKind::Parameter, start, i);
            } else {
                ++i;
                push(TokenKind::Operator, start, i);
            }
        } else if (isIdentStart(c)) {
            while (i < n && isIdentPart(sql[i])) ++i;
            push(TokenKind::Identifier, start, i);
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            while (i < n && sql[i].isDigit()) ++i;
            // A point followed by another point belongs to a range, not to the number: "1..10"
            // gives 1, ".." and 10.
            if (i < n && sql[i] == u'.' && !(i + 1 < n && sql[i + 1] == u'.')) {
                ++i;
                while (i < n && sql[i].isDigit()) ++i;
            }
            // The exponent is taken only when a digit follows it, after an optional sign. In "12E"
            // the number is 12 and the E starts an identifier.
            if (i < n && (sql[i] == u'e' || sql[i] == u'E')) {
                int j = i + 1;
                if (j < n && (sql[j] == u'+' || sql[j] == u'-')) ++j;
                if (j < n && sql[j].isDigit()) {
                    i = j;
                    while (i < n && sql[i].isDigit()) ++i;
                }
            }
            push(TokenKind::Number, start, i);
        } else {
            // Pairs are tried before single characters, so "<=" does not fall apart into "<" and
            // "=". A character no other branch knows also ends up here as a one-character
            // operator, which keeps the text complete.
            static const char* const twoChar[] = {"||", "<=", ">=", "<>", "!=", "=>", "**", ".."};
            bool matched = false;
            if (i + 1 < n) {
                for (const char* op : twoChar) {
                    if (sql[i] == QLatin1Char(op[0]) && sql[i + 1] == QLatin1Char(op[1])) {
                        i += 2;
                        matched = true;
                        break;
                    }
                }
            }
            if (!matched)
                ++i;
            push(TokenKind::Operator, start, i);
        }
    }
    return out;
}

QString joinTokens(const std::vector<Token>& tokens)
{
    QString s;
    for (const Token& t : tokens)
        s += t.text;
    return s;
}

QStringList parameterNames(const QString& sql)
{
    QStringList names;
    for (const Token& t : tokenize(sql)) {
        if (t.kind == TokenKind::Parameter) {
            const QString name = t.paramName();
            if (!names.contains(name, Qt::CaseInsensitive))
                names << name;
        } else if (t.kind == TokenKind::BlockComment) {
            commentParameters(t.text, names);
        }
    }
    return names;
}

} // namespace quira::db
