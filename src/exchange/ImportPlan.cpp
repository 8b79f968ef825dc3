#include "exchange/ImportPlan.h"

#include "calendar/ExtrWork.h"
#include "exchange/AddressRecord.h"
#include "exchange/Cp1252Text.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace exchange {

namespace {

QString who(const ImportAddress &a)
{
    const QString &last = a[AddressField::Nachname];
    const QString &first = a[AddressField::Vorname];
    return first.isEmpty() ? last : last.isEmpty() ? first : last + u", "_s + first;
}

// The lower case of c as QString::toLower() gives it. The names compared hold only characters
// of Windows-1252 (the others are replaced or the address left out before, and the table holds
// no others), and toLower() turns each of them into one character: the one QChar gives.
char16_t lowered(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
    return char16_t(QChar::toLower(char32_t(u)));
}

// Whether a.toLower() == b.toLower(), without making either.
bool sameLowered(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (lowered(a[i]) != lowered(b[i]))
            return false;
    return true;
}

// Mixes the characters of text.toLower() and their count into the hash h, without making that
// text (FNV-1a).
size_t hashLowered(QStringView text, size_t h)
{
    const auto mix = [&h](char16_t unit) { h = (h ^ unit) * 0x100000001B3ULL; };
    for (const QChar c : text)
        mix(lowered(c));
    mix(char16_t(text.size()));
    return h;
}

// Same surname, first name (both without regard to letter case) and birthday: a duplicate.
// Holds the texts as given (shared, not copied) and its hash, worked out once.
struct DuplicateKey {
    QString last;
    QString first;
    QDate birthday;
    size_t hash;

    DuplicateKey(const QString &last, const QString &first, QDate birthday)
        : last(last), first(first), birthday(birthday),
          hash(qHashMulti(hashLowered(first, hashLowered(last, 0xCBF29CE484222325ULL)),
                          birthday.isValid() ? birthday.toJulianDay() : 0))
    {
    }
    explicit DuplicateKey(const ImportAddress &a)
        : DuplicateKey(a[AddressField::Nachname], a[AddressField::Vorname], a.birthday)
    {
    }
    bool operator==(const DuplicateKey &other) const
    {
        return hash == other.hash && birthday == other.birthday && sameLowered(last, other.last) &&
               sameLowered(first, other.first);
    }
};

size_t qHash(const DuplicateKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.hash);
}

template <typename T> T valueAs(const engine::Value &v)
{
    const auto *p = std::get_if<T>(&v);
    return p ? *p : T();
}

class Planner {
public:
    // Reads only surname, first name and birthday of the existing records, each column in one
    // scan; a whole record is read when an address turns out to be its duplicate. The addresses
    // are checked in their own list: the ones to insert move to its front.
    Planner(engine::Table &table, const ImportOptions &options, std::vector<ImportAddress> addresses)
        : m_table(table), m_columns(table.fields()), m_options(options)
    {
        m_plan.addresses = std::move(addresses);
        m_planned.reserve(qsizetype(m_plan.addresses.size()));
        const std::vector<engine::RecordId> ids = table.recordIds();
        const auto column = [&](const QString &name) {
            const int index = table.fieldIndex(name);
            return index < 0 ? std::vector<engine::Value>(ids.size()) : table.column(ids, index);
        };
        const std::vector<engine::Value> last = column(u"Nachname"_s);
        const std::vector<engine::Value> first = column(u"Vorname"_s);
        const std::vector<engine::Value> birthday = column(u"Geburtstag"_s);
        m_existing.reserve(qsizetype(ids.size()));
        for (size_t i = 0; i < ids.size(); ++i)
            m_existing.insert(DuplicateKey(valueAs<QString>(last[i]), valueAs<QString>(first[i]),
                                           valueAs<QDate>(birthday[i])),
                              Existing{ids[i], {}, {}, false});
    }

    ImportPlan run()
    {
        for (size_t i = 0; i < m_plan.addresses.size(); ++i)
            take(m_plan.addresses[i]);
        m_plan.addresses.erase(m_plan.addresses.begin() + qsizetype(m_kept), m_plan.addresses.end());
        return finish();
    }

private:
    struct Existing {
        engine::RecordId id;
        engine::Record record; // read on the first duplicate
        ImportAddress address;
        bool loaded;
    };

    // Checks a, the first address of the list not yet taken; keeps it as the next address to
    // insert, or leaves it where it is (erased at the end).
    void take(ImportAddress &a)
    {
        if (!checkCharacters(a))
            return;
        cutLongValues(a);
        checkBirthday(a);
        if (a[AddressField::Nachname].isEmpty() && a[AddressField::Vorname].isEmpty()) {
            warn(a, WarningKind::NoName, u"Ohne Namen: nicht übernommen"_s);
            ++m_plan.skipped;
            return;
        }
        const DuplicateKey key(a);
        if (const auto existing = m_existing.find(key); existing != m_existing.end())
            return mergeIntoExisting(a, *existing);
        if (const auto earlier = m_planned.constFind(key); earlier != m_planned.constEnd())
            return mergeIntoPlanned(a, *earlier);
        m_planned.insert(key, qsizetype(m_kept));
        ImportAddress &kept = m_plan.addresses[m_kept++];
        if (&kept != &a)
            kept = std::move(a);
    }

    ImportPlan finish()
    {
        m_plan.inserts.reserve(m_plan.addresses.size());
        for (const ImportAddress &a : m_plan.addresses)
            m_plan.inserts.push_back(m_columns.record(a));
        return std::move(m_plan);
    }

    void warn(const ImportAddress &a, WarningKind kind, const QString &text)
    {
        m_plan.warnings.push_back({a.position, who(a), kind, text});
    }

    bool checkCharacters(ImportAddress &a)
    {
        for (int f = 0; f < kAddressFieldCount; ++f) {
            QString &value = a.text[size_t(f)];
            if (fitsCp1252(value))
                continue;
            std::vector<CharReplacement> replaced;
            const QString closest = closestCp1252(value, &replaced);
            if (replaced.empty())
                continue;
            QStringList pairs;
            for (const CharReplacement &r : replaced)
                pairs << u"„%1“ → „%2“"_s.arg(r.from, r.to);
            const QString list = pairs.join(u", "_s);
            if (!m_options.replaceCharacters) {
                warn(a, WarningKind::Characters,
                     u"%1 enthält Zeichen, die Windows-1252 nicht kennt (%2): nicht übernommen"_s.arg(
                         fieldName(AddressField(f)), list));
                ++m_plan.skipped;
                return false;
            }
            warn(a, WarningKind::Characters,
                 u"%1 enthält Zeichen, die Windows-1252 nicht kennt: ersetzt %2"_s.arg(
                     fieldName(AddressField(f)), list));
            value = closest;
        }
        return true;
    }

    void cutLongValues(ImportAddress &a)
    {
        for (int f = 0; f < kAddressFieldCount; ++f) {
            const int size = fieldSize(AddressField(f));
            QString &value = a.text[size_t(f)];
            if (size == 0 || value.size() <= size)
                continue;
            value.truncate(size);
            warn(a, WarningKind::TooLong,
                 u"%1 ist länger als %2 Zeichen: gekürzt auf „%3“"_s.arg(fieldName(AddressField(f)))
                     .arg(size)
                     .arg(value));
        }
    }

    void checkBirthday(ImportAddress &a)
    {
        if (a.birthdayText.isEmpty())
            return;
        if (!a.birthday.isValid()) {
            warn(a, WarningKind::InvalidDate,
                 u"„%1“ ist kein gültiges Datum: Geburtstag leer gelassen"_s.arg(a.birthdayText));
            return;
        }
        if (a.birthday.year() == kUnknownBirthYear) {
            warn(a, WarningKind::NoYear,
                 u"Geburtstag „%1“ ohne Jahr: gespeichert als %2 (Jahr unbekannt)"_s.arg(
                     a.birthdayText, ExtrWork::dateToText(a.birthday)));
        } else if (a.birthday.year() == 1900) {
            warn(a, WarningKind::PlaceholderYear,
                 u"Geburtsjahr 1900 in „%1“ ist vermutlich ein Platzhalter: bitte prüfen"_s.arg(
                     a.birthdayText));
        }
    }

    // Fills the empty values of into from a; true when something changed.
    static bool fillEmpty(ImportAddress &into, const ImportAddress &a)
    {
        bool changed = false;
        for (size_t f = 0; f < into.text.size(); ++f) {
            if (into.text[f].isEmpty() && !a.text[f].isEmpty()) {
                into.text[f] = a.text[f];
                changed = true;
            }
        }
        return changed;
    }

    void mergeIntoExisting(const ImportAddress &a, Existing &e)
    {
        if (!e.loaded) {
            e.record = m_table.read(e.id);
            e.address = m_columns.address(e.record);
            e.loaded = true;
        }
        const QString where = u"wie Nr. %1"_s.arg(e.id);
        if (m_options.duplicates == DuplicateChoice::Skip || !fillEmpty(e.address, a)) {
            warn(a, WarningKind::Duplicate, u"Schon vorhanden (%1): übersprungen"_s.arg(where));
            ++m_plan.skipped;
            return;
        }
        warn(a, WarningKind::Duplicate, u"Schon vorhanden (%1): leere Felder ergänzt"_s.arg(where));
        const engine::Record after = m_columns.record(e.address);
        const auto existing = std::find_if(m_plan.merges.begin(), m_plan.merges.end(),
                                           [&](const PlannedMerge &m) { return m.id == e.id; });
        if (existing != m_plan.merges.end())
            existing->after = after;
        else
            m_plan.merges.push_back({e.id, e.record, after});
    }

    void mergeIntoPlanned(const ImportAddress &a, qsizetype index)
    {
        if (m_options.duplicates == DuplicateChoice::Merge && fillEmpty(m_plan.addresses[size_t(index)], a)) {
            warn(a, WarningKind::Duplicate,
                 u"Doppelt in der Datei: mit dem ersten Eintrag zusammengeführt"_s);
        } else {
            warn(a, WarningKind::Duplicate, u"Doppelt in der Datei: übersprungen"_s);
        }
        ++m_plan.skipped;
    }

    engine::Table &m_table;
    AddressColumns m_columns;
    ImportOptions m_options;
    QHash<DuplicateKey, Existing> m_existing;
    QHash<DuplicateKey, qsizetype> m_planned;
    ImportPlan m_plan;
    size_t m_kept = 0; // m_plan.addresses[0, m_kept) are the addresses to insert
};

} // namespace

int ImportPlan::count(WarningKind kind) const
{
    return int(std::count_if(warnings.begin(), warnings.end(),
                             [kind](const ImportWarning &w) { return w.kind == kind; }));
}

ImportPlan planImport(std::vector<ImportAddress> addresses, engine::Table &table,
                      const ImportOptions &options)
{
    return Planner(table, options, std::move(addresses)).run();
}

} // namespace exchange
