/*
 * Runs the phone request services against the fixture's scripted agent and checks both ends of
 * each exchange. A test usually gives the agent a Script, queues a task on a Fresh service with a
 * callback into Reports, and lets the service's thread open the channel. The agent's Session then
 * shows the init packet and the bytes received, while Reports shows what the caller was told.
 * Reports can arrive on different threads, so they are read as locked copies, and waits must run
 * the event loop, as QTRY_COMPARE and qWait do. Started services end through stopAndWait; those
 * never started are deleted by hand.
 */
#include "channels/CameraCaptureService.h"
#include "channels/ChannelProtocol.h"
#include "channels/ChannelTimings.h"
#include "channels/ConfigService.h"
#include "channels/DownloadFileService.h"
#include "channels/FileManagerService.h"
#include "channels/UploadFileService.h"

#include "PhoneChannelFixture.h"
#include "StallingListener.h"
#include "TestWaits.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// A service of its own for each test; the process-wide ones are started once.
template<typename Service> class Fresh : public Service
{
public:
    // The this-> is needed because the base is a template parameter, so the name is looked up only
    // on instantiation. A test that starts a Fresh service must not delete it as well.
    Fresh() { this->deleteWhenFinished(); }
};

// The switch has no default, so a compiler that checks enum switches can point out a status added
// later. The "?" is reached only by a value outside the four names.
const char *statusName(TransferStatus status)
{
    switch (status) {
    case TransferStatus::Piece:
        return "piece";
    case TransferStatus::Done:
        return "done";
    case TransferStatus::Refused:
        return "refused";
    case TransferStatus::Failed:
        return "failed";
    }
    return "?";
}

// Every report as it reaches a callback, with whether it ran on the GUI thread.
struct Reports
{
    // Guards the fields below: a "refused" report does not run on the GUI thread, while the test
    // reads from the main thread.
    QMutex mutex;
    QStringList finals; // every status but piece, and "result" for a setting
    QByteArray pieces;
    QList<int> pieceSizes;
    // Data of the latest final report; pieces do not touch it. A second request overwrites it, so
    // it must be read before the next one reports.
    QByteArray lastData;
    // Set by pieces and final reports alike, and to an empty string by answer(), whose callback
    // carries no path.
    QString path;
    QJsonValue result;
    // Written by add() for final reports only. A setting's result goes past add(), so this says
    // nothing about config callbacks.
    bool finalOnGui = false;

    void add(const QString &from, TransferStatus status, const QByteArray &data)
    {
        QMutexLocker lock(&mutex);
        path = from;
        if (status == TransferStatus::Piece) {
            pieces += data;
            pieceSizes << data.size();
            return;
        }
        // Pieces have returned by now, so finals holds outcomes alone and its size can be compared
        // with the number of reports expected, however the data was cut.
        finals << statusName(status);
        lastData = data;
        // The GUI thread here means the thread the QCoreApplication lives in, which is the one
        // running the tests.
        finalOnGui = QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    // The callback keeps a bare pointer to this object, so the Reports must outlive the last call.
    // The tests declare it before the service and stop the service before it goes out of scope.
    TransferCallback transfer()
    {
        return [this](const QString &from, TransferStatus status, const QByteArray &data) {
            add(from, status, data);
        };
    }
    FileManagerService::AnswerCallback answer()
    {
        return [this](TransferStatus status, const QByteArray &data) { add(QString(), status, data); };
    }
    // A setting comes without a status, so the fixed word "result" stands in finals and lets
    // finalCount() work here as for the other services. A null value counts as a report too.
    ConfigService::ConfigCallback config()
    {
        return [this](const QJsonValue &value) {
            QMutexLocker lock(&mutex);
            finals << "result";
            result = value;
        };
    }
    QStringList finalsNow()
    {
        QMutexLocker lock(&mutex);
        return finals;
    }
    int finalCount() { return finalsNow().size(); }
    // Takes a pointer to a member, as in get(&Reports::pieces), and returns a copy made under the
    // lock, so the caller can compare it while further reports arrive.
    template<typename T> T get(T Reports::*member)
    {
        QMutexLocker lock(&mutex);
        return this->*member;
    }
};

// WriteOnly truncates, so data rows can reuse one name. The QFile closes as it goes out of scope,
// which puts the content on disk before a service can read the returned path.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

QByteArray pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // i * 7 alone repeats every 256 bytes, which would make 4096-byte pieces identical. i / 251
    // shifts the pattern: byte 0 is 0, while byte 4096 is (28672 + 16) & 0xFF = 16. A lost,
    // doubled or swapped piece therefore changes the content.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// A text field of an init packet, up to its zero.
QByteArray field(const QByteArray &packet, int offset)
{
    // Expects a zero inside the field. The fields at 32 and 288 lie 256 bytes apart, so the
    // longest text is 255 bytes and its zero.
    const QByteArray bytes = packet.mid(offset, ChannelProtocol::TextFieldSize);
    return bytes.left(bytes.indexOf('\0'));
}

// The length is given because a constructor that stops at the first zero would keep one byte of
// the four. Text appended to it is the result the caller should get.
const QByteArray kAnswerSend("0\0\0\0", 4);

} // namespace

// Upload, download, settings, camera pictures and file lists, each request on
// a channel of its own: the exact init packets, what goes out, how answers
// are gathered, and what callers hear when the channel fails.
class TestRequestServices : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void uploadSendsTheFileAndHandsOnTheResult_data();
    void uploadSendsTheFileAndHandsOnTheResult();
    void downloadHandsOnPiecesThenTheEnd_data();
    void downloadHandsOnPiecesThenTheEnd();
    void configRequestsAndAnswers_data();
    void configRequestsAndAnswers();
    void cameraSendsEachPictureOnItsOwnChannel();
    void fileManagerListsAndDeletes();

    void failuresReportOnceOrNotAtAll_data();
    void failuresReportOnceOrNotAtAll();
    void whatCannotBeSentFails();
    void fullQueuesRefuse();

private:
    // Owned per test function and data row: init() builds it and cleanup() drops it.
    std::unique_ptr<PhoneChannelFixture> m_env;
    // Lives as long as the test object, so files stay between rows until a later write of the same
    // name replaces them. The directory is removed with it.
    QTemporaryDir m_dir;
};

// Qt Test calls this before each test function and each data row. The agent is new every time,
// which is why session 0 means the first channel of the current row.
void TestRequestServices::init()
{
    m_env.reset(new PhoneChannelFixture);
    ChannelTimings::cameraPauseMs = 10;
}

void TestRequestServices::cleanup()
{
    m_env.reset();
}

void TestRequestServices::uploadSendsTheFileAndHandsOnTheResult_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("answer");
    // Sizes at which the agent cuts its reply stream, counted from the status reply. That takes 20
    // bytes, so 7 + 13 covers it and the four ones deliver the four-byte answer singly.
    QTest::addColumn<QList<int>>("split");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QByteArray>("result");

    // Without content the answer and the result text must still be read, and "done" reported with
    // "stored".
    QTest::newRow("empty file") << 0 << (kAnswerSend + "stored") << QList<int>() << true
                                << QByteArray("stored");
    QTest::newRow("one full piece") << 4096 << kAnswerSend << QList<int>() << true << QByteArray();
    QTest::newRow("a piece and a byte")
        << 4097 << (kAnswerSend + "ok") << QList<int>() << true << QByteArray("ok");
    // Status reply and answer a few bytes at a time.
    QTest::newRow("answer in pieces")
        << 10000 << kAnswerSend << QList<int> { 7, 13, 1, 1, 1, 1 } << true << QByteArray();
    QTest::newRow("zero byte reads as 0")
        << 100 << QByteArray(4, '\0') << QList<int>() << true << QByteArray();
    QTest::newRow("letter reads as 0")
        << 100 << QByteArray("x\0\0\0", 4) << QList<int>() << true << QByteArray();
    // The digit 1 is the one answer here that keeps the file back. The upload then ends without
    // any report, not even a failure.
    QTest::newRow("1: nothing sent") << 100 << QByteArray("1\0\0\0", 4) << QList<int>() << false
                                     << QByteArray();
}

void TestRequestServices::uploadSendsTheFileAndHandsOnTheResult()
{
    QFETCH(int, size);
    QFETCH(QByteArray, answer);
    QFETCH(QList<int>, split);
    QFETCH(bool, sent);
    QFETCH(QByteArray, result);
    const QByteArray content = pattern(size);
    const QString path = writeFile(m_dir, QStringLiteral("macro.v2.txt"), content);
    FakePhoneAgent::Script script;
    script.payloadWithReply = answer;
    script.replySplit = split;
    // When the file goes out, the agent must stay after its reply and close once it has the whole
    // content. When nothing is sent no such count is reached, so the reply itself closes the
    // session and waitForEnded() can return.
    script.closeAfterReceived = sent ? size : -1;
    script.closeAfterReply = sent ? FakePhoneAgent::Script::Stay : FakePhoneAgent::Script::Polite;
    m_env->agent->setScript(script);

    Reports reports;
    auto *service = new Fresh<UploadFileService>;
    // Queued before the thread runs: worked once it does.
    QVERIFY(service->addTask(path, 1, reports.transfer(), 2));
    service->startService();
    QVERIFY(m_env->agent->waitForEnded(0));
    const FakePhoneAgent::Session session = m_env->agent->session(0);
    const QByteArray &packet = session.initPacket;
    QCOMPARE(packet.size(), ChannelProtocol::UploadPacketSize);
    QCOMPARE(session.kind, quint32(UploadFileSocket));
    QCOMPARE(packet.mid(ChannelProtocol::PhoneIdOffset, 8), QByteArray("storage1"));
    // The last argument of addTask() lands in the sub-kind word, and the number after the path in
    // the signed 64-bit field at 24.
    QCOMPARE(qFromLittleEndian<quint32>(packet.constData() + ChannelProtocol::SubKindOffset), 2u);
    QCOMPARE(qFromLittleEndian<qint64>(packet.constData() + 24), qint64(1));
    // The name is split at its first dot, not its last, and the dot goes with the suffix:
    // "macro.v2.txt" becomes "macro" and ".v2.txt". The fields follow each other without gaps: 32
    // + 256 = 288, + 256 = 544, + 8 = 552, where the 32 hex digits of the MD5 begin.
    QCOMPARE(field(packet, 32), QByteArray("macro"));
    QCOMPARE(field(packet, 288), QByteArray(".v2.txt"));
    QCOMPARE(qFromLittleEndian<qint64>(packet.constData() + 544), qint64(size));
    QCOMPARE(packet.mid(552, 32), QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
    QCOMPARE(session.received, sent ? content : QByteArray());

    if (sent) {
        QTRY_COMPARE(reports.finalCount(), 1);
        QCOMPARE(reports.finalsNow(), QStringList { "done" });
        QCOMPARE(reports.get(&Reports::lastData), result);
        QCOMPARE(reports.get(&Reports::path), path);
        QVERIFY(reports.get(&Reports::finalOnGui));
    }
    // Runs the event loop a little longer, so a second report, or one after the answer 1, would be
    // delivered and counted.
    QTest::qWait(30);
    QCOMPARE(reports.finalCount(), sent ? 1 : 0);
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
}

void TestRequestServices::downloadHandsOnPiecesThenTheEnd_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<int>>("split");

    QTest::newRow("empty file") << QByteArray() << QList<int>();
    QTest::newRow("larger than a piece") << pattern(10000) << QList<int>();
    // The 20 covers the status reply, then four cuts of 50 carry 200 of the 300 bytes, leaving 100
    // beyond the listed sizes.
    QTest::newRow("many small pieces") << pattern(300) << QList<int> { 20, 50, 50, 50, 50 };
    // Content that reads like the old end markers is still content.
    QTest::newRow("reads finish") << QByteArray("finish") << QList<int>();
    QTest::newRow("reads query") << QByteArray("query") << QList<int>();
}

void TestRequestServices::downloadHandsOnPiecesThenTheEnd()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<int>, split);
    FakePhoneAgent::Script script;
    script.payloadWithReply = file;
    script.replySplit = split;
    script.closeAfterReply = FakePhoneAgent::Script::Polite;
    m_env->agent->setScript(script);

    Reports reports;
    auto *service = new Fresh<DownloadFileService>;
    service->startService();
    const QString path = QStringLiteral("/data/media/0/Pictures/Screenshot.png");
    // Queued after startService(), unlike in the upload test, so an idle running thread has to
    // notice new work.
    QVERIFY(service->addTask(path, -2, reports.transfer(), 1));
    QTRY_COMPARE(reports.finalCount(), 1);
    QCOMPARE(reports.finalsNow(), QStringList { "done" });
    QVERIFY(reports.get(&Reports::finalOnGui));
    QCOMPARE(reports.get(&Reports::pieces), file);
    // A piece is never empty: an empty file gives "done" and no piece at all.
    for (int size : reports.get(&Reports::pieceSizes))
        QVERIFY(size > 0 && size <= ChannelProtocol::ChunkSize);
    QCOMPARE(reports.get(&Reports::path), path);

    const FakePhoneAgent::Session session = m_env->agent->session(0);
    QCOMPARE(session.initPacket.size(), ChannelProtocol::DownloadPacketSize);
    QCOMPARE(session.kind, quint32(DownloadFileSocket));
    // Downloads carry a different id in this slot from uploads and file lists, whose packets hold
    // "storage1".
    QCOMPARE(session.initPacket.mid(ChannelProtocol::PhoneIdOffset, 8), QByteArray("abcdefgh"));
    QCOMPARE(qFromLittleEndian<quint32>(session.initPacket.constData() + ChannelProtocol::SubKindOffset), 1u);
    // A negative number must keep its sign over the full eight bytes; widened from 32 bits without
    // it, -2 would read as 4294967294.
    QCOMPARE(qFromLittleEndian<qint64>(session.initPacket.constData() + 24), qint64(-2));
    QCOMPARE(field(session.initPacket, 32), path.toUtf8());
    QVERIFY(session.received.isEmpty());
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
}

void TestRequestServices::configRequestsAndAnswers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QList<int>>("split");
    QTest::addColumn<QJsonValue>("result");

    QTest::newRow("status") << "status"
                            << "gps_latitude" << QByteArray(R"({"op":"get","status":"gps_latitude"})")
                            << QByteArray(R"({"result":"31.230416"})") << QList<int>()
                            << QJsonValue("31.230416");
    // A key that sorts before "op" comes first.
    QTest::newRow("key first") << "key"
                               << "all_config" << QByteArray(R"({"key":"all_config","op":"get"})")
                               << QByteArray(R"({"result":{"config_0":{"imei":"1"}}})") << QList<int>()
                               << QJsonValue(QJsonObject { { "config_0", QJsonObject { { "imei", "1" } } } });
    // Split inside a two-byte character: gathered raw, read as UTF-8.
    const QByteArray city = QStringLiteral(R"({"result":"Zürich"})").toUtf8();
    QTest::newRow("UTF-8 over pieces")
        << "status"
        << "city" << QByteArray(R"({"op":"get","status":"city"})") << city
        << QList<int> { 20 + city.indexOf('\xC3') + 1, 3 } << QJsonValue(QStringLiteral("Zürich"));
    // The explicit length keeps what follows the first zero: 14 bytes of JSON, the zero, "junk"
    // and the literal's own closing zero make 20. Parsing the whole of it would fail, so a result
    // of "1" shows that reading stopped at the zero.
    QTest::newRow("zero byte ends it") << "status"
                                       << "enable_su" << QByteArray(R"({"op":"get","status":"enable_su"})")
                                       << QByteArray(R"({"result":"1"})"
                                                     "\0junk",
                                                     20)
                                       << QList<int>() << QJsonValue("1");
    QTest::newRow("no result") << "status"
                               << "x" << QByteArray(R"({"op":"get","status":"x"})")
                               << QByteArray(R"({"other":1}  )") << QList<int> { 20 + 5, 4, 3 }
                               << QJsonValue();
    // Valid JSON that is not an object gives a null value, as an object without "result" does. The
    // callback still runs once, so the caller is not left waiting.
    QTest::newRow("not an object") << "status"
                                   << "x" << QByteArray(R"({"op":"get","status":"x"})") << QByteArray("[1]")
                                   << QList<int>() << QJsonValue();
}

void TestRequestServices::configRequestsAndAnswers()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    QFETCH(QList<int>, split);
    QFETCH(QJsonValue, result);
    QCOMPARE(ConfigService::requestText(name, value), request);

    FakePhoneAgent::Script script;
    // The agent holds back its status so that the test can play it step by step: look at the init
    // packet, release the status, wait for the request, then send the answer.
    script.answer = FakePhoneAgent::Script::Stall;
    m_env->agent->setScript(script);
    Reports reports;
    auto *service = new Fresh<ConfigService>;
    service->startService();
    QVERIFY(service->getConfig(name, value, reports.config()));
    QVERIFY(m_env->agent->waitForInitPacket(0));
    const FakePhoneAgent::Session session = m_env->agent->session(0);
    // The packet is a bare header. Name and value travel afterwards as the request text, which
    // must match requestText() byte for byte.
    QCOMPARE(session.initPacket.size(), ChannelProtocol::HeaderSize);
    QCOMPARE(qFromLittleEndian<quint32>(session.initPacket.constData() + ChannelProtocol::SubKindOffset), 1u);
    m_env->agent->replyStatus(0, 0);
    QVERIFY(m_env->agent->waitForReceived(0, request.size()));
    QCOMPARE(m_env->agent->session(0).received, request);

    // The answer as the agent enciphers it, then cut into the pieces asked for.
    QList<int> pieces = split;
    QByteArray rest = answer;
    while (!rest.isEmpty()) {
        const int n = pieces.isEmpty() ? rest.size() : qMin(pieces.takeFirst(), rest.size());
        m_env->agent->sendPayload(0, rest.left(n));
        rest.remove(0, n);
        QThread::msleep(15);
    }
    QTRY_COMPARE(reports.finalCount(), 1);
    QCOMPARE(reports.get(&Reports::result), result);
    QVERIFY(m_env->agent->waitForEnded(0));
    QTest::qWait(30);
    QCOMPARE(reports.finalCount(), 1);
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
}

void TestRequestServices::cameraSendsEachPictureOnItsOwnChannel()
{
    auto *service = new Fresh<CameraCaptureService>;
    // A full piece, a piece and one byte, and a short picture. They are queued before the start,
    // so the sessions must follow in queue order, with picture i in session i.
    const QList<QByteArray> pictures { pattern(4096), pattern(4097), pattern(100) };
    for (const QByteArray &picture : pictures)
        QVERIFY(service->pushFrame(picture.constData(), picture.size()));
    // Null data and a zero length are turned away at once and take no place in the queue.
    QVERIFY(!service->pushFrame(nullptr, 10));
    QVERIFY(!service->pushFrame("x", 0));
    service->startService();
    QVERIFY(m_env->agent->waitForSessions(3));
    for (int i = 0; i < pictures.size(); ++i) {
        QVERIFY(m_env->agent->waitForEnded(i));
        const FakePhoneAgent::Session session = m_env->agent->session(i);
        QCOMPARE(session.kind, quint32(CameraCaptureSocket));
        QCOMPARE(session.initPacket.size(), ChannelProtocol::HeaderSize);
        QCOMPARE(session.received, pictures.at(i));
    }
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
}

void TestRequestServices::fileManagerListsAndDeletes()
{
    // The second line has an odd set of fields and the last a 5000-byte name, yet the text must
    // come back unchanged: the service gathers the list and leaves its lines alone. Of its 5043
    // bytes, the cuts after the 20 for the status cover 100 + 4000 + 1.
    const QByteArray list = "first###1###12\nsecond###x###3###4\n" + QByteArray(5000, 'n') + "###0###1\n";
    FakePhoneAgent::Script script;
    script.payloadWithReply = list;
    script.replySplit = { 20, 100, 4000, 1 };
    script.closeAfterReply = FakePhoneAgent::Script::Polite;
    m_env->agent->setScript(script);
    Reports reports;
    auto *service = new Fresh<FileManagerService>;
    service->startService();
    QVERIFY(service->addTask(1, reports.answer()));
    QTRY_COMPARE(reports.finalCount(), 1);
    QCOMPARE(reports.finalsNow(), QStringList { "done" });
    QCOMPARE(reports.get(&Reports::lastData), list);
    QVERIFY(reports.get(&Reports::finalOnGui));

    // An empty list is a success with empty data. Since lastData still holds the first list, the
    // comparison below also proves that the second report replaced it.
    FakePhoneAgent::Script empty;
    empty.closeAfterReply = FakePhoneAgent::Script::Polite;
    m_env->agent->setScript(empty);
    // The longest path that fits: 255 bytes and the closing zero fill the 256-byte field. The
    // failure test sends one byte more.
    const QByteArray longest(255, 'p');
    QVERIFY(service->addTask(longest.constData(), 1, reports.answer()));
    QTRY_COMPARE(reports.finalCount(), 2);
    QCOMPARE(reports.finalsNow().last(), QStringLiteral("done"));
    QCOMPARE(reports.get(&Reports::lastData), QByteArray());

    for (int i = 0; i < 2; ++i) {
        const FakePhoneAgent::Session session = m_env->agent->session(i);
        QCOMPARE(session.kind, quint32(FileManagerSocket));
        QVERIFY(session.encryptAll);
        QCOMPARE(session.initPacket.size(), ChannelProtocol::FileManagerPacketSize);
        QCOMPARE(session.initPacket.mid(ChannelProtocol::PhoneIdOffset, 8), QByteArray("storage1"));
        QCOMPARE(qFromLittleEndian<quint32>(session.initPacket.constData() + ChannelProtocol::SubKindOffset),
                 1u);
        QCOMPARE(qFromLittleEndian<quint32>(session.initPacket.constData() + 24), 1u);
        // The loop index doubles as the expected value: the overload without a path writes 0 at
        // offset 28 and leaves the path field empty, and the one with a path writes 1.
        QCOMPARE(qFromLittleEndian<quint32>(session.initPacket.constData() + 28), quint32(i));
        QCOMPARE(field(session.initPacket, 32), i == 0 ? QByteArray() : longest);
        QVERIFY(session.received.isEmpty());
    }
    QVERIFY(PhoneChannelFixture::stopAndWait(service));
}

void TestRequestServices::failuresReportOnceOrNotAtAll_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("expected");

    const QStringList none;
    const QStringList failed { "failed" };
    const QStringList refused { "refused" };
    // One row per failure, with the reports expected from each service. Config and camera stay
    // silent throughout; pushFrame() takes no callback at all. A failure before the status wait
    // also goes unreported.
    struct Row
    {
        const char *failure;
        QStringList upload, download, config, camera, files;
    };
    const QList<Row> rows {
        { "not listening", none, none, none, none, none },
        { "status refused", none, none, none, none, none },
        // -1 and the close right behind it: one report.
        { "-1 then close", refused, refused, none, none, none },
        { "no status", none, none, none, none, none },
        { "close during the status wait", failed, failed, none, none, failed },
        { "drop mid-transfer", failed, failed, none, none, failed },
        { "silent after accepting", failed, failed, none, none, failed },
        { "stop during the status wait", none, none, none, none, none },
        { "stop while connecting", none, none, none, none, none },
    };
    // Nine failures times five services give 45 separately named rows, so a failing run names both
    // the service and the failure.
    for (const Row &row : rows) {
        QTest::addRow("upload, %s", row.failure) << "upload" << row.failure << row.upload;
        QTest::addRow("download, %s", row.failure) << "download" << row.failure << row.download;
        QTest::addRow("config, %s", row.failure) << "config" << row.failure << row.config;
        QTest::addRow("camera, %s", row.failure) << "camera" << row.failure << row.camera;
        QTest::addRow("files, %s", row.failure) << "files" << row.failure << row.files;
    }
}

void TestRequestServices::failuresReportOnceOrNotAtAll()
{
    QFETCH(QString, service);
    QFETCH(QString, failure);
    QFETCH(QStringList, expected);
    // Short idle limits let the "silent after accepting" rows end by themselves, since there
    // neither the agent nor the test closes the channel.
    ChannelTimings::transferIdleMs = 150;
    ChannelTimings::configReplyMs = 150;
    // The status wait is short only where its end is what is tested. Every
    // other case races it with the agent's reply or close (or with a stop),
    // so there it is a deadline for the agent, not a guess at its speed.
    ChannelTimings::initPolls = failure == "no status"
        ? 20
        : 2 * TestWaits::channelLinked / qMax(1, ChannelTimings::initPollMs.load());

    std::unique_ptr<StallingListener> stalling;
    FakePhoneAgent::Script script;
    if (failure == "not listening") {
        m_env->info->port = m_env->info->dummyport = FakePhoneAgent::refusingPort();
    } else if (failure == "stop while connecting") {
        stalling = std::make_unique<StallingListener>();
        m_env->info->port = m_env->info->dummyport = stalling->port();
        // Far longer than the stop is given, so the thread's prompt end has to come from the stop
        // and not from the connect running out.
        ChannelTimings::connectWaitSeconds = 60;
    } else if (failure == "status refused") {
        script.statusWord = 1;
    } else if (failure == "-1 then close") {
        script.statusWord = -1;
        script.closeAfterReply = FakePhoneAgent::Script::Polite;
    } else if (failure != "silent after accepting") {
        script.answer = FakePhoneAgent::Script::Stall;
    }
    m_env->agent->setScript(script);

    // A drop mid-transfer needs a file the socket buffers cannot take whole
    // while the agent does not read (loopback's grow to tens of MB).
    const int fileSize = failure == "drop mid-transfer" && service == "upload" ? 48 * 1024 * 1024 : 300000;
    const QString path = writeFile(m_dir, QStringLiteral("upload.bin"), pattern(fileSize));
    const QByteArray picture = pattern(5000);
    Reports reports;
    // The services differ in how a task is queued, but starting and stopping go through this
    // common base, so the failure steps below are written once.
    RequestChannelService *worker = nullptr;
    bool queued = false;
    if (service == "upload") {
        auto *s = new Fresh<UploadFileService>;
        queued = s->addTask(path, 1, reports.transfer(), 1);
        worker = s;
    } else if (service == "download") {
        auto *s = new Fresh<DownloadFileService>;
        queued = s->addTask(QStringLiteral("/sdcard/a.png"), 3, reports.transfer(), 2);
        worker = s;
    } else if (service == "config") {
        auto *s = new Fresh<ConfigService>;
        queued = s->getConfig(QStringLiteral("status"), QStringLiteral("enable_su"), reports.config());
        worker = s;
    } else if (service == "camera") {
        auto *s = new Fresh<CameraCaptureService>;
        queued = s->pushFrame(picture.constData(), picture.size());
        worker = s;
    } else {
        auto *s = new Fresh<FileManagerService>;
        queued = s->addTask(1, reports.answer());
        worker = s;
    }
    QVERIFY(queued);
    worker->startService();

    if (failure.startsWith("stop")) {
        // While connecting there is no session with the agent to wait for, so a fixed pause gives
        // the thread time to reach the connect.
        if (stalling)
            QTest::qWait(100);
        else
            QVERIFY(m_env->agent->waitForInitPacket(0));
        // Within a poll step, not after the connect or status time-out.
        QVERIFY(PhoneChannelFixture::stopAndWait(worker, TestWaits::reply));
        QTest::qWait(30);
        QCOMPARE(reports.finalsNow(), expected);
        return;
    }
    if (failure == "close during the status wait") {
        QVERIFY(m_env->agent->waitForInitPacket(0));
        m_env->agent->closeSession(0, false);
    } else if (failure == "drop mid-transfer") {
        QVERIFY(m_env->agent->waitForInitPacket(0));
        // Reading is paused before the status is released, or the agent could drain the upload
        // first. The four-byte answer then starts the upload, and "part of it" puts a download or
        // file list in the middle of its data. Config and camera get nothing beyond the status.
        m_env->agent->setReadingPaused(0, true);
        m_env->agent->replyStatus(0, 0);
        if (service == "upload")
            m_env->agent->sendPayload(0, kAnswerSend);
        else if (service != "config" && service != "camera")
            m_env->agent->sendPayload(0, "part of it");
        QTest::qWait(50);
        m_env->agent->closeSession(0, true);
    }

    // With no listener there is no session to wait for, so time is the only thing that can show
    // the silence.
    if (failure == "not listening")
        QTest::qWait(200);
    else
        QVERIFY(m_env->agent->waitForEnded(0));
    if (!expected.isEmpty())
        QTRY_COMPARE(reports.finalCount(), expected.size());
    // The expected number has been reached; this pause would let a surplus report through, such as
    // one for -1 and another for the close behind it.
    QTest::qWait(50);
    QCOMPARE(reports.finalsNow(), expected);
    // "refused" is called outside the GUI thread and "failed" on it. A callback that touches GUI
    // objects has to allow for that difference.
    if (!expected.isEmpty())
        QVERIFY(reports.get(&Reports::finalOnGui) == (expected.first() != "refused"));
    QVERIFY(PhoneChannelFixture::stopAndWait(worker));
}

void TestRequestServices::whatCannotBeSentFails()
{
    FakePhoneAgent::Script script;
    script.payloadWithReply = kAnswerSend;
    m_env->agent->setScript(script);
    Reports reports;
    auto *upload = new Fresh<UploadFileService>;
    upload->startService();
    // Never cut to fit its field: refused before any channel.
    // Names this long cannot exist here: the check comes before the file is read.
    const QString longName = m_dir.filePath(QString(256, QLatin1Char('n')) + ".txt");
    // The dot counts as part of the suffix: "." and 255 letters make 256 bytes, one too many for
    // the field with its zero.
    const QString longSuffix = m_dir.filePath(QStringLiteral("a.") + QString(255, QLatin1Char('s')));
    // addTask() still returns true: the name is judged when the task is worked, and the caller
    // hears "failed" through the callback.
    QVERIFY(upload->addTask(longName, 1, reports.transfer(), 1));
    QVERIFY(upload->addTask(longSuffix, 1, reports.transfer(), 1));
    QTRY_COMPARE(reports.finalCount(), 2);
    QCOMPARE(m_env->agent->sessionCount(), 0);

    // A file that cannot be read is announced without a digest and fails
    // once the agent asks for it.
    const QString missing = m_dir.filePath(QStringLiteral("gone.txt"));
    QVERIFY(upload->addTask(missing, 1, reports.transfer(), 1));
    QTRY_COMPARE(reports.finalCount(), 3);
    QCOMPARE(reports.finalsNow(), (QStringList { "failed", "failed", "failed" }));
    QVERIFY(m_env->agent->waitForEnded(0));
    QCOMPARE(m_env->agent->session(0).initPacket.mid(552, 32), QByteArray(32, '\0'));
    QVERIFY(m_env->agent->session(0).received.isEmpty());
    QVERIFY(PhoneChannelFixture::stopAndWait(upload));

    Reports more;
    auto *download = new Fresh<DownloadFileService>;
    auto *files = new Fresh<FileManagerService>;
    download->startService();
    files->startService();
    // The limit counts UTF-8 bytes, not characters: 254 letters and "é" are 255 characters but 256
    // bytes.
    QVERIFY(download->addTask(QString(254, QLatin1Char('p')) + QStringLiteral("é"), 0, more.transfer(), 1));
    QVERIFY(files->addTask(QByteArray(256, 'p').constData(), 1, more.answer()));
    QTRY_COMPARE(more.finalCount(), 2);
    QCOMPARE(more.finalsNow(), (QStringList { "failed", "failed" }));
    // The one session is that of the missing file above; neither of the overlong paths opened a
    // channel.
    QCOMPARE(m_env->agent->sessionCount(), 1);
    QVERIFY(PhoneChannelFixture::stopAndWait(download));
    QVERIFY(PhoneChannelFixture::stopAndWait(files));
}

void TestRequestServices::fullQueuesRefuse()
{
    auto *upload = new Fresh<UploadFileService>;
    auto *download = new Fresh<DownloadFileService>;
    auto *config = new Fresh<ConfigService>;
    auto *files = new Fresh<FileManagerService>;
    auto *camera = new Fresh<CameraCaptureService>;
    // None of these services is started, so nothing drains the queues: 999 tasks fit and the
    // 1000th is turned away. The null callbacks are never called for the same reason.
    for (int i = 0; i < 999; ++i) {
        QVERIFY(upload->addTask(QStringLiteral("a"), 1, nullptr, 1));
        QVERIFY(download->addTask(QStringLiteral("a"), 1, nullptr, 1));
        QVERIFY(config->getConfig(QStringLiteral("status"), QStringLiteral("x"), nullptr));
        QVERIFY(files->addTask(1, nullptr));
        QVERIFY(camera->pushFrame("p", 1));
    }
    QVERIFY(!upload->addTask(QStringLiteral("a"), 1, nullptr, 1));
    QVERIFY(!download->addTask(QStringLiteral("a"), 1, nullptr, 1));
    QVERIFY(!config->getConfig(QStringLiteral("status"), QStringLiteral("x"), nullptr));
    // The queue was filled through the overload without a path and is tried here with one, which
    // shows that both share the same limit.
    QVERIFY(!files->addTask("a", 1, nullptr));
    QVERIFY(!camera->pushFrame("p", 1));
    // A request text longer than the agent reads is refused too.
    auto *spare = new Fresh<ConfigService>;
    // Tried on a service with an empty queue, so the refusal can only come from the length of the
    // text.
    QVERIFY(!spare->getConfig(QStringLiteral("status"), QString(4100, QLatin1Char('v')), nullptr));
    // These threads never ran, so no finish will delete them. Deleting them here is allowed for
    // that same reason: a QThread must not be destroyed while running.
    for (QThread *service : QList<QThread *> { upload, download, config, files, camera, spare })
        delete service;

    // Pictures are bounded by their bytes before their count.
    auto *pictures = new Fresh<CameraCaptureService>;
    const QByteArray big(4 * 1024 * 1024, 'c');
    // The division rounds down, so after fit pictures less than 4 MiB of the byte limit is left
    // and one more of that size must be refused.
    const int fit = int(CameraCaptureService::kMaxPendingBytes / big.size());
    for (int i = 0; i < fit; ++i)
        QVERIFY(pictures->pushFrame(big.constData(), big.size()));
    QVERIFY(!pictures->pushFrame(big.constData(), big.size()));
    // A zero length is refused here just as on an empty queue, whatever room is left.
    QVERIFY(pictures->pushFrame("small", 0) == false);
    delete pictures;
}

// Creates a QCoreApplication without a GUI, which gives the tests the event loop that delivers
// reports to the main thread. The .moc include below is needed because the Q_OBJECT class is
// defined in a source file.
QTEST_GUILESS_MAIN(TestRequestServices)
#include "tst_requestservices.moc"
