#pragma once

#include "state/AppState.h"

#include <QList>
#include <QString>

namespace options {

// One of the named colour schemes of the colour dialog: label panels, their text, the focused
// input field and the framed look.
struct NamedScheme {
    QString name;
    TColor PColor;
    TColor FColor;
    TColor EColor;
    bool D3;
};

// The nine schemes in the order the scheme box lists them.
[[nodiscard]] const QList<NamedScheme> &colorSchemes();

// Sets PColor, FColor, EColor, D3 and Name of schema from the scheme of exactly this name
// (letter case counts); false and schema unchanged when there is none.
bool applyNamedScheme(TColorSchema &schema, const QString &name);

// One item of the grid colour box: its text and the colour slot it edits.
struct GridColorItem {
    QString text;
    TColor TGridColors::*slot;
};

// The eight grid colour items in the order the box lists them.
[[nodiscard]] const QList<GridColorItem> &gridColorItems();

// The standard values of the eight grid colours; DBGitterUseColor stays.
void SetStandardGridColors(TGridColors &colors);

} // namespace options
