#pragma once

#include "engine/Value.h"

#include <QRandomGenerator>
#include <QString>

#include <vector>

namespace tools {

// Deterministic source of made-up German addresses in the column layout of kxAdressenFields().
// The same seed gives the same sequence of records on every run and machine with the same Qt.
//
// What the records contain (used by tests and benchmarks):
//  - names, towns and streets with umlauts and ß, some names exactly as long as their column;
//  - every text is representable in code page 1252; an empty text is a blank value;
//  - every 20th record (sequence 3, 23, 43, ...) has no birthday, so GBS and GBSi are blank too;
//    every 20th record (sequence 2, 22, 42, ...) is born on 29 February; all other birthdays
//    are spread over the days of the years 1925 to 2015;
//  - GBS is the birthday as "dd.MM.yyyy", GBSi the 0-based day of day and month in the year 2000;
//  - Bemerk (memo) ranges from blank to 2000 characters, with CR LF line breaks, commas and
//    double quotes; sequence 5, 105, 205, ... hold exactly 2000 characters.
class AddressBookGenerator {
public:
    explicit AddressBookGenerator(quint32 seed = 1);

    // The next address. Its Nr is its 1-based sequence number in this generator, which equals
    // the number a freshly created table assigns when the records are inserted in order.
    [[nodiscard]] engine::Record next();

    // The next count addresses (count <= 0 gives none).
    [[nodiscard]] std::vector<engine::Record> generate(int count);

    // Longest memo the generator produces.
    static constexpr int maxMemoLength = 2000;

private:
    [[nodiscard]] int below(int bound);
    [[nodiscard]] bool chance(int percent);
    [[nodiscard]] QString pick(const std::vector<QString> &list);
    [[nodiscard]] QDate birthday(qint64 sequence);
    [[nodiscard]] QString memo(qint64 sequence);
    [[nodiscard]] QString phone(const QString &prefix);
    [[nodiscard]] QString email(const QString &first, const QString &last);
    [[nodiscard]] QString postalCode(const QString &country);

    QRandomGenerator m_random;
    qint64 m_sequence = 0;
};

} // namespace tools
