/*
 * Parses a filter text into a tree of nodes and evaluates that tree against rows. FilterParser
 * descends from OR chains through AND chains to single comparisons and picks the node class by the
 * kind of the column. The finished tree owns its constants, already folded or converted, so
 * matching a row does not parse them again. matches(), collectFields() and candidatePlan() each
 * hand the call to the root, and Junction passes it on to its parts.
 */
#include "engine/FilterExpression.h"

#include "engine/Collation.h"
#include "engine/FieldLookup.h"
#include "engine/SqlLexer.h"

using namespace Qt::StringLiterals;

namespace engine {

// Base of the tree. A node without a cheap way to narrow down the rows keeps the default plan(),
// nullopt, which says nothing about whether rows match.
class FilterExpression::Node {
public:
    virtual ~Node() = default;
    [[nodiscard]] virtual bool matches(RowAccess &row) const = 0;
    virtual void collectFields(std::vector<int> &fields) const = 0;
    [[nodiscard]] virtual std::optional<CandidatePlan> plan() const { return std::nullopt; }
};

namespace {

using Node = FilterExpression::Node;
using NodePtr = std::unique_ptr<Node>;

enum class Op { Equal, GreaterEqual, LessEqual };

// Compares text with an already folded constant, folding the text on the fly.
int compareFolded(QStringView text, QStringView folded)
{
    const qsizetype n = std::min(text.size(), folded.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t a = Collation::upper(text[i]).unicode();
        const char16_t b = folded[i].unicode();
        if (a != b)
            return a < b ? -1 : 1;
    }
    return text.size() == folded.size() ? 0 : (text.size() < folded.size() ? -1 : 1);
}

bool startsWithFolded(QStringView text, QStringView folded)
{
    // The length test comes first, so both sides compared are equally long: "Müller" against "MÜL"
    // compares only "Mül".
    return text.size() >= folded.size() && compareFolded(text.left(folded.size()), folded) == 0;
}

class TextComparison : public Node {
public:
    TextComparison(int field, Op op, const QString &constant) : m_field(field), m_op(op)
    {
        // "Mül*" becomes a prefix with the folded text "MÜL". A lone "*" is too short and stays an
        // ordinary character, so a prefix always has at least one character.
        m_prefix = op == Op::Equal && constant.size() >= 2 && constant.endsWith(u'*');
        m_folded = Collation::upper(m_prefix ? QStringView(constant).chopped(1) : QStringView(constant));
        // Built from the whole constant, because for >= and <= a final "*" has no special meaning.
        m_sortKey = Collation::sortKey(constant);
    }
    bool matches(RowAccess &row) const override
    {
        const Value value = row.value(m_field);
        const auto *text = std::get_if<QString>(&value);
        // Any value that is not a text, and the empty text, count as blank here and match only "="
        // with an empty constant. This also keeps blanks out of the ranges, where an empty key
        // could otherwise satisfy <=.
        if (!text || text->isEmpty())
            return !m_prefix && m_op == Op::Equal && m_folded.isEmpty();
        if (m_prefix)
            return startsWithFolded(*text, m_folded);
        if (m_op == Op::Equal)
            return compareFolded(*text, m_folded) == 0;
        // Sort keys carry the dictionary order, which the folded comparison above does not.
        const int c = Collation::sortKey(*text).compare(m_sortKey);
        return m_op == Op::GreaterEqual ? c >= 0 : c <= 0;
    }
    void collectFields(std::vector<int> &fields) const override { fields.push_back(m_field); }
    // Equal or begins with: the folded text begins with the constant. For "begins with" these
    // are exactly the rows that match (a blank value or an empty text never does).
    std::optional<CandidatePlan> plan() const override
    {
        // Ranges have no folded text to look up, and the empty constant matches blank values,
        // which a search by text would not find.
        if (m_op != Op::Equal || m_folded.isEmpty())
            return std::nullopt;
        return CandidatePlan(m_field, CandidatePlan::Match::Folded, m_folded, m_prefix);
    }

private:
    int m_field;
    Op m_op;
    bool m_prefix = false;
    QString m_folded;      // for = : the constant (without a final "*") in capitals
    std::string m_sortKey; // for >= and <=
};

// A date or number column against a constant read as a date or number.
class ValueComparison : public Node {
public:
    ValueComparison(int field, Op op, Value constant)
        : m_field(field), m_op(op), m_constant(std::move(constant))
    {
    }
    bool matches(RowAccess &row) const override
    {
        const Value value = row.value(m_field);
        if (isBlank(value))
            return false;
        // No result means that the two values cannot be compared; such a row does not match,
        // whatever the operator.
        const std::optional<int> c = ValueConversion::compare(value, m_constant);
        if (!c)
            return false;
        return m_op == Op::Equal ? *c == 0 : (m_op == Op::GreaterEqual ? *c >= 0 : *c <= 0);
    }
    void collectFields(std::vector<int> &fields) const override { fields.push_back(m_field); }

private:
    int m_field;
    Op m_op;
    Value m_constant;
};

// Joins its parts by AND or by OR. The parser builds one only for two or more parts.
class Junction : public Node {
public:
    Junction(bool isAnd, std::vector<NodePtr> parts) : m_and(isAnd), m_parts(std::move(parts)) {}
    bool matches(RowAccess &row) const override
    {
        for (const NodePtr &part : m_parts) {
            // Stops at the first part that settles the result: for AND a part that is false, for
            // OR one that is true. If no part does, the result is m_and itself.
            if (part->matches(row) != m_and)
                return !m_and;
        }
        return m_and;
    }
    void collectFields(std::vector<int> &fields) const override
    {
        for (const NodePtr &part : m_parts)
            part->collectFields(fields);
    }
    std::optional<CandidatePlan> plan() const override
    {
        std::vector<std::optional<CandidatePlan>> parts;
        // Parts without a plan are passed on as nullopt, not dropped. Left out of an OR, the rows
        // they match would be missing from the superset.
        for (const NodePtr &part : m_parts)
            parts.push_back(part->plan());
        return m_and ? CandidatePlan::allOf(parts) : CandidatePlan::anyOf(parts);
    }

private:
    bool m_and;
    std::vector<NodePtr> m_parts;
};

// Recursive descent over the token list. It refers to the caller's text and fields without copying
// them, so it must not outlive them; the nodes it returns keep only field indexes and their own
// constants.
class FilterParser {
public:
    FilterParser(const QString &text, const std::vector<FieldDef> &fields)
        : m_text(text), m_fields(fields), m_tokens(SqlLexer::tokenize(text, u'\''))
    {
    }

    NodePtr parse()
    {
        if (peek().kind == SqlToken::Kind::End)
            fail(u"the filter is empty"_s);
        NodePtr root = disjunction();
        // A complete expression may be followed by leftovers, such as a surplus ")", which must
        // not be ignored.
        if (peek().kind != SqlToken::Kind::End)
            fail(u"expected AND, OR or the end of the filter"_s);
        return root;
    }

private:
    const SqlToken &peek() const { return m_tokens[m_at]; }
    // Never moves past the last token, so peek() stays within the list even at the end of the
    // text.
    const SqlToken &advance() { return m_tokens[m_at < m_tokens.size() - 1 ? m_at++ : m_at]; }
    [[noreturn]] void fail(const QString &what, qsizetype pos = -1) const
    {
        // Without a position the error points at the current token. Callers that have already
        // stepped past the faulty token pass its position.
        throw SqlLexer::syntaxError(m_text, pos < 0 ? peek().pos : pos, what);
    }
    bool acceptWord(const QString &word)
    {
        // AND and OR arrive as plain identifiers and gain their meaning only where a join may
        // follow, so "and" works as well.
        if (peek().kind != SqlToken::Kind::Identifier || peek().text.compare(word, Qt::CaseInsensitive) != 0)
            return false;
        advance();
        return true;
    }
    bool acceptSymbol(const QString &symbol)
    {
        if (peek().kind != SqlToken::Kind::Symbol || peek().text != symbol)
            return false;
        advance();
        return true;
    }

    NodePtr disjunction() { return chain(u"OR"_s, false); }

    // An OR chain takes AND chains as its parts, and an AND chain takes terms, which makes AND
    // bind first: a OR b AND c becomes OR(a, AND(b, c)). A single part is returned as it is,
    // without a Junction around it.
    NodePtr chain(const QString &word, bool isAnd)
    {
        std::vector<NodePtr> parts;
        parts.push_back(isAnd ? term() : chain(u"AND"_s, true));
        while (acceptWord(word))
            parts.push_back(isAnd ? term() : chain(u"AND"_s, true));
        if (parts.size() == 1)
            return std::move(parts.front());
        return std::make_unique<Junction>(isAnd, std::move(parts));
    }

    NodePtr term()
    {
        if (!acceptSymbol(u"("_s))
            return comparison();
        // Each open parenthesis adds a level of recursion, so the limit protects the call stack.
        // 200 nested levels pass and the 201st fails; parentheses side by side do not add up,
        // since the count drops again at each ")".
        if (++m_depth > kMaxDepth)
            fail(u"the filter is nested too deeply"_s);
        NodePtr inner = disjunction();
        if (!acceptSymbol(u")"_s))
            fail(u"expected \")\""_s);
        --m_depth;
        return inner;
    }

    NodePtr comparison()
    {
        // The reference stays valid after advance(), which only moves the index; the token list
        // does not change during parsing.
        const SqlToken &name = peek();
        if (name.kind != SqlToken::Kind::Identifier)
            fail(u"expected a column name or \"(\""_s);
        advance();
        const int field = findField(m_fields, name.text);
        if (field < 0)
            throw Error(Error::Category::NotFound, u"Unknown column \"%1\" in the filter at %2"_s.arg(
                                                       name.text, SqlLexer::location(m_text, name.pos)));
        const Op op = comparisonOperator();
        const SqlToken &constant = peek();
        if (constant.kind != SqlToken::Kind::String)
            fail(u"expected a constant in single quotes"_s);
        advance();
        return makeComparison(field, op, constant);
    }

    Op comparisonOperator()
    {
        // Compares whole symbols, so the order of the tests does not matter. A lone ">" or "<"
        // matches none of them and ends in the error.
        if (acceptSymbol(u"="_s))
            return Op::Equal;
        if (acceptSymbol(u">="_s))
            return Op::GreaterEqual;
        if (acceptSymbol(u"<="_s))
            return Op::LessEqual;
        fail(u"expected =, >= or <="_s);
    }

    NodePtr makeComparison(int field, Op op, const SqlToken &constant)
    {
        // Converting the constant here reports a bad one when the filter is created, not at the
        // first row. fail() does not return, so no case runs into the next.
        switch (ValueConversion::kindOf(m_fields[size_t(field)].type)) {
        case ValueKind::Text:
            return std::make_unique<TextComparison>(field, op, constant.text);
        case ValueKind::Date:
            if (const auto date = ValueConversion::readDate(constant.text))
                return std::make_unique<ValueComparison>(field, op, *date);
            fail(u"\"%1\" is not a date of the form dd.mm.yyyy"_s.arg(constant.text), constant.pos);
        case ValueKind::Number:
            if (const auto number = ValueConversion::readNumber(constant.text))
                return std::make_unique<ValueComparison>(field, op, *number);
            fail(u"\"%1\" is not a number"_s.arg(constant.text), constant.pos);
        case ValueKind::Other:
            break;
        }
        fail(u"the column \"%1\" cannot be filtered"_s.arg(m_fields[size_t(field)].name), constant.pos);
    }

    const QString &m_text;
    const std::vector<FieldDef> &m_fields;
    std::vector<SqlToken> m_tokens;
    size_t m_at = 0;
    int m_depth = 0;
    static constexpr int kMaxDepth = 200;
};

} // namespace

FilterExpression::FilterExpression(const QString &text, const std::vector<FieldDef> &fields)
    : m_root(FilterParser(text, fields).parse())
{
}

// Defined here because Node is only declared in the header, and destroying or replacing the
// unique_ptr needs the complete class.
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(FilterExpression &&) noexcept = default;
FilterExpression &FilterExpression::operator=(FilterExpression &&) noexcept = default;

bool FilterExpression::matches(RowAccess &row) const
{
    // Requires a root, which a moved-from filter no longer has; such an object may only be
    // assigned to or destroyed.
    return m_root->matches(row);
}

void FilterExpression::collectFields(std::vector<int> &fields) const
{
    // A column used in two comparisons is appended twice, and entries already in the list are
    // kept.
    m_root->collectFields(fields);
}

std::optional<CandidatePlan> FilterExpression::candidatePlan() const
{
    return m_root->plan();
}

} // namespace engine
