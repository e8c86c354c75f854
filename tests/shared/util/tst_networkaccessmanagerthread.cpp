/*
 * Drives NetworkAccessManagerThread against a local fake HTTP server and checks what arrives
 * through requestFinished. A network case sets up a path on the server, builds the thread object,
 * attaches watch() before start(), and then lets the test's event loop run until the thread has
 * finished or deleted itself. watch() copies what it needs out of the reply into a Seen, so a test
 * never touches the reply after the slot has returned. The server is shared between the tests, so
 * its replies and request log carry over unless a test replaces or clears them.
 */
#include "util/NetworkAccessManagerThread.h"

#include "FakeHttpServer.h"
#include "TestWaits.h"

#include <QElapsedTimer>
#include <QNetworkReply>
#include <QPointer>
#include <QtTest>

namespace {

// What a receiver read from the reply while it was valid.
struct Seen
{
    // Counts deliveries, so a test can tell no reply from one reply and from a repeated one.
    int calls = 0;
    // NoError is also the value before any delivery, so this field means something only together
    // with calls.
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    // Stays an invalid QVariant when the connection ended before an HTTP status line arrived.
    QVariant status;
    QByteArray body;
    QByteArray location;
};

// The thread object is the context of the connection, so the lambda runs in the thread that object
// lives in, here the test's own, and Seen needs no lock. The lambda holds a reference, so the Seen
// must still exist whenever a delivery can happen.
void watch(NetworkAccessManagerThread *thread, Seen &seen)
{
    QObject::connect(thread, &NetworkAccessManagerThread::requestFinished, thread, [&seen](QNetworkReply *reply) {
        ++seen.calls;
        seen.error = reply->error();
        seen.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // An aborted reply is already closed. Reading it would only print a Qt warning, so body
        // keeps its empty default instead.
        if (reply->isOpen())
            seen.body = reply->readAll();
        seen.location = reply->rawHeader("Location");
    });
}

} // namespace

class TestNetworkAccessManagerThread : public QObject
{
    Q_OBJECT
private slots:
    void getDeliversReplyAndDeletesItself();
    void postSendsFormBody();
    void repliesReachTheReceiver_data();
    void repliesReachTheReceiver();
    void stalledServerEndsAtTheTimeout();
    void timeoutCannotBeSwitchedOff();
    void reusedThreadSendsEachNewRequest();
    void threadWithoutRequestPostsAnEmptyRequest();
    void destroyingARunningThreadAbandonsTheRequest();
    // Qt Test runs the slots in the order they are declared, so a new test belongs above this one.
    void quittingApplicationAbandonsRequests();

private:
    FakeHttpServer m_server;
};

// Covers the GET form with true as the second constructor argument: the object must disappear by
// itself once the reply has been delivered. The QPointer turns null at that moment, which makes
// the deletion visible without touching freed memory.
void TestNetworkAccessManagerThread::getDeliversReplyAndDeletesItself()
{
    m_server.setReply("/api/heart", FakeHttpReply::json({{"rc", 0}}));
    QPointer<NetworkAccessManagerThread> thread =
        new NetworkAccessManagerThread(m_server.url("/api/heart?uid=7"), true, nullptr);
    // A QThread object belongs to the thread that created it, not to the one it runs. That is why
    // slots with this object as context run in the test's thread.
    QVERIFY(QThread::currentThread() == thread->thread());
    Seen seen;
    QThread *receiverThread = nullptr;
    watch(thread, seen);
    // With the test object as context, Qt queues the call if the signal comes from another thread.
    // Recording the current thread shows where the slot really ran.
    connect(thread.data(), &NetworkAccessManagerThread::requestFinished, this,
            [&] { receiverThread = QThread::currentThread(); });
    thread->start();

    // Spins the event loop, which both the queued delivery and a deferred deletion need. From here
    // on the pointer is null and only the copied values may be used.
    QTRY_VERIFY(thread.isNull());
    QCOMPARE(seen.calls, 1);
    QCOMPARE(receiverThread, QThread::currentThread());
    QCOMPARE(seen.error, QNetworkReply::NoError);
    QCOMPARE(seen.body, QByteArray("{\"rc\":0}"));
    const FakeHttpRequest request = m_server.lastRequest("/api/heart");
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.query.value("uid").toString(), QString("7"));
}

// Giving the constructor a request and a body makes the thread send a POST. The server splits
// "padCode=P1&count=2" into its fields, so the test sees P1 and 2 as separate values.
void TestNetworkAccessManagerThread::postSendsFormBody()
{
    m_server.setReply("/api/order", FakeHttpReply::json({{"rc", 0}, {"data", "ok"}}));
    QNetworkRequest request(m_server.url("/api/order"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    auto *thread = new NetworkAccessManagerThread(request, "padCode=P1&count=2", true, nullptr);
    Seen seen;
    watch(thread, seen);
    // Attached before start(), so a quick finish is still counted. The spy keeps its count even
    // when the thread object has deleted itself.
    QSignalSpy finished(thread, &QThread::finished);
    thread->start();

    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestWaits::reply); // may come before a wait() starts
    QCOMPARE(seen.calls, 1);
    QCOMPARE(seen.status.toInt(), 200);
    const FakeHttpRequest sent = m_server.lastRequest("/api/order");
    QCOMPARE(sent.method, QByteArray("POST"));
    QCOMPARE(sent.form.value("padCode").toString(), QString("P1"));
    QCOMPARE(sent.form.value("count").toString(), QString("2"));
}

// Each row pairs one server behaviour with the values Seen must hold afterwards. A 500 still
// delivers its body "{}" along with the error, while a dropped connection has no status at all,
// hence the invalid QVariant in that row.
void TestNetworkAccessManagerThread::repliesReachTheReceiver_data()
{
    QTest::addColumn<FakeHttpReply>("reply");
    QTest::addColumn<int>("error");
    QTest::addColumn<QVariant>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("location");

    QTest::newRow("empty") << FakeHttpReply::empty() << int(QNetworkReply::NoError) << QVariant(200)
                           << QByteArray() << QByteArray();
    QTest::newRow("not json") << FakeHttpReply::text("<html>busy</html>", "text/html") << int(QNetworkReply::NoError)
                              << QVariant(200) << QByteArray("<html>busy</html>") << QByteArray();
    QTest::newRow("broken json") << FakeHttpReply::rawJson("{\"rc\":") << int(QNetworkReply::NoError) << QVariant(200)
                                 << QByteArray("{\"rc\":") << QByteArray();
    QTest::newRow("server error") << FakeHttpReply::rawJson("{}", 500)
                                  << int(QNetworkReply::InternalServerError) << QVariant(500) << QByteArray("{}")
                                  << QByteArray();
    QTest::newRow("dropped") << FakeHttpReply::dropped() << int(QNetworkReply::RemoteHostClosedError) << QVariant()
                             << QByteArray() << QByteArray();
    // Redirects are the receiver's to judge; the thread does not follow them.
    QTest::newRow("redirect") << FakeHttpReply::redirect("/moved", 302) << int(QNetworkReply::NoError) << QVariant(302)
                              << QByteArray() << QByteArray("/moved");
}

void TestNetworkAccessManagerThread::repliesReachTheReceiver()
{
    QFETCH(FakeHttpReply, reply);
    QFETCH(int, error);
    QFETCH(QVariant, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, location);

    m_server.setReply("/case", reply);
    // All rows share the path and the server, so the log is emptied to make the count at the end
    // belong to this row alone.
    m_server.clearRequests();
    auto *thread = new NetworkAccessManagerThread(m_server.url("/case"), true, nullptr);
    Seen seen;
    watch(thread, seen);
    QSignalSpy finished(thread, &QThread::finished);
    thread->start();

    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestWaits::reply); // may come before a wait() starts
    QCOMPARE(seen.calls, 1);
    QCOMPARE(int(seen.error), error);
    QCOMPARE(seen.status, status);
    QCOMPARE(seen.body, body);
    QCOMPARE(seen.location, location);
    // If the thread had followed the 302, the server would have logged a request for /moved. The
    // other rows pass this check trivially.
    QCOMPARE(m_server.requestCount("/moved"), 0);
}

// A server that accepts the request and never answers must still lead to one delivery, carrying
// the error Qt reports for an aborted request.
void TestNetworkAccessManagerThread::stalledServerEndsAtTheTimeout()
{
    m_server.setReply("/hang", FakeHttpReply::stalled());
    auto *thread = new NetworkAccessManagerThread(m_server.url("/hang"), true, nullptr);
    thread->setTimeout(200);
    Seen seen;
    watch(thread, seen);
    QSignalSpy finished(thread, &QThread::finished);
    QElapsedTimer clock;
    clock.start();
    thread->start();

    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestWaits::reply); // may come before a wait() starts
    // The limit is 200 ms; the 10 ms of slack lets a timer that fires slightly early pass.
    QVERIFY(clock.elapsed() >= 190);
    // Ending well before the default shows that the value from setTimeout() was the one that
    // applied.
    QVERIFY(clock.elapsed() < NetworkAccessManagerThread::kDefaultTimeoutMsecs / 2);
    QCOMPARE(seen.calls, 1);
    QCOMPARE(seen.error, QNetworkReply::OperationCanceledError);
    m_server.releaseStalled();
}

// Zero and negative values bring back the default rather than meaning "wait for ever", and they
// also discard the 500 set earlier. The thread is never started here.
void TestNetworkAccessManagerThread::timeoutCannotBeSwitchedOff()
{
    NetworkAccessManagerThread thread(false, nullptr);
    QCOMPARE(thread.timeout(), NetworkAccessManagerThread::kDefaultTimeoutMsecs);
    thread.setTimeout(500);
    QCOMPARE(thread.timeout(), 500);
    thread.setTimeout(0);
    QCOMPARE(thread.timeout(), NetworkAccessManagerThread::kDefaultTimeoutMsecs);
    thread.setTimeout(-1);
    QCOMPARE(thread.timeout(), NetworkAccessManagerThread::kDefaultTimeoutMsecs);
}

void TestNetworkAccessManagerThread::reusedThreadSendsEachNewRequest()
{
    // Echoes the request body, so each reply shows which of the two requests it answers.
    m_server.setHandler("/beat", [](const FakeHttpRequest &request) {
        return FakeHttpReply::text(request.body);
    });
    // With false the object does not delete itself, so it can live on the stack and be started
    // again.
    NetworkAccessManagerThread thread(false, nullptr);
    Seen seen;
    watch(&thread, seen);
    QSignalSpy finished(&thread, &QThread::finished);

    for (const QByteArray &body : {QByteArray("n=1"), QByteArray("n=2")}) {
        QNetworkRequest request(m_server.url("/beat"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
        thread.setPostParam(request, body);
        // Taken before start(), so the wait is for this round's finish: the first round waits for
        // a count above 0, the second for one above 1.
        const int before = finished.count();
        thread.start();
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() > before, TestWaits::reply);
        QCOMPARE(seen.body, body);
    }
    QCOMPARE(seen.calls, 2);
    QCOMPARE(m_server.requestCount("/beat"), 2);
}

// A default-made QNetworkRequest has an empty URL and cannot succeed. The receiver must still be
// called once, with an error, so that it is not left waiting.
void TestNetworkAccessManagerThread::threadWithoutRequestPostsAnEmptyRequest()
{
    auto *thread = new NetworkAccessManagerThread(true, nullptr);
    Seen seen;
    watch(thread, seen);
    QSignalSpy finished(thread, &QThread::finished);
    thread->start();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestWaits::reply); // may come before a wait() starts
    QCOMPARE(seen.calls, 1);
    QVERIFY(seen.error != QNetworkReply::NoError);
}

void TestNetworkAccessManagerThread::destroyingARunningThreadAbandonsTheRequest()
{
    m_server.setReply("/hang", FakeHttpReply::stalled());
    m_server.clearRequests();
    Seen seen;
    {
        // The thread is a child of owner and does not delete itself, so the closing brace destroys
        // it while its request is still open.
        QObject owner;
        auto *thread = new NetworkAccessManagerThread(m_server.url("/hang"), false, &owner);
        watch(thread, seen);
        thread->start();
        // Makes sure the request has reached the server; otherwise the thread might be destroyed
        // before it had sent anything.
        QVERIFY(m_server.waitForRequests(1, TestWaits::reply, "/hang"));
    }
    // Gives a delivery that was already queued its chance to run, so the zero below means that
    // none was left behind.
    QCoreApplication::processEvents();
    QCOMPARE(seen.calls, 0);
    m_server.releaseStalled();
}

// Last: it tells the test application that it is quitting.
void TestNetworkAccessManagerThread::quittingApplicationAbandonsRequests()
{
    m_server.setReply("/hang", FakeHttpReply::stalled());
    m_server.clearRequests();
    NetworkAccessManagerThread thread(m_server.url("/hang"), false, nullptr);
    Seen seen;
    watch(&thread, seen);
    QSignalSpy finished(&thread, &QThread::finished);
    thread.start();
    QVERIFY(m_server.waitForRequests(1, TestWaits::reply, "/hang"));

    // Emits the signal by name without ending the event loop. With the direct connection type,
    // slots connected directly in this thread have run before the call returns.
    QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, TestWaits::reply); // may come before a wait() starts
    QCOMPARE(seen.calls, 0);

    // A start after the quit signal must end without sending: the server's count stays at the 1
    // from the first start.
    thread.start();
    QVERIFY(thread.wait(TestWaits::reply));
    QCoreApplication::processEvents();
    QCOMPARE(m_server.requestCount("/hang"), 1);
    m_server.releaseStalled();
}

QTEST_GUILESS_MAIN(TestNetworkAccessManagerThread)
#include "tst_networkaccessmanagerthread.moc"
