#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace exchange {

// Whether a and b hold the same ASCII text without regard to letter case. Inline: the reader asks
// it several times for every line, mostly of words that differ in length.
[[nodiscard]] inline bool sameWord(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (qsizetype i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// A blank as QByteArrayView::trimmed() counts them (and QChar::isSpace() too).
[[nodiscard]] inline bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// What QByteArrayView::trimmed() gives, worked out here for the short words and values of a card.
[[nodiscard]] inline QByteArrayView trimmedWord(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// One content line of a vCard, NAME;PARAM=VALUE:value, as views into the file or into the
// buffer of the VCardLineReader that gave it (valid until its next call).
struct VCardLine {
    QByteArrayView name;   // without group and surrounding blanks, letter case as written
    QByteArrayView params; // what follows the first ';' of the head, as written; empty: none
    QByteArrayView value;  // raw bytes, still encoded and escaped; empty when the line has no ':'
    // Whether the views point into the bytes being read (valid as long as they are), not into the
    // reader's buffer, where a folded line is put together (valid until the next line).
    bool stable = true;

    // Whether the name is `upper` (given in upper case), without regard to letter case.
    [[nodiscard]] bool is(QByteArrayView upper) const { return sameWord(name, upper); }
};

// What the parameters of a line say about reading its value: the TYPE words (TYPE=a,b, TYPE="a,b"
// and the bare words of vCard 2.1, without regard to letter case), preference, encoding, charset.
struct VCardParams {
    enum Type : unsigned { Home = 1, Work = 2, Cell = 4, Fax = 8, Pager = 16 };
    unsigned types = 0;           // Type flags; "mobile" counts as Cell
    bool preferred = false;       // the type word "pref", or a first PREF parameter with a value
    bool quotedPrintable = false; // ENCODING=QUOTED-PRINTABLE or the bare word of vCard 2.1
    QByteArrayView charset;       // the first CHARSET parameter without its quotes; empty: none

    [[nodiscard]] static VCardParams of(QByteArrayView params);
    [[nodiscard]] bool has(Type type) const { return (types & type) != 0; }
};

// Splits vCard bytes into content lines. Physical lines end with CR LF, LF or CR; a line that
// begins with a blank or tab continues the one before (without that blank), and so does any line
// after one that ends in a quoted-printable soft line break ("=", which is dropped). Lines of only
// blanks are skipped; they do not end a folded line. Copies bytes only for lines that were folded.
class VCardLineReader {
public:
    // bytes must outlive the reader.
    explicit VCardLineReader(QByteArrayView bytes) : m_bytes(bytes) {}

    // The next logical line (unfolded, not yet split); false at the end.
    bool nextLogical(QByteArrayView &logical);
    // The next content line, split into name, parameters and value; false at the end.
    bool next(VCardLine &line);

private:
    bool unfoldedLine(VCardLine &line);
    // Fills name and params of line from the head of a content line (its first unquoted ';' at
    // semicolon, -1: none).
    static void split(QByteArrayView head, qsizetype semicolon, VCardLine &line);
    QByteArrayView physicalLine(qsizetype &next);
    QByteArrayView scanLine(qsizetype &next) const;
    void append(QByteArrayView &logical, QByteArrayView more);

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    QByteArray m_buffer;
    bool m_folded = false; // the last logical line was put together in m_buffer
    // The physical line at m_scannedAt (looked at to see whether it continues the one before,
    // then taken as the next line): each line is scanned once.
    qsizetype m_scannedAt = -1;
    qsizetype m_scannedNext = 0;
    QByteArrayView m_scanned;
};

} // namespace exchange
