/*
 * Takes a screenshot from simulated phones through the real command peers and compares the saved
 * picture with the one the phone holds. initTestCase() starts the phones, creates the two host
 * command pools and loads the console model, in that order, before a phone can be found. Each row
 * then picks a receive mode, switches the phone's resolution and runs the screenshot verb. Replies
 * arrive later, so each result is waited for.
 */
#include "SimulatedConsoleModel.h"
#include "SimulatedDemoPhones.h"
#include "channels/AbstractSocketItemManager.h"
#include "TempAppFolder.h"
#include "commands/ConsoleCommandPeers.h"
#include "commands/PhoneCommandHandlers.h"
#include "commands/ScreenshotFiles.h"
#include "util/GzipFile.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_model/PhoneManager.h"
#include "TestWaits.h"

#include <QDir>
#include <QImage>
#include <QtTest>

// Screenshot with the console's own command roads against the simulated
// phones: the simulated agent answers a download with the file and closes at
// once, and the picture must still arrive whole.
class TestScreenshotSimulated : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void pictureOfTheSimulatedScreen_data();
    void pictureOfTheSimulatedScreen();

private:
    TempAppFolder m_folder;
    SimulatedDemoPhones m_phones;
    ConsoleCommandPeers m_peers;
};

void TestScreenshotSimulated::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QVERIFY(m_phones.start(1000));
    SocketServiceManager::createPool("hostCommand", 0, 64);
    SocketServiceManager::createPool("hostCommandForPrev", 0, 64);
    loadSimulatedConsoleModel(m_phones.data);
    // The model fills in its own time; the rows look phones up at once and would find none without
    // this wait.
    QTRY_VERIFY(PhoneManager::getInstance()->findItem(QStringLiteral("demo0001")));
}

void TestScreenshotSimulated::cleanupTestCase()
{
    SocketServiceManager::stopPool("hostCommand");
    SocketServiceManager::stopPool("hostCommandForPrev");
    PhoneManager::getInstance()->clear();
}

void TestScreenshotSimulated::pictureOfTheSimulatedScreen_data()
{
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<int>("receiveMode");
    // Each row has its own phone and so its own screenshot folder, which lets the test expect
    // exactly one picture.
    QTest::newRow("group threads, as the console receives") << "demo0001" << 1;
    QTest::newRow("a loop per channel") << "demo0003" << 0;
}

void TestScreenshotSimulated::pictureOfTheSimulatedScreen()
{
    QFETCH(QString, uuid);
    QFETCH(int, receiveMode);
    AbstractSocketItemManager::get()->init(receiveMode);
    // A mode other than the one of the default size.
    const CommandPhone phone = m_peers.findPhones({ uuid }).value(0);
    QVERIFY(phone.isFound());
    // Shared with the callback, because a late reply may still come after a timeout has ended this
    // function. The atomic covers a reply on another thread.
    auto switched = std::make_shared<QAtomicInt>(0);
    m_peers.sendHost(phone, "set_resolution 2", [switched](QByteArray) { switched->storeRelease(1); });
    QTRY_VERIFY_WITH_TIMEOUT(switched->loadAcquire(), TestWaits::reply);

    PhoneCommandHandlers handlers(&m_peers);
    // Success only means that the command went out; the picture follows later.
    QCOMPARE(handlers.handleScreenshot(uuid),
             QString("SUCCESS: screenshot command has sent."));

    const QDir folder(m_folder.filePath(QStringLiteral("Screenshot/") + uuid));
    // The picture may show up before the working files are gone, so the count of the whole folder
    // below is waited for separately.
    QTRY_VERIFY_WITH_TIMEOUT(folder.entryList({ "*.png" }, QDir::Files).size() == 1, TestWaits::reply);
    // Nothing else stays: no download, no temporary file.
    QTRY_COMPARE(folder.entryList(QDir::Files | QDir::Hidden).size(), 1);
    const QString picture = folder.filePath(folder.entryList({ "*.png" }, QDir::Files).value(0));
    QVERIFY(QFileInfo(picture).fileName().startsWith("Screenshot_"));

    // Every byte the phone captured, at the size of its current mode.
    bool found = false;
    // The reference is the archive read straight from the simulated phone's files, past the
    // download under test.
    const QByteArray gz = m_phones.files.file(uuid, ScreenshotFiles::nameOnPhone(), 0, &found);
    QVERIFY(found);
    // Kept outside the Screenshot folder, with the phone's id in the name, so it does not count as
    // a leftover there or clash with the other row.
    const QString kept = m_folder.writeFile(uuid + QStringLiteral("-kept.png.gz"), gz);
    QVERIFY(gunzipFile(kept, m_folder.filePath(uuid + QStringLiteral("-kept.png"))));
    QFile mine(picture);
    QFile theirs(m_folder.filePath(uuid + QStringLiteral("-kept.png")));
    QVERIFY(mine.open(QIODevice::ReadOnly) && theirs.open(QIODevice::ReadOnly));
    QCOMPARE(mine.readAll(), theirs.readAll());
    // Mode 2 of the simulated phone is 540x960; a capture that ignored the switch would differ
    // here.
    QCOMPARE(QImage(picture).size(), QSize(540, 960));
}

QTEST_MAIN(TestScreenshotSimulated)
#include "tst_screenshotsimulated.moc"
