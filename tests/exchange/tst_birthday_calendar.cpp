/*
 * Checks the birthday calendar in two ways: the next celebration day as a plain date calculation,
 * and the written iCalendar file both by its bytes and through a Python reader that shares no code
 * with the writer. A fixed clock stands in for today, since the ages and dates in the event texts
 * depend on it.
 */
#include "calendar/Clock.h"
#include "exchange/BirthdayCalendar.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using exchange::AddressField;

namespace {

// The number becomes the position of the address and turns up again in the event's UID: person 7
// gives "geburtstag-7@termello-rix".
exchange::ImportAddress person(int nr, const QString &first, const QString &last, QDate birthday)
{
    exchange::ImportAddress a;
    a.position = nr;
    a[AddressField::Vorname] = first;
    a[AddressField::Nachname] = last;
    a.birthday = birthday;
    return a;
}

// Reads an iCalendar file with the python icalendar module and expands each event's rule over
// 2026 to 2029 with dateutil: one line per event "UID|dates|DESCRIPTION|alarm triggers".
const char *const kReader = R"(
import sys, datetime, icalendar
from dateutil.rrule import rrulestr
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
for ev in cal.walk('VEVENT'):
    start = ev.decoded('dtstart')
    assert isinstance(start, datetime.date) and not isinstance(start, datetime.datetime)
    assert ev.decoded('dtend') == start + datetime.timedelta(days=1)
    rule = rrulestr(ev.get('rrule').to_ical().decode(), dtstart=datetime.datetime.combine(start, datetime.time()))
    days = [d.date().isoformat() for d in rule.between(datetime.datetime(2026, 1, 1), datetime.datetime(2029, 12, 31), inc=True)]
    alarms = [str(-a.decoded('trigger').days) for a in ev.walk('VALARM')]
    print('|'.join([str(ev['uid']), ' '.join(days), str(ev['description']), ','.join(alarms)]))
)";

} // namespace

class TestBirthdayCalendar : public QObject {
    Q_OBJECT

private slots:
    void celebration_data();
    void celebration();
    void independentReaderSeesTheBirthdays();
    void linesAreFoldedWithCrLf();
};

// The day itself counts as the next celebration, so a birthday on 14.12. seen on 14.12.2026 gives
// that same day. Someone born on 29 February celebrates on the 28th in a common year: from
// 14.12.2026 the next day is 28.02.2027, from 14.12.2027 it is 29.02.2028.
void TestBirthdayCalendar::celebration_data()
{
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("next");
    QTest::newRow("later this year") << QDate(1990, 12, 24) << QDate(2026, 12, 14) << QDate(2026, 12, 24);
    QTest::newRow("today") << QDate(1990, 12, 14) << QDate(2026, 12, 14) << QDate(2026, 12, 14);
    QTest::newRow("passed") << QDate(1990, 1, 2) << QDate(2026, 12, 14) << QDate(2027, 1, 2);
    QTest::newRow("29 February, common year")
        << QDate(2000, 2, 29) << QDate(2026, 12, 14) << QDate(2027, 2, 28);
    QTest::newRow("29 February, leap year")
        << QDate(2000, 2, 29) << QDate(2027, 12, 14) << QDate(2028, 2, 29);
    QTest::newRow("28 February of a common year is the day")
        << QDate(2000, 2, 29) << QDate(2027, 2, 28) << QDate(2027, 2, 28);
}

void TestBirthdayCalendar::celebration()
{
    QFETCH(QDate, birth);
    QFETCH(QDate, today);
    QFETCH(QDate, next);
    QCOMPARE(exchange::nextCelebration(birth, today), next);
}

void TestBirthdayCalendar::independentReaderSeesTheBirthdays()
{
    const QString python = QStringLiteral(PYTHON3_PATH);
    // Any result but 0, also when Python cannot be started, skips the test instead of failing it.
    if (QProcess::execute(python, {u"-c"_s, u"import icalendar, dateutil"_s}) != 0)
        QSKIP("python3 with the icalendar module is not installed");
    const calendar::FixedClock clock(QDate(2026, 12, 14));
    // Each person stands for one case: a leap day, a comma that iCalendar text must escape, no
    // birthday at all, an unknown birth year, and a birthday on the day of the clock.
    std::vector<exchange::ImportAddress> people{
        person(7, u"Hans"_s, u"Kühn"_s, QDate(1972, 2, 29)),
        person(8, u"Marie"_s, u"Schulz, Dr."_s, QDate(1992, 10, 28)),
        person(9, u"Ohne"_s, u"Tag"_s, QDate()),
        person(12, u"Lena"_s, u"Berg"_s, QDate(exchange::kUnknownBirthYear, 2, 13)),
        person(13, u"Paul"_s, u"Neu"_s, QDate(2000, 12, 14)),
    };
    exchange::CalendarOptions options;
    options.alarmDaysAhead = 3;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"geburtstage.ics"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(exchange::writeBirthdayCalendar(people, clock, options));
    // Closing writes out what is still buffered; the reader opens the file from another process.
    file.close();
    QProcess reader;
    reader.start(python, {u"-c"_s, QString::fromUtf8(kReader), path});
    QVERIFY(reader.waitForFinished());
    // A failed assertion in the script ends Python with an exit code other than 0, and its error
    // output then becomes the failure message.
    QVERIFY2(reader.exitCode() == 0, reader.readAllStandardError().constData());
    const QStringList lines =
        QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Four lines for five people, as the one without a birthday gets no event. The age belongs to
    // the next celebration after the clock's date: 2027 - 1972 = 55 for the leap day, but 2026 -
    // 2000 = 26 for the birthday that is today.
    QCOMPARE(lines, (QStringList{
                        u"geburtstag-7@termello-rix|2026-02-28 2027-02-28 2028-02-29 2029-02-28|"
                        "Hans Kühn wird am 28.02.2027 55 Jahre alt.|3"_s,
                        u"geburtstag-8@termello-rix|2026-10-28 2027-10-28 2028-10-28 2029-10-28|"
                        "Marie Schulz, Dr. wird am 28.10.2027 35 Jahre alt.|3"_s,
                        u"geburtstag-12@termello-rix|2026-02-13 2027-02-13 2028-02-13 2029-02-13|"
                        "Lena Berg hat am 13.02.2027 Geburtstag (Geburtsjahr unbekannt).|3"_s,
                        u"geburtstag-13@termello-rix|2026-12-14 2027-12-14 2028-12-14 2029-12-14|"
                        "Paul Neu wird am 14.12.2026 26 Jahre alt.|3"_s,
                    }));
}

void TestBirthdayCalendar::linesAreFoldedWithCrLf()
{
    const calendar::FixedClock clock(QDate(2026, 12, 14));
    // Each name takes 60 bytes in UTF-8, two per letter, so a line holding both cannot stay within
    // the limit and has to be folded. No options are passed, and without them no alarm is written.
    const QByteArray ics = exchange::writeBirthdayCalendar(
        {person(1, u"Ä"_s.repeated(30), u"Ö"_s.repeated(30), QDate(1980, 1, 1))}, clock);
    QVERIFY(ics.endsWith("END:VCALENDAR\r\n"));
    QVERIFY(!ics.contains("VALARM"));
    for (const QByteArray &line : ics.split('\n')) {
        // Splitting at the line feed leaves the carriage return on each line, and an empty piece
        // after the last one. The limit of 75 bytes thus becomes 76 here.
        QVERIFY(line.isEmpty() || line.endsWith('\r'));
        QVERIFY2(line.size() <= 76, line.constData());
        QCOMPARE(QString::fromUtf8(line).toUtf8(), line); // never cut inside a character
    }
    // A continuation line starts with a space. Without this check the test would also pass for
    // text that was never folded.
    QVERIFY(ics.contains("\r\n "));
}

QTEST_GUILESS_MAIN(TestBirthdayCalendar)
#include "tst_birthday_calendar.moc"
