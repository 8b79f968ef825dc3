/*
 * Checks the 44-byte record in which the window's placement is stored, first as plain conversion
 * between bytes and fields, then through whole runs of the window. Those tests put a record into
 * the fixture's settings, start and show the window and compare its geometry. Others close the
 * window, which writes the record, and start a second one from the same settings file. The
 * expected bytes are built by a separate helper, so that an error in the conversion cannot cancel
 * itself out between writing and reading.
 */
#include "app/MainWindowFixture.h"
#include "app/Settings.h"
#include "app/TTMFRIX.h"
#include "app/WindowPlacement.h"
#include "platform/SettingsKey.h"

#include <QScreen>
#include <QtEndian>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A record written field by field, independent of the code under test.
QByteArray record(const QList<qint32> &fields)
{
    // Each field becomes four bytes, lowest byte first on any machine; the eleven fields of a
    // placement give 44 bytes.
    QByteArray bytes;
    for (const qint32 field : fields) {
        char le[4];
        qToLittleEndian(field, le);
        bytes.append(le, 4);
    }
    return bytes;
}

// The record stores right and bottom as the first pixel outside, so they are left + width and top
// + height. QRect::right() would be one less. A 900 x 640 window at (40, 30) is stored as 40, 30,
// 940, 670.
QByteArray normalRecord(const QRect &r)
{
    return record({44, 0, 1, -1, -1, -1, -1, r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
}

} // namespace

class TstWindowPlacement : public QObject {
    Q_OBJECT

private slots:
    void recordLayout()
    {
        WindowPlacement p;
        p.flags = WindowPlacement::RestoreToMaximized;
        p.showState = WindowPlacement::Minimized;
        p.minimizedPosition = QPoint(-32000, -32000);
        p.maximizedPosition = QPoint(-4, -4);
        p.normalPosition = QRect(QPoint(10, 20), QSize(801, 550));
        // The first field is the record's own length. The corner follows from the size: 10 + 801 =
        // 811 and 20 + 550 = 570.
        QCOMPARE(p.toBytes(), record({44, 2, 2, -32000, -32000, -4, -4, 10, 20, 811, 570}));
    }

    void readsEveryField()
    {
        // The small fields hold different values, so that a mix-up of two of them shows. The
        // negative left edge tests the sign: 700 - (-100) gives a width of 800, and 650 - 50 a
        // height of 600.
        const auto p = WindowPlacement::fromBytes(record({44, 2, 3, 5, 6, 7, 8, -100, 50, 700, 650}));
        QVERIFY(p);
        QCOMPARE(p->flags, 2);
        QCOMPARE(p->showState, 3);
        QCOMPARE(p->minimizedPosition, QPoint(5, 6));
        QCOMPARE(p->maximizedPosition, QPoint(7, 8));
        QCOMPARE(p->normalPosition, QRect(QPoint(-100, 50), QSize(800, 600)));
    }

    // The length must be exactly 44. The 88 bytes of the last row begin with a valid record and
    // are refused all the same.
    void wrongSizeIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray full = normalRecord(QRect(0, 0, 900, 600));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("43 bytes") << full.left(43);
        QTest::newRow("45 bytes") << full + '\0';
        QTest::newRow("twice") << full + full;
    }
    void wrongSizeIsIgnored()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!WindowPlacement::fromBytes(bytes));
    }

    void emptyOrReversedPositionHasNoRectangle_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("all zero") << QByteArray(44, '\0');
        // 100 - 500 would be a width of -400. The height of 400 is fine in this row and the next,
        // so the width alone decides.
        QTest::newRow("right left of left") << record({44, 0, 1, 0, 0, 0, 0, 500, 0, 100, 400});
        // INT_MAX - INT_MIN is 4294967295 and does not fit into 32 bits, so the width cannot
        // simply be subtracted as an int.
        QTest::newRow("overflowing width") << record({44, 0, 1, 0, 0, 0, 0, INT_MIN, 0, INT_MAX, 400});
    }
    void emptyOrReversedPositionHasNoRectangle()
    {
        QFETCH(QByteArray, bytes);
        const auto p = WindowPlacement::fromBytes(bytes);
        // A record of the right length is accepted even if its rectangle is unusable. The caller
        // has to look at the rectangle as well before applying it.
        QVERIFY(p);
        QVERIFY(p->normalPosition.isEmpty());
    }

    void storedPlacementOnShowing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QRect>("expected"); // null: the start-up position and designed size
        const QRect stored(QPoint(40, 30), QSize(900, 640));
        QTest::newRow("missing") << u"none"_s << QByteArray() << QRect();
        QTest::newRow("43 bytes") << u"binary"_s << normalRecord(stored).left(43) << QRect();
        // Holds the hex digits of a valid record as text. The type of the stored value counts, so
        // it is treated like a missing one.
        QTest::newRow("text instead of bytes") << u"text"_s << normalRecord(stored) << QRect();
        QTest::newRow("all zero") << u"binary"_s << QByteArray(44, '\0') << QRect();
        QTest::newRow("44 bytes") << u"binary"_s << normalRecord(stored) << stored;
        // Smaller than the window's layout allows is not reachable; 790 x 500 is.
        const QRect small(QPoint(10, 10), QSize(790, 500));
        QTest::newRow("smaller than the minimum stays as stored")
            << u"binary"_s << normalRecord(small) << small;
    }
    void storedPlacementOnShowing()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QRect, expected);
        MainWindowFixture f;
        // The kind "none" stores nothing. The value must be written before f.start(), so that the
        // window finds it.
        if (kind == u"binary")
            f.storeBinary(u"MainForm"_s, bytes);
        else if (kind == u"text")
            f.storeText(u"MainForm"_s, QString::fromLatin1(bytes.toHex()));
        auto w = f.start();
        w->show();
        QVERIFY(!w->isMaximized());
        // A null rectangle marks the rows whose record is missing or unusable; the window then
        // appears at (0, 0) with 801 x 550.
        if (expected.isNull()) {
            QCOMPARE(w->pos(), QPoint(0, 0));
            QCOMPARE(w->size(), QSize(801, 550));
        } else {
            QCOMPARE(w->geometry(), expected);
        }
    }

    void placementSurvivesARestart()
    {
        MainWindowFixture f;
        const QRect moved(QPoint(60, 45), QSize(930, 610));
        {
            auto w = f.start();
            w->show();
            w->setGeometry(moved);
            QVERIFY(w->close());
        }
        const platform::SettingsKey key(f.services.settingsFile);
        const auto stored = WindowPlacement::fromBytes(key.binary(u"MainForm"_s).value_or(QByteArray()));
        QVERIFY(stored);
        QCOMPARE(stored->showState, qint32(WindowPlacement::Normal));
        QCOMPARE(stored->normalPosition, moved);

        // Starts from the same fixture and so reads what the first window wrote when it closed.
        auto again = f.start();
        again->show();
        QCOMPARE(again->geometry(), moved);
    }

    void maximizedComesBackMaximized()
    {
        MainWindowFixture f;
        const QRect normal(QPoint(30, 20), QSize(820, 560));
        {
            auto w = f.start();
            w->show();
            w->setGeometry(normal);
            w->showMaximized();
            QTRY_VERIFY(w->isMaximized());
            QVERIFY(w->close());
        }
        const auto stored = WindowPlacement::fromBytes(
            platform::SettingsKey(f.services.settingsFile).binary(u"MainForm"_s).value_or(QByteArray()));
        QVERIFY(stored);
        QCOMPARE(stored->showState, qint32(WindowPlacement::Maximized));
        // A maximized window stores the rectangle it had before, not the size of the screen, so
        // that it can be restored in a later run.
        QCOMPARE(stored->normalPosition, normal);

        auto again = f.start();
        again->show();
        QVERIFY(again->isMaximized());
        // Leaving the maximized state must lead back to the rectangle of the first run, although
        // this window was never shown with it.
        again->showNormal();
        QTRY_VERIFY(!again->isMaximized());
        QCOMPARE(again->geometry(), normal);
    }

    // A window closed while minimized must not start out of sight. Flag 2 is RestoreToMaximized
    // and tells whether it returns maximized or with its normal rectangle.
    void minimizedStateComesBackShown_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("minimized from normal") << 0 << false;
        QTest::newRow("minimized from maximized") << 2 << true;
    }
    void minimizedStateComesBackShown()
    {
        QFETCH(int, flags);
        QFETCH(bool, maximized);
        MainWindowFixture f;
        f.storeBinary(u"MainForm"_s, record({44, flags, 2, -32000, -32000, -1, -1, 50, 50, 900, 650}));
        auto w = f.start();
        w->show();
        QVERIFY(!w->isMinimized());
        QCOMPARE(w->isMaximized(), maximized);
    }

    void showingAgainReturnsToTheStoredPlacement()
    {
        MainWindowFixture f;
        const QRect stored(QPoint(40, 30), QSize(900, 640));
        f.storeBinary(u"MainForm"_s, normalRecord(stored));
        auto w = f.start();
        w->show();
        // This move is not stored anywhere. The stored placement is applied at the second showing
        // too, so the move is lost.
        w->setGeometry(QRect(QPoint(5, 5), QSize(850, 600)));
        w->hide();
        w->show();
        QCOMPARE(w->geometry(), stored);
    }

    void placementNoScreenShowsIsBroughtBack()
    {
        MainWindowFixture f;
        f.storeBinary(u"MainForm"_s, normalRecord(QRect(QPoint(-30000, 40000), QSize(900, 640))));
        auto w = f.start();
        w->show();
        // The size is kept and just the position corrected; the check below asks that at least a
        // part of the window lies on the primary screen.
        QCOMPARE(w->size(), QSize(900, 640));
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().intersects(w->geometry()));
    }

    void firstExitWritesEveryValue()
    {
        MainWindowFixture f;
        // Removes what the fixture has stored, so that the values checked below come from the
        // program's defaults. The data folder is put back because the start would otherwise ask
        // for it.
        QFile::remove(f.services.settingsFile);
        f.storeDataFolder(f.dataFolder());
        {
            auto w = f.start();
            w->show();
            QVERIFY(w->close());
        }
        const platform::SettingsKey key(f.services.settingsFile);
        // The file keeps the order in which names first appeared; the fixture stored DBPath.
        QStringList names = key.names();
        // Beside them the reminder's values.
        QStringList expected = settingNames() + reminderSettingNames();
        // Both lists are sorted, so the comparison covers the names and not their order.
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);
        // The expected list comes from the program's own functions. The fixed count also catches a
        // name missing from list and file alike.
        QCOMPARE(names.size(), 42 + 3);
        QCOMPARE(key.typeOf(u"MainForm"_s), platform::SettingsKey::Type::Binary);
        QCOMPARE(key.binary(u"MainForm"_s).value_or(QByteArray()).size(), 44);
        QCOMPARE(key.typeOf(u"NetDir"_s), platform::SettingsKey::Type::Text);
        QCOMPARE(key.typeOf(u"StartArt"_s), platform::SettingsKey::Type::Integer);
        QCOMPARE(key.typeOf(u"Colorschema3D"_s), platform::SettingsKey::Type::Flag);
        // The defaults of a first run: the window is shown, closing is manual, and the countdown
        // is set to 10 minutes but not in use.
        QCOMPARE(key.integer(u"StartArt"_s), 0);
        QCOMPARE(key.integer(u"AutoBeenden"_s), 0);
        QCOMPARE(key.integer(u"Closetime"_s), 10);
        QCOMPARE(key.text(u"SoundFile"_s), QString());
    }
};

QTEST_MAIN(TstWindowPlacement)
#include "tst_windowplacement.moc"
