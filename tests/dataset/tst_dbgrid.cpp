/*
 * Checks a grid bound to an in-memory data set: that its model mirrors the records through edits,
 * sorting, filtering and reopening, that the cursor and the selection follow each other, and that
 * columns, painting, focus and signals behave. Tests change the data set and look at the model, or
 * act on the grid and look at the data set. Control also runs back from the data set, as a move in
 * the grid first posts a changed record and may be refused. Opening the data set is left to the
 * tests, so columns can be set before it.
 */
#include "MemoryDataSet.h"

#include "dataset/DBGrid.h"
#include "dataset/DataSetModel.h"
#include "dataset/DataSource.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using dataset::DataSet;
using dataset::DBGrid;
using dataset::DBGridColumn;
using namespace Qt::StringLiterals;

class TstDBGrid : public QObject {
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the grid goes before its source, the source
    // before the data set and the data set before the table it works on.
    MemoryTable m_table;
    std::unique_ptr<MemoryDataSet> m_ds;
    std::unique_ptr<dataset::DataSource> m_source;
    std::unique_ptr<DBGrid> m_grid;

    void build(const QStringList &names)
    {
        // Tests that need other records build again after init(), so the old grid must let go of
        // the source before that is replaced.
        m_grid.reset();
        m_table = peopleTable(names);
        m_ds = std::make_unique<MemoryDataSet>(m_table);
        // The calculated field is the only one added by hand. It follows the four stored columns,
        // so Upper is model column 4 as long as no test sets or moves columns.
        m_ds->addCalculatedField(u"Upper"_s, engine::FieldType::Alpha, 10);
        m_ds->handlers.calcFields = [](DataSet &ds) {
            ds.fieldByName(u"Upper"_s).setValue(ds.fieldByName(u"Name"_s).asString().toUpper());
        };
        m_source = std::make_unique<dataset::DataSource>();
        m_source->setDataSet(m_ds.get());
        m_grid = std::make_unique<DBGrid>();
        m_grid->setDataSource(m_source.get());
        // A fixed size bounds the number of visible rows, on which the read limits in
        // showsManyRecordsOnDemand() depend.
        m_grid->resize(500, 300);
    }

    // Reads the display text through the model, as a view does. An index out of range gives an
    // empty string and no error, so a wrong row number shows up as a failed comparison.
    [[nodiscard]] QString cell(int row, int column) const
    {
        return m_grid->model()->index(row, column).data().toString();
    }
    [[nodiscard]] QString name() const { return m_ds->fieldByName(u"Name"_s).asString(); }

private slots:
    // The names are already in alphabetical order, so sorting by Name later on does not rearrange
    // them by itself.
    void init() { build({u"Berg"_s, u"Dorn"_s, u"Fink"_s, u"Haas"_s}); }
    void cleanup()
    {
        m_grid.reset();
        m_source.reset();
        m_ds.reset();
    }

    // The model stays consistent (rows, columns, begin/end pairs, data) through every kind of
    // change the data set makes.
    void modelStaysConsistent()
    {
        // Sorting by Name lets a post move the record to another row, the hardest case for the
        // model.
        m_table.sortColumn = 1;
        // The tester listens to the model's signals and checks its state at each of them, so it
        // has to exist before open() to cover the opening as well.
        QAbstractItemModelTester tester(m_grid->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The arguments of both signals are parent, first row and last row; the checks below
        // therefore read the row from position 1.
        QSignalSpy inserted(m_grid->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(m_grid->model(), &QAbstractItemModel::rowsRemoved);
        m_ds->open();
        QCOMPARE(m_grid->model()->rowCount(), 4);
        QCOMPARE(m_grid->model()->columnCount(), 5);
        m_ds->next();
        m_ds->edit();
        m_ds->fieldByName(u"Name"_s).setValue(u"Zorn"_s);
        QCOMPARE(cell(1, 4), u"ZORN"_s); // the edit buffer is shown at once
        m_ds->post();                    // the record moves to the end
        QCOMPARE(cell(3, 1), u"Zorn"_s);
        QCOMPARE(cell(1, 1), u"Fink"_s);
        // Berg, Dorn, Fink, Haas becomes Berg, Fink, Haas, Zorn. The model announces this as one
        // removal at row 1 and one insertion at row 3, the latter counted after the removal.
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 1);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 3);

        m_ds->moveTo(1);
        // The new record takes the current position, row 1, and pushes Fink down to row 2. It
        // counts as a row before it is posted.
        m_ds->insert();
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(inserted.at(1).at(1).toInt(), 1);
        QCOMPARE(m_grid->model()->rowCount(), 5);
        m_ds->fieldByName(u"Name"_s).setValue(u"Abel"_s);
        m_ds->post(); // moves from 1 to 0
        QCOMPARE(cell(0, 1), u"Abel"_s);
        QCOMPARE(m_grid->currentIndex().row(), 0);

        // A cancelled insert must take its row out of the model again.
        m_ds->insert();
        m_ds->cancel();
        QCOMPARE(m_grid->model()->rowCount(), 5);
        // The last of five rows is removed, so there is no following record and the cursor falls
        // back to row 3.
        m_ds->last();
        m_ds->remove();
        QCOMPARE(m_grid->model()->rowCount(), 4);
        QCOMPARE(m_grid->currentIndex().row(), 3);

        // Of Abel, Berg, Fink and Haas the pattern leaves Fink.
        m_ds->setFilter(u"Name=F*"_s);
        m_ds->setFiltered(true);
        QCOMPARE(m_grid->model()->rowCount(), 1);
        m_ds->setFiltered(false);
        // The model hears nothing of the single steps while controls are disabled and has to catch
        // up in enableControls(), including the lost row.
        m_ds->disableControls();
        m_ds->first();
        m_ds->remove();
        m_ds->enableControls();
        QCOMPARE(m_grid->model()->rowCount(), 3);
        m_grid->dataSetModel()->moveColumn(0, 4);
        QCOMPARE(m_grid->columns().at(4).fieldName, u"Nr"_s);
        m_ds->close();
        QCOMPARE(m_grid->model()->rowCount(), 0);
        QCOMPARE(m_grid->model()->columnCount(), 5); // moved columns stay as the user left them
        m_ds->open();
        QCOMPARE(m_grid->model()->rowCount(), 3);
    }

    // Cells are fetched as they are shown: 100 000 records, a screenful read.
    void showsManyRecordsOnDemand()
    {
        QStringList names;
        // Zero-padded to six digits, from N000000 to N099999, so all names have the same length.
        for (int i = 0; i < 100000; ++i)
            names << u"N%1"_s.arg(i, 6, 10, QChar(u'0'));
        build(names);
        m_ds->open();
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        QCOMPARE(m_grid->model()->rowCount(), 100000);
        // Some reads prove that cells were really painted, and the upper limit proves that opening
        // did not run through the table.
        QVERIFY2(m_table.reads > 0 && m_table.reads < 200, qPrintable(QString::number(m_table.reads)));
        QCOMPARE(m_grid->currentIndex().row(), 0);

        // Restarts the count so that the second limit covers just the jump to the end and the
        // repaint there.
        m_table.reads = 0;
        m_ds->last();
        // Scrolling and repainting may wait in the event queue, so it is worked off before the
        // reads are counted.
        QCoreApplication::processEvents();
        QCOMPARE(m_grid->currentIndex().row(), 99999);
        QVERIFY(m_grid->verticalScrollBar()->value() > 0);
        QVERIFY2(m_table.reads < 200, qPrintable(QString::number(m_table.reads)));
        QCOMPARE(m_grid->verticalHeader()->count(), 100000);
        QCOMPARE(m_grid->model()->headerData(99999, Qt::Vertical).toString(), u"▶"_s);
    }

    void gridAndDataSetFollowEachOther()
    {
        m_ds->open();
        // First the grid leads and the data set follows, then the other way round. One selected
        // row at the end shows that the old selection was replaced, not extended.
        m_grid->setCurrentIndex(m_grid->model()->index(2, 1));
        QCOMPARE(m_ds->recNo(), 2);
        m_ds->moveTo(1);
        QCOMPARE(m_grid->currentIndex().row(), 1);
        QCOMPARE(m_grid->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(m_grid->selectionModel()->selectedRows().at(0).row(), 1);

        // A click that would leave a changed record goes through the implicit post; a refused
        // post keeps the data set and puts the selection back.
        m_ds->edit();
        m_ds->fieldByName(u"Name"_s).setValue(u"Xaver"_s);
        QCOMPARE(m_grid->model()->headerData(1, Qt::Vertical).toString(), u"I"_s);
        m_ds->handlers.beforePost = [](DataSet &) { throw dataset::Abort(); };
        // The grid asks for row 3, the data set tries to post row 1 and is refused, so the grid
        // has to return to row 1.
        m_grid->setCurrentIndex(m_grid->model()->index(3, 1));
        QCOMPARE(m_ds->recNo(), 1);
        QCOMPARE(m_ds->state(), DataSet::State::Edit);
        QCOMPARE(m_grid->currentIndex().row(), 1);

        m_ds->handlers.beforePost = nullptr;
        m_table.sortColumn = 1; // the post moves "Xaver" behind "Haas": the click still means Haas
        m_grid->setCurrentIndex(m_grid->model()->index(3, 1));
        // At the click the rows are Berg, Xaver, Fink, Haas. The post makes them Berg, Fink, Haas,
        // Xaver, so Haas is now in row 2 and going to row 3 by number would land on Xaver.
        QCOMPARE(name(), u"Haas"_s);
        QCOMPARE(m_grid->currentIndex().row(), m_ds->recNo());
    }

    void engineErrorsGoToTheReporter()
    {
        QStringList reported;
        m_source->setErrorReporter([&](const QString &message) { reported << message; });
        m_ds->open();
        m_ds->edit();
        m_ds->fieldByName(u"Name"_s).setValue(u"Xaver"_s);
        m_table.failWrites = 1;
        // Unlike an Abort, a failed write is reported, and exactly once although the selection is
        // set back afterwards. The exception must not escape from setCurrentIndex().
        m_grid->setCurrentIndex(m_grid->model()->index(2, 1));
        QCOMPARE(reported, QStringList{u"write refused"_s});
        QCOMPARE(m_ds->recNo(), 0);
        QCOMPARE(m_grid->currentIndex().row(), 0);
    }

    void columns()
    {
        DBGridColumn hidden{u"Nr"_s, u"Adresse"_s, Qt::AlignCenter};
        hidden.visible = false;
        DBGridColumn name{u"Name"_s};
        name.width = 80;
        name.color = QColor(0x80, 0xFF, 0xFF);
        DBGridColumn born{u"born"_s, u"Geburtstag"_s, Qt::AlignRight};
        // The list decides order and number of columns. A hidden column and one without a matching
        // field both count, so model column numbers equal positions in this list.
        m_grid->setColumns({hidden, name, born, DBGridColumn{u"Upper"_s}, DBGridColumn{u"Missing"_s}});
        m_ds->open();
        auto *model = m_grid->model();
        QCOMPARE(model->columnCount(), 5);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), u"Adresse"_s);
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), u"Name"_s);
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), u"Geburtstag"_s);
        QVERIFY(m_grid->isColumnHidden(0));
        QCOMPARE(m_grid->columnWidth(1), 80);
        // The column's horizontal alignment is combined with vertical centring; a column that
        // names none is aligned left.
        QCOMPARE(model->index(0, 0).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignCenter | Qt::AlignVCenter));
        QCOMPARE(model->index(0, 1).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignLeft | Qt::AlignVCenter));
        QCOMPARE(model->index(0, 1).data(Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(0x80, 0xFF, 0xFF));
        // No colour means an invalid value, not white, so that the view paints its own background.
        QVERIFY(!model->index(0, 2).data(Qt::BackgroundRole).isValid());
        QCOMPARE(cell(0, 2), u"03.01.1980"_s);
        QCOMPARE(cell(1, 3), u"DORN"_s);
        QCOMPARE(cell(1, 4), QString()); // a column without field stays empty
        QVERIFY(!(model->flags(model->index(0, 1)) & Qt::ItemIsEditable));

        m_grid->setColumnColor(2, Qt::yellow);
        QCOMPARE(model->index(3, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
        QFont font(u"Sans"_s, 8);
        m_grid->setTitleFont(font);
        m_grid->setTitleColors(Qt::darkRed, Qt::lightGray);
        QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>(), font);
        QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
                 QColor(Qt::darkRed));

        // Widths, colours and visibility survive reopening (the sort commands reopen).
        m_grid->setColumnWidth(2, 123);
        m_ds->close();
        m_ds->open();
        QCOMPARE(m_grid->columnWidth(2), 123);
        QVERIFY(m_grid->isColumnHidden(0));
        QCOMPARE(model->index(0, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
    }

    // What the grid paints: the current row in the highlight colour, a column's own colour
    // behind its cells, the text, and a long text cut off at its cell's edge instead of running
    // into the neighbouring (empty) cell.
    void paintsCells()
    {
        // Row 1 gets a name of ten wide letters, far too long for the 30 pixels its column is
        // given below.
        build({u"Berg"_s, u"WWWWWWWWWW"_s, u"Fink"_s});
        DBGridColumn name{u"Name"_s};
        name.width = 30;
        name.color = QColor(0x80, 0xFF, 0xFF);
        DBGridColumn empty{u"Note"_s};
        empty.width = 80;
        m_grid->setColumns({name, empty});
        m_ds->open();
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        const QImage image = m_grid->viewport()->grab().toImage();
        const auto rectOf = [this](int row, int column) {
            return m_grid->visualRect(m_grid->model()->index(row, column));
        };
        const QColor highlight = m_grid->palette().color(QPalette::Active, QPalette::Highlight);
        // Row 0 is current after opening. The pixel is taken from the empty cell a little inside
        // its corner, away from text and grid lines.
        QCOMPARE(image.pixelColor(rectOf(0, 1).topLeft() + QPoint(2, 2)), highlight);
        QCOMPARE(image.pixelColor(rectOf(2, 0).topLeft() + QPoint(1, 1)), QColor(0x80, 0xFF, 0xFF));

        // Counts pixels that differ from the background, leaving out the outermost line on every
        // side so that grid lines are not taken for text. With top 40 and height 20, bottom() is
        // 59 and y runs from 41 to 58.
        const auto inkIn = [&image](const QRect &rect, const QColor &background) {
            int ink = 0;
            for (int y = rect.top() + 1; y < rect.bottom(); ++y)
                for (int x = rect.left() + 1; x < rect.right(); ++x)
                    ink += image.pixelColor(x, y) != background;
            return ink;
        };
        // Row 1 is not current; in the highlighted row the background itself would count as ink.
        QVERIFY(inkIn(rectOf(1, 0), QColor(0x80, 0xFF, 0xFF)) > 0); // the long name is drawn ...
        const QColor base = m_grid->palette().color(QPalette::Active, QPalette::Base);
        QCOMPARE(inkIn(rectOf(1, 1), base), 0); // ... and stops at its cell
    }

    // A column with a font of its own offers it to views and is drawn in it: the same text
    // in bold leaves more ink than in the grid's font.
    void paintsTheColumnFont()
    {
        DBGridColumn plain{u"Name"_s};
        plain.width = 120;
        // Copying the column keeps field and width equal, so a difference in ink can come from the
        // font alone.
        DBGridColumn bold = plain;
        QFont boldFont = m_grid->font();
        boldFont.setBold(true);
        bold.font = boldFont;
        m_grid->setColumns({plain, bold});
        m_ds->open();
        // Without a font of its own a column returns an invalid value, and the view falls back to
        // the grid's font.
        QVERIFY(!m_grid->model()->index(1, 0).data(Qt::FontRole).isValid());
        QCOMPARE(m_grid->model()->index(1, 1).data(Qt::FontRole).value<QFont>(), boldFont);
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        const QImage image = m_grid->viewport()->grab().toImage();
        const QColor base = m_grid->palette().color(QPalette::Active, QPalette::Base);
        const auto inkIn = [&](int column) {
            const QRect rect = m_grid->visualRect(m_grid->model()->index(1, column));
            int ink = 0;
            for (int y = rect.top() + 1; y < rect.bottom(); ++y)
                for (int x = rect.left() + 1; x < rect.right(); ++x)
                    ink += image.pixelColor(x, y) != base;
            return ink;
        };
        // Rules out that the comparison below succeeds against a blank cell.
        QVERIFY(inkIn(0) > 0);
        QVERIFY2(inkIn(1) > inkIn(0), qPrintable(u"%1 vs %2"_s.arg(inkIn(1)).arg(inkIn(0))));
    }

    // Dragging a column moves it in columns(); positions and widths follow.
    void draggedColumnMoves()
    {
        m_grid->setColumns({DBGridColumn{u"Nr"_s}, DBGridColumn{u"Name"_s}, DBGridColumn{u"Born"_s}});
        m_ds->open();
        m_grid->setColumnWidth(1, 77);
        QSignalSpy moved(m_grid.get(), &DBGrid::columnMoved);
        m_grid->horizontalHeader()->moveSection(1, 2); // what a drag does
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.at(0).at(0).toInt(), 1);
        QCOMPARE(moved.at(0).at(1).toInt(), 2);
        // Nr, Name, Born has become Nr, Born, Name in the column list itself.
        QCOMPARE(m_grid->columns().at(2).fieldName, u"Name"_s);
        QCOMPARE(m_grid->columns().at(1).fieldName, u"Born"_s);
        // The header's own reordering has to be taken back once the column has moved in the model,
        // or the move would show twice.
        QCOMPARE(m_grid->horizontalHeader()->visualIndex(2), 2); // no visual remapping left over
        QCOMPARE(m_grid->columnWidth(2), 77);
        QCOMPARE(cell(0, 2), u"Berg"_s);
    }

    // Leaving the grid drops a new record nobody changed; a changed one stays.
    void leavingDropsAnUnchangedNewRecord()
    {
        QWidget window;
        m_grid->setParent(&window);
        // The window would delete the grid as its child, and m_grid would delete it again.
        // Declared after the window, the guard runs before the window's destructor, also when a
        // check returns early.
        const auto release = qScopeGuard([this] { m_grid->setParent(nullptr); }); // the test owns it
        auto *other = new QLineEdit(&window);
        m_ds->open();
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        m_grid->setFocus();
        m_ds->insert();
        other->setFocus();
        QCOMPARE(m_ds->state(), DataSet::State::Browse);
        // The empty record is gone again, leaving the original four.
        QCOMPARE(m_ds->recordCount(), 4);

        m_grid->setFocus();
        m_ds->insert();
        m_ds->fieldByName(u"Name"_s).setValue(u"Neu"_s);
        other->setFocus();
        QCOMPARE(m_ds->state(), DataSet::State::Insert);

        // Ends the insert kept above, so the last case starts from browse mode.
        m_ds->cancel();
        // With the option off even an untouched new record survives the loss of focus.
        m_grid->setCancelOnExit(false);
        m_grid->setFocus();
        m_ds->insert();
        other->setFocus();
        QCOMPARE(m_ds->state(), DataSet::State::Insert);
    }

    void signalsForTitleClickEnterAndDoubleClick()
    {
        m_grid->setColumns({DBGridColumn{u"Nr"_s}, DBGridColumn{u"Name"_s}});
        m_ds->open();
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        QSignalSpy title(m_grid.get(), &DBGrid::titleClicked);
        QSignalSpy enter(m_grid.get(), &DBGrid::enterPressed);
        QSignalSpy doubleClick(m_grid.get(), &DBGrid::doubleClicked);
        QSignalSpy column(m_grid.get(), &DBGrid::columnEntered);
        QHeaderView *header = m_grid->horizontalHeader();
        // Section positions are relative to the header's viewport, so the click goes there and not
        // to the header itself.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        QCOMPARE(title.size(), 1);
        QCOMPARE(title.at(0).at(0).toInt(), 1);
        QCOMPARE(m_ds->recNo(), 0); // a title click does not move the record

        const QRect rect = m_grid->visualRect(m_grid->model()->index(2, 1));
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, rect.center());
        // The single click before it has already moved the data set to record 2; the double click
        // adds its signal without moving further.
        QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(doubleClick.size(), 1);
        QCOMPARE(m_ds->recNo(), 2);
        // Return and the keypad's Enter are different key codes and both must give the signal,
        // without moving to the next record as Qt item views may do.
        QTest::keyClick(m_grid.get(), Qt::Key_Return);
        QTest::keyClick(m_grid.get(), Qt::Key_Enter);
        QCOMPARE(enter.size(), 2);
        QCOMPARE(m_ds->recNo(), 2);
        QCOMPARE(column.size(), 1); // the click went from column 0 to column 1
        // Changing the column by keyboard is signalled like a click, with the new column as
        // argument; Down below changes the record instead.
        QTest::keyClick(m_grid.get(), Qt::Key_Left);
        QCOMPARE(column.size(), 2);
        QCOMPARE(column.at(1).at(0).toInt(), 0);
        QTest::keyClick(m_grid.get(), Qt::Key_Down);
        QCOMPARE(m_ds->recNo(), 3);
        // F2 is the usual edit key of Qt's item views; here cells lack the editable flag, so no
        // line edit may appear in the grid.
        QTest::keyClick(m_grid.get(), Qt::Key_F2); // no editor opens
        QVERIFY(m_grid->findChildren<QLineEdit *>().isEmpty());
    }
};

// This defines a main() of its own, so the two test sources have to be linked into separate
// programs.
QTEST_MAIN(TstDBGrid)
#include "tst_dbgrid.moc"
