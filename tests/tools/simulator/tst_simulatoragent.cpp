#include "SimulatorData.h"
#include "TempAppFolder.h"
#include "agent/AgentReplies.h"
#include "agent/PhoneAgentServer.h"
#include "agent/SimulatorAgentSetup.h"

#include "phone_channels/ChannelRequestRunnable.h"
#include "phone_channels/CommandSending.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_channels/TimerManager.h"
#include "phone_model/UserManager.h"
#include "shell/ConsoleGlobals.h"

#include <QJsonObject>
#include <QtTest>

#include <memory>

class SimulatorAgentTest : public QObject
{
    Q_OBJECT

private:
    TempAppFolder m_folder;
    SimulatorData m_data;
    std::unique_ptr<PhoneAgentServer> m_agent;
    quint16 m_port = 0;

    QByteArray run(bool pooled, bool host, const char *uuid, const char *command)
    {
        gSendThroughPools = pooled;
        QMutex mutex;
        QList<QByteArray> replies;
        auto callback = [&](QByteArray reply) {
            QMutexLocker lock(&mutex);
            replies << reply;
        };
        (host ? sendHostCommand : sendGuestCommand)(uuid, "127.0.0.1", m_port, command, false, callback);
        const bool arrived = QTest::qWaitFor([&] {
            QMutexLocker lock(&mutex);
            return !replies.isEmpty();
        }, 10000);
        return arrived ? replies.first() : QByteArray("<none>");
    }

private slots:
    void initTestCase()
    {
        m_data.generate(3, 1);
        m_data.account().accesstoken = QStringLiteral("sim-access");
        m_agent = std::make_unique<PhoneAgentServer>();
        m_port = startSimulatorAgents(m_agent.get(), &m_data, 0);
        QVERIFY(m_port > 0);
        const QJsonObject phone = m_data.groups().first().phones.first();
        QCOMPARE(phone.value("port").toString(), QString::number(m_port));
        QCOMPARE(phone.value("ip").toString(), QStringLiteral("127.0.0.1"));

        UserManager::getInstance()->accesstoken = QStringLiteral("sim-access");
        TimerManager::getInstance()->setTickInterval(20);
        ChannelRequestRunnable::setInitPollInterval(5);
        SocketServiceManager::createPool("hostCommand", -50, 64);
        SocketServiceManager::createPool("guestCommand", -50, 64);
    }

    void phonesAnswerOnBothRoads_data()
    {
        QTest::addColumn<bool>("host");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("reboot") << true << QByteArray("reboot") << QByteArray("ok\n");
        QTest::newRow("device type") << true << QByteArray("get_device_type") << QByteArray("rk3588\n");
        QTest::newRow("model") << false << QByteArray("getprop ro.product.model") << QByteArray("SIM-%1\n");
        QTest::newRow("home") << false << QByteArray("am start -a android.intent.action.MAIN")
                              << QByteArray("Starting: Intent { act=android.intent.action.MAIN }\n");
        QTest::newRow("unknown") << false << QByteArray("frobnicate") << QByteArray("/system/bin/sh: frobnicate: not found\n");
    }

    void phonesAnswerOnBothRoads()
    {
        QFETCH(bool, host);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, reply);
        const QString uuid = m_data.groups().first().phones.first().value("guestuuid").toString();
        reply.replace("%1", uuid.right(4).toUtf8());
        QCOMPARE(run(true, host, uuid.toUtf8().constData(), command.constData()), reply);
        QCOMPARE(run(false, host, uuid.toUtf8().constData(), command.constData()), reply);
    }

    void packageListAndKeyEvents()
    {
        const QByteArray packages = AgentReplies::guestCommand("pm list packages -m", "sim00000001");
        QVERIFY(packages.startsWith("package:com.android.settings\n"));
        QCOMPARE(AgentReplies::guestCommand("sendevent /dev/input/event1 1 115 1; sendevent /dev/input/event1 0 0 0",
                                            "x"),
                 QByteArray());
        QCOMPARE(AgentReplies::guestCommand("getprop", "sim00000001").count('\n'), 6);
        QCOMPARE(AgentReplies::configRequest("{\"op\":\"get\",\"device\":\"imei\"}"),
                 QByteArray("{\"result\":\"device.imei\"}"));
        QVERIFY(AgentReplies::configRequest("{\"op\":\"ge").isEmpty());
    }

    void unknownPhoneIsRefused()
    {
        QCOMPARE(run(true, true, "nobody", "reboot"),
                 QByteArray("Not receive complete result or not init success"));
    }
};

QTEST_GUILESS_MAIN(SimulatorAgentTest)
#include "tst_simulatoragent.moc"
