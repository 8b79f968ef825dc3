/*
 * Turns a refused edit, post or delete of a data set into one German error box and then stops the
 * operation. reportWriteErrors installs the three handlers, and each builds its text with
 * writeFailureMessage: a line naming the operation, then the reason. Only a refused post first has
 * the record's texts scanned by findUnstorableText, and a character found there takes precedence
 * over whatever the engine reported. Without one, refusals caused by other users show the engine's
 * text alone, and other errors get a sentence for their category followed by that text.
 */
#include "addresses/WriteErrors.h"

#include "dataset/DataSet.h"
#include "engine/CodePage.h"
#include "engine/Error.h"
#include "engine/RecordLocks.h"
#include "platform/Prompts.h"

using namespace Qt::StringLiterals;

namespace addresses {

namespace {

// The captions of the entry form for the text fields of an address.
QString fieldCaption(const QString &field)
{
    static const std::pair<QString, QString> captions[] = {
        {u"Vorname"_s, u"Vorname 1"_s}, {u"Vorname2"_s, u"Vorname 2"_s}, {u"PTel"_s, u"Telefon"_s},
        {u"PFax"_s, u"Fax"_s},          {u"Email"_s, u"E-Mail"_s},       {u"Bemerk"_s, u"Bemerkung"_s},
    };
    for (const auto &[name, caption] : captions) {
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return caption;
    }
    // A field missing from the table is shown under its own name, so only captions that differ
    // from the field name need an entry.
    return field;
}

bool holdsText(const dataset::Field &field)
{
    return !field.isCalculated() &&
           (field.type() == engine::FieldType::Alpha || field.type() == engine::FieldType::Memo ||
            field.type() == engine::FieldType::FmtMemo);
}

std::optional<char32_t> firstUnstorable(const QString &text, const engine::CodePage &codePage)
{
    QByteArray bytes;
    // The whole text is tried first; the search character by character runs only when that fails.
    if (codePage.encode(text, bytes))
        return std::nullopt;
    // UCS-4 keeps a surrogate pair together: U+1F600 is two QChars but one character here, so it
    // is tested and reported whole.
    for (const char32_t c : text.toUcs4()) {
        if (!codePage.encode(QString::fromUcs4(&c, 1), bytes))
            return c;
    }
    return std::nullopt;
}

QString operationLine(WriteKind kind)
{
    switch (kind) {
    case WriteKind::Edit:
        return u"Der Datensatz kann nicht bearbeitet werden."_s;
    case WriteKind::Delete:
        return u"Der Datensatz kann nicht gelöscht werden."_s;
    case WriteKind::Post:
        break;
    }
    // Post arrives here through its break; the return after the switch also covers a value outside
    // the enumeration.
    return u"Der Datensatz kann nicht gespeichert werden."_s;
}

QString reason(engine::Error::Category category)
{
    using C = engine::Error::Category;
    switch (category) {
    case C::Locked:
        return u"Die Adressdatenbank wird gerade von einem anderen Programm benutzt. "
               u"Versuchen Sie es bitte später noch einmal."_s;
    case C::Io:
        return u"Die Dateien der Adressdatenbank können nicht geschrieben werden "
               u"(Datenträger voll, schreibgeschützt oder nicht erreichbar)."_s;
    case C::Corrupt:
        return u"Die Dateien der Adressdatenbank sind beschädigt."_s;
    case C::NotFound:
        return u"Der Datensatz oder die Adressdatenbank ist nicht mehr vorhanden."_s;
    case C::Constraint:
        return u"Ein Wert passt nicht in sein Feld."_s;
    // A Changed error does not get this far from writeFailureMessage, because isOtherUsersRefusal
    // catches it first.
    case C::Changed:
    case C::Syntax:
    case C::Unsupported:
        break;
    }
    return u"Unerwarteter Fehler der Datenbank."_s;
}

// Refusals because another user holds, changed or deleted the record: the engine's text is
// German and says what happened.
bool isOtherUsersRefusal(const engine::Error &error)
{
    // Locked and deleted records are recognised by their exact text, not by category. A Locked
    // error with a different text therefore falls through to the sentence about another program in
    // reason().
    return error.category() == engine::Error::Category::Changed ||
           error.message() == engine::recordLockedError().message() ||
           error.message() == engine::recordDeletedError().message();
}

} // namespace

std::optional<UnstorableText> findUnstorableText(const dataset::DataSet &set)
{
    const engine::CodePage windows1252;
    for (int i = 0; i < set.fieldCount(); ++i) {
        const dataset::Field &field = set.field(i);
        if (!holdsText(field))
            continue;
        if (const std::optional<char32_t> c = firstUnstorable(field.asString(), windows1252))
            return UnstorableText{fieldCaption(field.name()), QString::fromUcs4(&*c, 1), *c};
    }
    return std::nullopt;
}

QString writeFailureMessage(WriteKind kind, const engine::Error &error,
                            const std::optional<UnstorableText> &unstorable)
{
    const QString first = operationLine(kind) + u"\r\r"_s;
    if (unstorable) {
        // The hexadecimal number is padded to at least four digits: 0x141 gives "141" and then
        // "U+0141", while 0x1F600 stays "U+1F600".
        const QString codePoint =
            u"U+"_s + QString::number(uint(unstorable->codePoint), 16).toUpper().rightJustified(4, u'0');
        return first + u"Das Feld \""_s + unstorable->fieldCaption + u"\" enthält das Zeichen \""_s +
               unstorable->character + u"\" ("_s + codePoint +
               u"), das die Adressdatenbank nicht speichern kann.\rBitte ersetzen Sie dieses Zeichen."_s;
    }
    if (isOtherUsersRefusal(error))
        return first + error.message();
    return first + reason(error.category()) + u"\r\rFehlerbeschreibung: "_s + error.message();
}

void reportWriteErrors(dataset::DataSet &set, platform::Prompts &prompts)
{
    const auto handler = [&prompts](WriteKind kind) {
        // The returned handler outlives this call. It copies kind but refers to the caller's
        // Prompts object, and it works on the data set passed to it.
        return [&prompts, kind](dataset::DataSet &s, const engine::Error &error) {
            const std::optional<UnstorableText> unstorable =
                kind == WriteKind::Post ? findUnstorableText(s) : std::nullopt;
            prompts.message({platform::PromptKind::Error, {}, writeFailureMessage(kind, error, unstorable)});
            return dataset::ErrorAction::Abort;
        };
    };
    set.handlers.editError = handler(WriteKind::Edit);
    set.handlers.postError = handler(WriteKind::Post);
    set.handlers.deleteError = handler(WriteKind::Delete);
}

} // namespace addresses
