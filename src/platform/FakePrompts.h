#pragma once

#include "platform/Prompts.h"

#include <QList>
#include <QStringList>

#include <deque>
#include <functional>
#include <variant>

namespace platform {

// Prompts for tests: records every prompt and answers from a script, in order.
// A prompt with no scripted answer left, or whose next answer is of another
// kind, is an error: it is added to errors() (and logged with qWarning) and
// answered by default — a message with escapeAnswer() of its buttons, a dialog
// as cancelled. A scripted message answer that the box does not offer is an
// error too; it is used up and the box answers with escapeAnswer().
// Tests end with QVERIFY(fake.errors().isEmpty()) and, where it matters,
// QCOMPARE(fake.pendingAnswers(), 0).
class FakePrompts final : public Prompts {
public:
    enum class Call { Message, OpenFile, SaveFile, Folder, Color, Font };

    struct Record {
        Call call = Call::Message;
        Message message;  // Call::Message
        FileRequest file; // OpenFile and SaveFile; Folder fills caption and folder
        QColor color;     // Call::Color: the initial colour
        QFont font;       // Call::Font: the initial font
    };

    // Script the next answers; each is used by one prompt, first in, first out.
    void answer(PromptAnswer answer) { m_script.emplace_back(answer); }
    // For open, save and folder dialogs; nothing = the user cancels.
    void answerPath(std::optional<QString> path) { m_script.emplace_back(PathAnswer{std::move(path)}); }
    void answerColor(std::optional<QColor> color) { m_script.emplace_back(std::move(color)); }
    void answerFont(std::optional<QFont> font) { m_script.emplace_back(std::move(font)); }

    // Runs action while each later message box is open, before it takes its answer: what the
    // user or a timer does meanwhile. A message box opened by the action itself does not run it
    // again. An empty action ends this.
    void whileOpen(std::function<void(const Message &)> action) { m_whileOpen = std::move(action); }

    [[nodiscard]] const QList<Record> &records() const { return m_records; }
    // The message prompts among records(), in order.
    [[nodiscard]] QList<Message> messages() const;
    [[nodiscard]] const QStringList &errors() const { return m_errors; }
    [[nodiscard]] qsizetype pendingAnswers() const { return qsizetype(m_script.size()); }
    // Forgets records, errors and the remaining script.
    void clear();

    PromptAnswer message(const Message &message) override;
    std::optional<QString> openFileName(const FileRequest &request) override;
    std::optional<QString> saveFileName(const FileRequest &request) override;
    std::optional<QString> chooseFolder(const QString &caption, const QString &startFolder) override;
    std::optional<QColor> chooseColor(const QColor &initial) override;
    std::optional<QFont> chooseFont(const QFont &initial) override;

private:
    struct PathAnswer {
        std::optional<QString> path;
    };
    using Answer = std::variant<PromptAnswer, PathAnswer, std::optional<QColor>, std::optional<QFont>>;

    // Takes the next answer when it holds a T; otherwise records an error.
    template <typename T> std::optional<T> next(const QString &what);
    std::optional<QString> pathPrompt(Record record, const QString &what);
    void fail(const QString &error);

    std::deque<Answer> m_script;
    QList<Record> m_records;
    QStringList m_errors;
    std::function<void(const Message &)> m_whileOpen;
    bool m_runningWhileOpen = false;
};

} // namespace platform
