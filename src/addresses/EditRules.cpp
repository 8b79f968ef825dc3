/*
 * Supplies the event handlers of the two address data sets: what happens when a record is
 * inserted, edited, posted, cancelled or deleted, and how typed birth dates and phone numbers are
 * stored. Both sets share the handlers of installCommon, while the table also gets those that
 * remove the sort index before editing and restore the order afterwards. Nothing takes effect
 * until install has run, and the fields it looks up must exist by then. Two flags in the shared
 * AppState steer the rules: gPostByButton suppresses the save question, and gIndexCleared records
 * that an index was removed.
 */
#include "addresses/EditRules.h"

#include "addresses/AddressData.h"
#include "addresses/DateInput.h"
#include "addresses/SortOrder.h"
#include "addresses/WriteErrors.h"
#include "calendar/ExtrWork.h"
#include "dataset/DataSource.h"
#include "dataset/QueryDataSet.h"
#include "dataset/TableDataSet.h"
#include "platform/Prompts.h"

using namespace Qt::StringLiterals;

namespace addresses {

namespace {

// 030/1234 is stored as 030-1234. An emptied text becomes a default Value instead of an empty
// string.
void slashesToDashes(dataset::Field &field, const QString &text)
{
    QString cleaned = text;
    cleaned.replace(u'/', u'-');
    field.setValue(cleaned.isEmpty() ? engine::Value{} : engine::Value{cleaned});
}

} // namespace

EditRules::EditRules(AppState &state, AddressData &data, SortOrder &sort, platform::Prompts &prompts,
                     const calendar::Clock &clock, QObject *parent)
    : QObject(parent), m_state(state), m_data(data), m_sort(sort), m_prompts(prompts), m_clock(clock)
{
}

void EditRules::install()
{
    installCommon(*m_data.TMain, true);
    installCommon(*m_data.QMain, false);
    installTable();
}

void EditRules::installCommon(dataset::DataSet &set, bool isTable)
{
    set.handlers.calcFields = [this](dataset::DataSet &s) { calcFields(s); };
    set.handlers.afterInsert = [this](dataset::DataSet &s) { afterInsert(s); };
    set.handlers.beforePost = [this](dataset::DataSet &s) { beforePost(s); };
    set.handlers.afterPost = [this](dataset::DataSet &s) { afterPost(s); };
    dataset::Field &birthday = set.fieldByName(u"Geburtstag"_s);
    // A date that does not count as set falls back to the field's default text, so it is not
    // formatted as a birthday.
    birthday.onGetText = [](const dataset::Field &field, bool) {
        const std::optional<QDate> date = setBirthday(field);
        return date ? ExtrWork::dateToText(*date) : field.defaultText();
    };
    birthday.onSetText = [this](dataset::Field &field, const QString &text) { birthdayText(field, text); };
    for (const char *name : {"PTel", "Mobil", "PFax"})
        set.fieldByName(QString::fromLatin1(name)).onSetText = slashesToDashes;
    reportWriteErrors(set, m_prompts);
    if (!isTable)
        set.handlers.afterEdit = {};
}

void EditRules::installTable()
{
    dataset::DataSetHandlers &h = m_data.TMain->handlers;
    h.beforeInsert = [this](dataset::DataSet &) { removeIndexBeforeEditing(); };
    h.beforeEdit = [this](dataset::DataSet &) { removeIndexBeforeEditing(); };
    h.afterEdit = [this](dataset::DataSet &) { emit tableEdited(); };
    h.afterCancel = [this](dataset::DataSet &) {
        // Acts only if an edit or insert really removed the index; otherwise the sort order is
        // still in place and needs no rebuilding.
        if (m_state.gIndexCleared && m_state.gClearIndexBeforeEdit) {
            m_state.gIndexCleared = false;
            m_sort.ApplySortOrder();
        }
    };
    h.afterDelete = [this](dataset::DataSet &) { emit tableDeleted(); };
}

void EditRules::calcFields(dataset::DataSet &set)
{
    // The blank is added even when the second name is empty, so a single first name ends with a
    // blank.
    set.fieldByName(u"Vornamen"_s)
        .setValue(set.fieldByName(u"Vorname"_s).asString() + u' ' +
                  set.fieldByName(u"Vorname2"_s).asString());
    const std::optional<QDate> birthday = setBirthday(set.fieldByName(u"Geburtstag"_s));
    set.fieldByName(u"Alter"_s).setValue(qint64(birthday ? ExtrWork::AgeInYears(*birthday, m_clock) : 0));
    if (birthday)
        set.fieldByName(u"Wochentag"_s).setValue(ExtrWork::WeekdayShort(*birthday));
}

void EditRules::afterInsert(dataset::DataSet &set)
{
    set.fieldByName(u"Nachname"_s).setValue(QString());
    emit surnameFocusWanted();
}

void EditRules::birthdayText(dataset::Field &field, const QString &text)
{
    if (text.isEmpty()) {
        field.clear();
        return;
    }
    // Text that cannot be completed comes back empty and is refused by readShortDate too, so one
    // check covers both steps. 31.2.1990 passes the first step and fails in the second, as
    // February has no such day.
    const std::optional<QDate> date =
        readShortDate(NormalizeDateInput(text, m_clock), m_clock.today().year());
    if (!date) {
        m_prompts.message({platform::PromptKind::Error, {}, invalidDateMessage(text)});
        // Must be emitted before the throw, which leaves the method and keeps the field's old
        // value.
        emit birthdayFocusWanted();
        throw dataset::Abort();
    }
    field.setValue(*date);
}

// Müller with the first name Anna gives MÜLLER ANNA; empty first names are left out together with
// their blank. Without an active data set or a surname the placeholder is returned.
QString EditRules::RecordCaption() const
{
    const dataset::DataSet *set = m_data.shownDataSet();
    if (!set || !set->isActive())
        return u"<?>"_s;
    const QString surname = set->fieldByName(u"Nachname"_s).asString();
    if (surname.isEmpty())
        return u"<?>"_s;
    QString caption = ExtrWork::UpperCaseDE(surname);
    for (const char *name : {"Vorname", "Vorname2"}) {
        const QString first = set->fieldByName(QString::fromLatin1(name)).asString();
        if (!first.isEmpty())
            caption += u' ' + ExtrWork::UpperCaseDE(first);
    }
    return caption;
}

QString EditRules::postQuestion() const
{
    return u"Der Datensatz  "_s + RecordCaption() + u"  ist noch nicht gespeichert?"_s + u"\r"_s + u"\r"_s +
           u"Möchten Sie diesen jetzt speichern?"_s;
}

// Asks only for a new or changed record whose post did not come from the button. No discards the
// changes and calls afterPost directly, so its signals are sent as well; an answer other than Yes
// or No throws before the birthday keys are touched.
void EditRules::beforePost(dataset::DataSet &set)
{
    const bool changed = set.state() == dataset::DataSet::State::Insert || set.isModified();
    if (!m_state.gPostByButton && changed) {
        const platform::PromptAnswer answer = m_prompts.message(
            {platform::PromptKind::Confirmation, {}, postQuestion(), platform::PromptButtons::YesNoCancel});
        if (answer == platform::PromptAnswer::No) {
            // The typed changes go; the data set ends in browse mode as after any post, and the
            // operation that asked for the post goes on.
            set.cancel();
            afterPost(set);
            return;
        }
        if (answer != platform::PromptAnswer::Yes)
            throw dataset::Abort();
    }
    keepBirthdayKeys(set);
    m_state.gPostByButton = false;
}

// Derives GBS and GBSi from the birth date just before saving. A set date fills both and an empty
// field clears both; a stored date too early to count as set leaves them unchanged.
void EditRules::keepBirthdayKeys(dataset::DataSet &set)
{
    dataset::Field &birthday = set.fieldByName(u"Geburtstag"_s);
    dataset::Field &gbs = set.fieldByName(u"GBS"_s);
    dataset::Field &gbsi = set.fieldByName(u"GBSi"_s);
    if (const std::optional<QDate> date = setBirthday(birthday)) {
        const QString text = ExtrWork::dateToText(*date);
        gbs.setValue(text);
        gbsi.setValue(qint64(ExtrWork::DayIndex(text)));
    } else if (birthday.isNull()) {
        gbs.clear();
        gbsi.clear();
    }
}

// The query is finished after its signal. The table may have lost its index in
// removeIndexBeforeEditing, so its sort order is applied again once the record is stored.
void EditRules::afterPost(dataset::DataSet &set)
{
    if (&set == m_data.QMain) {
        emit queryPosted();
        return;
    }
    emit tablePosted();
    m_sort.ApplySortOrder();
}

void EditRules::removeIndexBeforeEditing()
{
    if (!m_state.gClearIndexBeforeEdit)
        return;
    m_sort.ClearSortIndex();
    m_state.gIndexCleared = true;
}

} // namespace addresses
