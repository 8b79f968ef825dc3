/*
 * Works the colour dialog TColorSetupF as a user would and checks what OK, cancelling and a
 * restart do to the window's state, the stored settings and the colours on screen. A typical test
 * stores settings in a MainWindowFixture, starts a ShownWindow from it, queues answers for the
 * colour chooser and passes a function to inColourDialog, which runs it inside the modal dialog.
 * Afterwards state() and the widgets are compared. Settings must be stored before the window
 * starts and answers queued before the dialog asks. Two tests at the end call ApplyLabelColors and
 * the colour conversions directly, without a main window.
 */
#include "dataset/DBGrid.h"
#include "options/ColorSetupForm.h"
#include "options/LabelColors.h"
#include "options/OptionsFixture.h"
#include "platform/SettingsKey.h"
#include "state/ColorValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace optionstest;

namespace {

// Taken from the palette at the time of the call, so the expected value holds under whichever
// style the tests run.
QColor buttonFace()
{
    return QApplication::palette().color(QPalette::Button);
}

// Base is the background of input fields, which is what the system colour 0xFF000005 stands for in
// systemColours_data().
QColor windowColor()
{
    return QApplication::palette().color(QPalette::Base);
}

// Reads the colour set in the widget's palette, not the painted pixels, so the check doesn't
// depend on how the style draws a frame.
QColor background(const QWidget *w)
{
    return w->palette().color(QPalette::Window);
}

QColor textColor(const QWidget *w)
{
    return w->palette().color(QPalette::WindowText);
}

QColor titleBackground(const dataset::DBGrid *grid, int column)
{
    return grid->model()->headerData(column, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color();
}

// Field names are compared without regard to case, since the tests ask for "geburtstag" as well as
// "Alter". A column without a colour of its own gives an invalid QColor.
QColor columnColor(const dataset::DBGrid *grid, const QString &field)
{
    for (const dataset::DBGridColumn &c : grid->columns()) {
        if (c.fieldName.compare(field, Qt::CaseInsensitive) == 0)
            return c.color;
    }
    // Magenta is a valid colour, so a misspelt or missing column also fails the tests that expect
    // no colour at all.
    return Qt::magenta; // no such column
}

// On these panels background and text belong to one label. BPanel1 to BPanel3 are not listed
// because their captions are separate labels, which checkLabels() looks up by name.
const QStringList dataPagePanels{u"BPanel5"_s,  u"BPanel6"_s,  u"BPanel7"_s,  u"BPanel8"_s,  u"BPanel9"_s,
                                 u"BPanel10"_s, u"BPanel11"_s, u"BPanel12"_s, u"BPanel13"_s, u"BPanel14"_s,
                                 u"BPanel15"_s, u"BPanel16"_s, u"BPanel17"_s};

// What the user sees of the label colours: every data page panel, the overview headings with
// their captions and the address grid's titles.
void checkLabels(const ShownWindow &s, const QColor &panel, const QColor &text, bool framed)
{
    // A failed check leaves this function only; the calling test goes on but is still reported as
    // failed. The panel name is passed as the message because the loop would otherwise hide which
    // one was wrong.
    for (const QString &name : dataPagePanels) {
        auto *label = s.part<QLabel>(name);
        QVERIFY2(background(label) == panel, qPrintable(name));
        QVERIFY2(textColor(label) == text, qPrintable(name));
        QVERIFY2((label->frameShape() != QFrame::NoFrame) == framed, qPrintable(name));
    }
    for (const QString &n : {u"1"_s, u"2"_s, u"3"_s}) {
        QCOMPARE(background(s.part(u"BPanel"_s + n)), panel);
        QCOMPARE(textColor(s.part(u"BLabel"_s + n)), text);
        QCOMPARE(textColor(s.part(u"ALabel"_s + n)), text);
    }
    // The month box takes the label colour through its Button role, not through Window as the
    // labels do.
    QCOMPARE(s.part<QComboBox>(u"CBMon"_s)->palette().color(QPalette::Button), panel);
    auto *grid = s.part<dataset::DBGrid>(u"DBGrid4"_s);
    for (int column = 0; column < 13; ++column)
        QCOMPARE(titleBackground(grid, column), panel);
}

// The surname edit of the data page, given the focus as the user does.
QLineEdit *focusedSurname(const ShownWindow &s)
{
    s.w->activateWindow();
    if (!QTest::qWaitForWindowActive(s.w.get()))
        qWarning("the main window does not become active");
    // The page has to be in front first: a widget on a hidden page does not get the focus until it
    // is shown.
    s.part<QTabWidget>(u"PageControl1"_s)->setCurrentIndex(1);
    auto *surname = s.part<QLineEdit>(u"DBEdit1"_s);
    surname->setFocus();
    // The focus change may arrive only with later events, so it is waited for. If it fails, a
    // warning is printed and the edit is returned anyway; the caller's colour comparison then
    // decides.
    if (!QTest::qWaitFor([surname] { return QApplication::focusWidget() == surname; }))
        qWarning("the surname edit does not get the focus");
    return surname;
}

// Opens the colour dialog from the menu and lets drive work in it.
void inColourDialog(ShownWindow &s, std::function<void(TColorSetupF &)> drive)
{
    // The driver must be set up before the command is triggered. trigger() does not return until
    // the modal dialog is closed, and the zero timer in whenShown() fires in the dialog's own
    // event loop. For the same reason the driver may refer to the caller's local variables. A
    // check that fails in the driver leaves just the driver, and whenShown() then closes the
    // dialog.
    const auto shown = whenShown<TColorSetupF>(std::move(drive));
    s.command(u"miOberflaeche"_s)->trigger();
    // The flag stays false if another dialog or none came up, so a driver that did not run can't
    // pass unnoticed.
    QVERIFY(*shown);
}

} // namespace

class TstColorSetup : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this once before the first test, so Qt's own dialogs are in force before a
    // dialog is made.
    void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    void schemes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("pColor");
        QTest::addColumn<quint32>("fColor");
        QTest::addColumn<quint32>("eColor");
        QTest::addColumn<bool>("d3");
        QTest::addColumn<QColor>("panel");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("focus");
        // For plain values the colours on screen follow from the stored numbers, so the row
        // derives them with bgr(). Blue's 0x00750000 has 0x75 in the blue byte and shows as red 0,
        // green 0, blue 117.
        const auto row = [](const char *name, quint32 p, quint32 f, quint32 e, bool d3) {
            QTest::newRow(name) << QString::fromLatin1(name) << p << f << e << d3 << bgr(p) << bgr(f)
                                << bgr(e);
        };
        row("Blue", 0x00750000, 0x00FFFF00, 0x00FFFF00, true);
        row("Contrast", 0x00000000, 0x0000FFFF, 0x00A4FFFF, true);
        row("Gray", 0x00666666, 0x00F0F0F0, 0x00C0C0C0, true);
        row("Green", 0x00005100, 0x0000FFA6, 0x0000FF00, true);
        row("Olive", 0x00005959, 0x00CAFEFF, 0x00CAFEFF, true);
        row("Purple", 0x00750075, 0x00FFEAFF, 0x00FFB9FF, true);
        row("Red", 0x00000071, 0x00CECEFF, 0x008CC6FF, true);
        // Simple can't use the helper above: its 0xFF00000F and 0xFF000005 name system colours,
        // which only the palette can resolve. It is also the one scheme without a frame.
        QTest::newRow("Simple") << u"Simple"_s << 0xFF00000Fu << 0x00000000u << 0xFF000005u << false
                                << buttonFace() << QColor(Qt::black) << windowColor();
        row("Standard", 0x006F6F6F, 0x0000FFFF, 0x00FFFF00, true);
    }
    void schemes()
    {
        QFETCH(QString, name);
        QFETCH(quint32, pColor);
        QFETCH(quint32, fColor);
        QFETCH(quint32, eColor);
        QFETCH(bool, d3);
        QFETCH(QColor, panel);
        QFETCH(QColor, text);
        QFETCH(QColor, focus);
        MainWindowFixture f;
        f.createAddressTable(birthdayPeople());
        // The window starts with a different scheme from the one under test, so the choice really
        // has to change something: Red when Blue is tested, otherwise Blue.
        f.storeText(u"Colorschema"_s, u"Blue"_s == name ? u"Red"_s : u"Blue"_s);
        ShownWindow s(f);
        // A copy, because OK changes the state; a reference would compare the new values with
        // themselves below.
        const TColorSchema before = s.w->state().gColorSchema;
        inColourDialog(s, [&](TColorSetupF &d) {
            chooseItem(d.ComboBox1, d.ComboBox1->findText(name));
            // The preview inside the dialog must follow the choice at once, before OK is pressed.
            QCOMPARE(d.ChBoxRahmen->isChecked(), d3);
            QCOMPARE(background(d.BPanel), panel);
            QCOMPARE(textColor(d.BLabel), text);
            QCOMPARE(background(d.EditPanel), focus);
            QCOMPARE(background(d.Panel3), panel); // the first element, the label background
            d.BitBtnOk->click();
        });
        const TColorSchema &after = s.w->state().gColorSchema;
        QCOMPARE(after.Name, name);
        QCOMPARE(after.PColor, pColor);
        QCOMPARE(after.FColor, fColor);
        QCOMPARE(after.EColor, eColor);
        QCOMPARE(after.D3, d3);
        // EFColor is not part of a scheme and must come through the change untouched.
        QCOMPARE(after.EFColor, before.EFColor);
        checkLabels(s, panel, text, d3);
        // The focused input field of the data page takes the scheme's focus colour.
        QCOMPARE(focusedSurname(s)->palette().color(QPalette::Base), focus);
        QVERIFY(f.prompts.errors().isEmpty());
    }

    void cancelLeavesEverything_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Abbrechen") << false;
        QTest::newRow("Escape") << true;
    }
    void cancelLeavesEverything()
    {
        QFETCH(bool, byEscape);
        MainWindowFixture f;
        f.createAddressTable(birthdayPeople());
        ShownWindow s(f);
        const TColorSchema schema = s.w->state().gColorSchema;
        const TGridColors grid = s.w->state().gGridColors;
        auto *month = s.part<dataset::DBGrid>(u"DBGrid3"_s);
        // The visible colours are noted as well as the state, since a preview could recolour the
        // main window and leave the state alone.
        const QColor monthBirthday = columnColor(month, u"geburtstag"_s);
        const QColor panel = background(s.part(u"BPanel5"_s));
        // This is the answer the chooser behind SpeedButton2 will give. The colour occurs in no
        // default, so it can't match by chance.
        f.prompts.answerColor(QColor(1, 2, 3));
        inColourDialog(s, [&](TColorSetupF &d) {
            chooseItem(d.ComboBox1, d.ComboBox1->findText(u"Green"_s));
            chooseItem(d.CoBoGitter, 1); // Geburtstag
            d.SpeedButton2->click();
            QCOMPARE(background(d.Panel4), QColor(1, 2, 3));
            d.ChBoxUseColor->click();
            if (byEscape)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.BitBtnCancel->click();
            // Checked inside the driver because whenShown() closes a dialog that is still open.
            // Without this line a button or key that does nothing would pass.
            QVERIFY(!d.isVisible());
        });
        QCOMPARE(s.w->state().gColorSchema.Name, schema.Name);
        QCOMPARE(s.w->state().gColorSchema.PColor, schema.PColor);
        QCOMPARE(s.w->state().gGridColors.GridColorGeburtstag, grid.GridColorGeburtstag);
        QCOMPARE(s.w->state().gGridColors.DBGitterUseColor, grid.DBGitterUseColor);
        QCOMPARE(columnColor(month, u"geburtstag"_s), monthBirthday);
        QCOMPARE(background(s.part(u"BPanel5"_s)), panel);
        QVERIFY(f.prompts.errors().isEmpty());
    }

    void okColoursAllGrids()
    {
        MainWindowFixture f;
        f.createAddressTable(birthdayPeople());
        ShownWindow s(f);
        const QColor birthday(10, 20, 30);
        const QColor sortField(40, 50, 60);
        const QColor contrast(70, 80, 90);
        // Answers are used up in the order they are queued, so this list follows the clicks below,
        // items 1, 6 and 7, and not the order of the declarations above.
        for (const QColor &c : {birthday, contrast, sortField})
            f.prompts.answerColor(c);
        inColourDialog(s, [&](TColorSetupF &d) {
            chooseItem(d.CoBoGitter, 1); // Geburtstag
            d.SpeedButton2->click();
            chooseItem(d.CoBoGitter, 6); // Kontrastfarbe
            d.SpeedButton2->click();
            chooseItem(d.CoBoGitter, 7); // Sortierfeldmarkierung
            d.SpeedButton2->click();
            d.BitBtnOk->click();
        });
        // The stored value has red in the lowest byte: 10, 20, 30 are 0A, 14, 1E and make
        // 0x001E140A.
        QCOMPARE(s.w->state().gGridColors.GridColorGeburtstag, 0x001E140Au);
        for (const QString &name : {u"DBGrid1"_s, u"DBGrid2"_s, u"DBGrid3"_s}) {
            auto *grid = s.part<dataset::DBGrid>(name);
            QVERIFY2(columnColor(grid, u"geburtstag"_s) == birthday, qPrintable(name));
            // The name column keeps 0x00DBF3F7 although the contrast colour was changed, so in
            // these grids it does not follow that setting.
            QVERIFY2(columnColor(grid, u"name"_s) == bgr(0x00DBF3F7), qPrintable(name));
        }
        auto *addresses = s.part<dataset::DBGrid>(u"DBGrid4"_s);
        // Makes sure that column 1 is the sorted one, on which the next three checks rest: it
        // takes the sort colour, column 2 none, and column 3 the contrast colour.
        QCOMPARE(addresses->columns()[1].fieldName, u"Nachname"_s); // the sorted column
        QCOMPARE(addresses->columns()[1].color, sortField);
        QCOMPARE(addresses->columns()[3].color, contrast);
        QCOMPARE(addresses->columns()[2].color, QColor());
        QVERIFY(f.prompts.errors().isEmpty());
        // Each of the three clicks must have opened the chooser once; an answer left over would
        // mean that one did not.
        QCOMPARE(f.prompts.pendingAnswers(), 0);
    }

    void gridColoursOff()
    {
        MainWindowFixture f;
        f.createAddressTable(birthdayPeople());
        ShownWindow s(f);
        inColourDialog(s, [&](TColorSetupF &d) {
            // A scheme is chosen in the same visit to show that the label colours and the switch
            // for the grid colours work independently.
            chooseItem(d.ComboBox1, d.ComboBox1->findText(u"Red"_s));
            QVERIFY(d.ChBoxUseColor->isChecked());
            d.ChBoxUseColor->click();
            d.BitBtnOk->click();
        });
        QVERIFY(!s.w->state().gGridColors.DBGitterUseColor);
        // An invalid colour means that the column sets none, which is different from a column set
        // to white.
        for (const QString &name : {u"DBGrid1"_s, u"DBGrid2"_s, u"DBGrid3"_s})
            QVERIFY2(!columnColor(s.part<dataset::DBGrid>(name), u"geburtstag"_s).isValid(),
                     qPrintable(name));
        for (const dataset::DBGridColumn &c : s.part<dataset::DBGrid>(u"DBGrid4"_s)->columns())
            QVERIFY(!c.color.isValid());
        checkLabels(s, bgr(0x00000071), bgr(0x00CECEFF), true); // the labels still take the scheme
        // With the grid colours off the focused field also goes without its highlight: it shows
        // the normal window colour and not Red's 0x008CC6FF.
        QCOMPARE(focusedSurname(s)->palette().color(QPalette::Base), windowColor());
    }

    void standardButton()
    {
        MainWindowFixture f;
        // Two colours that differ from the defaults are stored, together with the switch turned
        // off, so that the reset has something to change and something to leave alone.
        f.storeInteger(u"GridColorWoTag"_s, 0x00111111);
        f.storeInteger(u"GridColorSortierung"_s, 0x00222222);
        f.storeFlag(u"DBGitterUseColor"_s, false);
        ShownWindow s(f);
        inColourDialog(s, [&](TColorSetupF &d) {
            QVERIFY(!d.ChBoxUseColor->isChecked());
            // The grid box has not been touched yet, so Panel4 shows the colour of the item it
            // starts with, GridColorWoTag.
            QCOMPARE(background(d.Panel4), bgr(0x00111111));
            d.SPStandard->click();
            QCOMPARE(background(d.Panel4), bgr(0x0075A2FF));
            // The button resets the colours but not the check box, both here and in the state
            // after OK.
            QVERIFY(!d.ChBoxUseColor->isChecked());
            d.BitBtnOk->click();
        });
        const TGridColors &g = s.w->state().gGridColors;
        QCOMPARE(g.GridColorWoTag, 0x0075A2FFu);
        QCOMPARE(g.GridColorWarnColor, 0x000080FFu);
        QCOMPARE(g.GridColorGeburtstag, 0x0000FFFFu);
        QCOMPARE(g.GridColorAlter, 0x0000FF00u);
        QCOMPARE(g.GridColorNaechster, 0x00FFB3B3u);
        QCOMPARE(g.GridColorKontrast, 0x00DBF3F7u);
        QCOMPARE(g.GridColorAdressdaten, 0x00DBF3F7u);
        // The preset 0x00222222 is gone too, so the reset reaches colours that were not on display
        // in the dialog.
        QCOMPARE(g.GridColorSortierung, 0x00B1DEEDu);
        QVERIFY(!g.DBGitterUseColor);
    }

    void elementColours_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("sample");
        QTest::newRow("label background") << 0 << u"BPanel"_s;
        QTest::newRow("label text") << 1 << u"BLabel"_s;
        QTest::newRow("focused field") << 2 << u"EditPanel"_s;
    }
    void elementColours()
    {
        QFETCH(int, item);
        QFETCH(QString, sample);
        MainWindowFixture f;
        ShownWindow s(f);
        const QColor chosen(200, 100, 50);
        f.prompts.answerColor(chosen);
        // An empty answer stands for a chooser that was cancelled.
        f.prompts.answerColor(std::nullopt); // the second choice is cancelled
        const TColorSchema before = s.w->state().gColorSchema;
        // The order matches the items of CoBoPanel, so that item can serve directly as the index
        // here and in the last loop.
        const QList<quint32> initial{before.PColor, before.FColor, before.EColor};
        inColourDialog(s, [&](TColorSetupF &d) {
            // A click on the sample chooses the element.
            auto *part = d.findChild<QWidget *>(sample);
            QTest::mouseClick(part, Qt::LeftButton, {}, QPoint(2, 2));
            QCOMPARE(d.CoBoPanel->currentIndex(), item);
            d.SpeedButton1->click();
            QCOMPARE(background(d.Panel3), chosen);
            d.SpeedButton1->click();
            // Cancelling the second chooser keeps the colour picked by the first and does not fall
            // back to the stored one.
            QCOMPARE(background(d.Panel3), chosen);
            d.BitBtnOk->click();
        });
        const QList<platform::FakePrompts::Record> &records = f.prompts.records();
        // A cancelled chooser is recorded as well, so two records prove that both clicks opened
        // it.
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0].color, bgr(initial[item])); // the chooser starts with the colour
        // The second chooser starts with the colour just picked, that is with the dialog's working
        // value and not the saved one.
        QCOMPARE(records[1].color, chosen);
        const TColorSchema &after = s.w->state().gColorSchema;
        const QList<quint32> now{after.PColor, after.FColor, after.EColor};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(now[i], i == item ? 0x003264C8u : initial[i]);
    }

    void alignmentAndFrame_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("framed");
        QTest::addColumn<int>("alignment");
        QTest::newRow("left, framed") << 0 << true << int(Qt::AlignLeft);
        QTest::newRow("centred, flat") << 1 << false << int(Qt::AlignHCenter);
        QTest::newRow("right, framed") << 2 << true << int(Qt::AlignRight);
    }
    void alignmentAndFrame()
    {
        QFETCH(int, choice);
        QFETCH(bool, framed);
        QFETCH(int, alignment);
        MainWindowFixture f;
        // Alignment and frame both start from a value other than the expected one. This makes the
        // radio button a real change, and the single click on ChBoxRahmen ends in the wanted
        // state.
        f.storeInteger(u"ColorschemaAusrichtung"_s, choice == 1 ? 2 : 1);
        f.storeFlag(u"Colorschema3D"_s, !framed);
        ShownWindow s(f);
        const Qt::Alignment headingBefore = s.part<QLabel>(u"BLabel1"_s)->alignment();
        inColourDialog(s, [&](TColorSetupF &d) {
            const QPoint before = d.BLabel->pos();
            d.findChild<QRadioButton *>(u"RGAusrichtungItem"_s + QString::number(choice))->click();
            const QList<int> lefts{2, 10, 18};
            // The sample label moves by 8 pixels per step: 2 for left, 10 for centred and 18 for
            // right.
            QCOMPARE(d.BLabel->x(), lefts[choice]);
            d.ChBoxRahmen->click();
            // Without the frame the label sits 2 pixels lower in its panel, at 4 instead of 2.
            QCOMPARE(d.BLabel->y(), framed ? 2 : 4);
            QCOMPARE(d.BPanel->frameShape() != QFrame::NoFrame, framed);
            QVERIFY(before != d.BLabel->pos());
            d.BitBtnOk->click();
        });
        QCOMPARE(s.w->state().gColorSchema.Ausrichtung, qint16(choice));
        QCOMPARE(s.w->state().gColorSchema.D3, framed);
        const int editHeight = s.part(u"DBEdit3"_s)->height();
        for (const QString &name : dataPagePanels) {
            auto *label = s.part<QLabel>(name);
            QVERIFY2(int(label->alignment() & Qt::AlignHorizontal_Mask) == alignment, qPrintable(name));
            // A framed label is as high as the edit field and a flat one a pixel less, so turning
            // the frame on or off must also resize the labels.
            QVERIFY2(label->height() == (framed ? editHeight : editHeight - 1), qPrintable(name));
        }
        // The alignment applies to the data page labels; the overview headings keep theirs.
        QCOMPARE(s.part<QLabel>(u"BLabel1"_s)->alignment(), headingBefore);
    }

    void valuesSurviveARestart()
    {
        MainWindowFixture f;
        f.createAddressTable(birthdayPeople());
        {
            // The block ends the life of the first window before the second starts, so the values
            // can reach it only through the settings.
            ShownWindow s(f);
            f.prompts.answerColor(QColor(0x12, 0x34, 0x56));
            inColourDialog(s, [&](TColorSetupF &d) {
                chooseItem(d.ComboBox1, d.ComboBox1->findText(u"Purple"_s));
                d.findChild<QRadioButton *>(u"RGAusrichtungItem2"_s)->click();
                chooseItem(d.CoBoGitter, 2); // Akt. Alter
                d.SpeedButton2->click();
                d.BitBtnOk->click();
            });
            QVERIFY(s.w->close());
        }
        // Reads the settings file directly, which separates an error in saving from one in
        // loading.
        const platform::SettingsKey stored(f.services.settingsFile);
        QCOMPARE(stored.text(u"Colorschema"_s), u"Purple"_s);
        QCOMPARE(stored.integer(u"ColorschemaPColor"_s), 0x00750075);
        // Red 0x12 ends up in the lowest byte, so 12, 34, 56 are stored as 0x00563412.
        QCOMPARE(stored.integer(u"GridColorAlter"_s), 0x00563412);
        // Started from the same fixture and therefore from the same settings file.
        ShownWindow again(f);
        QCOMPARE(again.w->state().gColorSchema.Name, u"Purple"_s);
        QCOMPARE(again.w->state().gColorSchema.Ausrichtung, qint16(2));
        checkLabels(again, bgr(0x00750075), bgr(0x00FFEAFF), true);
        QCOMPARE(columnColor(again.part<dataset::DBGrid>(u"DBGrid1"_s), u"Alter"_s),
                 QColor(0x12, 0x34, 0x56));
        // The driver does not close the dialog; whenShown() does that with Escape.
        inColourDialog(again, [&](TColorSetupF &d) {
            QCOMPARE(d.ComboBox1->currentText(), u"Purple"_s);
            QVERIFY(d.findChild<QRadioButton *>(u"RGAusrichtungItem2"_s)->isChecked());
        });
    }

    void unknownSchemeNameKeepsTheColours()
    {
        MainWindowFixture f;
        f.storeText(u"Colorschema"_s, u"blue"_s); // not one of the nine (letter case counts)
        f.storeInteger(u"ColorschemaPColor"_s, 0x00123456);
        ShownWindow s(f);
        inColourDialog(s, [&](TColorSetupF &d) {
            // No entry matches, so the box shows nothing, and the stored single colours are used
            // in place of a scheme.
            QCOMPARE(d.ComboBox1->currentIndex(), -1);
            QCOMPARE(background(d.BPanel), bgr(0x00123456));
            d.BitBtnOk->click();
        });
        // OK with no scheme selected must not write a default scheme over the user's own colour.
        QCOMPARE(s.w->state().gColorSchema.PColor, 0x00123456u);
        QCOMPARE(background(s.part(u"BPanel5"_s)), bgr(0x00123456));
    }

    void keysAndHelp()
    {
        MainWindowFixture f;
        QList<int> topics;
        // Help requests are collected in a list, so no viewer opens and the test can count them.
        f.services.showHelpTopic = [&topics](int topic) { topics << topic; };
        ShownWindow s(f);
        inColourDialog(s, [&](TColorSetupF &d) {
            QCOMPARE(d.windowTitle(), u" Eigenschaften - Benutzeroberfläche"_s);
            QCOMPARE(d.property("helpTopic").toInt(), 125);
            QTest::keyClick(&d, Qt::Key_F, Qt::AltModifier);
            // The dialog's own focus widget is asked, not the application's, so the check works
            // even if the window is not active.
            QCOMPARE(d.focusWidget(), d.ComboBox1);
            QTest::keyClick(&d, Qt::Key_B, Qt::AltModifier);
            QCOMPARE(d.focusWidget(), d.CoBoPanel);
            QTest::keyClick(&d, Qt::Key_F1);
            d.BitBtnHelp->click();
            // Asking for help must leave the dialog open.
            QVERIFY(d.isVisible());
        });
        // One entry comes from F1 and one from the help button, both with the dialog's topic.
        QCOMPARE(topics, (QList<int>{125, 125}));
    }

    void hintsFollowTheSetting_data()
    {
        QTest::addColumn<bool>("showHints");
        QTest::newRow("shown") << true;
        QTest::newRow("hidden") << false;
    }
    void hintsFollowTheSetting()
    {
        QFETCH(bool, showHints);
        MainWindowFixture f;
        f.storeFlag(u"ShowHint"_s, showHints);
        ShownWindow s(f);
        inColourDialog(s, [&](TColorSetupF &d) {
            // With the setting off the text itself is taken away, so there is nothing left to pop
            // up.
            QCOMPARE(d.BitBtnOk->toolTip(), showHints ? u"Einstellungen übernehmen"_s : QString());
            QCOMPARE(d.SPStandard->toolTip(),
                     showHints ? u"Standardeinstellung aller Farbwerte"_s : QString());
            // The status tip is expected in both rows; the setting governs tool tips only.
            QCOMPARE(d.SPStandard->statusTip(), u"Alle Farbwerte auf Standardeinstellung zurücksetzen"_s);
        });
    }

    void missingLabelIsReported()
    {
        // A bare window with nothing in it but BPanel1 takes the place of the main window, so the
        // caption that belongs to the heading can't be found.
        QWidget window;
        auto *heading = new QFrame(&window);
        heading->setObjectName(u"BPanel1"_s);
        platform::FakePrompts prompts;
        // The error message waits for an answer, which must be queued before the call.
        prompts.answer(platform::PromptAnswer::Ok);
        TColorSchema schema;
        // The function reports failure by its return value as well as by the message, and what it
        // coloured before the error is not undone.
        QVERIFY(!options::ApplyLabelColors(window, schema, 0x00FF0000, 0x00000000, true, prompts));
        QCOMPARE(prompts.messages().size(), 1);
        QCOMPARE(prompts.messages().first().text, u"Main: Fehler beim Setzen der Farben."_s);
        QCOMPARE(background(heading), bgr(0x00FF0000)); // handled before the missing caption
    }

    void systemColours_data()
    {
        // A high byte of 0xFF marks a system colour and the low byte is its index; 0xFF00000F, for
        // example, is index 15, the button face.
        QTest::addColumn<quint32>("value");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("role");
        QTest::newRow("button face") << 0xFF00000Fu << int(QPalette::Active) << int(QPalette::Button);
        QTest::newRow("window") << 0xFF000005u << int(QPalette::Active) << int(QPalette::Base);
        QTest::newRow("window text") << 0xFF000008u << int(QPalette::Active) << int(QPalette::Text);
        QTest::newRow("selection") << 0xFF00000Du << int(QPalette::Active) << int(QPalette::Highlight);
        // Grey text has no palette role of its own, so it is the ordinary text colour of the
        // disabled group.
        QTest::newRow("grey text") << 0xFF000011u << int(QPalette::Disabled) << int(QPalette::Text);
        QTest::newRow("button text") << 0xFF000012u << int(QPalette::Active) << int(QPalette::ButtonText);
        QTest::newRow("hint background")
            << 0xFF000018u << int(QPalette::Active) << int(QPalette::ToolTipBase);
        // A role of -1 means that no colour is expected. An index without a meaning must give an
        // invalid QColor and not some default.
        QTest::newRow("unused index") << 0xFF000019u << -1 << -1;
        QTest::newRow("beyond the table") << 0xFF000040u << -1 << -1;
    }
    void systemColours()
    {
        QFETCH(quint32, value);
        QFETCH(int, group);
        QFETCH(int, role);
        // The sign is tested first because -1 is not a role the palette could be asked for.
        const QColor expected =
            role < 0 ? QColor()
                     : QApplication::palette().color(QPalette::ColorGroup(group), QPalette::ColorRole(role));
        QCOMPARE(toQColor(value), expected);
        // The way back is checked with a fixed colour, since a system colour can't be recovered
        // from the QColor it shows.
        QCOMPARE(fromQColor(QColor(0x12, 0x34, 0x56)), 0x00563412u);
    }
};

// Widgets need a full QApplication, which QTEST_MAIN creates before the tests run.
QTEST_MAIN(TstColorSetup)
#include "tst_colorsetup.moc"
