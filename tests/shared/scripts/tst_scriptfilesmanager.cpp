/*
 * Checks the script library against a fake storage that records requests and gives prepared or
 * hand-timed answers. The library is a singleton, so init() gives it a new storage and cleanup()
 * empties it again for the next test. Most tests put a list in through load(), act on the library
 * and then compare three things: its entries, the command lines the storage recorded and the
 * groups in scripts/info.ini. Tests about hot keys create their own ShortCutsManager or give the
 * library a parent window, as init() leaves neither in place.
 */
#include "BusServiceStub.h"
#include "FakeScriptStorage.h"
#include "TempAppFolder.h"
#include "bus/MessageCenter.h"
#include "scripts/ScriptFilesManager.h"
#include "shortcuts/ShortCutsManager.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QShortcut>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include <memory>
#include <thread>

// The script library over a fake back end: the list answer, the settings
// kept per script, new names, renames, deletes, hot keys and the running
// script asked for on a timer.
class TestScriptFilesManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    // Qt Test calls a function ending in _data first and then runs the test of the same name once
    // per row, with init() and cleanup() around each row.
    void listLines_data();
    void listLines();
    void listMergesSettingsAndSortsByCodeUnits();
    void settingsAreWrittenInTheirShortestForm();
    void nextIndex_data();
    void nextIndex();
    void renameMovesSettingsAndHotKey();
    void renameRefusals_data();
    void renameRefusals();
    void renameWithoutSettingsOnlyTellsThePhone();
    void removeDropsEntryAtOnceAndGroupAfterAnswer();
    void hotKeysInvokeTheRunService();
    void runningScriptQueries();
    void answersFromOtherThreadsArriveOnTheGuiThread();
    void privateFolderGoesOnRequest();

private:
    ScriptFilesManager *library() const { return ScriptFilesManager::getInstance(); }
    void load(const QByteArray &list);
    QStringList names() const;

    std::unique_ptr<TempAppFolder> m_folder;
    std::shared_ptr<FakeScriptStorage> m_storage;
};

void TestScriptFilesManager::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_storage = std::make_shared<FakeScriptStorage>();
    library()->setStorage(m_storage);
    // Starts each test without a hot key manager, and the pointer is cleared so that nothing
    // reaches the deleted one. Tests that need a manager create one, which the next init()
    // deletes.
    delete ShortCutsManager::_instance;
    ShortCutsManager::_instance = nullptr;
}

// The timer stops first so that no further query goes out. The empty list has to be loaded while
// the storage is still set, since it comes in through it.
void TestScriptFilesManager::cleanup()
{
    library()->queryTimer()->stop();
    load(QByteArray());
    library()->setStorage(nullptr);
    library()->setShortcutParent(nullptr);
    m_folder.reset();
}

// The fake answers a prepared list during the call, so callers can read scripts() right after this
// returns.
void TestScriptFilesManager::load(const QByteArray &list)
{
    m_storage->setList(list);
    library()->loadFilesInfo(false);
}

QStringList TestScriptFilesManager::names() const
{
    QStringList found;
    for (const RecordData &script : library()->scripts())
        found << script.name;
    return found;
}

// A line is split at its last two separators, so whatever stands before them belongs to the name,
// even another "###". The last field is a time in seconds, kept in milliseconds: 60 becomes 60000.
void TestScriptFilesManager::listLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("name"); // empty: skipped
    QTest::addColumn<qint64>("createTime");
    QTest::newRow("plain") << QByteArray("a.mir###120###1700000000") << "a.mir" << qint64(1700000000000);
    QTest::newRow("separator inside the name") << QByteArray("x###y.mir###9###60") << "x###y.mir" << qint64(60000);
    // Four # in a row: the search from the end takes the last three as the separator, and the
    // first stays with the name as "b#.mir#".
    QTest::newRow("name ending in #") << QByteArray("b#.mir####5###1") << "b#.mir#" << qint64(1000);
    // A bad time does not cost the script its entry; it is listed with time 0.
    QTest::newRow("time not a number") << QByteArray("c.mir###1###soon") << "c.mir" << qint64(0);
    // The number itself fits into 64 bits, but its milliseconds would not, so the time becomes 0
    // instead of overflowing.
    QTest::newRow("time out of range") << QByteArray("d.mir###1###9223372036854775807") << "d.mir" << qint64(0);
    // The carriage return of the line ending is dropped before the time is read. Inside a name, as
    // in a row further down, it makes the line unusable.
    QTest::newRow("CR LF") << QByteArray("e.mir###1###2\r") << "e.mir" << qint64(2000);
    // With fewer than two separators the fields cannot be told apart, and the line is skipped.
    QTest::newRow("one separator") << QByteArray("f.mir###2") << "" << qint64(0);
    QTest::newRow("no fields") << QByteArray("g.mir") << "" << qint64(0);
    QTest::newRow("parent folder") << QByteArray("../h.mir###1###2") << "" << qint64(0);
    QTest::newRow("control character") << QByteArray("i\r.mir###1###2") << "" << qint64(0);
    QTest::newRow("empty name") << QByteArray("###1###2") << "" << qint64(0);
}

void TestScriptFilesManager::listLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, name);
    QFETCH(qint64, createTime);
    load(line + "\n");
    // Skipped lines are checked for leaving no entry at all; their time column has no meaning.
    if (name.isEmpty()) {
        QVERIFY(library()->scripts().isEmpty());
        return;
    }
    QCOMPARE(library()->scripts().size(), 1);
    QCOMPARE(library()->scripts().first().name, name);
    QCOMPARE(library()->scripts().first().createTime, createTime);
}

void TestScriptFilesManager::listMergesSettingsAndSortsByCodeUnits()
{
    {
        // The inner block ends before the list is loaded, because the QSettings destructor is what
        // makes sure the values are in the file.
        QDir().mkpath(QStringLiteral("scripts"));
        QSettings settings(QStringLiteral("scripts/info.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("B.mir/cycleInfinite"), true);
        settings.setValue(QStringLiteral("a.mir/replayTime"), 90);
        settings.setValue(QStringLiteral("a.mir/replayCycles"), 3);
        settings.setValue(QStringLiteral("a.mir/replayAccelRates"), QStringLiteral("0.5"));
        settings.setValue(QStringLiteral("a.mir/replayInterval"), 4);
        settings.setValue(QStringLiteral("a.mir/shortcutKey"), QStringLiteral("Ctrl+F5"));
    }
    QSignalSpy finished(library(), &ScriptFilesManager::sig_loadScriptFileFinished);
    load("a.mir###1###1\nB.mir###1###1\nA1.mir###1###1\nplain.mir###1###1\n");
    QCOMPARE(finished.count(), 1);
    // The first argument tells whether the load also asked for the running script; load() does
    // not.
    QCOMPARE(finished.first().at(0).toBool(), false);
    QVERIFY(library()->isLoaded());
    // Capital letters come before small ones by code unit, so B.mir stands before a.mir; a sort by
    // language rules would turn these two round. The checks below use these positions.
    QCOMPARE(names(), (QStringList{"A1.mir", "B.mir", "a.mir", "plain.mir"}));

    // A group with only the endless flag: the other keys take their defaults.
    const RecordData endless = library()->scripts().at(1);
    QVERIFY(endless.cycleInfinite);
    // Zero here but 1 for plain.mir further down: a missing key in an existing group has another
    // default than a script with no group at all.
    QCOMPARE(endless.replayCycles, 0);
    QCOMPARE(endless.replayAccelRates, 1.0f);
    const RecordData full = library()->scripts().at(2);
    QCOMPARE(full.replayTime, 90);
    QCOMPARE(full.replayCycles, 3);
    QCOMPARE(full.replayAccelRates, 0.5f);
    QCOMPARE(full.replayInterval, 4);
    QCOMPARE(full.shortcutKey, QStringLiteral("Ctrl+F5"));
    // Without a group: the record's defaults.
    QCOMPARE(library()->scripts().at(3).replayCycles, 1);

    // An empty answer counts as a list without scripts and clears the old entries.
    load(QByteArray());
    QVERIFY(library()->scripts().isEmpty());
}

void TestScriptFilesManager::settingsAreWrittenInTheirShortestForm()
{
    // German writes a decimal comma. The file has to keep the point whatever the locale, or the
    // rate could not be read back as a number.
    QLocale::setDefault(QLocale(QLocale::German));
    RecordData record;
    record.name = QStringLiteral("s.mir");
    // 0.3 has no exact float, and widened to double it would print as 0.30000001 and more digits.
    // The file has to hold the shortest text that gives the same float.
    record.replayAccelRates = 0.3f;
    record.replayCycles = 7;
    library()->saveScriptSettings(record);
    record.name = QStringLiteral("t.mir");
    record.replayAccelRates = 10.0f;
    library()->saveScriptSettings(record);
    // Set back before the first check, since a failing check leaves the function at once and would
    // pass the German locale on to later tests.
    QLocale::setDefault(QLocale::c());

    QFile file(QStringLiteral("scripts/info.ini"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The line feed is part of the match, so a longer number such as 0.30000001 would fail.
    QVERIFY2(text.contains("[s.mir]") && text.contains("replayAccelRates=0.3\n"), text.constData());
    QVERIFY2(text.contains("replayAccelRates=10\n"), text.constData());
    QVERIFY(text.contains("replayCycles=7\n"));
    // Neither record has a hot key, and an empty one is left out of the file instead of being
    // written as an empty value.
    QVERIFY(!text.contains("shortcutKey"));
}

void TestScriptFilesManager::nextIndex_data()
{
    // Names in the list, "@" standing for the new-script text.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("next");
    QTest::newRow("empty") << QStringList() << 1;
    // The lowest free number wins, not the highest plus one: 1, 2 and 4 are taken, so 3 is next.
    QTest::newRow("gap") << QStringList{"@1.mir", "@2.mir", "@4.mir"} << 3;
    // A name counts when it is exactly the text, a number and the suffix. Something before the
    // text, a letter after the digits or no digits at all rules it out.
    QTest::newRow("others do not count") << QStringList{"x@1.mir", "@1b.mir", "@.mir"} << 1;
    QTest::newRow("all taken") << QStringList{"@1.mir", "@2.mir"} << 3;
}

void TestScriptFilesManager::nextIndex()
{
    QFETCH(QStringList, lines);
    QFETCH(int, next);
    QByteArray list;
    for (QString line : lines)
        list += line.replace(QLatin1Char('@'), QObject::tr("Tips_MyScript")).toUtf8() + "###1###1\n";
    load(list);
    QCOMPARE(library()->nextScriptIndex(), next);
    QCOMPARE(ScriptFilesManager::newScriptName(next), QObject::tr("Tips_MyScript") + QStringLiteral("%1.mir").arg(next));
}

void TestScriptFilesManager::renameMovesSettingsAndHotKey()
{
    load("x.mir###1###1\n");
    RecordData record = library()->scripts().first();
    record.replayCycles = 5;
    record.replayAccelRates = 2.0f;
    // Gives the script settings of its own. renameWithoutSettingsOnlyTellsThePhone() leaves this
    // step out and gets another result for the list.
    library()->updateScriptInfo(record);
    ShortCutsManager::_instance = new ShortCutsManager;
    ShortCutsManager::_instance->updateConfig(QStringLiteral("x.mir"), QStringLiteral("Ctrl+F6"));
    // The hot key has to be saved under the old name before the rename, which then carries it over
    // to the new one.
    QVERIFY(ShortCutsManager::_instance->saveConfig(QStringLiteral("x.mir")));

    QVERIFY(library()->renameScript(QStringLiteral("x.mir"), QStringLiteral("y.mir")));
    QCOMPARE(m_storage->commandLines(), QList<QByteArray>{"rename_script x.mir y.mir"});
    // The rename is sent with the mirror flag set, unlike the query for the running script.
    QVERIFY(m_storage->commands().first().mirror);
    QCOMPARE(names(), QStringList{"y.mir"});
    QSettings settings(QStringLiteral("scripts/info.ini"), QSettings::IniFormat);
    // One group is left: the old one is removed and not just copied.
    QCOMPARE(settings.childGroups(), QStringList{"y.mir"});
    QCOMPARE(settings.value(QStringLiteral("y.mir/replayCycles")).toInt(), 5);
    QCOMPARE(settings.value(QStringLiteral("y.mir/replayAccelRates")).toString(), QStringLiteral("2"));
    QCOMPARE(settings.value(QStringLiteral("y.mir/shortcutKey")).toString(), QStringLiteral("Ctrl+F6"));
    // The manager's own table moves along with the file; otherwise the key would stay tied to a
    // name that is gone.
    QCOMPARE(ShortCutsManager::_instance->getShortCutSequence(QStringLiteral("y.mir")), QStringLiteral("Ctrl+F6"));
    QVERIFY(ShortCutsManager::_instance->getShortCutSequence(QStringLiteral("x.mir")).isEmpty());
}

// Each row gives a new name for x.mir and the message key that explains why it is turned down.
void TestScriptFilesManager::renameRefusals_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("no suffix") << "y" << "Tips_ScriptNameNeedsSuffix";
    QTest::newRow("shell characters") << "y;reboot.mir" << "Tips_ScriptNameNotUsable";
    QTest::newRow("path") << "../y.mir" << "Tips_ScriptNameNotUsable";
    QTest::newRow("another script's") << "other.mir" << "Tips_ScriptNameInUse";
}

void TestScriptFilesManager::renameRefusals()
{
    QFETCH(QString, to);
    QFETCH(QString, refusal);
    load("x.mir###1###1\nother.mir###1###1\n");
    // The list is sorted, so the first entry is other.mir and not x.mir.
    RecordData other = library()->scripts().first();
    other.replayCycles = 9;
    // Gives other.mir a value that a rename onto its name would overwrite; the last check looks
    // for it.
    library()->saveScriptSettings(other);
    QCOMPARE(library()->renameRefusal(QStringLiteral("x.mir"), to), refusal);
    QVERIFY(!library()->renameScript(QStringLiteral("x.mir"), to));
    // A refused name is stopped before any command goes out, so phone, list and settings stay as
    // they were.
    QVERIFY(m_storage->commandLines().isEmpty());
    QCOMPARE(names(), (QStringList{"other.mir", "x.mir"}));
    QSettings settings(QStringLiteral("scripts/info.ini"), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("other.mir/replayCycles")).toInt(), 9);
}

void TestScriptFilesManager::renameWithoutSettingsOnlyTellsThePhone()
{
    load("x.mir###1###1\n");
    QVERIFY(library()->renameScript(QStringLiteral("x.mir"), QStringLiteral("y.mir")));
    QCOMPARE(m_storage->commandLines(), QList<QByteArray>{"rename_script x.mir y.mir"});
    // The next list load brings the new name.
    QCOMPARE(names(), QStringList{"x.mir"});
}

void TestScriptFilesManager::removeDropsEntryAtOnceAndGroupAfterAnswer()
{
    // The storage may list the same name twice; both lines become entries.
    load("x.mir###1###1\nx.mir###1###2\ny.mir###1###1\n");
    RecordData record = library()->scripts().first();
    library()->saveScriptSettings(record);
    ShortCutsManager::_instance = new ShortCutsManager;
    ShortCutsManager::_instance->updateConfig(QStringLiteral("x.mir"), QStringLiteral("F7"));

    // The phone answers but still lists the script: its settings stay.
    const int lists = m_storage->listRequests();
    // Three things happen at different times: the entry and the hot key go with the delete, the
    // list is asked for again after the answer, and the settings depend on what that list says.
    QVERIFY(library()->removeScriptFile(record));
    QCOMPARE(m_storage->removed(), QStringList{"x.mir"});
    // Only the first of two entries of that name.
    QCOMPARE(names(), (QStringList{"x.mir", "y.mir"}));
    // The new request comes after the delete has been answered, so the event loop has to run for
    // it.
    QTRY_COMPARE(m_storage->listRequests(), lists + 1);
    QVERIFY(ShortCutsManager::_instance->getShortCutSequence(QStringLiteral("x.mir")).isEmpty());
    {
        QSettings settings(QStringLiteral("scripts/info.ini"), QSettings::IniFormat);
        QVERIFY(settings.childGroups().contains(QStringLiteral("x.mir")));
    }
    // The list that follows the next delete lacks it: the settings go.
    m_storage->setList("y.mir###1###1\n");
    QVERIFY(library()->removeScriptFile(record));
    // Waiting for the names lets the new list come in before the settings are looked at, as their
    // group goes with that list.
    QTRY_COMPARE(names(), QStringList{"y.mir"});
    QSettings settings(QStringLiteral("scripts/info.ini"), QSettings::IniFormat);
    QVERIFY(!settings.childGroups().contains(QStringLiteral("x.mir")));

    // When the storage does not take the request, the call returns false and the list stays as it
    // is.
    m_storage->setRefusing(true);
    QVERIFY(!library()->removeScriptFile(record));
    QCOMPARE(names(), QStringList{"y.mir"});
}

void TestScriptFilesManager::hotKeysInvokeTheRunService()
{
    QWidget window;
    library()->setShortcutParent(&window);
    load("a.mir###1###1\nb.mir###1###1\n");
    RecordData record = library()->scripts().first();
    record.shortcutKey = QStringLiteral("Ctrl+F5");
    library()->updateScriptInfo(record);
    const QMap<QString, QShortcut *> keys = library()->shortcutMap();
    // Scripts without a key get no shortcut, so b.mir is missing from the map.
    QCOMPARE(keys.keys(), QStringList{"a.mir"});
    QShortcut *key = keys.value(QStringLiteral("a.mir"));
    // The shortcuts are children of the parent window, which therefore also owns them.
    QCOMPARE(key->parent(), &window);
    // This context lets the key work whichever window of the program is active.
    QCOMPARE(key->context(), Qt::ApplicationShortcut);
    // With auto repeat, holding the keys down would start the script again and again.
    QVERIFY(!key->autoRepeat());
    QCOMPARE(key->key(), QKeySequence(QStringLiteral("Ctrl+F5")));

    // Has to be registered before the signal is emitted, or the call would find no service to
    // count it.
    BusServiceStub run({QStringLiteral("RUN_CUSTOMSCRIPT")}, MessageCenter::defaultCenter());
    // Emitting the signal replaces a real key press, which would need an active window.
    emit key->activated();
    QCOMPARE(run.count(QStringLiteral("RUN_CUSTOMSCRIPT")), 1);
    QCOMPARE(run.lastPayload(QStringLiteral("RUN_CUSTOMSCRIPT")).toString(), QStringLiteral("a.mir"));

    // A new list without the key makes none.
    load("a.mir###1###1\n");
    // The map is rebuilt by this call from the entries just loaded.
    library()->updateShortcuts();
    QVERIFY(library()->shortcutMap().isEmpty());
}

void TestScriptFilesManager::runningScriptQueries()
{
    QSignalSpy running(library(), &ScriptFilesManager::sig_queryRunningScriptFinished);
    // Calling the slot directly saves waiting for the timer. Both queries stay open, and
    // answerCommand() later picks them by the order in which they were sent, starting at 0.
    library()->onTimeout();
    library()->onTimeout();
    QCOMPARE(m_storage->commandLines(), (QList<QByteArray>{"query_running_script", "query_running_script"}));
    QVERIFY(!m_storage->commands().first().mirror);
    m_storage->answerCommand(0, "a.mir\n");
    QCOMPARE(running.count(), 1);
    // The line feed at the end of the answer is cut off before the name is passed on.
    QCOMPARE(running.first().first().toString(), QStringLiteral("a.mir"));

    // An answer on its way when the period restarts is dropped; the next one counts.
    library()->restartQueryTimer();
    QVERIFY(library()->queryTimer()->isActive());
    QCOMPARE(library()->queryTimer()->interval(), 5000);
    // Query 1 was sent before the restart, so its answer is out of date: the count stays at 1,
    // while query 2, sent afterwards, raises it to 2.
    m_storage->answerCommand(1, "a.mir\n");
    QCOMPARE(running.count(), 1);
    library()->onTimeout();
    // The length is given because the text holds a zero byte: line feed, zero and four letters
    // make 6. What follows the zero is ignored and the rest trims to nothing, which is still
    // reported, as an empty name.
    m_storage->answerCommand(2, QByteArray("\n\0junk", 6));
    QCOMPARE(running.count(), 2);
    QCOMPARE(running.last().first().toString(), QString());

    // A list load with the running check answers both at once.
    QSignalSpy loaded(library(), &ScriptFilesManager::sig_loadScriptFileFinished);
    // A prepared reply answers the command at once, where the queries above waited for
    // answerCommand().
    m_storage->setReply("query_running_script", "b.mir\n");
    m_storage->setList("b.mir###1###1\n");
    library()->loadFilesInfo(true);
    // The list and the running script come from two requests but are told in one signal.
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(loaded.first().at(0).toBool(), true);
    QCOMPARE(loaded.first().at(1).toString(), QStringLiteral("b.mir"));
}

void TestScriptFilesManager::answersFromOtherThreadsArriveOnTheGuiThread()
{
    QThread *gui = QThread::currentThread();
    QThread *seen = nullptr;
    // Declared after seen, so it is destroyed first and takes the connection with it before the
    // variable goes.
    QObject scope;
    // A direct connection runs the lambda in the thread that emits, which is what the test wants
    // to know. A queued one would run in this thread in either case and prove nothing.
    connect(library(), &ScriptFilesManager::sig_loadScriptFileFinished, &scope,
            [&seen] { seen = QThread::currentThread(); }, Qt::DirectConnection);
    // No list has been set in this test, so the request stays open until answerLists() is called.
    library()->loadFilesInfo(false);
    // After join() the answer has been given, but the library passes it to this thread through the
    // event loop, which the waiting comparison below keeps running.
    std::thread([this] { m_storage->answerLists("z.mir###1###1\n"); }).join();
    QTRY_COMPARE_WITH_TIMEOUT(names(), QStringList{"z.mir"}, TestWaits::reply);
    QCOMPARE(seen, gui);
}

// The folder is made by the first call and the same path is returned until it is removed; a call
// after that makes another one.
void TestScriptFilesManager::privateFolderGoesOnRequest()
{
    // A program that ends without destructors removes it itself.
    const QString first = ScriptFilesManager::privateFolder();
    QVERIFY(QFileInfo(first).isDir());
    QCOMPARE(ScriptFilesManager::privateFolder(), first);
    // Puts a file inside, so the removal has to cope with a folder that is not empty.
    QFile file(first + QStringLiteral("/a.mir"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    ScriptFilesManager::removePrivateFolder();
    QVERIFY(!QFileInfo::exists(first));
    // A second removal finds nothing left and has to pass without effect.
    ScriptFilesManager::removePrivateFolder();

    const QString second = ScriptFilesManager::privateFolder();
    QVERIFY(QFileInfo(second).isDir());
    // The new folder has a new name, so a path kept from before the removal does not lead into it.
    QVERIFY(second != first);
    ScriptFilesManager::removePrivateFolder();
    QVERIFY(!QFileInfo::exists(second));
}

// Needs the full application object, because the hot key test creates a window and shortcuts.
QTEST_MAIN(TestScriptFilesManager)
#include "tst_scriptfilesmanager.moc"
