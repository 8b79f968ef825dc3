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

QString duplicateKey(const ImportAddress &a)
{
    return a[AddressField::Nachname].toLower() + u'\t' + a[AddressField::Vorname].toLower() + u'\t' +
           a.birthday.toString(Qt::ISODate);
}

class Planner {
public:
    Planner(engine::Table &table, const ImportOptions &options)
        : m_columns(table.fields()), m_options(options)
    {
        for (const engine::RecordId id : table.recordIds()) {
            Existing e{id, table.read(id), {}};
            e.address = m_columns.address(e.record);
            m_existing.insert(duplicateKey(e.address), std::move(e));
        }
    }

    void take(ImportAddress a)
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
        const QString key = duplicateKey(a);
        if (m_existing.contains(key))
            return mergeIntoExisting(a, m_existing[key]);
        if (const auto earlier = m_planned.constFind(key); earlier != m_planned.constEnd())
            return mergeIntoPlanned(a, *earlier);
        m_planned.insert(key, m_plan.addresses.size());
        m_plan.addresses.push_back(std::move(a));
    }

    ImportPlan finish()
    {
        for (const ImportAddress &a : m_plan.addresses)
            m_plan.inserts.push_back(m_columns.record(a));
        return std::move(m_plan);
    }

private:
    struct Existing {
        engine::RecordId id;
        engine::Record record;
        ImportAddress address;
    };

    void warn(const ImportAddress &a, WarningKind kind, const QString &text)
    {
        m_plan.warnings.push_back({a.position, who(a), kind, text});
    }

    bool checkCharacters(ImportAddress &a)
    {
        for (int f = 0; f < kAddressFieldCount; ++f) {
            QString &value = a.text[size_t(f)];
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

    AddressColumns m_columns;
    ImportOptions m_options;
    QHash<QString, Existing> m_existing;
    QHash<QString, qsizetype> m_planned;
    ImportPlan m_plan;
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
    Planner planner(table, options);
    for (ImportAddress &a : addresses)
        planner.take(std::move(a));
    return planner.finish();
}

} // namespace exchange
