#pragma once

#include "engine/Table.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

// Helpers shared by the engine's storage tests: the address table layout, record building and a
// readable rendering of values for table-driven comparisons.
namespace enginetest {

// The 16 columns of the address table (KXAdressen), in creation order.
inline std::vector<engine::FieldDef> addressFields()
{
    using engine::FieldType;
    return {
        {QStringLiteral("Nr"), FieldType::AutoInc, 0},
        {QStringLiteral("Nachname"), FieldType::Alpha, 40},
        {QStringLiteral("Vorname"), FieldType::Alpha, 40},
        {QStringLiteral("Vorname2"), FieldType::Alpha, 30},
        {QStringLiteral("Land"), FieldType::Alpha, 3},
        {QStringLiteral("PLZ"), FieldType::Alpha, 6},
        {QStringLiteral("Ort"), FieldType::Alpha, 50},
        {QStringLiteral("Strasse"), FieldType::Alpha, 50},
        {QStringLiteral("PTel"), FieldType::Alpha, 30},
        {QStringLiteral("Email"), FieldType::Alpha, 80},
        {QStringLiteral("Geburtstag"), FieldType::Date, 0},
        {QStringLiteral("GBS"), FieldType::Alpha, 10},
        {QStringLiteral("GBSi"), FieldType::Long, 0},
        {QStringLiteral("Mobil"), FieldType::Alpha, 30},
        {QStringLiteral("PFax"), FieldType::Alpha, 30},
        {QStringLiteral("Bemerk"), FieldType::Memo, 40},
    };
}

enum AddressColumn {
    Nr,
    Nachname,
    Vorname,
    Vorname2,
    Land,
    PLZ,
    Ort,
    Strasse,
    PTel,
    Email,
    Geburtstag,
    GBS,
    GBSi,
    Mobil,
    PFax,
    Bemerk
};

// A deterministic address record; `n` varies every column, `memo` goes to Bemerk.
inline engine::Record addressRecord(int n, const QString &memo = {})
{
    engine::Record r(16);
    r[Nachname] = QStringLiteral("Müller-%1").arg(n);
    r[Vorname] = QStringLiteral("Jörg");
    r[Land] = QStringLiteral("D");
    r[PLZ] = QString::number(10000 + n % 89999);
    r[Ort] = QStringLiteral("Düsseldorf");
    r[Strasse] = QStringLiteral("Königsallee %1").arg(n);
    r[Email] = QStringLiteral("p%1@example.org").arg(n);
    const QDate born(1950 + n % 50, 1 + n % 12, 1 + n % 28);
    r[Geburtstag] = born;
    r[GBS] = born.toString(QStringLiteral("dd.MM.yyyy"));
    r[GBSi] = qint64(born.dayOfYear());
    if (!memo.isEmpty())
        r[Bemerk] = memo;
    return r;
}

// A text of `length` characters with line breaks and umlauts, different for every `seed`.
inline QString memoText(int length, int seed = 0)
{
    static const QString pieces = QStringLiteral("Grüße an Ölmühle; ß-Straße.\r\nZeile 2: äöü ÄÖÜ € «»\n");
    QString s;
    s.reserve(length);
    for (int i = 0; s.size() < length; ++i)
        s.append(pieces[(i * 7 + seed) % pieces.size()]);
    return s;
}

// A record whose every column follows from `tag` (Strasse is "Königsallee <tag>"); every third
// tag has a memo, of varying length.
inline engine::Record taggedRecord(int tag)
{
    return addressRecord(tag, tag % 3 == 0 ? memoText(tag % 4000 + 41, tag) : QString());
}

// Text form of a value for comparisons in data tables.
inline QString render(const engine::Value &v)
{
    struct Visitor {
        QString operator()(std::monostate) const { return QStringLiteral("<blank>"); }
        QString operator()(const QString &s) const { return s; }
        QString operator()(const QDate &d) const { return d.toString(QStringLiteral("dd.MM.yyyy")); }
        QString operator()(qint64 n) const { return QString::number(n); }
        QString operator()(double d) const { return QString::number(d, 'g', 12); }
        QString operator()(bool b) const { return b ? QStringLiteral("true") : QStringLiteral("false"); }
        QString operator()(const QTime &t) const { return t.toString(QStringLiteral("HH:mm:ss.zzz")); }
        QString operator()(const QDateTime &t) const
        {
            return t.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss.zzz"));
        }
        QString operator()(const QByteArray &b) const { return QString::fromLatin1(b.toHex()); }
    };
    return std::visit(Visitor{}, v);
}

} // namespace enginetest
