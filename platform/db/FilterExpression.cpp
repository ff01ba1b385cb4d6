/*
 * Reads a filter text once into a tree of nodes and then evaluates that tree against the values of
 * a row. The parser drops blanks and comments from the token list and descends from OR through AND
 * and NOT to single comparisons, turning field names into indexes on the way. Evaluation therefore
 * needs no names, but the values passed in must be in the order the resolver numbered the fields.
 * Results are plain true or false: a comparison that meets a null or cannot be made counts as
 * false, apart from the tests for NULL itself.
 */
#include "platform/db/FilterExpression.h"

#include "platform/base/DateTime.h"
#include "platform/base/NumberFormat.h"
#include "platform/db/Convert.h"
#include "platform/db/Engine.h"
#include "platform/db/SqlLexer.h"

namespace quira::db::detail {

// One step of the parsed filter. And and Or use both children, Not uses left alone, and the null
// tests and Compare are leaves that work on field. A node left at its defaults is a constant true,
// which parse relies on for a blank filter.
struct FilterExpression::Node {
    enum Kind { And, Or, Not, Compare, IsNull, IsNotNull, Const } kind = Const;
    std::unique_ptr<Node> left, right;
    // Compare: field op literal (or field op field)
    QString op;
    int field = -1;
    FieldType fieldType = FieldType::Unknown;
    // At 0 or above, the right side is this field and literal is ignored; at -1 the literal
    // applies.
    int otherField = -1;
    QVariant literal;       // null for NULL
    bool literalIsNull = false;
    bool constValue = true;
};

namespace {

// Recursive descent over the token list. Each parse method starts at pos_, moves it past what it
// has read and throws on a mismatch, so a caller can go on from pos_ without checking.
class Parser {
public:
    Parser(const QString& text, const FilterExpression::FieldResolver& resolve) : text_(text), resolve_(resolve)
    {
        for (const Token& t : tokenize(text)) {
            if (t.kind == TokenKind::Whitespace || t.kind == TokenKind::LineComment || t.kind == TokenKind::BlockComment)
                continue;
            tokens_.push_back(t);
        }
    }

    std::unique_ptr<FilterExpression::Node> parseAll()
    {
        auto node = parseOr();
        // Tokens left over mean the text went on after a complete expression, as in "A = 1 B = 2";
        // without this check the second part would be silently dropped.
        if (pos_ < tokens_.size())
            fail();
        return node;
    }

private:
    using Node = FilterExpression::Node;

    [[noreturn]] void fail() const
    {
        throw EDatabaseError(QStringLiteral("Invalid filter expression: %1").arg(text_));
    }
    // Gives nullptr at the end of the text. The pointer stays good after pos_ moves on, because
    // tokens_ is not changed once the constructor is done.
    const Token* peek() const { return pos_ < tokens_.size() ? &tokens_[pos_] : nullptr; }
    bool peekWord(const char* w) const { const Token* t = peek(); return t && t->isWord(w); }
    bool peekOp(const char* op) const
    {
        const Token* t = peek();
        return t && t->kind == TokenKind::Operator && t->text == QLatin1String(op);
    }

    // OR binds loosest, since its operands are whole AND chains: "A = 1 OR B = 2 AND C = 3"
    // becomes Or(A = 1, And(B = 2, C = 3)). Repeated ORs nest to the left.
    std::unique_ptr<Node> parseOr()
    {
        auto left = parseAnd();
        while (peekWord("OR")) {
            ++pos_;
            auto n = std::make_unique<Node>();
            n->kind = Node::Or;
            n->left = std::move(left);
            n->right = parseAnd();
            left = std::move(n);
        }
        return left;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseNot();
        while (peekWord("AND")) {
            ++pos_;
            auto n = std::make_unique<Node>();
            n->kind = Node::And;
            n->left = std::move(left);
            n->right = parseNot();
            left = std::move(n);
        }
        return left;
    }

    std::unique_ptr<Node> parseNot()
    {
        if (peekWord("NOT")) {
            ++pos_;
            auto n = std::make_unique<Node>();
            n->kind = Node::Not;
            // NOT takes just the next comparison, parenthesis or further NOT, so "NOT A = 1 AND B
            // = 2" reads as (NOT A = 1) AND B = 2.
            n->left = parseNot();
            return n;
        }
        if (peekOp("(")) {
            ++pos_;
            // A parenthesis starts again at the loosest level, which lets an OR stand inside an
            // AND.
            auto n = parseOr();
            if (!peekOp(")"))
                fail();
            ++pos_;
            return n;
        }
        return parseComparison();
    }

    // One side of a comparison: a field when field is 0 or above, otherwise a literal, with isNull
    // set for the word NULL.
    struct Operand {
        int field = -1;
        FieldType type = FieldType::Unknown;
        QVariant literal;
        bool isNull = false;
        bool isLiteral = false;
    };

    Operand parseOperand()
    {
        const Token* t = peek();
        if (!t)
            fail();
        Operand o;
        if (t->kind == TokenKind::String) {
            // Removes the outer quotes and then undoes the doubling inside: 'it''s' becomes it's.
            QString s = t->text.mid(1, t->text.size() - 2);
            s.replace(QLatin1String("''"), QLatin1String("'"));
            o.literal = QVariant(s);
            o.isLiteral = true;
            ++pos_;
            return o;
        }
        if (t->kind == TokenKind::Number || (t->kind == TokenKind::Operator && (t->text == QLatin1String("-") || t->text == QLatin1String("+")))) {
            QString s;
            if (t->kind == TokenKind::Operator) {
                s = t->text;
                ++pos_;
                t = peek();
                if (!t || t->kind != TokenKind::Number)
                    fail();
            }
            s += t->text;
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (!ok)
                fail();
            o.literal = QVariant(d);
            o.isLiteral = true;
            ++pos_;
            return o;
        }
        if (t->isWord("NULL")) {
            o.isNull = true;
            o.isLiteral = true;
            ++pos_;
            return o;
        }
        if (t->isWord("TRUE") || t->isWord("FALSE")) {
            // Truth words become the numbers 1 and 0, so comparing them with a Boolean value goes
            // through asFloat in compareValues.
            o.literal = QVariant(t->isWord("TRUE") ? 1.0 : 0.0);
            o.isLiteral = true;
            ++pos_;
            return o;
        }
        QString name;
        if (t->kind == TokenKind::Identifier) {
            name = t->text;
            ++pos_;
        } else if (t->kind == TokenKind::QuotedIdent) {
            name = t->text.mid(1, t->text.size() - 2);
            ++pos_;
        } else if (t->kind == TokenKind::Operator && t->text == QLatin1String("[")) {
            ++pos_;
            while (peek() && !peekOp("]")) {
                name += peek()->text;
                ++pos_;
            }
            if (!peekOp("]"))
                fail();
            ++pos_;
            name = name.trimmed();
        } else {
            fail();
        }
        // The resolver returns the index and fills in the type through its second argument.
        o.field = resolve_(name, o.type);
        if (o.field < 0)
            throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
        return o;
    }

    std::unique_ptr<Node> parseComparison()
    {
        Operand a = parseOperand();
        auto n = std::make_unique<Node>();
        if (peekWord("IS")) {
            ++pos_;
            bool negate = false;
            if (peekWord("NOT")) {
                negate = true;
                ++pos_;
            }
            // Only a field can be tested with IS; "5 IS NULL" is refused.
            if (!peekWord("NULL") || a.field < 0)
                fail();
            ++pos_;
            n->kind = negate ? Node::IsNotNull : Node::IsNull;
            n->field = a.field;
            return n;
        }
        const Token* t = peek();
        static const char* const ops[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
        bool isOp = false;
        if (t && t->kind == TokenKind::Operator)
            for (const char* op : ops)
                if (t->text == QLatin1String(op))
                    isOp = true;
        if (!isOp)
            fail();
        // Both spellings of "not equal" become <> here, so the evaluation has one to handle.
        QString op = t->text == QLatin1String("!=") ? QStringLiteral("<>") : t->text;
        ++pos_;
        Operand b = parseOperand();
        // Two literals are refused, because the node needs a field on its left side.
        if (a.field < 0 && b.field < 0)
            fail();
        // The operator has to be mirrored along with the sides: "100 < PRICE" becomes PRICE > 100.
        // = and <> read the same both ways and stay as they are.
        if (a.field < 0) {
            // literal op field: turn it around
            std::swap(a, b);
            if (op == QLatin1String("<")) op = QStringLiteral(">");
            else if (op == QLatin1String(">")) op = QStringLiteral("<");
            else if (op == QLatin1String("<=")) op = QStringLiteral(">=");
            else if (op == QLatin1String(">=")) op = QStringLiteral("<=");
        }
        n->kind = Node::Compare;
        n->op = op;
        n->field = a.field;
        n->fieldType = a.type;
        if (b.field >= 0) {
            n->otherField = b.field;
        } else {
            n->literalIsNull = b.isNull;
            n->literal = b.literal;
            // Date text is converted once while parsing, not again for every row.
            if (!b.isNull && isDateType(a.type) && b.literal.typeId() == QMetaType::QString)
                n->literal = QVariant(strToDateTime(b.literal.toString()));
        }
        return n;
    }

    QString text_;
    // Held by reference, so the resolver must outlive the parser; parse keeps to this by using the
    // parser only within its own call.
    const FilterExpression::FieldResolver& resolve_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
};

bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

// -1, 0, 1; `comparable` false when the two cannot be compared.
int compareValues(const QVariant& a, const QVariant& b, bool caseInsensitive, bool& comparable)
{
    comparable = true;
    const int ta = a.typeId();
    const int tb = b.typeId();
    const bool aText = ta == QMetaType::QString;
    const bool bText = tb == QMetaType::QString;
    if (aText && bText) {
        const int c = a.toString().compare(b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // One date is enough to choose this path; the other side is then converted to a date too. A
    // failed conversion is reported through comparable instead of ending the evaluation with an
    // exception.
    if (ta == QMetaType::QDateTime || tb == QMetaType::QDateTime) {
        try {
            const QDateTime x = asDateTime(a);
            const QDateTime y = asDateTime(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        } catch (const quira::Exception&) {
            comparable = false;
            return 0;
        }
    }
    try {
        const double x = asFloat(a);
        const double y = asFloat(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    } catch (const quira::Exception&) {
        comparable = false;
        return 0;
    }
}

// Null handling differs from SQL's three-valued logic. With A null, both "A = 5" and "A <> 5" are
// false, but "NOT A = 5" is true, because Not simply inverts the false.
bool evaluateNode(const FilterExpression::Node& n, const std::vector<QVariant>& values, bool ci)
{
    using Node = FilterExpression::Node;
    switch (n.kind) {
    case Node::And: return evaluateNode(*n.left, values, ci) && evaluateNode(*n.right, values, ci);
    case Node::Or: return evaluateNode(*n.left, values, ci) || evaluateNode(*n.right, values, ci);
    case Node::Not: return !evaluateNode(*n.left, values, ci);
    case Node::Const: return n.constValue;
    case Node::IsNull: return isNullValue(values[size_t(n.field)]);
    case Node::IsNotNull: return !isNullValue(values[size_t(n.field)]);
    case Node::Compare: break;
    }
    const QVariant& v = values[size_t(n.field)];
    // "= NULL" and "<> NULL" work like IS NULL and IS NOT NULL; an ordering against NULL is false.
    // This must come before the general null check below, which would make both false.
    if (n.otherField < 0 && n.literalIsNull) {
        if (n.op == QLatin1String("="))
            return isNullValue(v);
        if (n.op == QLatin1String("<>"))
            return !isNullValue(v);
        return false;
    }
    const QVariant& other = n.otherField >= 0 ? values[size_t(n.otherField)] : n.literal;
    if (isNullValue(v) || isNullValue(other))
        return false;
    // 'ABC*' compared with = matches every text that starts with ABC.
    if (n.otherField < 0 && (n.op == QLatin1String("=") || n.op == QLatin1String("<>")) && other.typeId() == QMetaType::QString
        && v.typeId() == QMetaType::QString) {
        const QString pattern = other.toString();
        // Only a star at the very end counts, and only for = and <>; with the other operators, or
        // in a text taken from another field, it is an ordinary character.
        if (pattern.endsWith(u'*')) {
            const bool match = v.toString().startsWith(pattern.left(pattern.size() - 1), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return n.op == QLatin1String("=") ? match : !match;
        }
    }
    bool comparable = true;
    const int c = compareValues(v, other, ci, comparable);
    // Values that cannot be compared fail every operator, <> included.
    if (!comparable)
        return false;
    if (n.op == QLatin1String("=")) return c == 0;
    if (n.op == QLatin1String("<>")) return c != 0;
    if (n.op == QLatin1String("<")) return c < 0;
    if (n.op == QLatin1String(">")) return c > 0;
    if (n.op == QLatin1String("<=")) return c <= 0;
    if (n.op == QLatin1String(">=")) return c >= 0;
    return false;
}

} // namespace

// Defined here because destroying root_ needs the complete Node, which the header only declares.
FilterExpression::~FilterExpression() = default;

std::unique_ptr<FilterExpression> FilterExpression::parse(const QString& text, const FieldResolver& resolve)
{
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<FilterExpression> e(new FilterExpression);
    if (text.trimmed().isEmpty()) {
        // A blank filter gets the default node, which is constant true, so every row passes.
        e->root_ = std::make_unique<Node>();
        return e;
    }
    Parser p(text, resolve);
    e->root_ = p.parseAll();
    return e;
}

// Relies on root_ being set, which parse does on both of its paths before returning an object.
bool FilterExpression::evaluate(const std::vector<QVariant>& values, bool caseInsensitive) const
{
    return evaluateNode(*root_, values, caseInsensitive);
}

} // namespace quira::db::detail
