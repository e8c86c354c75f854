#include "FakeConsole.h"
#include "TempAppFolder.h"
#include "TestPrograms.h"

#include "SimulatorData.h"
#include "agent/PhoneAgentServer.h"
#include "agent/SimulatedPhoneChannels.h"
#include "agent/SimulatorAgentSetup.h"
#include "agent/SimulatorVideoSetup.h"
#include "agent/VideoFrameServer.h"

#include "config/DevodGlobals.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "preview/PhoneWindowLaunch.h"
#include "shell/ConsoleUtils.h"
#include "util/StartParams.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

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
    SimulatorData m_data;
    SimulatedPhoneChannels m_channels; // outlives the servers that call it
    std::unique_ptr<PhoneAgentServer> m_agent;
    std::unique_ptr<VideoFrameServer> m_video;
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

    QFile file(QStringLiteral(SIMULATOR_DATA_DIR "/demo.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString error;
    QVERIFY2(m_data.load(file.readAll(), &error), qPrintable(error));
    m_agent = std::make_unique<PhoneAgentServer>();
    m_channels.install(m_agent.get());
    QVERIFY(startSimulatorAgents(m_agent.get(), &m_data, 0) > 0);
    m_video = std::make_unique<VideoFrameServer>();
    m_video->setFrameInterval(100);
    QVERIFY(startSimulatorVideo(m_video.get(), &m_channels, &m_data, 0) > 0);

    loadConsoleModel();
}

void TestPhoneWindowVideo::cleanupTestCase()
{
    qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
    m_video.reset();
    m_agent.reset();
}

// The account and the phone list as the service sends them after a login,
// read by the console's own readers.
void TestPhoneWindowVideo::loadConsoleModel()
{
    UserManager *user = UserManager::getInstance();
    user->username = m_data.account().username;
    user->storeAccountInfo(m_data.account().info, true);
    PhoneManager *phones = PhoneManager::getInstance();
    phones->reloadPackage(QString::fromUtf8(QJsonDocument(m_data.moduleList()).toJson()));
    phones->reloadConfig(QString::fromUtf8(QJsonDocument(m_data.guestList()).toJson()), true);
    QTRY_VERIFY(phones->findItem(QStringLiteral("demo0001")));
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
    QCOMPARE(m_video->lastFrame(uuid).number, 0);

    FakeConsole console(instanceSuffix());
    QVERIFY(console.isListening());
    console.setRegistrationAnswer(0);

    QProcess window;
    auto stop = qScopeGuard([&window] {
        if (window.state() != QProcess::NotRunning) {
            window.kill();
            window.waitForFinished(5000);
        }
    });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_TO_CONSOLE"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.*=false"));
    env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{message}"));
    window.setProcessEnvironment(env);
    window.setWorkingDirectory(m_folder.workingPath());
    const QJsonObject params = PhoneWindowLaunch::buildStartParams(*phone, 0, false, {});
    window.start(PhoneWindowLaunch::windowProgram(), PhoneWindowLaunch::windowArguments(gDefinedScale, gScale));
    QVERIFY(window.waitForStarted(30000));
    window.write(encodeStartText(params) + '\n');
    window.closeWriteChannel();

    QByteArray log;
    auto logged = [&](const QByteArray &line) {
        log += window.readAllStandardError();
        return log.contains(line);
    };
    QTRY_VERIFY2_WITH_TIMEOUT(logged("First frame received") || window.state() == QProcess::NotRunning,
                              log.constData(), 60000);
    QVERIFY2(logged("First frame received"), log.constData());
    QVERIFY2(!log.contains("unusable signalling URL"), log.constData());

    // The frames came from the screens of the phones opened so far, and of no other.
    m_opened.insert(uuid);
    for (const SimulatorData::Group &group : m_data.groups()) {
        for (const QJsonObject &listed : group.phones) {
            const QString id = listed.value(QStringLiteral("guestuuid")).toString();
            QCOMPARE(m_video->lastFrame(id).number > 0, m_opened.contains(id));
        }
    }

    console.dropRequestClients();
    QVERIFY(window.waitForFinished(30000));
    QCOMPARE(window.exitCode(), 0);
}

QTEST_MAIN(TestPhoneWindowVideo)
#include "tst_phonewindowvideo.moc"
