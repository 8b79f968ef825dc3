#pragma once

#include <QString>

#include <stdexcept>

namespace engine {

// Every failure of the table engine is thrown as an Error. The category lets callers
// react (for example "Locked" while another process holds a table); the message is a
// short English/German-neutral text that names the file or the position of the fault.
class Error : public std::runtime_error {
public:
    enum class Category {
        Corrupt,     // a file is not a valid table, index or memo file
        Io,          // the operating system refused a read, write, sync, create or delete
        Locked,      // another process holds a lock that conflicts with the request
        Syntax,      // a statement or filter text outside the accepted language
        NotFound,    // a table, column, index or record that does not exist
        Unsupported, // a valid file that uses a feature we do not handle (e.g. encryption)
        Constraint,  // a value does not fit its column, a duplicate column, a read-only field
        Changed,     // a record differs from the state it was read in (changed by another process)
    };

    Error(Category category, QString message);

    [[nodiscard]] Category category() const noexcept { return m_category; }
    [[nodiscard]] const QString &message() const noexcept { return m_message; }

private:
    Category m_category;
    QString m_message;
};

} // namespace engine
