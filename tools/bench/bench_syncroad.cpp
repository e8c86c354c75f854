// Times a leading phone's input lines on their way to simulated followers:
// from the synchroniser's hand-over to the fan-out until each follower's
// agent has read the entry, through the "syncOp" pool with its own settings.
// Prints p50/p99 per follower for 10 and 100 followers beside the loopback
// round trip of the same run, and checks that every follower got every line
// in order with a rising elapsed-time field.
// Usage: bench_syncroad [lines]
#include "BenchFigures.h"
#include "SimulatorData.h"
#include "agent/PhoneAgentServer.h"
#include "agent/SimulatorAgentSetup.h"
#include "agent/SyncCommandChannel.h"

#include "channels/SocketType.h"
#include "phone_channels/SocketService.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_channels/SyncMultiServiceManager.h"
#include "phone_model/UserManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <vector>

namespace {
qint64 nowNsecs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the followers' agents saw, written on the agent's thread.
struct Arrivals
{
    QMutex mutex;
    // Per follower: arrival time of each line by its number.
    QHash<QString, QHash<int, qint64>> at;
    QHash<QString, int> lastLine;
    QHash<QString, qint64> lastMicros;
    int outOfOrder = 0;
    int total = 0;

    void add(const QString &uuid, const SyncEntry &entry, qint64 when)
    {
        // "MULTI2:<line>:..." as the bench writes it.
        const int line = entry.text.split(':').value(1).toInt();
        QMutexLocker lock(&mutex);
        if (line <= lastLine.value(uuid, -1) || entry.micros < lastMicros.value(uuid, 0))
            ++outOfOrder;
        lastLine.insert(uuid, line);
        lastMicros.insert(uuid, entry.micros);
        at[uuid].insert(line, when);
        ++total;
    }
    int count()
    {
        QMutexLocker lock(&mutex);
        return total;
    }
};

bool waitUntil(const std::function<bool()> &done, int msecs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > msecs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // Leaves the cores to the road being measured.
        QThread::usleep(50);
    }
    return true;
}

int connectedFollowers(SocketServiceManager *pool)
{
    int connected = 0;
    for (SocketService *worker : pool->workers()) {
        worker->forEachItem([&](CommandItem *item) {
            if (item->socketType == SyncCommandSocket && item->status == SocketStatusReplyRead && !item->cancelled)
                ++connected;
        });
    }
    return connected;
}

// Sends lines one by one, each once every follower has the one before, and
// returns each follower's latencies in microseconds.
bool run(int followers, int lines, const QList<QString> &uuids, quint16 port, Arrivals *arrivals,
         std::vector<double> *micros)
{
    SyncMultiServiceManager *fanOut = SyncMultiServiceManager::getInstance();
    SocketServiceManager *pool = SocketServiceManager::pool(QStringLiteral("syncOp"));
    fanOut->removeAllSyncDevices();
    if (!waitUntil([&] { return pool->syncUuids().isEmpty(); }, 5000))
        return false;
    for (int i = 0; i < followers; ++i)
        fanOut->addSyncDevice(uuids.at(i), UserManager::getInstance()->accesstoken, QStringLiteral("127.0.0.1"), port);
    if (!waitUntil([&] { return connectedFollowers(pool) == followers; }, 10000))
        return false;
    {
        QMutexLocker lock(&arrivals->mutex);
        arrivals->at.clear();
        arrivals->lastLine.clear();
        arrivals->lastMicros.clear();
        arrivals->total = 0;
    }
    std::vector<qint64> sent(static_cast<size_t>(lines));
    for (int line = 0; line < lines; ++line) {
        const int before = arrivals->count();
        sent[size_t(line)] = nowNsecs();
        fanOut->slotSyncCommand(QStringLiteral("VINPUT"), QStringLiteral("MULTI2:%1:0:0:200:400:0").arg(line));
        if (!waitUntil([&] { return arrivals->count() >= before + followers; }, 5000))
            return false;
        // Input comes from a hand, not back to back.
        QThread::usleep(500);
    }
    QMutexLocker lock(&arrivals->mutex);
    for (auto it = arrivals->at.cbegin(); it != arrivals->at.cend(); ++it) {
        for (auto line = it->cbegin(); line != it->cend(); ++line)
            micros->push_back(double(line.value() - sent[size_t(line.key())]) / 1000.0);
    }
    return arrivals->outOfOrder == 0 && int(micros->size()) == followers * lines;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(10, atoi(argv[1])) : 200;

    SimulatorData data;
    data.generate(100, 1);
    data.account().accesstoken = QStringLiteral("bench-access");
    PhoneAgentServer agent;
    Arrivals arrivals;
    agent.setKindHandler(SyncCommandSocket, [&arrivals](AgentConnection &c) {
        const qint64 when = nowNsecs();
        for (const SyncEntry &entry : takeSyncEntries(c.buffer()))
            arrivals.add(c.uuid(), entry, when);
    });
    const quint16 port = startSimulatorAgents(&agent, &data, 0);
    if (port == 0) {
        std::fprintf(stderr, "bench_syncroad: cannot listen\n");
        return 1;
    }
    UserManager::getInstance()->accesstoken = data.account().accesstoken;
    // The pool as the console makes it.
    SocketServiceManager::createPool(QStringLiteral("syncOp"), 150, 16);
    QList<QString> uuids;
    for (const QJsonObject &phone : data.groups().first().phones)
        uuids << phone.value(QStringLiteral("guestuuid")).toString();

    bool ok = true;
    for (const int followers : {10, 100}) {
        std::vector<double> micros;
        const bool done = run(followers, lines, uuids, port, &arrivals, &micros);
        ok = ok && done;
        const double p99 = BenchFigures::percentile(micros, 0.99);
        const double target = followers <= 10 ? 5000 : 30000;
        std::printf("%3d followers: %s n=%zu p50=%.1f us p99=%.1f us; target p99 under %.0f ms: %s\n", followers,
                    done ? "every line in order," : "LINES LOST OR OUT OF ORDER,", micros.size(),
                    BenchFigures::percentile(micros, 0.5), p99, target / 1000, p99 < target ? "met" : "missed");
    }
    const std::vector<double> loopback = BenchFigures::loopbackRoundTrips(lines);
    std::printf("loopback round trip: n=%zu p50=%.1f us p99=%.1f us\n", loopback.size(),
                BenchFigures::percentile(loopback, 0.5), BenchFigures::percentile(loopback, 0.99));
    SyncMultiServiceManager::getInstance()->removeAllSyncDevices();
    SocketServiceManager::stopPool(QStringLiteral("syncOp"));
    return ok ? 0 : 1;
}
