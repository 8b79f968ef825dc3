#pragma once

#include <QString>

namespace platform {
class HelpViewer;
}

namespace options {

// The main window's help routines: the help file chosen by the system version, and the calls
// that open the contents, the index or a numbered topic and close the help at exit.
// viewer: not owned, may be null (then nothing opens); must outlive this object.
class HelpControl {
public:
    explicit HelpControl(platform::HelpViewer *viewer) : m_viewer(viewer) {}

    // The help file: programFolder (with trailing separator) + "Termello.chm" on systems with
    // a major version above 5 (the HTML help), else + "Termello.hlp". The major version is the
    // low 16 bits of winVersion.
    void SelectHelpFile(const QString &programFolder, qint32 winVersion);
    [[nodiscard]] const QString &helpFile() const { return m_helpFile; }
    [[nodiscard]] bool htmlHelp() const { return m_htmlHelp; }

    // Opens the help at a numbered topic.
    void ShowHelpTopic(int number) const;
    // "Hilfein&halt": the table of contents; the older help has none and opens its index.
    void showContents() const;
    // "&Hilfeindex": the keyword index.
    void showIndex() const;
    // Closes the help window at exit.
    void CloseHelp() const;

private:
    platform::HelpViewer *m_viewer;
    QString m_helpFile;
    bool m_htmlHelp = true;
};

} // namespace options
