/*
 * Drives the console's window link through its real local sockets, with FakePhoneWindow objects or
 * bare sockets playing the phone windows. On the request server a window asks and the console
 * answers; on the push server the console speaks first with "getuuid", and the answer files the
 * connection under a phone. The tests check the answers, the entries ClientManager keeps, which
 * pushes reach whom, and which connections are dropped. PageServices stands in for the console's
 * pages on the bus, and fakes stand for processes and the fan-out. Questions that block their
 * caller are asked from a second thread.
 */
#include "windowlink/ClientManager.h"
#include "LinkMarkers.h"
#include "windowlink/SynchronizerManager.h"
#include "windowlink/WindowExitWatch.h"
#include "windowlink/WindowLinkProtocol.h"
#include "windowlink/WindowLinkRequestStream.h"
#include "windowlink/ZadezElientThread.h"
#include "windowlink/ZadezElientThread2.h"
#include "platform/UserLocalServer.h"

#include "BusSpy.h"
#include "FakePhoneWindow.h"
#include "TempAppFolder.h"
#include "UnixSocketFiles.h"
#include "TestPrograms.h"
#include "WindowLinkFixture.h"
#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "shell/PhoneWindowProcesses.h"
#include "console/phone_model/FakePhoneModelPeers.h"

#include "util/StartParams.h"
#include "TestWaits.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <QDir>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include <poll.h>
#include <sys/socket.h>

using namespace windowlinktest;

namespace {
// The threads of this process, as the kernel counts them.
int windowLinkTestThreadCount()
{
    // The kernel keeps one directory per thread here, named by its id, so counting directories
    // counts threads.
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// The peer at the descriptor's other end has closed it.
bool windowLinkPeerHungUp(int fd)
{
    // A timeout of zero only looks and does not wait. poll() reports POLLHUP and POLLERR without
    // being asked. An open socket with room to write also makes it return 1, but with POLLOUT
    // alone, so the flags have to be tested as well.
    pollfd wanted {fd, POLLOUT, 0};
    return ::poll(&wanted, 1, 0) > 0 && (wanted.revents & (POLLHUP | POLLERR));
}
} // namespace

// Answers the bus services the window link invokes, as the console's pages do.
class PageServices : public QObject
{
    Q_OBJECT
public:
    // All names lead to the one method serve(). The destructor goes through the same list, so a
    // name added here must be added there too, or the bus would keep an entry for an object that
    // is gone.
    PageServices()
    {
        MessageCenter *bus = MessageCenter::defaultCenter();
        for (const char *name : {"UPLOAD_FILE", "CHECK_UPLOAD_PROGRESS", "CANCEL_UPLOAD", "SELECT_PANEL",
                                 "JUMP_TO_PAYMENT", "GET_SELECT_DEVICES", "PREV_QUERY_NEXT_INFO",
                                 "PREV_QUERY_DEVICES_INFO"})
            bus->registerModuleServiceMessage(name, "serve", this);
    }
    ~PageServices() override
    {
        for (const char *name : {"UPLOAD_FILE", "CHECK_UPLOAD_PROGRESS", "CANCEL_UPLOAD", "SELECT_PANEL",
                                 "JUMP_TO_PAYMENT", "GET_SELECT_DEVICES", "PREV_QUERY_NEXT_INFO",
                                 "PREV_QUERY_DEVICES_INFO"})
            MessageCenter::defaultCenter()->unregisterModuleServiceMessage(name);
    }

    // Tells the services apart by the argument's type, and by a leading "/" that marks a file
    // path. The path tests stand before the general ones for the same type: in the other order
    // "/tmp/a" would be answered as a list query, and a list of paths as a switch to the next
    // phone.
    Q_INVOKABLE QVariant serve(QVariant *argument)
    {
        // The bus does not say which name was invoked: the argument tells.
        calls << (argument ? *argument : QVariant());
        // Calls without an argument get the prepared answers in turn. Once those are used up the
        // answer is an invalid QVariant, as if the page had nothing to say.
        if (!argument)
            return pendingNoArgument.isEmpty() ? QVariant() : pendingNoArgument.takeFirst();
        if (argument->type() == QVariant::String && argument->toString().startsWith('/'))
            return 0; // UPLOAD_FILE
        if (argument->type() == QVariant::String)
            return listAnswer; // PREV_QUERY_DEVICES_INFO
        if (argument->type() == QVariant::StringList && argument->toStringList().value(0).startsWith('/'))
            return uploadAnswer; // UPLOAD_FILE
        // The first item is the id of the phone to switch to, the second the text sent back to the
        // window as it is.
        if (argument->type() == QVariant::StringList)
            return QStringList{nextUuid, "NEXT"}; // PREV_QUERY_NEXT_INFO
        return QVariant();
    }

    // The argument of each call in order, with an invalid QVariant for a call that had none.
    QVariantList calls;
    // Must be filled in the order in which the request under test makes its calls without an
    // argument.
    QList<QVariant> pendingNoArgument;
    QString nextUuid = "p2";
    QVariant uploadAnswer = 0;
    // Made very large by peerThatDoesNotReadIsDropped(), so that a few requests fill the
    // connection.
    QByteArray listAnswer = "LIST";
};

class TestWindowLink : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void splitsMessagesAtMarkers_data();
    void splitsMessagesAtMarkers();
    void serverNames();
    void requestPayloads_data();
    void requestPayloads();
    void requestsJoinedAndSplitAcrossWrites();
    void uploadHandsOverEachPath();
    void zeroBytesAndSplitCharactersKeepTheRequest();
    void windowSendingWithoutEndIsDropped();
    void windowsTogetherHoldNoMoreThanTheirShare();
    void silentConnectionsAreDropped();
    void pushConnectionTakesOnlyAnswers();
    void registrationAndRegistry();
    void refusalsReachThePage();
    void hostRestartWaitsAndQuitsOnCompletion();
    void quitKillsOnlyProcessesThisConsoleStarted();
    void processEndReportsAndReopens();
    void switchNextKeepsEntryUnderNewUuid();
    void readerEndClosesPushChannel();
    void quitOneLeavesOthers();
    void pushesReachTheRightWindows();
    void questionsReadTheirOwnAnswer();
    void builtWindowAnswersThePushWriter();
    void readerOfSeveralPhonesLetsGoOfAll();
    void phonesPerConnectionCappedWithoutThreads();
    void entryGoesWithItsLastConnection();
    void peerThatDoesNotReadIsDropped();
    void exitWatchSeesARealProcessEnd();

private:
    // With registerIt false the window is linked but has sent no "getinitparam", so the test's own
    // request is the first one answered.
    std::unique_ptr<FakePhoneWindow> openWindow(const QString &uuid, bool registerIt = true);
    QByteArray ask(FakePhoneWindow &window, const QString &request);

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<PageServices> m_services;
    // This pointer and the two below name the fakes installed by init(), kept so that the tests
    // can steer them and read what they noted.
    FakePhoneModelPeers *m_modelPeers = nullptr;
    FakeLinkPeers *m_linkPeers = nullptr;
    FakeProcesses *m_processes = nullptr;
    // Lives as long as the test object, so the pointer given to the manager stays good through
    // each cleanup().
    FakeFanOut m_fanOut;
    QString m_suffix;
};

void TestWindowLink::init()
{
    static int round = 0;
    // The suffix becomes part of both server names. A new one for each round keeps a late
    // connection of one test from reaching the servers of the next.
    m_suffix = QStringLiteral("wl%1x%2").arg(QCoreApplication::applicationPid()).arg(++round);
    m_folder = std::make_unique<TempAppFolder>();
    m_modelPeers = new FakePhoneModelPeers;
    PhoneModelPeers::setInstance(m_modelPeers);
    m_linkPeers = new FakeLinkPeers;
    WindowLinkPeers::setInstance(m_linkPeers);
    m_processes = new FakeProcesses;
    ProcessControl::setInstance(m_processes);
    // p2 has a channel from the start. The "sync devices" row counts on it: of the three selected
    // phones, p1 and p2 are listed and p3 is not.
    m_fanOut.channels = QStringList{"p2"};
    SynchronizerManager::getInstance()->setFanOut(&m_fanOut);
    m_services = std::make_unique<PageServices>();
    UserManager::getInstance()->signalUrl = "wss://signal.test";
    loadPhones();
    // Started last, when the fakes, the services and the phones are in place, because a window can
    // be served from this point on.
    QVERIFY(ClientManager::getInstance()->startServers(m_suffix));
    // Short, so that quitKillsOnlyProcessesThisConsoleStarted() can wait out the delay three times
    // over in 150 ms.
    ClientManager::getInstance()->setKillDelay(50);
}

void TestWindowLink::cleanup()
{
    // The link goes first: closing it may still reach the services, the peers and the process
    // control that are taken away below.
    releaseWindowLink();
    m_services.reset();
    ProcessControl::setInstance(nullptr);
    WindowLinkPeers::setInstance(nullptr);
    PhoneModelPeers::setInstance(nullptr);
    m_folder.reset();
}

std::unique_ptr<FakePhoneWindow> TestWindowLink::openWindow(const QString &uuid, bool registerIt)
{
    // The member hides the fixture's function of the same name, so the namespace is needed here;
    // without it the method would call itself.
    return windowlinktest::openWindow(m_suffix, uuid, registerIt);
}

// Sends one request and returns its answer, found by its place in the list. That holds only while
// no earlier request on this window is still unanswered.
QByteArray TestWindowLink::ask(FakePhoneWindow &window, const QString &request)
{
    const int before = window.answers().size();
    window.sendRequest(request);
    // An empty answer is a valid one, the marker alone, so a timeout returns a text that no row
    // expects.
    if (!QTest::qWaitFor([&] { return window.answers().size() > before; }, TestWaits::reply))
        return "<no answer>";
    return window.answers().at(before);
}

void TestWindowLink::splitsMessagesAtMarkers_data()
{
    QTest::addColumn<QStringList>("reads");
    QTest::addColumn<QStringList>("messages");
    // What must still be held after the last read, because its marker has not come.
    QTest::addColumn<QString>("left");
    const QString m = WindowLinkProtocol::clientEnd();
    QTest::newRow("two in one read") << QStringList{"a" + m + "b" + m} << QStringList{"a", "b"} << "";
    QTest::newRow("split request") << QStringList{"getin", "itparam" + m} << QStringList{"getinitparam"} << "";
    QTest::newRow("text after last marker") << QStringList{"a" + m + "b"} << QStringList{"a"} << "b";
    // The marker is cut in its middle. Nothing of it may show up in a message or stay behind as
    // held text.
    QTest::newRow("marker split across reads")
        << QStringList{"a## CLIENT COM", "MAND END ##\n"} << QStringList{"a"} << "";
    // The empty message between two markers is skipped and not handed out as a request.
    QTest::newRow("two markers in a row") << QStringList{"a" + m + m + "b" + m} << QStringList{"a", "b"} << "";
    QTest::newRow("no marker yet") << QStringList{"abc", "def"} << QStringList{} << "abcdef";
}

void TestWindowLink::splitsMessagesAtMarkers()
{
    QFETCH(QStringList, reads);
    QFETCH(QStringList, messages);
    QFETCH(QString, left);
    WindowLinkRequestStream stream;
    QStringList got;
    for (const QString &read : reads) {
        // A read can complete several requests or none, so the inner loop empties the stream
        // before the next read goes in.
        QVERIFY(stream.feed(read.toUtf8()));
        while (stream.hasRequest())
            got << stream.takeRequest();
    }
    QCOMPARE(got, messages);
    // The stream counts bytes, not characters, hence the conversion to UTF-8 before measuring.
    QCOMPARE(stream.heldBytes(), left.toUtf8().size());
}

void TestWindowLink::serverNames()
{
    // The suffix goes between the fixed part and the underscore: "Ab3" gives "DuvurAvoriveAb3_"
    // and the project's name. A digit 2 before that place keeps the push server apart from the
    // request server.
    const QString project = QString::fromLocal8Bit(projectName);
    QCOMPARE(WindowLinkProtocol::requestServerName(QString()), "DuvurAvorive_" + project);
    QCOMPARE(WindowLinkProtocol::pushServerName(QString()), "DuvurAvorive2_" + project);
    QCOMPARE(WindowLinkProtocol::requestServerName("Ab3"), "DuvurAvoriveAb3_" + project);
}

void TestWindowLink::requestPayloads_data()
{
    QTest::addColumn<QString>("request");
    // Compact JSON of the deciphered payload; "=raw" compares the bytes as
    // they are; empty: the marker alone.
    QTest::addColumn<QByteArray>("expected");
    // The rows that register name this process, since it is the one at the other end of the
    // socket.
    const QString pid = QString::number(QCoreApplication::applicationPid());
    QTest::newRow("register") << "getinitparam##p1##" + pid << QByteArray(R"({"rc":0})");
    QTest::newRow("register in capitals") << "GETINITPARAM##p1##" + pid << QByteArray(R"({"rc":0})");
    // A well-formed id that the phone list does not hold gives -3, while an empty or overlong id
    // gives -4.
    QTest::newRow("register unknown phone") << "getinitparam##zz##" + pid << QByteArray(R"({"rc":-3})");
    // A request with too few fields is not carried out. It still gets the bare marker, so a window
    // waiting for its answer is not left hanging.
    QTest::newRow("register without pid") << "getinitparam##p1" << QByteArray();
    QTest::newRow("register empty id") << "getinitparam####" + pid << QByteArray(R"({"rc":-4})");
    // One character past the limit, the shortest id that is too long.
    QTest::newRow("register id longer than a phone's")
        << "getinitparam##" + QString(WindowLinkProtocol::MaxPhoneIdLength + 1, 'z') + "##" + pid
        << QByteArray(R"({"rc":-4})");
    QTest::newRow("host without flag") << "host##p1##restart" << QByteArray();
    // The action is matched whatever its case, like the request word in "register in capitals".
    QTest::newRow("host action in other case") << "host##p1##Restart##0" << QByteArray(R"({"rc":0})");
    QTest::newRow("host unknown phone") << "host##zz##restart##0" << QByteArray(R"({"rc":-1})");
    // Paths travel in Base64, so a blank or a "##" inside one cannot disturb the splitting into
    // fields.
    QTest::newRow("upload") << "uploadfile##p1##" + QString::fromLatin1(QByteArray("/tmp/a b.txt").toBase64())
                            << QByteArray(R"({"rc":0})");
    // The service's first answer in this table is invalid, which the progress request reports as
    // -1. Cancelling answers 0 all the same.
    QTest::newRow("upload progress without service") << "uploadprogress" << QByteArray(R"({"rc":-1})");
    QTest::newRow("cancel upload without service") << "canceluploadfile##p1" << QByteArray(R"({"rc":0})");
    QTest::newRow("renewal feature") << "renewalfeature##p1##4" << QByteArray(R"({"rc":0})");
    QTest::newRow("renewal feature unknown") << "renewalfeature##zz##4" << QByteArray(R"({"rc":-1})");
    QTest::newRow("activatewindow not served") << "activatewindow" << QByteArray();
    QTest::newRow("movewindow not served") << "movewindow##1##2" << QByteArray();
    QTest::newRow("script status") << "updatescriptstatus##p1" << QByteArray();
    QTest::newRow("reconnect") << "reconnect" << QByteArray(R"({"rc":0})");
    QTest::newRow("arrange") << "doarrangevms" << QByteArray(R"({"rc":0})");
    QTest::newRow("adb enable") << "adbenable##p1" << QByteArray(R"({"port":5555,"rc":0})");
    // p2 has no adb port in the test's phone list, so there is nothing to enable.
    QTest::newRow("adb enable without port") << "adbenable##p2" << QByteArray(R"({"rc":-1})");
    QTest::newRow("switchadb empty uuid") << "switchadb####enable" << QByteArray();
    QTest::newRow("switchadb enable") << "switchadb##p1##enable" << QByteArray(R"({"port":5555,"rc":0})");
    QTest::newRow("switchadb disable") << "switchadb##p1##disable" << QByteArray(R"({"port":0,"rc":0})");
    // Any word but "enable" is answered here like "disable", with port 0.
    QTest::newRow("switchadb other word") << "switchadb##p1##maybe" << QByteArray(R"({"port":0,"rc":0})");
    QTest::newRow("queryadb") << "queryadb##p1" << QByteArray(R"({"port":5555,"rc":0})");
    QTest::newRow("queryadb empty uuid") << "queryadb##" << QByteArray();
    QTest::newRow("payment") << "payment##p1##renewal" << QByteArray(R"({"rc":0})");
    QTest::newRow("payment without kind") << "payment##p1" << QByteArray();
    QTest::newRow("reopen") << "reopen##p3" << QByteArray(R"({"rc":0})");
    QTest::newRow("sync devices") << "getsyncdevice##p1" << QByteArray(R"({"devices":[{"p1":"p1"},{"p2":"p2"}],"rc":0})");
    QTest::newRow("switch host") << "switchhost##p1" << QByteArray(R"({"rc":0})");
    // This answer and that of "switchnext" are sent as they are, not as enciphered JSON, so they
    // are compared byte for byte.
    QTest::newRow("current list") << "getcurrentlist##p1" << QByteArray("=rawLIST");
    QTest::newRow("switch next") << "switchnext##1##p1" << QByteArray("=rawNEXT");
    // A word known from the command line is not served to windows and is answered like an unknown
    // one.
    QTest::newRow("command-line verb") << "getlist" << QByteArray();
    QTest::newRow("unknown word") << "nosuchword##p1" << QByteArray();
}

void TestWindowLink::requestPayloads()
{
    QFETCH(QString, request);
    QFETCH(QByteArray, expected);
    // Services that select p1..p3 on the page; without an argument the
    // upload services are not registered in this table (invalid answers).
    m_services->pendingNoArgument = {QVariant(), QStringList{"p1", "p2", "p3"}};
    // This request makes its first call without an argument to ask for the selected phones, so
    // their list must stand first instead of the invalid answer.
    if (request.startsWith("getsyncdevice"))
        m_services->pendingNoArgument = {QStringList{"p1", "p2", "p3"}};
    // Left unregistered, so that the "register" rows send the first registration themselves.
    auto window = openWindow("p9", false);
    QVERIFY(window);
    const QByteArray answer = ask(*window, request);
    // Takes off the four characters "=raw" and compares the rest.
    if (expected.startsWith("=raw"))
        QCOMPARE(answer, expected.mid(4));
    else if (expected.isEmpty())
        QCOMPARE(answer, QByteArray());
    else
        QCOMPARE(FakePhoneWindow::payloadJson(answer), expected);
}

void TestWindowLink::uploadHandsOverEachPath()
{
    auto window = openWindow("p9", false);
    QVERIFY(window);
    // Several paths are joined with ":::" before the encoding. The service must receive them as a
    // list of two, with the blank in the first one intact.
    const QString paths = QString::fromLatin1(QByteArray("/tmp/a b.txt:::/tmp/c.apk").toBase64());
    QCOMPARE(FakePhoneWindow::payloadJson(ask(*window, "uploadfile##p1##" + paths)), QByteArray(R"({"rc":0})"));
    QCOMPARE(m_services->calls.value(0).toStringList(), (QStringList{"/tmp/a b.txt", "/tmp/c.apk"}));
    // Without the cloud file page nobody uploads: the window is told so.
    MessageCenter::defaultCenter()->unregisterModuleServiceMessage("UPLOAD_FILE");
    QCOMPARE(FakePhoneWindow::payloadJson(ask(*window, "uploadfile##p1##" + paths)), QByteArray(R"({"rc":-1})"));
}

void TestWindowLink::requestsJoinedAndSplitAcrossWrites()
{
    auto window = openWindow("p9", false);
    QVERIFY(window);
    const QByteArray &end = LinkMarkers::kRequestEnd;
    // Two whole requests and the start of a third arrive in one write. The two must be answered in
    // order, and the rest must wait for the next write.
    window->writeRaw("reconnect" + end + "queryadb##p1" + end + "updatescri");
    QTRY_COMPARE(window->answers().size(), 2);
    QCOMPARE(FakePhoneWindow::payloadJson(window->answers().at(0)), QByteArray(R"({"rc":0})"));
    QCOMPARE(FakePhoneWindow::payloadJson(window->answers().at(1)), QByteArray(R"({"port":5555,"rc":0})"));
    QSignalSpy script(ClientManager::getInstance(), &ClientManager::sigRefreshScriptStatus);
    QTest::qWait(50);
    QCOMPARE(window->answers().size(), 2); // the unfinished request waits
    window->writeRaw("ptstatus##p2" + end);
    // "updatescri" and "ptstatus##p2" together make one request. Its answer is the marker alone;
    // the effect shows in the signal.
    QTRY_COMPARE(window->answers().size(), 3);
    QCOMPARE(script.size(), 1);
    QCOMPARE(script.at(0).at(0).toString(), QString("p2"));
    // None of the pieces was mistaken for a request to arrange the windows.
    QCOMPARE(m_linkPeers->arranged, 0);
}

// A zero byte used to drop the rest of its read, and each read was decoded
// alone, so a character split between two writes came out garbled.
void TestWindowLink::zeroBytesAndSplitCharactersKeepTheRequest()
{
    ClientManager *manager = ClientManager::getInstance();
    auto window = openWindow("p1", false);
    QVERIFY(window);
    QSignalSpy script(manager, &ClientManager::sigRefreshScriptStatus);
    const QByteArray &end = LinkMarkers::kRequestEnd;
    // Two characters of three bytes each. The cut after four bytes falls inside the second one.
    const QByteArray name = QStringLiteral("名字").toUtf8();
    window->writeRaw("getinitparam##p1##" + QByteArray(1, '\0') + QByteArray::number(QCoreApplication::applicationPid())
                     + end + "updatescriptstatus##" + name.left(4));
    // An answer of 0 shows that the zero byte was left out and the number behind it was still
    // read.
    QTRY_COMPARE(window->answers().size(), 1);
    QCOMPARE(FakePhoneWindow::payloadJson(window->answers().at(0)), QByteArray(R"({"rc":0})"));
    QVERIFY(manager->runningUuids().contains("p1"));
    window->writeRaw(name.mid(4) + end);
    QTRY_COMPARE(script.size(), 1);
    QCOMPARE(script.at(0).at(0).toString(), QStringLiteral("名字"));
}

// What waits for its end marker is capped; past the cap the console drops
// the window's request connection and answers nothing more on it.
void TestWindowLink::windowSendingWithoutEndIsDropped()
{
    auto window = openWindow("p9");
    QVERIFY(window);
    const QByteArray block(64 * 1024, 'x');
    // Goes on until more than the cap has been sent, at least one byte past it, without an end
    // marker anywhere.
    for (int sent = 0; sent <= WindowLinkRequestStream::MaxHeldBytes; sent += block.size())
        window->writeRaw(block);
    QTRY_VERIFY(!window->requestChannelOpen());
    // The single answer is the one openWindow() got for its registration; the flood itself is not
    // answered.
    QCOMPARE(window->answers().size(), 1);
}

// Each window under its own cap, but many of them: what they hold together
// is capped too, and the console still serves a window that behaves.
void TestWindowLink::windowsTogetherHoldNoMoreThanTheirShare()
{
    // Request channels only: no push connection is needed, as these windows do nothing but send.
    std::vector<std::unique_ptr<FakePhoneWindow>> flooding;
    const QByteArray block(1000 * 1024, 'x');
    for (int i = 0; i < 20; ++i) {
        flooding.push_back(std::make_unique<FakePhoneWindow>(m_suffix, QStringLiteral("f%1").arg(i),
                                                             FakePhoneWindow::RequestChannelOnly));
        QVERIFY(flooding.back()->isConnected());
        flooding.back()->writeRaw(block);
    }
    // The number of whole blocks that fit into the common share. If five fitted, at least fifteen
    // of the twenty windows would have to go.
    const int mostHeld = int(ZadezElientThread::MaxHeldBytesOfAllWindows / block.size());
    auto dropped = [&flooding] {
        return int(std::count_if(flooding.begin(), flooding.end(),
                                 [](const std::unique_ptr<FakePhoneWindow> &w) { return !w->requestChannelOpen(); }));
    };
    QTRY_VERIFY_WITH_TIMEOUT(dropped() >= int(flooding.size()) - mostHeld, TestWaits::reply);
    QVERIFY(ZadezElientThread::heldBytesOfAllWindows() <= ZadezElientThread::MaxHeldBytesOfAllWindows);

    flooding.clear();
    // Closed connections must give their bytes back to the common count. If they did not, the
    // count would stay high and shut out windows that come later.
    QTRY_COMPARE_WITH_TIMEOUT(ZadezElientThread::heldBytesOfAllWindows(), qint64(0), TestWaits::reply);
    auto window = openWindow("p1");
    QVERIFY(window);
}

// A request connection that says nothing, and a push connection that never
// says whose it is, are let go.
void TestWindowLink::silentConnectionsAreDropped()
{
    ClientManager::getInstance()->setFirstRequestTimeout(300);
    // Opens the request channel and sends nothing, so only the time allowed for a first request
    // can end it.
    FakePhoneWindow requestOnly(m_suffix, "p1", FakePhoneWindow::RequestChannelOnly);
    QVERIFY(requestOnly.isConnected());
    // No uuid to answer with: "getuuid" goes unanswered.
    FakePhoneWindow nameless(m_suffix, QString(), FakePhoneWindow::PushChannelOnly);
    QVERIFY(nameless.isConnected());
    QTRY_VERIFY_WITH_TIMEOUT(!requestOnly.requestChannelOpen(), TestWaits::reply);
    // Four questions of a second each, then the connection goes.
    QTRY_VERIFY_WITH_TIMEOUT(!nameless.pushChannelOpen(), TestWaits::reply);
    QStringList questions;
    // The console repeats its question a fixed number of times before it gives up. The window must
    // have seen exactly that many and nothing else.
    for (int i = 0; i < ZadezElientThread2::uuidQuestions; ++i)
        questions << QStringLiteral("getuuid");
    QCOMPARE(nameless.pushes(), questions);

    // A window that speaks in time is served as always.
    auto window = openWindow("p3");
    QVERIFY(window);
}

// The window speaks on its push connection only to answer: what it sends
// besides, or an answer without end, is not kept and costs it the connection.
void TestWindowLink::pushConnectionTakesOnlyAnswers()
{
    // The two rounds send the same flood. In the first nobody has asked anything; in the second a
    // question is open and the flood looks like the start of its answer.
    const QByteArray clientEnd = WindowLinkProtocol::clientEnd().toUtf8();
    for (const bool answering : {false, true}) {
        QLocalSocket push;
        push.connectToServer(UserLocalServer::socketPath(WindowLinkProtocol::pushServerName(m_suffix)));
        QVERIFY(push.waitForConnected(TestWaits::channelLinked));
        QTRY_VERIFY(push.bytesAvailable() > 0);
        QVERIFY(push.readAll().startsWith("getuuid"));
        // Answering "getuuid" files the connection under p1. Only after that can the console ask
        // it for a window handle.
        push.write("p1" + clientEnd);
        QTRY_VERIFY(ClientManager::getInstance()->hasPushChannel("p1"));
        // A quarter of the longest answer allowed; the six sent below come to one and a half times
        // that length.
        const QByteArray flood(ZadezElientThread2::maxAnswerBytes / 4, 'z');
        if (answering) {
            // An answer that never ends, to a question asked off the GUI thread.
            std::future<int> handle
                = std::async(std::launch::async, [] { return ClientManager::getInstance()->queryWindowHandle("p1"); });
            // Waits until the question has arrived, so that the flood is taken as its answer and
            // not as stray text.
            QTRY_VERIFY(push.bytesAvailable() > 0);
            for (int i = 0; i < 6 && push.state() == QLocalSocket::ConnectedState; ++i)
                push.write(flood);
            QTRY_VERIFY_WITH_TIMEOUT(
                handle.wait_for(std::chrono::seconds(0)) == std::future_status::ready, TestWaits::reply);
            // An answer that never ended counts as none: the caller gets 0 and is not left
            // waiting.
            QCOMPARE(handle.get(), 0);
        } else {
            for (int i = 0; i < 6 && push.state() == QLocalSocket::ConnectedState; ++i) {
                push.write(flood);
                push.waitForBytesWritten(TestWaits::reply);
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(push.state(), QLocalSocket::UnconnectedState, TestWaits::reply);
        // The console's own record of the channel must go as well, not just the socket.
        QTRY_VERIFY(!ClientManager::getInstance()->hasPushChannel("p1"));
    }
}

void TestWindowLink::registrationAndRegistry()
{
    ClientManager *manager = ClientManager::getInstance();
    QSignalSpy running(manager, &ClientManager::phoneIsRunning);
    auto p1 = openWindow("p1");
    QVERIFY(p1);
    QCOMPARE(FakePhoneWindow::payloadJson(p1->answers().at(0)), QByteArray(R"({"rc":0})"));
    QCOMPARE(running.size(), 1);
    QVERIFY(manager->isClientConnected("p1"));
    QVERIFY(!manager->isClientConnected(""));

    // The same window registering again counts its own registration.
    QCOMPARE(FakePhoneWindow::payloadJson(ask(*p1, "getinitparam##p1##1")), QByteArray(R"({"rc":-2})"));
    auto second = openWindow("p1", false);
    QVERIFY(second);
    QCOMPARE(FakePhoneWindow::payloadJson(ask(*second, "getinitparam##p1##2")), QByteArray(R"({"rc":-2})"));

    // A window that only answered "getuuid" counts as connected but not running.
    auto pushOnly = openWindow("p2", false);
    QVERIFY(pushOnly);
    QVERIFY(manager->isClientConnected("p2"));
    QCOMPARE(manager->runningUuids(), QStringList{"p1"});
    // The same check passed before runningUuids() was called and fails after it, so the order of
    // these three lines matters.
    QVERIFY(!manager->isClientConnected("p2"));
}

void TestWindowLink::refusalsReachThePage()
{
    ClientManager *manager = ClientManager::getInstance();
    QSignalSpy refused(manager, &ClientManager::windowRefused);
    PhoneManager *model = PhoneManager::getInstance();

    // A phone the list no longer holds.
    auto gone = openWindow("zz", false);
    QVERIFY(gone);
    QCOMPARE(FakePhoneWindow::payloadJson(ask(*gone, "getinitparam##zz##1")), QByteArray(R"({"rc":-3})"));
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.at(0).at(0).toString(), QStringLiteral("zz"));
    // The page is given the finished text. For a phone missing from the list only its id is known,
    // so the id is what the text names.
    QCOMPARE(refused.at(0).at(1).toString(),
             ClientManager::tr("Tips_WindowRefusedUnknownPhone").arg(QStringLiteral("zz")));

    // An account whose list has no storage phone (no group "-1"): its phones'
    // windows are refused, and the page says so, naming the phone.
    ItemInfo *storage = model->storagePhone;
    model->storagePhone = nullptr;
    // A failed check leaves the function at once. The guard makes sure that the storage phone is
    // back before another test uses the list.
    auto guard = qScopeGuard([&] { model->storagePhone = storage; });
    auto p1 = openWindow("p1", false);
    QVERIFY(p1);
    QCOMPARE(FakePhoneWindow::payloadJson(ask(*p1, "getinitparam##p1##1")), QByteArray(R"({"rc":-3})"));
    QCOMPARE(refused.size(), 2);
    QCOMPARE(refused.at(1).at(1).toString(),
             ClientManager::tr("Tips_WindowRefusedNoStoragePhone").arg(model->findItem("p1")->nametag));
    // Put back by hand too, because p2 below must register normally; the guard then sets the same
    // value again.
    model->storagePhone = storage;

    // A second start of a linked window is answered -2 and ends on its own:
    // nothing for the page.
    auto p2 = openWindow("p2");
    QVERIFY(p2);
    auto again = openWindow("p2", false);
    QVERIFY(again);
    QCOMPARE(FakePhoneWindow::payloadJson(ask(*again, "getinitparam##p2##2")), QByteArray(R"({"rc":-2})"));
    // Still two: the answer -2 must not add a message for the page.
    QCOMPARE(refused.size(), 2);
}

void TestWindowLink::hostRestartWaitsAndQuitsOnCompletion()
{
    BusSpy bus({"PREV_DEVICE_WAIT_STATUS"});
    auto p1 = openWindow("p1");
    QVERIFY(p1);
    // "restart" reaches the phone's host as the command "reboot", sent to the address and port of
    // that phone.
    QCOMPARE(FakePhoneWindow::payloadJson(ask(*p1, "host##p1##restart##1")), QByteArray(R"({"rc":0})"));
    QCOMPARE(m_modelPeers->hostCommands.size(), 1);
    const FakePhoneModelPeers::HostCommand command = m_modelPeers->hostCommands.at(0);
    QCOMPARE(command.command, QString("reboot"));
    QCOMPARE(command.ip, QString("10.0.0.1"));
    QCOMPARE(command.port, 5000);
    ItemInfo *item = PhoneManager::getInstance()->findItem("p1");
    // The phone stays in this wait state until the command's callback has come. It goes back to 0
    // below.
    QCOMPARE(item->waitState, 4);
    QCOMPARE(bus.lastPayload("PREV_DEVICE_WAIT_STATUS").toStringList(), (QStringList{"p1", "0", "1"}));

    // The answer arrives on a worker thread.
    std::thread([callback = command.callback] { callback(QStringLiteral("ok")); }).join();
    // The end of the wait is told with the id alone, while its start carried three fields.
    QTRY_COMPARE(bus.lastPayload("PREV_DEVICE_WAIT_STATUS").toStringList(), QStringList{"p1"});
    QCOMPARE(item->waitState, 0);
    QTRY_VERIFY(!p1->pushChannelOpen()); // the window was told to go
    QTRY_VERIFY(!ClientManager::getInstance()->isClientConnected("p1"));
}

void TestWindowLink::quitKillsOnlyProcessesThisConsoleStarted()
{
    // Two pids are in play: this process, which really is at the other end of the sockets, and
    // 4242, which the windows only claim in their requests.
    const qint64 self = QCoreApplication::applicationPid();
    m_processes->setAlive(self, true);
    m_processes->setAlive(4242, true);

    // Not started by this console: never ended, whatever the window claims.
    PhoneWindowProcesses::instance()->add(4242);
    auto stranger = std::make_unique<FakePhoneWindow>(m_suffix, "p1");
    QVERIFY(stranger->isConnected());
    QCOMPARE(FakePhoneWindow::payloadJson(ask(*stranger, "getinitparam##p1##4242")), QByteArray(R"({"rc":0})"));
    QTRY_VERIFY_WITH_TIMEOUT(ClientManager::getInstance()->hasPushChannel("p1"), TestWaits::reply);
    ClientManager::getInstance()->quitClient("p1");
    QTRY_VERIFY(!ClientManager::getInstance()->isClientConnected("p1"));
    // Three times the kill delay set in init(), long enough for a wrong ending to show up in the
    // list.
    QTest::qWait(150);
    QVERIFY(m_processes->terminatedSoFar().isEmpty());

    // Started by this console: the process at the socket's end is ended.
    PhoneWindowProcesses::instance()->add(self);
    auto own = std::make_unique<FakePhoneWindow>(m_suffix, "p2");
    QVERIFY(own->isConnected());
    // The window makes the same false claim, but now the real process is on the list. The pid
    // expected below is the real one, so the socket's peer decides and not the request.
    QCOMPARE(FakePhoneWindow::payloadJson(ask(*own, "getinitparam##p2##4242")), QByteArray(R"({"rc":0})"));
    QTRY_VERIFY_WITH_TIMEOUT(ClientManager::getInstance()->hasPushChannel("p2"), TestWaits::reply);
    ClientManager::getInstance()->quitClient("p2");
    QTRY_COMPARE(m_processes->terminatedSoFar(), QList<qint64>{self});
    // An ended process is taken off the list, since the system may give its number to another
    // program later.
    QVERIFY(!PhoneWindowProcesses::instance()->pids().contains(self));
}

void TestWindowLink::processEndReportsAndReopens()
{
    const qint64 self = QCoreApplication::applicationPid();
    // The fake process control reports this process as running until the test says otherwise, so
    // the end of a window's process can be played without ending the test.
    m_processes->setAlive(self, true);
    BusSpy bus({"DEVICE_REOPEN"});
    ClientManager *manager = ClientManager::getInstance();
    QSignalSpy finished(manager, &ClientManager::phoneRunFinished);
    QSignalSpy script(manager, &ClientManager::sigRefreshScriptStatus);
    auto p1 = openWindow("p1");
    QVERIFY(p1);
    // The request is only noted. A phone cannot be opened anew while its window's process still
    // runs.
    QCOMPARE(FakePhoneWindow::payloadJson(ask(*p1, "reopen##p1##1")), QByteArray(R"({"rc":0})"));
    QTest::qWait(50);
    QVERIFY(bus.posts().isEmpty()); // only the process's end reopens
    m_processes->setAlive(self, false);
    // One end gives one report for the phone, one refresh of the script status and one post that
    // reopens it.
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toString(), QString("p1"));
    QCOMPARE(script.size(), 1);
    QCOMPARE(bus.lastPayload("DEVICE_REOPEN").toList(), (QVariantList{"p1", true}));
    QVERIFY(!manager->isClientConnected("p1"));
}

void TestWindowLink::switchNextKeepsEntryUnderNewUuid()
{
    const qint64 self = QCoreApplication::applicationPid();
    m_processes->setAlive(self, true);
    ClientManager *manager = ClientManager::getInstance();
    auto p1 = openWindow("p1");
    QVERIFY(p1);
    QSignalSpy finished(manager, &ClientManager::phoneRunFinished);
    QSignalSpy running(manager, &ClientManager::phoneIsRunning);
    // The service names p2 as the next phone. The window gets the text "NEXT", and its entry moves
    // from p1 to p2 without a new registration.
    QCOMPARE(ask(*p1, "switchnext##1##p1"), QByteArray("NEXT"));
    QCOMPARE(manager->runningUuids(), QStringList{"p2"});
    // To the rest of the console p1 has ended and p2 has started, although the window's process
    // went on running.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(running.size(), 1);
    QCOMPARE(running.at(0).at(0).toString(), QString("p2"));

    m_services->nextUuid = "p2";
    QCOMPARE(ask(*p1, "switchnext##1##p2"), QByteArray("NEXT"));
    QCOMPARE(finished.size(), 1); // same phone: nothing to report

    m_processes->setAlive(self, false);
    QTRY_COMPARE(finished.size(), 2);
    // The end is reported under the phone the window shows by now. The id it first registered must
    // not turn up again.
    QCOMPARE(finished.at(1).at(0).toString(), QString("p2"));
}

void TestWindowLink::readerEndClosesPushChannel()
{
    auto p1 = openWindow("p1");
    QVERIFY(p1);
    QVERIFY(p1->pushChannelOpen());
    // A window has two connections, and the end of its request connection is taken as the end of
    // the window. The console must then close the push connection, which is still open at this
    // point.
    p1->closeRequestChannel();
    QTRY_VERIFY(!ClientManager::getInstance()->isClientConnected("p1"));
    QTRY_VERIFY(!p1->pushChannelOpen());
}

void TestWindowLink::quitOneLeavesOthers()
{
    auto p1 = openWindow("p1");
    auto p2 = openWindow("p2");
    QVERIFY(p1 && p2);
    ClientManager::getInstance()->quitClient("p1");
    QTRY_VERIFY(!p1->pushChannelOpen());
    // Time for a wrongly sent quit to reach p2; checking at once would pass too early.
    QTest::qWait(50);
    QVERIFY(p2->pushChannelOpen());
    QCOMPARE(ClientManager::getInstance()->runningUuids(), QStringList{"p2"});
}

void TestWindowLink::pushesReachTheRightWindows()
{
    ClientManager *manager = ClientManager::getInstance();
    auto p1 = openWindow("p1");
    auto p2 = openWindow("p2");
    // A phone that the list does not hold, though its window is linked.
    auto zz = openWindow("zz");
    QVERIFY(p1 && p2 && zz);
    const auto after = [](FakePhoneWindow &window) { return window.pushes().mid(1); }; // past "getuuid"

    manager->pushFeatures();
    manager->pushBossKey("p1");
    manager->pushUpdateShortcut();
    manager->pushSyncUuids();
    manager->pushWebRtcUrl("p2");
    manager->pushSaveWindowPos("zz");
    // The feature numbers, 7 and 9, are each phone's own. The boss key goes to every registered
    // phone but the one named, so p1 does not get it. zz receives only the sync ids, not even the
    // push that names it.
    const QStringList p1Expected{"feature##7", "updateshortcut", "syncuuid##"};
    const QStringList p2Expected{"feature##9", "triggerbosskey##1", "updateshortcut", "syncuuid##",
                                 "updatewebrtc##wss://signal.test"};
    QTRY_COMPARE(after(*p1), p1Expected);
    QTRY_COMPARE(after(*p2), p2Expected);
    QTRY_COMPARE(after(*zz), QStringList{"syncuuid##"});

    // From another thread, in order.
    std::thread([manager] {
        manager->pushUpdateShortcut();
        // An empty id leaves nobody out, so this time p1 gets the boss key too.
        manager->pushBossKey(QString());
    }).join();
    // Skips the three pushes checked above. The two new ones must keep the order in which the
    // other thread made them.
    QTRY_COMPARE(after(*p1).mid(3), (QStringList{"updateshortcut", "triggerbosskey##1"}));
}

void TestWindowLink::questionsReadTheirOwnAnswer()
{
    ClientManager *manager = ClientManager::getInstance();
    auto p1 = openWindow("p1");
    QVERIFY(p1);
    p1->setPushAnswer("gethwnd", "1234");
    p1->setPushAnswer("setwindowgeometry", "720");
    // A stray answer waits on the socket when the question is sent.
    p1->setPushAnswer("savewindowpos", "999");
    manager->pushSaveWindowPos("p1");
    // "getuuid" and the save request. The short wait after it lets the stray "999" arrive before
    // the question is asked.
    QTRY_COMPARE(p1->pushes().size(), 2);
    QTest::qWait(30);

    int handle = 0;
    // Goes out as part of the message and comes back as the window's answer: 100 is sent and 720
    // is read.
    int height = 100;
    // join() holds this thread until both questions are answered, so they have to work without its
    // event loop.
    std::thread([&] {
        handle = manager->queryWindowHandle("p1");
        manager->pushWindowGeometry("p1", 360, height, 10, 20);
    }).join();
    // 1234 and not 999: what lay on the socket before the question was sent is not its answer.
    QCOMPARE(handle, 1234);
    QCOMPARE(height, 720);
    QCOMPARE(p1->pushes().mid(2), (QStringList{"gethwnd", "setwindowgeometry##360##100##10##20"}));

    // A window slower than the question's time keeps its channel, and its late
    // answer is not taken for the next question's.
    p1->holdAnswers(true);
    std::thread([&] { handle = manager->queryWindowHandle("p1"); }).join();
    // No answer in time gives 0, the same as no window.
    QCOMPARE(handle, 0);
    p1->holdAnswers(false);
    height = 100;
    std::thread([&] { manager->pushWindowGeometry("p1", 360, height, 10, 20); }).join();
    // The held "1234" comes loose before this question is answered. Taken for its answer, it would
    // make the height 1234.
    QCOMPARE(height, 720);
    QVERIFY(manager->hasPushChannel("p1"));

    p1->setPushAnswer("gethwnd", "abc");
    std::thread([&] { handle = manager->queryWindowHandle("p1"); }).join();
    // An answer that is not a number counts as 0.
    QCOMPARE(handle, 0);
    int untouched = 55;
    std::thread([&] { manager->pushWindowGeometry("nobody", 1, untouched, 0, 0); }).join();
    // Without a channel for the phone nothing is asked, and the caller's height keeps its value.
    QCOMPARE(untouched, 55);
}

// The tests that follow are declared in the class as slots, so they run in their declared order
// like the others, although their bodies stand after the main function.
QTEST_GUILESS_MAIN(TestWindowLink)
#include "tst_windowlink.moc"

// The built phone window against this console's own push writer: it files
// the window's phone, and the window answers its questions.
void TestWindowLink::builtWindowAnswersThePushWriter()
{
    // The one test here that runs the real window program. It is skipped where that program has
    // not been built, so its absence does not count as a failure.
    const QString built = QStringLiteral(TEST_PROGRAMS_DIR "/Ziroza");
    if (!QFile::exists(built))
        QSKIP("Ziroza is not built");
    QTemporaryDir app;
    QTemporaryDir runtime;
    const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    // Puts the variable back for the tests that come after, also when a check ends this one early.
    auto restore = qScopeGuard([&previousRuntime] { qputenv("XDG_RUNTIME_DIR", previousRuntime); });
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // The servers from init() were opened under the previous runtime directory. They are started
    // anew so that the console and the program look for the sockets in the same place.
    ClientManager::release();
    QVERIFY(ClientManager::getInstance()->startServers(m_suffix));

    const QString program = TestPrograms::install(QStringLiteral("Ziroza"), app.path());
    QVERIFY(!program.isEmpty());
    // What the program needs to find this console and its phone: the suffix leads it to this
    // round's servers, and the uuid is its answer to "getuuid".
    const QJsonObject params{{"uuid", "p1"}, {"ip", "127.0.0.1"}, {"port", 9000}, {"token", "secret"},
                             {"suffix", m_suffix}};
    QProcess window;
    // Declared after the process object and so run before its destructor; the program is stopped
    // however the test ends.
    auto stop = qScopeGuard([&window] { TestPrograms::stop(window); });
    window.setProcessEnvironment(TestPrograms::environment(runtime.path()));
    window.setWorkingDirectory(app.path());
    window.start(program, {QStringLiteral("-p"), QString::fromLatin1(encodeStartText(params))});
    QVERIFY(window.waitForStarted(TestWaits::programShown));
    QTRY_VERIFY_WITH_TIMEOUT(ClientManager::getInstance()->hasPushChannel("p1"), TestWaits::reply);

    // Questions block their caller: asked off this thread.
    auto ready = [](const std::future<int> &f) { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    // The channel opens before the window is shown: a loaded machine answers 0 at first.
    int hwnd = 0;
    QDeadlineTimer shown(TestWaits::programShown);
    // Asks again and again until a handle comes or the time is up, since 0 can simply mean that
    // the window is not shown yet.
    while (hwnd <= 0 && !shown.hasExpired()) {
        std::future<int> handle =
            std::async(std::launch::async, [] { return ClientManager::getInstance()->queryWindowHandle("p1"); });
        QTRY_VERIFY_WITH_TIMEOUT(ready(handle), TestWaits::reply);
        hwnd = handle.get();
        if (hwnd <= 0)
            QTest::qWait(100);
    }
    // On failure the last 2000 bytes of the program's error output become the message, as the test
    // cannot see otherwise why no window came up.
    QVERIFY2(hwnd > 0, window.readAllStandardError().right(2000).constData());
    std::future<int> height = std::async(std::launch::async, [] {
        int h = 0;
        ClientManager::getInstance()->pushWindowGeometry("p1", 304, h, 10, 20);
        return h;
    });
    QTRY_VERIFY_WITH_TIMEOUT(ready(height), TestWaits::reply);
    const int planned = height.get();
    // 0 was sent as the height, so a value left untouched would fail. The window must plan
    // something larger than the 304 it was given.
    QVERIFY2(planned > 304, qPrintable(QString::number(planned)));
    // Words the window does not serve leave the channel working.
    ClientManager::getInstance()->pushFeatures();
    ClientManager::getInstance()->pushSaveWindowPos("p1");
    std::future<int> again =
        std::async(std::launch::async, [] { return ClientManager::getInstance()->queryWindowHandle("p1"); });
    QTRY_VERIFY_WITH_TIMEOUT(ready(again), TestWaits::reply);
    // The same handle as before shows that the answers still belong to their questions after words
    // the window does not know.
    QCOMPARE(again.get(), hwnd);
}

// One connection may register several phones; when it ends, every entry it
// registered lets go of its reader, so the end of the process that comes
// afterwards finds no reader that was freed.
void TestWindowLink::readerOfSeveralPhonesLetsGoOfAll()
{
    const qint64 self = QCoreApplication::applicationPid();
    ClientManager *manager = ClientManager::getInstance();
    QSignalSpy finished(manager, &ClientManager::phoneRunFinished);
    // Two phones and then three on one connection, so that an entry between the first and the last
    // is covered as well.
    for (const QStringList &phones : {QStringList{"p1", "p2"}, QStringList{"p1", "p2", "p3"}}) {
        // The round before ended by declaring this process dead, so it has to be alive again
        // before anything registers.
        m_processes->setAlive(self, true);
        finished.clear();
        auto window = openWindow(phones.first(), false);
        QVERIFY(window);
        for (const QString &uuid : phones) {
            const QByteArray answer = ask(*window, QStringLiteral("getinitparam##%1##%2").arg(uuid).arg(self));
            QCOMPARE(FakePhoneWindow::payloadJson(answer), QByteArray(R"({"rc":0})"));
        }
        // The phones are listed in the order in which they registered; the reports at the end must
        // come in that order too.
        QCOMPARE(manager->runningUuids(), phones);

        window->closeRequestChannel();
        QTRY_VERIFY(!manager->isClientConnected(phones.first()));
        QTRY_VERIFY(!window->pushChannelOpen());
        // The reader is freed by now; quits and the process's end must not reach it.
        QTest::qWait(20);
        manager->quitAllClients();
        for (const QString &uuid : phones)
            manager->quitClient(uuid);
        m_processes->setAlive(self, false);
        // The entries outlive their connection because the process still runs. Its end then gives
        // one report for each phone.
        QTRY_COMPARE(finished.size(), phones.size());
        QStringList reported;
        for (const QList<QVariant> &signal : qAsConst(finished))
            reported << signal.at(0).toString();
        QCOMPARE(reported, phones);
        // After the process has ended as well, nothing holds the entries any longer.
        QCOMPARE(manager->entryCount(), 0);
    }
}

// A connection that names phone after phone is refused past a window's
// share, and the phones it did register are watched without a thread each.
void TestWindowLink::phonesPerConnectionCappedWithoutThreads()
{
    const qint64 self = QCoreApplication::applicationPid();
    m_processes->setAlive(self, true);
    ClientManager *manager = ClientManager::getInstance();
    auto window = openWindow("p1", false);
    QVERIFY(window);
    // Taken after the window is linked, so threads of the window itself are not counted as growth.
    const int threadsBefore = windowLinkTestThreadCount();
    const int asked = 40;
    // None of the ids is in the phone list. The requests are sent in one go, and their answers are
    // matched by position afterwards.
    for (int i = 0; i < asked; ++i)
        window->sendRequest(QStringLiteral("getinitparam##id%1##%2").arg(i).arg(self));
    QTRY_COMPARE(window->answers().size(), asked);
    for (int i = 0; i < asked; ++i) {
        // An id within the share gets -3, as an unknown phone does; the first one past it and the
        // rest get -4.
        const QByteArray expected = i < ClientManager::MaxIdsPerConnection ? R"({"rc":-3})" : R"({"rc":-4})";
        QCOMPARE(FakePhoneWindow::payloadJson(window->answers().at(i)), expected);
    }
    // Even ids answered with -3 hold an entry, which is why the share has to cover unknown phones
    // too.
    QCOMPARE(manager->runningUuids().size(), ClientManager::MaxIdsPerConnection);
    // Each watch of the old kind was a thread of its own for as long as the window ran.
    QVERIFY2(windowLinkTestThreadCount() < threadsBefore + ClientManager::MaxIdsPerConnection,
             qPrintable(QStringLiteral("%1 threads, %2 before").arg(windowLinkTestThreadCount()).arg(threadsBefore)));

    // The phones it registered are reported when its process ends.
    QSignalSpy finished(manager, &ClientManager::phoneRunFinished);
    m_processes->setAlive(self, false);
    // One process stands behind all these entries, and its single end must be reported once for
    // each of them.
    QTRY_COMPARE(finished.size(), ClientManager::MaxIdsPerConnection);
}

// Push connections that name a phone and leave leave no entry behind, and
// an id longer than a phone's is not taken.
void TestWindowLink::entryGoesWithItsLastConnection()
{
    ClientManager *manager = ClientManager::getInstance();
    const QString path = UserLocalServer::socketPath(WindowLinkProtocol::pushServerName(m_suffix));
    const QByteArray clientEnd = WindowLinkProtocol::clientEnd().toUtf8();
    for (int i = 0; i < 20; ++i) {
        QLocalSocket push;
        push.connectToServer(path);
        QVERIFY(push.waitForConnected(TestWaits::channelLinked));
        QTRY_VERIFY(push.bytesAvailable() > 0);
        QVERIFY(push.readAll().startsWith("getuuid"));
        const QString uuid = QStringLiteral("gone%1").arg(i);
        // The connection names a phone and never registers it, so this socket is all that keeps
        // the entry alive.
        push.write(uuid.toUtf8() + clientEnd);
        QTRY_VERIFY(manager->hasPushChannel(uuid));
        push.disconnectFromServer();
        // Waited for in each round, so an entry left behind is seen with the id that caused it and
        // not only in the total.
        QTRY_VERIFY(!manager->isClientConnected(uuid));
    }
    QCOMPARE(manager->entryCount(), 0);

    QLocalSocket overlong;
    overlong.connectToServer(path);
    QVERIFY(overlong.waitForConnected(TestWaits::channelLinked));
    QTRY_VERIFY(overlong.bytesAvailable() > 0);
    overlong.readAll();
    // One character too long. The console closes the connection instead of filing it, and no entry
    // may be made on the way.
    overlong.write(QByteArray(WindowLinkProtocol::MaxPhoneIdLength + 1, 'z') + clientEnd);
    QTRY_COMPARE(overlong.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(manager->entryCount(), 0);
}

// A window that stops reading is dropped once what waits for it passes its
// share, on either channel, instead of the console keeping it all.
void TestWindowLink::peerThatDoesNotReadIsDropped()
{
    const QByteArray clientEnd = WindowLinkProtocol::clientEnd().toUtf8();
    // Each request of some twenty bytes now asks for 300 KB. The forty requests below would bring
    // about 12 MB.
    m_services->listAnswer = QByteArray(300 * 1024, 'L');
    // A plain descriptor, because a QLocalSocket takes in arriving data by itself whenever events
    // run, and this peer must not read.
    const int requester =
        connectUnixSocket(UserLocalServer::socketPath(WindowLinkProtocol::requestServerName(m_suffix)));
    QVERIFY(requester >= 0);
    auto closeRequester = qScopeGuard([requester] { ::close(requester); });
    const QByteArray request = "getcurrentlist##p1" + clientEnd;
    // Far more than the cap and the system's buffers hold, and never read.
    for (int i = 0; i < 40 && !windowLinkPeerHungUp(requester); ++i) {
        // MSG_NOSIGNAL keeps a closed peer from ending the test with SIGPIPE, and MSG_DONTWAIT
        // keeps a full buffer from blocking it. Either failure ends the loop, and the wait below
        // decides.
        if (::send(requester, request.constData(), size_t(request.size()), MSG_NOSIGNAL | MSG_DONTWAIT) < 0)
            break;
        // The console needs this thread's events to read the request and write its answer.
        QTest::qWait(10);
    }
    QTRY_VERIFY(windowLinkPeerHungUp(requester));

    const int pusher = connectUnixSocket(UserLocalServer::socketPath(WindowLinkProtocol::pushServerName(m_suffix)));
    QVERIFY(pusher >= 0);
    auto closePusher = qScopeGuard([pusher] { ::close(pusher); });
    QByteArray question;
    // Called again on each try of the wait. The pieces are collected outside it, so a question
    // that arrives in parts is still put together.
    QTRY_VERIFY([&] {
        char chunk[256];
        const ssize_t got = ::recv(pusher, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0)
            question.append(chunk, int(got));
        return question.contains(WindowLinkProtocol::consoleEnd().toUtf8());
    }());
    QVERIFY(question.startsWith("getuuid"));
    const QByteArray answer = "p1" + clientEnd;
    // From here on the descriptor is not read again, and whatever is pushed to p1 piles up on the
    // console's side.
    QCOMPARE(::send(pusher, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL), ssize_t(answer.size()));
    ClientManager *manager = ClientManager::getInstance();
    QTRY_VERIFY(manager->hasPushChannel("p1"));
    // Makes each push 300 KB long, since the address is sent as part of the message.
    UserManager::getInstance()->signalUrl = QString(300 * 1024, 'u');
    for (int i = 0; i < 40 && manager->hasPushChannel("p1"); ++i) {
        manager->pushWebRtcUrl("p1");
        QTest::qWait(10);
    }
    // Both ends are checked: the console has forgotten the channel, and the peer sees that its
    // connection was closed.
    QTRY_VERIFY(!manager->hasPushChannel("p1"));
    QTRY_VERIFY(windowLinkPeerHungUp(pusher));
}

// The system's own watch: a process descriptor read by this thread's event
// loop reports the end of a real process under the phone it shows by then.
void TestWindowLink::exitWatchSeesARealProcessEnd()
{
    // Takes the fake away so that the watch meets the real system. The guard installs a new fake
    // and points m_processes at it, as later tests expect.
    ProcessControl::setInstance(nullptr);
    auto restore = qScopeGuard([this] {
        m_processes = new FakeProcesses;
        ProcessControl::setInstance(m_processes);
    });
    QProcess child;
    // A real child process is needed: a process descriptor cannot be opened for a made-up pid.
    QVERIFY(TestPrograms::start(child, QStringLiteral("sleeper")));
    auto stop = qScopeGuard([&child] { TestPrograms::stop(child); });
    const qint64 pid = child.processId();

    WindowExitWatch watch;
    QSignalSpy exited(&watch, &WindowExitWatch::clientExited);
    QVERIFY(watch.watch(pid, QStringLiteral("p1")));
    // The pid, the phone it showed and the phone it shows now. After this post the watch must
    // report the end under p2.
    QVariant switched(QStringList{QString::number(pid), QStringLiteral("p1"), QStringLiteral("p2")});
    MessageCenter::defaultCenter()->postModuleMessage("CHANGE_DETECT_UUID", &switched);
    // A change of phone is not an end, so nothing may have been reported by now.
    QTest::qWait(20);
    QCOMPARE(exited.size(), 0);
    child.kill();
    QTRY_COMPARE(exited.size(), 1);
    QCOMPARE(exited.at(0).at(0).toLongLong(), pid);
    QCOMPARE(exited.at(0).at(1).toString(), QStringLiteral("p2"));
    // Makes sure the child has been collected; until then its pid would still name a process and
    // could be watched.
    child.waitForFinished(TestWaits::reply);
    // A process that no longer runs is not watched: its end never comes.
    QVERIFY(!watch.watch(pid, QStringLiteral("p3")));
}
