// Starts a script on many simulated phones through the console's batch runner
// (stop, ask for the running script, run: three commands per phone) and
// prints the time until every phone has answered its run command beside the
// floor: one command to the same phones through the same pool in the same
// run. Also the longest stall of the GUI thread while the start goes on,
// beside the longest stall of the same thread idling for as long.
// Usage: bench_batchscript [phones] [rounds]
#include "BenchFigures.h"
#include "SimulatorData.h"
#include "agent/PhoneAgentServer.h"
#include "agent/SimulatorAgentSetup.h"
#include "phone_channels/CommandSending.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/UserManager.h"
#include "scripts/InputRecord.h"
#include "shell/ConsoleGlobals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Longest gap between ticks of a 1 ms timer on the calling thread.
class StallWatch
{
public:
    StallWatch()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    double longestMs() const { return double(m_longest) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Milliseconds until every phone has answered one command, -1 on failure.
double oneCommandMsecs(const QList<QByteArray> &uuids, quint16 port, double *stallMs)
{
    StallWatch watch;
    std::atomic<int> replies{0};
    std::atomic<qint64> lastNsecs{0};
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    for (const QByteArray &uuid : uuids) {
        sendHostCommand(uuid.constData(), "127.0.0.1", port, "stop_script", false, [&](QByteArray) {
            lastNsecs = clock.nsecsElapsed();
            if (++replies == uuids.size())
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    }
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    *stallMs = watch.longestMs();
    return replies == uuids.size() ? double(lastNsecs) / 1e6 : -1;
}

// Milliseconds until every phone has answered its run command, -1 on failure.
double batchStartMsecs(const QList<ItemInfo *> &phones, double *stallMs)
{
    InputRecord runner;
    QObject::connect(&runner, &InputRecord::sigGetSelectItems, [&phones] { return phones; });
    std::atomic<int> runs{0};
    std::atomic<qint64> lastNsecs{0};
    QEventLoop loop;
    QElapsedTimer clock;
    runner.setSender([&](const InputRecord::Target &target, const QByteArray &line, InputRecord::Reply reply) {
        const bool run = line.startsWith("run_script");
        sendHostCommand(target.uuid.toLatin1().constData(), target.ip.toLatin1().constData(), target.port,
                        line.constData(), false, [&, run, reply](QByteArray text) {
                            reply(text);
                            if (!run)
                                return;
                            lastNsecs = clock.nsecsElapsed();
                            if (++runs == phones.size())
                                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
                        });
    });
    RecordData script;
    script.name = QStringLiteral("Warm-up.mir");
    StallWatch watch;
    clock.start();
    runner.startPlay(script, 5);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    *stallMs = watch.longestMs();
    // Replies still queued for the runner go with it.
    QCoreApplication::processEvents();
    return runs == phones.size() ? double(lastNsecs) / 1e6 : -1;
}

// The longest stall of this thread while it only waits.
double idleStallMs(int ms)
{
    StallWatch watch;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return watch.longestMs();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    SimulatorData data;
    data.generate(count, 10);
    data.account().accesstoken = QStringLiteral("bench-access");
    PhoneAgentServer agent;
    const quint16 port = startSimulatorAgents(&agent, &data, 0);
    if (port == 0) {
        std::fprintf(stderr, "bench_batchscript: cannot listen\n");
        return 1;
    }
    UserManager::getInstance()->accesstoken = data.account().accesstoken;
    gSendThroughPools = true;
    SocketServiceManager::createPool(QStringLiteral("hostCommand"), 150, 64);

    QList<QByteArray> uuids;
    std::vector<std::unique_ptr<ItemInfo>> records;
    QList<ItemInfo *> phones;
    for (const SimulatorData::Group &group : data.groups()) {
        for (const QJsonObject &phone : group.phones) {
            auto record = std::make_unique<ItemInfo>();
            record->guestuuid = phone.value(QStringLiteral("guestuuid")).toString();
            record->ip = QStringLiteral("127.0.0.1");
            record->port = port;
            uuids << record->guestuuid.toUtf8();
            phones << record.get();
            records.push_back(std::move(record));
        }
    }

    std::printf("phones %d\n", int(phones.size()));
    std::vector<double> singles, starts, stalls, idles, oneStalls;
    bool ok = true;
    for (int round = 0; round < rounds; ++round) {
        double oneStall = 0;
        const double one = oneCommandMsecs(uuids, port, &oneStall);
        // The pool pauses between bursts; both figures start from rest.
        QThread::msleep(300);
        double stall = 0;
        const double start = batchStartMsecs(phones, &stall);
        const double idle = idleStallMs(int(std::max(500.0, start)));
        std::printf("round %d: one command %8.1f ms   batch start %8.1f ms   ratio %5.2f   longest GUI stall %6.1f ms"
                    " (one command %6.1f ms, idle %6.1f ms)\n",
                    round + 1, one, start, one > 0 ? start / one : 0.0, stall, oneStall, idle);
        idles.push_back(idle);
        oneStalls.push_back(oneStall);
        ok = ok && one > 0 && start > 0;
        singles.push_back(one);
        starts.push_back(start);
        stalls.push_back(stall);
    }
    const double one = BenchFigures::median(singles);
    const double start = BenchFigures::median(starts);
    const double stall = *std::max_element(stalls.begin(), stalls.end());
    std::printf("median: one command to every phone %.1f ms, batch start %.1f ms, ratio %.2f\n", one, start,
                start / one);
    std::printf("target batch start within 3 x one command: %s\n", start <= 3 * one ? "met" : "missed");
    const double idle = *std::max_element(idles.begin(), idles.end());
    const double oneStall = *std::max_element(oneStalls.begin(), oneStalls.end());
    std::printf("longest GUI stall %.1f ms beside %.1f ms sending one command and %.1f ms idling; target under 50 ms: %s\n",
                stall, oneStall, idle, stall < 50 ? "met" : "missed");
    SocketServiceManager::stopPool(QStringLiteral("hostCommand"));
    return ok ? 0 : 1;
}
