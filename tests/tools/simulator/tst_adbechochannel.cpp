/*
 * Tests the simulated phones' ADB channel in two ways. The first two tests run a local agent
 * server and send blocks through a real relay thread, then look at the bytes that come back: an
 * echo, or ADB messages when the first block is a true connect message. The third feeds a
 * simulated device directly, without sockets or threads, to check how it splits output and paces
 * it by the host's acknowledgements. The agent, the access token and the phone list are set up
 * once and shared by the relay tests.
 */
#include "agent/AdbEchoChannel.h"
#include "agent/PhoneAgentServer.h"
#include "agent/SimulatedAdbDevice.h"
#include "agent/SimulatedPhones.h"

#include "LocalPhoneList.h"
#include "TempAppFolder.h"
#include "phone_channels/AdbThread.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "TestWaits.h"

#include <QPointer>
#include <QtTest>

using Message = SimulatedAdbDevice::Message;

namespace {
// The third value, 4096, is the largest payload the host accepts; it is what splits the 5000 byte
// answer in the pacing test into 4096 and 904.
QByteArray connectMessage()
{
    return SimulatedAdbDevice::encode({SimulatedAdbDevice::kConnect, 0x01000001, 4096, "host::features=cmd"});
}

// Takes its own copy because decode removes each message it reads from the bytes; the loop ends
// when no whole message is left.
QList<Message> messagesIn(QByteArray bytes)
{
    QList<Message> found;
    Message message;
    while (SimulatedAdbDevice::decode(bytes, &message))
        found << message;
    return found;
}
} // namespace

// The simulated phones' ADB channel: an echo of what the console's relay
// carries, or, for a desktop adb's connection, the phone's ADB itself.
class TestAdbEchoChannel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void relayedBytesComeBack();
    void desktopAdbMeetsTheSimulatedPhone();
    void shellStreamsFollowTheHostsPace();

private:
    QByteArray relayed(const QList<QByteArray> &blocks, const std::function<bool(const QByteArray &)> &done);

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<PhoneAgentServer> m_agent;
};

void TestAdbEchoChannel::initTestCase()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_agent = std::make_unique<PhoneAgentServer>();
    installAdbChannel(m_agent.get(), std::make_shared<SimulatedPhones>());
    m_agent->setPasswords({"sim-access"});
    m_agent->setPhones({"simA0001"});
    // The port is known once listen returns, and the phone list below needs it, so the list is
    // loaded last.
    const quint16 port = m_agent->listen(0);
    QVERIFY(port != 0);
    // Must equal a password given to the agent above, as the relay reaches the phone with it.
    UserManager::getInstance()->accesstoken = QStringLiteral("sim-access");
    UserManager::getInstance()->newWan = false;
    loadLocalPhones({{QStringLiteral("simA0001"), port}});
}

void TestAdbEchoChannel::cleanupTestCase()
{
    PhoneManager::getInstance()->clear();
    m_agent.reset();
    m_folder.reset();
}

// Sends the blocks through a relay of the phone and collects the answer.
QByteArray TestAdbEchoChannel::relayed(const QList<QByteArray> &blocks,
                                       const std::function<bool(const QByteArray &)> &done)
{
    // The relay is not deleted here; the guarded pointer turns null when the object is gone, which
    // is what the last wait looks for.
    QPointer<AdbThread> relay = new AdbThread(QStringLiteral("simA0001"));
    relay->setInitPollInterval(5);
    QByteArray answer;
    // Appends to a local by reference, so the relay has to be gone before this method returns.
    connect(relay.data(), &AdbThread::sig_dataReceived, this, [&](const QByteArray &bytes) { answer += bytes; });
    relay->startThread();
    for (const QByteArray &block : blocks)
        relay->pushData(block);
    (void)QTest::qWaitFor([&] { return done(answer); }, TestWaits::reply);
    // The results of both waits are dropped: after a timeout the caller gets whatever arrived and
    // its own comparison fails.
    relay->stopThread();
    (void)QTest::qWaitFor([&] { return relay.isNull(); }, TestWaits::reply);
    return answer;
}

void TestAdbEchoChannel::relayedBytesComeBack()
{
    // Begins like a connect message, but is none: echoed.
    const QByteArray first("CNXN\0\0\0\x01", 8);
    // The lengths are given because the texts hold zero bytes, at which a plain conversion would
    // stop. 8 and 7 bytes make the 15 the wait below asks for.
    const QByteArray second("host::\0", 7);
    QCOMPARE(relayed({first, second}, [&](const QByteArray &a) { return a.size() >= 15; }), first + second);
}

void TestAdbEchoChannel::desktopAdbMeetsTheSimulatedPhone()
{
    // Stream ids 7 and 8 are the host's own choice and come back in arg1 of the replies, which
    // tells the two streams apart. The length 31 counts the closing zero byte.
    const QByteArray open = SimulatedAdbDevice::encode(
        {SimulatedAdbDevice::kOpen, 7, 0, QByteArray("shell:getprop ro.product.model\0", 31)});
    const QByteArray refused
        = SimulatedAdbDevice::encode({SimulatedAdbDevice::kOpen, 8, 0, QByteArray("sync:\0", 6)});
    // Four messages are the full answer: the connect reply, okay and output for stream 7, and a
    // close for stream 8. Stream 7 gets no close, since its output is not acknowledged here.
    const QByteArray answer = relayed({connectMessage(), open, refused}, [](const QByteArray &a) {
        return messagesIn(a).size() >= 4;
    });
    const QList<Message> replies = messagesIn(answer);
    QCOMPARE(replies.size(), 4);
    // No authentication: the phone introduces itself at once.
    QCOMPARE(replies[0].command, SimulatedAdbDevice::kConnect);
    QCOMPARE(replies[0].arg0, SimulatedAdbDevice::kVersion);
    QVERIFY(replies[0].data.startsWith("device::"));
    QVERIFY(replies[0].data.contains("ro.product.model=SIM-0001;"));
    QCOMPARE(replies[1].command, SimulatedAdbDevice::kOkay);
    QCOMPARE(replies[1].arg1, 7u);
    QCOMPARE(replies[2].command, SimulatedAdbDevice::kWrite);
    QCOMPARE(replies[2].data, QByteArray("SIM-0001\n"));
    QCOMPARE(replies[3].command, SimulatedAdbDevice::kClose);
    // Zero stands for no stream on the phone's side: the service was refused before one was
    // opened.
    QCOMPARE(replies[3].arg0, 0u);
    QCOMPARE(replies[3].arg1, 8u);
}

void TestAdbEchoChannel::shellStreamsFollowTheHostsPace()
{
    const QByteArray output(5000, 'x');
    // Stands in for the phone's shell: it gets the command text and returns the whole output at
    // once, leaving the splitting to the device.
    SimulatedAdbDevice device("device::", [&](const QByteArray &command) {
        return command == "big" ? output : "line " + command + "\n";
    });
    QByteArray in = connectMessage();
    QCOMPARE(messagesIn(device.feed(in)).at(0).command, SimulatedAdbDevice::kConnect);

    // 5000 bytes in pieces of the host's 4096, each after the last was taken.
    in = SimulatedAdbDevice::encode({SimulatedAdbDevice::kOpen, 3, 0, "shell:big"});
    QList<Message> out = messagesIn(device.feed(in));
    QCOMPARE(out.size(), 2);
    // The device's own id for the stream; the host's acknowledgements must carry it next to the
    // host's id, 3.
    const quint32 local = out[0].arg0;
    QCOMPARE(out[1].data.size(), 4096);
    in = SimulatedAdbDevice::encode({SimulatedAdbDevice::kOkay, 3, local, QByteArray()});
    out = messagesIn(device.feed(in));
    QCOMPARE(out.size(), 1);
    QCOMPARE(out[0].data.size(), 904);
    in = SimulatedAdbDevice::encode({SimulatedAdbDevice::kOkay, 3, local, QByteArray()});
    out = messagesIn(device.feed(in));
    QCOMPARE(out.size(), 1);
    // The close waits for the acknowledgement of the last piece, so it comes alone here and not
    // along with the 904 bytes.
    QCOMPARE(out[0].command, SimulatedAdbDevice::kClose);

    // An interactive shell answers line by line and stays open; a message in
    // pieces waits for its last piece.
    in = SimulatedAdbDevice::encode({SimulatedAdbDevice::kOpen, 4, 0, "shell:"});
    const quint32 shell = messagesIn(device.feed(in)).at(0).arg0;
    const QByteArray write = SimulatedAdbDevice::encode({SimulatedAdbDevice::kWrite, 4, shell, "id\n"});
    in = write.left(10);
    // Ten bytes are less than an ADB message header of 24, so there is nothing to answer yet.
    QVERIFY(device.feed(in).isEmpty());
    in += write.mid(10);
    out = messagesIn(device.feed(in));
    QCOMPARE(out.size(), 2);
    QCOMPARE(out[0].command, SimulatedAdbDevice::kOkay);
    QCOMPARE(out[1].data, QByteArray("line id\n"));
    // The device has taken the whole message off the buffer, with no bytes left to be mistaken for
    // the start of the next one.
    QVERIFY(in.isEmpty());
}

QTEST_GUILESS_MAIN(TestAdbEchoChannel)
#include "tst_adbechochannel.moc"
