/*
 * Turns field values into text and typed text back into values, and checks each value before it is
 * written. The field holds no value of its own: reads ask the data set for the value at m_index,
 * so the same object serves whichever record is shown. Typed text runs through setText(), then
 * valueFromText(), setValue() and the data set's writeValue(), unless an onSetText handler takes
 * it over. Conversion and type check both rest on valueAlternative(), whose numbers must match the
 * order of the alternatives in engine::Value.
 */
#include "dataset/Field.h"

#include "dataset/DataSet.h"
#include "engine/Error.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace dataset {

namespace {

using engine::FieldType;

bool isNumeric(FieldType type)
{
    switch (type) {
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::Bcd:
        return true;
    default:
        return false;
    }
}

// The widths of the date and time types fit what defaultText() produces: 10 for "dd.MM.yyyy", 8
// for "hh:mm:ss", 19 for both with a space between. Logical needs 5 for "False". A text field
// without a positive size gets 20.
int defaultDisplayWidth(FieldType type, int size)
{
    switch (type) {
    case FieldType::Alpha:
        return size > 0 ? size : 20;
    case FieldType::Date:
        return 10;
    case FieldType::Time:
        return 8;
    case FieldType::Timestamp:
        return 19;
    case FieldType::Logical:
        return 5;
    case FieldType::Short:
        return 6;
    case FieldType::Long:
    case FieldType::AutoInc:
        return 11;
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::Bcd:
        return 12;
    default:
        return 10;
    }
}

const QLocale &germanLocale()
{
    static const QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}

// Accepts day.month.year with or without leading zeros, and one trailing dot. The year needs four
// characters: "1.2.2024." gives 1 February 2024, while "1.2.24" gives an invalid date. The caller
// has to test isValid(), because a day such as 31.2.2024 also ends up invalid.
QDate dateFromText(const QString &text)
{
    QString t = text.trimmed();
    if (t.endsWith(u'.'))
        t.chop(1);
    const QStringList parts = t.split(u'.');
    if (parts.size() != 3 || parts[2].size() != 4)
        return {};
    bool okDay = false;
    bool okMonth = false;
    bool okYear = false;
    // QDate takes year, month, day, the reverse of the typed order.
    const QDate date(parts[2].toInt(&okYear), parts[1].toInt(&okMonth), parts[0].toInt(&okDay));
    return okDay && okMonth && okYear ? date : QDate();
}

[[noreturn]] void throwNotConvertible(const QString &text, const QString &fieldName)
{
    throw engine::Error(engine::Error::Category::Constraint,
                        u"'"_s + text + u"' ist kein gültiger Wert für das Feld '"_s + fieldName + u"'"_s);
}

} // namespace

Field::Field(DataSet &dataSet, int index, QString name, engine::FieldType type, int size, FieldKind kind)
    : m_dataSet(dataSet), m_index(index), m_name(std::move(name)), m_type(type), m_size(size), m_kind(kind),
      m_alignment(isNumeric(type) ? Qt::AlignRight : Qt::AlignLeft),
      m_displayWidth(defaultDisplayWidth(type, size))
{
}

engine::Value Field::value() const
{
    return m_dataSet.activeValue(m_index);
}

// Bypasses onGetText, so code working with the value is not affected by how the field is
// presented.
QString Field::asString() const
{
    const engine::Value v = value();
    if (const auto *text = std::get_if<QString>(&v))
        return *text;
    return dataset::defaultText(v);
}

qint64 Field::asInteger() const
{
    const engine::Value v = value();
    if (const auto *number = std::get_if<qint64>(&v))
        return *number;
    // The cast cuts the fraction off instead of rounding: 2.9 becomes 2 and -2.9 becomes -2.
    if (const auto *real = std::get_if<double>(&v))
        return static_cast<qint64>(*real);
    // The whole text must be an integer: " 12 " gives 12, but "12,5" gives 0.
    if (const auto *text = std::get_if<QString>(&v))
        return text->trimmed().toLongLong();
    if (const auto *flag = std::get_if<bool>(&v))
        return *flag ? 1 : 0;
    return 0;
}

QDate Field::asDate() const
{
    const engine::Value v = value();
    if (const auto *date = std::get_if<QDate>(&v))
        return *date;
    if (const auto *stamp = std::get_if<QDateTime>(&v))
        return stamp->date();
    return {};
}

// Narrower than asInteger(): text and logical values are not converted, so the text "12" gives 12
// there and 0.0 here.
double Field::asFloat() const
{
    const engine::Value v = value();
    if (const auto *real = std::get_if<double>(&v))
        return *real;
    if (const auto *number = std::get_if<qint64>(&v))
        return static_cast<double>(*number);
    return 0.0;
}

void Field::setValue(const engine::Value &value)
{
    // The alternative must match exactly, with no conversion between numbers: a qint64
    // (alternative 3) is refused by a Currency field, which needs a double (alternative 4).
    if (!engine::isBlank(value) && value.index() != valueAlternative(m_type))
        throw UsageError("Field::setValue: value of the wrong type for field " + m_name.toStdString());
    // The length limit holds only for Alpha data fields with a positive size; calculated fields
    // are exempt. Length counts UTF-16 units, so a character outside the basic plane takes two.
    // The check comes before writeValue(), so a text that is too long leaves the record untouched.
    if (m_type == FieldType::Alpha && m_size > 0 && m_kind == FieldKind::Data) {
        if (const auto *text = std::get_if<QString>(&value); text && text->size() > m_size) {
            throw engine::Error(engine::Error::Category::Constraint,
                                u"Der Text ist zu lang für das Feld '"_s + m_name + u"' (höchstens "_s +
                                    QString::number(m_size) + u" Zeichen)"_s);
        }
    }
    m_dataSet.writeValue(*this, value);
}

QString Field::text() const
{
    // A handler must build its text from value() or defaultText(); calling text() or displayText()
    // from inside it would call the handler again without end.
    return onGetText ? onGetText(*this, false) : defaultText();
}

QString Field::displayText() const
{
    return onGetText ? onGetText(*this, true) : defaultText();
}

QString Field::defaultText() const
{
    return dataset::defaultText(value());
}

void Field::setText(const QString &text)
{
    // The handler replaces the conversion entirely. Nothing is stored after it returns, so a
    // handler that does not call setValue() or clear() leaves the value as it was.
    if (onSetText) {
        onSetText(*this, text);
        return;
    }
    // Conversion finishes before anything is written, so text that does not convert throws with
    // the old value still in place.
    engine::Value converted = valueFromText(m_type, text, m_name);
    // Text fields keep exactly what was typed; the empty text is a blank value.
    setValue(converted);
}

std::size_t valueAlternative(engine::FieldType type)
{
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Memo:
    case FieldType::FmtMemo:
        return 1;
    case FieldType::Date:
        return 2;
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
        return 3;
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::Bcd:
        return 4;
    case FieldType::Logical:
        return 5;
    case FieldType::Time:
        return 6;
    case FieldType::Timestamp:
        return 7;
    case FieldType::Blob:
    case FieldType::Ole:
    case FieldType::Graphic:
    case FieldType::Bytes:
        return 8;
    }
    // Reached only for a type without a case above. valueFromText() has no branch for 0 and
    // refuses any non-empty text for it.
    return 0;
}

QString defaultText(const engine::Value &value)
{
    struct Visitor {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(const QString &text) const { return text; }
        QString operator()(const QDate &date) const { return date.toString(u"dd.MM.yyyy"); }
        QString operator()(qint64 number) const { return QString::number(number); }
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as "0,3". The
        // decimal comma matches what valueFromText() reads back.
        QString operator()(double real) const { return germanLocale().toString(real, 'g', 15); }
        QString operator()(bool flag) const { return flag ? u"True"_s : u"False"_s; }
        QString operator()(const QTime &time) const { return time.toString(u"hh:mm:ss"); }
        QString operator()(const QDateTime &stamp) const { return stamp.toString(u"dd.MM.yyyy hh:mm:ss"); }
        // A placeholder only. It cannot be typed back, since valueFromText() rejects text for
        // binary types.
        QString operator()(const QByteArray &) const { return u"(BLOB)"_s; }
    };
    return std::visit(Visitor{}, value);
}

// Each branch returns on success and otherwise breaks out to the throw at the end. That call never
// returns, so no value is needed after it.
engine::Value valueFromText(engine::FieldType type, const QString &text, const QString &fieldName)
{
    // Tested before any trimming: a single space is kept as text in an Alpha field, but throws in
    // a number or date field.
    if (text.isEmpty())
        return {};
    bool ok = false;
    switch (valueAlternative(type)) {
    case 1:
        return text;
    case 2:
        if (const QDate date = dateFromText(text); date.isValid())
            return date;
        break;
    case 3:
        if (const qint64 number = text.trimmed().toLongLong(&ok); ok)
            return number;
        break;
    case 4:
        if (const double real = germanLocale().toDouble(text.trimmed(), &ok); ok)
            return real;
        break;
    case 5:
        // Case is ignored but spaces are not trimmed here, so "TRUE" converts and " True" is
        // rejected.
        if (text.compare(u"True"_s, Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(u"False"_s, Qt::CaseInsensitive) == 0)
            return false;
        break;
    case 6:
        // The hour may have one digit, but seconds are required: "7:05:00" converts and is later
        // shown as "07:05:00", while "7:05" is rejected.
        if (const QTime time = QTime::fromString(text.trimmed(), u"h:mm:ss"); time.isValid())
            return time;
        break;
    case 7:
        if (const QDateTime stamp = QDateTime::fromString(text.trimmed(), u"d.M.yyyy h:mm:ss");
            stamp.isValid())
            return stamp;
        break;
    default:
        break;
    }
    throwNotConvertible(text, fieldName);
}

} // namespace dataset
