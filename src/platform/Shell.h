#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform {

// Hands documents, links and programs to the desktop. Nothing is awaited: the
// calls return as soon as the desktop has accepted (or refused) the request.
class Shell {
public:
    virtual ~Shell() = default;

    // Opens a link with the user's program for its scheme (mail program for
    // mailto:, browser for http(s):). Returns false when no program took it.
    virtual bool openUrl(const QUrl &url) = 0;

    // Starts a program detached from this process. Returns false when it could
    // not be started.
    virtual bool startProgram(const QString &program, const QStringList &arguments = {}) = 0;
};

// A "mailto:" link to one address: "mailto:" + address + "?" and, when a
// subject is given, "subject=" + subject. Every character of the address except
// letters, digits, "-", ".", "_", "~" and "@" is percent-encoded, so the address
// cannot carry extra headers (CR, LF, "?", "&"), a second recipient (",", ";")
// or a fragment ("#"). An empty address gives an empty URL.
[[nodiscard]] QUrl mailtoUrl(const QString &address, const QString &subject = {});

} // namespace platform
