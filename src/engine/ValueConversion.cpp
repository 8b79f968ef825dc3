/*
 * Turns field values into text, parses dates and numbers from text, and orders two values. The
 * functions keep no state and report unusable input through an empty optional instead of throwing.
 * Integers and doubles are separate variants of Value that count as one kind, so readNumber() may
 * return either and compare() accepts a mix of them.
 */
#include "engine/ValueConversion.h"

using namespace Qt::StringLiterals;

namespace engine::ValueConversion {

namespace {

template <typename T> int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool isAsciiDigit(QChar c)
{
    // QChar::isDigit() would also accept the digits of other scripts.
    return c >= u'0' && c <= u'9';
}

// A bool gives nullopt, so compare() does not treat logical values as numbers.
std::optional<double> asDouble(const Value &v)
{
    if (const auto *i = std::get_if<qint64>(&v))
        return double(*i);
    if (const auto *d = std::get_if<double>(&v))
        return *d;
    return std::nullopt;
}

} // namespace

ValueKind kindOf(FieldType type)
{
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Memo:
    case FieldType::FmtMemo:
        return ValueKind::Text;
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::Bcd:
        return ValueKind::Number;
    case FieldType::Date:
        return ValueKind::Date;
    default:
        return ValueKind::Other;
    }
}

QString text(const Value &value)
{
    struct Visitor {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(const QString &s) const { return s; }
        QString operator()(const QDate &d) const { return d.toString(u"dd.MM.yyyy"_s); }
        QString operator()(qint64 i) const { return QString::number(i); }
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 reads as 0.3.
        QString operator()(double d) const { return QString::number(d, 'g', 15); }
        QString operator()(bool b) const { return b ? u"True"_s : u"False"_s; }
        QString operator()(const QTime &t) const { return t.toString(u"hh:mm:ss"_s); }
        QString operator()(const QDateTime &t) const { return t.toString(u"dd.MM.yyyy hh:mm:ss"_s); }
        QString operator()(const QByteArray &) const { return {}; }
    };
    return std::visit(Visitor{}, value);
}

std::optional<QDate> readDate(QStringView text)
{
    // The length is tested first, which makes the fixed positions below valid to index.
    if (text.size() != 10 || text[2] != u'.' || text[5] != u'.')
        return std::nullopt;
    // toInt() alone would let a sign through, as in "+1.02.2024".
    for (qsizetype i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        if (!isAsciiDigit(text[i]))
            return std::nullopt;
    }
    const QDate date(text.mid(6, 4).toInt(), text.mid(3, 2).toInt(), text.left(2).toInt());
    // Digits in the right places can still name no real day, such as "31.02.2024".
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<Value> readNumber(QStringView text)
{
    const QStringView unsignedPart = text.startsWith(u'-') || text.startsWith(u'+') ? text.mid(1) : text;
    const qsizetype dot = unsignedPart.indexOf(u'.');
    qsizetype digits = 0;
    for (qsizetype i = 0; i < unsignedPart.size(); ++i) {
        // Just the first dot is exempt, so "1.2.3" fails at its second one. Without a dot the
        // index is -1 and every character must be a digit.
        if (i != dot && !isAsciiDigit(unsignedPart[i]))
            return std::nullopt;
        digits += i != dot;
    }
    // Refuses an empty text, a lone sign, "." and "5."; ".5" passes.
    if (digits == 0 || (dot >= 0 && dot == unsignedPart.size() - 1))
        return std::nullopt;
    bool ok = false;
    // Whole numbers stay exact as qint64. One beyond its range, such as 9223372036854775808, fails
    // here and falls through to double.
    if (dot < 0) {
        const qint64 integer = text.toLongLong(&ok);
        if (ok)
            return Value(integer);
    }
    const double number = text.toDouble(&ok);
    return ok ? std::optional<Value>(Value(number)) : std::nullopt;
}

std::optional<int> compare(const Value &a, const Value &b)
{
    // Two integers are compared before any conversion, because as doubles 9007199254740992 and
    // 9007199254740993 would be equal.
    if (const auto *x = std::get_if<qint64>(&a)) {
        if (const auto *y = std::get_if<qint64>(&b))
            return threeWay(*x, *y);
    }
    const auto da = asDouble(a);
    const auto db = asDouble(b);
    if (da && db)
        return threeWay(*da, *db);
    // Mixed numbers are settled by now, so other values must hold the same variant; this also
    // keeps the std::get calls below from throwing.
    if (a.index() != b.index())
        return std::nullopt;
    // The result can be any negative or positive number, so callers must test the sign and not
    // compare with -1 or 1.
    if (const auto *x = std::get_if<QString>(&a))
        return x->compare(std::get<QString>(b), Qt::CaseSensitive);
    if (const auto *x = std::get_if<QDate>(&a))
        return threeWay(*x, std::get<QDate>(b));
    if (const auto *x = std::get_if<bool>(&a))
        return threeWay(*x, std::get<bool>(b));
    if (const auto *x = std::get_if<QTime>(&a))
        return threeWay(*x, std::get<QTime>(b));
    if (const auto *x = std::get_if<QDateTime>(&a))
        return threeWay(*x, std::get<QDateTime>(b));
    if (const auto *x = std::get_if<QByteArray>(&a))
        return threeWay(*x, std::get<QByteArray>(b));
    // Two blanks end up here: they share a variant index but have no order.
    return std::nullopt;
}

} // namespace engine::ValueConversion
