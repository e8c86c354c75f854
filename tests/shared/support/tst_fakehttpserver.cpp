/*
 * Exercises FakeHttpServer over real loopback connections and compares what the client receives
 * with what the server recorded. Each test builds its own server, so scripted replies and
 * recordings never carry over between tests, while one network manager is shared. The usual path
 * is to script a reply for a URL path, send a request, let finish() run the event loop until the
 * reply is done, then inspect both ends. The last test uses raw sockets instead, because it must
 * decide when a request's body leaves the client.
 */
#include "FakeHttpServer.h"
#include "TestWaits.h"

#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

// The web server fixture is used by every web client test, so its recording
// and its scripted answers are checked here once.
class TestFakeHttpServer : public QObject
{
    Q_OBJECT
private slots:
    void listensOnLoopback();
    void jsonReplyAndRecordedQuery();
    void formBodyIsDecoded();
    void multipartPartsAreRecorded();
    void queuedRepliesComeFirstThenFixedThenDefault();
    void handlerSeesTheRequest();
    void droppedConnectionGivesNoAnswer();
    void redirectCarriesLocation();
    void delayedReplyArrivesLate();
    void stalledReplyWaitsForRelease();
    void stoppingWithAStalledRequestDoesNotHang();
    void slowClientIsWaitedForButNotAtTheStop();

private:
    std::unique_ptr<QNetworkReply> finish(QNetworkReply *reply, int timeoutMsecs = TestWaits::reply);
    // Parent of the replies it creates, so a reply not yet handed to finish() is still freed if a
    // check returns early.
    QNetworkAccessManager m_manager;
};

// Takes ownership of the reply and waits for its finished signal. The isFinished() test comes
// first because a signal emitted earlier would be missed and the spy would sit out the whole
// timeout. A timeout is not reported: the reply comes back unfinished, and the caller's checks
// have to notice.
std::unique_ptr<QNetworkReply> TestFakeHttpServer::finish(QNetworkReply *reply, int timeoutMsecs)
{
    if (!reply->isFinished()) {
        QSignalSpy finished(reply, &QNetworkReply::finished);
        finished.wait(timeoutMsecs);
    }
    return std::unique_ptr<QNetworkReply>(reply);
}

void TestFakeHttpServer::listensOnLoopback()
{
    FakeHttpServer first;
    FakeHttpServer second;
    QVERIFY(first.isListening());
    // Both servers are alive at once, so they cannot share a port.
    QVERIFY(first.port() != second.port());
    QCOMPARE(first.baseUrl().host(), QString("127.0.0.1"));
    // The path is given without a leading slash; url() has to insert it and leave the query
    // intact.
    QCOMPARE(first.url("api/x?a=1"), QUrl(first.baseUrl().toString() + "/api/x?a=1"));
}

void TestFakeHttpServer::jsonReplyAndRecordedQuery()
{
    FakeHttpServer server;
    server.setReply("/api/info", FakeHttpReply::json({{"rc", 0}, {"data", QVariantMap{{"n", 3}}}}));

    QUrl url = server.url("/api/info");
    QUrlQuery query;
    query.addQueryItem("name", "a b");
    // The ampersand is passed as %26 because a bare one would end the item. The server must record
    // the decoded x&y.
    query.addQueryItem("sign", "x%26y");
    url.setQuery(query);
    auto reply = finish(m_manager.get(QNetworkRequest(url)));

    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QString("application/json"));
    const QVariantMap body = QJsonDocument::fromJson(reply->readAll()).toVariant().toMap();
    QCOMPARE(body.value("rc").toInt(), 0);
    QCOMPARE(body.value("data").toMap().value("n").toInt(), 3);

    const FakeHttpRequest seen = server.lastRequest();
    QCOMPARE(seen.method, QByteArray("GET"));
    QCOMPARE(seen.path, QString("/api/info"));
    QCOMPARE(seen.query.value("name").toString(), QString("a b"));
    QCOMPARE(seen.query.value("sign").toString(), QString("x&y"));
    QVERIFY(!seen.header("Host").isEmpty());
}

void TestFakeHttpServer::formBodyIsDecoded()
{
    FakeHttpServer server;
    server.setReply("/login", FakeHttpReply::empty());

    QNetworkRequest request(server.url("/login"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    // Covers the decoding cases in one body: %E5%BC%A0 is a single UTF-8 character, a plus is a
    // space, %2B and %3D are a literal plus and equals sign, and flag has no equals sign at all.
    auto reply = finish(m_manager.post(request, QByteArray("user=%E5%BC%A0+san&pwd=a%2Bb%3D&flag&empty=")));
    QCOMPARE(reply->error(), QNetworkReply::NoError);

    const FakeHttpRequest seen = server.lastRequest("/login");
    QCOMPARE(seen.method, QByteArray("POST"));
    QCOMPARE(seen.body, QByteArray("user=%E5%BC%A0+san&pwd=a%2Bb%3D&flag&empty="));
    QCOMPARE(seen.form.value("user").toString(), QString::fromUtf8("\xE5\xBC\xA0 san"));
    QCOMPARE(seen.form.value("pwd").toString(), QString("a+b="));
    QVERIFY(seen.form.contains("flag"));
    QCOMPARE(seen.form.value("empty").toString(), QString());
    // Fields from the body must not leak into the query map.
    QVERIFY(seen.query.isEmpty());
}

void TestFakeHttpServer::multipartPartsAreRecorded()
{
    FakeHttpServer server;
    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart field;
    field.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"token\"");
    field.setBody("t-1");
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"file\"; filename=\"a.apk\"");
    file.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
    // The explicit length keeps the leading zero byte; without it the content would end before its
    // first byte.
    file.setBody(QByteArray("\x00\x01zip", 5));
    multi->append(field);
    multi->append(file);

    QNetworkReply *raw = m_manager.post(QNetworkRequest(server.url("/upload")), multi);
    // The multipart object must live until the upload ends, so the reply owns it and deletes it
    // along with itself.
    multi->setParent(raw);
    auto reply = finish(raw);
    // Nothing is scripted for /upload, so the default 404 answers, yet the request is still
    // recorded in full.
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);

    const FakeHttpRequest seen = server.lastRequest();
    QCOMPARE(seen.form.value("token").toString(), QString("t-1"));
    const QVariantMap part = seen.files.value("file").toMap();
    QCOMPARE(part.value("fileName").toString(), QString("a.apk"));
    QCOMPARE(part.value("contentType").toString(), QString("application/octet-stream"));
    QCOMPARE(part.value("content").toByteArray(), QByteArray("\x00\x01zip", 5));
}

void TestFakeHttpServer::queuedRepliesComeFirstThenFixedThenDefault()
{
    FakeHttpServer server;
    server.setReply("/p", FakeHttpReply::text("fixed"));
    server.queueReply("/p", FakeHttpReply::text("one"));
    server.queueReply("/p", FakeHttpReply::text("two", "text/plain", 500));

    QCOMPARE(finish(m_manager.get(QNetworkRequest(server.url("/p"))))->readAll(), QByteArray("one"));
    auto second = finish(m_manager.get(QNetworkRequest(server.url("/p"))));
    QCOMPARE(second->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 500);
    QCOMPARE(second->readAll(), QByteArray("two"));
    // The two queued replies are used up, so the fixed one answers. The query plays no part in
    // matching the path.
    QCOMPARE(finish(m_manager.get(QNetworkRequest(server.url("/p?x=1"))))->readAll(), QByteArray("fixed"));

    auto unknown = finish(m_manager.get(QNetworkRequest(server.url("/other"))));
    QCOMPARE(unknown->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    server.setDefaultReply(FakeHttpReply::text("fallback"));
    QCOMPARE(finish(m_manager.get(QNetworkRequest(server.url("/other"))))->readAll(), QByteArray("fallback"));

    // Three requests went to /p, counting the one with a query, and two to /other, which makes
    // five overall.
    QCOMPARE(server.requestCount("/p"), 3);
    QCOMPARE(server.requestCount(), 5);
    server.clearRequests();
    QCOMPARE(server.requestCount(), 0);
}

void TestFakeHttpServer::handlerSeesTheRequest()
{
    FakeHttpServer server;
    server.setHandler("/echo", [](const FakeHttpRequest &request) {
        return FakeHttpReply::json({{"got", request.query.value("v")}});
    });
    auto reply = finish(m_manager.get(QNetworkRequest(server.url("/echo?v=42"))));
    // The query value is recorded as a string, so 42 comes back in quotes.
    QCOMPARE(reply->readAll(), QByteArray("{\"got\":\"42\"}"));
}

void TestFakeHttpServer::droppedConnectionGivesNoAnswer()
{
    FakeHttpServer server;
    server.setReply("/drop", FakeHttpReply::dropped());
    auto reply = finish(m_manager.get(QNetworkRequest(server.url("/drop"))));
    QVERIFY(reply->isFinished());
    QCOMPARE(reply->error(), QNetworkReply::RemoteHostClosedError);
    QVERIFY(!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
    // Not an exact count, since Qt may resend a GET by itself when the connection closes without
    // an answer.
    QVERIFY(server.requestCount("/drop") >= 1);
}

void TestFakeHttpServer::redirectCarriesLocation()
{
    FakeHttpServer server;
    server.setReply("/old", FakeHttpReply::redirect("/new", 301));
    QNetworkRequest request(server.url("/old"));
    // Keeps Qt from following the redirect, which would hide the 301 and send a request to /new.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    auto reply = finish(m_manager.get(request));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 301);
    QCOMPARE(reply->rawHeader("Location"), QByteArray("/new"));
    QCOMPARE(server.requestCount("/new"), 0);
}

void TestFakeHttpServer::delayedReplyArrivesLate()
{
    FakeHttpServer server;
    server.setReply("/slow", FakeHttpReply::text("late").delayed(150));
    QElapsedTimer clock;
    clock.start();
    auto reply = finish(m_manager.get(QNetworkRequest(server.url("/slow"))));
    QCOMPARE(reply->readAll(), QByteArray("late"));
    // The 10 ms below the scripted 150 allow for a timer that fires slightly early.
    QVERIFY(clock.elapsed() >= 140);
}

void TestFakeHttpServer::stalledReplyWaitsForRelease()
{
    FakeHttpServer server;
    server.setReply("/hang", FakeHttpReply::stalled());
    QNetworkReply *raw = m_manager.get(QNetworkRequest(server.url("/hang")));
    // Without this wait, an unfinished reply might only mean that the request had not arrived yet.
    QVERIFY(server.waitForRequests(1, TestWaits::reply, "/hang"));
    // Runs the event loop, so an answer sent too soon would have time to show up.
    QTest::qWait(50);
    QVERIFY(!raw->isFinished());

    server.releaseStalled();
    auto reply = finish(raw);
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
}

void TestFakeHttpServer::stoppingWithAStalledRequestDoesNotHang()
{
    // Declared before the server so that an early return also destroys the server first, with the
    // request still open.
    std::unique_ptr<QNetworkReply> reply;
    auto server = std::make_unique<FakeHttpServer>();
    server->setReply("/hang", FakeHttpReply::stalled());
    reply.reset(m_manager.get(QNetworkRequest(server->url("/hang"))));
    QVERIFY(server->waitForRequests(1));
    QElapsedTimer clock;
    clock.start();
    // Destroying the server is the step being timed.
    server.reset();
    QVERIFY(clock.elapsed() < TestWaits::reply);
    reply->abort();
}

void TestFakeHttpServer::slowClientIsWaitedForButNotAtTheStop()
{
    auto server = std::make_unique<FakeHttpServer>();
    server->setReply("/late", FakeHttpReply::text("done"));
    // Announces four body bytes, so the request stays incomplete until "body" is written.
    const QByteArray head = "POST /late HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n"
                            "Content-Length: 4\r\n\r\n";
    // This one never sends its body.
    QTcpSocket stuck;
    stuck.connectToHost(QHostAddress::LocalHost, server->port());
    QVERIFY(stuck.waitForConnected(TestWaits::channelLinked));
    stuck.write(head);
    QVERIFY(stuck.waitForBytesWritten(TestWaits::reply));

    // Qt's network thread asks the client's own thread for a request's body,
    // which a busy machine can hold up for longer than the server once waited.
    QTcpSocket slow;
    slow.connectToHost(QHostAddress::LocalHost, server->port());
    QVERIFY(slow.waitForConnected(TestWaits::channelLinked));
    slow.write(head);
    QVERIFY(slow.waitForBytesWritten(TestWaits::reply));
    // False is the wanted result: the server kept the connection open for three seconds without a
    // body. These socket waits do not run this thread's event loop, so the server has to work
    // independently of it, and the earlier stuck client must not hold this one up.
    QVERIFY(!slow.waitForDisconnected(3000));
    slow.write("body");
    QByteArray answer;
    // The answer may come in several pieces, so reading goes on until the text is complete or a
    // wait times out.
    while (!answer.endsWith("done") && slow.waitForReadyRead(TestWaits::reply))
        answer += slow.readAll();
    QVERIFY2(answer.startsWith("HTTP/1.1 200") && answer.endsWith("done"), answer.constData());
    QCOMPARE(server->lastRequest("/late").body, QByteArray("body"));

    // The stop closes the connection still waiting instead of waiting with it.
    QElapsedTimer clock;
    clock.start();
    server.reset();
    QVERIFY(clock.elapsed() < TestWaits::reply);
    // The state is checked first because waitForDisconnected() returns false on a socket that is
    // already unconnected.
    QVERIFY(stuck.state() == QAbstractSocket::UnconnectedState || stuck.waitForDisconnected(TestWaits::reply));
}

QTEST_GUILESS_MAIN(TestFakeHttpServer)
#include "tst_fakehttpserver.moc"
