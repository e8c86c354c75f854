// adb_relay_host: the console's ADB road in a process of its own, for the
// tests that kill it: a simulated phone (the simulator's agent), the
// console's ADB relay (AdbManager) on its port, and the user's adb server
// kept by this process (AdbServerKeeper), as the console keeps them. It
// connects adb to the phone through the relay, prints "port <n>" once adb
// holds the phone there (or "failed: <why>" and exits 1), then runs until it
// is killed. The runtime folder is the one it was given.
#include "agent/AdbEchoChannel.h"
#include "agent/PhoneAgentServer.h"
#include "agent/SimulatedPhones.h"

#include "LocalPhoneList.h"
#include "adb/AdbManager.h"
#include "adb/AdbRunnable.h"
#include "adb/AdbServerKeeper.h"
#include "phone_model/UserManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {
const char kHostPhone[] = "simA0001";
const char kHostToken[] = "sim-access";

int fail(const char *why)
{
    std::printf("failed: %s\n", why);
    std::fflush(stdout);
    return 1;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AdbServerKeeper::keepInThisProcess();

    PhoneAgentServer agent;
    installAdbChannel(&agent, std::make_shared<SimulatedPhones>());
    agent.setPasswords({ kHostToken });
    agent.setPhones({ QString::fromLatin1(kHostPhone) });
    const quint16 agentPort = agent.listen(0);
    if (agentPort == 0)
        return fail("the phone's agent does not listen");
    UserManager::getInstance()->accesstoken = QString::fromLatin1(kHostToken);
    UserManager::getInstance()->newWan = false;
    loadLocalPhones({ { QString::fromLatin1(kHostPhone), agentPort } });

    AdbManager relay;
    const int port = emit relay.sig_enableSingleAdb(QString::fromLatin1(kHostPhone));
    if (port <= 0)
        return fail("no relay port");
    const QString device = QStringLiteral("127.0.0.1:%1").arg(port);
    // The console's own run: it starts the kept server first.
    if (!askAdb({ QStringLiteral("connect"), device }, AdbRunnable::kStepReadLimit, AdbRunnable::kStepTimeoutMs)
             .output.contains("connected to"))
        return fail("adb did not connect");
    const QDeadlineTimer online(60000);
    while (askAdb({ QStringLiteral("-s"), device, QStringLiteral("get-state") }, AdbRunnable::kStepReadLimit,
                  AdbRunnable::kStepTimeoutMs)
               .output.trimmed()
           != "device") {
        if (online.hasExpired())
            return fail("the phone never came online");
        QThread::msleep(50);
    }
    std::printf("port %d\n", port);
    std::fflush(stdout);
    return app.exec();
}
