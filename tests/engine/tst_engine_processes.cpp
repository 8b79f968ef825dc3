// Tables shared between processes: a writer killed with SIGKILL at random moments never loses a
// write that had returned and never leaves a half-written record; exclusive opening against
// another process; changes of one process seen by the other at its next access; record locks
// that the other process sees, that die with their holder and that the table objects of one
// process share; writes that refuse a record changed since it was read.

#include "EngineTestSupport.h"

#include "engine/Error.h"
#include "engine/PosixFileSystem.h"
#include "engine/RecordLocks.h"
#include "engine/Table.h"
#include "engine/TableCheck.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <optional>

using namespace engine;
using namespace enginetest;

namespace {

// Pits this process against a second one over the same table. The helper program named by
// ENGINE_PEER runs in two ways: `serve`, wrapped by Peer, answers one line per command so that
// both sides take turns, while `burst` writes unattended until it is killed and its output is the
// log of what it did. The table tests share one path in one temporary directory, so each begins
// with freshTable(). Refusals are checked by error category, by message text or just by exception
// type.
const QString kPeer = QStringLiteral(ENGINE_PEER);

// The serving peer: one command line in, one answer line out.
class Peer {
public:
    // Blocks until the process has printed its first line, so the peer's attempt to open the table
    // is decided when the constructor returns. Without this wait, an open or a write on this side
    // could race the peer's opening.
    Peer(const QString &table, const QString &mode)
    {
        m_process.start(kPeer, {QStringLiteral("serve"), table, mode});
        m_first = line();
    }
    // Skips a process that quit() or kill() has already ended. Otherwise it asks politely, falls
    // back to SIGKILL after five seconds and waits again, so that no peer lives on holding the
    // table when the next test wants to remove its files.
    ~Peer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("quit\n");
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    [[nodiscard]] const QString &greeting() const { return m_first; }
    // Each command must yield exactly one answer line. An answer left unread would be taken for
    // the reply to the next command, which is why `quit` does not go through here.
    QString ask(const QString &command)
    {
        m_process.write((command + u'\n').toUtf8());
        return line();
    }
    // Waits for the process to end, not just for the command to be sent, because the caller's next
    // step may need the peer's hold on the table gone. If it is still running after five seconds,
    // the destructor deals with it.
    void quit()
    {
        m_process.write("quit\n");
        m_process.waitForFinished(5000);
    }
    // Ends the process the hard way, as a crash would.
    void kill()
    {
        // On Unix this is SIGKILL, so the peer cannot run any cleanup of its own. The wait below
        // makes sure it is really gone before the caller looks at what it left.
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    // Loops because a read may bring only part of a line. Silence of 15 seconds, or the end of the
    // process, gives a text that no test expects, so the comparison in the test fails and shows it
    // instead of hanging.
    QString line()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(15000))
                return QStringLiteral("<no answer>");
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    QProcess m_process;
    // `open` when the peer got the table, `locked` when it was refused.
    QString m_first;
};

// A write the killed process had announced but not yet reported as done. It may have taken effect
// or not, and verify() accepts both outcomes for this one write.
struct Pending {
    // `I` for insert, `U` for update, `D` for delete.
    QChar op;
    // Stays 0 for an insert: the table assigns the number, and the announcement carries only the
    // tag.
    RecordId id = 0;
    // The new content's tag for an insert or update.
    int tag = 0;
};

// Takes the text from taggedRecord() itself, so the expectation follows that function if its
// wording changes.
QString strasseOf(int tag)
{
    return std::get<QString>(taggedRecord(tag)[Strasse]);
}

// What an action threw; a category of its own when it threw nothing.
struct Refusal {
    // Empty when nothing was thrown, so a comparison with any category fails then.
    std::optional<Error::Category> category;
    QString message;
};

// Catches only engine::Error. Any other exception passes through and fails the test as unexpected.
Refusal refusalOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Error &e) {
        return {e.category(), e.message()};
    }
    return {};
}

// Compared word for word, since it is the text shown to the user. Lock, update and remove must all
// refuse with it.
const QString kLockedText =
    QStringLiteral("Der Datensatz wird gerade von einem anderen Benutzer bearbeitet.");

} // namespace

class TestEngineProcesses : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("KXAdressen.db")); }

    // Removing is refused while another process has the table open, so the tables and peers of the
    // previous test must be closed by now.
    void freshTable()
    {
        Table::removeFiles(path());
        Table::create(path(), addressFields(), 1);
    }

    // Checks the table against the returned writes; settles the one write that was cut off.
    void verify(std::map<RecordId, int> &tags, const std::optional<Pending> &cut, int round)
    {
        // The structure is checked before the content. A failing check returns from verify() only,
        // so the caller has to ask whether the test failed.
        const QStringList problems = checkTable(path());
        QVERIFY2(problems.isEmpty(),
                 qPrintable(QStringLiteral("round %1: %2").arg(round).arg(problems.join(u'\n'))));
        auto t = Table::open(path());
        std::map<RecordId, int> found;
        for (const RecordId id : t->recordIds()) {
            const Record r = t->read(id);
            const QString strasse = std::get<QString>(r[Strasse]);
            // The tag is the number after the last blank: a text ending in ` 12` gives 12.
            // Anything that is not a number gives 0, and the comparison below then exposes it,
            // because the whole text is rebuilt from the tag.
            const int tag = strasse.mid(strasse.lastIndexOf(u' ') + 1).toInt();
            QCOMPARE(strasse, strasseOf(tag));
            QCOMPARE(render(r[Bemerk]), render(taggedRecord(tag)[Bemerk])); // never half a memo
            found[id] = tag;
        }
        // First direction: whatever the returned writes left must be in the table, except where
        // the cut write touched that same record.
        for (const auto &[id, tag] : tags) {
            const bool cutDelete = cut && cut->op == u'D' && cut->id == id;
            const bool cutUpdate = cut && cut->op == u'U' && cut->id == id;
            if (!found.contains(id)) {
                QVERIFY2(cutDelete,
                         qPrintable(QStringLiteral("round %1: record %2 lost").arg(round).arg(id)));
                continue;
            }
            // With tag 12 on record and a cut update to 19, both 12 and 19 pass, because the kill
            // may fall on either side of the write. A 15 fails, and so does 19 when the cut write
            // was aimed at another record.
            QVERIFY2(found[id] == tag || (cutUpdate && found[id] == cut->tag),
                     qPrintable(QStringLiteral("round %1: record %2 has tag %3, expected %4")
                                    .arg(round)
                                    .arg(id)
                                    .arg(found[id])
                                    .arg(tag)));
        }
        // Second direction: a record the log does not know can only come from the cut insert. Its
        // number was never reported, so it is recognised by its tag.
        int extra = 0;
        for (const auto &[id, tag] : found) {
            if (tags.contains(id))
                continue;
            ++extra;
            QVERIFY2(cut && cut->op == u'I' && cut->tag == tag,
                     qPrintable(QStringLiteral("round %1: unexpected record %2").arg(round).arg(id)));
        }
        // Two records carrying the cut insert's tag would each pass the check above, yet one
        // insert can leave only one.
        QVERIFY(extra <= 1);
        // The table's real state becomes the basis of the next round, whichever way the cut write
        // went.
        tags = found;
    }

private slots:
    // When this fails, Qt Test runs none of the other tests, so path() never points into a missing
    // directory.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // All rounds work on the same table, so each writer starts from what the previous kill left
    // behind and damage would add up.
    void killedWriterLosesNothingThatReturned()
    {
        freshTable();
        std::map<RecordId, int> tags;
        int returned = 0;
        for (int round = 1; round <= 24; ++round) {
            QProcess child;
            child.start(kPeer,
                        {QStringLiteral("burst"), path(), QStringLiteral("1000"), QString::number(round)});
            QVERIFY(child.waitForStarted());
            // Waiting for the first output makes the delay below count from when the writer is at
            // work, not from its start-up.
            QVERIFY(child.waitForReadyRead(15000));
            // Spreads the kills between 15 and 364 ms without random numbers: round 1 waits 112
            // ms, round 2 209 ms, round 4 53 ms. No two of the 24 rounds share a delay.
            QTest::qSleep(15 + (round * 97) % 350);
            child.kill();
            QVERIFY(child.waitForFinished(15000));
            // After the loop this holds the last announcement that no report followed.
            std::optional<Pending> cut;
            // A line starting with `>` announces a write before it is done; the other lines report
            // one that returned. Replaying them in order gives the state the table must have.
            for (const QByteArray &raw : child.readAllStandardOutput().split('\n')) {
                const QStringList w = QString::fromUtf8(raw).split(u' ', Qt::SkipEmptyParts);
                if (w.size() < 2)
                    continue;
                const QChar op = w[1][0];
                if (w[0] == QStringLiteral(">")) {
                    // An insert names only its tag, an update its number and then its tag, a
                    // delete its number. value(3) yields an empty string, hence tag 0, where the
                    // fourth word is absent.
                    cut = Pending{op, op == u'I' ? 0 : w[2].toLongLong(),
                                  op == u'I' ? w[2].toInt() : w.value(3).toInt()};
                    continue;
                }
                QVERIFY2(!w[0].startsWith(QStringLiteral("error")), raw.constData());
                cut.reset();
                ++returned;
                // An insert reports its tag before its number, an update its number before its
                // tag: `I 12 7` and `U 7 12` both put tag 12 on record 7.
                if (op == u'I')
                    tags[w[3].toLongLong()] = w[2].toInt();
                else if (op == u'U')
                    tags[w[2].toLongLong()] = w[3].toInt();
                else
                    tags.erase(w[2].toLongLong());
            }
            verify(tags, cut, round);
            // Going on after a failure would compare later rounds with outdated tags.
            if (QTest::currentTestFailed())
                return;
        }
        // Keeps the test from passing with almost nothing written, which would prove nothing about
        // lost writes.
        QVERIFY2(returned > 20, "the writer hardly got to write; kills came too early");
        qInfo("%d writes returned, %zu records left", returned, tags.size());
    }

    void exclusiveOpenAgainstAnotherProcess()
    {
        freshTable();
        {
            Peer peer(path(), QStringLiteral("shared"));
            QCOMPARE(peer.greeting(), QStringLiteral("open"));
            QVERIFY_THROWS_EXCEPTION(Error, (void)Table::open(path(), OpenMode::Exclusive));
            // The line above shows only that an Error is thrown; this second attempt looks at its
            // category.
            try {
                (void)Table::open(path(), OpenMode::Exclusive);
            } catch (const Error &e) {
                QCOMPARE(e.category(), Error::Category::Locked);
            }
            // Opening shared beside the peer works, but changing the fields needs the table alone.
            auto shared = Table::open(path());
            try {
                shared->addFields({{u"Extra"_qs, FieldType::Alpha, 4}});
                QFAIL("restructured a table another process has open");
            } catch (const Error &e) {
                QCOMPARE(e.category(), Error::Category::Locked);
            }
            // This side lets go first, so the refusal below can only be due to the peer.
            shared.reset();
            try {
                Table::removeFiles(path());
                QFAIL("removed a table another process has open");
            } catch (const Error &e) {
                QCOMPARE(e.category(), Error::Category::Locked);
            }
            // A refused removal must not have taken the files away.
            QVERIFY(Table::exists(path()));
            peer.quit();
        }
        auto exclusive = Table::open(path(), OpenMode::Exclusive);
        // The reverse direction: against an exclusive holder the peer gets in neither shared nor
        // exclusive.
        Peer blocked(path(), QStringLiteral("shared"));
        QCOMPARE(blocked.greeting(), QStringLiteral("locked"));
        Peer blockedToo(path(), QStringLiteral("exclusive"));
        QCOMPARE(blockedToo.greeting(), QStringLiteral("locked"));
        exclusive.reset();
        // Opens although both refused peers are still in scope, so a failed attempt leaves no hold
        // on the table.
        Peer later(path(), QStringLiteral("exclusive"));
        QCOMPARE(later.greeting(), QStringLiteral("open"));
    }

    void changesAreSeenAtTheNextAccess()
    {
        freshTable();
        // Opened before the peer writes anything, so whatever this object remembers is outdated
        // after each of the peer's changes.
        auto mine = Table::open(path());
        Peer peer(path(), QStringLiteral("shared"));
        QCOMPARE(peer.greeting(), QStringLiteral("open"));

        // An answer that is not a number becomes 0 and fails the comparison below.
        const RecordId id = peer.ask(QStringLiteral("insert 5")).toLongLong();
        QCOMPARE(id, RecordId(1));
        QCOMPARE(mine->recordCount(), qint64(1));
        QCOMPARE(render(mine->value(id, Strasse)), QStringLiteral("Königsallee 5"));

        QCOMPARE(peer.ask(QStringLiteral("update 1 2100")), QStringLiteral("ok"));
        // The peer's number also sets the memo's length, so this covers the memo file as well as
        // the record itself.
        QCOMPARE(std::get<QString>(mine->read(id)[Bemerk]), memoText(2100));
        QCOMPARE(render(mine->value(id, Strasse)), QStringLiteral("Königsallee 2100"));

        // The number must follow the one the peer was given, so an insert needs the current
        // counter, not the one seen at opening.
        const RecordId own = mine->insert(addressRecord(7, memoText(300)));
        QCOMPARE(own, RecordId(2));
        QCOMPARE(peer.ask(QStringLiteral("count")), QStringLiteral("2"));
        QCOMPARE(peer.ask(QStringLiteral("read 2 6")), QStringLiteral("Düsseldorf"));

        QCOMPARE(peer.ask(QStringLiteral("remove 1")), QStringLiteral("ok"));
        QVERIFY_THROWS_EXCEPTION(Error, (void)mine->read(id));
        QCOMPARE(mine->recordIds(), std::vector<RecordId>{2});
        // Leaves the table empty, so the peer's next number cannot be derived from existing
        // records.
        mine->remove(2);
        QCOMPARE(peer.ask(QStringLiteral("read 2 6")), QStringLiteral("notfound"));
        QCOMPARE(peer.ask(QStringLiteral("insert 9")), QStringLiteral("3")); // numbers are not reused
    }

    void lockedRecordRefusesOtherProcess_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("lock") << QStringLiteral("lock");
        QTest::newRow("update") << QStringLiteral("update");
        QTest::newRow("remove") << QStringLiteral("remove");
    }

    // While the peer holds the lock of record 2, every change of it is refused at once with the
    // text the user sees; the record stays as it was, and record 3 stays free.
    void lockedRecordRefusesOtherProcess()
    {
        QFETCH(QString, action);
        freshTable();
        auto mine = Table::open(path());
        // In a fresh table these get the numbers 1 to 3, which the literals below rely on.
        for (int n = 1; n <= 3; ++n)
            mine->insert(addressRecord(n));
        Peer peer(path(), QStringLiteral("shared"));
        QCOMPARE(peer.greeting(), QStringLiteral("open"));
        QCOMPARE(peer.ask(QStringLiteral("lock 2")), QStringLiteral("ok"));
        QVERIFY(mine->isRecordLockedElsewhere(2));
        QVERIFY(!mine->isRecordLockedElsewhere(3));

        const Refusal refused = refusalOf([&] {
            if (action == QStringLiteral("lock"))
                mine->lockRecord(2);
            else if (action == QStringLiteral("update"))
                mine->update(2, addressRecord(20));
            else
                mine->remove(2);
        });
        QCOMPARE(refused.category, Error::Category::Locked);
        QCOMPARE(refused.message, kLockedText);
        // Still the 2 from the insert, not the 20 of the refused update.
        QCOMPARE(render(mine->value(2, Strasse)), QStringLiteral("Königsallee 2"));
        // The peer's lock covers one record, not the table.
        mine->update(3, addressRecord(30));

        // The other way round: what this process locks, the peer may not touch.
        mine->lockRecord(3);
        QCOMPARE(peer.ask(QStringLiteral("lock 3")), QStringLiteral("locked"));
        QCOMPARE(peer.ask(QStringLiteral("update 3 9")), QStringLiteral("locked"));
        QCOMPARE(peer.ask(QStringLiteral("remove 3")), QStringLiteral("locked"));
        mine->update(3, addressRecord(31)); // the holder itself writes
        mine->unlockRecord(3);
        QCOMPARE(peer.ask(QStringLiteral("update 3 32")), QStringLiteral("ok"));

        QCOMPARE(peer.ask(QStringLiteral("unlock 2")), QStringLiteral("ok"));
        mine->lockRecord(2);
        mine->unlockRecord(2);
        // A record that does not exist is reported as such, not as locked.
        QCOMPARE(peer.ask(QStringLiteral("lock 7")), QStringLiteral("notfound"));
    }

    void killedLockHolderLeavesNoLock()
    {
        freshTable();
        auto mine = Table::open(path());
        const RecordId id = mine->insert(addressRecord(1));
        Peer peer(path(), QStringLiteral("shared"));
        QCOMPARE(peer.ask(QStringLiteral("lock %1").arg(id)), QStringLiteral("ok"));
        // Proves the lock was in force before the kill; otherwise the success below would show
        // nothing.
        QCOMPARE(refusalOf([&] { mine->lockRecord(id); }).category, Error::Category::Locked);
        peer.kill();
        mine->lockRecord(id); // at once: the lock died with its process
        mine->update(id, addressRecord(2));
        mine->unlockRecord(id);
        QCOMPARE(render(mine->value(id, Strasse)), QStringLiteral("Königsallee 2"));
    }

    // Two table objects of this process share the locks (counted); another file system object
    // stands for another process inside this one.
    void recordLocksBelongToTheProcess()
    {
        freshTable();
        const QString lockFile = RecordLocks::pathFor(path());
        {
            auto first = Table::open(path());
            auto second = Table::open(path());
            const RecordId id = first->insert(addressRecord(1));
            // Both objects lock the same record, which makes two holds. Either may write, and
            // neither sees the record as locked elsewhere.
            first->lockRecord(id);
            second->lockRecord(id);
            second->update(id, addressRecord(2));
            first->update(id, addressRecord(3));
            QVERIFY(!second->isRecordLockedElsewhere(id));

            Peer peer(path(), QStringLiteral("shared"));
            // One of the two holds is left, so the peer is still refused; only the second unlock
            // frees the record.
            first->unlockRecord(id);
            QCOMPARE(peer.ask(QStringLiteral("lock %1").arg(id)),
                     QStringLiteral("locked")); // second holds it
            second->unlockRecord(id);
            QCOMPARE(peer.ask(QStringLiteral("lock %1").arg(id)), QStringLiteral("ok"));
            QCOMPARE(peer.ask(QStringLiteral("unlock %1").arg(id)), QStringLiteral("ok"));

            // Declared before the table that uses it, so it is destroyed after it.
            PosixFileSystem elsewhere;
            auto other = Table::open(elsewhere, path());
            first->lockRecord(id);
            QCOMPARE(refusalOf([&] { other->lockRecord(id); }).message, kLockedText);
            QVERIFY(other->isRecordLockedElsewhere(id));
            first->unlockRecord(id);
            other->lockRecord(id);
            other->unlockRecord(id);
            QVERIFY(QFile::exists(lockFile));
            peer.quit();
        }
        QVERIFY2(!QFile::exists(lockFile), "the last table object to close tidies the lock file away");
    }

    // A write that names the record as it was read refuses one that another process changed or
    // deleted since; nothing is written then.
    void staleUpdateIsRefused()
    {
        freshTable();
        auto mine = Table::open(path());
        const RecordId id = mine->insert(addressRecord(1, memoText(90)));
        const Record seen = mine->read(id);
        Peer peer(path(), QStringLiteral("shared"));
        QCOMPARE(peer.ask(QStringLiteral("update %1 7").arg(id)), QStringLiteral("ok"));

        // The third argument is the record as last read. The peer has written 7 since, so writing
        // 8 would silently undo that change.
        const Refusal changed = refusalOf([&] { mine->update(id, addressRecord(8), seen); });
        QCOMPARE(changed.category, Error::Category::Changed);
        QCOMPARE(changed.message,
                 QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Benutzer geändert."));
        QCOMPARE(render(mine->value(id, Strasse)), QStringLiteral("Königsallee 7"));

        mine->update(id, addressRecord(8), mine->read(id)); // read again: written
        QCOMPARE(peer.ask(QStringLiteral("read %1 7").arg(id)), QStringLiteral("Königsallee 8"));

        const Record before = mine->read(id);
        QCOMPARE(peer.ask(QStringLiteral("remove %1").arg(id)), QStringLiteral("ok"));
        // A deleted record gets its own category and text, so the user can tell it from a changed
        // one.
        const Refusal gone = refusalOf([&] { mine->update(id, addressRecord(9), before); });
        QCOMPARE(gone.category, Error::Category::NotFound);
        QCOMPARE(gone.message,
                 QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Benutzer gelöscht."));
        // The refused update must not bring the record back.
        QCOMPARE(mine->recordCount(), qint64(0));
        QVERIFY(checkTable(path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestEngineProcesses)
#include "tst_engine_processes.moc"
