/*
 * Tests a service thread that posts signed guest requests, either queued one after another or as
 * one-off requests on threads of their own. A fake server answers with set, queued, delayed or
 * stalled replies, and a thread-safe collector records what each callback received and on which
 * thread. Queued requests are retried and report on the service thread; one-off requests are
 * posted once and report on the application's thread. The service deletes itself after being
 * stopped, so tests follow it through a guarded pointer, and cleanup waits for it to go before
 * taking the server away.
 */
#include "web_api/ModifyGuestService.h"

#include "config/DevodGlobals.h"
#include "phone_model/UserManager.h"
#include "web_api/RequestSigner.h"

#include "FakeHttpServer.h"
#include "TempAppFolder.h"
#include "TestWaits.h"

#include <QMutex>
#include <QPointer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
const QString kPath = QStringLiteral("/v3/userguest.php");

// Splits on & and the first = before decoding, so an encoded separator stays inside its value:
// nametag=a%20b%26c becomes "a b&c". The order of the fields is kept, and a plus sign is not
// turned into a space.
RequestParams pairsOf(const QByteArray &body)
{
    RequestParams pairs;
    for (const QByteArray &part : body.split('&')) {
        const int eq = part.indexOf('=');
        pairs.append({QString::fromUtf8(part.left(eq)), QString::fromUtf8(QByteArray::fromPercentEncoding(part.mid(eq + 1)))});
    }
    return pairs;
}

// The request's fields without sign, after checking that sign matches them.
RequestParams checkedFields(const QByteArray &body)
{
    // The sign has to be the last field. It is worked out again from the decoded values, and an
    // empty list means that it was missing, misplaced or did not match, so callers test for
    // emptiness.
    RequestParams pairs = pairsOf(body);
    const auto sign = pairs.takeLast();
    if (sign.first != QLatin1String("sign") || sign.second != requestSignature(encodedParameterText(pairs), requestSignSecret()))
        return {};
    return pairs;
}

// Runs a real event loop, so that the service thread's account reads are
// answered at once (QTRY_ sleeps between event passes), until count() reaches
// target. Every step counts as an event of its own: a busy machine takes long
// for a thousand replies, never long for one.
bool waitForCount(const std::function<int()> &count, int target)
{
    // The lambdas capture these locals by reference, which holds because exec() returns before
    // they go out of scope.
    QEventLoop loop;
    QTimer poll;
    QTimer stalled;
    stalled.setSingleShot(true);
    int seen = count();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        const int now = count();
        if (now >= target) {
            loop.quit();
        } else if (now != seen) {
            seen = now;
            // Restarting the single-shot timer on each change limits the pause between two
            // replies, not the total time.
            stalled.start(TestWaits::reply);
        }
    });
    QObject::connect(&stalled, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start(5);
    stalled.start(TestWaits::reply);
    loop.exec();
    // Tested for equality, so a count that overshoots the target fails as well as one that stalls.
    return count() == target;
}

struct Replies
{
    // Shared with the callbacks, each of which keeps its own pointer to it. A reply that comes
    // after the test function has returned then still writes to live memory.
    struct State
    {
        QMutex mutex;
        QList<QByteArray> data;
        QList<QThread *> threads;
    };
    // Must stay declared before data and threads, which are bound to its contents in declaration
    // order.
    std::shared_ptr<State> state = std::make_shared<State>();
    // Read without the mutex, so tests look at these lists only after count() has shown that the
    // expected replies are in.
    QList<QByteArray> &data = state->data;
    QList<QThread *> &threads = state->threads;

    GuestCallback callback()
    {
        return [state = state](const QByteArray &reply) {
            QMutexLocker lock(&state->mutex);
            state->data.append(reply);
            state->threads.append(QThread::currentThread());
        };
    }
    // Takes the lock because replies may be appended on the service thread while the test polls.
    int count()
    {
        QMutexLocker lock(&state->mutex);
        return state->data.size();
    }
};
} // namespace

class TestModifyGuestService : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void queuedRequestsGoInOrderSigned();
    void keysAndValuesSplit_data();
    void keysAndValuesSplit();
    void listsOfDifferentLengthSendNothing();
    void failedAttemptsArePostedAgain();
    void stalledAttemptsTimeOut();
    void waitingLimit();
    void oneOffRepliesReachTheirOwnCallbackOnGuiThread();
    void oneOffTimesOut();
    void stopSendsWhatWaitsThenDeletesItself();

private:
    ModifyGuestService *startService();
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
    // Turns null when the service deletes itself; cleanup() and the stop test wait for exactly
    // that.
    QPointer<ModifyGuestService> m_service;
};

void TestModifyGuestService::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_server = std::make_unique<FakeHttpServer>();
    m_server->setReply(kPath, FakeHttpReply::json({{"rc", 0}}));
    gHostAddress = m_server->baseUrl().toString();
    gHostApiVersion = QStringLiteral("/v3");
    // The two tokens differ so that a test can tell which one was sent: usertoken is what goes out
    // in the accesstoken field.
    UserManager::getInstance()->username = "alice";
    UserManager::getInstance()->usertoken = "user-token";
    UserManager::getInstance()->accesstoken = "channel-token";
}

void TestModifyGuestService::cleanup()
{
    // Null when the test has already stopped the service.
    if (m_service) {
        // The normal reply is set before stalled ones are released, so whatever the service still
        // posts gets an answer and it can finish. The server may go only after the service has.
        m_server->setReply(kPath, FakeHttpReply::json({{"rc", 0}}));
        m_server->releaseStalled();
        m_service->stopService();
        QTRY_VERIFY_WITH_TIMEOUT(!m_service, TestWaits::reply);
    }
    m_server.reset();
    m_folder.reset();
}

ModifyGuestService *TestModifyGuestService::startService()
{
    // Has no parent and is not deleted by the tests; stopService() leads to it deleting itself.
    m_service = new ModifyGuestService;
    m_service->startService();
    return m_service;
}

void TestModifyGuestService::queuedRequestsGoInOrderSigned()
{
    ModifyGuestService *service = startService();
    // Echoes the action, so that each reply can be matched to its request.
    m_server->setHandler(kPath, [](const FakeHttpRequest &request) {
        return FakeHttpReply::json({{"rc", 0}, {"action", request.form.value("action")}});
    });
    Replies replies;
    QVERIFY(service->addRequest("modifynametag", "u1", "nametag", "a b&c", replies.callback()));
    QVERIFY(service->addRequest("grouprename", "", QStringList{"groupid", "groupname"}, QStringList{"5", "G"},
                                replies.callback()));
    // Sent without a callback, so four requests give three replies, and index 2 in the replies
    // belongs to deletegroupname.
    QVERIFY(service->addRequest("clone", "u2-u3", "guestfrom", "u1", nullptr));
    QVERIFY(service->addRequest("deletegroupname", "", "groupid", "5", replies.callback()));
    QTRY_COMPARE(replies.count(), 3);
    QTRY_COMPARE(m_server->requestCount(kPath), 4);

    const auto requests = m_server->requests(kPath);
    QStringList actions;
    for (const auto &request : requests) {
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QVERIFY2(!checkedFields(request.body).isEmpty(), request.body.constData());
        actions << request.form.value("action").toString();
    }
    QCOMPARE(actions, (QStringList{"modifynametag", "grouprename", "clone", "deletegroupname"}));

    const RequestParams first = checkedFields(requests.at(0).body);
    // The caller gave only the action, uuid and nametag; the service adds the account, channel and
    // system fields and sends them in key order. The sign is already stripped by checkedFields().
    const RequestParams expected{{"accesstoken", "user-token"}, {"action", "modifynametag"}, {"channel", "7c8b0000"},
                                 {"guestuuid", "u1"},           {"nametag", "a b&c"},        {"system", "windows"},
                                 {"username", "alice"}};
    QCOMPARE(first, expected);
    QVERIFY(requests.at(0).body.contains("nametag=a%20b%26c"));

    QCOMPARE(replies.data.at(0), QByteArray(R"({"action":"modifynametag","rc":0})"));
    QCOMPARE(replies.data.at(2), QByteArray(R"({"action":"deletegroupname","rc":0})"));
    // The service is itself the thread object, so queued callbacks are expected to run on it and
    // not on the test's thread.
    for (QThread *thread : replies.threads)
        QCOMPARE(thread, static_cast<QThread *>(service));
}

void TestModifyGuestService::keysAndValuesSplit_data()
{
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QStringList>("extra");

    // Keys and values are text lists joined by ":::". In the last row the keys are "" and "b" and
    // the values 1 and 2, so the 1 goes with the empty key and b keeps 2. An empty uuid adds no
    // guestuuid field.
    QTest::newRow("no uuid, no keys") << "" << "" << "" << QStringList{};
    QTest::newRow("two pairs") << "u" << "a:::b" << "1:::2" << QStringList{"a=1", "b=2", "guestuuid=u"};
    QTest::newRow("empty key skipped with its value") << "" << ":::b" << "1:::2" << QStringList{"b=2"};
}

void TestModifyGuestService::keysAndValuesSplit()
{
    QFETCH(QString, uuid);
    QFETCH(QString, keys);
    QFETCH(QString, values);
    QFETCH(QStringList, extra);
    ModifyGuestService *service = startService();
    QVERIFY(service->addRequest("act", uuid, keys, values, nullptr));
    QVERIFY(m_server->waitForRequests(1, TestWaits::reply, kPath));
    QStringList fields;
    // Drops the fields that are in each request, leaving the row's own in the order they were
    // sent.
    for (const auto &pair : checkedFields(m_server->lastRequest(kPath).body)) {
        if (!QStringList{"accesstoken", "action", "channel", "system", "username"}.contains(pair.first))
            fields << pair.first + "=" + pair.second;
    }
    QCOMPARE(fields, extra);
}

void TestModifyGuestService::listsOfDifferentLengthSendNothing()
{
    ModifyGuestService *service = startService();
    bool called = false;
    // Both ways of sending refuse lists that do not pair up, by returning false without calling
    // the callback.
    QVERIFY(!service->addRequest("a", "", QStringList{"k1", "k2"}, QStringList{"v"}, [&](const QByteArray &) { called = true; }));
    QVERIFY(!service->requestOnce("a", "", QStringList{"k"}, QStringList{}, [&](const QByteArray &) { called = true; }));
    QTest::qWait(100);
    QCOMPARE(m_server->requestCount(), 0);
    QVERIFY(!called);
}

void TestModifyGuestService::failedAttemptsArePostedAgain()
{
    ModifyGuestService *service = startService();
    Replies replies;
    m_server->setReply(kPath, FakeHttpReply::empty(500));
    QVERIFY(service->addRequest("a", "", "", "", replies.callback()));
    QTRY_COMPARE(replies.count(), 1);
    // An empty reply is how a callback learns that all attempts failed; it is called once, not
    // once per attempt.
    QCOMPARE(replies.data.at(0), QByteArray());
    QCOMPARE(m_server->requestCount(kPath), ModifyGuestService::kAttempts);

    // Starts the request count at zero again, so the 3 below is two failures plus the attempt that
    // succeeds.
    m_server->clearRequests();
    m_server->queueReply(kPath, FakeHttpReply::empty(503));
    m_server->queueReply(kPath, FakeHttpReply::empty(500));
    m_server->setReply(kPath, FakeHttpReply::json({{"rc", 0}}));
    QVERIFY(service->addRequest("b", "", "", "", replies.callback()));
    QTRY_COMPARE(replies.count(), 2);
    QCOMPARE(replies.data.at(1), QByteArray(R"({"rc":0})"));
    QCOMPARE(m_server->requestCount(kPath), 3);
}

void TestModifyGuestService::stalledAttemptsTimeOut()
{
    ModifyGuestService *service = startService();
    // The limit applies to one attempt, so the callback comes only after kAttempts of them have
    // run out.
    service->setRequestTimeout(300);
    m_server->setReply(kPath, FakeHttpReply::stalled());
    Replies replies;
    QVERIFY(service->addRequest("a", "", "", "", replies.callback()));
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 1, TestWaits::reply);
    QCOMPARE(replies.data.at(0), QByteArray());
    // A busy server may record the last attempt after the client gave it up.
    QTRY_COMPARE(m_server->requestCount(kPath), ModifyGuestService::kAttempts);
}

void TestModifyGuestService::waitingLimit()
{
    ModifyGuestService *service = startService();
    m_server->setReply(kPath, FakeHttpReply::stalled());
    Replies replies;
    QVERIFY(service->addRequest("first", "", "", "", replies.callback()));
    // The first request must have left the queue and be stalled at the server. Otherwise it would
    // take up one of the kMaxWaiting places and the loop would hit the limit one request early.
    QVERIFY(m_server->waitForRequests(1, TestWaits::reply, kPath));
    for (int i = 0; i < ModifyGuestService::kMaxWaiting; ++i)
        QVERIFY(service->addRequest("wait", "", "", "", replies.callback()));
    // Turns false only if the refused request's callback is called.
    bool dropped = true;
    QVERIFY(!service->addRequest("over", "", "", "", [&](const QByteArray &) { dropped = false; }));

    // Once the thread has taken the waiting requests, new ones are accepted.
    m_server->releaseStalled();
    QVERIFY(m_server->waitForRequests(2, TestWaits::reply, kPath));
    QVERIFY(service->addRequest("again", "", "", "", replies.callback()));

    m_server->setReply(kPath, FakeHttpReply::json({{"rc", 0}}));
    m_server->releaseStalled();
    // The two extra replies belong to "first" and "again"; the refused request adds none.
    QVERIFY(waitForCount([&] { return replies.count(); }, ModifyGuestService::kMaxWaiting + 2));
    QVERIFY(dropped);
}

void TestModifyGuestService::oneOffRepliesReachTheirOwnCallbackOnGuiThread()
{
    ModifyGuestService *service = startService();
    // Delays only the slow request, so the fast one, sent later, can overtake it if the two do not
    // wait for each other.
    m_server->setHandler(kPath, [](const FakeHttpRequest &request) {
        const QString action = request.form.value("action").toString();
        FakeHttpReply reply = FakeHttpReply::json({{"rc", 0}, {"action", action}});
        if (action == QLatin1String("slow"))
            reply.delayed(300);
        return reply;
    });
    Replies slow;
    Replies fast;
    QVERIFY(service->requestOnce("slow", "", "", "", slow.callback()));
    QVERIFY(service->requestOnce("fast", "", "", "", fast.callback()));
    QTRY_COMPARE(fast.count(), 1);
    QCOMPARE(slow.count(), 0);
    QTRY_COMPARE(slow.count(), 1);
    QCOMPARE(slow.data.at(0), QByteArray(R"({"action":"slow","rc":0})"));
    QCOMPARE(fast.data.at(0), QByteArray(R"({"action":"fast","rc":0})"));
    QCOMPARE(slow.threads.at(0), QCoreApplication::instance()->thread());
    QCOMPARE(fast.threads.at(0), QCoreApplication::instance()->thread());
    // The one-off threads end and delete themselves.
    QTRY_VERIFY(service->findChildren<QThread *>().isEmpty());
}

void TestModifyGuestService::oneOffTimesOut()
{
    ModifyGuestService *service = startService();
    service->setRequestTimeout(300);
    m_server->setReply(kPath, FakeHttpReply::stalled());
    Replies replies;
    QVERIFY(service->requestOnce("getuserguest", "", "", "", replies.callback()));
    QTRY_COMPARE_WITH_TIMEOUT(replies.count(), 1, TestWaits::reply);
    QCOMPARE(replies.data.at(0), QByteArray());
    // A one-off request is not posted again after a timeout, unlike a queued one, which gets
    // kAttempts tries.
    QCOMPARE(m_server->requestCount(kPath), 1);
}

void TestModifyGuestService::stopSendsWhatWaitsThenDeletesItself()
{
    ModifyGuestService *service = startService();
    m_server->setReply(kPath, FakeHttpReply::stalled());
    Replies replies;
    QVERIFY(service->addRequest("first", "", "", "", replies.callback()));
    QVERIFY(m_server->waitForRequests(1, TestWaits::reply, kPath));
    QVERIFY(service->addRequest("second", "", "", "", replies.callback()));
    QVERIFY(service->addRequest("third", "", "", "", replies.callback()));
    // Called while the first request is stalled and two more wait, so stopping has to let the
    // queue run out first.
    service->stopService();
    m_server->setReply(kPath, FakeHttpReply::json({{"rc", 0}}));
    m_server->releaseStalled();
    QTRY_VERIFY(!m_service);
    // Checked once the service is gone: all three callbacks must have run before it deleted
    // itself.
    QCOMPARE(replies.count(), 3);
    QCOMPARE(m_server->requests(kPath).last().form.value("action").toString(), QStringLiteral("third"));
}

QTEST_GUILESS_MAIN(TestModifyGuestService)
#include "tst_modifyguestservice.moc"
