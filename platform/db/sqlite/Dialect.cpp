/*
 * Translates Oracle SQL into the text that the embedded SQLite engine or the Postgres server runs.
 * A statement is cut into a flat vector of tokens, and a fixed chain of passes edits that vector
 * in place; operands are found by scanning the neighbouring tokens, as there is no syntax tree.
 * Later passes look for what earlier ones wrote, so their order is part of the logic. The last
 * step joins the tokens, numbers the parameters and hands back what was learnt about the result
 * columns. The small functions at the end build the flat names that the rewriting and the index
 * statements share.
 */
#include "platform/db/sqlite/Dialect.h"

#include "platform/db/Engine.h"
#include "platform/db/SqlLexer.h"
#include "platform/db/sqlite/DayCount.h"

#include <QRegularExpression>

#include <algorithm>
#include <unordered_map>

namespace quira::db::sqlite {

namespace {

// Decides whether the first part of a dotted chain is a schema: QUIRA.T is rewritten as an object
// of a schema, while P.NOME is left alone as an alias and its column. The entries are in capitals
// because partName and the callers fold unquoted names to capitals before they look here.
const QSet<QString>& productSchemas()
{
    static const QSet<QString> s = {"QUIRA", "QUIRA_FIN", "QUIRA_FIS", "QUIRA_MAT", "QUIRA_VEN", "QUIRA_RH",
                                    "QUIRA_GER", "QUIRA_PCP", "QUIRA_PEC", "QUIRA_COOP", "QUIRA_ACAD", "QUIRA_NFE"};
    return s;
}

// Words that never end an operand: an operator scan that meets one stops there.
const QSet<QString>& clauseWords()
{
    // The set also guards aliases. In FROM T WHERE, the word WHERE is not taken for the alias of T
    // because it is listed here.
    static const QSet<QString> s = {"SELECT", "WHERE",  "AND",      "OR",     "NOT",     "THEN",   "ELSE",   "WHEN",
                                    "CASE",   "ON",     "BY",       "SET",    "VALUES",  "IN",     "IS",     "LIKE",
                                    "BETWEEN", "AS",    "FROM",     "RETURN", "DISTINCT", "HAVING", "ALL",   "ANY",
                                    "SOME",   "EXISTS", "UNION",    "INTERSECT", "MINUS", "EXCEPT", "JOIN",  "USING",
                                    "INTO",   "ESCAPE", "OVER",     "PARTITION", "ORDER", "GROUP",  "LIMIT", "COLLATE",
                                    "WITH",   "INNER",  "LEFT",     "RIGHT",  "FULL",    "OUTER",  "CROSS",  "UPDATE",
                                    "DELETE", "INSERT", "ASC",      "DESC",   "NULLS",   "FIRST",  "LAST",   "UNIQUE"};
    return s;
}

// A token knows nothing of its place in the source. Passes address tokens by their index in the
// vector, so after a splice or an insert an index holds only for the tokens in front of the edit.
struct Tok {
    TokenKind kind;
    QString text;
};
using Toks = std::vector<Tok>;

bool isTrivia(const Tok& t)
{
    return t.kind == TokenKind::Whitespace || t.kind == TokenKind::LineComment || t.kind == TokenKind::BlockComment;
}
bool isOp(const Tok& t, const char* op) { return t.kind == TokenKind::Operator && t.text == QLatin1String(op); }
// A quoted identifier does not match, so a column written "ORDER" is not mistaken for the keyword.
bool isWord(const Tok& t, const char* w)
{
    return t.kind == TokenKind::Identifier && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}
bool isName(const Tok& t) { return t.kind == TokenKind::Identifier || t.kind == TokenKind::QuotedIdent; }
bool isClauseWord(const Tok& t) { return t.kind == TokenKind::Identifier && clauseWords().contains(t.text.toUpper()); }
// The name a part of a dotted chain stands for: unquoted in upper case, quoted as written.
QString partName(const Tok& t)
{
    return t.kind == TokenKind::QuotedIdent ? t.text.mid(1, t.text.size() - 2) : t.text.toUpper();
}

// The text is not cut into tokens again. word("TIMESTAMP(0)") is a single token, and the scans
// that count brackets do not see the pair inside it.
Tok word(const QString& s) { return {TokenKind::Identifier, s}; }
Tok op(const QString& s) { return {TokenKind::Operator, s}; }
Tok space() { return {TokenKind::Whitespace, QStringLiteral(" ")}; }

// Serves one statement, once: the passes use up the tokens and fill the lists that output()
// returns. The catalog is held by reference and has to outlive the object, which rewriteSql
// ensures by running a temporary within one expression.
class Rewriter {
public:
    Rewriter(const QString& sql, const DialectCatalog& catalog) : sql_(sql), catalog_(catalog)
    {
        for (const Token& t : tokenize(sql))
            t_.push_back({t.kind, t.text});
    }

    // The types go first because they are recognised by their Oracle names and by the column name
    // before them. The refusal of (+) comes ahead of the operator passes, which would otherwise
    // fail on its '+' with a message about a missing operand.
    Rewritten run()
    {
        if (pg()) {
            ddlTypes();
            castTypes();
        }
        rejectOldOuterJoins();
        // Headings are taken while the items still read as they were written: SELECT SYSDATE must
        // be headed SYSDATE, not QUIRA_SYSDATE().
        analyseSelectList();
        // This comes ahead of the conversions, so that '' is seen there as a NULL and not as a
        // text to convert.
        emptyTextsAreNull();
        if (pg())
            argumentsTypedByTheFirst();
        decodes();
        resolveNames();
        rownumLimits();
        deleteWithoutFrom();
        // Divisions come before concatenations. Once A / B is a call or a bracketed group it
        // counts as one operand, and concatenations has to step over +, - and * alone.
        divisions();
        concatenations();
        implicitConversions();
        nullOrdering();
        aliasSelectList();
        // TRIM is renamed only now, because implicitConversions finds the text functions by their
        // Oracle names.
        if (pg()) {
            trims();
            derivedTableAliases();
        }
        return output();
    }

private:
    bool pg() const { return catalog_.target == DialectTarget::Postgres; }

    // --- the server's back end ------------------------------------------------------------

    // One DDL source: the declared Oracle types become the server's own; an index lives in its
    // table's schema, so its name is written without one.
    void ddlTypes()
    {
        // The words come from the original text and end at the first token that is not an unquoted
        // name, so CREATE INDEX QUIRA.IX yields CREATE, INDEX and QUIRA. The size has to be tested
        // before a word is read.
        const QStringList w = leadingWords(sql_, 4);
        if (w.size() >= 3 && w[0] == QLatin1String("CREATE") && (w[1] == QLatin1String("INDEX") || (w[1] == QLatin1String("UNIQUE") && w[2] == QLatin1String("INDEX")))) {
            int at = next(-1);
            while (at >= 0 && !isWord(t_[at], "INDEX"))
                at = next(at);
            // CREATE INDEX QUIRA.IX_A ON ... is written as CREATE INDEX IX_A ON .... The splice
            // removes two tokens, the schema and its dot; a name without a schema stays as it is.
            const int name = next(at);
            if (name >= 0 && name + 2 < size() && isOp(t_[name + 1], ".") && isName(t_[name + 2]))
                splice(name, name + 1, {});
            return;
        }
        const bool table = w.size() >= 2 && (w[0] == QLatin1String("CREATE") || w[0] == QLatin1String("ALTER"))
            && (w[1] == QLatin1String("TABLE") || (w.size() >= 4 && w[1] == QLatin1String("GLOBAL") && w[3] == QLatin1String("TABLE")));
        if (!table)
            return;
        for (int i = 0; i < size(); ++i) {
            if (t_[i].kind != TokenKind::Identifier || (i > 0 && isOp(t_[i - 1], ".")))
                continue;
            // In (DATE DATE, the first word follows a bracket and is taken for the column's name,
            // the second follows a name and is taken for its type. Words after a comma are column
            // names for the same reason.
            const int p = prev(i);
            // A type follows a column's name (or MODIFY/ADD's column).
            if (p < 0 || !(isName(t_[p]) && !isClauseWord(t_[p])))
                continue;
            serverType(i);
        }
    }

    // An Oracle column type at token i in the server's words.
    void serverType(int i)
    {
        // A word that is no known type falls through all the branches unchanged. That is what
        // allows ddlTypes to offer any word that stands behind a name.
        const QString ty = t_[i].text.toUpper();
        const int open = next(i);
        const bool sized = open >= 0 && isOp(t_[open], "(");
        if (ty == QLatin1String("VARCHAR2") || ty == QLatin1String("NVARCHAR2") || ty == QLatin1String("VARCHAR")
            || ty == QLatin1String("CHAR") || ty == QLatin1String("NCHAR")) {
            if (sized) {
                // VARCHAR2(40 BYTE) / (40 CHAR): the server counts characters.
                const int close = matchForward(open);
                // The unit is blanked and not erased, so that i, open and close keep pointing at
                // the same tokens.
                for (int k = open + 1; k < close; ++k)
                    if (isWord(t_[k], "BYTE") || isWord(t_[k], "CHAR"))
                        t_[k] = space();
            }
            // CHAR and NCHAR give CHAR. NVARCHAR2 starts with N but ends in 2, so it gives
            // VARCHAR, as VARCHAR and VARCHAR2 do.
            t_[i] = word(ty.startsWith(u'N') || ty == QLatin1String("CHAR") ? (ty.endsWith(QLatin1String("CHAR")) ? QStringLiteral("CHAR") : QStringLiteral("VARCHAR")) : QStringLiteral("VARCHAR"));
        } else if (ty == QLatin1String("NUMBER") || ty == QLatin1String("DECIMAL") || ty == QLatin1String("NUMERIC")) {
            // Only the word changes; the brackets behind it stay, so NUMBER(12,2) becomes
            // NUMERIC(12,2).
            t_[i] = word(QStringLiteral("NUMERIC"));
        } else if (ty == QLatin1String("INTEGER") || ty == QLatin1String("INT") || ty == QLatin1String("SMALLINT")) {
            // Oracle's INTEGER reaches well past 32 bits, which is all the server's own INTEGER
            // has.
            t_[i] = word(QStringLiteral("BIGINT"));
        } else if (ty == QLatin1String("REAL") || ty == QLatin1String("FLOAT") || ty == QLatin1String("DOUBLE")) {
            // DOUBLE PRECISION takes no size, so the brackets of FLOAT(126) have to go with the
            // word.
            if (ty == QLatin1String("FLOAT") && sized)
                splice(open, matchForward(open), {});
            t_[i] = word(QStringLiteral("DOUBLE PRECISION"));
        } else if (ty == QLatin1String("DATE")) {
            // An Oracle DATE carries the time to the second, which the server's DATE would cut
            // off.
            t_[i] = word(QStringLiteral("TIMESTAMP(0)"));
        } else if (ty == QLatin1String("BLOB") || ty == QLatin1String("RAW") || ty == QLatin1String("LONG")) {
            // BYTEA and TEXT take no length: RAW(16) becomes BYTEA.
            if (sized)
                splice(open, matchForward(open), {});
            t_[i] = word(ty == QLatin1String("LONG") ? QStringLiteral("TEXT") : QStringLiteral("BYTEA"));
        } else if (ty == QLatin1String("CLOB") || ty == QLatin1String("NCLOB")) {
            t_[i] = word(QStringLiteral("TEXT"));
        }
    }

    // CAST(x AS type) names an Oracle type as a column does.
    void castTypes()
    {
        for (int i = 0; i < size(); ++i) {
            const int open = next(i);
            if (!isWord(t_[i], "CAST") || open < 0 || !isOp(t_[open], "("))
                continue;
            const int close = matchForward(open);
            int as = -1;
            for (int k = open + 1; k < close; ++k) {
                // Jumping over nested brackets keeps the AS of an inner CAST out. In CAST(CAST(A
                // AS DATE) AS VARCHAR2(10)) the outer call finds the second AS, and the inner one
                // gets its own turn when i reaches it.
                if (isOp(t_[k], "("))
                    k = matchForward(k);
                else if (isWord(t_[k], "AS"))
                    as = k;
            }
            const int ty = as >= 0 ? next(as) : -1;
            if (ty >= 0 && ty < close && t_[ty].kind == TokenKind::Identifier)
                serverType(ty);
        }
    }

    // The server wants a name for every derived table; Oracle does not.
    void derivedTableAliases()
    {
        int n = 0;
        for (int i = 0; i < size(); ++i) {
            if (!isOp(t_[i], "("))
                continue;
            const int p = prev(i);
            const int f = next(i);
            if (p < 0 || f < 0 || !(isWord(t_[p], "FROM") || isWord(t_[p], "JOIN")) || !(isWord(t_[f], "SELECT") || isWord(t_[f], "WITH")))
                continue;
            const int close = matchForward(i);
            const int a = next(close);
            // FROM (SELECT ...) X keeps its X, while FROM (SELECT ...) WHERE has a clause word
            // there and gets QUIRA_DERIVED_1.
            if (a >= 0 && (isWord(t_[a], "AS") || (isName(t_[a]) && !isClauseWord(t_[a]) && !isWord(t_[a], "LIMIT"))))
                continue;
            // The name goes behind the closing bracket, beyond i, so derived tables nested inside
            // are still visited and take the next numbers.
            insertAt(close + 1, {space(), word(QStringLiteral("QUIRA_DERIVED_%1").arg(++n))});
        }
    }

    // The server's TRIM keeps an empty text; Oracle's gives NULL.
    void trims()
    {
        for (int i = 0; i < size(); ++i) {
            if (!isWord(t_[i], "TRIM") || (i > 0 && isOp(t_[i - 1], ".")))
                continue;
            const int open = next(i);
            if (open < 0 || !isOp(t_[open], "("))
                continue;
            const int close = matchForward(open);
            // TRIM(BOTH ' ' FROM A) has keywords between its operands, which an ordinary function
            // call cannot carry, so this form stays with the server's own TRIM.
            bool plain = true;
            for (int k = open + 1; k < close; ++k)
                if (isWord(t_[k], "FROM") || isWord(t_[k], "BOTH") || isWord(t_[k], "LEADING") || isWord(t_[k], "TRAILING"))
                    plain = false;
            if (plain)
                t_[i] = word(QStringLiteral("QUIRA_TRIM"));
        }
    }

    // The exception carries the statement as it was passed in. The operand scans use it too for
    // text they cannot read; implicitConversions catches it there and leaves the operator alone,
    // while in the other passes it ends the rewriting.
    [[noreturn]] void fail(const QString& what) const { throw EDatabaseError(what, sql_); }

    int size() const { return int(t_.size()); }
    // next and prev step over blanks and comments and give -1 at the end. next(-1) is the first
    // token of the statement and prev(size()) the last, so a -1 has to be tested before it is
    // passed on: the scan would start again from the front.
    int next(int i) const
    {
        for (++i; i < size(); ++i)
            if (!isTrivia(t_[i]))
                return i;
        return -1;
    }
    int prev(int i) const
    {
        for (--i; i >= 0; --i)
            if (!isTrivia(t_[i]))
                return i;
        return -1;
    }
    bool opAt(int i, const char* o) const { return i >= 0 && i < size() && isOp(t_[i], o); }
    bool wordAt(int i, const char* w) const { return i >= 0 && i < size() && isWord(t_[i], w); }

    // Has to start on the '(' itself. Depth is then 1 after the first step, and the partner is
    // where it falls back to 0: in (A (B) C) the inner pair takes it to 2 and back to 1 only. A
    // bracket inside a text or a comment is part of that token and does not count.
    int matchForward(int i) const
    {
        int depth = 0;
        for (int j = i; j < size(); ++j) {
            if (isOp(t_[j], "("))
                ++depth;
            else if (isOp(t_[j], ")") && --depth == 0)
                return j;
        }
        fail(QStringLiteral("Unbalanced parentheses in the statement"));
    }
    int matchBackward(int i) const
    {
        int depth = 0;
        for (int j = i; j >= 0; --j) {
            if (isOp(t_[j], ")"))
                ++depth;
            else if (isOp(t_[j], "(") && --depth == 0)
                return j;
        }
        fail(QStringLiteral("Unbalanced parentheses in the statement"));
    }
    // CASE and END nest as brackets do. In CASE WHEN A = 1 THEN CASE ... END ELSE 0 END the first
    // END brings the depth from 2 to 1, and the second is the one returned.
    int caseEndForward(int i) const
    {
        int depth = 0;
        for (int j = i; j < size(); ++j) {
            if (isWord(t_[j], "CASE"))
                ++depth;
            else if (isWord(t_[j], "END") && --depth == 0)
                return j;
        }
        fail(QStringLiteral("CASE without END in the statement"));
    }
    int caseStartBackward(int i) const
    {
        int depth = 0;
        for (int j = i; j >= 0; --j) {
            if (isWord(t_[j], "END"))
                ++depth;
            else if (isWord(t_[j], "CASE") && --depth == 0)
                return j;
        }
        fail(QStringLiteral("END without CASE in the statement"));
    }

    // Tells an operator with something on its left from a sign. In A - 1 the token before '-' ends
    // an operand; in (- 1) it is a bracket that opens, and '-' belongs to the number.
    bool isOperandEnd(int i) const
    {
        if (i < 0)
            return false;
        const Tok& t = t_[i];
        switch (t.kind) {
        case TokenKind::Identifier:
            // END and NULL are words that complete a value. SELECT is not, so the '-' in SELECT -1
            // is a sign.
            return isWord(t, "END") || isWord(t, "NULL") || !isClauseWord(t);
        case TokenKind::QuotedIdent:
        case TokenKind::Number:
        case TokenKind::String:
        case TokenKind::Parameter:
            return true;
        case TokenKind::Operator:
            return t.text == QLatin1String(")");
        default:
            return false;
        }
    }

    // Dotted chains are written without blanks around the dots.
    int chainStartBackward(int i) const
    {
        // A step is two tokens, a name and its dot, so the names of a chain lie at even distances
        // from its start. The loops that collect the parts with k += 2 rely on this.
        while (i >= 2 && isOp(t_[i - 1], ".") && isName(t_[i - 2]))
            i -= 2;
        return i;
    }
    int chainEndForward(int i) const
    {
        // A star may close the chain, so P.* is one chain of three tokens.
        while (i + 2 < size() && isOp(t_[i + 1], ".") && (isName(t_[i + 2]) || isOp(t_[i + 2], "*")))
            i += 2;
        return i;
    }

    int primaryStartBackward(int end) const
    {
        if (end < 0)
            fail(QStringLiteral("An operator lacks its left operand"));
        const Tok& t = t_[end];
        if (isOp(t, ")")) {
            const int open = matchBackward(end);
            // What stands before the bracket decides. In P.F(1) it is a name, so the operand
            // starts at P; in IN (1) or + (A) it is a clause word or an operator, so the operand
            // starts at the bracket.
            const int p = prev(open);
            // SUM(V) OVER (ORDER BY D) is one operand. Before OVER stands the bracket that closes
            // the call, and the search starts again from there to reach SUM.
            if (p >= 0 && isWord(t_[p], "OVER")) {
                const int q = prev(p);
                if (q >= 0 && isOp(t_[q], ")"))
                    return primaryStartBackward(q);
            }
            if (p >= 0 && isName(t_[p]) && !isClauseWord(t_[p]))
                return chainStartBackward(p);
            return open;
        }
        if (isWord(t, "END"))
            return caseStartBackward(end);
        if (isName(t))
            return chainStartBackward(end);
        if (t.kind == TokenKind::Number || t.kind == TokenKind::String || t.kind == TokenKind::Parameter)
            return end;
        fail(QStringLiteral("An operator lacks its left operand near '%1'").arg(t.text));
    }

    // The mirror of primaryStartBackward. A sign is no operand here and leads to a failure, so
    // callers step over a leading - or + first and put it back into the range they cut out.
    int primaryEndForward(int start) const
    {
        if (start < 0)
            fail(QStringLiteral("An operator lacks its right operand"));
        const Tok& t = t_[start];
        if (isOp(t, "("))
            return matchForward(start);
        if (isWord(t, "CASE"))
            return caseEndForward(start);
        if (isName(t)) {
            int e = chainEndForward(start);
            // Blanks are skipped, so F (1) is a call just as F(1) is.
            const int n = next(e);
            if (n >= 0 && isOp(t_[n], "(")) {
                e = matchForward(n);
                const int o = next(e);
                if (o >= 0 && isWord(t_[o], "OVER")) {
                    const int w = next(o);
                    if (w >= 0 && isOp(t_[w], "("))
                        e = matchForward(w);
                }
            }
            return e;
        }
        if (t.kind == TokenKind::Number || t.kind == TokenKind::String || t.kind == TokenKind::Parameter)
            return start;
        fail(QStringLiteral("An operator lacks its right operand near '%1'").arg(t.text));
    }

    // Both ends are included, and an empty range has its last index one below its first. The
    // result is a copy and stays good after the tokens it came from are replaced.
    Toks slice(int from, int to) const { return Toks(t_.begin() + from, t_.begin() + to + 1); }
    // Both caches hold token indices, which this shifts, so they are emptied and rebuilt when next
    // asked for. Code that writes to t_ directly may swap one token for another, but must not add
    // or remove any, or the caches would go stale.
    void splice(int from, int to, const Toks& with)
    {
        blockCache_.clear();
        blockOf_.clear();
        t_.erase(t_.begin() + from, t_.begin() + to + 1);
        t_.insert(t_.begin() + from, with.begin(), with.end());
    }
    // The new tokens go in front of the one at `at`; with at equal to size() they are appended.
    void insertAt(int at, const Toks& with)
    {
        blockCache_.clear();
        blockOf_.clear();
        t_.insert(t_.begin() + at, with.begin(), with.end());
    }

    // Only builds the tokens; the caller puts them in place. With no arguments the brackets are
    // still written, which is how USER becomes QUIRA_USER().
    Toks call(const QString& fn, const std::vector<Toks>& args) const
    {
        Toks out{word(fn), op(QStringLiteral("("))};
        for (size_t k = 0; k < args.size(); ++k) {
            if (k)
                out.push_back(op(QStringLiteral(",")));
            out.insert(out.end(), args[k].begin(), args[k].end());
        }
        out.push_back(op(QStringLiteral(")")));
        return out;
    }

    // --- passes ---------------------------------------------------------------------------

    void rejectOldOuterJoins() const
    {
        for (int i = 0; i < size(); ++i) {
            if (!isOp(t_[i], "("))
                continue;
            // Looking with next means that ( + ) with blanks or a comment inside is refused as
            // well.
            const int a = next(i);
            const int b = a < 0 ? -1 : next(a);
            if (a >= 0 && b >= 0 && isOp(t_[a], "+") && isOp(t_[b], ")"))
                fail(QStringLiteral("Old-style outer joins \"(+)\" are not supported; write the join as LEFT JOIN ... ON"));
        }
    }

    void emptyTextsAreNull()
    {
        // Oracle treats an empty text as NULL, so NOME = '' becomes NOME = NULL and matches no row
        // there or here. Each token is swapped in place, so no index moves.
        for (Tok& t : t_)
            if (t.kind == TokenKind::String && t.text == QLatin1String("''"))
                t = word(QStringLiteral("NULL"));
    }

    // A catalog without this callback knows no routines, and chains that name one are then read as
    // tables or columns.
    bool isRoutine(const QString& name) const { return catalog_.isRoutine && catalog_.isRoutine(name); }

    // The arguments of the call whose '(' is at `open`, each as its first and last token.
    std::vector<std::pair<int, int>> callArguments(int open) const
    {
        // The cuts are made at commas outside nested brackets, and blanks stay in the ranges: in
        // F(A, B) the second one starts on the blank. A call with nothing in its brackets gives
        // one empty range, not an empty list.
        std::vector<std::pair<int, int>> args;
        const int close = matchForward(open);
        int depth = 0;
        int from = open + 1;
        for (int j = open + 1; j < close; ++j) {
            if (isOp(t_[j], "("))
                ++depth;
            else if (isOp(t_[j], ")"))
                --depth;
            else if (depth == 0 && isOp(t_[j], ",")) {
                args.emplace_back(from, j - 1);
                from = j + 1;
            }
        }
        args.emplace_back(from, close - 1);
        return args;
    }

    // Whether evaluating [from, to] again gives the same value: no sequences, clock, subqueries or
    // server routines in it.
    bool repeatable(int from, int to) const
    {
        // The test goes by words and not by structure, so a SELECT anywhere in the range is enough
        // to refuse it.
        static const QSet<QString> moving = {"NEXTVAL", "CURRVAL", "SYSDATE", "SYSTIMESTAMP", "ROWNUM", "SELECT", "RANDOM", "DBMS_RANDOM"};
        for (int j = from; j <= to; ++j) {
            if (t_[j].kind != TokenKind::Identifier && t_[j].kind != TokenKind::QuotedIdent)
                continue;
            if (t_[j].kind == TokenKind::Identifier && moving.contains(t_[j].text.toUpper()))
                return false;
            // A dotted name with a bracket behind it, or one the catalog knows as a routine, may
            // change between evaluations or have effects of its own. A plain call such as UPPER(A)
            // has no dot and passes.
            if (j + 1 <= to && isOp(t_[j + 1], ".")) {
                const int e = chainEndForward(j);
                QStringList parts;
                for (int k = j; k <= e; k += 2)
                    parts << (isOp(t_[k], "*") ? QStringLiteral("*") : partName(t_[k]));
                const int after = next(e);
                if ((after >= 0 && after <= to && isOp(t_[after], "(")) || isRoutine(parts.join(u'.')))
                    return false;
                j = e;
            }
        }
        return true;
    }

    // Oracle's DECODE evaluates a result only when its search matches, so a branch that would fail
    // on this row never runs; SQLite evaluates every argument of a function first. DECODE becomes
    // CASE WHEN QUIRA_DECODE_MATCH(expr, search) THEN result ... ELSE default END, which keeps the
    // comparison (NULL matches NULL, numeric or text as the expression is). The expression is then
    // evaluated once per search, so a DECODE whose expression could change between evaluations
    // stays a function.
    void decodes()
    {
        for (int i = 0; i < size(); ++i) {
            if (!isWord(t_[i], "DECODE") || (i > 0 && isOp(t_[i - 1], ".")))
                continue;
            const int open = next(i);
            if (open < 0 || !isOp(t_[open], "("))
                continue;
            const std::vector<std::pair<int, int>> args = callArguments(open);
            // The expression is written once for each search, and the first search again in every
            // later match. With up to four arguments there is a single search, so only from five
            // on does the first search have to be repeatable too.
            if (args.size() < 3 || !repeatable(args[0].first, args[0].second)
                || (args.size() > 4 && !repeatable(args[1].first, args[1].second)))
                continue;
            const Toks expr = slice(args[0].first, args[0].second);
            // Later searches compare in the type of the first one, so it goes with them.
            const Toks firstSearch = slice(args[1].first, args[1].second);
            Toks with{word(QStringLiteral("CASE"))};
            // Pairs are read while a search still has a result behind it. DECODE(A, 1, 'X', 2,
            // 'Y', 'Z') has six arguments: k is 1, then 3, and stops at 5, which is the default.
            // With five arguments k also stops at 5, but nothing is left, so no ELSE is written
            // and CASE gives NULL, as DECODE does.
            size_t k = 1;
            for (; k + 1 < args.size(); k += 2) {
                std::vector<Toks> matchArgs{expr, slice(args[k].first, args[k].second)};
                if (k > 1)
                    matchArgs.push_back(firstSearch);
                Toks search = call(QStringLiteral("QUIRA_DECODE_MATCH"), matchArgs);
                if (pg()) {
                    // The server compares in the expression's type and matches NULL with NULL itself.
                    search = {op(QStringLiteral("(")), op(QStringLiteral("("))};
                    search.insert(search.end(), matchArgs[0].begin(), matchArgs[0].end());
                    // The brackets have to be operator tokens, since the scans count them; the
                    // phrase with blanks around it goes in as one word. DECODE(A, 1, ...) thus
                    // tests ((A) IS NOT DISTINCT FROM (1)).
                    for (const char* w : {")", " IS NOT DISTINCT FROM ", "("})
                        search.push_back(QLatin1String(w).startsWith(u' ') ? word(QString::fromLatin1(w)) : op(QString::fromLatin1(w)));
                    search.insert(search.end(), matchArgs[1].begin(), matchArgs[1].end());
                    search.push_back(op(QStringLiteral(")")));
                    search.push_back(op(QStringLiteral(")")));
                }
                with.push_back(space());
                with.push_back(word(QStringLiteral("WHEN")));
                with.push_back(space());
                with.insert(with.end(), search.begin(), search.end());
                with.push_back(space());
                with.push_back(word(QStringLiteral("THEN")));
                with.push_back(space());
                const Toks result = slice(args[k + 1].first, args[k + 1].second);
                with.insert(with.end(), result.begin(), result.end());
            }
            if (k < args.size()) {
                with.push_back(space());
                with.push_back(word(QStringLiteral("ELSE")));
                with.push_back(space());
                const Toks otherwise = slice(args[k].first, args[k].second);
                with.insert(with.end(), otherwise.begin(), otherwise.end());
            }
            with.push_back(space());
            with.push_back(word(QStringLiteral("END")));
            // i now stands on the CASE, and the loop goes on into the new text, so a DECODE nested
            // in an argument is rewritten in each place it was copied to.
            splice(i, matchForward(open), with);
        }
    }


    // --- functions whose first argument types the others ---------------------------------

    // The kind of value the expression [from, to] gives, as far as its words tell (NotFound: no
    // telling).
    ColumnKind expressionKind(int from, int to, int depth = 0) const
    {
        // Nested brackets, subqueries and functions that pass on their first argument's kind each
        // add one level; beyond eight the answer is NotFound.
        if (from < 0 || to < from || depth > 8)
            return ColumnKind::NotFound;
        ColumnKind kind;
        bool computed = false;
        switch (classify(from, to, kind, &computed)) {
        case Operand::Text: return ColumnKind::Text;
        case Operand::Number: return ColumnKind::Number;
        case Operand::Column:
            return !computed && (kind == ColumnKind::Text || kind == ColumnKind::Number || kind == ColumnKind::Date) ? kind
                                                                                                                     : ColumnKind::NotFound;
        case Operand::Param:
        case Operand::Null: return ColumnKind::NotFound;
        case Operand::Other: break;
        }
        if (isDateExpr(from, to))
            return ColumnKind::Date;
        // a || b at the top level
        for (int j = from, d = 0; j <= to; ++j) {
            // argumentsTypedByTheFirst asks before concatenations has run, so a joined text still
            // shows its || here. One inside brackets says nothing about the whole and is passed
            // over.
            if (isOp(t_[j], "("))
                ++d;
            else if (isOp(t_[j], ")"))
                --d;
            else if (d == 0 && isOp(t_[j], "||"))
                return ColumnKind::Text;
        }
        // Comparing with `to` makes sure that the bracket holds the whole expression. (A) + (B)
        // also starts with one, but it closes too early.
        if (isOp(t_[from], "(") && matchForward(from) == to) {
            const int first = next(from);
            if (first >= 0 && isWord(t_[first], "SELECT")) {
                // A scalar subquery gives its one column.
                const std::vector<SelectItem> items = selectItemsAt(first);
                if (items.size() != 1 || items[0].to < 0)
                    return ColumnKind::NotFound;
                const SelectItem& it = items[0];
                // The alias is no part of the expression. For A + 1 AS N the item ends on N, the
                // token before it is AS, and the one before that is the 1 where the expression
                // ends; without AS, one step back is enough.
                const int end = hasAlias(it) ? (isWord(t_[prev(it.to)], "AS") ? prev(prev(it.to)) : prev(it.to)) : it.to;
                return expressionKind(it.from, end, depth + 1);
            }
            return expressionKind(first, prev(to), depth + 1);
        }
        if (t_[from].kind != TokenKind::Identifier || (from + 1 <= to && isOp(t_[from + 1], ".")))
            return ColumnKind::NotFound;
        const int open = next(from);
        // Only a call that fills the whole range tells its kind: UPPER(A) does, LENGTH(A) + 1 does
        // not.
        if (open < 0 || !isOp(t_[open], "(") || matchForward(open) != to)
            return ColumnKind::NotFound;
        static const QSet<QString> texts = {"TO_CHAR", "SUBSTR", "UPPER", "LOWER", "TRIM", "LTRIM", "RTRIM", "LPAD", "RPAD",
                                            "REPLACE", "TRANSLATE", "INITCAP", "CHR", "CONCAT", "QUIRA_TEXT"};
        static const QSet<QString> numbers = {"TO_NUMBER", "LENGTH", "INSTR", "COUNT", "ABS", "MOD", "SIGN", "FLOOR", "CEIL",
                                              "SUM", "AVG", "QUIRA_NUMBER_ARG"};
        // These give back what they are given: TRUNC of a date column is a date, and TRUNC of a
        // number column a number.
        static const QSet<QString> likeTheirFirst = {"MAX", "MIN", "NVL", "COALESCE", "GREATEST", "LEAST", "ROUND", "TRUNC"};
        const QString fn = t_[from].text.toUpper();
        if (texts.contains(fn))
            return ColumnKind::Text;
        if (numbers.contains(fn))
            return ColumnKind::Number;
        if (likeTheirFirst.contains(fn)) {
            const std::vector<std::pair<int, int>> args = trimmedArguments(open);
            if (!args.empty())
                return expressionKind(args[0].first, args[0].second, depth + 1);
        }
        return ColumnKind::NotFound;
    }

    // Takes the blanks off the ranges of callArguments and drops those that hold nothing else.
    // NVL() therefore gives an empty list, and the position in the list is the position in the
    // call only while no argument is missing.
    std::vector<std::pair<int, int>> trimmedArguments(int open) const
    {
        std::vector<std::pair<int, int>> args;
        for (auto [a, b] : callArguments(open)) {
            if (isTrivia(t_[a]))
                a = next(a);
            if (b >= 0 && isTrivia(t_[b]))
                b = prev(b);
            if (a >= 0 && b >= a)
                args.emplace_back(a, b);
        }
        return args;
    }

    // Oracle converts the later arguments of NVL, NVL2, COALESCE, GREATEST, LEAST and DECODE's
    // results to the kind of the first (NVL(text, number) is a text); the server finds no function
    // for kinds that differ. The arguments get the conversion Oracle makes; NVL of a number or a
    // date is the server's COALESCE, which settles on the widest number itself.
    void argumentsTypedByTheFirst()
    {
        if (!isDataStatement())
            return;
        // Going backwards settles the inner calls first. In NVL(NVL(A, 0), 'X') the inner one has
        // the higher index, and the tokens added there do not move the outer call, whose arguments
        // are read afterwards.
        for (int i = size() - 1; i >= 0; --i) {
            if (t_[i].kind != TokenKind::Identifier || (i > 0 && isOp(t_[i - 1], ".")))
                continue;
            const QString fn = t_[i].text.toUpper();
            const bool decode = fn == QLatin1String("DECODE");
            if (!decode && fn != QLatin1String("NVL") && fn != QLatin1String("NVL2") && fn != QLatin1String("COALESCE")
                && fn != QLatin1String("GREATEST") && fn != QLatin1String("LEAST"))
                continue;
            const int open = next(i);
            if (open < 0 || !isOp(t_[open], "("))
                continue;
            const std::vector<std::pair<int, int>> args = trimmedArguments(open);
            // The arguments that take the kind of the one that leads them.
            const size_t lead = fn == QLatin1String("NVL2") ? 1 : decode ? 2 : 0;
            if (args.size() < lead + 2)
                continue;
            std::vector<size_t> led;
            if (decode) {
                // In DECODE(E, 1, A, 2, B, C) the results are the arguments 2, 4 and 5. Number 2
                // leads, 4 comes from the steps of two, and 5 is the default, which exists when
                // the count is even.
                for (size_t k = 4; k < args.size(); k += 2)
                    led.push_back(k);
                if (args.size() % 2 == 0)
                    led.push_back(args.size() - 1);
            } else {
                for (size_t k = lead + 1; k < args.size(); ++k)
                    led.push_back(k);
            }
            if (led.empty())
                continue;
            ColumnKind target = expressionKind(args[lead].first, args[lead].second);
            ColumnKind leadKind;
            // A bound value leading a number or a date (NVL(:EMPRESA, 0)) is read as one, as
            // Oracle converts a bound text there: the server would take it for a text when the
            // statement compares it with a text elsewhere.
            const bool boundLead = target == ColumnKind::NotFound
                && classify(args[lead].first, args[lead].second, leadKind) == Operand::Param;
            if (boundLead) {
                // Only a number or a date among the other arguments gives the bound value a kind.
                // If they are all texts or unknown, target stays NotFound and the call is left as
                // written.
                for (const size_t k : led) {
                    const ColumnKind kind = expressionKind(args[k].first, args[k].second);
                    if (kind == ColumnKind::Number || kind == ColumnKind::Date) {
                        target = kind;
                        break;
                    }
                }
            }
            if (target == ColumnKind::NotFound)
                continue;
            const char* conversion = target == ColumnKind::Text ? "QUIRA_TEXT" : target == ColumnKind::Number ? "QUIRA_NUMBER_ARG" : "QUIRA_DATE_ARG";
            // From the last to the first, because a wrap adds tokens and shifts all that follows,
            // while args still holds the positions from before. The leading argument stands in
            // front of them all and is wrapped after this loop for the same reason.
            for (auto k = led.rbegin(); k != led.rend(); ++k) {
                const auto [a, b] = args[*k];
                ColumnKind kind;
                const Operand o = classify(a, b, kind);
                if (o == Operand::Param || o == Operand::Null)
                    continue;
                // With a text as target, an argument of unknown kind is wrapped as well. With a
                // number or a date, only one known to be a text is, and the unknown ones go
                // through as they are.
                const ColumnKind has = expressionKind(a, b);
                // A text literal meets a number or a date as the server reads it itself.
                if (has != target && (target == ColumnKind::Text || (has == ColumnKind::Text && o != Operand::Text)))
                    wrap(a, b, conversion);
            }
            if (boundLead)
                wrap(args[lead].first, args[lead].second, conversion);
            if (fn == QLatin1String("NVL") && (target == ColumnKind::Number || target == ColumnKind::Date))
                t_[i].text = QStringLiteral("COALESCE");
        }
    }

    void resolveNames()
    {
        for (int i = 0; i < size(); ++i) {
            if (!isName(t_[i]))
                continue;
            // The later parts of a chain are handled together with its first one.
            if (i > 0 && isOp(t_[i - 1], "."))
                continue;
            const int e = chainEndForward(i);
            QStringList parts;
            for (int k = i; k <= e; k += 2)
                parts << (isOp(t_[k], "*") ? QStringLiteral("*") : partName(t_[k]));
            QString link;
            int end = e;
            // In QUIRA.T@FILIAL the '@' and the name behind it are replaced along with the chain,
            // so end lies two tokens beyond e.
            if (e + 2 < size() && isOp(t_[e + 1], "@") && t_[e + 2].kind == TokenKind::Identifier) {
                link = t_[e + 2].text.toUpper();
                end = e + 2;
            }
            const int replaced = resolveChain(i, e, end, parts, link);
            // Going on behind the last token written keeps the new text from being resolved a
            // second time.
            i = replaced;
        }
    }

    // Replaces the chain at [start, end] and returns the index of the last token written.
    int resolveChain(int start, int chainEnd, int end, const QStringList& parts, const QString& link)
    {
        const int n = int(parts.size());
        const bool quotedFirst = t_[start].kind == TokenKind::QuotedIdent;
        // Every branch that replaces the chain returns the index of the last token it wrote, since
        // resolveNames continues from there.
        auto replace = [&](const Toks& with) {
            splice(start, end, with);
            return start + int(with.size()) - 1;
        };
        // The link becomes one more text in the same token list, so the call reads
        // QUIRA_NEXTVAL('S','FILIAL').
        auto linkArg = [&](Toks args) {
            if (!link.isEmpty()) {
                args.push_back(op(QStringLiteral(",")));
                args.push_back({TokenKind::String, QLatin1Char('\'') + link + QLatin1Char('\'')});
            }
            return args;
        };

        // Sequences: [schema.]sequence.NEXTVAL / CURRVAL, optionally through a link.
        if (n >= 2 && n <= 3 && (parts.last() == QLatin1String("NEXTVAL") || parts.last() == QLatin1String("CURRVAL"))) {
            // Sequences are tested before the schemas, or QUIRA.SEQ_A.NEXTVAL would be read as a
            // table and its column. The embedded engine gets QUIRA_NEXTVAL('QUIRA__SEQ_A'), the
            // server NEXTVAL('QUIRA.SEQ_A').
            const QString seq = n == 3 ? flatName(parts[0], parts[1]) : parts[0];
            const QString fn = parts.last() == QLatin1String("NEXTVAL") ? QStringLiteral("QUIRA_NEXTVAL") : QStringLiteral("QUIRA_CURRVAL");
            if (pg()) {
                if (!link.isEmpty())
                    fail(QStringLiteral("Sequences cannot be drawn through a database link (%1@%2)").arg(parts.join(u'.'), link));
                const QString dotted = n == 3 ? parts[0] + u'.' + parts[1] : parts[0];
                return replace(call(parts.last() == QLatin1String("NEXTVAL") ? QStringLiteral("NEXTVAL") : QStringLiteral("CURRVAL"),
                                    {{{TokenKind::String, QLatin1Char('\'') + dotted + QLatin1Char('\'')}}}));
            }
            return replace(call(fn, {linkArg({{TokenKind::String, QLatin1Char('\'') + seq + QLatin1Char('\'')}})}));
        }

        if (n >= 2 && productSchemas().contains(parts[0]) && !(quotedFirst && parts[0] != parts[0].toUpper())) {
            // Server routines, with or without parentheses.
            for (int len = std::min(n, 3); len >= 2; --len) {
                const QString qualified = parts.mid(0, len).join(u'.');
                // A routine has to take up the whole chain. When the catalog knows no routine of
                // that name, QUIRA.T.NOME goes on to the table branch below.
                if (len == n && link.isEmpty() && isRoutine(qualified)) {
                    // The server keeps a schema per package: QUIRA.PKG_QUIRA.GET_EMPRESA is QUIRA__PKG_QUIRA.GET_EMPRESA.
                    Toks with{word(pg() ? (len == 3 ? parts[0] + QStringLiteral("__") + parts[1] + u'.' + parts[2] : qualified)
                                        : routineFunctionName(qualified))};
                    const int after = next(end);
                    // Oracle lets a function without arguments be called by its bare name. Both
                    // engines would take that for a column, so the brackets are added unless the
                    // statement has them.
                    if (after < 0 || !isOp(t_[after], "(")) {
                        with.push_back(op(QStringLiteral("(")));
                        with.push_back(op(QStringLiteral(")")));
                    }
                    return replace(with);
                }
            }
            if (n >= 2 && !link.isEmpty() && n == 3 && isRoutine(parts.join(u'.')))
                fail(QStringLiteral("Server routines cannot be called through a database link (%1@%2)").arg(parts.join(u'.'), link));
            // A table or view: schema.object[.column]
            Toks with;
            // The schema in front of DUAL, and a link behind it, are dropped.
            if (parts[1] == QLatin1String("DUAL")) {
                with.push_back(word(QStringLiteral("DUAL")));
            } else if (pg()) {
                if (!link.isEmpty()) {
                    // A linked database's schema is imported through postgres_fdw into a local schema of
                    // the link's own (PgConnection::attach).
                    with.push_back(word(linkedSchema(link, parts[0])));
                    with.push_back(op(QStringLiteral(".")));
                    with.push_back(t_[start + 2]);
                    for (int k = 2; k < n; ++k) {
                        with.push_back(op(QStringLiteral(".")));
                        with.push_back(isOp(t_[start + 2 * k], "*") ? op(QStringLiteral("*")) : t_[start + 2 * k]);
                    }
                    return replace(with);
                }
                // Session-private tables are the session's own temporary tables.
                const QString flat = flatName(parts[0], parts[1]);
                if (catalog_.isSessionTable && catalog_.isSessionTable(flat)) {
                    with.push_back(word(QStringLiteral("pg_temp")));
                    with.push_back(op(QStringLiteral(".")));
                    with.push_back(word(flat));
                } else {
                    // The schema and the object keep their spelling and their quotes here, as
                    // these are the original tokens and not the parts folded to capitals.
                    with.push_back(t_[start]);
                    with.push_back(op(QStringLiteral(".")));
                    with.push_back(t_[start + 2]);
                }
            } else {
                // For SQLite a name before the dot is an attached database, so QUIRA.T@FILIAL
                // becomes FILIAL.QUIRA__T.
                if (!link.isEmpty()) {
                    with.push_back(word(link));
                    with.push_back(op(QStringLiteral(".")));
                }
                with.push_back(word(flatName(parts[0], parts[1])));
            }
            // What follows the object, a column or a star, is carried over unchanged: QUIRA.T.*
            // becomes QUIRA__T.*. Part k is found 2 * k tokens after the start because of the dots
            // between.
            for (int k = 2; k < n; ++k) {
                with.push_back(op(QStringLiteral(".")));
                with.push_back(isOp(t_[start + 2 * k], "*") ? op(QStringLiteral("*")) : t_[start + 2 * k]);
            }
            return replace(with);
        }

        if (n == 1 && t_[start].kind == TokenKind::Identifier) {
            const QString w = parts[0];
            const int after = next(chainEnd);
            const bool called = after >= 0 && isOp(t_[after], "(");
            if (!link.isEmpty()) {
                if (pg())
                    fail(QStringLiteral("A table of a linked database is named with its schema on this engine (%1@%2)").arg(w, link));
                return replace({word(link), op(QStringLiteral(".")), t_[start]});
            }
            // A word with a bracket behind it is a function or a type with its size, so the
            // special words below do not apply to it.
            if (called)
                return chainEnd;
            if (w == QLatin1String("USER"))
                return replace(call(QStringLiteral("QUIRA_USER"), {}));
            if (w == QLatin1String("UID"))
                return replace(call(QStringLiteral("QUIRA_UID"), {}));
            if (w == QLatin1String("SYSDATE"))
                return replace(call(QStringLiteral("QUIRA_SYSDATE"), {}));
            // The row's address as a text, as Oracle hands its ROWID over (the embedded engine has
            // its own); unlike Oracle's, the server's moves when the row is updated.
            if (pg() && w == QLatin1String("ROWID")) {
                Toks with{word(QStringLiteral("CAST")), op(QStringLiteral("(")), word(QStringLiteral("ctid")), space(),
                          word(QStringLiteral("AS")), space(), word(QStringLiteral("TEXT")), op(QStringLiteral(")"))};
                // A select-list item of its own keeps its name, in a derived table too.
                const int before = prev(start);
                if (before >= 0 && (isWord(t_[before], "SELECT") || isWord(t_[before], "DISTINCT") || isOp(t_[before], ","))
                    && (after < 0 || isOp(t_[after], ",") || isWord(t_[after], "FROM")))
                    with.insert(with.end(), {space(), word(QStringLiteral("AS")), space(), {TokenKind::QuotedIdent, QStringLiteral("\"ROWID\"")}});
                return replace(with);
            }
            if (w == QLatin1String("DATE") && after >= 0 && t_[after].kind == TokenKind::String) {
                // ANSI date literal: DATE 'YYYY-MM-DD'
                const QString text = t_[after].text.mid(1, t_[after].text.size() - 2);
                // QDate accepts only days that exist, so DATE '2023-02-30' ends the rewriting with
                // a message and does not reach the engine as some other day.
                const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
                if (!d.isValid())
                    fail(QStringLiteral("Invalid date literal DATE '%1'").arg(text));
                if (pg()) {
                    const Toks with = {word(QStringLiteral("CAST")), op(QStringLiteral("(")), t_[after], space(), word(QStringLiteral("AS")),
                                       space(), word(QStringLiteral("TIMESTAMP(0)")), op(QStringLiteral(")"))};
                    splice(start, after, with);
                    return start + int(with.size()) - 1;
                }
                // The literal becomes the day count itself, three tokens or so giving way to one
                // number: DATE '1900-01-01' is 2. The tokens from the word to the text are
                // replaced, with any blanks between them.
                splice(start, after, {{TokenKind::Number, QString::number(qint64(toDayCount(d)))}});
                return start;
            }
            return chainEnd;
        }
        if (!link.isEmpty()) {
            if (pg())
                fail(QStringLiteral("Database links are not supported on this engine (%1@%2)").arg(parts.join(u'.'), link));
            // A chain that starts with none of the known schemas keeps its own spelling behind the
            // link: A.B@FILIAL becomes FILIAL.A.B.
            Toks with{word(link), op(QStringLiteral("."))};
            for (int k = start; k <= chainEnd; ++k)
                with.push_back(t_[k]);
            return replace(with);
        }
        return chainEnd;
    }

    // The position where a LIMIT for the query block around token i goes.
    int limitPosition(int i) const
    {
        int pos = i;
        for (;;) {
            int depth = 0;
            int open = -1;
            // Searches leftwards for the nearest '(' that is still open at pos, stepping over
            // pairs that close before it.
            for (int j = pos - 1; j >= 0; --j) {
                if (isOp(t_[j], ")"))
                    ++depth;
                else if (isOp(t_[j], "(")) {
                    if (depth == 0) {
                        open = j;
                        break;
                    }
                    --depth;
                }
            }
            if (open < 0) {
                int end = size();
                int last = prev(end);
                // The LIMIT has to stand before the semicolons that end the statement.
                while (last >= 0 && isOp(t_[last], ";"))
                    last = prev(last);
                checkSingleBlock(0, last, i);
                return last + 1;
            }
            const int first = next(open);
            if (first >= 0 && (isWord(t_[first], "SELECT") || isWord(t_[first], "WITH"))) {
                const int close = matchForward(open);
                checkSingleBlock(open + 1, close - 1, i);
                // In a subquery it goes right in front of the bracket that closes it.
                return close;
            }
            // In WHERE (A = 1 AND ROWNUM <= 5) the bracket only groups conditions and can hold no
            // LIMIT, so the search starts again from it, one level further out.
            pos = open;
        }
    }
    // A LIMIT stands for ROWNUM only where it limits the rows the WHERE clause lets through:
    // not in a compound query, and not where aggregates or DISTINCT make rows of their own.
    void checkSingleBlock(int from, int to, int at) const
    {
        static const QSet<QString> aggregates = {"COUNT", "SUM", "AVG", "MIN", "MAX"};
        int depth = 0;
        // Aggregates are looked for between SELECT and FROM on the block's own level; one in a
        // nested subquery belongs to another block. COUNT(*) OVER () is refused as well, since
        // only the bracket behind the name is tested.
        bool inSelectList = false;
        for (int j = from; j <= to && j < size(); ++j) {
            const Tok& t = t_[j];
            if (isOp(t, "("))
                ++depth;
            else if (isOp(t, ")"))
                --depth;
            else if (depth == 0 && (isWord(t, "UNION") || isWord(t, "INTERSECT") || isWord(t, "MINUS") || isWord(t, "EXCEPT")
                                    || isWord(t, "LIMIT")))
                fail(QStringLiteral("A ROWNUM limit inside a compound or limited query is not supported"));
            else if (depth == 0 && isWord(t, "SELECT")) {
                inSelectList = true;
                const int n = next(j);
                if (n >= 0 && (isWord(t_[n], "DISTINCT") || isWord(t_[n], "UNIQUE")))
                    fail(QStringLiteral("A ROWNUM limit on a DISTINCT query is not supported"));
            } else if (depth == 0 && isWord(t, "FROM")) {
                inSelectList = false;
            } else if (depth == 0 && isWord(t, "GROUP")) {
                // ROWNUM <= 10 takes ten rows and then groups them, whereas LIMIT 10 would group
                // all the rows and keep ten groups.
                fail(QStringLiteral("A ROWNUM limit on a grouped query is not supported"));
            } else if (depth == 0 && inSelectList && t.kind == TokenKind::Identifier && aggregates.contains(t.text.toUpper())) {
                const int n = next(j);
                if (n >= 0 && isOp(t_[n], "("))
                    fail(QStringLiteral("A ROWNUM limit on an aggregate query is not supported"));
            }
        }
        Q_UNUSED(at);
    }

    // Whether the condition at token i shares its level of the WHERE clause with an OR, before or
    // after it: a LIMIT would then cut rows the other branch lets through.
    // Parentheses that only group conditions do not shelter it: an OR around them counts too.
    bool orBesideCondition(int i, int last = -1) const
    {
        int depth = 0;
        int group = -1;
        for (int j = i - 1; j >= 0; --j) {
            if (isOp(t_[j], ")")) {
                ++depth;
            } else if (isOp(t_[j], "(") && --depth < 0) {
                // This bracket encloses the condition. If it opens a subquery or the arguments of
                // a call, the search ends with it; if it only groups conditions, it is kept and
                // looked at from outside at the end.
                const int n = next(j);
                const int p = prev(j);
                if (!(n >= 0 && (isWord(t_[n], "SELECT") || isWord(t_[n], "WITH"))) && !(p >= 0 && isName(t_[p]) && !isClauseWord(t_[p])))
                    group = j;
                break;
            }
            else if (depth == 0 && isWord(t_[j], "WHERE"))
                break;
            else if (depth == 0 && isWord(t_[j], "OR"))
                return true;
        }
        depth = 0;
        // When a whole group is examined, `last` is its closing bracket, and the search to the
        // right starts behind it. For a single condition it starts behind the token itself.
        for (int j = std::max(i, last) + 1; j < size(); ++j) {
            if (isOp(t_[j], "("))
                ++depth;
            else if (isOp(t_[j], ")") && --depth < 0)
                break;
            else if (depth == 0 && (isOp(t_[j], ";") || isWord(t_[j], "GROUP") || isWord(t_[j], "ORDER") || isWord(t_[j], "HAVING")
                                    || isWord(t_[j], "UNION") || isWord(t_[j], "INTERSECT") || isWord(t_[j], "MINUS")
                                    || isWord(t_[j], "EXCEPT") || isWord(t_[j], "FOR")))
                break;
            else if (depth == 0 && isWord(t_[j], "OR"))
                return true;
        }
        // For A = 1 OR (B = 2 AND ROWNUM <= 5) the first round finds no OR inside the bracket. The
        // second, started from the bracket, meets the OR in front of it.
        return group >= 0 && orBesideCondition(group, matchForward(group));
    }

    void rownumLimits()
    {
        for (int i = 0; i < size(); ++i) {
            // A name next to a dot is a column or an alias called ROWNUM and not the row counter.
            if (!isWord(t_[i], "ROWNUM") || (i > 0 && isOp(t_[i - 1], ".")) || (i + 1 < size() && isOp(t_[i + 1], ".")))
                continue;
            const int p = prev(i);
            const int c = next(i);
            const bool inCondition = p >= 0 && (isWord(t_[p], "WHERE") || isWord(t_[p], "AND") || isWord(t_[p], "OR"));
            const bool compared = c >= 0 && t_[c].kind == TokenKind::Operator
                && (t_[c].text == QLatin1String("=") || t_[c].text == QLatin1String("<=") || t_[c].text == QLatin1String("<")
                    || t_[c].text == QLatin1String(">") || t_[c].text == QLatin1String(">=") || t_[c].text == QLatin1String("<>")
                    || t_[c].text == QLatin1String("!="));
            // Outside a condition ROWNUM is a value: SELECT ROWNUM, NOME gets ROW_NUMBER() OVER ()
            // to number its rows.
            if (!inCondition && !compared) {
                splice(i, i, {word(QStringLiteral("ROW_NUMBER")), op(QStringLiteral("(")), op(QStringLiteral(")")), space(),
                              word(QStringLiteral("OVER")), space(), op(QStringLiteral("(")), op(QStringLiteral(")"))});
                continue;
            }
            const int v = c < 0 ? -1 : next(c);
            const bool limitForm = inCondition && !isWord(t_[p], "OR") && compared
                && (t_[c].text == QLatin1String("=") || t_[c].text == QLatin1String("<=") || t_[c].text == QLatin1String("<"))
                && v >= 0 && (t_[v].kind == TokenKind::Number || t_[v].kind == TokenKind::Parameter);
            // The statement is refused here and not passed on, because a LIMIT in place of one of
            // these conditions would silently give other rows.
            if (!limitForm || orBesideCondition(i))
                fail(QStringLiteral("This ROWNUM condition is not supported (only ROWNUM = 1, ROWNUM <= n and ROWNUM < n in a WHERE ... AND chain)"));
            const QString cmp = t_[c].text;
            Toks limit{space(), word(QStringLiteral("LIMIT")), space()};
            if (t_[v].kind == TokenKind::Number) {
                // The bound may have a fraction: ROWNUM <= 4.5 gives 4 by rounding down, and
                // ROWNUM < 4.5 gives 5 - 1 = 4 by rounding up first, the same as ROWNUM < 5. For
                // '=', only 1 can match, since Oracle gives out number 2 only after a row has kept
                // number 1, so ROWNUM = 2 becomes LIMIT 0.
                const double n = t_[v].text.toDouble();
                qint64 rows = 0;
                if (cmp == QLatin1String("="))
                    rows = n == 1.0 ? 1 : 0;
                else if (cmp == QLatin1String("<="))
                    rows = qint64(std::floor(n));
                else
                    rows = qint64(std::ceil(n)) - 1;
                // ROWNUM < 0 comes out as -1, and SQLite reads a negative LIMIT as no limit at
                // all, so the count stops at 0.
                limit.push_back({TokenKind::Number, QString::number(std::max<qint64>(rows, 0))});
            } else {
                const Tok param = t_[v];
                // A bound value is known only when the statement runs, so the choice moves into
                // the LIMIT itself. For '=' a CASE gives 1 or 0; for the others QUIRA_ROW_LIMIT
                // gets the value and a 1 for '<' or a 0 for '<='.
                Toks expr;
                if (cmp == QLatin1String("="))
                    expr = {word(QStringLiteral("CASE")), space(), word(QStringLiteral("WHEN")), space(), param, space(), op(QStringLiteral("=")),
                            space(), {TokenKind::Number, QStringLiteral("1")}, space(), word(QStringLiteral("THEN")), space(),
                            {TokenKind::Number, QStringLiteral("1")}, space(), word(QStringLiteral("ELSE")), space(),
                            {TokenKind::Number, QStringLiteral("0")}, space(), word(QStringLiteral("END"))};
                else
                    expr = call(QStringLiteral("QUIRA_ROW_LIMIT"), {{param}, {{TokenKind::Number, cmp == QLatin1String("<") ? QStringLiteral("1") : QStringLiteral("0")}}});
                limit.insert(limit.end(), expr.begin(), expr.end());
            }
            limit.push_back(space());
            const int at = limitPosition(i);
            // The LIMIT goes in first: it lies behind the condition, so i and v are still right
            // for the second edit. The condition then becomes 1 = 1 so that WHERE or AND keeps
            // something to join.
            insertAt(at, limit);
            splice(i, v, {{TokenKind::Number, QStringLiteral("1")}, space(), op(QStringLiteral("=")), space(), {TokenKind::Number, QStringLiteral("1")}});
        }
    }

    void deleteWithoutFrom()
    {
        const int first = next(-1);
        if (first < 0 || !isWord(t_[first], "DELETE"))
            return;
        const int n = next(first);
        // Oracle accepts DELETE T WHERE ..., while both engines want the FROM.
        if (n >= 0 && !isWord(t_[n], "FROM"))
            insertAt(n, {word(QStringLiteral("FROM")), space()});
    }

    // Oracle's '/' never truncates whole numbers: a / b becomes QUIRA_DIV(a, b).
    void divisions()
    {
        for (int i = 0; i < size(); ++i) {
            if (!isOp(t_[i], "/"))
                continue;
            int lStart = primaryStartBackward(prev(i));
            // Products on the left belong to the dividend: A * B / C becomes QUIRA_DIV(A * B, C).
            // Divisions further left are calls by now, as the scan runs from left to right, so A /
            // B / C becomes QUIRA_DIV(QUIRA_DIV(A, B), C).
            for (;;) {
                const int p = prev(lStart);
                if (p >= 0 && isOp(t_[p], "*") && isOperandEnd(prev(p)))
                    lStart = primaryStartBackward(prev(p));
                else
                    break;
            }
            int r = next(i);
            // In A / -B the sign is stepped over to find the end of the operand, but the range
            // still starts at it, so it goes into the divisor.
            const bool unary = r >= 0 && (isOp(t_[r], "-") || isOp(t_[r], "+"));
            const int rEnd = primaryEndForward(unary ? next(r) : r);
            const Toks left = slice(lStart, prev(i));
            const Toks right = slice(r, rEnd);
            Toks with = call(QStringLiteral("QUIRA_DIV"), {left, right});
            if (pg()) {
                // In numeric, the server's division of whole numbers keeps the fraction.
                with = {op(QStringLiteral("(")), word(QStringLiteral("CAST")), op(QStringLiteral("("))};
                with.insert(with.end(), left.begin(), left.end());
                with.insert(with.end(), {space(), word(QStringLiteral("AS")), space(), word(QStringLiteral("NUMERIC")), op(QStringLiteral(")")),
                                         space(), op(QStringLiteral("/")), space(), op(QStringLiteral("("))});
                with.insert(with.end(), right.begin(), right.end());
                with.insert(with.end(), {op(QStringLiteral(")")), op(QStringLiteral(")"))});
                splice(lStart, rEnd, with);
                // The new text holds a '/' of its own. Without the jump the loop would meet it and
                // rewrite it again without end. Three tokens stand before the left side, and the
                // '/' is the seventh behind it.
                i = lStart + 3 + int(left.size()) + 6;   // the '/' written, so the right side's own divisions follow
                continue;
            }
            splice(lStart, rEnd, with);
            // Going back to the start of the call lets the loop run through the copied operands,
            // so the inner division of A / (B / C) gets its turn.
            i = lStart;
        }
    }

    // Oracle's '||' skips NULLs and shares the precedence of + and -.
    void concatenations()
    {
        for (int i = 0; i < size(); ++i) {
            if (!isOp(t_[i], "||"))
                continue;
            int lStart = primaryStartBackward(prev(i));
            // Sums and products to the left of || are worked out before it, so the left operand
            // grows over them: A + 1 || 'X' becomes QUIRA_CONCAT(A + 1, 'X').
            for (;;) {
                const int p = prev(lStart);
                if (p < 0 || !(isOp(t_[p], "+") || isOp(t_[p], "-") || isOp(t_[p], "*")))
                    break;
                const int q = prev(p);
                if (isOperandEnd(q)) {
                    lStart = primaryStartBackward(q);
                    continue;
                }
                if (!isOp(t_[p], "*"))
                    lStart = p;   // a sign
                break;
            }
            int r = next(i);
            const bool unary = r >= 0 && (isOp(t_[r], "-") || isOp(t_[r], "+"));
            int rEnd = primaryEndForward(unary ? next(r) : r);
            // To the right only products bind tighter. 'X' || A * 2 + 1 takes A * 2 into the call
            // and leaves + 1 outside, as reading from left to right demands.
            for (;;) {
                const int n = next(rEnd);
                if (n >= 0 && isOp(t_[n], "*"))
                    rEnd = primaryEndForward(next(n));
                else
                    break;
            }
            Toks with = call(QStringLiteral("QUIRA_CONCAT"), {slice(lStart, prev(i)), slice(r, rEnd)});
            if (pg())
                // Each side as Oracle writes it as text (numbers with the session's decimal sign).
                with = call(QStringLiteral("QUIRA_CONCAT"), {call(QStringLiteral("QUIRA_TEXT"), {slice(lStart, prev(i))}),
                                                             call(QStringLiteral("QUIRA_TEXT"), {slice(r, rEnd)})});
            splice(lStart, rEnd, with);
            // The next || finds this call as its left operand, so A || B || C nests as
            // QUIRA_CONCAT(QUIRA_CONCAT(A, B), C), each side still wrapped in QUIRA_TEXT on the
            // server.
            i = lStart;
        }
    }

    // --- implicit conversions: Oracle converts texts to numbers and dates, and dates to texts,
    // with the session's characters and date format; SQLite compares a number with a text as
    // unequal and shows a date as its day count. Only data statements are touched: a CHECK or a
    // trigger body keeps what its author wrote.

    enum class Operand { Other, Column, Text, Number, Param, Null };

    // || is listed with the arithmetic operators because it, too, binds tighter than a comparison
    // and so belongs to the operand on its side.
    static bool isArithmetic(const Tok& t)
    {
        return isOp(t, "+") || isOp(t, "-") || isOp(t, "*") || isOp(t, "/") || isOp(t, "||");
    }
    static bool isComparison(const Tok& t)
    {
        return t.kind == TokenKind::Operator
            && (t.text == QLatin1String("=") || t.text == QLatin1String("<>") || t.text == QLatin1String("!=")
                || t.text == QLatin1String("<") || t.text == QLatin1String("<=") || t.text == QLatin1String(">")
                || t.text == QLatin1String(">="));
    }

    // Where a column may come from: a table (or view) of the schema, or a derived table whose
    // select list gives it (derivedOpen: the '(' it starts at).
    struct Source {
        QString table;   // flat name as written; empty for a derived table
        QString alias;   // upper case; empty when none
        int derivedOpen = -1;
        int branch = 0;   // of a compound query: the branch it belongs to
    };

    // The '(' that opens the query block holding token i; -1 for the statement's own level.
    int blockOpen(int i) const
    {
        // One pass answers for all the tokens and is kept until splice or insertAt empties it.
        if (blockOf_.empty()) {
            blockOf_.resize(size_t(size()));
            // The first entry stands for the statement itself and is not taken off, so the stack
            // has a last element throughout the loop.
            std::vector<std::pair<int, int>> open{{-1, -1}};   // per open '(': the block inside it
            for (int j = 0; j < size(); ++j) {
                // The block is noted before a '(' opens one, so the bracket of a subquery belongs
                // to the query outside it. columnKindAt depends on that when it climbs from a
                // block to the one around it.
                blockOf_[size_t(j)] = open.back().second;
                if (isOp(t_[j], "(")) {
                    const int n = next(j);
                    // A bracket that opens no query hands on the block it stands in: the tokens of
                    // WHERE (A = 1) belong to the query that has the WHERE.
                    open.emplace_back(j, n >= 0 && (isWord(t_[n], "SELECT") || isWord(t_[n], "WITH")) ? j : open.back().second);
                } else if (isOp(t_[j], ")") && open.size() > 1) {
                    open.pop_back();
                }
            }
        }
        return i < 0 || i >= size() ? -1 : blockOf_[size_t(i)];
    }

    // The tables and derived tables the FROM, JOIN, UPDATE and INTO clauses of a block name; of
    // a compound query, those of the branch that holds token `at`. Kept until the tokens change.
    std::vector<Source> blockSources(int open, int at) const
    {
        auto cached = blockCache_.find(open);
        if (cached == blockCache_.end())
            cached = blockCache_.emplace(open, readBlockSources(open)).first;
        const auto& [sources, branchStarts] = cached->second;
        // Counts the set operators up to `at`. With a UNION at token 20 and another at 40, token
        // 30 gives 1, the number that the sources read between the two were given.
        const int branch = int(std::upper_bound(branchStarts.begin(), branchStarts.end(), at) - branchStarts.begin());
        std::vector<Source> out;
        for (const Source& s : sources)
            if (s.branch == branch)
                out.push_back(s);
        return out;
    }

    std::pair<std::vector<Source>, std::vector<int>> readBlockSources(int open) const
    {
        std::vector<Source> out;
        std::vector<int> branchStarts;   // the set operators of a compound query
        const int last = open < 0 ? size() - 1 : matchForward(open) - 1;
        bool inFrom = false;
        for (int i = open + 1; i <= last; ++i) {
            // Whatever stands in brackets is stepped over, so the tables of nested queries do not
            // leak into this block. A derived table is noted first, by its bracket and its alias.
            if (isOp(t_[i], "(")) {
                const int close = matchForward(i);
                const int p = prev(i);
                const int n = next(i);
                if (p >= 0 && (isWord(t_[p], "FROM") || isWord(t_[p], "JOIN") || (inFrom && isOp(t_[p], ","))) && n >= 0
                    && isWord(t_[n], "SELECT")) {
                    int a = next(close);
                    if (a >= 0 && isWord(t_[a], "AS"))
                        a = next(a);
                    out.push_back({{}, a >= 0 && isName(t_[a]) && !isClauseWord(t_[a]) ? partName(t_[a]) : QString(), i,
                                   int(branchStarts.size())});
                }
                i = close;
                continue;
            }
            if (t_[i].kind != TokenKind::Identifier)
                continue;
            if (isWord(t_[i], "UNION") || isWord(t_[i], "INTERSECT") || isWord(t_[i], "MINUS") || isWord(t_[i], "EXCEPT"))
                branchStarts.push_back(i);
            // inFrom tells a comma between tables from any other. In FROM A, B WHERE C = 1 ORDER
            // BY D, E the word B becomes a source, but E does not, as WHERE has ended the list;
            // the words of a join do not end it.
            if (isWord(t_[i], "FROM"))
                inFrom = true;
            else if (isClauseWord(t_[i]) && !isWord(t_[i], "JOIN") && !isWord(t_[i], "AS") && !isWord(t_[i], "INNER")
                     && !isWord(t_[i], "LEFT") && !isWord(t_[i], "RIGHT") && !isWord(t_[i], "FULL") && !isWord(t_[i], "OUTER")
                     && !isWord(t_[i], "CROSS"))
                inFrom = false;
            if (isClauseWord(t_[i]))
                continue;
            const int p = prev(i);
            if (p < 0 || !(isWord(t_[p], "FROM") || isWord(t_[p], "JOIN") || isWord(t_[p], "UPDATE") || isWord(t_[p], "INTO")
                           || (inFrom && isOp(t_[p], ","))))
                continue;
            int n = next(i);
            QString table = t_[i].text.toUpper();
            if (pg() && n >= 0 && isOp(t_[n], ".") && i + 2 < size() && isName(t_[i + 2]) && chainEndForward(i) == i + 2) {
                // The server keeps SCHEMA.TABLE as written (a session table as pg_temp.FLAT).
                table = isWord(t_[i], "PG_TEMP") ? partName(t_[i + 2]) : flatName(partName(t_[i]), partName(t_[i + 2]));
                n = next(i + 2);
            } else if (n >= 0 && (isOp(t_[n], ".") || isOp(t_[n], "("))) {
                // A name with something behind a dot, as a table reached through a link has on the
                // embedded engine, or with a bracket behind it, gives no source.
                continue;
            }
            Source s{table, {}, -1, int(branchStarts.size())};
            if (n >= 0 && isWord(t_[n], "AS"))
                n = next(n);
            // The word after the table is its alias unless it is a clause word: FROM T X gives X,
            // FROM T LEFT JOIN gives none.
            if (n >= 0 && isName(t_[n]) && !isClauseWord(t_[n]))
                s.alias = partName(t_[n]);
            out.push_back(s);
        }
        return {out, branchStarts};
    }

    // An empty table name asks by the column's name alone. Without the callback each column is
    // Other, a kind for which the comparisons convert nothing.
    ColumnKind kindOf(const QString& table, const QString& column) const
    {
        return catalog_.columnKind ? catalog_.columnKind(table, column) : ColumnKind::Other;
    }

    // The kind of `column` (qualified by `qualifier` unless empty) as the block around token `at`
    // sees it: its own sources first, then the blocks around it, as Oracle resolves names. A
    // column a derived table computes is `computed`; its kind is then what the schema gives
    // every column of that name.
    ColumnKind columnKindAt(int at, const QString& qualifier, const QString& column, bool& computed, int hops) const
    {
        // Climbs one query block per turn. `at` moves to the bracket of the block just left, so
        // that in a compound query around it the sources of the right branch are read.
        for (int open = blockOpen(at);; at = open, open = blockOpen(open)) {
            bool any = false;
            ColumnKind found = ColumnKind::NotFound;
            for (const Source& s : blockSources(open, at)) {
                // A table with an alias is found under the alias only, as in Oracle; its own name
                // serves when it has none.
                if (!qualifier.isEmpty() && s.alias != qualifier && !(s.alias.isEmpty() && s.table == qualifier))
                    continue;
                const ColumnKind k = s.derivedOpen >= 0 ? derivedColumnKind(s.derivedOpen, column, computed, hops)
                                                        : kindOf(s.table, column);
                // A qualifier settles the source, so its answer stands even when the column is not
                // found there.
                if (!qualifier.isEmpty())
                    return k;
                if (k == ColumnKind::NotFound)
                    continue;
                // Two sources have the column with different kinds. Other is returned then, so
                // that no conversion rests on a guess.
                if (any && k != found)
                    return ColumnKind::Other;
                found = k;
                any = true;
            }
            if (any)
                return found;
            // No source on any level knows the name, so the catalog is asked for the kind that
            // goes with the name alone.
            if (open < 0)
                return kindOf({}, column);
        }
    }

    // The kind of the column a derived table's select list gives under `column`.
    ColumnKind derivedColumnKind(int open, const QString& column, bool& computed, int hops) const
    {
        const int select = next(open);
        // hops grows with each derived table or star passed through. Past 16 the search gives up
        // and falls back on the column's name, marked as computed so that callers do not take that
        // kind as certain.
        if (hops > 16 || select < 0 || !isWord(t_[select], "SELECT")) {
            computed = true;
            return kindOf({}, column);
        }
        for (const SelectItem& it : selectItemsAt(select)) {
            if (it.to < 0)
                continue;
            if (isOp(t_[it.to], "*")) {
                // In T.* the qualifier stands two tokens before the star. The question is put
                // again from the star's own place, which lies inside the derived table, so its own
                // sources are searched.
                const QString qualifier = it.to > it.from ? partName(t_[it.to - 2]) : QString();
                const ColumnKind k = columnKindAt(it.to, qualifier, column, computed, hops + 1);
                if (k != ColumnKind::NotFound)
                    return k;
                continue;
            }
            const bool aliased = hasAlias(it);
            const bool chain = isName(t_[it.from]) && chainEndForward(it.from) == it.to;
            // An item has a name if it has an alias or is a plain column: A + 1 N is called N,
            // X.NOME is called NOME, and A + 1 alone has no name that could match.
            if ((!aliased && !chain) || partName(t_[it.to]) != column)
                continue;
            const int exprEnd = !aliased ? it.to : isWord(t_[prev(it.to)], "AS") ? prev(prev(it.to)) : prev(it.to);
            // A column that is only renamed keeps its kind. For SELECT DT AS D the search goes on
            // for DT among the sources of the derived table.
            if (isName(t_[it.from]) && !isClauseWord(t_[it.from]) && chainEndForward(it.from) == exprEnd) {
                const QString qualifier = exprEnd > it.from ? partName(t_[exprEnd - 2]) : QString();
                return columnKindAt(it.from, qualifier, partName(t_[exprEnd]), computed, hops + 1);
            }
            computed = true;
            return kindOf({}, column);
        }
        return ColumnKind::NotFound;
    }

    // The kind of the column the chain [from, to] names.
    ColumnKind chainKind(int from, int to, bool& computed) const
    {
        QStringList parts;
        for (int k = from; k <= to; k += 2)
            parts << (isOp(t_[k], "*") ? QStringLiteral("*") : partName(t_[k]));
        const QString column = parts.last();
        // These are names in form only and have no entry in the schema to ask for.
        if (column == QLatin1String("*") || column == QLatin1String("NULL") || column == QLatin1String("ROWNUM"))
            return ColumnKind::Other;
        return columnKindAt(from, parts.size() >= 2 ? parts[parts.size() - 2] : QString(), column, computed, 0);
    }

    // A column a derived table computes gives `computed`: compared with a text, it converts as
    // its value is, for a name the schema also uses may stand there for a text of it.
    Operand classify(int from, int to, ColumnKind& kind, bool* computed = nullptr) const
    {
        // kind stays Other unless the range is a column, so callers may test it without looking at
        // the result first, as the LIKE branch does.
        kind = ColumnKind::Other;
        int f = from;
        // A signed number is two tokens but still a number. A sign before a column makes it an
        // expression, which gives Other.
        if (f < to && (isOp(t_[f], "-") || isOp(t_[f], "+")) && next(f) == to && t_[to].kind == TokenKind::Number)
            return Operand::Number;
        if (f == to) {
            switch (t_[f].kind) {
            case TokenKind::String: return Operand::Text;
            case TokenKind::Number: return Operand::Number;
            case TokenKind::Parameter: return Operand::Param;
            default: break;
            }
            if (isWord(t_[f], "NULL"))
                return Operand::Null;
        }
        // The chain has to fill the whole range: P.NOME is a column, P.NOME + 1 is not.
        if (isName(t_[f]) && !isClauseWord(t_[f]) && chainEndForward(f) == to) {
            bool madeHere = false;
            kind = chainKind(f, to, madeHere);
            if (computed)
                *computed = madeHere;
            return Operand::Column;
        }
        return Operand::Other;
    }

    // The whole arithmetic operand that ends at `end` / starts at `start`.
    int operandStart(int end) const
    {
        // Steps back over operand and operator in turn, so the left side of A + B * 2 = 5 is all
        // of A + B * 2. Their order of precedence does not matter, as a comparison binds weaker
        // than each of them.
        int s = primaryStartBackward(end);
        for (;;) {
            const int p = prev(s);
            if (p < 0 || !isArithmetic(t_[p]))
                break;
            const int q = prev(p);
            // Nothing stands before this operator, so it is the sign of the first operand: in
            // WHERE -A = 1 the side starts at the '-'.
            if (!isOperandEnd(q)) {
                if (isOp(t_[p], "-") || isOp(t_[p], "+"))
                    s = p;
                break;
            }
            s = primaryStartBackward(q);
        }
        return s;
    }
    int operandEnd(int start) const
    {
        int r = start;
        if (r >= 0 && (isOp(t_[r], "-") || isOp(t_[r], "+")))
            r = next(r);
        int e = primaryEndForward(r);
        for (;;) {
            const int n = next(e);
            if (n < 0 || !isArithmetic(t_[n]))
                break;
            // An operand behind an operator may have a sign of its own, as in B * -2, which
            // primaryEndForward would not accept.
            int m = next(n);
            if (m >= 0 && (isOp(t_[m], "-") || isOp(t_[m], "+")))
                m = next(m);
            e = primaryEndForward(m);
        }
        return e;
    }

    // Wraps [from, to] in fn(..., extra) and returns how many tokens were added.
    int wrap(int from, int to, const char* fn, const Toks& extra = {})
    {
        // The server types a bound value by what it meets.
        if (pg() && !extra.empty())
            return 0;
        std::vector<Toks> args{slice(from, to)};
        if (!extra.empty())
            args.push_back(extra);
        const Toks with = call(QString::fromLatin1(fn), args);
        // The growth in tokens: 5 as one token becomes QUIRA_NUMBER_ARG ( 5 ) with four, so 3 is
        // returned. A loop that stands on an operator behind the range has to add this to its
        // index, or it would meet the operator again.
        const int added = int(with.size()) - (to - from + 1);
        splice(from, to, with);
        return added;
    }

    bool isDataStatement() const
    {
        // A bracket at the start counts, for a query may be written as (SELECT ...) UNION (SELECT
        // ...).
        const int first = next(-1);
        return first >= 0
            && (isWord(t_[first], "SELECT") || isWord(t_[first], "WITH") || isWord(t_[first], "UPDATE")
                || isWord(t_[first], "DELETE") || isWord(t_[first], "INSERT") || isOp(t_[first], "("));
    }

    // A text (or a bound value) facing what Oracle would convert it to.
    const char* textConversion(Operand other, ColumnKind kind) const
    {
        if (other == Operand::Number)
            return "QUIRA_NUMBER_ARG";
        if (other == Operand::Column && kind == ColumnKind::Number)
            return "QUIRA_NUMBER_ARG";
        if (other == Operand::Column && kind == ColumnKind::Date)
            return "QUIRA_DATE_ARG";
        // No conversion follows from the kind alone. convertFacing then decides whether the other
        // side's value can be handed along.
        return nullptr;
    }

    // Converts the text (or bound value) at [from, to] as Oracle does facing the operand `other`
    // at [os, oe]; returns how many tokens were added.
    int convertFacing(int from, int to, Operand other, ColumnKind kind, int os, int oe)
    {
        if (const char* fn = textConversion(other, kind))
            return wrap(from, to, fn);
        // QUIRA_ARG_AS receives a copy of the other side, which is thus evaluated twice; that is
        // allowed only if it gives the same value both times. A text column is known not to need
        // this and is left out.
        if ((other == Operand::Other || (other == Operand::Column && kind == ColumnKind::NotFound)) && repeatable(os, oe))
            return wrap(from, to, "QUIRA_ARG_AS", slice(os, oe));
        return 0;
    }

    void implicitConversions()
    {
        if (!isDataStatement())
            return;
        // Dates read as text by the text functions and by ||.
        static const QSet<QString> textFunctions = {"UPPER", "LOWER", "TRIM", "LTRIM", "RTRIM", "SUBSTR", "INSTR",
                                                    "LENGTH", "LPAD", "RPAD", "REPLACE", "TO_CHAR", "QUIRA_CONCAT",
                                                    "QUIRA_DECODE_MATCH"};
        for (int i = 0; i < size(); ++i) {
            if (t_[i].kind != TokenKind::Identifier || !textFunctions.contains(t_[i].text.toUpper()) || (i > 0 && isOp(t_[i - 1], ".")))
                continue;
            const int open = next(i);
            if (open < 0 || !isOp(t_[open], "("))
                continue;
            const std::vector<std::pair<int, int>> args = callArguments(open);
            const QString fn = t_[i].text.toUpper();
            // TO_CHAR with a format says itself how the date is to be written and needs the date
            // as it is.
            if (fn == QLatin1String("TO_CHAR") && args.size() != 1)
                continue;
            // The embedded concatenation shows dates as text on either side; for the others, only
            // the first argument is a text that could be a date.
            const size_t textArgs = fn == QLatin1String("QUIRA_CONCAT") ? 2 : 1;
            // Downwards, so that wrapping the second argument does not move the first. Testing
            // before the decrement also lets the unsigned index end at 0.
            for (size_t k = std::min(textArgs, args.size()); k-- > 0;) {
                ColumnKind kind;
                if (classify(args[k].first, args[k].second, kind) == Operand::Column && kind == ColumnKind::Date)
                    // DECODE compares in its first search's type: marked as a date, the column
                    // meets a text search as its text in the session's format.
                    wrap(args[k].first, args[k].second, fn == QLatin1String("QUIRA_DECODE_MATCH") ? "QUIRA_DATE_ARG" : "QUIRA_DATE_TEXT");
            }
        }
        for (int i = 0; i < size(); ++i) {
            const Tok& t = t_[i];
            if (isWord(t, "LIKE")) {
                int le = prev(i);
                if (le >= 0 && isWord(t_[le], "NOT"))
                    le = prev(le);
                if (!isOperandEnd(le))
                    continue;
                int ls = -1;
                // An operand that the scans cannot read is no reason to refuse the statement: the
                // operator then stays as it was written.
                try {
                    ls = operandStart(le);
                } catch (const EDatabaseError&) {
                    continue;
                }
                ColumnKind kind;
                // The left side stands before LIKE, so its growth moves LIKE too, and i moves
                // along with it.
                if (classify(ls, le, kind) == Operand::Column && kind == ColumnKind::Date)
                    i += wrap(ls, le, "QUIRA_DATE_TEXT");
                else if (kind == ColumnKind::Number)
                    i += wrap(ls, le, "TO_CHAR");   // 2,5 as the session writes it, not 2.5
                continue;
            }
            if (isComparison(t)) {
                const int p = prev(i);
                if (p < 0 || t_[p].kind == TokenKind::LiteralColon || isOp(t_[p], ":") || !isOperandEnd(p))
                    continue;
                int ls = -1, rs = next(i), re = -1;
                try {
                    ls = operandStart(p);
                    re = operandEnd(rs);
                } catch (const EDatabaseError&) {
                    continue;
                }
                ColumnKind lk, rk;
                bool lComputed = false, rComputed = false;
                const Operand l = classify(ls, p, lk, &lComputed);
                const Operand r = classify(rs, re, rk, &rComputed);
                // The kind of a computed column is only that of its namesake in the schema. As
                // NotFound, it makes convertFacing pass the value itself to QUIRA_ARG_AS rather
                // than settle on a number or a date now.
                if (lComputed)
                    lk = ColumnKind::NotFound;
                if (rComputed)
                    rk = ColumnKind::NotFound;
                // The right side first, so that the left side's positions hold.
                if (r == Operand::Text || r == Operand::Param)
                    convertFacing(rs, re, l, lk, ls, p);
                // Only growth on the left moves the operator. In '5' = N with N a number, the text
                // becomes QUIRA_NUMBER_ARG('5') and the '=' lies three tokens further on.
                if (l == Operand::Text || l == Operand::Param)
                    i += convertFacing(ls, p, r, rk, rs, re);
                continue;
            }
            // BETWEEN and IN (list) compare as = does: their texts take the kind of the operand
            // before them.
            if (isWord(t, "BETWEEN") || isWord(t, "IN")) {
                int le = prev(i);
                if (le >= 0 && isWord(t_[le], "NOT"))
                    le = prev(le);
                const int open = next(i);
                if (!isOperandEnd(le) || open < 0 || (isWord(t, "IN") && !isOp(t_[open], "(")))
                    continue;
                std::vector<std::pair<int, int>> texts;
                int ls = -1;
                try {
                    ls = operandStart(le);
                    if (isWord(t, "IN")) {
                        const int first = next(open);
                        // IN with a subquery has no list of values to convert.
                        if (first < 0 || isWord(t_[first], "SELECT") || isWord(t_[first], "WITH"))
                            continue;
                        // The ranges may start or end on a blank, which classify would not see
                        // through.
                        for (const auto& [a, b] : callArguments(open))
                            texts.emplace_back(isTrivia(t_[a]) ? next(a) : a, isTrivia(t_[b]) ? prev(b) : b);
                    } else {
                        // For BETWEEN, `open` is no bracket but the first token of the lower
                        // bound. The AND right behind that operand is the one of BETWEEN; the next
                        // bound starts after it, and any further AND joins conditions.
                        const int lowEnd = operandEnd(open);
                        const int andAt = next(lowEnd);
                        if (andAt < 0 || !isWord(t_[andAt], "AND"))
                            continue;
                        texts = {{open, lowEnd}, {next(andAt), operandEnd(next(andAt))}};
                    }
                } catch (const EDatabaseError&) {
                    continue;
                }
                ColumnKind lk;
                bool lComputed = false;
                const Operand l = classify(ls, le, lk, &lComputed);
                if (lComputed)
                    lk = ColumnKind::NotFound;
                // From the last text to the first, so that the ones still to come keep their
                // positions. The operand they are compared with stands before them all and does
                // not move.
                for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
                    ColumnKind k;
                    const Operand b = classify(it->first, it->second, k);
                    if (b == Operand::Text || b == Operand::Param)
                        convertFacing(it->first, it->second, l, lk, ls, le);
                }
                continue;
            }
            // Arithmetic on texts: '1,5' + 1 is 2,5; 'abc' + 1 is an invalid number.
            if (isOp(t, "+") || isOp(t, "-") || isOp(t, "*")) {
                const int p = prev(i);
                const int n = next(i);
                if (!isOperandEnd(p) || n < 0)
                    continue;
                int ls = -1, re = -1;
                try {
                    // Only the two neighbours are looked at, as each further operand has an
                    // operator of its own: in A + '1' + '2' the first + converts '1' and the
                    // second '2'.
                    ls = primaryStartBackward(p);
                    re = (isOp(t_[n], "-") || isOp(t_[n], "+")) ? -1 : primaryEndForward(n);
                } catch (const EDatabaseError&) {
                    continue;
                }
                ColumnKind kind;
                if (re >= 0) {
                    const Operand r = classify(n, re, kind);
                    // A bound value is converted too, since it may arrive as a text. The right
                    // side goes first, and only the left side's growth is added to i.
                    if (r == Operand::Text || r == Operand::Param || (r == Operand::Column && kind == ColumnKind::Text))
                        wrap(n, re, "QUIRA_NUMBER_ARG");
                }
                const Operand l = classify(ls, p, kind);
                if (l == Operand::Text || l == Operand::Param || (l == Operand::Column && kind == ColumnKind::Text))
                    i += wrap(ls, p, "QUIRA_NUMBER_ARG");
            }
        }
    }

    // Oracle sorts NULLs after every value going up and before them going down.
    void nullOrdering()
    {
        // The words are noted here and put in after the loop, so the scan itself runs over tokens
        // that do not move.
        std::vector<std::pair<int, QString>> inserts;
        for (int i = 0; i < size(); ++i) {
            if (!isWord(t_[i], "ORDER"))
                continue;
            const int by = next(i);
            if (by < 0 || !isWord(t_[by], "BY"))
                continue;
            int depth = 0;
            int lastSig = -1;
            auto finishItem = [&] {
                if (lastSig < 0)
                    return;
                const Tok& last = t_[lastSig];
                const int before = prev(lastSig);
                // The statement already says where its NULLs go, and that is kept.
                if ((isWord(last, "FIRST") || isWord(last, "LAST")) && before >= 0 && isWord(t_[before], "NULLS"))
                    return;
                // ORDER BY A DESC, B becomes ORDER BY A DESC NULLS FIRST, B NULLS LAST.
                inserts.emplace_back(lastSig + 1, isWord(last, "DESC") ? QStringLiteral("NULLS FIRST") : QStringLiteral("NULLS LAST"));
            };
            int j = by + 1;
            for (; j < size(); ++j) {
                const Tok& t = t_[j];
                if (isTrivia(t))
                    continue;
                if (isOp(t, "(")) {
                    ++depth;
                } else if (isOp(t, ")")) {
                    // This bracket closes what holds the ORDER BY, a subquery or an OVER (...), so
                    // the last item ends before it.
                    if (depth == 0)
                        break;
                    --depth;
                } else if (depth == 0 && (isOp(t, ",") || isOp(t, ";"))) {
                    finishItem();
                    lastSig = -1;
                    if (isOp(t, ";"))
                        break;
                    continue;
                } else if (depth == 0 && (isWord(t, "LIMIT") || isWord(t, "ROWS") || isWord(t, "RANGE") || isWord(t, "GROUPS")
                                          || isWord(t, "FOR") || isWord(t, "UNION") || isWord(t, "OFFSET") || isWord(t, "FETCH"))) {
                    break;
                }
                lastSig = j;
            }
            finishItem();
            i = by;
        }
        for (auto it = inserts.rbegin(); it != inserts.rend(); ++it)
            insertAt(it->first, {space(), word(it->second)});
    }

    // --- the top-level select list: Oracle's column headings and date expressions ----------

    struct SelectItem {
        int from = 0;
        int to = -1;   // last significant token
    };

    std::vector<SelectItem> selectItems() const
    {
        std::vector<SelectItem> items;
        int s = next(-1);
        if (s < 0)
            return items;
        // After WITH the list wanted is that of the main query. The named queries stand in
        // brackets, so its SELECT is the first one at depth 0.
        if (isWord(t_[s], "WITH")) {
            int depth = 0;
            int j = s + 1;
            for (; j < size(); ++j) {
                if (isOp(t_[j], "("))
                    ++depth;
                else if (isOp(t_[j], ")"))
                    --depth;
                else if (depth == 0 && isWord(t_[j], "SELECT"))
                    break;
            }
            s = j < size() ? j : -1;
        }
        if (s < 0 || !isWord(t_[s], "SELECT"))
            return items;
        return selectItemsAt(s);
    }

    // The items of the select list that starts at the SELECT token `s`.
    std::vector<SelectItem> selectItemsAt(int s) const
    {
        std::vector<SelectItem> items;
        int j = next(s);
        // These words belong to the query and not to its first item, which would otherwise seem to
        // be an expression with an alias.
        if (j >= 0 && (isWord(t_[j], "DISTINCT") || isWord(t_[j], "ALL") || isWord(t_[j], "UNIQUE")))
            j = next(j);
        int depth = 0;
        SelectItem cur{j, -1};
        for (; j >= 0 && j < size(); ++j) {
            const Tok& t = t_[j];
            if (isTrivia(t))
                continue;
            if (isOp(t, "("))
                ++depth;
            else if (isOp(t, ")"))
                --depth;
            // Only a FROM on the list's own level ends it. The one in EXTRACT(YEAR FROM D) or in a
            // scalar subquery stands inside brackets.
            if (depth == 0 && (isWord(t, "FROM") || isWord(t, "INTO") || isOp(t, ";") || isWord(t, "UNION")
                               || isWord(t, "INTERSECT") || isWord(t, "MINUS") || isWord(t, "EXCEPT")))
                break;
            if (depth == 0 && isOp(t, ",")) {
                items.push_back(cur);
                // `to` is -1 until a token of the item is met, which is how callers recognise an
                // item with nothing in it.
                cur = {next(j), -1};
                continue;
            }
            cur.to = j;
        }
        if (cur.to >= 0)
            items.push_back(cur);
        return items;
    }

    // What is learnt about an item before the text changes. No token index is kept, as the passes
    // would make it stale; aliasSelectList finds the item again by its position in the list.
    struct ItemInfo {
        bool star = false;
        bool needsAlias = false;
        QString heading;
        bool isDate = false;
        bool quotedName = false;   // the result name stands as written
    };

    // The token before the last one decides. In A NOME it ends an operand, so NOME is an alias; in
    // P.NOME it is a dot and in A + NOME an operator, so NOME belongs to the expression.
    bool hasAlias(const SelectItem& it) const
    {
        if (it.to < 0 || !isName(t_[it.to]) || isClauseWord(t_[it.to]))
            return false;
        const int before = prev(it.to);
        if (before < it.from || before < 0)
            return false;
        if (isWord(t_[before], "AS"))
            return true;
        if (isOp(t_[before], "."))
            return false;
        return isOperandEnd(before);
    }

    // Whether the expression [from, to] gives a date.
    bool isDateExpr(int from, int to) const
    {
        if (from < 0 || to < from)
            return false;
        if (from == to && isWord(t_[from], "SYSDATE"))
            return true;
        // a column of a date column of the schema
        if (isName(t_[from]) && !isClauseWord(t_[from]) && chainEndForward(from) == to) {
            bool computed = false;
            return chainKind(from, to, computed) == ColumnKind::Date && !computed;
        }
        // CASE ... END: a date when one of its results is (and the CASE is the whole expression:
        // CASE ... END - CASE ... END is a number of days)
        if (isWord(t_[from], "CASE") && isWord(t_[to], "END")) {
            // The walk starts behind the outer CASE, so `cases` counts only those nested inside
            // it, and WHEN, THEN, ELSE and END matter only while it is 0. In CASE WHEN A = 1 THEN
            // SYSDATE ELSE NULL END the ELSE closes the result SYSDATE, which makes the whole a
            // date.
            int depth = 0;
            int cases = 0;
            int result = -1;   // first token of the result being read
            bool dateResult = false;
            bool whole = false;
            for (int j = next(from); j >= 0 && j <= to; j = next(j)) {
                const Tok& t = t_[j];
                if (isOp(t, "("))
                    ++depth;
                else if (isOp(t, ")"))
                    --depth;
                if (depth != 0)
                    continue;
                const bool endsResult = cases == 0 && (isWord(t, "WHEN") || isWord(t, "ELSE") || isWord(t, "END"));
                if (endsResult && result >= 0) {
                    dateResult = dateResult || (result < j && isDateExpr(result, prev(j)));
                    result = -1;
                }
                if (isWord(t, "CASE"))
                    ++cases;
                else if (isWord(t, "END") && cases > 0)
                    --cases;
                else if (isWord(t, "END")) {
                    whole = j == to;
                    break;
                } else if (cases == 0 && (isWord(t, "THEN") || isWord(t, "ELSE")))
                    result = next(j);
            }
            if (whole)
                return dateResult;
        }
        if (from == to)
            return false;
        // date +/- number
        const int lastOp = prev(to);
        // Peels numbers off from the right: D + 1 - 2 leads to D + 1 and then to D. D - E does not
        // end in a number and is not counted as a date, for it gives a number of days.
        if (lastOp > from && (isOp(t_[lastOp], "+") || isOp(t_[lastOp], "-")) && t_[to].kind == TokenKind::Number)
            return isDateExpr(from, prev(lastOp));
        if (t_[from].kind != TokenKind::Identifier)
            return false;
        const int open = next(from);
        if (open < 0 || !isOp(t_[open], "(") || matchForward(open) != to)
            return false;
        const QString fn = t_[from].text.toUpper();
        if (fn == QLatin1String("TO_DATE") || fn == QLatin1String("ADD_MONTHS") || fn == QLatin1String("LAST_DAY")
            || fn == QLatin1String("NEXT_DAY"))
            return true;
        if (fn == QLatin1String("TRUNC") || fn == QLatin1String("ROUND") || fn == QLatin1String("NVL")
            || fn == QLatin1String("GREATEST") || fn == QLatin1String("LEAST") || fn == QLatin1String("COALESCE")) {
            // the first argument decides
            int depth = 0;
            int a = next(open);
            int j = a;
            int lastArg = -1;
            for (; j < to; ++j) {
                if (isOp(t_[j], "("))
                    ++depth;
                else if (isOp(t_[j], ")"))
                    --depth;
                else if (depth == 0 && isOp(t_[j], ","))
                    break;
                if (!isTrivia(t_[j]))
                    lastArg = j;
            }
            // lastArg is the last token before the first comma, blanks left out. For a call
            // without arguments it is still -1, and the answer is false.
            return isDateExpr(a, lastArg);
        }
        return false;
    }

    void analyseSelectList()
    {
        for (const SelectItem& it : selectItems()) {
            ItemInfo info;
            // An empty item is recorded as well, so that items_ keeps the same count as the list
            // read again later.
            if (it.to < 0) {
                items_.push_back(info);
                continue;
            }
            if (isOp(t_[it.to], "*")) {
                info.star = true;
                items_.push_back(info);
                continue;
            }
            const bool aliased = hasAlias(it);
            const int exprEnd = aliased ? (isWord(t_[prev(it.to)], "AS") ? prev(prev(it.to)) : prev(it.to)) : it.to;
            info.isDate = isDateExpr(it.from, exprEnd);
            info.quotedName = t_[it.to].kind == TokenKind::QuotedIdent;
            if (!aliased) {
                const bool chain = isName(t_[it.from]) && chainEndForward(it.from) == it.to;
                bool plainColumn = chain;
                QStringList parts;
                if (chain) {
                    for (int k = it.from; k <= it.to; k += 2)
                        parts << partName(t_[k]);
                    const QString last = parts.last();
                    // The heading is the last word alone, without the sequence's name. The item
                    // needs an alias because it will have become a function call.
                    if (last == QLatin1String("NEXTVAL") || last == QLatin1String("CURRVAL")) {
                        plainColumn = false;
                        info.heading = last;
                    } else if (parts.size() == 1
                               && (last == QLatin1String("USER") || last == QLatin1String("UID") || last == QLatin1String("SYSDATE")
                                   || last == QLatin1String("ROWNUM"))) {
                        // These words are replaced by calls further on. The alias keeps the
                        // original word as the column's heading.
                        plainColumn = false;
                    } else if (parts.size() >= 2 && isRoutine(parts.join(u'.'))) {
                        plainColumn = false;
                    }
                }
                if (!plainColumn) {
                    info.needsAlias = true;
                    info.quotedName = true;
                    if (info.heading.isEmpty()) {
                        // An expression without an alias is headed by its own text in capitals,
                        // with blanks and comments left out: count( * ) gives COUNT(*).
                        QString h;
                        for (int k = it.from; k <= it.to; ++k)
                            if (!isTrivia(t_[k]))
                                h += t_[k].text;
                        info.heading = h.toUpper();
                    }
                }
            }
            items_.push_back(info);
        }
    }

    // The date expressions of the derived tables a top-level star passes on, by result name: the
    // engine declares no type for a computed column seen through a star.
    void derivedDateNames(const SelectItem& star)
    {
        const QString qualifier = star.to > star.from ? partName(t_[star.to - 2]) : QString();
        for (const Source& s : blockSources(-1, star.to)) {
            // T.* passes on the derived table T only; a star by itself passes on each one in its
            // branch of the query.
            if (s.derivedOpen < 0 || (!qualifier.isEmpty() && s.alias != qualifier))
                continue;
            const int select = next(s.derivedOpen);
            if (select < 0 || !isWord(t_[select], "SELECT"))
                continue;
            for (const SelectItem& it : selectItemsAt(select)) {
                if (it.to < 0 || isOp(t_[it.to], "*"))
                    continue;
                const bool aliased = hasAlias(it);
                const int exprEnd = !aliased ? it.to : isWord(t_[prev(it.to)], "AS") ? prev(prev(it.to)) : prev(it.to);
                // An expression without a name cannot be reported by name, so only items with an
                // alias and plain columns are considered.
                if ((aliased || (isName(t_[it.from]) && chainEndForward(it.from) == it.to)) && isDateExpr(it.from, exprEnd))
                    dateNames_ << partName(t_[it.to]);
            }
        }
    }

    void aliasSelectList()
    {
        const std::vector<SelectItem> now = selectItems();
        // The items are paired by position. If the count has changed, the pairs would be wrong, so
        // neither headings nor date marks are given.
        if (now.size() != items_.size())
            return;
        bool afterStar = false;
        for (size_t k = 0; k < items_.size(); ++k) {
            if (items_[k].star) {
                afterStar = true;
                // Read once the names are resolved, so that the columns' kinds are known.
                derivedDateNames(now[k]);
            }
            // A star stands for a number of columns not known here, so the place of any item
            // behind it is not known either. Both lists therefore end before the first star, and
            // dateNames serves the columns it brings in.
            if (!afterStar) {
                dateColumns_ << items_[k].isDate;
                quotedColumns_ << items_[k].quotedName;
            }
        }
        // From the last item to the first, as each alias moves the tokens behind it while `now`
        // holds the positions from before.
        for (size_t k = now.size(); k-- > 0;) {
            if (!items_[k].needsAlias || now[k].to < 0)
                continue;
            QString h = items_[k].heading;
            // The heading may hold quotes, as in A||"b", and inside a quoted name each has to be
            // doubled. quotedNames gets it without the doubling.
            h.replace(u'"', QStringLiteral("\"\""));
            insertAt(now[k].to + 1, {space(), word(QStringLiteral("AS")), space(), {TokenKind::QuotedIdent, QLatin1Char('"') + h + QLatin1Char('"')}});
            quotedNames_ << items_[k].heading;
        }
    }

    Rewritten output()
    {
        Rewritten r;
        r.dateColumns = dateColumns_;
        r.quotedColumns = quotedColumns_;
        r.dateNames = dateNames_;
        r.quotedNames = quotedNames_;
        for (const Tok& t : t_) {
            switch (t.kind) {
            case TokenKind::Parameter: {
                const QString name = t.text.mid(1).toUpper();
                // A name used twice is listed once: both places of :EMPRESA become ?1, or $1 on
                // the server. The list is in the order of first use, so entry 0 is the value for
                // number 1, and :empresa is the same name as :EMPRESA.
                int idx = int(r.params.indexOf(name));
                if (idx < 0) {
                    r.params << name;
                    idx = int(r.params.size()) - 1;
                }
                r.sql += QLatin1Char(pg() ? '$' : '?') + QString::number(idx + 1);
                break;
            }
            case TokenKind::LiteralColon:
                r.sql += QLatin1Char(':');
                break;
            case TokenKind::QuotedIdent:
                r.quotedNames << t.text.mid(1, t.text.size() - 2);
                // Oracle keeps unquoted names in capitals, the server in small letters: a quoted
                // name in capitals is the server's name in small letters.
                if (pg() && t.text == t.text.toUpper())
                    r.sql += t.text.toLower();
                else
                    r.sql += t.text;
                break;
            default:
                r.sql += t.text;
            }
        }
        return r;
    }

    // The source as it came, for the error messages and for ddlTypes; the passes do not change it.
    QString sql_;
    const DialectCatalog& catalog_;
    Toks t_;
    // Filled by const functions as they are asked, hence mutable. The key is the '(' of the block,
    // -1 for the statement; the value is its sources and the places of its set operators.
    mutable std::unordered_map<int, std::pair<std::vector<Source>, std::vector<int>>> blockCache_;
    mutable std::vector<int> blockOf_;   // per token: the '(' of its query block, -1 at the top
    std::vector<ItemInfo> items_;
    QList<bool> dateColumns_;
    QList<bool> quotedColumns_;
    QSet<QString> dateNames_;
    QStringList quotedNames_;
};

} // namespace

bool isProductSchema(const QString& name) { return productSchemas().contains(name.toUpper()); }

QStringList productSchemaNames()
{
    QStringList names(productSchemas().cbegin(), productSchemas().cend());
    // The set has no fixed order, so sorting makes the list the same each time.
    names.sort();
    return names;
}

// In small letters because the server folds unquoted names that way: FILIAL and QUIRA give
// filial$quira.
QString linkedSchema(const QString& link, const QString& schema) { return (link + QLatin1Char('$') + schema).toLower(); }

// The double underscore is what dottedNames looks for to turn such a name back into its dotted
// form.
QString flatName(const QString& schema, const QString& object) { return schema.toUpper() + QStringLiteral("__") + object.toUpper(); }

// Cuts at the first dot: quira.t gives QUIRA__T. A name without a dot is only trimmed and put in
// capitals, so a name that is flat already passes unchanged.
QString flatName(const QString& dotted)
{
    const QString name = dotted.trimmed();
    const int dot = int(name.indexOf(u'.'));
    if (dot < 0)
        return name.toUpper();
    return flatName(name.left(dot), name.mid(dot + 1));
}

// Every dot is replaced, not only the first: QUIRA.PKG.F becomes QUIRA__PKG__F.
QString routineFunctionName(const QString& qualifiedName) { return QString(qualifiedName).toUpper().replace(u'.', QStringLiteral("__")); }

QString dottedNames(const QString& text)
{
    // After QUIRA one underscore with letters may follow before the double one, so
    // QUIRA_FIN__NOTAS becomes QUIRA_FIN.NOTAS. Names without a double underscore, such as
    // QUIRA_DERIVED_1, are left alone.
    static const QRegularExpression re(QStringLiteral("\\b(QUIRA(?:_[A-Z]+)?)__([A-Za-z0-9_$#]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(re, QStringLiteral("\\1.\\2"));
    return out;
}

QString redactSecrets(const QString& sql)
{
    // The password may stand in double quotes, in single quotes or bare, where it runs to the next
    // blank or semicolon. The words before it are captured and written back, so what remains reads
    // IDENTIFIED BY ***.
    static const QRegularExpression re(QStringLiteral("(IDENTIFIED\\s+BY\\s+)(\"[^\"]*\"|'[^']*'|[^\\s;]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString out = sql;
    out.replace(re, QStringLiteral("\\1***"));
    return out;
}

QStringList leadingWords(const QString& sql, int count)
{
    QStringList words;
    for (const Token& t : tokenize(sql)) {
        if (t.kind == TokenKind::Whitespace || t.kind == TokenKind::LineComment || t.kind == TokenKind::BlockComment)
            continue;
        // Stops at the first token that is not an unquoted word, so the list may be shorter than
        // `count`: CREATE TABLE "X" gives two words.
        if (t.kind != TokenKind::Identifier)
            break;
        words << t.text.toUpper();
        if (words.size() >= count)
            break;
    }
    return words;
}

bool parseCreateIndex(const QString& oracleSql, const DialectCatalog& catalog, IndexStatement& out)
{
    Toks t;
    for (const Token& k : tokenize(oracleSql))
        if (k.kind != TokenKind::Whitespace && k.kind != TokenKind::LineComment && k.kind != TokenKind::BlockComment)
            t.push_back({k.kind, k.text});
    size_t i = 0;
    // The six tokens cover the reads of CREATE, UNIQUE and INDEX, which test no bound of their
    // own. From the names on, i is compared with the size each time.
    if (t.size() < 6 || !isWord(t[i++], "CREATE"))
        return false;
    const bool unique = isWord(t[i], "UNIQUE");
    if (unique)
        ++i;
    if (!isWord(t[i++], "INDEX"))
        return false;
    // Reads a dotted name and leaves i on the token behind it. Nothing read gives an empty text,
    // which the caller takes as no match.
    const auto dotted = [&]() {
        QStringList parts;
        while (i < t.size() && isName(t[i])) {
            parts << partName(t[i]);
            ++i;
            if (i < t.size() && isOp(t[i], "."))
                ++i;
            else
                break;
        }
        return parts.join(u'.');
    };
    const QString index = dotted();
    if (index.isEmpty() || i >= t.size() || !isWord(t[i++], "ON"))
        return false;
    const QString table = dotted();
    if (table.isEmpty() || i >= t.size() || t[i].text != QLatin1String("("))
        return false;
    // Everything from the bracket to the end is taken, semicolons left out, with a blank behind
    // each token so that neighbouring words do not run together.
    QString columns;
    for (; i < t.size(); ++i)
        if (t[i].text != QLatin1String(";"))
            columns += t[i].text + u' ';
    // Up to here a false result leaves `out` untouched. The names are made flat before the
    // rewriting, so resolveNames finds no chain in them, and the same passes then translate the
    // expressions among the columns.
    out.index = flatName(index);
    out.table = flatName(table);
    const Rewritten r = rewriteSql(QStringLiteral("CREATE %1INDEX %2 ON %3 %4")
                                       .arg(unique ? QStringLiteral("UNIQUE ") : QString(), out.index, out.table, columns),
                                   catalog);
    out.sessionSql = r.sql;
    // Only CREATE and UNIQUE can stand before it, so the first INDEX is the keyword and not part
    // of a name. Its five letters are skipped to give CREATE INDEX IF NOT EXISTS.
    const qsizetype at = out.sessionSql.indexOf(QStringLiteral("INDEX"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    out.sessionSql.insert(at + 5, QStringLiteral(" IF NOT EXISTS"));
    return true;
}

Rewritten rewriteSql(const QString& oracleSql, const DialectCatalog& catalog)
{
    return Rewriter(oracleSql, catalog).run();
}

} // namespace quira::db::sqlite
