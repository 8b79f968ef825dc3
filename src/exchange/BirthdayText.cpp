#include "exchange/BirthdayText.h"

#include "exchange/ImportAddress.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace exchange {

namespace {

int number(const QString &digits)
{
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok ? n : -1;
}

QDate dateOf(int year, int month, int day)
{
    const QDate d(year, month, day);
    return d.isValid() ? d : QDate();
}

// The text without a time part: from "T" after the date, or from a blank.
QString withoutTime(const QString &text)
{
    QString t = text.trimmed();
    const qsizetype blank = t.indexOf(u' ');
    if (blank > 0)
        t.truncate(blank);
    const qsizetype tee = t.indexOf(u'T', 2, Qt::CaseInsensitive);
    if (tee > 0)
        t.truncate(tee);
    return t;
}

// Reads n ASCII digits at pos into value; moves pos past them. False when they are not there.
bool digits(QStringView t, qsizetype &pos, int n, int &value)
{
    value = 0;
    for (int i = 0; i < n; ++i, ++pos) {
        if (pos >= t.size() || t[pos] < u'0' || t[pos] > u'9')
            return false;
        value = value * 10 + (t[pos].unicode() - u'0');
    }
    return true;
}

void skipDash(QStringView t, qsizetype &pos)
{
    if (pos < t.size() && t[pos] == u'-')
        ++pos;
}

// The forms of vCard and ISO 8601 without a scan by regular expression, as they make up nearly
// every birthday of a vCard file: yyyy[-]mm[-]dd and --mm[-]dd. Nothing when t has another form.
std::optional<QDate> isoBirthday(QStringView t)
{
    qsizetype pos = 0;
    int year = 0;
    if (t.startsWith(u"--"))
        pos = 2;
    else if (!digits(t, pos, 4, year))
        return std::nullopt;
    else
        skipDash(t, pos);
    int month = 0;
    int day = 0;
    if (!digits(t, pos, 2, month))
        return std::nullopt;
    skipDash(t, pos);
    if (!digits(t, pos, 2, day) || pos != t.size())
        return std::nullopt;
    if (year == 0)
        year = kUnknownBirthYear;
    return dateOf(year, month, day);
}

} // namespace

QDate birthdayFromParts(const QString &year, const QString &month, const QString &day)
{
    const int y = year.trimmed().isEmpty() ? kUnknownBirthYear : number(year.trimmed());
    if (y == 0)
        return dateOf(kUnknownBirthYear, number(month.trimmed()), number(day.trimmed()));
    return y < 1 ? QDate() : dateOf(y, number(month.trimmed()), number(day.trimmed()));
}

bool isEmptyDate(const QString &text)
{
    const QString t = text.trimmed();
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c == u'0' || !c.isLetterOrNumber(); });
}

QDate readBirthday(const QString &text)
{
    static const QRegularExpression iso(u"^(\\d{4})-?(\\d{2})-?(\\d{2})$"_s);
    static const QRegularExpression noYear(u"^--(\\d{2})-?(\\d{2})$"_s);
    static const QRegularExpression german(u"^(\\d{1,2})\\.(\\d{1,2})\\.?(\\d{4})?$"_s);
    static const QRegularExpression us(u"^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"_s);
    // A date of vCard or ISO 8601 alone (the usual birthday) has no time part to cut off.
    if (const std::optional<QDate> date = isoBirthday(QStringView(text).trimmed()))
        return *date;
    const QString t = withoutTime(text);
    if (const std::optional<QDate> date = isoBirthday(t))
        return *date;
    if (auto m = iso.match(t); m.hasMatch())
        return birthdayFromParts(m.captured(1), m.captured(2), m.captured(3));
    if (auto m = noYear.match(t); m.hasMatch())
        return birthdayFromParts(QString(), m.captured(1), m.captured(2));
    if (auto m = german.match(t); m.hasMatch())
        return birthdayFromParts(m.captured(3), m.captured(2), m.captured(1));
    if (auto m = us.match(t); m.hasMatch())
        return birthdayFromParts(m.captured(3), m.captured(1), m.captured(2));
    return {};
}

} // namespace exchange
