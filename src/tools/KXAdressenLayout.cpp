/*
 * Builds the sixteen column definitions of the address table in code and joins a data folder with
 * the table's file name, so both answers come without opening a table.
 */
#include "tools/KXAdressenLayout.h"

#include <QDir>

namespace tools {

std::vector<engine::FieldDef> kxAdressenFields()
{
    using engine::FieldType;
    // The order must match KXColumn entry for entry: Geburtstag stands at index 10 here and
    // ColGeburtstag is 10. An entry moved in one place alone makes access by position hit the
    // wrong column.
    return {
        {QStringLiteral("Nr"), FieldType::AutoInc, 4},
        {QStringLiteral("Nachname"), FieldType::Alpha, 40},
        {QStringLiteral("Vorname"), FieldType::Alpha, 40},
        {QStringLiteral("Vorname2"), FieldType::Alpha, 30},
        {QStringLiteral("Land"), FieldType::Alpha, 3},
        {QStringLiteral("PLZ"), FieldType::Alpha, 6},
        {QStringLiteral("Ort"), FieldType::Alpha, 50},
        {QStringLiteral("Strasse"), FieldType::Alpha, 50},
        {QStringLiteral("PTel"), FieldType::Alpha, 30},
        {QStringLiteral("Email"), FieldType::Alpha, 80},
        {QStringLiteral("Geburtstag"), FieldType::Date, 4},
        {QStringLiteral("GBS"), FieldType::Alpha, 10},
        {QStringLiteral("GBSi"), FieldType::Long, 4},
        {QStringLiteral("Mobil"), FieldType::Alpha, 30},
        {QStringLiteral("PFax"), FieldType::Alpha, 30},
        {QStringLiteral("Bemerk"), FieldType::Memo, 40},
    };
}

QString kxAdressenPath(const QString &folder)
{
    return QDir(folder).filePath(QString::fromUtf16(kxAdressenFileName));
}

} // namespace tools
