// Sends "reboot" to many simulated phones through the console's host-command
// pool and prints phones per second and the time until the last reply.
// Usage: bench_commands [phones] [send delay ms] [queue limit]
#include "SimulatorData.h"
#include "agent/PhoneAgentServer.h"
#include "agent/SimulatorAgentSetup.h"

#include "phone_channels/CommandSending.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_model/UserManager.h"
#include "shell/ConsoleGlobals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int phones = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int sendDelay = argc > 2 ? atoi(argv[2]) : 150;
    const int queueLimit = argc > 3 ? std::max(1, atoi(argv[3])) : 64;

    SimulatorData data;
    data.generate(phones, 10);
    data.account().accesstoken = QStringLiteral("bench-access");
    PhoneAgentServer agent;
    const quint16 port = startSimulatorAgents(&agent, &data, 0);
    if (port == 0) {
        std::fprintf(stderr, "bench_commands: cannot listen\n");
        return 1;
    }
    UserManager::getInstance()->accesstoken = data.account().accesstoken;
    gSendThroughPools = true;
    SocketServiceManager::createPool(QStringLiteral("hostCommand"), sendDelay, queueLimit);

    QList<QByteArray> uuids;
    for (const SimulatorData::Group &group : data.groups()) {
        for (const QJsonObject &phone : group.phones)
            uuids << phone.value(QStringLiteral("guestuuid")).toString().toUtf8();
    }

    std::atomic<int> replies { 0 };
    std::atomic<int> failures { 0 };
    std::atomic<qint64> lastMsecs { 0 };
    QElapsedTimer clock;
    clock.start();
    for (const QByteArray &uuid : qAsConst(uuids)) {
        sendHostCommand(uuid.constData(), "127.0.0.1", port, "reboot", false, [&](QByteArray reply) {
            if (reply != "ok\n")
                ++failures;
            lastMsecs = clock.elapsed();
            if (++replies == uuids.size())
                QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
        });
    }
    const qint64 queuedMsecs = clock.elapsed();
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    app.exec();

    const double seconds = std::max<qint64>(1, lastMsecs) / 1000.0;
    std::printf("phones %d, send delay %d ms, queue limit %d, workers %d\n", int(uuids.size()), sendDelay, queueLimit,
                int(SocketServiceManager::pool(QStringLiteral("hostCommand"))->workers().size()));
    std::printf("queued in %lld ms; replies %d (failures %d); last reply after %lld ms; %.0f phones/s\n",
                queuedMsecs, replies.load(), failures.load(), static_cast<long long>(lastMsecs.load()),
                replies.load() / seconds);
    SocketServiceManager::stopPool(QStringLiteral("hostCommand"));
    return replies == uuids.size() && failures == 0 ? 0 : 1;
}
