#include "exchange/VCardLines.h"

#include <array>
#include <cstring>

namespace exchange {

namespace {

// Whether c is one of the bytes the head of a line is scanned for: the ':' that ends it, ';',
// quotes, and the ends of a physical line.
bool isHeadMark(char c)
{
    static constexpr auto marks = [] {
        std::array<bool, 256> table{};
        for (const char mark : {':', ';', '"', '\n', '\r'})
            table[uchar(mark)] = true;
        return table;
    }();
    return marks[uchar(c)];
}

// Whether line holds only blanks, answered at the first byte for the usual line that starts with
// a letter.
bool isBlank(QByteArrayView line)
{
    return line.isEmpty() || (isSpace(line.front()) && line.trimmed().isEmpty());
}

// Index of the first `wanted` in text from `from`; -1 when none. A plain loop for short texts.
qsizetype indexOfByte(QByteArrayView text, char wanted, qsizetype from = 0)
{
    for (qsizetype i = from; i < text.size(); ++i)
        if (text[i] == wanted)
            return i;
    return -1;
}

// Index of the first `wanted` outside double quotes, from `from`; -1 when none.
qsizetype findUnquoted(QByteArrayView text, char wanted, qsizetype from = 0)
{
    bool quoted = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == wanted && !quoted)
            return i;
    }
    return -1;
}

bool containsWord(QByteArrayView text, QByteArrayView upper)
{
    for (qsizetype i = 0; i + upper.size() <= text.size(); ++i)
        if (sameWord(text.sliced(i, upper.size()), upper))
            return true;
    return false;
}

// Whether the head (the part before the first unquoted ':') names quoted-printable.
bool isQuotedPrintableHead(QByteArrayView logical)
{
    const qsizetype colon = findUnquoted(logical, ':');
    return colon > 0 && containsWord(logical.first(colon), "QUOTED-PRINTABLE");
}

QByteArrayView unquoted(QByteArrayView value)
{
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        return value.sliced(1, value.size() - 2);
    return value;
}

// The Type flag of a TYPE word (0: none); "PREF" gives Preferred.
enum : unsigned { Preferred = 1u << 31 };
unsigned typeOf(QByteArrayView word)
{
    static constexpr std::pair<QByteArrayView, unsigned> words[] = {
        {"HOME", VCardParams::Home}, {"WORK", VCardParams::Work},   {"CELL", VCardParams::Cell},
        {"FAX", VCardParams::Fax},   {"PAGER", VCardParams::Pager}, {"MOBILE", VCardParams::Cell},
        {"PREF", Preferred},
    };
    for (const auto &[name, type] : words)
        if (sameWord(word, name))
            return type;
    return 0;
}

// Adds the TYPE words of words (a,b or "a,b") to params.
void addTypes(QByteArrayView words, VCardParams &params)
{
    words = unquoted(words);
    for (qsizetype from = 0; from <= words.size();) {
        qsizetype comma = indexOfByte(words, ',', from);
        if (comma < 0)
            comma = words.size();
        const unsigned type = typeOf(trimmedWord(words.sliced(from, comma - from)));
        params.types |= type & ~Preferred;
        params.preferred = params.preferred || (type & Preferred) != 0;
        from = comma + 1;
    }
}

} // namespace

VCardParams VCardParams::of(QByteArrayView params)
{
    VCardParams result;
    if (params.isEmpty())
        return result;
    bool prefSeen = false;
    bool charsetSeen = false;
    for (qsizetype start = 0; start <= params.size();) {
        qsizetype end = findUnquoted(params, ';', start);
        if (end < 0)
            end = params.size();
        const QByteArrayView part = trimmedWord(params.sliced(start, end - start));
        start = end + 1;
        if (part.isEmpty())
            continue;
        const qsizetype eq = indexOfByte(part, '=');
        const QByteArrayView name = eq < 0 ? QByteArrayView() : part.first(eq);
        const QByteArrayView value = eq < 0 ? part : part.sliced(eq + 1);
        switch (name.size()) {
        case 0: // a bare word of vCard 2.1
            addTypes(value, result);
            result.quotedPrintable = result.quotedPrintable || sameWord(value, "QUOTED-PRINTABLE");
            break;
        case 4:
            if (sameWord(name, "TYPE")) {
                addTypes(value, result);
            } else if (!prefSeen && sameWord(name, "PREF")) {
                prefSeen = true;
                result.preferred = result.preferred || !value.isEmpty();
            }
            break;
        case 7:
            if (!charsetSeen && sameWord(name, "CHARSET")) {
                charsetSeen = true;
                result.charset = unquoted(value);
            }
            break;
        case 8:
            if (sameWord(name, "ENCODING") && sameWord(value, "QUOTED-PRINTABLE"))
                result.quotedPrintable = true;
            break;
        default:
            break;
        }
    }
    return result;
}

QByteArrayView VCardLineReader::physicalLine(qsizetype &next)
{
    if (m_scannedAt != m_pos) {
        m_scanned = scanLine(m_scannedNext);
        m_scannedAt = m_pos;
    }
    next = m_scannedNext;
    return m_scanned;
}

QByteArrayView VCardLineReader::scanLine(qsizetype &next) const
{
    const char *const begin = m_bytes.data();
    const qsizetype n = m_bytes.size();
    const char *const start = begin + m_pos;
    const char *const stop = begin + n;
    // The first LF, then the first CR before it: two quick scans instead of one by byte.
    const auto *lf = static_cast<const char *>(std::memchr(start, '\n', size_t(stop - start)));
    const char *const limit = lf ? lf : stop;
    const auto *cr = static_cast<const char *>(std::memchr(start, '\r', size_t(limit - start)));
    const char *const p = cr ? cr : limit;
    const qsizetype end = p - begin;
    next = end + (end + 1 < n && p[0] == '\r' && p[1] == '\n' ? 2 : 1);
    return m_bytes.sliced(m_pos, end - m_pos);
}

void VCardLineReader::append(QByteArrayView &logical, QByteArrayView more)
{
    const bool inBuffer = !m_buffer.isEmpty() && logical.data() == m_buffer.constData();
    if (inBuffer) {
        m_buffer.truncate(logical.size());
    } else {
        m_buffer.truncate(0);
        m_buffer.append(logical);
    }
    m_buffer.append(more);
    logical = m_buffer;
    m_folded = true;
}

bool VCardLineReader::nextLogical(QByteArrayView &logical)
{
    logical = {};
    m_folded = false;
    while (logical.isEmpty()) {
        if (m_pos >= m_bytes.size())
            return false;
        qsizetype next = 0;
        const QByteArrayView line = physicalLine(next);
        m_pos = next;
        if (!isBlank(line))
            logical = line;
    }
    while (m_pos < m_bytes.size()) {
        qsizetype next = 0;
        const QByteArrayView line = physicalLine(next);
        const bool continuation = !line.isEmpty() && (line[0] == ' ' || line[0] == '\t');
        const bool softBreak = logical.endsWith('=') && isQuotedPrintableHead(logical);
        if (!continuation && !softBreak && isBlank(line)) {
            m_pos = next; // a blank line does not end the folding
            continue;
        }
        if (!continuation && !softBreak)
            break;
        if (softBreak)
            logical.chop(1);
        append(logical, continuation ? line.sliced(1) : line);
        m_pos = next;
    }
    return true;
}

// The usual line, read in one pass: not blank, its head ends with a ':' on the same physical line,
// its value does not end with '=' (a quoted-printable soft line break), and the line after it
// neither continues it nor is blank. Every other line takes the long way through nextLogical().
bool VCardLineReader::unfoldedLine(VCardLine &line)
{
    const char *const begin = m_bytes.data();
    const char *const end = begin + m_bytes.size();
    const char *const start = begin + m_pos;
    if (start >= end || isSpace(*start))
        return false;
    const char *colon = start;
    const char *semicolon = nullptr;
    bool quoted = false;
    for (;; ++colon) {
        while (colon < end && !isHeadMark(*colon))
            ++colon;
        if (colon == end || *colon == '\n' || *colon == '\r')
            return false;
        if (*colon == '"')
            quoted = !quoted;
        else if (!quoted && *colon == ':')
            break;
        else if (!quoted && !semicolon && *colon == ';')
            semicolon = colon;
    }
    const char *const value = colon + 1;
    const auto *lf = static_cast<const char *>(std::memchr(value, '\n', size_t(end - value)));
    const char *const limit = lf ? lf : end;
    const auto *cr = static_cast<const char *>(std::memchr(value, '\r', size_t(limit - value)));
    const char *const lineEnd = cr ? cr : limit;
    const bool crLf = end - lineEnd >= 2 && lineEnd[0] == '\r' && lineEnd[1] == '\n';
    const qsizetype next = (lineEnd - begin) + (crLf ? 2 : 1); // past the end when none follows
    if ((next < m_bytes.size() && isSpace(begin[next])) || (lineEnd > value && lineEnd[-1] == '='))
        return false;
    split(QByteArrayView(start, colon - start), semicolon ? semicolon - start : -1, line);
    line.value = QByteArrayView(value, lineEnd - value);
    line.stable = true;
    m_pos = next;
    return true;
}

bool VCardLineReader::next(VCardLine &line)
{
    if (unfoldedLine(line))
        return true;
    QByteArrayView logical;
    if (!nextLogical(logical))
        return false;
    const qsizetype colon = findUnquoted(logical, ':');
    const QByteArrayView head = colon < 0 ? logical : logical.first(colon);
    line.value = colon < 0 ? QByteArrayView() : logical.sliced(colon + 1);
    split(head, findUnquoted(head, ';'), line);
    line.stable = !m_folded;
    return true;
}

void VCardLineReader::split(QByteArrayView head, qsizetype semicolon, VCardLine &line)
{
    const QByteArrayView name = trimmedWord(semicolon < 0 ? head : head.first(semicolon));
    line.params = semicolon < 0 ? QByteArrayView() : head.sliced(semicolon + 1);
    qsizetype dot = name.size();
    while (dot > 0 && name[dot - 1] != '.')
        --dot;
    line.name = name.sliced(dot); // without a group ("item1.")
}

} // namespace exchange
