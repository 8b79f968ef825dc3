// Fuzz target for the statement language and the record filter language: every input is read
// as a statement (parsed, then run on a small in-memory address book) and as a filter on that
// book. Only engine::Error may come out; anything else (a crash, another exception, a hang) is
// a finding.

#include "engine/Database.h"
#include "engine/FilterExpression.h"
#include "engine/MemoryStorage.h"

#include <QDate>

#include <cstddef>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

const QString kCreate =
    u"CREATE TABLE \"KXAdressen.db\" (Nr Autoinc, Nachname CHARACTER(40), Vorname "
    u"CHARACTER(40), Geburtstag DATE, GBS CHARACTER(10), GBSi Integer, Bemerk BLOB(40,1), "
    u"PRIMARY KEY(Nr))"_s;

std::unique_ptr<engine::Database> addressBook()
{
    auto db = std::make_unique<engine::Database>(u"/fuzz"_s, std::make_shared<engine::MemoryStorage>());
    db->execute(kCreate);
    auto table = db->openTable(u"KXAdressen.db"_s);
    const QString names[] = {u"Müller"_s, u"meier"_s, u"O'Neil"_s, u"*"_s, QString(), u"Weiß"_s};
    for (int i = 0; i < 6; ++i) {
        const QDate birthday = i == 4 ? QDate() : QDate(1950 + 9 * i, 1 + 2 * i, 1 + 5 * i);
        engine::Record record(7);
        if (!names[i].isEmpty())
            record[1] = names[i];
        record[2] = u"Vorname %1"_s.arg(i);
        if (birthday.isValid()) {
            record[3] = birthday;
            record[4] = birthday.toString(u"dd.MM.yyyy"_s);
            record[5] = qint64(QDate(2000, birthday.month(), birthday.day()).dayOfYear() - 1);
        }
        record[6] = QString(i * 20, u'x');
        table->insert(record);
    }
    return db;
}

void readAll(engine::Cursor &cursor)
{
    for (bool more = cursor.first(); more; more = cursor.next())
        (void)cursor.record();
    (void)cursor.last();
    (void)cursor.prior();
}

void runStatement(const QString &text)
{
    auto db = addressBook();
    try {
        if (text.trimmed().startsWith(u"select"_s, Qt::CaseInsensitive)) {
            auto cursor = db->select(text);
            readAll(*cursor);
        } else {
            db->execute(text);
            auto cursor = db->openTable(u"KXAdressen.db"_s);
            readAll(*cursor);
        }
    } catch (const engine::Error &) {
    }
}

void runFilter(const QString &text)
{
    auto db = addressBook();
    auto cursor = db->openTable(u"KXAdressen.db"_s);
    try {
        cursor->setFilter(text);
        cursor->setFiltered(true);
        readAll(*cursor);
    } catch (const engine::Error &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 4096)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    runStatement(text);
    runFilter(text);
    return 0;
}
