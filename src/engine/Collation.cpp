/*
 * Upper-cases text and builds byte keys whose order is the dictionary order. The two foldings are
 * separate: upper() keeps accents (é gives É), while a sort key drops them (é gives E).
 * appendSortKey() takes Latin-1 characters from a table built on first use, handles the other
 * letters of code page 1252 by themselves and escapes the rest. compare() builds both keys and
 * looks at the exact text only when they are equal.
 */
#include "engine/Collation.h"

#include <array>

namespace engine::Collation {

namespace {

// Folded form of one Latin-1 character: up to two bytes, the second one 0 when unused.
using Fold = std::array<char, 2>;

std::array<Fold, 256> buildLatin1Folds()
{
    std::array<Fold, 256> folds{};
    // Every character first stands for itself; the later steps overwrite the letters, so this has
    // to come first.
    for (int c = 0; c < 256; ++c)
        folds[size_t(c)] = {char(c), 0};
    for (int c = 'a'; c <= 'z'; ++c)
        folds[size_t(c)] = {char(c - 'a' + 'A'), 0};
    struct Entry {
        const char16_t *chars;
        Fold fold;
    };
    static const Entry entries[] = {
        {u"ÀÁÂÃÄÅàáâãäå", {'A', 0}}, {u"Ææ", {'A', 'E'}}, {u"Çç", {'C', 0}},   {u"ÈÉÊËèéêë", {'E', 0}},
        {u"ÌÍÎÏìíîï", {'I', 0}},     {u"Ðð", {'D', 0}},   {u"Ññ", {'N', 0}},   {u"ÒÓÔÕÖØòóôõöø", {'O', 0}},
        {u"ÙÚÛÜùúûü", {'U', 0}},     {u"Ýýÿ", {'Y', 0}},  {u"Þþ", {'T', 'H'}}, {u"ß", {'S', 'S'}},
    };
    for (const Entry &entry : entries) {
        // Each character serves directly as an index into 256 entries, so the strings may hold
        // Latin-1 characters only.
        for (const char16_t *p = entry.chars; *p; ++p)
            folds[size_t(*p)] = entry.fold;
    }
    return folds;
}

const std::array<Fold, 256> &latin1Folds()
{
    static const std::array<Fold, 256> folds = buildLatin1Folds();
    return folds;
}

// The letters of code page 1252 outside Latin-1.
char foldBeyondLatin1(char16_t c)
{
    switch (c) {
    case u'Š':
    case u'š':
        return 'S';
    case u'Ž':
    case u'ž':
        return 'Z';
    case u'Ÿ':
        return 'Y';
    default:
        return 0;
    }
}

} // namespace

QChar upper(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z')
        return QChar(char16_t(u - 0x20));
    // These letters lie 0x20 above their capitals: é (0xE9) gives É (0xC9). 0xF7 is the division
    // sign, which would otherwise turn into the multiplication sign.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
        return QChar(char16_t(u - 0x20));
    // Their capitals are not 0x20 away: subtracting it from ÿ (0xFF) would give ß (0xDF).
    switch (u) {
    case u'ÿ':
        return QChar(u'Ÿ');
    case u'š':
        return QChar(u'Š');
    case u'œ':
        return QChar(u'Œ');
    case u'ž':
        return QChar(u'Ž');
    default:
        return c;
    }
}

QString upper(QStringView text)
{
    QString result(text.size(), Qt::Uninitialized);
    QChar *out = result.data();
    for (QChar c : text)
        *out++ = upper(c);
    return result;
}

void appendSortKey(std::string &key, QStringView text)
{
    const auto &folds = latin1Folds();
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < 256) {
            const Fold &fold = folds[c];
            key.push_back(fold[0]);
            // A zero second byte means the fold has one letter: ß appends "SS", a only "A".
            if (fold[1])
                key.push_back(fold[1]);
        } else if (c == u'Œ' || c == u'œ') {
            key.append("OE");
        } else if (const char base = foldBeyondLatin1(c)) {
            key.push_back(base);
        } else {
            // 0xFF never comes out of a fold (ÿ folds to Y), so it can lead the two bytes.
            key.push_back(char(0xFF));
            // High byte first, so that byte order follows code unit order: U+0416 becomes FF 04
            // 16.
            key.push_back(char(c >> 8));
            key.push_back(char(c & 0xFF));
        }
    }
}

std::string sortKey(QStringView text)
{
    std::string key;
    key.reserve(size_t(text.size()) + 2);
    appendSortKey(key, text);
    return key;
}

int compare(QStringView a, QStringView b)
{
    // "Müller" and "Muller" share the key "MULLER"; the exact text then puts "Muller" first, as u
    // is below ü.
    const int primary = sortKey(a).compare(sortKey(b));
    if (primary != 0)
        return primary;
    return a.compare(b, Qt::CaseSensitive);
}

} // namespace engine::Collation
