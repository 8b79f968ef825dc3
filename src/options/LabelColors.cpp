/*
 * Recolours named widgets of a window in one pass: first the three headings, then the label panels
 * 5 to 17, then the grid titles. Each widget is looked up through part, which throws when it is
 * absent, and ApplyLabelColors turns that exception into a message and a false result. Nothing is
 * rolled back, so the order of the steps decides what has changed after a failure.
 */
#include "options/LabelColors.h"

#include "dataset/DBGrid.h"
#include "options/DialogParts.h"
#include "platform/Prompts.h"
#include "state/ColorValue.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int HeadingHeight = 24;

// Searches the children at every depth. A widget with the right name but another type than T
// counts as missing too, so the type asked for must fit the window's real widget.
template <typename T> T &part(QWidget &window, const QString &name)
{
    T *found = window.findChild<T *>(name);
    if (!found)
        throw std::runtime_error("missing component");
    return *found;
}

void setFramed(QFrame &frame, bool framed)
{
    frame.setFrameStyle(framed ? (QFrame::Box | QFrame::Plain) : int(QFrame::NoFrame));
    frame.setLineWidth(1);
}

// The overview heading i with its caption, counter and (month heading) boxes.
void colourHeading(QWidget &window, int i, TColor background, TColor text, bool framed)
{
    const QString n = QString::number(i);
    auto &panel = part<QFrame>(window, u"BPanel"_s + n);
    options::setColors(panel, background, text);
    auto &caption = part<QLabel>(window, u"BLabel"_s + n);
    auto &counter = part<QLabel>(window, u"ALabel"_s + n);
    for (QLabel *label : {&caption, &counter}) {
        options::setColors(*label, background, text);
        // Comes after setColors so that it has the last word: the label leaves its background
        // unpainted and the panel's colour shows through.
        label->setAutoFillBackground(false);
    }
    // These two names carry no number, so all three heading passes set the same boxes to the same
    // colours.
    for (const QString &box : {u"CBMon"_s, u"CBJahr"_s})
        options::setColors(part<QComboBox>(window, box), background, text);
    setFramed(panel, framed);
    panel.setFixedHeight(HeadingHeight);
    // Flat headings keep their captions where the frame would have put them.
    if (QLayout *layout = panel.layout()) {
        QMargins margins = layout->contentsMargins();
        margins.setTop(framed ? 0 : 2);
        layout->setContentsMargins(margins);
    }
}

Qt::Alignment captionAlignment(qint16 ausrichtung, Qt::Alignment current)
{
    switch (ausrichtung) {
    case 0:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case 1:
        return Qt::AlignCenter;
    case 2:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        // Handing back the current alignment lets an unknown value, such as 3, leave the panel as
        // it was.
        return current;
    }
}

void colourLabelPanel(QWidget &window, int j, const TColorSchema &schema, TColor background, TColor text,
                      bool framed, int editHeight)
{
    auto &panel = part<QLabel>(window, u"BPanel"_s + QString::number(j));
    options::setColors(panel, background, text);
    setFramed(panel, framed);
    // With an edit height of 22, a framed panel is 22 high and a flat one 21.
    panel.setFixedHeight(framed ? editHeight : editHeight - 1);
    panel.setAlignment(captionAlignment(schema.Ausrichtung, panel.alignment()));
}

} // namespace

namespace options {

bool ApplyLabelColors(QWidget &window, const TColorSchema &schema, TColor background, TColor text,
                      bool framed, platform::Prompts &prompts)
{
    // If ALabel2 is missing, heading 1 is finished, BPanel2 has its new colours but its old frame,
    // and the later panels and the grid are untouched.
    try {
        for (int i = 1; i <= 3; ++i)
            colourHeading(window, i, background, text, framed);
        const int editHeight = part<QLineEdit>(window, u"DBEdit3"_s).height();
        for (int j = 5; j <= 17; ++j)
            colourLabelPanel(window, j, schema, background, text, framed, editHeight);
        // The text colour goes first here, the reverse of setColors.
        part<dataset::DBGrid>(window, u"DBGrid4"_s).setTitleColors(toQColor(text), toQColor(background));
    } catch (const std::runtime_error &) {
        prompts.message({platform::PromptKind::Information, {}, u"Main: Fehler beim Setzen der Farben."_s});
        return false;
    }
    return true;
}

} // namespace options
