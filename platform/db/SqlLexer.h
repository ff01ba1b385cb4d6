#pragma once
// Splits the module's SQL into tokens, so that nothing that looks at statements (parameter
// lists, the dialect adapter, the optional-block switch) ever rewrites text inside a string
// literal, a quoted identifier or a comment by accident. Joining the tokens' texts gives back the
// statement exactly as written.

#include <QString>
#include <QStringList>
#include <vector>

namespace quira::db {

enum class TokenKind {
    Whitespace,
    LineComment,     // -- up to the end of the line (the line break is not part of it)
    BlockComment,    // /* ... */ (an unterminated one runs to the end)
    String,          // '...' with '' as an escaped quote
    QuotedIdent,     // "..."
    Identifier,      // letters, digits, _, $, # (starting with a letter or _)
    Number,          // 12, 12.5, .5, 1e10
    Parameter,       // :name or :1 (text keeps the colon)
    LiteralColon,    // "::" written in SQL for one literal colon
    Operator,        // || <= >= <> != := => and single punctuation characters
};

struct Token {
    TokenKind kind;
    QString text;
    int position;    // offset in the statement

    bool is(TokenKind k) const { return kind == k; }
    // Case-insensitive comparison for identifiers and keywords.
    bool isWord(const char* word) const;
    // The parameter's name without its colon.
    QString paramName() const { return kind == TokenKind::Parameter ? text.mid(1) : QString(); }
};

std::vector<Token> tokenize(const QString& sql);
QString joinTokens(const std::vector<Token>& tokens);

// Parameter names in order of first appearance, each once (compared case-insensitively).
// Parameters inside /* */ comments count, as the desktop engine counted them; inside literals,
// quoted identifiers and line comments they do not.
QStringList parameterNames(const QString& sql);

} // namespace quira::db
