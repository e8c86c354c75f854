/*
 * Drives the ADB relay against a fake phone agent, first as a bare AdbThread and then as a chain
 * of TCP client, AdbConnection and AdbThread. Bytes enter through pushData or the local client,
 * wait in the relay's queue and leave on the agent's session; what the agent sends comes back into
 * LocalSide::fromPhone. The relay finds the phone by kPhone in the phone list, where loadPhone
 * puts the agent's port. Relays are watched through a QPointer: they are deleted some time after
 * they are stopped, so the tests take a null pointer as the sign that one has ended.
 */
#include "FakePhoneAgent.h"
#include "LocalPhoneList.h"
#include "TempAppFolder.h"

#include "channels/AbstractSocketGroup.h"
#include "channels/AbstractSocketItemManager.h"
#include "channels/SocketType.h"
#include "phone_channels/AdbConnection.h"
#include "phone_channels/AdbThread.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "TestWaits.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

namespace {
const QString kPhone = QStringLiteral("adb-phone");
const QString kToken = QStringLiteral("phone-token");

// The same seed gives the same bytes, so a failing run can be repeated. The size is rounded up to
// whole words: 5 bytes take (5 + 3) / 4 = 2 words, and only the first 5 of their 8 bytes are
// copied out.
QByteArray noise(int size, quint32 seed)
{
    QVector<quint32> words((size + 3) / 4);
    QRandomGenerator(seed).fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char *>(words.constData()), size);
}

// The port is a parameter so that a test can point the same phone at a port that refuses
// connections.
void loadPhone(quint16 port)
{
    loadLocalPhones({ { kPhone, port } });
}

// The local side as the console offers it: a listening port whose accepted
// connection is relayed to the phone, and an ADB client on it.
struct LocalSide
{
    QTcpServer server;
    // Both pointers stay null until the server has accepted the client, and turn null again once
    // the object is deleted.
    QPointer<AdbConnection> connection;
    QPointer<AdbThread> relay;
    QTcpSocket client;
    QByteArray fromPhone;
    // Read when the connection is accepted, so a test has to set it before open().
    int queueLimit = AdbThread::kMaxQueuedBlocks;

    // True means that the client is connected, which the system can do before the server's
    // newConnection is handled. The relay and the connection may still be null then; callers wait
    // for them with QTRY_VERIFY.
    bool open()
    {
        if (!server.listen(QHostAddress::LocalHost, 0))
            return false;
        // The relay gets its limit and intervals before AdbConnection receives it. No test starts
        // this relay itself, so it may run from that moment on.
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            auto *thread = new AdbThread(kPhone);
            thread->setQueueLimit(queueLimit);
            thread->setRetryInterval(20);
            thread->setInitPollInterval(5);
            relay = thread;
            connection = new AdbConnection(server.nextPendingConnection(), thread, &server);
        });
        // TCP may cut the stream anywhere, so the pieces are appended and the tests compare the
        // sum.
        QObject::connect(&client, &QTcpSocket::readyRead, &client, [this] { fromPhone += client.readAll(); });
        client.connectToHost(QHostAddress::LocalHost, server.serverPort());
        return client.waitForConnected(TestWaits::channelLinked);
    }
};
} // namespace

// The ADB relay: a local connection carried byte for byte over the phone's
// ADB channel, with a queue towards the phone that never loses a block.
class AdbRelayTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakePhoneAgent> m_agent;

private slots:
    // Runs before each test and each data row. The agent has to exist before loadPhone, which
    // needs its port.
    void init()
    {
        m_folder = std::make_unique<TempAppFolder>();
        m_agent = std::make_unique<FakePhoneAgent>(kToken.toUtf8());
        UserManager::getInstance()->accesstoken = kToken;
        UserManager::getInstance()->newWan = false;
        loadPhone(m_agent->port());
    }

    // Puts receive mode 0 back for the next test, since some tests switch to mode 1, and removes
    // the folder last, after the agent and the phone list are done.
    void cleanup()
    {
        AbstractSocketItemManager::get()->init(0);
        m_agent.reset();
        PhoneManager::getInstance()->clear();
        // Objects given to deleteLater go only when their events are delivered. Doing it here
        // keeps them from living on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_folder.reset();
    }

    void blocksWaitForAnAcceptedChannelAndAreNeverDropped()
    {
        FakePhoneAgent::Script script;
        // The agent holds back its status reply, so the channel stays unaccepted and the pushed
        // blocks have to wait in the queue.
        script.answer = FakePhoneAgent::Script::Stall;
        m_agent->setScript(script);
        QPointer<AdbThread> relay = new AdbThread(kPhone);
        relay->setQueueLimit(3);
        relay->setRetryInterval(20);
        relay->setInitPollInterval(5);
        QSignalSpy ready(relay.data(), &AdbThread::sig_readyForData);
        relay->startThread();
        QVERIFY(m_agent->waitForInitPacket(0));
        QCOMPARE(m_agent->session(0).kind, quint32(ADBSocket));
        QCOMPARE(m_agent->session(0).initPacket.size(), 24);

        // The length is given because the block contains zero bytes; read as a C string it would
        // end after "CNXN".
        QVERIFY(relay->pushData(QByteArray("CNXN\0\0\x01\0", 8)));
        // An empty block is taken without complaint but not queued: it is missing from the count
        // of 4 below.
        QVERIFY(relay->pushData(QByteArray()));
        QVERIFY(relay->pushData("host::"));
        // The limit is reached: the caller is told to stop, the block is kept.
        QVERIFY(!relay->pushData(QByteArray("\0tail", 5)));
        // With a limit of 3, the blocks of 8 and 6 bytes return true, the third returns false as
        // it fills the queue, and this fourth also returns false. False asks the caller to pause;
        // all four are still queued.
        QVERIFY(!relay->pushData("more"));
        QCOMPARE(relay->queuedBlocks(), 4);

        // A refused channel is given up and the next one carries the queue.
        m_agent->setScript(FakePhoneAgent::Script());
        // Status 1 refuses the first session. The script was changed beforehand, so the relay's
        // next attempt meets an agent that accepts.
        m_agent->replyStatus(0, 1);
        QVERIFY(m_agent->waitForSessions(2));
        const QByteArray expected
            = QByteArray("CNXN\0\0\x01\0", 8) + "host::" + QByteArray("\0tail", 5) + "more";
        QVERIFY(m_agent->waitForReceived(1, expected.size()));
        QCOMPARE(m_agent->session(1).received, expected);
        QVERIFY(m_agent->waitForEnded(0));
        // Nothing may go out before the channel is accepted: bytes sent on a refused session would
        // be missing from the next one.
        QCOMPARE(m_agent->session(0).received, QByteArray());
        // Two pushes returned false, yet room is announced once, not once per refused push.
        QTRY_COMPARE(ready.count(), 1);
        QCOMPARE(relay->queuedBlocks(), 0);
        QVERIFY(relay->pushData("again"));
        QVERIFY(m_agent->waitForReceived(1, expected.size() + 5));

        relay->stopThread();
        // stopThread does not delete the relay on the spot, so the event loop has to turn until
        // the pointer is null.
        QTRY_VERIFY(relay.isNull());
        QVERIFY(m_agent->waitForEnded(1));
    }

    void echoIsByteExactBothWays_data()
    {
        QTest::addColumn<int>("receiveMode");
        QTest::addColumn<QByteArray>("data");
        // The length of 10 takes in the literal's closing zero. The zeros and the 0xff would
        // expose any step that treats the stream as text.
        QTest::newRow("zero bytes, own receive loop") << 0 << QByteArray("\0OKAY\0\0\x7f\xff", 10);
        QTest::newRow("zero bytes, receive groups") << 1 << QByteArray("\0OKAY\0\0\x7f\xff", 10);
        QTest::newRow("4 MiB, own receive loop") << 0 << noise(4 << 20, 1);
        QTest::newRow("4 MiB, receive groups") << 1 << noise(4 << 20, 2);
    }

    void echoIsByteExactBothWays()
    {
        QFETCH(int, receiveMode);
        QFETCH(QByteArray, data);
        AbstractSocketItemManager::get()->init(receiveMode);
        FakePhoneAgent::Script script;
        script.echo = true;
        m_agent->setScript(script);
        LocalSide local;
        QVERIFY(local.open());
        local.client.write(data);
        // The wait accepts a surplus too, so duplicated bytes fail in the comparison below instead
        // of passing unseen.
        QTRY_VERIFY_WITH_TIMEOUT(local.fromPhone.size() >= data.size(), TestWaits::batchDone);
        QCOMPARE(m_agent->session(0).received, data);
        QVERIFY(local.fromPhone == data);
        local.client.disconnectFromHost();
        QTRY_VERIFY(local.relay.isNull());
    }

    void phoneToClientIsNotPacedByTheGroupRound()
    {
        AbstractSocketItemManager::get()->init(1);
        LocalSide local;
        QVERIFY(local.open());
        QTRY_VERIFY(m_agent->session(0).replied);
        QTRY_VERIFY(local.relay);
        // Adds up the rounds of all groups, so the test need not know which of them serves the
        // channel.
        auto rounds = [] {
            quint64 sum = 0;
            for (AbstractSocketGroup *group : AbstractSocketItemManager::get()->groups())
                sum += group->rounds();
            return sum;
        };
        // One 4 KiB piece per round would take 256 rounds for this.
        const QByteArray data = noise(1 << 20, 4);
        const quint64 before = rounds();
        m_agent->sendPayload(0, data);
        QTRY_VERIFY_WITH_TIMEOUT(local.fromPhone.size() >= data.size(), TestWaits::batchDone);
        // 1 MiB in fewer than 128 rounds means more than 8 KiB a round on average, twice the 4 KiB
        // piece.
        QVERIFY2(rounds() - before < 128, qPrintable(QString::number(rounds() - before)));
        QVERIFY(local.fromPhone == data);
        local.client.disconnectFromHost();
        QTRY_VERIFY(local.relay.isNull());
    }

    void slowPhoneSlowsTheClientWithoutLoss()
    {
        LocalSide local;
        local.queueLimit = 4;
        QVERIFY(local.open());
        QTRY_VERIFY(m_agent->session(0).replied);
        // Paused only after the status reply, so the channel is accepted and the stall hits the
        // data alone.
        m_agent->setReadingPaused(0, true);
        QTRY_VERIFY(local.relay);
        QSignalSpy ready(local.relay.data(), &AdbThread::sig_readyForData);

        // More than the system buffers between client and phone can hold.
        const QByteArray data = noise(32 << 20, 3);
        local.client.write(data);
        // Stalled: the sender waits on the phone, the queue is full and the
        // client's bytes wait on our side.
        QTRY_VERIFY_WITH_TIMEOUT(local.connection && local.connection->isReadingPaused()
                                     && local.relay->queuedBlocks() >= 4,
                                 TestWaits::batchDone);
        // Bytes left in the client's own buffer show that the pressure has reached the sender.
        QVERIFY(local.client.bytesToWrite() > 0);

        m_agent->setReadingPaused(0, false);
        QTRY_VERIFY_WITH_TIMEOUT(m_agent->session(0).received.size() >= data.size(), TestWaits::batchDone);
        QVERIFY(m_agent->session(0).received == data);
        QVERIFY(ready.count() >= 1);
        // The relay's word that it has room again is queued to the connection:
        // it may land after the phone has read the last byte.
        QTRY_VERIFY(!local.connection->isReadingPaused());
        local.client.disconnectFromHost();
        QTRY_VERIFY(local.relay.isNull());
    }

    void eitherSideClosingEndsBoth_data()
    {
        QTest::addColumn<QString>("closer");
        QTest::newRow("client") << "client";
        QTest::newRow("phone, orderly") << "phone";
        QTest::newRow("phone, reset") << "phone reset";
        QTest::newRow("relay switched off") << "owner";
    }

    void eitherSideClosingEndsBoth()
    {
        QFETCH(QString, closer);
        LocalSide local;
        QVERIFY(local.open());
        QTRY_VERIFY(m_agent->session(0).replied);
        QTRY_VERIFY(local.connection);
        // Set up while the connection is alive; the count can still be read after the connection
        // is deleted.
        QSignalSpy closed(local.connection.data(), &AdbConnection::closed);
        local.client.write("sync:");
        QTRY_COMPARE(m_agent->session(0).received, QByteArray("sync:"));

        if (closer == "client") {
            local.client.disconnectFromHost();
            QTRY_VERIFY(m_agent->session(0).ended);
        } else if (closer == "owner") {
            // Deleting the connection must close the client and end the relay too, but it does not
            // emit closed. This branch therefore returns before the shared check for one signal.
            delete local.connection;
            QTRY_VERIFY(m_agent->session(0).ended);
            QTRY_COMPARE(local.client.state(), QAbstractSocket::UnconnectedState);
            QTRY_VERIFY(local.relay.isNull());
            QCOMPARE(closed.count(), 0);
            return;
        } else {
            // What the phone sent before closing still reaches the client.
            const QByteArray last("OKAY\0\0\0\0", 8);
            m_agent->sendPayload(0, last);
            // The client must hold the bytes before the phone closes, as a reset may discard data
            // still on its way.
            QTRY_COMPARE(local.fromPhone, last);
            m_agent->closeSession(0, closer == "phone reset");
            QTRY_COMPARE(local.client.state(), QAbstractSocket::UnconnectedState);
        }
        QTRY_COMPARE(closed.count(), 1);
        QTRY_VERIFY(local.relay.isNull());
    }

    void stopEndsTheRelayInEveryStage_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::newRow("phone refuses connections") << "refused";
        QTest::newRow("phone unknown") << "unknown";
        QTest::newRow("waiting for the reply") << "reply";
        QTest::newRow("waiting for data") << "data";
    }

    // Each stage brings the relay to a different point of its life before stopThread. It must end
    // from there, and the agent must have seen a session only in the stages that reach it.
    void stopEndsTheRelayInEveryStage()
    {
        QFETCH(QString, stage);
        if (stage == "refused")
            loadPhone(FakePhoneAgent::refusingPort());
        if (stage == "unknown")
            PhoneManager::getInstance()->clear();
        FakePhoneAgent::Script script;
        if (stage == "reply")
            script.answer = FakePhoneAgent::Script::Stall;
        m_agent->setScript(script);

        QPointer<AdbThread> relay = new AdbThread(kPhone);
        relay->setRetryInterval(20);
        relay->setInitPollInterval(5);
        QSignalSpy gone(relay.data(), &AdbThread::sig_disconnectFromServer);
        relay->startThread();
        // For an unknown phone the relay reports the disconnect by itself. It has to outlive that
        // signal, since stopThread is still called on it below.
        if (stage == "unknown")
            QTRY_COMPARE(gone.count(), 1);
        if (stage == "reply" || stage == "data")
            QVERIFY(m_agent->waitForInitPacket(0));
        if (stage == "data")
            QTRY_VERIFY(m_agent->session(0).replied);
        // A refused attempt leaves no trace at the agent to wait for, so a fixed pause lets the
        // relay fail and retry.
        if (stage == "refused")
            QTest::qWait(60);

        relay->stopThread();
        QTRY_VERIFY(relay.isNull());
        if (stage == "reply" || stage == "data") {
            QVERIFY(m_agent->waitForEnded(0));
            QCOMPARE(m_agent->session(0).received, QByteArray());
        }
        if (stage != "reply" && stage != "data")
            QCOMPARE(m_agent->sessionCount(), 0);
    }
};

QTEST_GUILESS_MAIN(AdbRelayTest)
#include "tst_adbrelay.moc"
