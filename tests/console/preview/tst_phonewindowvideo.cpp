#include "AccountInfoActions.h"
#include "ChildAccountActions.h"
#include "FakeConsole.h"
#include "GuestActions.h"
#include "LoginActions.h"
#include "SimulatedConsoleModel.h"
#include "SimulatedDemoPhones.h"
#include "TempAppFolder.h"
#include "TestPrograms.h"

#include "config/DevodGlobals.h"
#include "login/AccountConventions.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "preview/PhoneWindowLaunch.h"
#include "shell/ConsoleUtils.h"
#include "util/StartParams.h"
#include "windowlink/ClientManager.h"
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
    void childAccountOpensTheWindowOfItsPhone();

private:
    void loadConsoleModel();
    // Starts the window for the start parameters; its standard error as it
    // ran, until it showed a picture or ended.
    QByteArray runWindow(QProcess &window, const QJsonObject &params);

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

QByteArray TestPhoneWindowVideo::runWindow(QProcess &window, const QJsonObject &params)
{
    window.setProcessEnvironment(TestPrograms::environment(m_runtime.path()));
    window.setWorkingDirectory(m_folder.workingPath());
    window.start(PhoneWindowLaunch::windowProgram(), PhoneWindowLaunch::windowArguments(gDefinedScale, gScale));
    if (!window.waitForStarted(TestWaits::programShown))
        return QByteArray();
    window.write(encodeStartText(params) + '\n');
    window.closeWriteChannel();
    QByteArray log;
    QTest::qWaitFor(
        [&] {
            log += window.readAllStandardError();
            return log.contains("First frame received") || window.state() == QProcess::NotRunning;
        },
        TestWaits::programShown);
    return log + window.readAllStandardError();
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

// The README's child account, lent a phone by its main account, signs in to
// the simulated service and opens that phone: the service gives it the
// account's storage group, a video address and a channel token of its own,
// with which the window links to the console and shows the phone. A phone
// not lent to it is refused, and the window says so.
void TestPhoneWindowVideo::childAccountOpensTheWindowOfItsPhone()
{
    using SimulatorTestData::replyOf;
    using SimulatorTestData::signedRequest;
    SimulatorRouter router(&m_phones.data, SimulatorTestData::kSecret);
    registerLoginActions(&router);
    registerAccountInfoActions(&router);
    registerGuestActions(&router);
    registerChildAccountActions(&router);
    router.setActionListener([this](const SimulatorData &data) { m_phones.access->update(data); });
    const QString lent = QStringLiteral("demo0002");
    const SimulatorData::Account &account = m_phones.data.account();
    const QJsonObject helper = account.children.first().toObject();
    QCOMPARE(replyOf(router.handle(signedRequest(QStringLiteral("/v3/accessctrl.php"), QStringLiteral("authorize"),
                                                 {"ramname=" + helper.value("username").toString(), "guestuuid=" + lent},
                                                 true, account.usertoken)))
                 .value("rc")
                 .toInt(-99),
             0);

    // Signed in as the child: its own tokens, its information and its phones.
    const QJsonObject login = replyOf(router.handle(signedRequest(
        QStringLiteral("/v3/account.php"), QStringLiteral("ramlogin"),
        {"ramname=helper", "password=" + hashAccountPassword(QStringLiteral("helper-pass-1"))}, false, QString())));
    QCOMPARE(login.value("rc").toInt(-99), 0);
    const QJsonObject tokens = login.value("data").toObject();
    const QStringList session{"username=" + tokens.value("username").toString(),
                              "accesstoken=" + tokens.value("usertoken").toString()};
    const QJsonObject info = replyOf(router.handle(
        signedRequest(QStringLiteral("/v3/account.php"), QStringLiteral("getuserinfo"), session, false, QString())));
    QCOMPARE(info.value("rc").toInt(-99), 0);
    const QJsonObject phones = replyOf(router.handle(
        signedRequest(QStringLiteral("/v3/userguest.php"), QStringLiteral("getuserguest"), session, false, QString())));
    QCOMPARE(phones.value("rc").toInt(-99), 0);
    PhoneManager::getInstance()->clear();
    UserManager *user = UserManager::getInstance();
    user->username = tokens.value("username").toString();
    user->usertoken = tokens.value("usertoken").toString();
    user->accesstoken = tokens.value("accesstoken").toString();
    user->storeAccountInfo(info.value("data").toObject(), true);
    PhoneManager::getInstance()->reloadConfig(
        QString::fromUtf8(QJsonDocument(phones.value("data").toObject().value("guest_list").toArray()).toJson()), true);
    QTRY_VERIFY(PhoneManager::getInstance()->findItem(lent));
    QVERIFY(PhoneManager::getInstance()->storagePhone);
    QCOMPARE(user->accesstoken, helper.value("accesstoken").toString());
    QVERIFY(user->isram);

    // The console's own window link answers the window.
    auto stopLink = qScopeGuard([] { ClientManager::release(); });
    QVERIFY(ClientManager::getInstance()->startServers(instanceSuffix()));
    const QJsonObject params = PhoneWindowLaunch::buildStartParams(*PhoneManager::getInstance()->findItem(lent), 0,
                                                                   false, {});
    {
        QProcess window;
        auto stop = qScopeGuard([&window] { TestPrograms::stop(window); });
        const QByteArray log = runWindow(window, params);
        QVERIFY2(log.contains("First frame received"), log.constData());
        QTRY_VERIFY(m_phones.video->lastFrame(lent).number > 0);
        QTRY_COMPARE(ClientManager::getInstance()->runningUuids(), QStringList{lent});
    }
    QTRY_VERIFY(ClientManager::getInstance()->runningUuids().isEmpty());

    // A phone the child was not lent: refused by the console, which logs why,
    // and the window says so in one line as it ends.
    const QString other = QStringLiteral("demo0005");
    QJsonObject refusedParams = params;
    refusedParams.insert(QStringLiteral("uuid"), other);
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("window link: phone %1's window refused (-3): the account's phone "
                                                   "list has no such phone")
                                        .arg(other)));
    QProcess refused;
    auto stopRefused = qScopeGuard([&refused] { TestPrograms::stop(refused); });
    QByteArray log = runWindow(refused, refusedParams);
    QVERIFY2(refused.state() == QProcess::NotRunning || refused.waitForFinished(TestWaits::programShown),
             log.constData());
    log += refused.readAllStandardError();
    QCOMPARE(refused.exitCode(), 255);
    const QByteArray said = QStringLiteral("the console refused the window of phone %1 (code -3)").arg(other).toUtf8();
    QVERIFY2(log.contains(said), log.constData());
    QCOMPARE(log.count(said), 1);
}

QTEST_MAIN(TestPhoneWindowVideo)
#include "tst_phonewindowvideo.moc"
