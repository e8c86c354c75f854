#include "FakeConsole.h"
#include "SimulatedConsoleModel.h"
#include "SimulatedDemoPhones.h"
#include "TempAppFolder.h"
#include "TestPrograms.h"

#include "config/DevodGlobals.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "preview/PhoneWindowLaunch.h"
#include "shell/ConsoleUtils.h"
#include "util/StartParams.h"
#include "TestWaits.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

// The road from a click on a tile to the phone's picture, with nothing added
// on the way: the console's start parameters for a phone of the simulated
// account, the built phone window started as the console starts it, the video
// library beside it, and the simulator's frame server at the other end.
class TestPhoneWindowVideo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void openedWindowShowsItsPhonesPicture_data();
    void openedWindowShowsItsPhonesPicture();

private:
    void loadConsoleModel();

    TempAppFolder m_folder;
    QTemporaryDir m_runtime;
    QByteArray m_previousRuntime;
    SimulatedDemoPhones m_phones;
    QSet<QString> m_opened;
};

void TestPhoneWindowVideo::initTestCase()
{
    QVERIFY(m_folder.isValid() && m_runtime.isValid());
    QVERIFY2(QFile::exists(TestPrograms::path(QStringLiteral("Ziroza"))), "Ziroza is not built");
    QVERIFY2(QFile::exists(TestPrograms::path(QStringLiteral("librtc.so"))), "librtc.so is not built");
    // The console starts the window it finds beside itself, which finds the
    // video library beside itself.
    const QString program = TestPrograms::install(QStringLiteral("Ziroza"), m_folder.path());
    QCOMPARE(program, PhoneWindowLaunch::windowProgram());
    QVERIFY(QFile::link(TestPrograms::path(QStringLiteral("librtc.so")), m_folder.filePath(QStringLiteral("librtc.so"))));

    m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));

    QVERIFY(m_phones.start(100));
    loadConsoleModel();
}

void TestPhoneWindowVideo::cleanupTestCase()
{
    qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
}

// The account and the phone list as the service sends them after a login,
// read by the console's own readers.
void TestPhoneWindowVideo::loadConsoleModel()
{
    loadSimulatedConsoleModel(m_phones.data);
    QTRY_VERIFY(PhoneManager::getInstance()->findItem(QStringLiteral("demo0001")));
}

void TestPhoneWindowVideo::openedWindowShowsItsPhonesPicture_data()
{
    QTest::addColumn<QString>("uuid");
    QTest::newRow("first phone") << "demo0000";
    QTest::newRow("a phone of another group") << "demo0016";
}

void TestPhoneWindowVideo::openedWindowShowsItsPhonesPicture()
{
    QFETCH(QString, uuid);
    const ItemInfo *phone = PhoneManager::getInstance()->findItem(uuid);
    QVERIFY(phone);
    QCOMPARE(m_phones.video->lastFrame(uuid).number, 0);

    FakeConsole console(instanceSuffix());
    QVERIFY(console.isListening());
    console.setRegistrationAnswer(0);

    QProcess window;
    auto stop = qScopeGuard([&window] { TestPrograms::stop(window); });
    window.setProcessEnvironment(TestPrograms::environment(m_runtime.path()));
    window.setWorkingDirectory(m_folder.workingPath());
    const QJsonObject params = PhoneWindowLaunch::buildStartParams(*phone, 0, false, {});
    window.start(PhoneWindowLaunch::windowProgram(), PhoneWindowLaunch::windowArguments(gDefinedScale, gScale));
    QVERIFY(window.waitForStarted(TestWaits::programShown));
    window.write(encodeStartText(params) + '\n');
    window.closeWriteChannel();

    QByteArray log;
    auto logged = [&](const QByteArray &line) {
        log += window.readAllStandardError();
        return log.contains(line);
    };
    QTRY_VERIFY2_WITH_TIMEOUT(logged("First frame received") || window.state() == QProcess::NotRunning,
                              log.constData(), TestWaits::programShown);
    QVERIFY2(logged("First frame received"), log.constData());
    QVERIFY2(!log.contains("unusable signalling URL"), log.constData());

    // The frames came from the screens of the phones opened so far, and of no other.
    m_opened.insert(uuid);
    for (const SimulatorData::Group &group : m_phones.data.groups()) {
        for (const QJsonObject &listed : group.phones) {
            const QString id = listed.value(QStringLiteral("guestuuid")).toString();
            QCOMPARE(m_phones.video->lastFrame(id).number > 0, m_opened.contains(id));
        }
    }

    console.dropRequestClients();
    QVERIFY(window.waitForFinished(TestWaits::programShown));
    QCOMPARE(window.exitCode(), 0);
}

QTEST_MAIN(TestPhoneWindowVideo)
#include "tst_phonewindowvideo.moc"
