#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

namespace platform {

enum class PromptKind { Information, Confirmation, Warning, Error };

// The buttons a message box offers. A Help button is added on top of any set
// when the message carries a help context (see Message::helpContext).
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, YesCancel };

enum class PromptAnswer { Ok, Cancel, Yes, No };

// One message box.
struct Message {
    PromptKind kind = PromptKind::Information;
    // Window title; empty gives the kind's standard title (see standardCaption()).
    QString caption;
    // The text; "\r", "\n", "\r\n" and "\n\r" each break the line.
    QString text;
    PromptButtons buttons = PromptButtons::Ok;
    // Above 0: the box shows a Help button that opens this help topic and
    // leaves the box open.
    int helpContext = 0;
};

// A file open or save dialog.
struct FileRequest {
    QString caption;
    // Folder the dialog starts in; empty lets the platform choose.
    QString folder;
    // Preset file name; empty for none.
    QString fileName;
    // Filter in pairs "Description|pattern[;pattern]|Description|pattern...",
    // e.g. "WAVE-Dateien (*.wav)|*.wav". Empty shows every file.
    QString filter;
    // Suffix appended to a typed name that has none, without the dot ("wav").
    QString defaultSuffix;
    // Save dialog only: ask before replacing an existing file.
    bool confirmOverwrite = true;
};

// Message boxes and the common dialogs of the platform. Every call is modal and
// returns when the user has answered; nothing is owned by the caller.
class Prompts {
public:
    virtual ~Prompts() = default;

    // Shows a message box and returns the button the user chose. Closing the box
    // without a button gives escapeAnswer(message.buttons).
    virtual PromptAnswer message(const Message &message) = 0;

    // Returns the chosen file's absolute path, or nothing when cancelled.
    virtual std::optional<QString> openFileName(const FileRequest &request) = 0;
    virtual std::optional<QString> saveFileName(const FileRequest &request) = 0;
    // Returns the chosen folder, or nothing when cancelled.
    virtual std::optional<QString> chooseFolder(const QString &caption, const QString &startFolder) = 0;
    // Return the chosen colour or font, or nothing when cancelled.
    virtual std::optional<QColor> chooseColor(const QColor &initial) = 0;
    virtual std::optional<QFont> chooseFont(const QFont &initial) = 0;
};

// The text as it appears on screen: every line break form of our texts becomes "\n".
[[nodiscard]] QString screenText(const QString &text);

// The standard window title of a kind ("Information", "Bestätigen", "Warnung", "Fehler").
[[nodiscard]] QString standardCaption(PromptKind kind);

// Whether a button set offers an answer.
[[nodiscard]] bool offers(PromptButtons buttons, PromptAnswer answer);

// The answer of a box closed without a button: Cancel where offered, else No
// where offered, else Ok.
[[nodiscard]] PromptAnswer escapeAnswer(PromptButtons buttons);

// Turns a "Description|patterns|..." filter into the ";;"-separated form of the
// Qt file dialogs; patterns separated by ";" become blank-separated. A
// description that already ends with its patterns in parentheses is kept as it is.
[[nodiscard]] QString qtFileFilter(const QString &pipeFilter);

} // namespace platform
