/*
 * Checks a filter criterion typed as SQL text against a small grammar and a list of allowed
 * fields, and quotes field names. CheckFilterCriterion tokenizes the text, refuses some token
 * kinds at once and passes the rest to Parser, a recursive-descent parser that builds no tree: it
 * only moves forward through the tokens or throws a Refusal. The caller gets the refusal's reason,
 * or an empty string when the criterion is accepted.
 */
#include "module/forms/FilterGrammar.h"

#include "platform/db/SqlLexer.h"

#include <QDate>
#include <vector>

namespace quira::forms {

namespace {

using db::Token;
using db::TokenKind;

// Thrown inside the parser with the reason; never leaves this file.
struct Refusal {
    QString reason;
};

// Turns 'a''b' into a'b. It needs a token of at least two characters, quotes included;
// CheckFilterCriterion returns early for shorter quoted tokens, before the parser runs.
QString literalText(const Token& t)
{
    // '...' or "..." with the quote doubled inside
    const QChar q = t.text.front();
    QString inner = t.text.mid(1, t.text.size() - 2);
    inner.replace(QString(2, q), QString(q));
    return inner;
}

// Each rule method starts at pos_ and leaves it just past what it accepted. The parser owns its
// tokens but only refers to the field list, which must outlive it.
class Parser {
public:
    Parser(std::vector<Token> tokens, const QStringList& fields) : tokens_(std::move(tokens)), fields_(fields) {}

    // No tokens at all counts as accepted. Tokens left over after a full condition are refused,
    // such as the last parenthesis in A = 1).
    void run()
    {
        if (tokens_.empty())
            return;
        condition();
        if (!atEnd())
            throw Refusal{QStringLiteral("Elemento inesperado no critério: %1").arg(peek().text)};
    }

private:
    bool atEnd() const { return pos_ >= tokens_.size(); }
    // Call only when atEnd() is false; there is no check here.
    const Token& peek() const { return tokens_[pos_]; }
    // The reference stays valid after pos_ moves on, because tokens_ does not change during the
    // parse.
    const Token& take()
    {
        if (atEnd())
            throw Refusal{QStringLiteral("Critério incompleto.")};
        return tokens_[pos_++];
    }
    // Asks for an Identifier token, so a field written as "AND" in double quotes is not taken for
    // the keyword.
    bool peekWord(const char* word) const { return !atEnd() && peek().is(TokenKind::Identifier) && peek().isWord(word); }
    bool peekOperator(const char* op) const
    {
        return !atEnd() && peek().is(TokenKind::Operator) && peek().text == QLatin1String(op);
    }
    void expectWord(const char* word)
    {
        // The end is tested first because the other message quotes the current token.
        if (atEnd())
            throw Refusal{QStringLiteral("Critério incompleto: falta %1.").arg(QLatin1String(word))};
        if (!peekWord(word))
            throw Refusal{QStringLiteral("Esperado %1 no critério, encontrado: %2").arg(QLatin1String(word), peek().text)};
        ++pos_;
    }
    void expectOperator(const char* op)
    {
        if (atEnd())
            throw Refusal{QStringLiteral("Critério incompleto: falta \"%1\".").arg(QLatin1String(op))};
        if (!peekOperator(op))
            throw Refusal{QStringLiteral("Esperado \"%1\" no critério, encontrado: %2").arg(QLatin1String(op), peek().text)};
        ++pos_;
    }

    // OR binds weakest. In A = 1 OR B = 2 AND C = 3 the first term() takes A = 1 and the second
    // takes both remaining comparisons.
    void condition()
    {
        term();
        while (peekWord("OR")) {
            ++pos_;
            term();
        }
    }

    void term()
    {
        factor();
        while (peekWord("AND")) {
            ++pos_;
            factor();
        }
    }

    // NOT applies to the next factor only, so NOT A = 1 AND B = 2 negates just the first
    // comparison. Parentheses go back to condition() and may therefore hold a whole criterion.
    void factor()
    {
        if (peekWord("NOT")) {
            ++pos_;
            factor();
            return;
        }
        if (peekOperator("(")) {
            ++pos_;
            condition();
            // Gives the unclosed parenthesis its own message instead of the general one from
            // expectOperator.
            if (atEnd())
                throw Refusal{QStringLiteral("Parêntese aberto sem o parêntese que o fecha.")};
            expectOperator(")");
            return;
        }
        predicate();
    }

    // A lone operand is refused: a comparison, IS NULL, LIKE or BETWEEN has to follow.
    void predicate()
    {
        operand();
        if (atEnd())
            throw Refusal{QStringLiteral("Critério incompleto: falta a comparação.")};
        // Kept for the last message: in A NOT 5 the NOT is already passed when the refusal is
        // thrown, and the text still names NOT.
        const Token& t = peek();
        if (t.is(TokenKind::Operator)) {
            static const QStringList comparisons{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                                 QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
            if (!comparisons.contains(t.text))
                throw Refusal{QStringLiteral("Operador não permitido no critério: %1").arg(t.text)};
            ++pos_;
            operand();
            return;
        }
        if (peekWord("IS")) {
            ++pos_;
            if (peekWord("NOT"))
                ++pos_;
            expectWord("NULL");
            return;
        }
        if (peekWord("NOT"))
            ++pos_;
        if (peekWord("LIKE")) {
            ++pos_;
            // The pattern has to be a literal. An ESCAPE clause after it is not consumed here and
            // ends up refused as an unexpected element.
            const Token& pattern = take();
            if (!pattern.is(TokenKind::String))
                throw Refusal{QStringLiteral("LIKE aceita apenas um texto entre apóstrofos, encontrado: %1").arg(pattern.text)};
            return;
        }
        if (peekWord("BETWEEN")) {
            ++pos_;
            operand();
            // This AND belongs to BETWEEN and is consumed before term() can see it. In A BETWEEN 1
            // AND 5 AND B = 2 only the second AND joins two conditions.
            expectWord("AND");
            operand();
            return;
        }
        throw Refusal{QStringLiteral("Elemento inesperado no critério: %1").arg(t.text)};
    }

    void operand()
    {
        const Token& t = take();
        switch (t.kind) {
        case TokenKind::String:
            return;
        case TokenKind::Number:
            return;
        case TokenKind::QuotedIdent:
            field(literalText(t), t.text);
            return;
        case TokenKind::Operator:
            // A sign is accepted only directly before a number, so -5 passes while -A and - -5 do
            // not.
            if (t.text == QLatin1String("-") || t.text == QLatin1String("+")) {
                const Token& n = take();
                if (!n.is(TokenKind::Number))
                    throw Refusal{QStringLiteral("Esperado um número após \"%1\", encontrado: %2").arg(t.text, n.text)};
                return;
            }
            throw Refusal{QStringLiteral("Elemento inesperado no critério: %1").arg(t.text)};
        case TokenKind::Identifier:
            // Tested before the field list, so a field named TO_DATE can be used only in double
            // quotes.
            if (t.isWord("TO_DATE")) {
                toDate();
                return;
            }
            // A name followed by a parenthesis is refused as a function even when a field has that
            // name.
            if (peekOperator("("))
                throw Refusal{QStringLiteral("Função não permitida no critério: %1").arg(t.text)};
            field(t.text, t.text);
            return;
        default:
            throw Refusal{QStringLiteral("Elemento inesperado no critério: %1").arg(t.text)};
        }
    }

    // Names match without regard to case; `written` carries the user's own spelling, quotes
    // included, for the message.
    void field(const QString& name, const QString& written)
    {
        for (const QString& f : fields_)
            if (f.compare(name, Qt::CaseInsensitive) == 0)
                return;
        throw Refusal{QStringLiteral("Campo não disponível no critério: %1").arg(written)};
    }

    void toDate()
    {
        expectOperator("(");
        const Token& date = take();
        if (!date.is(TokenKind::String))
            throw Refusal{QStringLiteral("TO_DATE aceita apenas uma data entre apóstrofos, encontrado: %1").arg(date.text)};
        const QString text = literalText(date);
        // The length test insists on two-digit days and months: '1/1/2024' has 8 characters and is
        // refused. '31/02/2024' has the right length but is no real date.
        if (text.size() != 10 || !QDate::fromString(text, QStringLiteral("dd/MM/yyyy")).isValid())
            throw Refusal{QStringLiteral("Data inválida no critério: %1 (estilo válido: DD/MM/AAAA)").arg(date.text)};
        expectOperator(",");
        const Token& mask = take();
        if (!mask.is(TokenKind::String) || literalText(mask).compare(QLatin1String("DD-MM-YYYY"), Qt::CaseInsensitive) != 0)
            throw Refusal{QStringLiteral("TO_DATE aceita apenas o formato 'DD-MM-YYYY', encontrado: %1").arg(mask.text)};
        expectOperator(")");
    }

    std::vector<Token> tokens_;
    const QStringList& fields_;
    size_t pos_ = 0;
};

} // namespace

QString CheckFilterCriterion(const QString& criterion, const QStringList& fieldNames)
{
    std::vector<Token> significant;
    for (Token& t : db::tokenize(criterion)) {
        // Here `continue` drops the token, `return` ends the check with a reason, and `break`
        // leads to the push_back below. This scan covers the whole text first, so its reasons win
        // over grammar errors that stand earlier in the criterion.
        switch (t.kind) {
        case TokenKind::Whitespace:
            continue;
        case TokenKind::LineComment:
        case TokenKind::BlockComment:
            return QStringLiteral("Comentário não permitido no critério: %1").arg(t.text.trimmed());
        case TokenKind::Parameter:
        case TokenKind::LiteralColon:
            return QStringLiteral("Parâmetro não permitido no critério: %1").arg(t.text);
        case TokenKind::String:
            if (t.text.size() < 2 || !t.text.endsWith(QLatin1Char('\'')))
                return QStringLiteral("Texto sem o apóstrofo que o fecha: %1").arg(t.text);
            break;
        case TokenKind::QuotedIdent:
            if (t.text.size() < 2 || !t.text.endsWith(QLatin1Char('"')))
                return QStringLiteral("Nome de campo sem as aspas que o fecham: %1").arg(t.text);
            break;
        default:
            break;
        }
        significant.push_back(std::move(t));
    }
    try {
        Parser(std::move(significant), fieldNames).run();
    } catch (const Refusal& refusal) {
        return refusal.reason;
    }
    return {};
}

// The reverse of literalText for names: a"b becomes "a""b". The inner quotes are doubled before
// the outer ones are added, which would otherwise be doubled too.
QString QuotedName(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace quira::forms
