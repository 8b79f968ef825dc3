/*
 * Cuts a statement or filter text into tokens in one pass from left to right, and words the
 * position of errors. tokenize() runs a Scanner that skips blanks, picks the token kind by the
 * next character and moves its position past what it took. Each step takes at least one character
 * or throws, so the scan ends. The position helpers work on the source text alone and serve
 * callers outside the scan as well.
 */
#include "engine/SqlLexer.h"

using namespace Qt::StringLiterals;

namespace engine {

namespace {

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Narrower than QChar's own digit test: digits of other scripts may continue an identifier but
// cannot form a number.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

class Scanner {
public:
    Scanner(const QString &source, QChar quote) : m_src(source), m_quote(quote) {}

    std::vector<SqlToken> run()
    {
        std::vector<SqlToken> tokens;
        while (skipBlanks())
            tokens.push_back(next());
        // The end token sits just past the last character, so an error about a missing part points
        // there.
        tokens.push_back({SqlToken::Kind::End, QString(), m_src.size()});
        return tokens;
    }

private:
    bool skipBlanks()
    {
        while (m_pos < m_src.size() && (m_src[m_pos] == u' ' || m_src[m_pos] == u'\t' ||
                                        m_src[m_pos] == u'\r' || m_src[m_pos] == u'\n'))
            ++m_pos;
        return m_pos < m_src.size();
    }

    // Call it only after skipBlanks() returned true, as it reads the current character unchecked.
    // Tokens need no blank between them: 12ab gives the number 12 and the identifier ab.
    SqlToken next()
    {
        const QChar c = m_src[m_pos];
        if (isIdentifierStart(c))
            return take(SqlToken::Kind::Identifier, isIdentifierPart);
        if (isAsciiDigit(c))
            return take(SqlToken::Kind::Number, isAsciiDigit);
        if (c == m_quote)
            return string();
        return symbol();
    }

    SqlToken take(SqlToken::Kind kind, bool (*part)(QChar))
    {
        const qsizetype start = m_pos;
        while (m_pos < m_src.size() && part(m_src[m_pos]))
            ++m_pos;
        return {kind, m_src.mid(start, m_pos - start), start};
    }

    // With ' as the quote, 'it''s' yields it's and '' yields an empty text. The token's position
    // is that of the opening quote, which an unclosed text reports too.
    SqlToken string()
    {
        const qsizetype start = m_pos++;
        QString text;
        for (;;) {
            if (m_pos >= m_src.size())
                throw SqlLexer::syntaxError(m_src, start, u"the text constant is not closed"_s);
            const QChar c = m_src[m_pos++];
            if (c != m_quote) {
                text.append(c);
            } else if (m_pos < m_src.size() && m_src[m_pos] == m_quote) {
                text.append(c);
                ++m_pos;
            } else {
                return {SqlToken::Kind::String, text, start};
            }
        }
    }

    SqlToken symbol()
    {
        // Tried before the single characters, or <= would come out as < and =. At the last
        // character the two-character view is shorter and matches none.
        static const QString twoCharacter[] = {u"<>"_s, u"<="_s, u">="_s, u"||"_s};
        for (const QString &s : twoCharacter) {
            if (QStringView(m_src).mid(m_pos, 2) == s) {
                m_pos += 2;
                return {SqlToken::Kind::Symbol, s, m_pos - 2};
            }
        }
        const QChar c = m_src[m_pos];
        if (QStringView(u"(),.*=<>").contains(c)) {
            ++m_pos;
            return {SqlToken::Kind::Symbol, QString(c), m_pos - 1};
        }
        QString what = u"unexpected character \"%1\""_s.arg(c);
        // The active quote was handled in next(), so a quote seen here is the other kind and the
        // message names the right one.
        if (c == u'\'' || c == u'"')
            what += u"; text constants are enclosed in %1"_s.arg(m_quote);
        throw SqlLexer::syntaxError(m_src, m_pos, what);
    }

    const QString &m_src;
    QChar m_quote;
    qsizetype m_pos = 0;
};

} // namespace

std::vector<SqlToken> SqlLexer::tokenize(const QString &source, QChar quote)
{
    return Scanner(source, quote).run();
}

QString SqlLexer::location(const QString &source, qsizetype pos)
{
    pos = std::clamp<qsizetype>(pos, 0, source.size());
    const QStringView before = QStringView(source).left(pos);
    const qsizetype line = before.count(u'\n') + 1;
    const qsizetype column = pos - (before.lastIndexOf(u'\n') + 1) + 1;
    return u"line %1, column %2"_s.arg(line).arg(column);
}

Error SqlLexer::syntaxError(const QString &source, qsizetype pos, const QString &what)
{
    // Both texts go into one arg() call, so a %1 inside the first is not taken for a place to
    // fill.
    return Error(Error::Category::Syntax, u"Syntax error at %1: %2"_s.arg(location(source, pos), what));
}

} // namespace engine
