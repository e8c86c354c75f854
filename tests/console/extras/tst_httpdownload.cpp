/*
 * Downloads files from a local HTTP server through HttpDownload and HttpDownloadController, and
 * checks the written file, the posted events and the emitted signals. Outcomes arrive by two ways:
 * events go to the one EventRecorder shared by the tests, signals go through queued connections
 * into the Run of the current test. The start method clears the recorder, wires both ways up and
 * only then starts the transfer. The tests then wait for counts to change, which also turns the
 * event loop that delivers the results.
 */
#include "extras/DownloadCancelEvent.h"
#include "extras/DownloadEvent.h"
#include "extras/DownloadingEvent.h"
#include "extras/HttpDownload.h"
#include "extras/HttpDownloadController.h"
#include "FakeHttpServer.h"
#include "TestWaits.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Stands in for the main window: keeps what the download posts.
class EventRecorder : public QObject
{
public:
    QStringList finishedFiles;
    QList<QPair<qint64, qint64>> progress;
    int cancels = 0;

protected:
    // Events are told apart by their class, not by their type number. Whatever is none of the
    // three goes on to QObject::event, which QObject needs for its own work such as queued calls.
    bool event(QEvent *event) override
    {
        if (auto *done = dynamic_cast<DownloadEvent *>(event))
            finishedFiles.append(done->filePath);
        else if (auto *step = dynamic_cast<DownloadingEvent *>(event))
            progress.append({step->bytesReceived, step->bytesTotal});
        else if (dynamic_cast<DownloadCancelEvent *>(event))
            ++cancels;
        else
            return QObject::event(event);
        return true;
    }
};

// The letters a to z repeat, so byte 26 is an "a" again. Lost or shifted bytes change the pattern
// unless the shift is a multiple of 26, and then the length still tells.
QByteArray payload(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}
} // namespace

class TestHttpDownload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fileName_data();
    void fileName();
    void downloadsWithProgressAndCompletion();
    void redirectChainWritesUnderTheLastName();
    void redirectLimitEndsWithError();
    void refusedNameRequestsNothing();
    void cancelPostsEventsAndNoCompletion();
    void stalledDownloadTimesOut();

private:
    // Counted on the test's thread through queued connections.
    struct Run
    {
        HttpDownload *download = nullptr;
        QList<QNetworkReply::NetworkError> errors;
        int finished = 0;
        // Receiver of the queued signals. It is declared after errors and finished and so is
        // destroyed before them; calls still queued are dropped with it and cannot reach a dead
        // Run.
        QObject context;
        // Becomes null if the controller is deleted elsewhere first, and deleting null does
        // nothing, so the destructor cannot delete it twice.
        QPointer<HttpDownloadController> controller;
        ~Run() { delete controller.data(); }
    };
    // An idleTimeout of 0 leaves the download's own default in place.
    void start(Run *run, const QUrl &url, int idleTimeout = 0);

    QTemporaryDir m_dir;
    EventRecorder m_recorder;
    // Registered once and passed to each download as the event type.
    const int m_eventType = QEvent::registerEventType();
};

void TestHttpDownload::initTestCase()
{
    // Queued connections store copies of their arguments, so the error type has to be registered
    // before sigError is connected in start.
    qRegisterMetaType<QNetworkReply::NetworkError>();
    QVERIFY(m_dir.isValid());
}

void TestHttpDownload::start(Run *run, const QUrl &url, int idleTimeout)
{
    // The recorder outlives the single test, so results of the one before must be cleared first.
    m_recorder.finishedFiles.clear();
    m_recorder.progress.clear();
    m_recorder.cancels = 0;
    run->download = new HttpDownload(url.toEncoded().constData(), m_dir.path(), m_eventType, QString());
    // Receiver, timeout and connections are all set up before startDownload, so that nothing the
    // transfer reports is lost.
    run->download->setEventReceiver(&m_recorder);
    if (idleTimeout > 0)
        run->download->setIdleTimeout(idleTimeout);
    connect(run->download, &HttpDownload::sigError, &run->context,
            [run](QNetworkReply::NetworkError code) { run->errors.append(code); }, Qt::QueuedConnection);
    connect(run->download, &HttpDownload::finished, &run->context, [run] { ++run->finished; },
            Qt::QueuedConnection);
    run->controller = new HttpDownloadController(run->download, nullptr);
    emit run->controller->startDownload(false);
}

void TestHttpDownload::fileName_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("given");
    // An empty expected name stands for a refused one.
    QTest::addColumn<QString>("expected");
    QTest::newRow("last segment") << "http://h/a/setup.sh?x=1" << "" << "setup.sh";
    QTest::newRow("decoded") << "http://h/a/my%20setup.sh" << "" << "my setup.sh";
    // An address without a last segment falls back to a fixed name.
    QTest::newRow("empty segment") << "http://h/a/" << "" << "httpDownTmpFile";
    QTest::newRow("no path") << "http://h" << "" << "httpDownTmpFile";
    QTest::newRow("given name wins") << "http://h/a/b.sh" << "mine.bin" << "mine.bin";
    // Decoded, the segment reads "../../evil"; only the part after the last slash is kept.
    QTest::newRow("encoded slash keeps the base name") << "http://h/a/..%2F..%2Fevil" << "" << "evil";
    // A backslash is not cut off as a slash is: the whole name is refused.
    QTest::newRow("encoded backslash") << "http://h/a/..%5Cevil" << "" << "";
    // Decoded this is "..", a folder and not a file name.
    QTest::newRow("dot dot") << "http://h/a/%2E%2E" << "" << "";
    QTest::newRow("dot") << "http://h/a/%2E" << "" << "";
    // A given name is not reduced to its base name, as a name from the address is, but refused.
    QTest::newRow("given with separator") << "http://h/a/b.sh" << "../x" << "";
}

void TestHttpDownload::fileName()
{
    QFETCH(QString, url);
    QFETCH(QString, given);
    QFETCH(QString, expected);
    QCOMPARE(HttpDownload::downloadFileName(QUrl::fromEncoded(url.toLatin1(), QUrl::TolerantMode), given), expected);
}

void TestHttpDownload::downloadsWithProgressAndCompletion()
{
    FakeHttpServer server;
    const QByteArray body = payload(200000);
    // The old file has 300000 bytes and the new one 200000. If it were not truncated, 100000 old
    // bytes would remain at the end and the comparison would fail.
    QFile old(m_dir.filePath(QStringLiteral("client.bin")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(300000, 'x'));
    old.close();
    server.setReply(QStringLiteral("/files/client.bin"), FakeHttpReply::text(body, "application/octet-stream"));

    Run run;
    start(&run, server.url(QStringLiteral("/files/client.bin")));
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder.finishedFiles.size(), 1, TestWaits::reply);
    // The event and the signal come separately, so the second needs its own wait.
    QTRY_COMPARE(run.finished, 1);
    const QString path = m_dir.filePath(QStringLiteral("client.bin"));
    QCOMPARE(m_recorder.finishedFiles.first(), path);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), body);
    QVERIFY(!m_recorder.progress.isEmpty());
    // The last step must report 200000 of 200000 bytes.
    QCOMPARE(m_recorder.progress.last(), qMakePair(qint64(body.size()), qint64(body.size())));
    QCOMPARE(run.errors.size(), 0);
}

void TestHttpDownload::redirectChainWritesUnderTheLastName()
{
    FakeHttpServer server;
    // The first redirect gives only a path, the second a full address with status 301, so both
    // forms of target are followed.
    server.setReply(QStringLiteral("/start/first.bin"), FakeHttpReply::redirect(QStringLiteral("/hop/second.bin")));
    server.setReply(QStringLiteral("/hop/second.bin"),
                    FakeHttpReply::redirect(server.url(QStringLiteral("/end/final.bin")).toString(), 301));
    server.setReply(QStringLiteral("/end/final.bin"), FakeHttpReply::text("final bytes"));

    Run run;
    start(&run, server.url(QStringLiteral("/start/first.bin")));
    // Waiting for the sum lets an error end the wait at once; the next line then shows which error
    // it was.
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder.finishedFiles.size() + run.errors.size(), 1, TestWaits::reply);
    QCOMPARE(run.errors, QList<QNetworkReply::NetworkError>());
    QCOMPARE(m_recorder.finishedFiles.first(), m_dir.filePath(QStringLiteral("final.bin")));
    QFile final(m_recorder.finishedFiles.first());
    QVERIFY(final.open(QIODevice::ReadOnly));
    QCOMPARE(final.readAll(), QByteArray("final bytes"));
    // QFileInfo gives size 0 for an absent file as well as for an empty one, so either is accepted
    // under the first name.
    QCOMPARE(QFileInfo(m_dir.filePath(QStringLiteral("first.bin"))).size(), 0);
    QCOMPARE(server.requestCount(), 3);
}

void TestHttpDownload::redirectLimitEndsWithError()
{
    FakeHttpServer server;
    // A redirect without a target asks for the same address again.
    server.setReply(QStringLiteral("/loop.bin"), FakeHttpReply::empty(302));

    Run run;
    start(&run, server.url(QStringLiteral("/loop.bin")));
    QTRY_COMPARE_WITH_TIMEOUT(run.errors.size(), 1, TestWaits::reply);
    QCOMPARE(run.errors.first(),
             QNetworkReply::TooManyRedirectsError);
    // The first request plus kMaxRedirects followed ones; the redirect after that is the one that
    // ends in the error.
    QCOMPARE(server.requestCount(), HttpDownload::kMaxRedirects + 1);
    QCOMPARE(run.finished, 0);
    QVERIFY(m_recorder.finishedFiles.isEmpty());
}

// The last segment decodes to "..", which gives no usable file name, so the download must fail
// before it contacts the server.
void TestHttpDownload::refusedNameRequestsNothing()
{
    FakeHttpServer server;
    Run run;
    start(&run, server.url(QStringLiteral("/a/%2E%2E")));
    QTRY_COMPARE(run.errors.size(), 1);
    QCOMPARE(run.errors.first(),
             QNetworkReply::ProtocolInvalidOperationError);
    QCOMPARE(server.requestCount(), 0);
}

void TestHttpDownload::cancelPostsEventsAndNoCompletion()
{
    FakeHttpServer server;
    server.setReply(QStringLiteral("/slow.bin"), FakeHttpReply::stalled());

    Run run;
    start(&run, server.url(QStringLiteral("/slow.bin")));
    // Cancelling waits until the request has arrived, so that it meets a transfer already under
    // way.
    QVERIFY(server.waitForRequests(1, TestWaits::reply));
    // Queued, so that each call runs in the thread the download belongs to. Both calls must post a
    // cancel event, hence the 2 below.
    QMetaObject::invokeMethod(run.download, &HttpDownload::cancelDownload, Qt::QueuedConnection);
    QMetaObject::invokeMethod(run.download, &HttpDownload::cancelDownload, Qt::QueuedConnection);
    QTRY_COMPARE(m_recorder.cancels, 2);
    server.releaseStalled();
    // Gives a late completion time to arrive before its absence is checked.
    QTest::qWait(200);
    QVERIFY(m_recorder.finishedFiles.isEmpty());
    QCOMPARE(run.finished, 0);
    QCOMPARE(run.errors.size(), 0);
}

void TestHttpDownload::stalledDownloadTimesOut()
{
    FakeHttpServer server;
    server.setReply(QStringLiteral("/stuck.bin"), FakeHttpReply::stalled());

    Run run;
    // Sets an idle limit of 300 ms, well inside the wait below, while the server holds its reply
    // back.
    start(&run, server.url(QStringLiteral("/stuck.bin")), 300);
    QTRY_COMPARE_WITH_TIMEOUT(run.errors.size(), 1, TestWaits::reply);
    QCOMPARE(run.errors.first(), QNetworkReply::TimeoutError);
    QVERIFY(m_recorder.finishedFiles.isEmpty());
}

QTEST_GUILESS_MAIN(TestHttpDownload)
#include "tst_httpdownload.moc"
