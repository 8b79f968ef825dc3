/*
 * Reads, completes and checks birth dates. Typed text first goes through NormalizeDateInput, which
 * settles the century, and the result through readShortDate, which decides whether such a day
 * exists. Dates coming from a field pass through setBirthday instead, so that callers get either a
 * usable date or nothing.
 */
#include "addresses/DateInput.h"

#include "calendar/ExtrWork.h"
#include "dataset/Field.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace addresses {

namespace {

void reduceDoubleDots(QString &text)
{
    // One pass is not enough: replacing pairs turns four dots into two, and only the second pass
    // leaves one.
    while (text.contains(u".."_s))
        text.replace(u".."_s, u"."_s);
}

// The earliest day that still counts as a birth date: day -658000 of the scale that starts
// on 30 December 1899.
QDate earliestBirthday()
{
    return QDate(1899, 12, 30).addDays(-658000);
}

} // namespace

std::optional<QDate> readShortDate(const QString &text, int currentYear)
{
    static const QRegularExpression form(u"^(\\d{1,9})\\.(\\d{1,9})\\.(\\d{1,9})\\.?$"_s);
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const int day = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    int year = match.captured(3).toInt();
    // The count of typed digits decides, not the value: with 2024 as the current year 24 becomes
    // 2024, while 099 has three digits and stays year 99.
    if (match.capturedLength(3) <= 2)
        year += currentYear / 100 * 100;
    if (year < 1 || year > 9999)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString NormalizeDateInput(const QString &typed, const calendar::Clock &clock)
{
    QString s = ExtrWork::OnlyDigitsAndDots(typed);
    const bool endsWithDot = s.endsWith(u'.');
    s += u'.';
    reduceDoubleDots(s);
    const QStringList parts = s.split(u'.');
    const QString day = parts.value(0);
    const QString month = parts.value(1);
    QString year = parts.value(2);
    bool ok = false;
    const int y = year.toInt(&ok);
    if (!ok)
        return {};
    if (y < 100) {
        const QDateTime now = clock.now();
        const int century = now.date().year() / 100;
        const int rest = now.date().year() - 100 * century;
        int fullYear = 100 * (century - 1) + y;
        // In 2024, 85 is above 24 and stays 1985. For 10 the date is tried in the current century:
        // 5.3.10 has passed and gives 2010, whereas 24.12.24 typed in June 2024 is still ahead and
        // gives 1924.
        if (y <= rest) {
            const std::optional<QDate> asTyped = readShortDate(typed, now.date().year());
            if (!asTyped)
                return {};
            if (QDateTime(*asTyped, QTime(0, 0)) < now)
                fullYear = 100 * century + y;
        }
        year = QString::number(fullYear);
    }
    QString result = day + u'.' + month + u'.' + year + u'.';
    reduceDoubleDots(result);
    if (!endsWithDot)
        result.chop(1);
    return result;
}

QString invalidDateMessage(const QString &typed)
{
    return u"'"_s + typed + u"'"_s + u" ist kein gültiges Datum"_s;
}

bool isBirthdaySet(const QDate &date)
{
    return date.isValid() && date > earliestBirthday();
}

std::optional<QDate> setBirthday(const dataset::Field &field)
{
    const QDate date = field.asDate();
    if (!isBirthdaySet(date))
        return std::nullopt;
    return date;
}

} // namespace addresses
