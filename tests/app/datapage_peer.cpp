// Another copy of the program on a shared data folder, for the tests of several users: the real
// main window with fake platform services and settings of its own, its data folder given on the
// command line. It prints "ready", then answers one line per command read from stdin while its
// event loop runs (so its timers work between commands):
//
//   goto <nr>                    makes the address with this number current: "ok" / "missing"
//   type <field> <text>          types the text into the bound edit of the field
//   post | cancel | delete       the navigator's buttons (delete confirmed)
//   insert <surname> <birthday>  a new address through the navigator, posted
//   show <field>                 the current record's text of the field
//   nr | state | count           current number, mode of TMain, status bar count
//   idle on|off                  runs or stops the idle check for others' changes
//   burst <first> <count> <tag>  for each number from first: edit, Ort := "<tag> <nr>", post
//   quit
//
// A command whose action was refused answers "refused <message>" with the message the window
// showed; the others answer "ok" or the value asked for.

#include "app/MainWindowFixture.h"
#include "dataset/DBEdit.h"
#include "dataset/DBNavigator.h"
#include "dataset/DataSource.h"
#include "dataset/TableDataSet.h"

#include <QApplication>
#include <QLabel>
#include <QSocketNotifier>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <cstdio>

using namespace Qt::StringLiterals;
using Button = dataset::DBNavigator::Button;

namespace {

class PeerWindow {
public:
    explicit PeerWindow(const QString &folder)
    {
        m_fixture.storeDataFolder(folder);
        m_window = m_fixture.start();
        m_window->show();
        m_window->findChild<QTabWidget *>(u"PageControl1"_s)->setCurrentIndex(1);
        m_table = m_window->findChild<dataset::TableDataSet *>(u"TMain"_s);
        m_navigator = m_window->findChild<dataset::DBNavigator *>(u"DBNavigator1"_s);
    }

    QString run(const QString &line)
    {
        const QString command = line.section(u' ', 0, 0);
        const QString rest = line.section(u' ', 1);
        const qsizetype shown = m_fixture.prompts.messages().size();
        const QString answer = perform(command, rest);
        const auto messages = m_fixture.prompts.messages();
        if (messages.size() > shown)
            return u"refused "_s + messages.back().text;
        return answer;
    }

private:
    QString perform(const QString &command, const QString &rest)
    {
        if (command == u"goto")
            return m_table->locate(u"NR"_s, rest.toLongLong()) ? u"ok"_s : u"missing"_s;
        if (command == u"type") {
            type(rest.section(u' ', 0, 0), rest.section(u' ', 1));
            return u"ok"_s;
        }
        if (command == u"post" || command == u"cancel" || command == u"delete") {
            if (command == u"delete")
                m_fixture.prompts.answer(platform::PromptAnswer::Ok);
            m_navigator->click(command == u"post"     ? Button::Post
                               : command == u"cancel" ? Button::Cancel
                                                      : Button::Delete);
            return u"ok"_s;
        }
        if (command == u"insert") {
            m_navigator->click(Button::Insert);
            type(u"Nachname"_s, rest.section(u' ', 0, 0));
            type(u"Geburtstag"_s, rest.section(u' ', 1, 1));
            m_navigator->click(Button::Post);
            return u"ok"_s;
        }
        if (command == u"show")
            return m_table->fieldByName(rest).displayText();
        if (command == u"nr")
            return QString::number(m_table->fieldByName(u"NR"_s).asInteger());
        if (command == u"state")
            return dataset::stateName(m_table->state());
        if (command == u"count")
            return m_window->findChild<QLabel *>(u"StatusBar1Panel0"_s)->text();
        if (command == u"idle") {
            for (QTimer *timer : m_window->findChildren<QTimer *>(u"TimerChangeWatch"_s))
                rest == u"on" ? timer->start() : timer->stop();
            return u"ok"_s;
        }
        if (command == u"burst")
            return burst(rest.section(u' ', 0, 0).toLongLong(), rest.section(u' ', 1, 1).toInt(),
                         rest.section(u' ', 2, 2));
        return u"error unknown command"_s;
    }

    dataset::DBEdit *editOf(const QString &field) const
    {
        for (dataset::DBEdit *e : m_window->findChildren<dataset::DBEdit *>()) {
            if (e->dataField().compare(field, Qt::CaseInsensitive) == 0)
                return e;
        }
        return nullptr;
    }

    // As the user types: the edit gets the focus, its text is replaced key by key (a message
    // box would take the keys after a refusal), and leaving it hands the text to the record.
    void type(const QString &field, const QString &text)
    {
        dataset::DBEdit *edit = editOf(field);
        edit->setFocus();
        edit->selectAll();
        const qsizetype shown = m_fixture.prompts.messages().size();
        for (const QChar c : text) {
            QTest::keyClicks(edit, QString(c));
            if (m_fixture.prompts.messages().size() > shown)
                return;
        }
        edit->clearFocus();
        m_table->updateRecord();
    }

    // Many posts in a row, each on its own record; refusals are counted, not shown.
    QString burst(qint64 first, int count, const QString &tag)
    {
        int refused = 0;
        for (qint64 nr = first; nr < first + count; ++nr) {
            const qsizetype shown = m_fixture.prompts.messages().size();
            if (!m_table->locate(u"NR"_s, nr)) {
                ++refused;
                continue;
            }
            dataset::runGuarded(m_window->findChild<dataset::DataSource *>(u"SMain"_s), [&] {
                m_table->edit();
                m_table->fieldByName(u"Ort"_s).setText(u"%1 %2"_s.arg(tag).arg(nr));
            });
            m_navigator->click(Button::Post);
            if (m_fixture.prompts.messages().size() > shown)
                ++refused;
            QCoreApplication::processEvents();
        }
        return u"ok %1 refused"_s.arg(refused);
    }

    MainWindowFixture m_fixture;
    std::unique_ptr<TTMFRIX> m_window;
    dataset::TableDataSet *m_table = nullptr;
    dataset::DBNavigator *m_navigator = nullptr;
};

void say(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: datapage_peer <data folder>\n", stderr);
        return 2;
    }
    PeerWindow window(QString::fromLocal8Bit(argv[1]));
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            app.quit();
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (line == u"quit") {
                input.setEnabled(false);
                app.quit();
                return;
            }
            if (!line.isEmpty())
                say(window.run(line));
        }
    });
    say(u"ready"_s);
    return app.exec();
}
