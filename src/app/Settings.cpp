/*
 * Maps the fields of AppState and TReminder to named values in a platform::SettingsKey and back.
 * For AppState a single walk, visitSettings, names each value with its field and default, and a
 * visitor decides what happens: Reader fills the field, Writer stores it, NameCollector notes the
 * name. The calendar file stands outside that walk and is handled by ReadSettings and
 * WriteSettings themselves. The reminder has its own pair of functions over the same key, so it
 * can be written without the rest. The functions here change the key only; saving it to its file
 * is left to the caller.
 */
#include "app/Settings.h"

#include "platform/SettingsKey.h"
#include "state/AppState.h"

using namespace Qt::StringLiterals;

namespace {

// Every stored value, in the order it is written. The same list drives reading and
// writing: State is AppState for reading and const AppState for writing.
// The birthday calendar file kept up to date (empty: none).
const QString kCalendarFile = u"KalenderDatei"_s;

// The position of a line here is its position in the store and in settingNames. A visitor must
// offer each method called here, so a new kind of value needs a method in Reader, Writer and
// NameCollector. In integer() the type is deduced from both the field and the default, so the two
// must match exactly: hence qint16(1) for a 16-bit field and the u suffix for the colours.
template <typename State, typename Visitor> void visitSettings(State &s, Visitor &v)
{
    v.placement(u"MainForm"_s);
    v.programPath(u"TMRIXPath"_s, s.gTMRIXPath);
    v.netDir(u"NetDir"_s, s.gNetDir);
    v.text(u"DBPath"_s, s.gDBPath, QString());
    v.flag(u"ShowHint"_s, s.gShowHints, true);
    v.lookAhead(u"VorausschauTage"_s, s.gVorausschauTage);
    v.integer(u"ColorschemaEColor"_s, s.gColorSchema.EColor, 0x00FFFF00u);
    v.integer(u"ColorschemaEFColor"_s, s.gColorSchema.EFColor, 0x00000000u);
    v.integer(u"ColorschemaPColor"_s, s.gColorSchema.PColor, 0x00808080u);
    v.integer(u"ColorschemaFColor"_s, s.gColorSchema.FColor, 0x0000FFFFu);
    v.flag(u"Colorschema3D"_s, s.gColorSchema.D3, true);
    v.text(u"Colorschema"_s, s.gColorSchema.Name, u"Standard"_s);
    v.integer(u"ColorschemaAusrichtung"_s, s.gColorSchema.Ausrichtung, qint16(1));
    v.flag(u"DBGitterUseColor"_s, s.gGridColors.DBGitterUseColor, true);
    v.integer(u"StartArt"_s, s.gStart.StartArt, 0);
    v.integer(u"AutoBeenden"_s, s.gStart.AutoBeenden, 0);
    v.integer(u"Closetime"_s, s.gStart.CloseTime, 10);
    v.integer(u"GridColorWoTag"_s, s.gGridColors.GridColorWoTag, 0x0075A2FFu);
    v.integer(u"GridColorGeburtstag"_s, s.gGridColors.GridColorGeburtstag, 0x0000FFFFu);
    v.integer(u"GridColorWarnColor"_s, s.gGridColors.GridColorWarnColor, 0x000080FFu);
    v.integer(u"GridColorAlter"_s, s.gGridColors.GridColorAlter, 0x0000FF00u);
    // The stored name has an umlaut where the field has "ae". The name is the lookup key, so
    // another spelling would miss values already stored.
    v.integer(u"GridColorNächster"_s, s.gGridColors.GridColorNaechster, 0x00FFB3B3u);
    v.integer(u"GridColorKontrast"_s, s.gGridColors.GridColorKontrast, 0x00DBF3F7u);
    v.integer(u"GridColorAdressdaten"_s, s.gGridColors.GridColorAdressdaten, 0x00DBF3F7u);
    v.integer(u"GridColorSortierung"_s, s.gGridColors.GridColorSortierung, 0x0084C8E6u);
    v.flag(u"UseSound"_s, s.gStart.UseSound, false);
    v.text(u"SoundFile"_s, s.gStart.SoundFile, QString());
    v.flag(u"UpSortier"_s, s.gSortierung.Ascending, true);
    v.integer(u"ListPosWidth"_s, s.gListPos.ListPosWidth, 210);
    v.integer(u"ListPosHeight"_s, s.gListPos.ListPosHeight, 297);
    v.text(u"ListPosFontName"_s, s.gListPos.ListPosFontName, u"Arial"_s);
    v.integer(u"ListPosFontSize"_s, s.gListPos.ListPosFontSize, 10);
    v.fontStyle(u"ListPosFontStyle"_s, s.gListPos.ListPosFontStyle);
    v.integer(u"ListPosFontColor"_s, s.gListPos.ListPosFontColor, 0u);
    v.integer(u"ListPosFormat"_s, s.gListPos.ListPosFormat, 0);
    v.flag(u"ListPosVorschau"_s, s.gListPos.ListPosVorschau, true);
    v.integer(u"ExportTrennzeichen"_s, s.gExport.ExportTrennzeichen, qint16(0));
    v.integer(u"ExportBegrenzung"_s, s.gExport.ExportBegrenzung, qint16(2));
    v.flag(u"ExportUseSteuersatz"_s, s.gExport.ExportUseSteuersatz, true);
    v.text(u"BackupPath"_s, s.gBackupRestore.BackupPath, QString());
    v.text(u"RestorePath"_s, s.gBackupRestore.RestorePath, QString());
    v.flag(u"ClearIndexBeforeEdit"_s, s.gClearIndexBeforeEdit, false);
}

constexpr qint32 kDefaultLookAhead = 7;

// Days from 2 to 22 pass unchanged. Anything outside gives the default instead of the nearest
// bound: 1 and 23 both become 7.
[[nodiscard]] qint32 boundedLookAhead(qint32 days)
{
    return days < 2 || days > 22 ? kDefaultLookAhead : days;
}

// Fills the fields from the key. A missing value takes the default, so no field keeps what it held
// before, except the two that the empty methods leave alone.
struct Reader {
    const platform::SettingsKey &key;

    void placement(const QString &) {}              // applied on showing, not here
    void programPath(const QString &, QString &) {} // always taken from the executable
    // Stored as the text "1" or "0", not as a flag; any other text reads as false.
    void netDir(const QString &name, bool &value) { value = key.text(name).value_or(u"0"_s) == u"1"_s; }
    void text(const QString &name, QString &value, const QString &fallback)
    {
        value = key.text(name).value_or(fallback);
    }
    void flag(const QString &name, bool &value, bool fallback) { value = key.flag(name).value_or(fallback); }
    template <typename Int> void integer(const QString &name, Int &value, Int fallback)
    {
        const std::optional<qint32> stored = key.integer(name);
        // The store holds signed 32-bit numbers. The cast gives an unsigned colour field its bits
        // back, while a 16-bit field keeps the low half.
        value = stored ? Int(*stored) : fallback;
    }
    void lookAhead(const QString &name, qint32 &value)
    {
        // The range is enforced on reading, so a stored 40 becomes 7 here and is stored as 7 at
        // the next writing.
        value = boundedLookAhead(key.integer(name).value_or(kDefaultLookAhead));
    }
    void fontStyle(const QString &name, ExtrWork::FontStyles &value)
    {
        value = ExtrWork::FontStyleFromReg(key.integer(name).value_or(0));
    }
};

// Stores the fields in the key. The defaults passed along are ignored, so a value equal to its
// default is stored too and a later change of that default does not reach it. Both references must
// outlive the walk.
struct Writer {
    platform::SettingsKey &key;
    const QByteArray &placementRecord;

    void placement(const QString &name) { key.setBinary(name, placementRecord); }
    void programPath(const QString &name, const QString &value) { key.setText(name, value); }
    void netDir(const QString &name, bool value) { key.setText(name, value ? u"1"_s : u"0"_s); }
    void text(const QString &name, const QString &value, const QString &) { key.setText(name, value); }
    void flag(const QString &name, bool value, bool) { key.setFlag(name, value); }
    template <typename Int> void integer(const QString &name, Int value, Int)
    {
        key.setInteger(name, qint32(value));
    }
    void lookAhead(const QString &name, qint32 value) { key.setInteger(name, value); }
    void fontStyle(const QString &name, ExtrWork::FontStyles value)
    {
        key.setInteger(name, ExtrWork::FontStyleToReg(value));
    }
};

struct NameCollector {
    QStringList names;

    void placement(const QString &name) { names << name; }
    void programPath(const QString &name, const QString &) { names << name; }
    void netDir(const QString &name, bool) { names << name; }
    void text(const QString &name, const QString &, const QString &) { names << name; }
    void flag(const QString &name, bool, bool) { names << name; }
    template <typename Int> void integer(const QString &name, Int, Int) { names << name; }
    void lookAhead(const QString &name, qint32) { names << name; }
    void fontStyle(const QString &name, ExtrWork::FontStyles) { names << name; }
};

} // namespace

// The export's working fields have no stored value and are reset on each call.
void ReadSettings(AppState &state, const platform::SettingsKey &key)
{
    Reader reader{key};
    visitSettings(state, reader);
    state.gExport.Format = 0;
    state.gExport.Selection = 0;
    state.gExport.Confirmed = false;
    state.gKalenderDatei = key.text(kCalendarFile).value_or(QString());
}

// Once the calendar name exists in the key, an empty path is written too; otherwise a path the
// user cleared would come back at the next start.
void WriteSettings(const AppState &state, const QByteArray &placement, platform::SettingsKey &key)
{
    Writer writer{key, placement};
    visitSettings(state, writer);
    // An addition of our own beside the 42 values: stored once it was used.
    if (!state.gKalenderDatei.isEmpty() || key.text(kCalendarFile))
        key.setText(kCalendarFile, state.gKalenderDatei);
}

// The state is only there to be walked; its values are not used. The calendar file's name is not
// in the result, as visitSettings does not visit it.
QStringList settingNames()
{
    const AppState state;
    NameCollector collector;
    visitSettings(state, collector);
    return collector.names;
}

QString settingsUnreadableMessage(const QString &file)
{
    return u"Die Einstellungen konnten nicht gelesen werden:\r"_s + file +
           u"\r\rTermello Rix verwendet die Standardeinstellungen und speichert beim Beenden keine "
           u"Einstellungen, damit diese Datei erhalten bleibt."_s;
}

// ---- Reminder -----------------------------------------------------------------------------

namespace {

const QString NotificationsName = u"Benachrichtigungen"_s;
const QString LastRunName = u"LetzterLauf"_s;
const QString NotifiedName = u"Benachrichtigt"_s;

// Empty or malformed text gives an invalid date, which stands for "no day" in the reminder.
QDate dateOfText(const QString &text)
{
    return QDate::fromString(text, u"dd.MM.yyyy"_s);
}

// The inverse of dateOfText: an invalid date becomes empty text, so "no day" survives writing and
// reading.
QString textOfDate(const QDate &date)
{
    return date.isValid() ? date.toString(u"dd.MM.yyyy"_s) : QString();
}

} // namespace

void ReadReminderSettings(TReminder &reminder, const platform::SettingsKey &key)
{
    // Starts from a fresh record, because the numbers below are appended and would otherwise join
    // those of an earlier reading.
    reminder = TReminder{};
    reminder.Benachrichtigungen = key.flag(NotificationsName).value_or(true);
    reminder.LetzterLauf = dateOfText(key.text(LastRunName).value_or(QString()));
    // "dd.mm.yyyy:nr,nr,..."
    const QString notified = key.text(NotifiedName).value_or(QString());
    // "05.03.2024:12,7" gives the day 05.03.2024 here and the numbers 12 and 7 below. Without a
    // valid day the numbers are dropped, since they count for that day only.
    reminder.BenachrichtigtAm = dateOfText(notified.section(u':', 0, 0));
    if (!reminder.BenachrichtigtAm.isValid())
        return;
    for (const QString &number : notified.section(u':', 1).split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        // An entry that is not a number is skipped and the others are kept.
        const qint64 nr = number.toLongLong(&ok);
        if (ok)
            reminder.Benachrichtigt << nr;
    }
}

void WriteReminderSettings(const TReminder &reminder, platform::SettingsKey &key)
{
    key.setFlag(NotificationsName, reminder.Benachrichtigungen);
    key.setText(LastRunName, textOfDate(reminder.LetzterLauf));
    QStringList numbers;
    for (const qint64 nr : reminder.Benachrichtigt)
        numbers << QString::number(nr);
    const QString day = textOfDate(reminder.BenachrichtigtAm);
    // A day without numbers is stored as "05.03.2024:" and reads back with an empty list. Without
    // a day the numbers are not stored.
    key.setText(NotifiedName, day.isEmpty() ? QString() : day + u':' + numbers.join(u','));
}

QStringList reminderSettingNames()
{
    return {NotificationsName, LastRunName, NotifiedName};
}
