/*
 * Drives the script window as a user would, with its buttons, hot keys and import, and checks
 * which command lines go out and which messages appear. The window works on the shared
 * ScriptFilesManager, InputRecord and PhoneManager. init() therefore gives them a fake storage, a
 * fake sender and a test selection, and cleanup() takes these away again. Lines sent end up in
 * m_sent and message boxes in m_shown, so no box ever waits for a click. Tests fill m_selected and
 * the script list first, then click and compare the two records.
 */
#include "bus/MessageCenter.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "scripts/ConsoleScriptStorage.h"
#include "scripts/InputRecord.h"
#include "scripts/InputRecordDialog.h"
#include "scripts/InputRecordItemWidget.h"
#include "scripts/InputRecordListView.h"
#include "scripts/ScriptFilesManager.h"
#include "scripts/ScriptImport.h"
#include "shortcuts/ShortCutsManager.h"
#include "widgets/RodeMsgBox.h"

#include "EnglishTexts.h"
#include "FakeScriptStorage.h"
#include "TempAppFolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QShortcut>
#include <QtTest>

#include <memory>

namespace {

// One message the window wanted to show, as passed to the function set with setMessageShower().
struct Shown
{
    QString title;
    QString text;
    int type = -1;
    bool withCancel = false;
};

// feature and module are what decides whether the phone can play scripts; the remaining fields are
// the same for every phone.
std::unique_ptr<ItemInfo> scriptPhone(const QString &uuid, int feature, const QString &module)
{
    auto phone = std::make_unique<ItemInfo>();
    phone->guestuuid = uuid;
    phone->feature = feature;
    phone->module = module;
    phone->ip = QStringLiteral("127.0.0.1");
    phone->port = 21000;
    return phone;
}

// Numbers are written as strings, as in the other group data passed to onReloadConfig().
QJsonObject phoneJson(const QString &uuid, const QString &status)
{
    return QJsonObject{{"guestuuid", uuid}, {"ip", "127.0.0.1"}, {"port", "21000"}, {"nametag", uuid},
                       {"status", status}, {"auth", "0"}};
}

} // namespace

class TestScriptManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void unsupportedPhones_data();
    void unsupportedPhones();
    void playWarnsOnceAndHotKeysPlayLikeTheButton();
    void playSaysWhetherTheScriptWasSent_data();
    void playSaysWhetherTheScriptWasSent();
    void rowStopAndStopAll();
    void closingOnlyHides();
    void importRefusesNamesAndReportsWhenTransfersEnd();
    void importTimesOutNamingTheFileThatNeverEnded();
    void renameGoesToFirstNormalPhoneOfAGroup();
    void logoutForgetsScriptsAndHotKeys();

private:
    void loadList(const QByteArray &list);
    QList<ItemInfo *> selected() const;
    void writeFile(const QString &name);

    std::unique_ptr<TempAppFolder> m_folder;
    // Shared with ScriptFilesManager; the test keeps its own reference to set lists and to end
    // uploads by hand.
    std::shared_ptr<FakeScriptStorage> m_storage;
    std::unique_ptr<InputRecordDialog> m_window;
    std::vector<std::unique_ptr<ItemInfo>> m_selected;
    QList<Shown> m_shown;
    // What a message box returns to the window; false stands for the user cancelling.
    bool m_answerOk = true;
    QList<QPair<QString, QByteArray>> m_sent;
    // Kept for cleanup(). The runner and this object both outlive a single test, so without the
    // disconnect each init() would add one more slot.
    QMetaObject::Connection m_selection;
};

void TestScriptManager::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_storage = std::make_shared<FakeScriptStorage>();
    ScriptFilesManager::getInstance()->setStorage(m_storage);
    m_shown.clear();
    m_sent.clear();
    m_selected.clear();
    m_answerOk = true;
    // The string "-1" sets every feature bit, while "3" sets only bits 0 and 1. The support checks
    // below depend on this difference.
    PhoneManager::getInstance()->onReloadPackage(
        R"([{"module":"std","feature_support":"-1"},{"module":"lite","feature_support":"3"}])");
    InputRecord *runner = InputRecord::getInstance();
    runner->setRetryDelay(0);
    // Answers at once and always names a.mir as running, so a started phone stays busy through all
    // its retries and receives 13 lines.
    runner->setSender([this](const InputRecord::Target &target, const QByteArray &line, InputRecord::Reply reply) {
        m_sent.append({target.uuid, line});
        reply(line.startsWith("query") ? QByteArray("a.mir\n") : QByteArray("ok\n"));
    });
    m_selection = connect(runner, &InputRecord::sigGetSelectItems, this, [this] { return selected(); });
    m_window = std::make_unique<InputRecordDialog>(nullptr);
    // Records the message instead of opening a modal box, which would block the test.
    m_window->setMessageShower([this](QWidget *, const QString &title, const QString &text, int type, bool cancel) {
        m_shown.append({title, text, type, cancel});
        return m_answerOk;
    });
}

// The window goes first, while the shared objects it uses still have their sender and storage. The
// sender must be removed because its lambda writes to members of this test.
void TestScriptManager::cleanup()
{
    m_window.reset();
    disconnect(m_selection);
    InputRecord::getInstance()->setSender(nullptr);
    ScriptFilesManager::getInstance()->clearScripts();
    ScriptFilesManager::getInstance()->setStorage(nullptr);
    ScriptFilesManager::getInstance()->setShortcutParent(nullptr);
    PhoneManager::getInstance()->clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_storage.reset();
    m_folder.reset();
}

// Processing events after the load lets queued work finish, so that callers can look up the rows
// straight away.
void TestScriptManager::loadList(const QByteArray &list)
{
    m_storage->setList(list);
    ScriptFilesManager::getInstance()->loadFilesInfo(false);
    QCoreApplication::processEvents();
}

QList<ItemInfo *> TestScriptManager::selected() const
{
    QList<ItemInfo *> list;
    for (const auto &phone : m_selected)
        list << phone.get();
    return list;
}

void TestScriptManager::writeFile(const QString &name)
{
    QFile file(m_folder->filePath(name));
    // A failed QVERIFY returns from this helper only; the calling test is marked as failed but
    // runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("100--VINPUT--KBDPR:30:1\n");
}

// 0xc7 and 0x47 differ only in bit 7 (0x80), and that bit must be set in both the phone and its
// package. Package "lite" has 3, without bit 7, so even a phone with 0xff counts as unsupported. A
// module that no loaded package describes counts as unsupported too.
void TestScriptManager::unsupportedPhones_data()
{
    QTest::addColumn<int>("feature");
    QTest::addColumn<QString>("module");
    QTest::addColumn<int>("count");
    QTest::newRow("phone and package can") << 0xc7 << "std" << 0;
    QTest::newRow("phone bit clear") << 0x47 << "std" << 1;
    QTest::newRow("package bit clear") << 0xff << "lite" << 1;
    QTest::newRow("package unknown") << 0xff << "gone" << 1;
}

void TestScriptManager::unsupportedPhones()
{
    QFETCH(int, feature);
    QFETCH(QString, module);
    QFETCH(int, count);
    auto phone = scriptPhone("p", feature, module);
    QCOMPARE(InputRecordDialog::unsupportedCount({phone.get()}), count);
}

// Two of the three phones are unsupported, yet one box covers them all. Cancelling sends nothing;
// accepting starts the script on every phone, the unsupported ones included.
void TestScriptManager::playWarnsOnceAndHotKeysPlayLikeTheButton()
{
    loadList("a.mir###1###1\n");
    InputRecordItemWidget *row = m_window->scriptList()->findItemWidget("a.mir");
    QVERIFY(row);
    m_selected.push_back(scriptPhone("ok", 0xc7, "std"));
    m_selected.push_back(scriptPhone("old", 0x47, "std"));
    m_selected.push_back(scriptPhone("lite", 0xc7, "lite"));

    m_answerOk = false;
    row->playButton()->click();
    QCOMPARE(m_shown.size(), 1);
    QVERIFY(m_shown.first().withCancel);
    QCOMPARE(m_shown.first().text, InputRecordDialog::tr("Tips_SomeDeviceNotSupportThisFunction"));
    // Gives a start that was queued despite the cancel the chance to show up.
    QCoreApplication::processEvents();
    QVERIFY(m_sent.isEmpty());

    // The hot key of a listed script: the same warning, then the start on every phone.
    m_answerOk = true;
    const QVariant listed(QStringLiteral("a.mir"));
    // The message carries a pointer to the QVariant, so the variant has to live until the call
    // returns.
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("RUN_CUSTOMSCRIPT", &listed);
    QCOMPARE(m_shown.size(), 2);
    // Each phone gets one stop, 11 queries and one run, which makes 39 lines for three phones.
    QTRY_COMPARE(m_sent.size(), 3 * 13);
    QStringList runs;
    for (const auto &sent : qAsConst(m_sent)) {
        // The trailing space makes sure that the whole script name matches, not just its
        // beginning.
        if (sent.second.startsWith("run_script a.mir "))
            runs << sent.first;
    }
    runs.sort();
    QCOMPARE(runs, (QStringList{"lite", "ok", "old"}));

    // One not in the list does nothing.
    m_sent.clear();
    const QVariant unlisted(QStringLiteral("b.mir"));
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("RUN_CUSTOMSCRIPT", &unlisted);
    QCOMPARE(m_shown.size(), 2);
    QCoreApplication::processEvents();
    QVERIFY(m_sent.isEmpty());

    // Capable phones only: no warning.
    m_selected.erase(m_selected.begin() + 1, m_selected.end());
    row->playButton()->click();
    QCOMPARE(m_shown.size(), 2);
    // Only the phone "ok" is left, so 13 lines go out and the box count stays at 2.
    QTRY_COMPARE(m_sent.size(), 13);
    // 17 is the length of "run_script a.mir " including both spaces.
    QCOMPARE(m_sent.last().second.left(17), QByteArray("run_script a.mir "));
}

// Each row fills either tip or box, never both: success appears as a tip in the window, a problem
// as a message box. Rows with one and with two phones check the singular and plural wording.
void TestScriptManager::playSaysWhetherTheScriptWasSent_data()
{
    QTest::addColumn<QStringList>("phones");
    QTest::addColumn<QStringList>("unreached");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("box");
    QTest::newRow("every phone took it") << QStringList{"p1", "p2"} << QStringList{}
                                         << "The script was sent to 2 phones." << "";
    QTest::newRow("the one phone took it") << QStringList{"p1"} << QStringList{} << "The script was sent to 1 phone."
                                           << "";
    QTest::newRow("one phone never got it")
        << QStringList{"p1", "p2"} << QStringList{"p2"} << ""
        << "The script could not be sent to 1 of 2 phones. Check that they are running and try again.";
    QTest::newRow("the one phone never got it")
        << QStringList{"p1"} << QStringList{"p1"} << ""
        << "The script could not be sent to 1 of 1 phone. Check that it is running and try again.";
    QTest::newRow("no phone selected") << QStringList{} << QStringList{} << ""
                                       << "Select the phones to play the script on first.";
}

void TestScriptManager::playSaysWhetherTheScriptWasSent()
{
    QFETCH(QStringList, phones);
    QFETCH(QStringList, unreached);
    QFETCH(QString, tip);
    QFETCH(QString, box);
    // Must be loaded before the window is built again, as the expected texts are the English ones.
    // It stays loaded until the test ends.
    EnglishTexts english;
    QVERIFY(english.isLoaded());
    // Rebuilt in English; free phones take the run command at once, or never get it.
    m_window = std::make_unique<InputRecordDialog>(nullptr);
    m_window->setMessageShower([this](QWidget *, const QString &title, const QString &text, int type, bool cancel) {
        m_shown.append({title, text, type, cancel});
        return true;
    });
    // Takes unreached by value, because the runner keeps this function after the test method has
    // returned.
    InputRecord::getInstance()->setSender(
        [this, unreached](const InputRecord::Target &target, const QByteArray &line, InputRecord::Reply reply) {
            m_sent.append({target.uuid, line});
            // Only the run command fails. Stop and query still succeed, so the result depends on
            // whether the script itself was delivered.
            if (line.startsWith("run_script") && unreached.contains(target.uuid))
                reply("Not receive complete result or not init success");
            else
                reply(line.startsWith("query") ? QByteArray("\n") : QByteArray("ok\n"));
        });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    loadList("a.mir###1###1\n");
    InputRecordItemWidget *row = m_window->scriptList()->findItemWidget("a.mir");
    QVERIFY(row);
    for (const QString &uuid : phones)
        m_selected.push_back(scriptPhone(uuid, 0xc7, "std"));
    // Found by its object name, so renaming the label in the window breaks this lookup.
    auto *tipLabel = m_window->findChild<QLabel *>(QStringLiteral("loginwindow_logintip"));
    QVERIFY(tipLabel);

    row->playButton()->click();
    if (!tip.isEmpty()) {
        QTRY_COMPARE(tipLabel->text(), tip);
        QVERIFY(m_shown.isEmpty());
        // A tip and a box exclude each other, so the checks for the box do not apply to a
        // successful row.
        return;
    }
    QTRY_COMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().text, box);
    // Having no phone selected is only a hint to the user, while a failed delivery is an error.
    QCOMPARE(m_shown.first().type, phones.isEmpty() ? int(RodeMsgBox::Information) : int(RodeMsgBox::Error));
    QVERIFY(tipLabel->text().isEmpty());
}

// The two buttons differ in their first line: stop all sends stop_script without asking, while a
// row stops only its own script and so has to query first.
void TestScriptManager::rowStopAndStopAll()
{
    loadList("a.mir###1###1\n");
    InputRecordItemWidget *row = m_window->scriptList()->findItemWidget("a.mir");
    QVERIFY(row && row->stopButton());
    // Nothing is selected yet, so neither button may send a line.
    m_window->stopAllButton()->click();
    row->stopButton()->click();
    QCoreApplication::processEvents();
    QVERIFY(m_sent.isEmpty());

    m_selected.push_back(scriptPhone("p1", 0xc7, "std"));
    m_window->stopAllButton()->click();
    QTRY_COMPARE(m_sent.size(), 1);
    QCOMPARE(m_sent.first().second, QByteArray("stop_script"));
    m_sent.clear();
    row->stopButton()->click();
    // The count stays at 1 although the phone answers a.mir: this test loads no groups, and a
    // named stop goes only to phones found in PhoneManager.
    QTRY_COMPARE(m_sent.size(), 1);
    QCOMPARE(m_sent.first().second, QByteArray("query_running_script"));
}

void TestScriptManager::closingOnlyHides()
{
    // The pointer becomes null if the window is deleted, which tells hiding from destroying.
    QPointer<InputRecordDialog> window(m_window.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // close() returns false when the window does not accept the close event.
    QVERIFY(!m_window->close());
    QVERIFY(window && m_window->isHidden());
    m_window->show();
    // In a QDialog the Escape key ends up in reject(), so this way out must hide the window too.
    m_window->reject();
    QVERIFY(window && m_window->isHidden());
}

void TestScriptManager::importRefusesNamesAndReportsWhenTransfersEnd()
{
    // Refused files are listed by name alone. "/x/sub/" has no file name after the last slash, so
    // its whole path is reported instead.
    QCOMPARE(ScriptImport::refusedNames({"/x/a.mir", "/x/a;reboot.mir", "/x/-x.mir", "/x/notes.txt",
                                         "/x/" + QString(300, QLatin1Char('a')) + ".mir", "/x/sub/"}),
             (QStringList{"a;reboot.mir", "-x.mir", "notes.txt", QString(300, QLatin1Char('a')) + ".mir",
                          "/x/sub/"}));
    writeFile("a.mir");
    writeFile("b.mir");
    // The space makes this name unacceptable, so three chosen files give only two uploads, a.mir
    // as number 0 and b.mir as number 1.
    writeFile("c d.mir");
    m_storage->setList("a.mir###1###1\n");
    m_window->setFilesChooser([this](QWidget *, const QString &, const QString &filter) {
        // QVERIFY expands to a plain return, which does not compile in a lambda that returns a
        // list; the inner void lambda makes room for it.
        [&] { QVERIFY(filter.endsWith(" (*.mir)")); }();
        return QStringList{m_folder->filePath("a.mir"), m_folder->filePath("c d.mir"), m_folder->filePath("b.mir")};
    });
    const int listsBefore = m_storage->listRequests();
    m_window->importButton()->click();
    QCOMPARE(m_storage->uploads().size(), 2);
    // The button stays disabled until the last upload has ended, so a second import cannot start
    // in between.
    QVERIFY(!m_window->importButton()->isEnabled());
    m_storage->endUpload(0, TransferStatus::Done, "ok");
    QCoreApplication::processEvents();
    // One finished upload is not enough; the report waits for b.mir as well.
    QVERIFY(m_shown.isEmpty());
    m_storage->endUpload(1, TransferStatus::Failed);
    QTRY_COMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().title, InputRecordDialog::tr("Title_Error"));
    // The single report names both the failed upload and the refused name, but not a.mir, which
    // arrived.
    QVERIFY(m_shown.first().text.contains("b.mir"));
    QVERIFY(m_shown.first().text.contains("c d.mir"));
    QVERIFY(!m_shown.first().text.contains("a.mir"));
    QVERIFY(m_window->importButton()->isEnabled());
    // One reload per ended upload.
    QCOMPARE(m_storage->listRequests() - listsBefore, 2);

    // All arrived: the success message.
    m_window->setFilesChooser([this](QWidget *, const QString &, const QString &) {
        return QStringList{m_folder->filePath("a.mir")};
    });
    m_window->importButton()->click();
    // The storage keeps counting uploads across imports, so the first one of this second import
    // has index 2.
    m_storage->endUpload(2, TransferStatus::Done, "ok");
    QTRY_COMPARE(m_shown.size(), 2);
    QCOMPARE(m_shown.last().text, InputRecordDialog::tr("Tips_ImportScriptFinished"));
}

void TestScriptManager::importTimesOutNamingTheFileThatNeverEnded()
{
    writeFile("a.mir");
    // Short enough for the test to wait out. The upload is never ended, so only this timeout can
    // finish the import.
    m_window->import()->setIdleTimeout(50);
    m_window->setFilesChooser([this](QWidget *, const QString &, const QString &) {
        return QStringList{m_folder->filePath("a.mir")};
    });
    m_window->importButton()->click();
    QCOMPARE(m_storage->uploads().size(), 1);
    QTRY_COMPARE(m_shown.size(), 1);
    QVERIFY(m_shown.first().text.contains("a.mir"));
    // A late end changes nothing.
    m_storage->endUpload(0, TransferStatus::Done, "ok");
    QCoreApplication::processEvents();
    QCOMPARE(m_shown.size(), 1);
}

// Group A holds a1 with status "2" and a2 with "0", B is empty, and C has two phones with "0". The
// choice must be a2: a1 is skipped, and C is not used while A still has a normal phone.
void TestScriptManager::renameGoesToFirstNormalPhoneOfAGroup()
{
    const QJsonArray groups{
        QJsonObject{{"groupid", "1"}, {"groupname", "A"}, {"isdefault", "1"},
                    {"list", QJsonArray{phoneJson("a1", "2"), phoneJson("a2", "0")}}},
        QJsonObject{{"groupid", "2"}, {"groupname", "B"}, {"isdefault", "0"}, {"list", QJsonArray{}}},
        QJsonObject{{"groupid", "3"}, {"groupname", "C"}, {"isdefault", "0"},
                    {"list", QJsonArray{phoneJson("c1", "0"), phoneJson("c2", "0")}}}};
    PhoneManager::getInstance()->onReloadConfig(QString::fromUtf8(QJsonDocument(groups).toJson()), true);
    ItemInfo *phone = ConsoleScriptStorage::renamePhone();
    QVERIFY(phone);
    // A phone in maintenance sorted first does not hide the normal one behind it.
    QCOMPARE(phone->guestuuid, QStringLiteral("a2"));
    // The library's own running-script queries do not reach a phone here.
    ConsoleScriptStorage storage;
    QVERIFY(!storage.hostCommand("query_running_script", nullptr, false));

    // With no phones in the model there is nobody to send a rename to, and the result is null.
    PhoneManager::getInstance()->clear();
    QVERIFY(!ConsoleScriptStorage::renamePhone());
}

void TestScriptManager::logoutForgetsScriptsAndHotKeys()
{
    QWidget window;
    ScriptFilesManager *library = ScriptFilesManager::getInstance();
    library->setShortcutParent(&window);
    {
        // The folder has to exist before the settings file can be written into it.
        QDir().mkpath(m_folder->filePath("scripts"));
        // Lives in its own block, because the QSettings destructor writes the value to disk and
        // the load below has to find it there.
        QSettings settings(ScriptFilesManager::settingsPath(), QSettings::IniFormat);
        settings.setValue("a.mir/shortcutKey", "Ctrl+F5");
    }
    loadList("a.mir###1###1\n");
    // Creates the shortcut from the stored key sequence, with the window above as its parent.
    library->updateShortcuts();
    QCOMPARE(library->shortcutMap().size(), 1);
    QPointer<QShortcut> key = library->shortcutMap().first();
    library->clearScripts();
    QVERIFY(library->scripts().isEmpty());
    QVERIFY(library->shortcutMap().isEmpty());
    // The shortcut may be deleted later rather than at once, but until then it must no longer
    // react to the key.
    QVERIFY(!key || !key->isEnabled());
    // Carries out the pending delete, after which the pointer must be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!key);
    // The settings stay for the next load.
    QSettings settings(ScriptFilesManager::settingsPath(), QSettings::IniFormat);
    // Only the objects in memory are dropped; the key sequence in the file is still there.
    QCOMPARE(settings.value("a.mir/shortcutKey").toString(), QStringLiteral("Ctrl+F5"));
}

QTEST_MAIN(TestScriptManager)
#include "tst_scriptmanager.moc"
