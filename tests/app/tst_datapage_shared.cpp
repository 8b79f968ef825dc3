// Two copies of the program on one data folder: this test's window (A) and a peer process (B,
// datapage_peer) with the real window of its own. Edits of one record are refused while the
// other user edits it, no edit is lost or lands on another record, a killed holder leaves no
// lock, the program's own data sets do not block each other, each window picks up the other's
// changes while idle, and a burst of posts from two processes keeps every one of them.

#include "app/DataPageFixture.h"
#include "dataset/DBEdit.h"
#include "dataset/DataSource.h"
#include "engine/TableCheck.h"
#include "support/LockIgnoringFileSystem.h"

#include <QProcess>
#include <QScrollBar>

#include <map>

using platform::PromptAnswer;
using Button = dataset::DBNavigator::Button;

namespace {

const QString kPeer = QStringLiteral(DATAPAGE_PEER);
const QString kDbTool = QStringLiteral(TERMELLO_DB);
const QString kLocked = u"Der Datensatz wird gerade von einem anderen Benutzer bearbeitet."_s;
const QString kDeleted = u"Der Datensatz wurde inzwischen von einem anderen Benutzer gelöscht."_s;
// The first lines of the data page's messages for a refused edit and a refused post.
const QString kNoEdit = u"Der Datensatz kann nicht bearbeitet werden.\r\r"_s;
const QString kNoPost = u"Der Datensatz kann nicht gespeichert werden.\r\r"_s;
// Longer than the idle check's interval plus a reload; polled in short steps.
constexpr int kPickUpMs = 3000;

// The other copy of the program: one command line in, one answer line out.
class PeerWindow {
public:
    explicit PeerWindow(const QString &folder)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(kPeer, {folder});
        m_greeting = line(60000);
    }
    ~PeerWindow()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("quit\n");
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    [[nodiscard]] const QString &greeting() const { return m_greeting; }
    QString ask(const QString &command, int timeoutMs = 30000)
    {
        send(command);
        return answer(timeoutMs);
    }
    void send(const QString &command) { m_process.write((command + u'\n').toUtf8()); }
    QString answer(int timeoutMs = 30000) { return line(timeoutMs); }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QString line(int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1))) &&
                deadline.hasExpired())
                return u"<no answer>"_s;
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    QProcess m_process;
    QString m_greeting;
};

// Addresses 1 to n, with a place and street that name their number.
QList<FixturePerson> numberedPeople(int n)
{
    QList<FixturePerson> people;
    for (int i = 1; i <= n; ++i) {
        FixturePerson p{u"Name%1"_s.arg(i, 4, 10, QChar(u'0')), u"Vor%1"_s.arg(i),
                        QDate(1970, 1 + i % 12, 1 + i % 28)};
        p.ort = u"Ort%1"_s.arg(i);
        people << p;
    }
    return people;
}

// The stored records by number.
std::map<qint64, engine::Record> storedRecords(const QString &folder)
{
    auto table = engine::Table::open(tools::kxAdressenPath(folder));
    std::map<qint64, engine::Record> records;
    for (const qint64 id : table->recordIds())
        records[id] = table->read(id);
    return records;
}

QString textOf(const engine::Value &value)
{
    return std::holds_alternative<QString>(value) ? std::get<QString>(value) : QString();
}

} // namespace

class TstDataPageShared : public QObject {
    Q_OBJECT

private:
    // Window A on n numbered addresses; failures the data page reports go to the fake prompts.
    struct Setup {
        explicit Setup(int addresses = 20)
        {
            f.createAddressTable(numberedPeople(addresses));
            page = std::make_unique<Page>(f);
        }
        [[nodiscard]] QString folder() const { return f.dataFolder(); }
        [[nodiscard]] dataset::DBEdit *edit(const QString &field) const
        {
            for (dataset::DBEdit *e : page->w->findChildren<dataset::DBEdit *>()) {
                if (e->dataField().compare(field, Qt::CaseInsensitive) == 0)
                    return e;
            }
            return nullptr;
        }
        // Key by key into the field's edit, replacing its text or not; a refusal ends the typing
        // (a message box would take the following keys).
        void type(const QString &field, const QString &text, bool replace = false) const
        {
            dataset::DBEdit *e = edit(field);
            e->setFocus();
            if (replace)
                e->selectAll();
            const qsizetype shown = f.prompts.messages().size();
            for (const QChar c : text) {
                QTest::keyClicks(e, QString(c));
                if (f.prompts.messages().size() > shown)
                    return;
            }
        }
        void go(qint64 nr) const { QVERIFY(page->table->locate(u"NR"_s, nr)); }
        [[nodiscard]] QString lastMessage() const
        {
            const auto messages = f.prompts.messages();
            return messages.isEmpty() ? QString() : messages.back().text;
        }

        MainWindowFixture f;
        std::unique_ptr<Page> page;
    };

private slots:
    // B edits record 15 without posting; A's edit of it is refused at once, A's record stays
    // as it is; after B's post A sees B's change and its own post keeps it.
    void editOfARecordTheOtherEditsIsRefused()
    {
        Setup a;
        PeerWindow b(a.folder());
        QCOMPARE(b.greeting(), u"ready"_s);
        QCOMPARE(b.ask(u"goto 15"_s), u"ok"_s);
        QCOMPARE(b.ask(u"type Vorname Bernd"_s), u"ok"_s);
        QCOMPARE(b.ask(u"state"_s), u"Edit"_s);

        a.go(15);
        a.type(u"Ort"_s, u"B"_s);
        QCOMPARE(a.lastMessage(), kNoEdit + kLocked);
        QCOMPARE(a.page->table->state(), dataset::DataSet::State::Browse);
        QCOMPARE(a.page->current("Ort"), u"Ort15"_s);

        QCOMPARE(b.ask(u"post"_s), u"ok"_s);
        QTRY_COMPARE_WITH_TIMEOUT(a.page->current("Vorname"), u"Bernd"_s, kPickUpMs);
        const qsizetype shown = a.f.prompts.messages().size();
        a.type(u"Ort"_s, u"Bonn"_s, true);
        a.page->navigator->click(Button::Post);
        QCOMPARE(a.f.prompts.messages().size(), shown);
        const engine::Record stored = storedRecords(a.folder())[15];
        QCOMPARE(textOf(stored[tools::ColVorname]), u"Bernd"_s);
        QCOMPARE(textOf(stored[tools::ColOrt]), u"Bonn"_s);
        QDeadlineTimer deadline(kPickUpMs);
        while (b.ask(u"show Ort"_s) != u"Bonn"_s && !deadline.hasExpired())
            QTest::qWait(100);
        QCOMPARE(b.ask(u"show Ort"_s), u"Bonn"_s);
    }

    // A program without record locks changes the record while A edits it: A's post is refused,
    // A sees the other's values and its own input in the message; nothing is overwritten.
    void postOfARecordChangedMeanwhileIsRefused()
    {
        Setup a;
        a.go(15);
        a.type(u"Ort"_s, u"Aachen"_s, true);
        LockIgnoringFileSystem careless;
        {
            auto other = engine::Table::open(careless, tools::kxAdressenPath(a.folder()));
            engine::Record r = other->read(15);
            r[tools::ColVorname] = u"Zora"_s;
            other->update(15, r);
        }
        a.page->navigator->click(Button::Post);
        QVERIFY2(a.lastMessage().startsWith(
                     kNoPost + u"Der Datensatz wurde inzwischen von einem anderen Benutzer geändert."_s),
                 qPrintable(a.lastMessage()));
        QVERIFY2(a.lastMessage().contains(u"Ort: Aachen"_s), qPrintable(a.lastMessage()));
        QCOMPARE(a.page->current("Vorname"), u"Zora"_s);
        QCOMPARE(a.page->current("Ort"), u"Ort15"_s);
        const engine::Record stored = storedRecords(a.folder())[15];
        QCOMPARE(textOf(stored[tools::ColVorname]), u"Zora"_s);
        QCOMPARE(textOf(stored[tools::ColOrt]), u"Ort15"_s);
    }

    // A deletes record 14 while B shows it: B's edit is refused and B moves to a neighbour
    // showing one whole record; an edit B holds when a program without locks deletes the record
    // fails at post. No other record is ever written.
    void deletedRecordIsNotReplacedByAnother()
    {
        Setup a;
        const auto before = storedRecords(a.folder());
        PeerWindow b(a.folder());
        QCOMPARE(b.greeting(), u"ready"_s);
        // B looks at record 14 before its idle check could notice the deletion.
        QCOMPARE(b.ask(u"idle off"_s), u"ok"_s);
        QCOMPARE(b.ask(u"goto 14"_s), u"ok"_s);
        a.go(14);
        a.f.prompts.answer(PromptAnswer::Ok);
        a.page->navigator->click(Button::Delete);
        QCOMPARE(b.ask(u"type Ort Neustadt"_s), u"refused "_s + kNoEdit + kDeleted);
        QCOMPARE(b.ask(u"state"_s), u"Browse"_s);
        const qint64 shownNr = b.ask(u"nr"_s).toLongLong();
        QVERIFY(shownNr != 14);
        QCOMPARE(b.ask(u"show Nachname"_s), textOf(before.at(shownNr)[tools::ColNachname]));
        QCOMPARE(b.ask(u"show Ort"_s), textOf(before.at(shownNr)[tools::ColOrt]));

        QCOMPARE(b.ask(u"goto 13"_s), u"ok"_s);
        QCOMPARE(b.ask(u"type Ort Neustadt"_s), u"ok"_s);
        a.go(13);
        a.f.prompts.answer(PromptAnswer::Ok);
        a.page->navigator->click(Button::Delete);
        QCOMPARE(a.lastMessage(), u"Der Datensatz kann nicht gelöscht werden.\r\r"_s + kLocked);
        QCOMPARE(a.page->current("Nachname"), u"Name0013"_s);
        LockIgnoringFileSystem careless;
        engine::Table::open(careless, tools::kxAdressenPath(a.folder()))->remove(13);
        QCOMPARE(b.ask(u"post"_s), u"refused "_s + kNoPost + kDeleted);
        QCOMPARE(b.ask(u"state"_s), u"Browse"_s);

        auto after = before;
        after.erase(13);
        after.erase(14);
        QCOMPARE(storedRecords(a.folder()), after);
    }

    // B adds an address with today's birthday: A's data page, status bar and overview follow
    // while A is idle, staying on A's record and at the grid's scroll position.
    void changesOfTheOtherAppearWhileIdle()
    {
        Setup a(60);
        a.go(40);
        QCoreApplication::processEvents();
        const int scrolled = a.page->grid->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        auto *today = a.page->w->findChild<dataset::QueryDataSet *>(u"QGeb1"_s);
        const qint64 todayBefore = today->recordCount();
        QCOMPARE(a.page->panel(0), u" Datenverwaltung:  60  Adressen"_s);

        PeerWindow b(a.folder());
        QCOMPARE(b.greeting(), u"ready"_s);
        QCOMPARE(b.ask(u"insert Zander 13.12.1990"_s), u"ok"_s);
        QCOMPARE(b.ask(u"count"_s), u"Datenverwaltung:  61  Adressen"_s); // answers come trimmed

        QTRY_COMPARE_WITH_TIMEOUT(a.page->panel(0), u" Datenverwaltung:  61  Adressen"_s, kPickUpMs);
        QCOMPARE(a.page->table->recordCount(), 61);
        QCOMPARE(a.page->current("NR"), u"40"_s);
        QCOMPARE(a.page->grid->verticalScrollBar()->value(), scrolled);
        QTRY_COMPARE_WITH_TIMEOUT(today->recordCount(), todayBefore + 1, kPickUpMs);
    }

    void killedLockHolderLeavesNoLock()
    {
        Setup a;
        {
            PeerWindow b(a.folder());
            QCOMPARE(b.greeting(), u"ready"_s);
            QCOMPARE(b.ask(u"goto 5"_s), u"ok"_s);
            QCOMPARE(b.ask(u"type Ort Q"_s), u"ok"_s);
            a.go(5);
            a.type(u"Ort"_s, u"Z"_s);
            QCOMPARE(a.lastMessage(), kNoEdit + kLocked);
            b.kill();
        }
        const qsizetype shown = a.f.prompts.messages().size();
        a.type(u"Ort"_s, u"Z"_s);
        QCOMPARE(a.f.prompts.messages().size(), shown);
        QCOMPARE(a.page->table->state(), dataset::DataSet::State::Edit);
        a.page->navigator->click(Button::Post);
        QCOMPARE(textOf(storedRecords(a.folder())[5][tools::ColOrt]), u"Ort5Z"_s);
    }

    // TMain and QMain of one window edit the same record without blocking each other; the
    // other process stays locked out until the last of them lets go.
    void ownDataSetsDoNotBlockEachOther()
    {
        Setup a;
        PeerWindow b(a.folder());
        QCOMPARE(b.greeting(), u"ready"_s);
        // B still shows the record as it was; its edit reads A's post and B's key goes after it.
        QCOMPARE(b.ask(u"idle off"_s), u"ok"_s);
        a.go(3);
        a.type(u"Ort"_s, u"X"_s);
        QVERIFY(a.page->query->locate(u"NR"_s, qint64(3)));
        a.page->query->edit();
        QCOMPARE(a.page->query->state(), dataset::DataSet::State::Edit);
        QVERIFY(a.f.prompts.messages().isEmpty());
        QCOMPARE(b.ask(u"goto 3"_s), u"ok"_s);
        QCOMPARE(b.ask(u"type Ort Y"_s), u"refused "_s + kNoEdit + kLocked);
        a.page->query->cancel();
        QCOMPARE(b.ask(u"type Ort Y"_s), u"refused "_s + kNoEdit + kLocked);
        a.page->navigator->click(Button::Post);
        QVERIFY(a.f.prompts.messages().isEmpty());
        QCOMPARE(b.ask(u"type Ort Y"_s), u"ok"_s);
        QCOMPARE(b.ask(u"post"_s), u"ok"_s);
        QCOMPARE(textOf(storedRecords(a.folder())[3][tools::ColOrt]), u"Ort3XY"_s);
    }

    // Replacing the table files needs it to themselves: refused while the other copy has the
    // table open, possible once it has closed.
    void exclusiveActionsWaitForTheOther()
    {
        Setup a;
        {
            PeerWindow b(a.folder());
            QCOMPARE(b.greeting(), u"ready"_s);
            a.page->w->CloseAddressData();
            QVERIFY(!a.page->w->CanOpenExclusive());
            QVERIFY2(a.lastMessage().startsWith(u"Die Datenbank kann für diese Bearbeitung"_s),
                     qPrintable(a.lastMessage()));
        }
        const qsizetype shown = a.f.prompts.messages().size();
        QVERIFY(a.page->w->CanOpenExclusive());
        QCOMPARE(a.f.prompts.messages().size(), shown);
    }

    // Two processes post 1 000 times each, each on records of its own, at the same time: all
    // 2 000 changes are stored and the table checks clean.
    void burstOfPostsFromTwoProcesses()
    {
        MainWindowFixture f;
        f.createAddressTable(numberedPeople(2000));
        PeerWindow p(f.dataFolder());
        PeerWindow q(f.dataFolder());
        QCOMPARE(p.greeting(), u"ready"_s);
        QCOMPARE(q.greeting(), u"ready"_s);
        p.send(u"burst 1 1000 P"_s);
        q.send(u"burst 1001 1000 Q"_s);
        QCOMPARE(p.answer(240000), u"ok 0 refused"_s);
        QCOMPARE(q.answer(240000), u"ok 0 refused"_s);
        const auto stored = storedRecords(f.dataFolder());
        QCOMPARE(stored.size(), size_t(2000));
        for (const auto &[nr, record] : stored)
            QCOMPARE(textOf(record[tools::ColOrt]), u"%1 %2"_s.arg(nr <= 1000 ? u"P"_s : u"Q"_s).arg(nr));
        QProcess check;
        check.start(kDbTool, {u"check"_s, f.dataFolder()});
        QVERIFY(check.waitForFinished(60000));
        QCOMPARE(check.exitCode(), 0);
        QVERIFY(QString::fromUtf8(check.readAllStandardOutput()).trimmed().endsWith(u": OK"_s));
    }
};

QTEST_MAIN(TstDataPageShared)
#include "tst_datapage_shared.moc"
