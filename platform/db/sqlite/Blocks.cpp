/*
 * Runs Oracle-style anonymous blocks (DECLARE, BEGIN, EXCEPTION, END) from the client, one SQL
 * statement at a time against a Session. A parser turns the text into a tree of statements whose
 * expressions stay as ranges of the source text. A runner walks the tree, turns variables into
 * binds, sends DML, conditions and computed expressions to the session, and carries bind and
 * variable values from one statement to the next. BlockStatement joins the two: it parses when
 * built, takes binds, runs the whole block in one step() and hands assigned binds back through
 * outputValue(). The savepoint QUIRA_BLOCK, set before the run and again after each COMMIT or
 * ROLLBACK inside it, is where an unhandled error rolls back to.
 */
#include "platform/db/sqlite/Blocks.h"

#include "platform/db/sqlite/DayCount.h"
#include "platform/db/sqlite/Dialect.h"
#include "platform/db/sqlite/ServerRoutines.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <optional>
#include <sqlite3.h>

namespace quira::db::sqlite {

namespace {

// The interpreter's own binds start with two underscores. Parser::noteBind leaves such names out
// of the block's bind list, so they are not offered to the caller.
const QString kRowCountParam = QStringLiteral("__SQL_ROWCOUNT");
// The prefix keeps a variable apart from a bind of the same name: variable TOTAL travels as
// __V_TOTAL, while the caller's :TOTAL stays TOTAL.
QString localParam(const QString& name) { return QStringLiteral("__V_") + name; }

// A stretch of the block's text: an expression, a condition or a DML statement.
struct Text {
    // Offsets count characters of the block's whole SQL text, not tokens, so a Text means
    // something only together with the string that was parsed.
    int from = 0;
    int to = 0;   // exclusive
};

// Stmt holds lists of Stmt, so the vector type is named before Stmt is complete; the language
// allows that for std::vector as long as Stmt is complete before the vector's members are used.
struct Stmt;
using Stmts = std::vector<Stmt>;

// Without an initializer the variable starts as null, and init is then an empty range that must
// not be evaluated.
struct Decl {
    QString name;
    bool hasInit = false;
    Text init;
};

// With hasHandler set, handler holds the statements of WHEN OTHERS, the one kind of handler the
// parser accepts. An empty list there swallows the error.
struct Block {
    std::vector<Decl> decls;
    Stmts body;
    bool hasHandler = false;
    Stmts handler;
};

// One record serves every kind of statement, and kind decides which fields mean anything: target
// and expr for the assignments, expr alone for DML, routine and args for a call, branches and
// elseBranch for IF, nested for an inner block.
struct Stmt {
    enum Kind { Null, Commit, Rollback, AssignBind, AssignLocal, Call, Dml, If, Nested } kind = Null;
    QString target;                           // bind or local name, upper case
    Text expr;                                // assignment value, DML text
    QString routine;                          // call: qualified name
    std::vector<Text> args;
    std::vector<std::pair<Text, Stmts>> branches;   // IF / ELSIF
    bool hasElse = false;
    Stmts elseBranch;
    std::shared_ptr<Block> nested;
};

class Parser {
public:
    explicit Parser(const QString& sql) : sql_(sql)
    {
        // Comments and spaces are dropped so that lookahead by index sees neighbouring words. Each
        // token keeps its position in the source, which is how ranges can still be cut from the
        // original text.
        for (const Token& t : tokenize(sql))
            if (t.kind != TokenKind::Whitespace && t.kind != TokenKind::LineComment && t.kind != TokenKind::BlockComment)
                toks_.push_back(t);
    }

    Block parseTop()
    {
        Block b = parseBlock();
        if (at(";"))
            ++pos_;
        // Only one closing semicolon may follow the outer END; any token after it is refused
        // rather than ignored.
        if (pos_ < int(toks_.size()))
            unsupported(pos_);
        return b;
    }

    // Upper-case bind names in order of first appearance, each once. BlockStatement uses this
    // order to index its values.
    QStringList binds;

private:
    [[noreturn]] void unsupported(int at) const
    {
        const int start = at < int(toks_.size()) ? toks_[at].position : int(sql_.size());
        // The message quotes from the offending token to the next semicolon. Beyond 120 characters
        // it keeps 117 and adds three dots, so the quote is never longer than 120.
        int end = int(sql_.indexOf(u';', start));
        if (end < 0)
            end = int(sql_.size());
        QString snippet = sql_.mid(start, end - start).simplified();
        if (snippet.size() > 120)
            snippet = snippet.left(117) + QStringLiteral("...");
        if (snippet.isEmpty())
            snippet = QStringLiteral("(end of block)");
        throw EDatabaseError(QStringLiteral("The embedded engine does not support \"%1\" in the anonymous block: %2")
                                 .arg(snippet, sql_.simplified()),
                             sql_);
    }

    bool word(const char* w, int k = -1) const
    {
        // A negative k means the current token. An index past the end gives false, so callers can
        // look ahead without checking the bounds first.
        const int i = k < 0 ? pos_ : k;
        return i < int(toks_.size()) && toks_[i].isWord(w);
    }
    bool at(const char* op, int k = -1) const
    {
        const int i = k < 0 ? pos_ : k;
        return i < int(toks_.size()) && toks_[i].kind == TokenKind::Operator && toks_[i].text == QLatin1String(op);
    }
    void expectWord(const char* w)
    {
        if (!word(w))
            unsupported(pos_);
        ++pos_;
    }
    void expect(const char* op)
    {
        if (!at(op))
            unsupported(pos_);
        ++pos_;
    }
    void noteBind(const Token& t)
    {
        // Binds are case-insensitive: :p_id and :P_ID give one entry, P_ID.
        const QString n = t.paramName().toUpper();
        if (!n.startsWith(QLatin1String("__")) && !binds.contains(n))
            binds << n;
    }

    // Text up to (not including) the next ';' at parenthesis depth 0, or one of the stop words.
    Text textUntil(std::initializer_list<const char*> stopWords, bool stopAtSemicolon = true)
    {
        // Parentheses are counted so that a semicolon or stop word inside them does not end the
        // text. In X := F(A, B) + 1; the range read after the := is "F(A, B) + 1", and pos_ is
        // left on the semicolon for the caller to consume.
        const int first = pos_;
        int depth = 0;
        while (pos_ < int(toks_.size())) {
            const Token& t = toks_[pos_];
            if (t.kind == TokenKind::Parameter)
                noteBind(t);
            if (t.kind == TokenKind::Operator && t.text == QLatin1String("("))
                ++depth;
            else if (t.kind == TokenKind::Operator && t.text == QLatin1String(")"))
                --depth;
            else if (depth == 0 && stopAtSemicolon && at(";"))
                break;
            else if (depth == 0) {
                bool stop = false;
                for (const char* w : stopWords)
                    stop = stop || t.isWord(w);
                if (stop)
                    break;
            }
            ++pos_;
        }
        // An empty text is refused, and so is one that reaches the end of the block without its
        // terminator. A returned range therefore holds at least one token, which the index pos_ -
        // 1 below relies on.
        if (pos_ == first || pos_ >= int(toks_.size()))
            unsupported(first);
        return {toks_[first].position, toks_[pos_ - 1].position + int(toks_[pos_ - 1].text.size())};
    }

    Block parseBlock()
    {
        Block b;
        if (word("DECLARE")) {
            ++pos_;
            while (!word("BEGIN")) {
                if (pos_ >= int(toks_.size()) || toks_[pos_].kind != TokenKind::Identifier || word("CURSOR") || word("TYPE")
                    || word("PROCEDURE") || word("FUNCTION") || word("PRAGMA"))
                    unsupported(pos_);
                Decl d;
                d.name = toks_[pos_].text.toUpper();
                ++pos_;
                if (word("CONSTANT"))
                    ++pos_;
                // The type itself does not matter here: values keep the type they get.
                int depth = 0;
                // Skips the type up to the semicolon, := or DEFAULT outside parentheses. For N
                // NUMBER(10, 2) := 0; it passes NUMBER(10, 2) and stops on the :=.
                while (pos_ < int(toks_.size()) && !(depth == 0 && (at(";") || at(":=") || word("DEFAULT")))) {
                    if (at("("))
                        ++depth;
                    else if (at(")"))
                        --depth;
                    ++pos_;
                }
                if (at(":=") || word("DEFAULT")) {
                    ++pos_;
                    d.hasInit = true;
                    d.init = textUntil({});
                }
                expect(";");
                b.decls.push_back(d);
                // Recorded so that parseStatement can refuse an assignment to a name that was
                // never declared.
                locals_ << d.name;
            }
        }
        expectWord("BEGIN");
        b.body = parseStatements();
        if (word("EXCEPTION")) {
            ++pos_;
            expectWord("WHEN");
            expectWord("OTHERS");
            expectWord("THEN");
            b.hasHandler = true;
            b.handler = parseStatements();
            if (word("WHEN"))
                unsupported(pos_);
        }
        expectWord("END");
        // The label is skipped without being compared with anything.
        if (pos_ < int(toks_.size()) && toks_[pos_].kind == TokenKind::Identifier && !word("IF"))
            ++pos_;   // a label after END
        return b;
    }

    bool atStatementsEnd() const
    {
        // Running out of tokens also counts as an end. The list then stops quietly, and the
        // caller's expectWord reports the missing END.
        return pos_ >= int(toks_.size()) || word("END") || word("EXCEPTION") || word("ELSIF") || word("ELSE");
    }

    Stmts parseStatements()
    {
        Stmts out;
        while (!atStatementsEnd())
            out.push_back(parseStatement());
        return out;
    }

    Stmt parseStatement()
    {
        Stmt s;
        // Kept so that an error found deep inside the statement quotes it from its first word.
        const int start = pos_;
        // This reference stays valid while pos_ moves on, because toks_ does not change after the
        // constructor.
        const Token& t = toks_[pos_];
        if (word("NULL")) {
            ++pos_;
            s.kind = Stmt::Null;
        } else if (word("COMMIT") || word("ROLLBACK")) {
            s.kind = word("COMMIT") ? Stmt::Commit : Stmt::Rollback;
            ++pos_;
            if (word("WORK"))
                ++pos_;
        } else if (word("BEGIN") || word("DECLARE")) {
            s.kind = Stmt::Nested;
            s.nested = std::make_shared<Block>(parseBlock());
        } else if (word("IF")) {
            s.kind = Stmt::If;
            ++pos_;
            // Semicolons do not end a condition; the first THEN outside parentheses does. An IF
            // whose THEN is missing altogether runs to the end of the block and is refused.
            Text cond = textUntil({"THEN"}, false);
            expectWord("THEN");
            s.branches.emplace_back(cond, parseStatements());
            while (word("ELSIF")) {
                ++pos_;
                Text c = textUntil({"THEN"}, false);
                expectWord("THEN");
                s.branches.emplace_back(c, parseStatements());
            }
            if (word("ELSE")) {
                ++pos_;
                s.hasElse = true;
                s.elseBranch = parseStatements();
            }
            expectWord("END");
            expectWord("IF");
        } else if (word("INSERT") || word("UPDATE") || word("DELETE") || word("MERGE")) {
            s.kind = Stmt::Dml;
            s.expr = textUntil({});
            // The runner keeps nothing but the row count of a DML statement, so there is no way to
            // deliver the values RETURNING would produce.
            if (sql_.mid(s.expr.from, s.expr.to - s.expr.from).contains(QRegularExpression(QStringLiteral("\\bRETURNING\\b"),
                                                                                             QRegularExpression::CaseInsensitiveOption)))
                unsupported(start);
        } else if (t.kind == TokenKind::Parameter && at(":=", pos_ + 1)) {
            // The target is noted here because textUntil starts after the :=. Without this, a bind
            // that is only assigned would be missing from the bind list.
            noteBind(t);
            s.kind = Stmt::AssignBind;
            s.target = t.paramName().toUpper();
            pos_ += 2;
            s.expr = textUntil({});
        } else if (t.kind == TokenKind::Identifier && at(":=", pos_ + 1)) {
            s.kind = Stmt::AssignLocal;
            s.target = t.text.toUpper();
            if (!locals_.contains(s.target))
                unsupported(start);
            pos_ += 2;
            // Only the target's name was checked. Names used in the value are resolved at run
            // time, as variables or by the database.
            s.expr = textUntil({});
        } else if (t.kind == TokenKind::Identifier && !isReserved(t)) {
            s.kind = Stmt::Call;
            QStringList parts{t.text.toUpper()};
            ++pos_;
            // Joins a qualified name into one string, so app.pkg.run becomes APP.PKG.RUN, the form
            // handed to callProcedure.
            while (at(".") && pos_ + 1 < int(toks_.size()) && toks_[pos_ + 1].kind == TokenKind::Identifier) {
                parts << toks_[pos_ + 1].text.toUpper();
                pos_ += 2;
            }
            s.routine = parts.join(u'.');
            if (at("(")) {
                ++pos_;
                if (!at(")")) {
                    for (;;) {
                        if (pos_ + 1 < int(toks_.size()) && at("=>", pos_ + 1))
                            unsupported(start);   // named arguments
                        const int argStart = pos_;
                        int depth = 0;
                        // A comma splits arguments only at depth 0: P(A, F(1, 2)) gives the two
                        // texts "A" and "F(1, 2)". The closing parenthesis at depth 0 ends the
                        // list and is left for expect below.
                        while (pos_ < int(toks_.size())) {
                            if (toks_[pos_].kind == TokenKind::Parameter)
                                noteBind(toks_[pos_]);
                            if (at("("))
                                ++depth;
                            else if (at(")")) {
                                if (depth == 0)
                                    break;
                                --depth;
                            } else if (at(",") && depth == 0)
                                break;
                            ++pos_;
                        }
                        // An argument without tokens is refused, as in P(1,), and so is a list
                        // that is never closed.
                        if (pos_ == argStart || pos_ >= int(toks_.size()))
                            unsupported(start);
                        s.args.push_back({toks_[argStart].position, toks_[pos_ - 1].position + int(toks_[pos_ - 1].text.size())});
                        if (at(")"))
                            break;
                        ++pos_;
                    }
                }
                expect(")");
            }
        } else {
            unsupported(start);
        }
        // One check serves all kinds of statement, including END IF and the END of a nested block,
        // none of which consume their own semicolon.
        if (!at(";"))
            unsupported(start);
        ++pos_;
        return s;
    }

    static bool isReserved(const Token& t)
    {
        // These words start statements the interpreter does not run. Without the list, RAISE;
        // would parse as a call of a routine named RAISE with no arguments.
        static const QSet<QString> words = {"SELECT", "FOR",    "WHILE",  "LOOP",    "RETURN", "RAISE", "EXECUTE", "GOTO",
                                            "EXIT",   "CASE",   "OPEN",   "FETCH",   "CLOSE",  "SET",   "LOCK",    "SAVEPOINT",
                                            "CREATE", "DROP",   "ALTER",  "TRUNCATE", "GRANT", "PIPE",  "FORALL",  "CONTINUE"};
        return words.contains(t.text.toUpper());
    }

    QString sql_;
    std::vector<Token> toks_;
    int pos_ = 0;
    QStringList locals_;
};

} // namespace

// Defined here so that the parser's types stay private to this source file.
struct BlockStatement::Program {
    Block block;
};

namespace {

// One run of a block.
class Runner {
public:
    Runner(Session& c, const QString& sql, QHash<QString, Value>& binds, QHash<QString, Value>& outputs,
           bool callerTransaction)
        : c_(c), sql_(sql), binds_(binds), outputs_(outputs), callerTransaction_(callerTransaction) {}

    // Whether a COMMIT or ROLLBACK of the block opened the transaction running now.
    bool reopened() const { return reopened_; }

    void run(const Block& b)
    {
        QHash<QString, Value> saved = locals_;
        // Initializers run in the order declared, so a later one can use an earlier variable.
        for (const Decl& d : b.decls)
            locals_.insert(d.name, d.hasInit ? eval(d.init) : Value::null());
        // The declarations were evaluated before this point, so an error in an initializer passes
        // this block's own handler by and goes to the enclosing one. An error raised inside the
        // handler goes outward in the same way.
        if (!b.hasHandler) {
            exec(b.body);
        } else {
            try {
                exec(b.body);
            } catch (const quira::Exception&) {
                exec(b.handler);
            }
        }
        for (const Decl& d : b.decls)
            locals_.remove(d.name);
        for (auto it = saved.cbegin(); it != saved.cend(); ++it)
            locals_.insert(it.key(), it.value());
    }

    std::int64_t lastRowCount() const { return rowCount_; }

private:
    void exec(const Stmts& stmts)
    {
        for (const Stmt& s : stmts)
            exec(s);
    }

    void exec(const Stmt& s)
    {
        switch (s.kind) {
        case Stmt::Null:
            break;
        case Stmt::Commit:
        case Stmt::Rollback:
            s.kind == Stmt::Commit ? c_.commit() : c_.rollback();
            // What the block writes next is a new transaction, as on the server: the caller's
            // when it had one (its commit or rollback ends it), else the block's own.
            c_.begin();
            // Ending the transaction removed the earlier savepoint, and step() still needs one to
            // return to. From here on, an unhandled error undoes only what came after this COMMIT
            // or ROLLBACK.
            c_.executeRaw(QStringLiteral("SAVEPOINT QUIRA_BLOCK"));
            reopened_ = true;
            break;
        case Stmt::AssignBind: {
            const Value v = keepDateType(binds_.value(s.target), eval(s.expr));
            // Stored twice: binds_ is what later statements of the block read, outputs_ is what
            // the caller can fetch after the run.
            binds_.insert(s.target, v);
            outputs_.insert(s.target, v);
            break;
        }
        case Stmt::AssignLocal:
            locals_.insert(s.target, eval(s.expr));
            break;
        case Stmt::Dml:
            // Each DML statement replaces the count. After an UPDATE of 3 rows and a DELETE of 1,
            // SQL%ROWCOUNT is 1, and that is also the count the whole block reports.
            rowCount_ = c_.execute(substitute(s.expr), bindList());
            break;
        case Stmt::If: {
            for (const auto& [cond, body] : s.branches) {
                if (condition(cond)) {
                    exec(body);
                    // Leaves after the first true branch, so later conditions are not even
                    // evaluated.
                    return;
                }
            }
            if (s.hasElse)
                exec(s.elseBranch);
            break;
        }
        case Stmt::Nested:
            run(*s.nested);
            break;
        case Stmt::Call:
            call(s);
            break;
        }
    }

    // The message quotes the block, as for what the interpreter does not support.
    [[noreturn]] void fail(const QString& what) const
    {
        throw EDatabaseError(QStringLiteral("%1 in the anonymous block: %2").arg(what, sql_.simplified()), sql_);
    }

    void call(const Stmt& s)
    {
        const int n = int(s.args.size());
        std::vector<Value> args;
        // All arguments are evaluated before the call, including those meant for output, which
        // pass the value they hold now. callProcedure changes the vector in place.
        for (const Text& a : s.args)
            args.push_back(eval(a));
        // The returned text is empty on success; otherwise it says why the call was refused and
        // becomes the block's error, which a handler can catch.
        const QString refused = c_.callProcedure(s.routine, args);
        if (!refused.isEmpty())
            fail(refused);
        // OUT and IN OUT arguments go back into the binds and variables passed.
        for (int k = 0; k < n; ++k) {
            // The parameter modes are not known here, so a bare bind or variable is written back
            // whatever its mode. The value of a computed argument such as N + 1 has nowhere to go
            // and is dropped.
            const QString text = sql_.mid(s.args[k].from, s.args[k].to - s.args[k].from).trimmed();
            if (text.startsWith(u':') && !text.startsWith(QLatin1String(":="))) {
                const QString name = text.mid(1).toUpper();
                const Value v = keepDateType(binds_.value(name), args[k]);
                binds_.insert(name, v);
                outputs_.insert(name, v);
            } else if (locals_.contains(text.toUpper())) {
                locals_.insert(text.toUpper(), args[k]);
            }
        }
    }

    static Value keepDateType(const Value& before, const Value& now)
    {
        // Date arithmetic can come back as a plain day count. A bind that held a date and now
        // receives the integer 3 becomes the date of fromDayCount(3.0); a bind that held anything
        // else keeps the number.
        if (before.type == ValueType::DateTime && (now.type == ValueType::Float || now.type == ValueType::Integer))
            return Value::dateTime(fromDayCount(now.type == ValueType::Float ? now.f : double(now.i)));
        return now;
    }

    // The text with the block's variables and SQL%ROWCOUNT turned into binds.
    QString substitute(const Text& t) const
    {
        std::vector<Token> toks = tokenize(sql_.mid(t.from, t.to - t.from));
        QString out;
        for (size_t k = 0; k < toks.size(); ++k) {
            const Token& tok = toks[k];
            // A name beside a dot belongs to a table, schema or package, not to the block. With a
            // variable TOTAL, "T.TOTAL + TOTAL" becomes "T.TOTAL + :__V_TOTAL".
            const bool dotted = (k > 0 && toks[k - 1].text == QLatin1String(".")) || (k + 1 < toks.size() && toks[k + 1].text == QLatin1String("."));
            if (tok.isWord("SQL") && k + 2 < toks.size() && toks[k + 1].text == QLatin1String("%") && toks[k + 2].isWord("ROWCOUNT")) {
                out += QLatin1Char(':') + kRowCountParam;
                // Skips the % and ROWCOUNT tokens, which the single bind has replaced.
                k += 2;
            } else if (tok.kind == TokenKind::Identifier && !dotted && locals_.contains(tok.text.toUpper())
                       && !(k + 1 < toks.size() && toks[k + 1].text == QLatin1String("("))) {
                out += QLatin1Char(':') + localParam(tok.text.toUpper());
            } else {
                out += tok.text;
            }
        }
        return out;
    }

    BindList bindList() const
    {
        BindList l;
        // The full set goes with every statement, whether or not its text names each value, so
        // this list need not know what substitute() replaced.
        for (auto it = binds_.cbegin(); it != binds_.cend(); ++it)
            l.emplace_back(it.key(), it.value());
        for (auto it = locals_.cbegin(); it != locals_.cend(); ++it)
            l.emplace_back(localParam(it.key()), it.value());
        l.emplace_back(kRowCountParam, Value::integer(rowCount_));
        return l;
    }

    Value eval(const Text& t)
    {
        const QString text = sql_.mid(t.from, t.to - t.from).trimmed();
        // Plain binds and variables need no trip through SQL.
        if (text.startsWith(u':') && !text.contains(u' ')) {
            const QString name = text.mid(1).toUpper();
            // The lookup makes the shortcut exact: ":A+1" has no space either, but no bind is
            // called "A+1", so it falls through to SQL.
            if (binds_.contains(name))
                return binds_.value(name);
        }
        if (locals_.contains(text.toUpper()))
            return locals_.value(text.toUpper());
        // Whatever is not a bare name is computed by the database, so operators and functions
        // behave as they do in its own SQL.
        return c_.queryValue(QStringLiteral("SELECT ") + substitute(t), bindList());
    }

    bool condition(const Text& t)
    {
        // CASE turns the three-valued result into 1 or 0, so a null condition counts as false.
        // With 3 rows changed, SQL%ROWCOUNT > 0 is sent as :__SQL_ROWCOUNT > 0 with 3 bound, and
        // gives 1.
        const Value v = c_.queryValue(QStringLiteral("SELECT CASE WHEN ") + substitute(t) + QStringLiteral(" THEN 1 ELSE 0 END"), bindList());
        return v.type == ValueType::Integer && v.i == 1;
    }

    Session& c_;
    const QString& sql_;
    QHash<QString, Value>& binds_;
    QHash<QString, Value>& outputs_;
    QHash<QString, Value> locals_;
    std::int64_t rowCount_ = 0;
    bool callerTransaction_ = false;
    bool reopened_ = false;
};

} // namespace

// Each engine's words for a savepoint a COMMIT already ended.
static bool noSuchSavepoint(const EDatabaseError& e)
{
    // SQLite is recognized by its message text, PostgreSQL by its SQLSTATE.
    return e.message().contains(QLatin1String("no such savepoint")) || e.sqlState() == QLatin1String("3B001");
}

bool isAnonymousBlock(const QString& sql)
{
    const QStringList w = leadingWords(sql, 2);
    if (w.isEmpty())
        return false;
    if (w[0] == QLatin1String("DECLARE"))
        return true;
    if (w[0] != QLatin1String("BEGIN"))
        return false;
    // SQLite's BEGIN [DEFERRED|IMMEDIATE|EXCLUSIVE] [TRANSACTION] is a transaction, not a block.
    if (w.size() == 1) {
        // With no second word to judge by, the first token after BEGIN decides: a semicolon or the
        // end of the text means a transaction, anything else, such as a bind to be assigned, means
        // a block.
        for (const Token& t : tokenize(sql)) {
            if (t.kind == TokenKind::Whitespace || t.kind == TokenKind::LineComment || t.kind == TokenKind::BlockComment)
                continue;
            if (t.isWord("BEGIN"))
                continue;
            return !(t.kind == TokenKind::Operator && t.text == QLatin1String(";"));
        }
        return false;
    }
    static const QSet<QString> tx = {"TRANSACTION", "DEFERRED", "IMMEDIATE", "EXCLUSIVE"};
    return !tx.contains(w[1]);
}

BlockStatement::BlockStatement(Session& connection, const QString& sql)
    : connection_(connection), sql_(sql), program_(std::make_unique<Program>())
{
    Parser parser(sql);
    // Parsing here means unsupported syntax fails when the statement is created, before any of the
    // block has run.
    program_->block = parser.parseTop();
    bindNames_ = parser.binds;
    // bindValues_ runs parallel to bindNames_; bind() and step() use one index for both.
    bindValues_.resize(bindNames_.size());
}

BlockStatement::~BlockStatement() = default;

void BlockStatement::bind(const QString& name, const Value& value)
{
    const QString key = (name.startsWith(u':') ? name.mid(1) : name).toUpper();
    const int idx = int(bindNames_.indexOf(key));
    // Names the block does not use are ignored without an error.
    if (idx < 0)
        return;
    // A new value after a run makes the statement ready to run again; the other binds keep their
    // values.
    if (done_)
        reset();
    bindValues_[idx] = value;
}

void BlockStatement::clearBindings()
{
    reset();
    for (Value& v : bindValues_)
        v = Value::null();
}

bool BlockStatement::step()
{
    if (done_)
        return false;
    // Set before the run, so a block that fails is not run again by another step() until reset()
    // or a new bind.
    done_ = true;
    outputs_.clear();
    // The block works on a copy. Its assignments do not touch bindValues_, so a second run starts
    // from the values the caller bound.
    QHash<QString, Value> binds;
    BindList traced;
    for (int k = 0; k < bindNames_.size(); ++k) {
        binds.insert(bindNames_[k], bindValues_[k]);
        traced.emplace_back(bindNames_[k], bindValues_[k]);
    }
    connection_.traceStatement(sql_, traced);

    // The block is one call: an error it does not handle undoes what it did. Without a
    // transaction of the caller's, the block runs in its own.
    const bool callerTransaction = connection_.inTransaction();
    if (!callerTransaction)
        connection_.begin();
    connection_.executeRaw(QStringLiteral("SAVEPOINT QUIRA_BLOCK"));
    Runner runner(connection_, sql_, binds, outputs_, callerTransaction);
    const auto release = [&] {
        if (!connection_.inTransaction())
            return;
        try {
            connection_.executeRaw(QStringLiteral("RELEASE SAVEPOINT QUIRA_BLOCK"));
        } catch (const EDatabaseError& e) {
            if (!noSuchSavepoint(e))
                throw;
            // a COMMIT inside the block already ended the savepoint
        }
    };
    // The block's own transaction ends with it; a caller's transaction that a COMMIT or ROLLBACK
    // of the block opened again, in which nothing was written since, is no transaction at all.
    const auto finish = [&](bool failed) {
        if (!connection_.inTransaction())
            return;
        // A transaction begun by step() is committed or rolled back here. One that belongs to the
        // caller stays open, except in the reopened and unwritten case below.
        if (!callerTransaction)
            failed ? connection_.rollback() : connection_.commit();
        else if (runner.reopened() && !connection_.transactionWrote())
            connection_.commit();
    };
    try {
        runner.run(program_->block);
    } catch (...) {
        // Binds assigned before the failure must not be readable as if the block had succeeded.
        outputs_.clear();
        try {
            if (connection_.inTransaction()) {
                // ROLLBACK TO undoes the work but leaves the savepoint in place, so it still has
                // to be released.
                connection_.executeRaw(QStringLiteral("ROLLBACK TO SAVEPOINT QUIRA_BLOCK"));
                release();
            }
        } catch (const EDatabaseError& e) {
            if (!noSuchSavepoint(e))
                throw;
        }
        // An error while ending the transaction is dropped here, so that the caller receives the
        // one that stopped the block.
        try {
            finish(true);
        } catch (...) {
        }
        throw;
    }
    release();
    finish(false);
    // Recorded on the session as well as on the statement, so both report the last DML statement
    // of the block.
    rowsAffected_ = runner.lastRowCount();
    connection_.setLastRowCount(rowsAffected_);
    // False means no row, not failure; errors leave as exceptions.
    return false;
}

void BlockStatement::reset()
{
    // Bound values stay, and so do the outputs of the last run, until the next step() clears them.
    done_ = false;
    rowsAffected_ = 0;
}

int BlockStatement::columnCount() const
{
    // A block yields no rows, so the two column functions below refuse every index.
    return 0;
}

ColumnInfo BlockStatement::columnInfo(int index) const
{
    throw EDatabaseError(QStringLiteral("Column index %1 out of range").arg(index), sql_);
}

Value BlockStatement::column(int index) const
{
    throw EDatabaseError(QStringLiteral("Column index %1 out of range").arg(index), sql_);
}

bool BlockStatement::outputValue(const QString& name, Value& value) const
{
    const QString key = (name.startsWith(u':') ? name.mid(1) : name).toUpper();
    const auto it = outputs_.constFind(key);
    // False means the last run did not assign this bind; value is then left untouched, so the
    // caller can keep what it had.
    if (it == outputs_.constEnd())
        return false;
    value = *it;
    return true;
}

} // namespace quira::db::sqlite
