/*
 * Plays the user's side of every prompt from one script that all kinds of prompt share. A prompt
 * first appends its record and then calls next(), which takes the front answer if its type fits;
 * the path dialogs do both through pathPrompt(). Problems go to fail(), and the caller of next()
 * turns the missing answer into its own default, so a test keeps running after an error.
 */
#include "platform/FakePrompts.h"

#include <QDebug>

namespace platform {

QList<Message> FakePrompts::messages() const
{
    QList<Message> out;
    for (const Record &record : m_records) {
        if (record.call == Call::Message)
            out.append(record.message);
    }
    return out;
}

// The action set with whileOpen() stays in force.
void FakePrompts::clear()
{
    m_script.clear();
    m_records.clear();
    m_errors.clear();
}

void FakePrompts::fail(const QString &error)
{
    qWarning().noquote() << "FakePrompts:" << error;
    m_errors.append(error);
}

template <typename T> std::optional<T> FakePrompts::next(const QString &what)
{
    if (m_script.empty()) {
        fail(QStringLiteral("unexpected prompt (no answer scripted): ") + what);
        return std::nullopt;
    }
    // A misfit stays at the front, so each later prompt of another kind fails on it too, until one
    // of its kind takes it.
    if (!std::holds_alternative<T>(m_script.front())) {
        fail(QStringLiteral("scripted answer of another kind for: ") + what);
        return std::nullopt;
    }
    T answer = std::get<T>(std::move(m_script.front()));
    m_script.pop_front();
    return answer;
}

PromptAnswer FakePrompts::message(const Message &message)
{
    m_records.append(Record{Call::Message, message, {}, {}, {}});
    // The box is already recorded but has no answer yet. With Yes and No scripted, a box opened by
    // the action takes Yes and this one gets No. The flag keeps that inner box from running the
    // action again.
    if (m_whileOpen && !m_runningWhileOpen) {
        m_runningWhileOpen = true;
        const auto action = m_whileOpen; // the action may replace itself
        action(message);
        m_runningWhileOpen = false;
    }
    const QString what = QStringLiteral("message \"") + message.text + u'"';
    const std::optional<PromptAnswer> answer = next<PromptAnswer>(what);
    if (!answer)
        return escapeAnswer(message.buttons);
    if (!offers(message.buttons, *answer)) {
        fail(QStringLiteral("scripted answer not offered by the buttons of ") + what);
        return escapeAnswer(message.buttons);
    }
    return *answer;
}

std::optional<QString> FakePrompts::pathPrompt(Record record, const QString &what)
{
    // Copied now, because the record is moved away on the next line.
    const QString caption = record.file.caption;
    m_records.append(std::move(record));
    const std::optional<PathAnswer> answer = next<PathAnswer>(what + QStringLiteral(" \"") + caption + u'"');
    // An empty answer is a script error, an empty path inside it a scripted cancel; the caller
    // sees the same nothing for both.
    return answer ? answer->path : std::nullopt;
}

std::optional<QString> FakePrompts::openFileName(const FileRequest &request)
{
    return pathPrompt(Record{Call::OpenFile, {}, request, {}, {}}, QStringLiteral("open file dialog"));
}

std::optional<QString> FakePrompts::saveFileName(const FileRequest &request)
{
    return pathPrompt(Record{Call::SaveFile, {}, request, {}, {}}, QStringLiteral("save file dialog"));
}

std::optional<QString> FakePrompts::chooseFolder(const QString &caption, const QString &startFolder)
{
    FileRequest request;
    request.caption = caption;
    request.folder = startFolder;
    return pathPrompt(Record{Call::Folder, {}, request, {}, {}}, QStringLiteral("folder dialog"));
}

std::optional<QColor> FakePrompts::chooseColor(const QColor &initial)
{
    m_records.append(Record{Call::Color, {}, {}, initial, {}});
    // T is itself an optional here, so the result is nested: the outer level tells whether the
    // script fitted, the inner one whether a colour was chosen.
    const auto answer = next<std::optional<QColor>>(QStringLiteral("colour dialog"));
    return answer ? *answer : std::nullopt;
}

std::optional<QFont> FakePrompts::chooseFont(const QFont &initial)
{
    m_records.append(Record{Call::Font, {}, {}, {}, initial});
    const auto answer = next<std::optional<QFont>>(QStringLiteral("font dialog"));
    return answer ? *answer : std::nullopt;
}

} // namespace platform
