/*
 * Runs single statements for callers that need no cursor, and cuts scripts into statements. Both
 * helpers prepare on the engine's own connection, bind by name and then step. The splitter works
 * on the lexer's tokens, so a ";" inside a literal or a comment ends nothing, and it hands over
 * one statement before it reads the next.
 */
#include "platform/db/Session.h"

#include "platform/db/SqlLexer.h"

namespace quira::db {

std::int64_t Session::execute(const QString& sql, const BindList& binds)
{
    auto st = prepare(sql);
    for (const auto& [name, value] : binds)
        st->bind(name, value);
    while (st->step()) {
    }
    return st->rowsAffected();
}

Value Session::queryValue(const QString& sql, const BindList& binds)
{
    auto st = prepare(sql);
    for (const auto& [name, value] : binds)
        st->bind(name, value);
    if (st->step() && st->columnCount() > 0)
        return st->column(0);
    return Value::null();
}

void forEachScriptStatement(const QString& script, const std::function<void(const QString&)>& run)
{
    const std::vector<Token> tokens = tokenize(script);
    QString current;
    bool blockMode = false;
    QStringList firstWords;
    auto flush = [&] {
        const QString stmt = current.trimmed();
        current.clear();
        blockMode = false;
        firstWords.clear();
        if (!stmt.isEmpty())
            run(stmt);
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == TokenKind::Identifier && firstWords.size() < 5) {
            firstWords << t.text.toUpper();
            const QString& f = firstWords.first();
            if (firstWords.size() == 1)
                blockMode = f == QLatin1String("BEGIN") || f == QLatin1String("DECLARE");
            // The second word can take back what BEGIN suggested: "BEGIN IMMEDIATE;" ends at its
            // ";", while "BEGIN DELETE ..." stays a block up to the "/".
            if (firstWords.size() == 2 && f == QLatin1String("BEGIN"))
                blockMode = !QStringList{"TRANSACTION", "DEFERRED", "IMMEDIATE", "EXCLUSIVE"}.contains(firstWords[1]);
            // The object type may come late: in "CREATE OR REPLACE PACKAGE" it is the fourth word,
            // which the window of five words still covers.
            if (f == QLatin1String("CREATE")) {
                const QString k = firstWords.last();
                if (k == QLatin1String("TRIGGER") || k == QLatin1String("FUNCTION") || k == QLatin1String("PROCEDURE")
                    || k == QLatin1String("PACKAGE"))
                    blockMode = true;
            }
        }
        if (!blockMode && t.kind == TokenKind::Operator && t.text == QLatin1String(";")) {
            flush();
            continue;
        }
        // Inside a block a "/" ends the statement only when it stands alone on its line, so "A /
        // B" remains a division.
        if (blockMode && t.kind == TokenKind::Operator && t.text == QLatin1String("/")) {
            const bool lineStart = i == 0 || (tokens[i - 1].kind == TokenKind::Whitespace && tokens[i - 1].text.contains(u'\n'));
            const bool lineEnd = i + 1 == tokens.size() || (tokens[i + 1].kind == TokenKind::Whitespace && tokens[i + 1].text.contains(u'\n'));
            if (lineStart && lineEnd) {
                flush();
                continue;
            }
        }
        if (firstWords.isEmpty() && (t.kind == TokenKind::Whitespace || t.kind == TokenKind::LineComment || t.kind == TokenKind::BlockComment))
            continue;
        current += t.text;
    }
    flush();
}

} // namespace quira::db
