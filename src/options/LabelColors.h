#pragma once

#include "state/AppState.h"

class QWidget;

namespace platform {
class Prompts;
}

namespace options {

// Applies the label colours to the main window, whose components it finds by name: the
// overview headings BPanel1-3 with BLabel1-3, ALabel1-3 and the boxes CBMon and CBJahr, the
// data page's label panels BPanel5-17 (as high as the input field DBEdit3 when framed, one
// pixel less when flat, captions aligned by schema.Ausrichtung: 0 left, 1 centred, 2 right,
// anything else unchanged) and the column titles of DBGrid4.
//
// background, text and framed are the label background, text colour and framed look. When a
// component is missing, the plain message "Main: Fehler beim Setzen der Farben." is shown
// through prompts, the components handled so far keep their new colours, and false returned.
bool ApplyLabelColors(QWidget &window, const TColorSchema &schema, TColor background, TColor text,
                      bool framed, platform::Prompts &prompts);

} // namespace options
