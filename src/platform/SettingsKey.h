#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace platform {

// A per-user store of named, typed values: text, 32-bit integer, flag and binary.
// Names are compared without regard to case; a value keeps the spelling of the
// name it was first stored under. Values live in memory; save() writes them all.
//
// File format (UTF-8, one value per line, written in the order the values were
// first stored):
//
//   # Termello Rix settings 1              comment / header line, ignored on read
//   <type> TAB <name> TAB <value>
//
//   type  T text     value escaped: "\\" backslash, "\t" tab, "\n" line feed,
//                    "\r" carriage return; every other character as it is
//         I integer  decimal, -2147483648 .. 2147483647
//         F flag     decimal 32-bit integer, 0 = false, anything else = true
//         B binary   lowercase hex digits, two per byte (empty for no bytes)
//   name  escaped like a text value
//
// A line that does not follow this form (unknown type, wrong field count, bad
// escape, number out of range, odd or non-hex binary, invalid UTF-8) is skipped;
// the others are kept. When a name occurs twice, the later line wins. A file
// with lines none of which can be read is not in this format at all and is not
// read (see reload()).
//
// Integers and flags are both 32-bit numbers, as in the registry this store
// stands in for: integer() reads a flag as 0/1 and flag() reads an integer as
// "not 0". Every other type mismatch reads as a missing value.
class SettingsKey {
public:
    enum class Type { Text, Integer, Flag, Binary };

    // Files larger than this are not read (treated as an empty store).
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    // Opens the store kept in filePath and reads it. A missing file is an empty
    // store; the file and its folder are created by the first save().
    explicit SettingsKey(QString filePath);

    // The per-user file: <XDG config folder>/Velcora/Termello_Rix.conf.
    [[nodiscard]] static QString defaultFilePath();

    [[nodiscard]] const QString &filePath() const { return m_filePath; }

    // Re-reads the file, dropping unsaved changes. Returns false (and leaves the
    // store empty) when the file exists but cannot be read, is too large or is
    // not in the format above. Saving then would replace what the file holds.
    bool reload();
    // False when the last read failed as described for reload().
    [[nodiscard]] bool isReadable() const { return m_readable; }
    // Lines skipped as unreadable by the last read.
    [[nodiscard]] int skippedLines() const { return m_skippedLines; }

    // Writes every value to the file atomically: the file is replaced only when
    // the whole new content is on disk, so a failure or crash keeps the previous
    // file. Creates missing folders. Returns false on any failure.
    [[nodiscard]] bool save() const;

    [[nodiscard]] std::optional<QString> text(const QString &name) const;
    [[nodiscard]] std::optional<qint32> integer(const QString &name) const;
    [[nodiscard]] std::optional<bool> flag(const QString &name) const;
    [[nodiscard]] std::optional<QByteArray> binary(const QString &name) const;

    // Store a value, replacing any value of that name whatever its type.
    void setText(const QString &name, const QString &value);
    void setInteger(const QString &name, qint32 value);
    void setFlag(const QString &name, bool value);
    void setBinary(const QString &name, const QByteArray &value);

    [[nodiscard]] bool contains(const QString &name) const { return find(name) != nullptr; }
    [[nodiscard]] std::optional<Type> typeOf(const QString &name) const;
    // Names in storage order, with their stored spelling.
    [[nodiscard]] QStringList names() const;

    // The file content save() would write.
    [[nodiscard]] QByteArray serialize() const;

private:
    using Data = std::variant<QString, qint32, QByteArray>;
    struct Entry {
        QString name;
        Type type;
        Data data;
    };

    [[nodiscard]] const Entry *find(const QString &name) const;
    void store(const QString &name, Type type, Data data);
    void parse(const QByteArray &content);
    [[nodiscard]] bool parseLine(const QByteArray &line);
    void clear();

    QString m_filePath;
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_index; // case-folded name -> position in m_entries
    bool m_readable = true;
    int m_skippedLines = 0;
};

} // namespace platform
