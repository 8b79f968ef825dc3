/*
 * Makes sample address records from a random generator seeded once, so a seed repeats the same
 * records in the same build. next() numbers a record and fills its columns through helpers that
 * all draw from that one generator; an added, removed or reordered draw therefore changes
 * everything after it. Special birthdays and the longest memo hang on the record number instead of
 * chance, so even a short run contains them at known places. generate() continues the numbering
 * where the last call stopped.
 */
#include "tools/AddressBookGenerator.h"

#include "calendar/ExtrWork.h"
#include "tools/KXAdressenLayout.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace tools {

namespace {

// Built on the first call and kept, so references stay valid. Besides umlauts and ß the names
// include an apostrophe, a space and hyphens. Adding or removing an entry changes which names a
// seed yields.
const std::vector<QString> &surnames()
{
    static const std::vector<QString> list{
        u"Müller"_s,
        u"Schmidt"_s,
        u"Schneider"_s,
        u"Fischer"_s,
        u"Weber"_s,
        u"Meyer"_s,
        u"Wagner"_s,
        u"Becker"_s,
        u"Schulz"_s,
        u"Hoffmann"_s,
        u"Schäfer"_s,
        u"Koch"_s,
        u"Bauer"_s,
        u"Richter"_s,
        u"Klein"_s,
        u"Wolf"_s,
        u"Schröder"_s,
        u"Neumann"_s,
        u"Schwarz"_s,
        u"Zimmermann"_s,
        u"Braun"_s,
        u"Krüger"_s,
        u"Hartmann"_s,
        u"Lange"_s,
        u"Köhler"_s,
        u"König"_s,
        u"Möller"_s,
        u"Weiß"_s,
        u"Günther"_s,
        u"Böhm"_s,
        u"Krämer"_s,
        u"Jäger"_s,
        u"Groß"_s,
        u"Kühn"_s,
        u"Fößel"_s,
        u"Süßmuth"_s,
        u"Straßburger"_s,
        u"Oßwald"_s,
        u"Dürr"_s,
        u"Lößl"_s,
        u"O'Connor"_s,
        u"de Vries"_s,
        u"Gärtner-Lüdenscheidt"_s,
        // exactly 40 characters, the width of the column
        u"Müller-Lüdenscheidt-Großkopff-Überreiter"_s,
    };
    return list;
}

const std::vector<QString> &firstNames()
{
    static const std::vector<QString> list{
        u"Jürgen"_s,    u"Jörg"_s,
        u"Björn"_s,     u"Günter"_s,
        u"Sören"_s,     u"Hans"_s,
        u"Peter"_s,     u"Anna"_s,
        u"Maria"_s,     u"Käthe"_s,
        u"Bärbel"_s,    u"Uwe"_s,
        u"Lena"_s,      u"Jonas"_s,
        u"Lukas"_s,     u"Sophie"_s,
        u"Marie"_s,     u"Mia"_s,
        u"Ben"_s,       u"Paul"_s,
        u"Zoë"_s,       u"Amélie"_s,
        u"René"_s,      u"Chloé"_s,
        u"Ömer"_s,      u"Jürgen-Matthias"_s,
        u"Hannelore"_s, u"Friederike"_s,
        u"Ärmin"_s,     u"Øystein"_s,
    };
    return list;
}

// An empty country leaves both the country and the postal code of the record empty.
struct Town {
    QString country;
    QString name;
};

const std::vector<Town> &towns()
{
    static const std::vector<Town> list{
        {u"D"_s, u"München"_s},
        {u"D"_s, u"Köln"_s},
        {u"D"_s, u"Düsseldorf"_s},
        {u"D"_s, u"Nürnberg"_s},
        {u"D"_s, u"Würzburg"_s},
        {u"D"_s, u"Lübeck"_s},
        {u"D"_s, u"Osnabrück"_s},
        {u"D"_s, u"Göttingen"_s},
        {u"D"_s, u"Saarbrücken"_s},
        {u"D"_s, u"Gießen"_s},
        {u"D"_s, u"Fürth"_s},
        {u"D"_s, u"Tübingen"_s},
        {u"D"_s, u"Berlin"_s},
        {u"D"_s, u"Hamburg"_s},
        {u"D"_s, u"Frankfurt am Main"_s},
        {u"D"_s, u"Weißenburg i. Bay."_s},
        {u"D"_s, u"Lüdenscheid"_s},
        {u"A"_s, u"Wien"_s},
        {u"A"_s, u"Graz"_s},
        {u"A"_s, u"Klagenfurt am Wörthersee"_s},
        {u"CH"_s, u"Zürich"_s},
        {u"CH"_s, u"Genève"_s},
        {u"NL"_s, u"Den Haag"_s},
        {u"DK"_s, u"København"_s},
        {QString(), u"Bad Säckingen"_s},
    };
    return list;
}

const std::vector<QString> &streets()
{
    static const std::vector<QString> list{
        u"Hauptstraße"_s,  u"Bahnhofstr."_s,         u"Am Mühlbach"_s, u"Schloßallee"_s,  u"Königsweg"_s,
        u"Lindenstraße"_s, u"Gartenweg"_s,           u"Kirchplatz"_s,  u"Übersee-Ring"_s, u"Fährstraße"_s,
        u"Rößlegasse"_s,   u"An der Weißen Mühle"_s, u"Grüner Weg"_s,
    };
    return list;
}

// The sentences contain double quotes, commas, semicolons and non-ASCII characters, so memo texts
// exercise quoting and encoding wherever they are written out.
const std::vector<QString> &memoSentences()
{
    static const std::vector<QString> list{
        u"Trinkt gern Kaffee, aber keinen Tee."_s,
        u"Schenkt jedes Jahr \"Überraschungen\"."_s,
        u"Hat im Frühjahr geheiratet."_s,
        u"Größe M, Schuhgröße 42; mag Bücher über Fußball."_s,
        u"Neue Adresse seit März – bitte prüfen!"_s,
        u"Kinder: Lena (7), Jonas (4)."_s,
        u"Geschenk ca. 25 € – Blumen oder Pralinen."_s,
        u"Anrufen, nicht schreiben."_s,
        u"Spitzname \"Jo\", sagt immer \"Grüß Gott\"."_s,
        u"Allergie gegen Nüsse, Äpfel und Ölsaaten."_s,
        u"Wohnt im 3. OG, Klingel: Müßig/Weiß."_s,
    };
    return list;
}

// ASCII form of a name for e-mail addresses: lower case, umlauts spelled out.
QString mailName(const QString &name)
{
    QString out;
    // Lowering the case first means only small letters need a case below: "Øystein" becomes
    // "oeystein", "O'Connor" becomes "oconnor". Hyphens pass through.
    for (const QChar c : name.toLower()) {
        switch (c.unicode()) {
        case u'ä':
            out += u"ae"_s;
            break;
        case u'ö':
            out += u"oe"_s;
            break;
        case u'ü':
            out += u"ue"_s;
            break;
        case u'ß':
            out += u"ss"_s;
            break;
        case u'ø':
            out += u"oe"_s;
            break;
        case u'é':
        case u'ë':
            out += u'e';
            break;
        case u' ':
        case u'\'':
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Turns an empty string into a default Value, so a column without content holds no string at all.
engine::Value text(const QString &s)
{
    return s.isEmpty() ? engine::Value{} : engine::Value{s};
}

} // namespace

AddressBookGenerator::AddressBookGenerator(quint32 seed) : m_random(seed) {}

// Gives 0 to bound - 1; bound must be positive.
int AddressBookGenerator::below(int bound)
{
    return int(m_random.bounded(quint32(bound)));
}

// With 30, the draws 0 to 29 of 0 to 99 count as true; 0 is never true and 100 always. It uses up
// one draw either way.
bool AddressBookGenerator::chance(int percent)
{
    return below(100) < percent;
}

// The list must not be empty, since the drawn index is used unchecked.
QString AddressBookGenerator::pick(const std::vector<QString> &list)
{
    return list[size_t(below(int(list.size())))];
}

QDate AddressBookGenerator::birthday(qint64 sequence)
{
    // Records 3, 23, 43 and so on have no birthday; the invalid date tells next() to leave its
    // columns alone.
    if (sequence % 20 == 3)
        return {};
    if (sequence % 20 == 2) {
        // Records 2, 22, 42 and so on are born on 29 February. Each year here must be a leap year,
        // or the date would be invalid and count as no birthday.
        static const int leapYears[] = {1928, 1948, 1960, 1972, 1984, 1996, 2000, 2008, 2012};
        return QDate(leapYears[below(int(std::size(leapYears)))], 2, 29);
    }
    const QDate first(1925, 1, 1);
    // The + 1 makes the last day reachable, because below() excludes its bound.
    return first.addDays(below(int(first.daysTo(QDate(2015, 12, 31))) + 1));
}

QString AddressBookGenerator::memo(qint64 sequence)
{
    int length = 0;
    // Records 5, 105, 205 and so on get a memo of exactly the greatest length.
    if (sequence % 100 == 5) {
        length = maxMemoLength;
    } else {
        // Of the others, 40 % have no memo, 30 % get 1 to 40 characters, 20 % get 41 to 400, and
        // 10 % get 401 to maxMemoLength - 1.
        const int kind = below(100);
        if (kind < 40)
            return {};
        if (kind < 70)
            length = 1 + below(40); // fits the 40-byte leader
        else if (kind < 90)
            length = 41 + below(360);
        else
            length = 401 + below(maxMemoLength - 401);
    }
    QString out;
    // Whole sentences are added until the length is reached or passed; the cut afterwards makes it
    // exact, often in mid-sentence.
    while (out.size() < length) {
        if (!out.isEmpty())
            out += chance(30) ? u"\r\n"_s : u" "_s;
        out += pick(memoSentences());
    }
    out.truncate(length);
    // Never end inside a line break or on a blank: keeps the value stable when trimmed.
    if (out.endsWith(u'\r') || out.endsWith(u' '))
        out[out.size() - 1] = u'.';
    return out;
}

QString AddressBookGenerator::phone(const QString &prefix)
{
    // The number part runs from 100000 to 9099999, so it has six or seven digits.
    return prefix + u'-' + QString::number(100000 + below(9000000));
}

QString AddressBookGenerator::email(const QString &first, const QString &last)
{
    static const std::vector<QString> domains{u"example.de"_s, u"beispiel.at"_s, u"post.example.ch"_s};
    QString address = mailName(first) + u'.' + mailName(last) + u'@' + pick(domains);
    if (chance(1)) // some people have very long addresses: fill the column exactly
        address = QString(80 - address.size(), u'x') + address;
    // An address over 80 characters is dropped, not cut. The present lists stay below that: 16 for
    // the longest first name, 44 for the longest surname, 16 for "@post.example.ch" and the dot
    // make 77.
    return address.size() <= 80 ? address : QString();
}

QString AddressBookGenerator::postalCode(const QString &country)
{
    // German codes run from 1067 to 99066 and are padded to five digits, so 1067 becomes "01067".
    // The other countries get four digits, with "AB" appended for NL.
    if (country == u"D"_s)
        return u"%1"_s.arg(1067 + below(98000), 5, 10, QChar(u'0'));
    if (country == u"NL"_s)
        return QString::number(1000 + below(9000)) + u"AB"_s;
    if (country.isEmpty())
        return {};
    return QString::number(1000 + below(9000));
}

engine::Record AddressBookGenerator::next()
{
    // Incremented before use, so the first record is number 1.
    const qint64 sequence = ++m_sequence;
    engine::Record r(KXColumnCount);
    const QString last = pick(surnames());
    const QString first = pick(firstNames());
    const Town &town = towns()[size_t(below(int(towns().size())))];
    r[ColNr] = sequence;
    r[ColNachname] = last;
    r[ColVorname] = first;
    // The name is drawn only when the chance succeeds, so the number of draws varies from record
    // to record.
    r[ColVorname2] = text(chance(25) ? pick(firstNames()) : QString());
    r[ColLand] = text(town.country);
    r[ColPLZ] = text(postalCode(town.country));
    r[ColOrt] = town.name;
    r[ColStrasse] = text(chance(95) ? pick(streets()) + u' ' + QString::number(1 + below(150)) : QString());
    r[ColPTel] = text(chance(80) ? phone(u"0"_s + QString::number(20 + below(9000))) : QString());
    r[ColEmail] = text(chance(70) ? email(first, last) : QString());
    const QDate born = birthday(sequence);
    // The three birthday columns are set together from one date, so they agree; without a birthday
    // all three stay unset.
    if (born.isValid()) {
        const QString gbs = born.toString(u"dd.MM.yyyy"_s);
        r[ColGeburtstag] = born;
        r[ColGBS] = gbs;
        r[ColGBSi] = qint64(ExtrWork::DayIndex(gbs));
    }
    // Prefixes run from "0151" to "0179".
    r[ColMobil] = text(chance(60) ? phone(u"01"_s + QString::number(51 + below(29))) : QString());
    r[ColPFax] = text(chance(10) ? phone(u"0"_s + QString::number(20 + below(9000))) : QString());
    r[ColBemerk] = text(memo(sequence));
    return r;
}

std::vector<engine::Record> AddressBookGenerator::generate(int count)
{
    std::vector<engine::Record> records;
    // A negative count would become a huge size_t; clamped to 0, it gives an empty list, as the
    // loop does not run either.
    records.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        records.push_back(next());
    return records;
}

} // namespace tools
