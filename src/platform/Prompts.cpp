/*
 * Holds the rules for prompts that need no window, as functions without state: line breaks,
 * captions, the answers a set of buttons allows, and file filters in Qt's form. escapeAnswer()
 * relies on offers(), so a new set of buttons has to be entered there. qtFileFilter() splits the
 * filter into pairs and leaves each to filterEntry().
 */
#include "platform/Prompts.h"

#include <QStringList>

namespace platform {

// "a\r\n\r\nb" keeps its blank line, as each pair gives one break; "a\r\rb" also gives two, since
// equal characters do not form a pair.
QString screenText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') {
            out += c;
            continue;
        }
        out += u'\n';
        // A CR LF or LF CR pair is one break.
        const bool pair =
            i + 1 < text.size() && (text[i + 1] == u'\r' || text[i + 1] == u'\n') && text[i + 1] != c;
        if (pair)
            ++i;
    }
    return out;
}

QString standardCaption(PromptKind kind)
{
    switch (kind) {
    case PromptKind::Information:
        return QStringLiteral("Information");
    case PromptKind::Confirmation:
        return QStringLiteral("Bestätigen");
    case PromptKind::Warning:
        return QStringLiteral("Warnung");
    case PromptKind::Error:
        return QStringLiteral("Fehler");
    }
    return {};
}

bool offers(PromptButtons buttons, PromptAnswer answer)
{
    switch (buttons) {
    case PromptButtons::Ok:
        return answer == PromptAnswer::Ok;
    case PromptButtons::OkCancel:
        return answer == PromptAnswer::Ok || answer == PromptAnswer::Cancel;
    case PromptButtons::YesNo:
        return answer == PromptAnswer::Yes || answer == PromptAnswer::No;
    case PromptButtons::YesNoCancel:
        // Lets everything but Ok through, so an answer added to the enum would pass here too.
        return answer != PromptAnswer::Ok;
    case PromptButtons::YesCancel:
        return answer == PromptAnswer::Yes || answer == PromptAnswer::Cancel;
    }
    return false;
}

// Cancel goes before No: YesNoCancel gives Cancel, YesNo gives No, and a box with Ok alone gives
// Ok.
PromptAnswer escapeAnswer(PromptButtons buttons)
{
    if (offers(buttons, PromptAnswer::Cancel))
        return PromptAnswer::Cancel;
    if (offers(buttons, PromptAnswer::No))
        return PromptAnswer::No;
    return PromptAnswer::Ok;
}

namespace {

// "Tabellen" with "*.db;*.px" becomes "Tabellen (*.db *.px)", as Qt reads the patterns from the
// brackets and wants blanks between them. Without patterns the entry matches all files.
QString filterEntry(QString description, const QString &patterns)
{
    const QString blankSeparated = patterns.split(u';', Qt::SkipEmptyParts).join(u' ');
    const QString wanted = u'(' + (blankSeparated.isEmpty() ? QStringLiteral("*") : blankSeparated) + u')';
    if (description.endsWith(wanted))
        return description;
    const QString given = u'(' + patterns + u')';
    // The description may already show its patterns with semicolons; they are replaced, not added
    // a second time.
    if (!patterns.isEmpty() && description.endsWith(given)) {
        description.chop(given.size());
        return description + wanted;
    }
    return description.trimmed().isEmpty() ? wanted : description + u' ' + wanted;
}

} // namespace

QString qtFileFilter(const QString &pipeFilter)
{
    if (pipeFilter.isEmpty())
        return {};
    // Empty parts are kept, because dropping one would shift all later pairs.
    const QStringList parts = pipeFilter.split(u'|');
    QStringList entries;
    // A last description without patterns gets an empty string: "Alle" alone becomes "Alle (*)".
    for (qsizetype i = 0; i < parts.size(); i += 2)
        entries.append(filterEntry(parts[i], i + 1 < parts.size() ? parts[i + 1] : QString()));
    return entries.join(QStringLiteral(";;"));
}

} // namespace platform
