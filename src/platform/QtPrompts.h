#pragma once

#include "platform/Prompts.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QMessageBox;

namespace platform {

// Prompts shown with the Qt dialogs. Standard buttons take their captions from
// Qt's installed translation (German when qtbase_de is loaded). The Help button
// of a message calls the help handler with the message's help context and shows
// the box again, so the user still answers the question.
class QtPrompts final : public Prompts {
public:
    using HelpHandler = std::function<void(int helpContext)>;

    // parent: window the dialogs are centred on and modal to; not owned and may
    // be null or go away (it is watched).
    explicit QtPrompts(QWidget *parent = nullptr, HelpHandler helpHandler = {});

    void setParentWidget(QWidget *parent) { m_parent = parent; }
    void setHelpHandler(HelpHandler handler) { m_helpHandler = std::move(handler); }

    PromptAnswer message(const Message &message) override;
    std::optional<QString> openFileName(const FileRequest &request) override;
    std::optional<QString> saveFileName(const FileRequest &request) override;
    std::optional<QString> chooseFolder(const QString &caption, const QString &startFolder) override;
    std::optional<QColor> chooseColor(const QColor &initial) override;
    std::optional<QFont> chooseFont(const QFont &initial) override;

    // Builds, without showing it, the box message() would show. The caller owns it.
    [[nodiscard]] static std::unique_ptr<QMessageBox> createMessageBox(const Message &message,
                                                                       QWidget *parent = nullptr);

private:
    std::optional<QString> runFileDialog(const FileRequest &request, bool save);

    QPointer<QWidget> m_parent;
    HelpHandler m_helpHandler;
};

} // namespace platform
