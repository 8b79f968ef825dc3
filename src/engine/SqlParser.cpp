/*
 * Turns the text of one SQL statement into a syntax tree by recursive descent. The text is split
 * into tokens up front, and a Parser walks them with a single index: its helpers look at the
 * current token, consume it on a match or throw a syntax error at its position. dispatch() picks a
 * rule by the leading keyword, and statement() then insists that no token is left over. Conditions
 * and select items share one chain of expression methods, from OR down to primary(), where each
 * level calls the next tighter one, so the call order is the precedence.
 */
#include "engine/SqlParser.h"

#include "engine/SqlLexer.h"

using namespace Qt::StringLiterals;

namespace engine {

namespace {

using sql::Expr;
using sql::ExprPtr;
using Kind = SqlToken::Kind;

// Words that cannot serve as unquoted names. Other grammar words, such as INDEX, KEY, DATE or
// UPPER, are left out and so stay usable as column names.
bool isReserved(const QString &word)
{
    static const QString words[] = {u"SELECT"_s, u"FROM"_s, u"WHERE"_s, u"ORDER"_s, u"BY"_s,  u"AS"_s,
                                    u"AND"_s,    u"OR"_s,   u"NOT"_s,   u"LIKE"_s,  u"ASC"_s, u"DESC"_s};
    for (const QString &w : words) {
        if (word.compare(w, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString describe(const SqlToken &token)
{
    switch (token.kind) {
    case Kind::End:
        return u"the end of the statement"_s;
    case Kind::String:
        return u"the text constant \"%1\""_s.arg(token.text);
    default:
        return u"\"%1\""_s.arg(token.text);
    }
}

ExprPtr makeExpr(Expr::Kind kind, qsizetype pos, std::vector<ExprPtr> args = {})
{
    auto expr = std::make_unique<Expr>();
    expr->kind = kind;
    expr->pos = pos;
    expr->args = std::move(args);
    return expr;
}

// One instance parses one statement. A throw leaves the position and the depth count where they
// were, so an instance is not usable after an error.
class Parser {
public:
    explicit Parser(const QString &source) : m_src(source), m_tokens(SqlLexer::tokenize(source, u'"')) {}

    sql::Statement statement()
    {
        sql::Statement result = dispatch();
        // The rules stop at the first token they cannot use, so leftovers such as a second
        // comparison in "a = b = c" are caught here.
        if (peek().kind != Kind::End)
            fail(u"expected the end of the statement but found %1"_s.arg(describe(peek())));
        return result;
    }

private:
    // --- token helpers --------------------------------------------------------------------
    const SqlToken &peek(size_t ahead = 0) const
    {
        // Looking past the end gives the last token again, so a lookahead needs no bounds check of
        // its own. This needs at least one token, since size() - 1 would wrap on an empty list.
        return m_tokens[std::min(m_at + ahead, m_tokens.size() - 1)];
    }
    const SqlToken &advance()
    {
        const SqlToken &token = peek();
        // The index never moves past the last token, so the end can be read repeatedly. The
        // returned reference stays valid afterwards because the token list does not change during
        // parsing.
        if (m_at < m_tokens.size() - 1)
            ++m_at;
        return token;
    }
    [[noreturn]] void fail(const QString &what, qsizetype pos = -1) const
    {
        // A negative pos means the current token. Callers that have already advanced past the
        // offending token pass its position themselves.
        throw SqlLexer::syntaxError(m_src, pos < 0 ? peek().pos : pos, what);
    }
    bool isKeyword(const QString &word, size_t ahead = 0) const
    {
        const SqlToken &t = peek(ahead);
        // Only identifier tokens count, so a quoted "from" is never taken for the keyword.
        return t.kind == Kind::Identifier && t.text.compare(word, Qt::CaseInsensitive) == 0;
    }
    bool acceptKeyword(const QString &word)
    {
        if (!isKeyword(word))
            return false;
        advance();
        return true;
    }
    void expectKeyword(const QString &word)
    {
        // The two-argument arg() fills both places in one pass, so a "%1" inside the user's text
        // is not replaced in turn.
        if (!acceptKeyword(word))
            fail(u"expected %1 but found %2"_s.arg(word, describe(peek())));
    }
    bool isSymbol(const QString &symbol) const
    {
        return peek().kind == Kind::Symbol && peek().text == symbol;
    }
    bool acceptSymbol(const QString &symbol)
    {
        if (!isSymbol(symbol))
            return false;
        advance();
        return true;
    }
    void expectSymbol(const QString &symbol)
    {
        if (!acceptSymbol(symbol))
            fail(u"expected \"%1\" but found %2"_s.arg(symbol, describe(peek())));
    }
    const SqlToken &expectIdentifier(const QString &what)
    {
        // Reserved words are refused here, which is what makes "SELECT FROM t" fail at FROM
        // instead of reading it as a column.
        if (peek().kind != Kind::Identifier || isReserved(peek().text))
            fail(u"expected %1 but found %2"_s.arg(what, describe(peek())));
        return advance();
    }
    int expectNumber(const QString &what, int low, int high)
    {
        const SqlToken &token = peek();
        bool ok = false;
        const int n = token.kind == Kind::Number ? token.text.toInt(&ok) : 0;
        // Text too big for an int leaves ok false and is reported like a value outside the range:
        // 256 fails for a range of 1 to 255. The token is consumed only after the check, so the
        // error points at the number.
        if (!ok || n < low || n > high)
            fail(u"expected %1 from %2 to %3 but found %4"_s.arg(what).arg(low).arg(high).arg(
                describe(token)));
        advance();
        return n;
    }

    // --- statements -----------------------------------------------------------------------
    sql::Statement dispatch()
    {
        if (acceptKeyword(u"SELECT"_s))
            return select();
        if (acceptKeyword(u"CREATE"_s)) {
            if (acceptKeyword(u"TABLE"_s))
                return createTable();
            // Whatever follows CREATE other than TABLE ends up here, and createIndex() reports it
            // if it is neither ASC, DESC nor INDEX.
            return createIndex();
        }
        if (acceptKeyword(u"ALTER"_s))
            return alterTable();
        if (acceptKeyword(u"DROP"_s))
            return dropIndex();
        fail(u"expected SELECT, CREATE, ALTER or DROP but found %1"_s.arg(describe(peek())));
    }

    // A quoted name is taken whole, dots and blanks included; a plain one may be two identifiers
    // joined by a dot, so orders.db yields the name "orders.db".
    sql::TableRef tableRef()
    {
        const SqlToken &first = peek();
        if (first.kind == Kind::String) {
            advance();
            // The string token is already consumed, so its position is passed along. Trimming
            // serves only this test; the name keeps its blanks.
            if (first.text.trimmed().isEmpty())
                fail(u"the table name is empty"_s, first.pos);
            return {first.text, first.pos};
        }
        QString name = expectIdentifier(u"a table name"_s).text;
        // The dot is consumed only if a usable name follows it; otherwise it is left for the
        // caller.
        if (isSymbol(u"."_s) && peek(1).kind == Kind::Identifier && !isReserved(peek(1).text)) {
            advance();
            name += u'.' + advance().text;
        }
        return {name, first.pos};
    }

    sql::ColumnDef columnDef()
    {
        const SqlToken &name = expectIdentifier(u"a column name"_s);
        // The column starts as Alpha with size 0, so the CHARACTER branch has only the size to
        // fill in.
        sql::ColumnDef column{name.text, FieldType::Alpha, 0, name.pos};
        // Kept for the error message. The type words are not reserved, so "Date DATE" declares a
        // column named Date.
        const SqlToken &type = peek();
        if (acceptKeyword(u"AUTOINC"_s)) {
            column.type = FieldType::AutoInc;
            column.size = 4;
        } else if (acceptKeyword(u"CHARACTER"_s)) {
            expectSymbol(u"("_s);
            column.size = expectNumber(u"a length"_s, 1, 255);
            expectSymbol(u")"_s);
        } else if (acceptKeyword(u"DATE"_s)) {
            column.type = FieldType::Date;
            column.size = 4;
        } else if (acceptKeyword(u"INTEGER"_s)) {
            column.type = FieldType::Long;
            column.size = 4;
        } else if (acceptKeyword(u"BLOB"_s)) {
            expectSymbol(u"("_s);
            column.type = FieldType::Memo;
            column.size = expectNumber(u"a memo length"_s, 1, 240);
            expectSymbol(u","_s);
            // The sub-type must be 1 and is checked but not stored.
            expectNumber(u"the memo sub-type"_s, 1, 1);
            expectSymbol(u")"_s);
        } else {
            fail(u"expected a column type (Autoinc, CHARACTER(n), DATE, Integer or BLOB(n,1)) but found %1"_s
                     .arg(describe(type)));
        }
        return column;
    }

    sql::CreateTable createTable()
    {
        sql::CreateTable create;
        create.table = tableRef();
        expectSymbol(u"("_s);
        do {
            // PRIMARY is tested before a column is read, so it cannot name a column here. The key
            // clause ends the list: after the break only the closing parenthesis is accepted.
            if (isKeyword(u"PRIMARY"_s)) {
                primaryKey(create);
                break;
            }
            create.columns.push_back(columnDef());
        } while (acceptSymbol(u","_s));
        expectSymbol(u")"_s);
        return create;
    }

    void primaryKey(sql::CreateTable &create)
    {
        // Taken before advancing, so the position is that of the word PRIMARY.
        create.primaryKeyPos = peek().pos;
        advance();
        expectKeyword(u"KEY"_s);
        expectSymbol(u"("_s);
        do {
            create.primaryKey.push_back(expectIdentifier(u"a column name"_s).text);
        } while (acceptSymbol(u","_s));
        expectSymbol(u")"_s);
    }

    sql::AlterTableAdd alterTable()
    {
        expectKeyword(u"TABLE"_s);
        sql::AlterTableAdd alter;
        alter.table = tableRef();
        expectKeyword(u"ADD"_s);
        alter.column = columnDef();
        return alter;
    }

    sql::CreateIndex createIndex()
    {
        sql::CreateIndex index;
        if (acceptKeyword(u"DESC"_s))
            index.descending = true;
        else
            acceptKeyword(u"ASC"_s);
        // The direction comes before INDEX, and leaving it out means the same as ASC.
        expectKeyword(u"INDEX"_s);
        index.index = expectIdentifier(u"an index name"_s).text;
        expectKeyword(u"ON"_s);
        index.table = tableRef();
        expectSymbol(u"("_s);
        const SqlToken &column = expectIdentifier(u"a column name"_s);
        index.column = column.text;
        index.columnPos = column.pos;
        expectSymbol(u")"_s);
        return index;
    }

    sql::DropIndex dropIndex()
    {
        expectKeyword(u"INDEX"_s);
        sql::DropIndex drop;
        drop.table = tableRef();
        expectSymbol(u"."_s);
        const SqlToken &index = expectIdentifier(u"an index name"_s);
        drop.index = index.text;
        drop.indexPos = index.pos;
        return drop;
    }

    sql::Select select()
    {
        sql::Select select;
        // The star stands alone: in "SELECT *, a" the comma fails the check for FROM.
        if (acceptSymbol(u"*"_s)) {
            select.star = true;
        } else {
            do {
                select.items.push_back(selectItem());
            } while (acceptSymbol(u","_s));
        }
        expectKeyword(u"FROM"_s);
        select.table = tableRef();
        // The clauses have a fixed order, so a WHERE after ORDER BY is left unread and rejected by
        // statement().
        if (acceptKeyword(u"WHERE"_s))
            select.where = expression();
        if (acceptKeyword(u"ORDER"_s)) {
            expectKeyword(u"BY"_s);
            do {
                select.order.push_back(orderItem());
            } while (acceptSymbol(u","_s));
        }
        return select;
    }

    sql::SelectItem selectItem()
    {
        sql::SelectItem item;
        item.expr = expression();
        if (acceptKeyword(u"AS"_s))
            item.name = expectIdentifier(u"a column name after AS"_s).text;
        else if (item.expr->kind == Expr::Kind::Column)
            item.name = item.expr->text;
        return item;
    }

    sql::OrderItem orderItem()
    {
        const SqlToken &column = expectIdentifier(u"a column name"_s);
        sql::OrderItem item{column.text, column.pos, false};
        if (acceptKeyword(u"DESC"_s))
            item.descending = true;
        else
            acceptKeyword(u"ASC"_s);
        return item;
    }

    // --- expressions ----------------------------------------------------------------------
    // Every nesting (parentheses, UPPER, NOT) passes here, so this bounds the recursion.
    ExprPtr expression()
    {
        // The outermost expression counts as one level, so 199 nested parentheses reach the limit
        // of 200 and one more fails. Without a bound, deep input could exhaust the call stack.
        if (++m_depth > kMaxDepth)
            fail(u"the expression is nested too deeply"_s);
        ExprPtr result = binary(u"OR"_s, Expr::Kind::Or, &Parser::conjunction);
        --m_depth;
        return result;
    }
    ExprPtr conjunction() { return binary(u"AND"_s, Expr::Kind::And, &Parser::negation); }

    // A chain "a OP b OP c" becomes one node with all operands, so long chains do not nest.
    ExprPtr binary(const QString &keyword, Expr::Kind kind, ExprPtr (Parser::*operand)())
    {
        // A lone operand is returned as it is, without a wrapping node. For "a OR b AND c" the OR
        // level gets a, then lets conjunction() read "b AND c" whole, giving Or(a, And(b, c)). The
        // node's position is that of the first keyword.
        ExprPtr first = (this->*operand)();
        if (!isKeyword(keyword))
            return first;
        ExprPtr chain = makeExpr(kind, peek().pos);
        chain->args.push_back(std::move(first));
        while (acceptKeyword(keyword))
            chain->args.push_back((this->*operand)());
        return chain;
    }

    ExprPtr negation()
    {
        // NOT binds looser than a comparison, so "NOT a = b" negates the whole "a = b".
        if (!isKeyword(u"NOT"_s))
            return comparison();
        const qsizetype pos = advance().pos;
        std::vector<ExprPtr> args;
        args.push_back(guardedNegation());
        return makeExpr(Expr::Kind::Not, pos, std::move(args));
    }

    // The operand of NOT: another negation or a comparison, with the nesting bounded.
    ExprPtr guardedNegation()
    {
        // A run such as NOT NOT NOT recurses without going through expression(), so it shares the
        // same depth count here.
        if (++m_depth > kMaxDepth)
            fail(u"the expression is nested too deeply"_s);
        ExprPtr result = negation();
        --m_depth;
        return result;
    }

    ExprPtr comparison()
    {
        ExprPtr left = concatenation();
        static const std::pair<QString, sql::CompareOp> ops[] = {
            {u"="_s, sql::CompareOp::Equal},   {u"<>"_s, sql::CompareOp::NotEqual},
            {u"<"_s, sql::CompareOp::Less},    {u"<="_s, sql::CompareOp::LessEqual},
            {u">"_s, sql::CompareOp::Greater}, {u">="_s, sql::CompareOp::GreaterEqual},
        };
        for (const auto &[symbol, op] : ops) {
            // The whole token text is compared, so "<" does not match a "<=" token and the order
            // of the table does not matter.
            if (isSymbol(symbol)) {
                const qsizetype pos = advance().pos;
                // Moving left and parsing the right side may happen in either order, which is
                // harmless because concatenation() does not touch left.
                ExprPtr compare = makeExpr(Expr::Kind::Compare, pos, pair(std::move(left), concatenation()));
                compare->op = op;
                return compare;
            }
        }
        if (isKeyword(u"LIKE"_s)) {
            const qsizetype pos = advance().pos;
            return makeExpr(Expr::Kind::Like, pos, pair(std::move(left), concatenation()));
        }
        return left;
    }

    static std::vector<ExprPtr> pair(ExprPtr a, ExprPtr b)
    {
        // Filled by push_back because an initializer list would have to copy the move-only
        // pointers.
        std::vector<ExprPtr> args;
        args.push_back(std::move(a));
        args.push_back(std::move(b));
        return args;
    }

    ExprPtr concatenation()
    {
        ExprPtr first = primary();
        if (!isSymbol(u"||"_s))
            return first;
        // Like binary(), a chain becomes one flat node: "a || b || c" has three operands.
        ExprPtr concat = makeExpr(Expr::Kind::Concat, peek().pos);
        concat->args.push_back(std::move(first));
        while (acceptSymbol(u"||"_s))
            concat->args.push_back(primary());
        return concat;
    }

    ExprPtr primary()
    {
        const SqlToken &token = peek();
        if (token.kind == Kind::String || token.kind == Kind::Number)
            return constant();
        if (acceptSymbol(u"("_s)) {
            // Parentheses leave no node of their own; they only shape the tree.
            ExprPtr inner = expression();
            expectSymbol(u")"_s);
            return inner;
        }
        // UPPER is a function only when "(" follows; otherwise it is read as a column name.
        if (isKeyword(u"UPPER"_s) && peek(1).kind == Kind::Symbol && peek(1).text == u"("_s) {
            advance();
            advance();
            std::vector<ExprPtr> args;
            args.push_back(expression());
            expectSymbol(u")"_s);
            return makeExpr(Expr::Kind::Upper, token.pos, std::move(args));
        }
        const SqlToken &name = expectIdentifier(u"a column, a text constant or \"(\""_s);
        ExprPtr column = makeExpr(Expr::Kind::Column, name.pos);
        column->text = name.text;
        return column;
    }

    ExprPtr constant()
    {
        const SqlToken &token = advance();
        ExprPtr expr =
            makeExpr(token.kind == Kind::String ? Expr::Kind::String : Expr::Kind::Number, token.pos);
        expr->text = token.text;
        if (token.kind == Kind::Number) {
            bool ok = false;
            // Fails for values above 9223372036854775807, the largest that fits 64 signed bits.
            expr->number = token.text.toLongLong(&ok);
            if (!ok)
                fail(u"the number %1 is too large"_s.arg(token.text), token.pos);
        }
        return expr;
    }

    // A reference, not a copy: the statement text must outlive the parser, as it does in parse().
    const QString &m_src;
    std::vector<SqlToken> m_tokens;
    size_t m_at = 0;
    int m_depth = 0;
    static constexpr int kMaxDepth = 200;
};

} // namespace

sql::Statement SqlParser::parse(const QString &statement)
{
    return Parser(statement).statement();
}

} // namespace engine
