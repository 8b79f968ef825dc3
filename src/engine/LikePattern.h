#pragma once

#include <QString>
#include <QStringView>

namespace engine {

// A pattern of the SQL LIKE operator: "%" stands for any run of characters (also none), "_"
// for exactly one character, every other character for itself, letter case included. There is
// no escape character. Matching takes at most length(text) * length(pattern) steps.
class LikePattern {
public:
    explicit LikePattern(QString pattern);

    [[nodiscard]] bool matches(QStringView text) const;
    // The characters before the first wildcard; every match begins with them.
    [[nodiscard]] const QString &literalPrefix() const { return m_prefix; }
    [[nodiscard]] const QString &pattern() const { return m_pattern; }

private:
    QString m_pattern;
    QString m_prefix;
    bool m_prefixOnly = false; // the pattern is m_prefix followed by "%" only
};

} // namespace engine
