#pragma once

#include <QString>

namespace platform {

// The help window of the program. Pages are named by their path inside the help
// ("email.html", "sicherung.html#restore"). Every call returns at once; the window is not
// modal. A help that cannot be found or opened shows nothing and reports nothing.
class HelpViewer {
public:
    virtual ~HelpViewer() = default;

    // Brings the window forward with its table of contents and the start page.
    virtual void showContents() = 0;
    // Brings the window forward with its keyword index, the input field focused.
    virtual void showIndex() = 0;
    // Brings the window forward with this page.
    virtual void showPage(const QString &page) = 0;
    // Closes the help window (when open); the next call opens it again.
    virtual void close() = 0;
};

} // namespace platform
