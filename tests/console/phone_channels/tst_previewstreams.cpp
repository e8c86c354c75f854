/*
 * Drives the preview manager over real sockets against a fake phone agent and checks requests,
 * returned pictures, restart decisions, stopping and refused streams. Each test gets its own
 * agent, app folder and "syncPrev" pool, but the preview, user and phone managers are singletons
 * that live across tests, so cleanup has to drain and clear them. A preview call only queues work
 * for a worker thread; its effects are therefore polled for, on the agent's side through sessions
 * and on the client's side through callbacks and item counts.
 */
#include "FakePhoneAgent.h"
#include "LocalPhoneList.h"
#include "TempAppFolder.h"

#include "phone_channels/PrevMultiServiceManager.h"
#include "phone_channels/SocketService.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "windowlink/WindowLinkPeers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {
// Given both to the agent and to UserManager in init, so that the two ends of a stream agree on
// it.
const QString kStreamToken = QStringLiteral("phone-token");
// Preview callbacks receive this marker as part of the bytes; the stream does not strip it.
const QByteArray kStreamResultEnd("## RESULT END ##\n");

// Pieces as the preview callbacks receive them, on the worker threads.
struct Pictures
{
    // Guards pieces, which worker threads append to while the test thread reads.
    QMutex mutex;
    QList<QPair<QString, QByteArray>> pieces;

    // The lambda keeps a pointer to this object, so it can be called only while the object lives.
    PrevMultiServiceManager::PreviewCallback callback()
    {
        return [this](const QString &uuid, const QByteArray &bytes) {
            QMutexLocker lock(&mutex);
            pieces << qMakePair(uuid, bytes);
        };
    }
    // Joins the pieces in order of arrival, so a test does not depend on where the stream was cut.
    QByteArray bytes()
    {
        QMutexLocker lock(&mutex);
        QByteArray all;
        for (const auto &piece : qAsConst(pieces))
            all += piece.second;
        return all;
    }
    QStringList uuids()
    {
        QMutexLocker lock(&mutex);
        QStringList all;
        for (const auto &piece : qAsConst(pieces))
            all << piece.first;
        return all;
    }
};

// Builds the request as it is expected on the wire: 1 becomes 01 00 00 00 and 256 becomes 00 01 00
// 00.
QByteArray request(qint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}
} // namespace

// The tiles' picture streams: one preview item per phone and owner in the
// "syncPrev" pool, fed with 4-byte requests.
class PreviewStreamsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakePhoneAgent> m_agent;
    SocketServiceManager *m_pool = nullptr;
    PrevMultiServiceManager *m_previews = PrevMultiServiceManager::getInstance();
    // Only the addresses of these two members matter: they identify who owns a stream. The equal
    // values show that owners are told apart by pointer.
    const int m_owner = 0;
    const int m_otherOwner = 0;

    // Phone p1 leads to the agent; p2 has a port where connecting is refused. The agent must exist
    // first, because its port is read here.
    void loadPhones(quint16 refusing)
    {
        loadLocalPhones({ { QStringLiteral("p1"), m_agent->port() }, { QStringLiteral("p2"), refusing } });
    }

    // Every preview item of the pool is connected (status reply read).
    bool allConnected(int count)
    {
        int connected = 0;
        int total = 0;
        for (SocketService *worker : m_pool->workers()) {
            worker->forEachItem([&](CommandItem *item) {
                ++total;
                connected += item->status == SocketStatusReplyRead ? 1 : 0;
            });
        }
        // The total is compared too, so a missing or surplus item fails the check even when the
        // others are connected.
        return total == count && connected == count;
    }

    int itemCount()
    {
        int total = 0;
        for (SocketService *worker : m_pool->workers())
            worker->forEachItem([&](CommandItem *) { ++total; });
        return total;
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TempAppFolder>();
        m_agent = std::make_unique<FakePhoneAgent>(kStreamToken.toUtf8());
        UserManager::getInstance()->accesstoken = kStreamToken;
        UserManager::getInstance()->newWan = false;
        loadPhones(FakePhoneAgent::refusingPort());
        // The preview manager is not handed this pool; the two meet through the pool's name.
        m_pool = SocketServiceManager::createPool(QStringLiteral("syncPrev"), 0, 16);
        m_pool->setCountdownInterval(5);
    }

    void cleanup()
    {
        // Stopping is asynchronous. The items must be gone while the pool still exists, since
        // itemCount walks its workers, and the agent is taken down only after the pool has been
        // stopped.
        m_previews->stopAllPreviews();
        QTRY_COMPARE(itemCount(), 0);
        SocketServiceManager::stopPool(QStringLiteral("syncPrev"));
        m_pool = nullptr;
        m_agent.reset();
        PhoneManager::getInstance()->clear();
        m_folder.reset();
    }

    void requestsAreFourLittleEndianBytesAndPicturesComeBack()
    {
        Pictures pictures;
        QVERIFY(m_previews->startPreview("p1", 120, 213, pictures.callback(), &m_owner));
        QVERIFY(m_agent->waitForInitPacket(0));
        const QByteArray packet = m_agent->session(0).initPacket;
        QCOMPARE(m_agent->session(0).kind, quint32(PreviewSocket));
        // The size follows a 24-byte head as two little-endian 32-bit numbers, width at offset 24
        // and height at 28, which makes 32 bytes.
        QCOMPARE(packet.size(), 32);
        QCOMPARE(qFromLittleEndian<qint32>(packet.constData() + 24), 120);
        QCOMPARE(qFromLittleEndian<qint32>(packet.constData() + 28), 213);
        // The agent having the init packet does not mean the stream is connected; that needs the
        // status reply to be read on this side.
        QTRY_VERIFY(allConnected(1));

        // Zero bytes inside the request go out as they are.
        m_previews->requestPreviewFrame("p1", 1);
        QVERIFY(m_agent->waitForReceived(0, 4));
        // 256 begins with a zero byte, so a request handled as zero-terminated text would be cut
        // to nothing here.
        m_previews->requestPreviewFrame("p1", 256);
        QVERIFY(m_agent->waitForReceived(0, 8));
        QCOMPARE(m_agent->session(0).received, request(1) + request(256));

        // The length is given because the literal holds zero bytes: 2 + 2 + 4 + 2 = 10.
        const QByteArray picture = QByteArray("\xff\xd8\0\0jpeg\xff\xd9", 10) + kStreamResultEnd;
        m_agent->sendPayload(0, picture);
        QTRY_COMPARE(pictures.bytes(), picture);
        const QStringList uuids = pictures.uuids();
        // The number of pieces is not fixed, so the check is that each one carries the phone's
        // uuid.
        QCOMPARE(uuids.count(QStringLiteral("p1")), uuids.size());

        // A renewed callback takes over the running stream.
        Pictures renewed;
        m_previews->setPreviewCallback("p1", renewed.callback());
        m_agent->sendPayload(0, "next");
        QTRY_COMPARE(renewed.bytes(), QByteArray("next"));
        QCOMPARE(pictures.bytes(), picture);
    }

    void restartRules()
    {
        // With nothing running a restart is needed. The checks after the start differ from the
        // running stream in one respect at a time: owner, size, phone, then port.
        QVERIFY(m_previews->needRestartPreview("p1", 120, 213, &m_owner));
        Pictures pictures;
        QVERIFY(m_previews->startPreview("p1", 120, 213, pictures.callback(), &m_owner));
        QVERIFY(m_agent->waitForInitPacket(0));
        QVERIFY(!m_previews->needRestartPreview("p1", 120, 213, &m_owner));
        QVERIFY(m_previews->needRestartPreview("p1", 120, 213, &m_otherOwner));
        QVERIFY(m_previews->needRestartPreview("p1", 100, 177, &m_owner));
        QVERIFY(m_previews->needRestartPreview("p2", 120, 213, &m_owner));

        // A carrier switch moves the phone to another port.
        ItemInfo *phone = PhoneManager::getInstance()->findItem("p1");
        // The port is changed in the phone list's own item and then put back. The answer follows
        // both changes, so it is worked out from the current port on each call.
        const int port = phone->port;
        phone->port = port + 1;
        QVERIFY(m_previews->needRestartPreview("p1", 120, 213, &m_owner));
        phone->port = port;
        QVERIFY(!m_previews->needRestartPreview("p1", 120, 213, &m_owner));

        QVERIFY(m_previews->stopPreview("p1"));
        QVERIFY(m_previews->needRestartPreview("p1", 120, 213, &m_owner));
        // A second stop still answers true, although the first already made the stream count as
        // gone.
        QVERIFY(m_previews->stopPreview("p1"));
        QVERIFY(m_agent->waitForEnded(0));
    }

    void twoStreamsOfOnePhoneAreFedAndStoppedTogether()
    {
        Pictures first;
        Pictures second;
        QVERIFY(m_previews->startPreview("p1", 120, 213, first.callback(), &m_owner));
        // A second owner gets a stream of its own for the same phone. The later calls name only
        // the phone and therefore reach both streams.
        QVERIFY(m_previews->startPreview("p1", 120, 213, second.callback(), &m_otherOwner));
        QVERIFY(m_agent->waitForSessions(2));
        QTRY_VERIFY(allConnected(2));

        Pictures renewed;
        m_previews->setPreviewCallback("p1", renewed.callback());
        m_previews->requestPreviewFrame("p1", 1);
        QVERIFY(m_agent->waitForReceived(0, 4));
        QVERIFY(m_agent->waitForReceived(1, 4));
        m_agent->sendPayload(0, "a");
        m_agent->sendPayload(1, "b");
        // The two sessions may be served in either order, so only the number of bytes is compared,
        // not "ab".
        QTRY_COMPARE(renewed.bytes().size(), 2);
        QCOMPARE(first.bytes() + second.bytes(), QByteArray());

        QVERIFY(m_previews->stopPreview("p1"));
        QVERIFY(m_agent->waitForEnded(0));
        QVERIFY(m_agent->waitForEnded(1));
        QTRY_COMPARE(itemCount(), 0);
    }

    void unknownPhoneQueuesNothing()
    {
        Pictures pictures;
        // An unknown phone is refused within the call itself, which is why the counts below are
        // checked without polling.
        QVERIFY(!m_previews->startPreview("nobody", 120, 213, pictures.callback(), &m_owner));
        m_previews->requestPreviewFrame("nobody", 1);
        QCOMPARE(itemCount(), 0);
        QCOMPARE(m_agent->sessionCount(), 0);
    }

    void refusedStreamAsksItsTilesToReconnect()
    {
        QSignalSpy reconnect(m_previews, &PrevMultiServiceManager::sig_reconnect);
        Pictures pictures;
        // True means only that the stream was queued; the refused connection is reported later
        // through sig_reconnect.
        QVERIFY(m_previews->startPreview("p2", 120, 213, pictures.callback(), &m_owner));
        QTRY_COMPARE(reconnect.count(), 1);
        QCOMPARE(reconnect.at(0).at(0).toString(), QStringLiteral("p2"));
        // Not resent: the tile restarts it.
        QTRY_COMPARE(itemCount(), 0);
        QCOMPARE(reconnect.count(), 1);
    }

    // A phone that refuses the stream in its status reply but keeps the
    // connection would take the tile's requests for good: the stream is
    // dropped, without the reconnect storm a failed connect starts.
    void refusedButOpenStreamIsDropped_data()
    {
        QTest::addColumn<qint32>("statusWord");
        // One positive and one negative word, since both count as a refusal.
        QTest::newRow("refused") << qint32(1);
        QTest::newRow("busy") << qint32(-1);
    }

    void refusedButOpenStreamIsDropped()
    {
        QFETCH(qint32, statusWord);
        FakePhoneAgent::Script script;
        script.statusWord = statusWord;
        m_agent->setScript(script);
        QSignalSpy reconnect(m_previews, &PrevMultiServiceManager::sig_reconnect);
        Pictures pictures;
        QVERIFY(m_previews->startPreview("p1", 120, 213, pictures.callback(), &m_owner));
        // The agent keeps its end open, so a session that ends here was closed by the client.
        QVERIFY(m_agent->waitForEnded(0));
        QTRY_COMPARE(itemCount(), 0);
        // No reconnect is signalled, but a restart counts as needed, so a tile that asks can start
        // the stream again.
        QVERIFY(m_previews->needRestartPreview("p1", 120, 213, &m_owner));
        QCOMPARE(reconnect.count(), 0);
        QCOMPARE(pictures.bytes(), QByteArray());
    }

    void stoppingTheSynchronisationStopsEveryStream()
    {
        Pictures pictures;
        QVERIFY(m_previews->startPreview("p1", 120, 213, pictures.callback(), &m_owner));
        QVERIFY(m_previews->startPreview("p1", 90, 160, pictures.callback(), &m_otherOwner));
        QVERIFY(m_agent->waitForSessions(2));
        // The stop enters through the window link and must still reach both owners' streams,
        // whatever their size.
        WindowLinkPeers::instance()->stopAllPreviews();
        QVERIFY(m_agent->waitForEnded(0));
        QVERIFY(m_agent->waitForEnded(1));
        QTRY_COMPARE(itemCount(), 0);
    }
};

QTEST_GUILESS_MAIN(PreviewStreamsTest)
#include "tst_previewstreams.moc"
