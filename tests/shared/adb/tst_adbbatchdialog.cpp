/*
 * Drives the batch adb dialog through its own widgets, with a fake adb and a temporary app folder
 * in place of a phone and the user's settings. A test builds the dialog with makeDialog and mostly
 * hands it phones through setDeviceInfos, which also loads the stored commands into the list. Jobs
 * run off the GUI thread and ask the Host there for each phone's port, so a test that expects
 * their results has to keep the event loop turning. Settings and the command table are shared
 * through singletons, which is why init and cleanup set up and tear down in a fixed order.
 */
#include "adb/AdbBatchDialog.h"
#include "adb/AdbDetailDialog.h"
#include "adb/AdbListItemWidget.h"
#include "adb/AdbServerSocket.h"
#include "config/RodeConfig.h"
#include "platform/TerminalLauncher.h"
#include "storage/ConfigDBManager.h"
#include "FakeAdb.h"
#include "TempAppFolder.h"
#include "TestWaits.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {
// The host's side of the port request: answers on its own (the GUI) thread.
class Host : public QObject
{
    Q_OBJECT
public:
    // A phone missing from this map gets port 0, which is how a test describes a phone without a
    // port.
    QMap<QString, int> ports;
    QStringList asked;
    int onGetAdbPort(QString uuid)
    {
        asked << uuid;
        return ports.value(uuid, 0);
    }
};

// Takes the place of the real launcher and records each request; returning true reports that a
// terminal was opened.
class RecordingTerminal : public TerminalLauncher
{
public:
    QStringList folders;
    QList<QStringList> environments;
    bool openTerminal(const QString &folder, const QStringList &environment) override
    {
        folders << folder;
        environments << environment;
        return true;
    }
};

// The English text's shape for the line that names the user's adb server.
class ServerSocketText : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // A null string means "no translation here", so Qt falls back to the source text. That is
        // why the tests can look for keys such as Btn_Execute.
        if (qstrcmp(context, "AdbBatchDialog") == 0 && qstrcmp(source, "Lb_AdbServerSocket") == 0)
            return QStringLiteral("Lb_AdbServerSocket: %1");
        return QString();
    }
};

// English for the built-in titles' keys, as the programs' texts hold it.
class BuiltInTitleTexts : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "QObject") == 0 && qstrcmp(source, "Lb_Show_DPI") == 0)
            return QStringLiteral("Show screen density");
        return QString();
    }
};

const QString kSeparator = QStringLiteral("======================================\n");

// Builds the exact text expected for one phone's run. With port 5601 and "wm size" the result line
// reads "shell 5601: wm size", the fake adb's echo of what it was told to run.
QString block(const QString &tag, const QString &uuid, int port, const QString &command)
{
    return tag + " (" + uuid + "):\nLb_Command: adb -s 127.0.0.1:" + QString::number(port) + " shell \"" + command
        + "\"\nLb_Result: shell " + QString::number(port) + ": " + command + "\n" + kSeparator;
}
} // namespace

class TestAdbBatchDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void seedsBuiltInsIntoAnEmptyTable();
    void seedingKeepsTheUsersCommands();
    void deletedBuiltInsAreNotSeededAgain();
    void keyTitlesOfAnOlderBuildAreTranslated();
    void executeSendsOneBlockPerPhone();
    void emptyPhoneListRunsNothing();
    void executeButtonFollowsTheField();
    void selectingCommandsBuildsOneText();
    void createEditAndDelete();
    void draggedOrderIsStored();
    void serverStartVerdict();
    void openTerminalAndConnectEveryPhone();
    void dialogDestroyedWhileJobsRun();

private:
    AdbBatchDialog *makeDialog();
    QPushButton *button(const QString &text, int which = 0);
    QPlainTextEdit *commandField();
    QPlainTextEdit *resultArea();
    QListWidget *list();
    AdbListItemWidget *row(int i);
    QList<AdbRecordInfo> stored();

    // Members are destroyed in reverse order, so the dialog goes before the host, the fake adb and
    // the folder even without cleanup.
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeAdb> m_adb;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<AdbBatchDialog> m_dialog;
};

// Qt Test runs this before each test function. The folder comes first because the fake adb is
// installed into its path.
void TestAdbBatchDialog::init()
{
    m_folder.reset(new TempAppFolder);
    m_adb.reset(new FakeAdb(m_folder->path()));
    QVERIFY(m_adb->isInstalled());
    m_host.reset(new Host);
}

// The dialog goes first, which cuts its signal to the host. Jobs still running then get a bounded
// time to end, and events they posted are delivered while the host exists. The database manager is
// a static that would carry over into the next test, so it is deleted here, before the temporary
// folder goes.
void TestAdbBatchDialog::cleanup()
{
    m_dialog.reset();
    QThreadPool::globalInstance()->waitForDone(TestWaits::reply);
    QCoreApplication::sendPostedEvents();
    m_host.reset();
    delete ConfigDBManager::m_pDbManager;
    m_adb.reset();
    m_folder.reset();
}

// The blocking connection makes a worker wait until the host has answered on the GUI thread and
// hands back its return value. Emitting the signal from the GUI thread itself would deadlock. Note
// that reset builds the new dialog before it destroys an old one.
AdbBatchDialog *TestAdbBatchDialog::makeDialog()
{
    m_dialog.reset(new AdbBatchDialog(nullptr));
    connect(m_dialog.get(), &AdbBatchDialog::sig_getAdbPort, m_host.get(), &Host::onGetAdbPort,
            Qt::BlockingQueuedConnection);
    return m_dialog.get();
}

// Finds a button by its visible text. Where several share it, which picks one in child order:
// Btn_Clear 0 belongs to the command panel and 1 to the results. Without a match the answer is
// null.
QPushButton *TestAdbBatchDialog::button(const QString &text, int which)
{
    QList<QPushButton *> found;
    for (QPushButton *b : m_dialog->findChildren<QPushButton *>()) {
        if (b->text() == text)
            found << b;
    }
    return found.value(which);
}

// The dialog's two text areas are told apart by being editable or read-only.
QPlainTextEdit *TestAdbBatchDialog::commandField()
{
    for (QPlainTextEdit *e : m_dialog->findChildren<QPlainTextEdit *>()) {
        if (!e->isReadOnly())
            return e;
    }
    return nullptr;
}

QPlainTextEdit *TestAdbBatchDialog::resultArea()
{
    for (QPlainTextEdit *e : m_dialog->findChildren<QPlainTextEdit *>()) {
        if (e->isReadOnly())
            return e;
    }
    return nullptr;
}

QListWidget *TestAdbBatchDialog::list()
{
    return m_dialog->findChild<QListWidget *>();
}

AdbListItemWidget *TestAdbBatchDialog::row(int i)
{
    return qobject_cast<AdbListItemWidget *>(list()->itemWidget(list()->item(i)));
}

// Reads the table afresh, so a test compares what was saved and not what the list shows.
QList<AdbRecordInfo> TestAdbBatchDialog::stored()
{
    QList<AdbRecordInfo> records;
    ConfigDBManager::getConfigManager()->getAdbCommands(records);
    return records;
}

void TestAdbBatchDialog::seedsBuiltInsIntoAnEmptyTable()
{
    makeDialog();
    QCOMPARE(list()->count(), 0); // nothing before the phones are handed over
    // An empty phone list is enough to load the commands; seeding does not depend on phones.
    m_dialog->setDeviceInfos({});
    const QStringList titles = {"Lb_Operation_Back", "Lb_Operation_Home", "Lb_Show_DPI", "Lb_Show_Resolution",
                                "Lb_Show_Brand", "Lb_Show_Model", "Lb_Show_AppInfo"};
    const QStringList contents = {"input keyevent BACK", "input keyevent HOME", "wm density", "wm size",
                                  "getprop ro.product.brand", "getprop ro.product.model", "dumpsys window"};
    const QList<AdbRecordInfo> records = stored();
    QCOMPARE(records.size(), 7);
    QCOMPARE(list()->count(), 7);
    for (int i = 0; i < 7; ++i) {
        // In a new table the ids count up from 1 in the order of seeding, so the first title has
        // id 1 and the last id 7.
        QCOMPARE(records.at(i).id, qint64(i + 1));
        QCOMPARE(records.at(i).title, titles.at(i));
        QCOMPARE(records.at(i).content, contents.at(i));
        QCOMPARE(row(i)->recordInfo().content, contents.at(i));
    }
    // The flag records that seeding is done; a later test shows that it keeps an emptied table
    // empty.
    QVERIFY(RodeConfig::getInstance()->getRodeConfig("preference", "initadblist").toBool());
}

void TestAdbBatchDialog::seedingKeepsTheUsersCommands()
{
    // config.ini lost, Config.db kept: the user's command must survive.
    ConfigDBManager::getConfigManager()->addAdbRecord("mine", "ls /sdcard", nullptr);
    makeDialog();
    m_dialog->setDeviceInfos({});
    // One record and not eight: a table that already holds something gets no built-ins, although
    // the flag was not set.
    QCOMPARE(stored().size(), 1);
    QCOMPARE(stored().at(0).content, QString("ls /sdcard"));
    QCOMPARE(list()->count(), 1);
    // The flag is set even though nothing was seeded.
    QVERIFY(RodeConfig::getInstance()->getRodeConfig("preference", "initadblist").toBool());
}

void TestAdbBatchDialog::deletedBuiltInsAreNotSeededAgain()
{
    // With the flag set, an empty table means that the user deleted the built-ins.
    RodeConfig::getInstance()->setRodeConfig("preference", "initadblist", true);
    makeDialog();
    m_dialog->setDeviceInfos({});
    QCOMPARE(list()->count(), 0);
    QVERIFY(stored().isEmpty());
}

void TestAdbBatchDialog::keyTitlesOfAnOlderBuildAreTranslated()
{
    // A build without the English titles stored their keys.
    RodeConfig::getInstance()->setRodeConfig("preference", "initadblist", true);
    ConfigDBManager::getConfigManager()->addAdbRecord("Lb_Show_DPI", "wm density", nullptr);
    ConfigDBManager::getConfigManager()->addAdbRecord("Lb_Mine", "ls /sdcard", nullptr);
    BuiltInTitleTexts texts;
    // Has to be installed before setDeviceInfos, since the titles are translated while the
    // commands are loaded.
    QCoreApplication::installTranslator(&texts);
    makeDialog();
    m_dialog->setDeviceInfos({});
    QCoreApplication::removeTranslator(&texts);
    QCOMPARE(row(0)->recordInfo().title, QString("Show screen density"));
    // The translated title is also written back to the table, not just shown in the row.
    QCOMPARE(stored().at(0).title, QString("Show screen density"));
    QCOMPARE(stored().at(0).content, QString("wm density"));
    // Only the built-ins' keys: the user's own title stays as typed.
    QCOMPARE(row(1)->recordInfo().title, QString("Lb_Mine"));
    QCOMPARE(stored().at(1).title, QString("Lb_Mine"));
}

void TestAdbBatchDialog::executeSendsOneBlockPerPhone()
{
    m_host->ports = {{"p1", 5601}};
    makeDialog();
    m_dialog->setDeviceInfos({{"p1", "Phone 1"}, {"p2", "Phone 2"}});
    // Two commands in one text: they must reach adb as a single shell argument, with the line
    // break kept.
    const QString command = "input keyevent HOME;\ninput keyevent BACK";
    commandField()->setPlainText(command);
    button("Btn_Execute")->click();
    // The field is emptied by the click itself, before any phone has answered.
    QVERIFY(commandField()->toPlainText().isEmpty());

    // Each finished block holds Lb_Command once, so two of them mean that both phones are done.
    // The retry loop also runs the events through which the host answers the workers.
    QTRY_COMPARE_WITH_TIMEOUT(resultArea()->toPlainText().count("Lb_Command"), 2, TestWaits::reply);
    const QString text = resultArea()->toPlainText();
    QVERIFY2(text.contains(block("Phone 1", "p1", 5601, command)), qPrintable(text));
    // No port from the host: adb is asked about 127.0.0.1:0 all the same.
    QVERIFY2(text.contains(block("Phone 2", "p2", 0, command)), qPrintable(text));
    QCOMPARE(m_host->asked, QStringList({"p1", "p2"}));
    const QList<QStringList> shells = m_adb->callsWith("shell");
    QCOMPARE(shells.size(), 2);
    QVERIFY(shells.contains(QStringList({"-s", "127.0.0.1:5601", "shell", command})));
}

void TestAdbBatchDialog::emptyPhoneListRunsNothing()
{
    makeDialog();
    m_dialog->setDeviceInfos({});
    commandField()->setPlainText("wm size");
    button("Btn_Execute")->click();
    QVERIFY(commandField()->toPlainText().isEmpty());
    // Waiting for the pool and then delivering posted events gives a wrongly started job the time
    // to show up; checking at once would prove nothing.
    QThreadPool::globalInstance()->waitForDone(TestWaits::reply);
    QCoreApplication::sendPostedEvents();
    QVERIFY(m_adb->callsWith("shell").isEmpty());
    // The area need not be empty, because the server's start is reported there as well.
    QVERIFY(!resultArea()->toPlainText().contains("Lb_Command"));
}

void TestAdbBatchDialog::executeButtonFollowsTheField()
{
    makeDialog();
    QPushButton *execute = button("Btn_Execute");
    QVERIFY(!execute->isEnabled());
    // A single space is enough to enable the button: the text is not trimmed first.
    commandField()->setPlainText(" ");
    QVERIFY(execute->isEnabled());
    button("Btn_Clear", 0)->click(); // the command panel's clear button
    QVERIFY(commandField()->toPlainText().isEmpty());
    QVERIFY(!execute->isEnabled());
}

void TestAdbBatchDialog::selectingCommandsBuildsOneText()
{
    makeDialog();
    m_dialog->setDeviceInfos({});
    // Rows follow the seeding order, so row 1 is Home and row 0 Back. The text must follow the
    // order of the clicks instead.
    row(1)->selectButton()->click(); // Home
    row(0)->selectButton()->click(); // Back
    QCOMPARE(commandField()->toPlainText(), QString("input keyevent HOME;\ninput keyevent BACK"));
    // A text that already ends in a semicolon gets the next command directly after it. Otherwise
    // ";" and a line break go in between, as in the check above.
    commandField()->setPlainText("ls;");
    row(3)->selectButton()->click();
    QCOMPARE(commandField()->toPlainText(), QString("ls;wm size"));
}

void TestAdbBatchDialog::createEditAndDelete()
{
    // Keeps the built-ins out, so the created command is the only row.
    RodeConfig::getInstance()->setRodeConfig("preference", "initadblist", true);
    makeDialog();
    m_dialog->setDeviceInfos({});

    // The click that opens the detail dialog does not return until that dialog closes. The zero
    // timer is therefore set before the click and fires inside the dialog's own event loop, where
    // it fills the fields and presses OK. The pointer is captured by value, so the string it
    // points to must outlive the click.
    auto fillAndAccept = [](const QString &title, const QString &content, QString *shownTitle = nullptr) {
        QTimer::singleShot(0, [=] {
            auto *detail = qobject_cast<AdbDetailDialog *>(QApplication::activeModalWidget());
            QVERIFY(detail);
            if (shownTitle)
                *shownTitle = detail->titleField()->text();
            detail->titleField()->setText(title);
            detail->contentField()->setPlainText(content);
            detail->okButton()->click();
        });
    };

    fillAndAccept("Size", "wm size");
    button("Btn_Create")->click();
    QCOMPARE(list()->count(), 1);
    QCOMPARE(stored().size(), 1);
    const qint64 id = stored().at(0).id;
    QCOMPARE(row(0)->recordInfo().id, id);

    QString shownTitle;
    fillAndAccept("Density", "wm density", &shownTitle);
    row(0)->editButton()->click();
    // The edit dialog opened with the stored title, read before the new one was typed over it.
    QCOMPARE(shownTitle, QString("Size"));
    // Editing changes the record in place and keeps its id.
    QCOMPARE(stored().at(0).id, id);
    QCOMPARE(stored().at(0).content, QString("wm density"));
    QCOMPARE(row(0)->recordInfo().title, QString("Density"));
    QCOMPARE(row(0)->toolTip(), QString("Density\nwm density"));

    row(0)->deleteButton()->click();
    QCOMPARE(list()->count(), 0);
    QVERIFY(stored().isEmpty());
}

void TestAdbBatchDialog::draggedOrderIsStored()
{
    makeDialog();
    m_dialog->setDeviceInfos({});
    // Drag the first row ("input keyevent BACK") below the third.
    QVERIFY(list()->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3));
    QStringList shown;
    for (int i = 0; i < list()->count(); ++i)
        shown << row(i)->recordInfo().content;
    QCOMPARE(shown.at(2), QString("input keyevent BACK"));
    QStringList inTable;
    for (const AdbRecordInfo &record : stored())
        inTable << record.content;
    QCOMPARE(inTable, shown);

    // Rows carry their new ids: deleting one removes its own command.
    row(2)->deleteButton()->click();
    inTable.clear();
    for (const AdbRecordInfo &record : stored())
        inTable << record.content;
    QVERIFY(!inTable.contains("input keyevent BACK"));
    QCOMPARE(inTable.size(), 6);

    // Loads the list again from the table, which shows that the new order outlasts the rows on
    // screen.
    m_dialog->setDeviceInfos({});
    QCOMPARE(row(0)->recordInfo().content, QString("input keyevent HOME"));
}

void TestAdbBatchDialog::serverStartVerdict()
{
    ServerSocketText text;
    QCoreApplication::installTranslator(&text);
    // The server is the user's own, and the user learns how a shell of theirs
    // reaches it.
    const QString server = "Lb_AdbServerSocket: export ADB_SERVER_SOCKET=" + AdbServerSocket::spec() + "\n";
    QVERIFY(AdbServerSocket::spec().startsWith("localfilesystem:/"));
    // Creating the dialog is enough to start the server; no phones are handed over.
    makeDialog();
    QTRY_VERIFY_WITH_TIMEOUT(!resultArea()->toPlainText().isEmpty(), TestWaits::reply);
    QCOMPARE(resultArea()->toPlainText(), "Lb_StartAdbServer_Success\n" + server + kSeparator);
    QCOMPARE(m_adb->calls(), QList<QStringList>{{"start-server"}});
    QCOMPARE(m_adb->servers(), QStringList{AdbServerSocket::spec()});
    // Destroys the first dialog before the second is built, since makeDialog alone would have both
    // alive for a moment.
    m_dialog.reset();

    // With this answer from start-server the verdict changes to failed, but the line naming the
    // socket is still shown.
    m_adb->setStartServerAnswer("cannot bind 'tcp:5037'\n");
    makeDialog();
    QTRY_VERIFY_WITH_TIMEOUT(!resultArea()->toPlainText().isEmpty(), TestWaits::reply);
    QCoreApplication::removeTranslator(&text);
    QCOMPARE(resultArea()->toPlainText(), "Lb_CheckAdbServer_Failed\n" + server + kSeparator);
    button("Btn_Clear", 1)->click();
    QVERIFY(resultArea()->toPlainText().isEmpty());
}

void TestAdbBatchDialog::openTerminalAndConnectEveryPhone()
{
    RecordingTerminal terminal;
    // The launcher is a global pointer to a local object, so it is set back to null right after
    // the click.
    TerminalLauncher::setInstance(&terminal);
    m_host->ports = {{"p1", 5701}, {"p2", 5702}};
    m_adb->setDeviceState("offline\n", 5702);
    makeDialog();
    m_dialog->setDeviceInfos({{"p1", "Phone 1"}, {"p2", "Phone 2"}});
    button("Btn_OpenCMD")->click();
    TerminalLauncher::setInstance(nullptr);
    QCOMPARE(terminal.folders, QStringList{QDir::currentPath()});
    // Its adb reaches the server the dialog's runs use, and only that one.
    QCOMPARE(terminal.environments, QList<QStringList>{{"ADB_SERVER_SOCKET=" + AdbServerSocket::spec()}});
    QTRY_COMPARE_WITH_TIMEOUT(m_adb->callsWith("connect").size(), 1, TestWaits::reply);
    QCOMPARE(m_adb->callsWith("connect").at(0), QStringList({"connect", "127.0.0.1:5702"}));
    QCOMPARE(m_adb->callsWith("get-state").size(), 2);
    // Compares the server recorded for each adb call so far, whatever the command was: all must
    // have used the dialog's own socket.
    QTRY_COMPARE(m_adb->servers(), FakeAdb::serversOf(m_adb->calls().size(), AdbServerSocket::spec()));
}

// Has no checks of its own on the outcome: it passes if the jobs can finish after their dialog is
// gone without a crash.
void TestAdbBatchDialog::dialogDestroyedWhileJobsRun()
{
    m_host->ports = {{"p1", 5801}};
    makeDialog();
    m_dialog->setDeviceInfos({{"p1", "Phone 1"}, {"p2", "Phone 2"}});
    // The sleep keeps the first command busy, so the dialog is destroyed while work is still
    // pending.
    m_dialog->processAdbCommand({"sleep 200", "wm size"});
    m_dialog.reset();
    QThreadPool::globalInstance()->waitForDone(TestWaits::reply);
    QTest::qWait(600); // let the tasks already queued report into nothing
}

// The dialog needs a QApplication, which this macro creates, unlike the variant without a GUI.
QTEST_MAIN(TestAdbBatchDialog)
#include "tst_adbbatchdialog.moc"
