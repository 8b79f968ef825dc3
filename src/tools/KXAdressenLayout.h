#pragma once

#include "engine/Value.h"

#include <QString>

#include <vector>

// The column layout of the address table, as created by the program (layout version 2.1).
namespace tools {

// Column positions in kxAdressenFields() order.
enum KXColumn : int {
    ColNr,
    ColNachname,
    ColVorname,
    ColVorname2,
    ColLand,
    ColPLZ,
    ColOrt,
    ColStrasse,
    ColPTel,
    ColEmail,
    ColGeburtstag,
    ColGBS,
    ColGBSi,
    ColMobil,
    ColPFax,
    ColBemerk,
    KXColumnCount
};

// File name of the address table inside a data folder.
inline constexpr char16_t kxAdressenFileName[] = u"KXAdressen.db";
// The table is keyed on its first column (Nr).
inline constexpr int kxAdressenKeyFieldCount = 1;

// The 16 columns from Nr (Autoinc) to Bemerk (memo with a 40-byte leader). Never fails.
[[nodiscard]] std::vector<engine::FieldDef> kxAdressenFields();

// Path of KXAdressen.db inside folder (native separators are not applied).
[[nodiscard]] QString kxAdressenPath(const QString &folder);

} // namespace tools
