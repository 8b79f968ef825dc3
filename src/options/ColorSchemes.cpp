/*
 * Supplies the fixed colour tables and the functions that copy their values into the caller's
 * settings. Both lists are built on the first call and returned by reference, so later calls share
 * the same objects. Callers look a scheme up by name but a grid colour by its position in the
 * list.
 */
#include "options/ColorSchemes.h"

#include "state/ColorValue.h"

using namespace Qt::StringLiterals;

namespace options {

const QList<NamedScheme> &colorSchemes()
{
    // Colours are written with blue in the highest of the three used bytes and red in the lowest:
    // compare Blue, 0x00750000, with Red, 0x00000071.
    static const QList<NamedScheme> schemes{
        {u"Blue"_s, 0x00750000, 0x00FFFF00, 0x00FFFF00, true},
        {u"Contrast"_s, 0x00000000, 0x0000FFFF, 0x00A4FFFF, true},
        {u"Gray"_s, 0x00666666, 0x00F0F0F0, 0x00C0C0C0, true},
        {u"Green"_s, 0x00005100, 0x0000FFA6, 0x0000FF00, true},
        {u"Olive"_s, 0x00005959, 0x00CAFEFF, 0x00CAFEFF, true},
        {u"Purple"_s, 0x00750075, 0x00FFEAFF, 0x00FFB9FF, true},
        {u"Red"_s, 0x00000071, 0x00CECEFF, 0x008CC6FF, true},
        {u"Simple"_s, clBtnFace, 0x00000000, clWindow, false},
        {u"Standard"_s, 0x006F6F6F, 0x0000FFFF, 0x00FFFF00, true},
    };
    return schemes;
}

// Fields of schema that a scheme does not carry, such as EFColor and Ausrichtung, keep their
// values even on a match.
bool applyNamedScheme(TColorSchema &schema, const QString &name)
{
    for (const NamedScheme &scheme : colorSchemes()) {
        if (scheme.name == name) {
            schema.PColor = scheme.PColor;
            schema.FColor = scheme.FColor;
            schema.EColor = scheme.EColor;
            schema.D3 = scheme.D3;
            schema.Name = scheme.name;
            return true;
        }
    }
    return false;
}

const QList<GridColorItem> &gridColorItems()
{
    // Each text is tied to its colour by a pointer to member, so an item can be applied to
    // whichever TGridColors object the caller holds. Reordering is harmless as long as text and
    // slot move together.
    static const QList<GridColorItem> items{
        {u"Wochentag         (Seite - Geburtstageübersicht)"_s, &TGridColors::GridColorWoTag},
        {u"Geburtstag           (Seite - Geburtstageübersicht)"_s, &TGridColors::GridColorGeburtstag},
        {u"Akt. Alter              (Seite - Geburtstageübersicht)"_s, &TGridColors::GridColorAlter},
        {u"Nächster Geburtstag  (Seite - Geburtstageübersicht)"_s, &TGridColors::GridColorNaechster},
        {u"Adressdaten         (Seite - Geburtstageübersicht)"_s, &TGridColors::GridColorAdressdaten},
        {u"Signalfarbe           (Seite - Geburtstageübersicht)"_s, &TGridColors::GridColorWarnColor},
        {u"Kontrastfarbe             (Seite - Datenverwaltung)"_s, &TGridColors::GridColorKontrast},
        {u"Sortierfeldmarkierung (Seite - Datenverwaltung)"_s, &TGridColors::GridColorSortierung},
    };
    return items;
}

// Covers the same eight slots as gridColorItems; a colour added there needs its standard value
// here too.
void SetStandardGridColors(TGridColors &colors)
{
    colors.GridColorWoTag = 0x0075A2FF;
    colors.GridColorWarnColor = 0x000080FF;
    colors.GridColorGeburtstag = 0x0000FFFF;
    colors.GridColorAlter = 0x0000FF00;
    colors.GridColorNaechster = 0x00FFB3B3;
    colors.GridColorKontrast = 0x00DBF3F7;
    colors.GridColorAdressdaten = 0x00DBF3F7;
    colors.GridColorSortierung = 0x00B1DEED;
}

} // namespace options
