/*
 * Connects the console's own speed-test socket to a PhoneAgentServer on loopback and checks that
 * an eight-byte probe is answered with eight zero bytes. The channel is driven by hand in a fixed
 * order: connect, send the init parameters, wait for init status 0, begin to read, then write.
 */
#include "agent/PhoneAgentServer.h"
#include "agent/SpeedTestChannel.h"

#include "channels/AbstractSocketItem.h"
#include "channels/SocketFactory.h"
#include "TestWaits.h"

#include <QMutex>
#include <QPointer>
#include <QtTest>

// The simulated phones answer the console's speed-test probes.
class TestSpeedTestChannel : public QObject
{
    Q_OBJECT
private slots:
    void everyProbeGetsAnOrdinaryAnswer();
};

void TestSpeedTestChannel::everyProbeGetsAnOrdinaryAnswer()
{
    PhoneAgentServer agent;
    installSpeedTestChannel(&agent);
    agent.setPasswords({"token"});
    agent.setPhones({"VM000001"});
    const quint16 port = agent.listen(0);
    QVERIFY(port != 0);

    AbstractSocketItem *channel =
        createSocket(PingSpeedTestSocket, "VM000001", "token", "127.0.0.1", port, nullptr, QVariant());
    QVERIFY(channel);
    QVERIFY(channel->isSocketConnected(TestWaits::channelLinked / 1000));
    QMutex mutex;
    QByteArray received;
    // A direct connection runs the lambda in whichever thread emits the signal, so received is
    // touched only under the mutex.
    connect(
        channel, &AbstractSocketItem::onDataReceived, channel,
        [&](QByteArray bytes) {
            QMutexLocker lock(&mutex);
            received += bytes;
        },
        Qt::DirectConnection);
    channel->sendInitParam();
    QTRY_COMPARE_WITH_TIMEOUT(channel->initStatus(), 0, TestWaits::reply);
    channel->beginToRead();

    channel->writeData("pingping", 8, false);
    const auto bytes = [&] {
        QMutexLocker lock(&mutex);
        return received;
    };
    QTRY_COMPARE_WITH_TIMEOUT(bytes().size(), 8, TestWaits::reply);
    // Two little-endian zeros: neither the end (1) nor a failure (2).
    QCOMPARE(bytes(), QByteArray(8, '\0'));

    // The lambda refers to locals of this function, so it is cut off before the channel shuts
    // down.
    QObject::disconnect(channel, nullptr, nullptr, nullptr);
    // Becomes null once the channel object is deleted, which is expected to follow exitSocket().
    QPointer<AbstractSocketItem> gone(channel);
    channel->exitSocket();
    QTRY_VERIFY_WITH_TIMEOUT(gone.isNull(), TestWaits::reply);
}

QTEST_GUILESS_MAIN(TestSpeedTestChannel)
#include "tst_speedtestchannel.moc"
