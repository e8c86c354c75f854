#include "SimulatorData.h"
#include "SimulatorProcess.h"
#include "SimulatorTestData.h"
#include "phone_channels/ChannelBudget.h"
#include "phone_channels/CommandSending.h"
#include "phone_channels/PhoneCommandTexts.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_model/UserManager.h"
#include "platform/DescriptorLimit.h"
#include "shell/ConsoleGlobals.h"
#include "TestWaits.h"

#include <QMutex>
#include <QRegularExpression>
#include <QtTest>

#include <sys/resource.h>

// One command to far more phones than the process may open descriptors, as a
// desktop session's limit of 1,024 meets a large farm: the phones are the
// simulator's, in a process of their own, and this process's limit is
// lowered to a few hundred descriptors past what it holds. Every command must
// still reach its phone and be answered, none failed for want of a socket.
class TestFanoutDescriptors : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void fanoutPastTheLimitEnds();

private:
    SimulatorProcess m_simulator;
    quint16 m_agentPort = 0;
    struct rlimit m_limit {};
};

namespace {
constexpr int kPhones = 1500;
// Descriptors the process may open past those it holds at the start.
constexpr int kHeadroom = 256;
} // namespace

void TestFanoutDescriptors::initTestCase()
{
    QVERIFY(m_simulator.start({ QStringLiteral("--phones"), QString::number(kPhones) }));
    QCOMPARE(m_simulator.phoneCount(), kPhones);
    const QRegularExpressionMatch agents
        = QRegularExpression(QStringLiteral("phone agents on 127\\.0\\.0\\.1:(\\d+)")).match(m_simulator.output());
    QVERIFY(agents.hasMatch());
    m_agentPort = quint16(agents.captured(1).toUInt());

    SimulatorData data;
    QString error;
    QVERIFY2(data.load(SimulatorTestData::demoData(), &error), qPrintable(error));
    UserManager::getInstance()->accesstoken = data.account().accesstoken;
    gSendThroughPools = true;
    // The console's own settings for the pool.
    SocketServiceManager::createPool(QStringLiteral("guestCommand"), 150, 64);
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &m_limit), 0);
}

void TestFanoutDescriptors::cleanupTestCase()
{
    SocketServiceManager::stopPool(QStringLiteral("guestCommand"));
    ::setrlimit(RLIMIT_NOFILE, &m_limit);
    ChannelBudget::instance().measure();
}

void TestFanoutDescriptors::fanoutPastTheLimitEnds()
{
    const qint64 open = DescriptorLimit::openCount();
    QVERIFY(open > 0);
    struct rlimit low = m_limit;
    low.rlim_cur = rlim_t(open + kHeadroom);
    QVERIFY(low.rlim_cur < rlim_t(kPhones));
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
    ChannelBudget::instance().measure();

    QMutex mutex;
    QByteArrayList replies;
    const QByteArray home = PhoneCommandTexts::homeIntent();
    for (int i = 0; i < kPhones; ++i) {
        const QByteArray uuid = SimulatorData::phoneId(i).toUtf8();
        sendGuestCommand(uuid.constData(), "127.0.0.1", m_agentPort, home.constData(), false,
                         [&mutex, &replies](QByteArray reply) {
                             QMutexLocker lock(&mutex);
                             replies << reply;
                         });
    }
    const auto answered = [&] {
        QMutexLocker lock(&mutex);
        return replies.size();
    };
    QTRY_VERIFY_WITH_TIMEOUT(answered() == kPhones, TestWaits::batchDone);
    {
        QMutexLocker lock(&mutex);
        const QByteArray failure("Not receive complete result or not init success");
        QCOMPARE(replies.count(failure), 0);
    }
    // Far fewer were open at once than were asked for, and every one was
    // given back.
    QVERIFY(ChannelBudget::instance().peakConnections() <= ChannelBudget::instance().capacity());
    QVERIFY(ChannelBudget::instance().peakConnections() < kHeadroom);
    QTRY_COMPARE(ChannelBudget::instance().connectionsInUse(), 0);
}

QTEST_MAIN(TestFanoutDescriptors)
#include "tst_fanoutdescriptors.moc"
