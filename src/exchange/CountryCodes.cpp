/*
 * Maps a country as written in a contact file to a short country code. Text that looks like a code
 * is returned before any lookup; the rest is searched in lower case in a hash that is built from
 * the country list on first use. Short text that is not found is put in upper case, and longer
 * text gives an empty result.
 */
#include "exchange/CountryCodes.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace exchange {

namespace {

struct Country {
    QString code;
    // The lookup compares exactly, so a name with a capital letter here would never be found.
    QStringList names; // lower case: German and English names, ISO alpha-2 and alpha-3
};

const std::vector<Country> &countries()
{
    static const std::vector<Country> list{
        {u"D"_s,
         {u"deutschland"_s, u"germany"_s, u"de"_s, u"deu"_s, u"brd"_s, u"bundesrepublik deutschland"_s}},
        {u"A"_s, {u"österreich"_s, u"oesterreich"_s, u"austria"_s, u"at"_s, u"aut"_s}},
        {u"CH"_s, {u"schweiz"_s, u"switzerland"_s, u"che"_s}},
        {u"NL"_s, {u"niederlande"_s, u"netherlands"_s, u"the netherlands"_s, u"holland"_s, u"nld"_s}},
        {u"B"_s, {u"belgien"_s, u"belgium"_s, u"be"_s, u"bel"_s}},
        {u"L"_s, {u"luxemburg"_s, u"luxembourg"_s, u"lu"_s, u"lux"_s}},
        {u"F"_s, {u"frankreich"_s, u"france"_s, u"fr"_s, u"fra"_s}},
        {u"I"_s, {u"italien"_s, u"italy"_s, u"it"_s, u"ita"_s}},
        {u"E"_s, {u"spanien"_s, u"spain"_s, u"es"_s, u"esp"_s}},
        {u"P"_s, {u"portugal"_s, u"pt"_s, u"prt"_s}},
        {u"DK"_s, {u"dänemark"_s, u"daenemark"_s, u"denmark"_s, u"dnk"_s}},
        {u"S"_s, {u"schweden"_s, u"sweden"_s, u"se"_s, u"swe"_s}},
        {u"N"_s, {u"norwegen"_s, u"norway"_s, u"no"_s, u"nor"_s}},
        {u"FIN"_s, {u"finnland"_s, u"finland"_s, u"fi"_s}},
        {u"PL"_s, {u"polen"_s, u"poland"_s, u"pol"_s}},
        {u"CZ"_s, {u"tschechien"_s, u"tschechische republik"_s, u"czechia"_s, u"czech republic"_s, u"cze"_s}},
        {u"H"_s, {u"ungarn"_s, u"hungary"_s, u"hu"_s, u"hun"_s}},
        {u"FL"_s, {u"liechtenstein"_s, u"li"_s, u"lie"_s}},
        {u"GB"_s,
         {u"großbritannien"_s, u"grossbritannien"_s, u"vereinigtes königreich"_s, u"united kingdom"_s,
          u"england"_s, u"uk"_s, u"gbr"_s}},
        {u"IRL"_s, {u"irland"_s, u"ireland"_s, u"ie"_s}},
        {u"GR"_s, {u"griechenland"_s, u"greece"_s, u"grc"_s}},
        {u"TR"_s, {u"türkei"_s, u"tuerkei"_s, u"turkey"_s, u"türkiye"_s, u"tur"_s}},
        {u"USA"_s, {u"vereinigte staaten"_s, u"united states"_s, u"united states of america"_s, u"us"_s}},
        {u"CDN"_s, {u"kanada"_s, u"canada"_s, u"ca"_s, u"can"_s}},
    };
    return list;
}

// Flattens the list into one map from each spelling to its code. If two countries shared a
// spelling, the later one in the list would win.
const QHash<QString, QString> &byName()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const Country &c : countries()) {
            // The code in lower case is a key too, which is why "ch" or "nl" is not repeated among
            // the names.
            m.insert(c.code.toLower(), c.code);
            for (const QString &name : c.names)
                m.insert(name, c.code);
        }
        return m;
    }();
    return map;
}

} // namespace

QString countryCode(const QString &country)
{
    if (!country.isEmpty() && country.size() <= 3 &&
        std::all_of(country.begin(), country.end(), [](QChar c) { return c >= u'A' && c <= u'Z'; }))
        return country; // a code already (the common case, checked without copies)
    // Also joins inner runs of blanks, so "United   States" is found under "united states".
    const QString given = country.simplified();
    const QString key = given.toLower();
    if (key.isEmpty())
        return {};
    // Catches what the first test lets through, such as a code with blanks around it: " CH " gives
    // "CH".
    if (given.size() <= 3 && given == given.toUpper())
        return given; // a code already
    const auto found = byName().constFind(key);
    if (found != byName().constEnd())
        return *found;
    // Not in the list: "xy" becomes "XY", while a longer unknown name gives an empty string.
    return key.size() <= 3 ? key.toUpper() : QString();
}

} // namespace exchange
