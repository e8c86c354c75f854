#include "agent/AdbEchoChannel.h"
#include "agent/PhoneAgentServer.h"

#include "LocalPhoneList.h"
#include "TempAppFolder.h"
#include "phone_channels/AdbThread.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

// The simulated phones' ADB channel sends back what the console's relay
// carries to it.
class TestAdbEchoChannel : public QObject
{
    Q_OBJECT
private slots:
    void relayedBytesComeBack();
};

void TestAdbEchoChannel::relayedBytesComeBack()
{
    TempAppFolder folder;
    PhoneAgentServer agent;
    installAdbEchoChannel(&agent);
    agent.setPasswords({ "sim-access" });
    agent.setPhones({ "simA0001" });
    const quint16 port = agent.listen(0);
    QVERIFY(port != 0);
    UserManager::getInstance()->accesstoken = QStringLiteral("sim-access");
    UserManager::getInstance()->newWan = false;
    loadLocalPhones({ { QStringLiteral("simA0001"), port } });

    QPointer<AdbThread> relay = new AdbThread(QStringLiteral("simA0001"));
    relay->setInitPollInterval(5);
    QByteArray echoed;
    connect(relay.data(), &AdbThread::sig_dataReceived, this,
            [&](const QByteArray &bytes) { echoed += bytes; });
    relay->startThread();
    const QByteArray first("CNXN\0\0\0\x01", 8);
    const QByteArray second("host::\0", 7);
    relay->pushData(first);
    relay->pushData(second);
    QTRY_COMPARE_WITH_TIMEOUT(echoed, first + second, 10000);

    relay->stopThread();
    QTRY_VERIFY_WITH_TIMEOUT(relay.isNull(), 10000);
    PhoneManager::getInstance()->clear();
}

QTEST_GUILESS_MAIN(TestAdbEchoChannel)
#include "tst_adbechochannel.moc"
