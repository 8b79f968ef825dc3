/*
 * Shows message boxes and the file, folder, colour and font dialogs of Qt, and turns their results
 * into the answers and optionals of Prompts. For a message box, the offered answers become
 * standard buttons on the way in, and the clicked button is mapped back by answerFor() on the way
 * out. Help is no answer: it is handled inside message(), which then asks again. Both file dialogs
 * share runFileDialog(), and each dialog uses the watched parent window.
 */
#include "platform/QtPrompts.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QShortcut>

namespace platform {

namespace {

QMessageBox::Icon iconFor(PromptKind kind)
{
    switch (kind) {
    case PromptKind::Information:
        return QMessageBox::Information;
    case PromptKind::Confirmation:
        return QMessageBox::Question;
    case PromptKind::Warning:
        return QMessageBox::Warning;
    case PromptKind::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton standardButtonFor(PromptAnswer answer)
{
    switch (answer) {
    case PromptAnswer::Ok:
        return QMessageBox::Ok;
    case PromptAnswer::Cancel:
        return QMessageBox::Cancel;
    case PromptAnswer::Yes:
        return QMessageBox::Yes;
    case PromptAnswer::No:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

constexpr PromptAnswer AllAnswers[] = {PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::Ok,
                                       PromptAnswer::Cancel};

// Builds the set by asking offers() for each answer, so the contents of a button set are defined
// in one place. YesNoCancel gives Yes, No and Cancel; the order on screen is left to QMessageBox.
QMessageBox::StandardButtons standardButtonsFor(PromptButtons buttons)
{
    QMessageBox::StandardButtons out;
    for (const PromptAnswer answer : AllAnswers) {
        if (offers(buttons, answer))
            out |= standardButtonFor(answer);
    }
    return out;
}

// The first offered answer in the order Yes, Ok is the default button, as the
// user expects from "Ja" or "OK" being pre-selected.
PromptAnswer defaultAnswer(PromptButtons buttons)
{
    return offers(buttons, PromptAnswer::Yes) ? PromptAnswer::Yes : PromptAnswer::Ok;
}

// The reverse of standardButtonFor(), limited to the answers the box offered. A button that
// matches none of them, such as NoButton when nothing was clicked, counts as closing the box: for
// YesNo that gives No.
PromptAnswer answerFor(QMessageBox::StandardButton button, PromptButtons buttons)
{
    for (const PromptAnswer answer : AllAnswers) {
        if (offers(buttons, answer) && standardButtonFor(answer) == button)
            return answer;
    }
    return escapeAnswer(buttons);
}

} // namespace

QtPrompts::QtPrompts(QWidget *parent, HelpHandler helpHandler)
    : m_parent(parent), m_helpHandler(std::move(helpHandler))
{
}

std::unique_ptr<QMessageBox> QtPrompts::createMessageBox(const Message &message, QWidget *parent)
{
    const QString caption = message.caption.isEmpty() ? standardCaption(message.kind) : message.caption;
    QMessageBox::StandardButtons buttons = standardButtonsFor(message.buttons);
    if (message.helpContext > 0)
        buttons |= QMessageBox::Help;
    auto box = std::make_unique<QMessageBox>(iconFor(message.kind), caption, screenText(message.text),
                                             buttons, parent);
    // Our texts contain "<130>" and the like: never let them be read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(standardButtonFor(defaultAnswer(message.buttons)));
    // Set explicitly because QMessageBox finds an escape button by itself just in some sets. With
    // Yes and No alone it might find none, and then Esc and the close button would do nothing.
    box->setEscapeButton(standardButtonFor(escapeAnswer(message.buttons)));
    if (message.helpContext > 0) {
        // F1 in the box does what its Help button does.
        auto *helpKey = new QShortcut(QKeySequence(Qt::Key_F1), box.get());
        // Going through the button's click ends exec() with Help as the clicked button, so
        // message() needs no separate path for the key.
        QObject::connect(helpKey, &QShortcut::activated, box->button(QMessageBox::Help),
                         &QAbstractButton::click);
    }
    return box;
}

PromptAnswer QtPrompts::message(const Message &message)
{
    // Each round builds a fresh box, since a click on Help has closed the last one. The loop ends
    // with the first button other than Help; without a handler, Help just brings the box back.
    for (;;) {
        const std::unique_ptr<QMessageBox> box = createMessageBox(message, m_parent);
        box->exec();
        // clickedButton() belongs to the box, so it is translated while the box still lives.
        const QMessageBox::StandardButton clicked = box->standardButton(box->clickedButton());
        if (clicked != QMessageBox::Help)
            return answerFor(clicked, message.buttons);
        if (m_helpHandler)
            m_helpHandler(message.helpContext);
    }
}

std::optional<QString> QtPrompts::runFileDialog(const FileRequest &request, bool save)
{
    QFileDialog dialog(m_parent, request.caption, request.folder, qtFileFilter(request.filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets the user type a name that does not exist yet, while ExistingFile insists on one
    // that does. Both modes select a single file, which is why the first entry of selectedFiles()
    // is the whole result.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // The Qt option is the negative of ours, hence the "!".
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtPrompts::openFileName(const FileRequest &request)
{
    return runFileDialog(request, false);
}

std::optional<QString> QtPrompts::saveFileName(const FileRequest &request)
{
    return runFileDialog(request, true);
}

std::optional<QString> QtPrompts::chooseFolder(const QString &caption, const QString &startFolder)
{
    const QString folder = QFileDialog::getExistingDirectory(m_parent, caption, startFolder);
    // An empty path is how Qt reports a cancelled folder dialog.
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QColor> QtPrompts::chooseColor(const QColor &initial)
{
    const QColor color = QColorDialog::getColor(initial, m_parent);
    // A cancelled dialog returns an invalid colour, not the initial one.
    if (!color.isValid())
        return std::nullopt;
    return color;
}

std::optional<QFont> QtPrompts::chooseFont(const QFont &initial)
{
    // getFont() returns the initial font when cancelled, so the flag is what tells a cancel from
    // choosing the same font again.
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, m_parent, QString(), QFontDialog::ScalableFonts);
    if (!ok)
        return std::nullopt;
    return font;
}

} // namespace platform
