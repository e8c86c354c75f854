// Sends "reboot" to many simulated phones through the console's host-command
// pool and prints the time until the last reply beside its floor: the same
// exchange (connect, init packet, status reply, command, reply) driven by a
// plain epoll client against the same agent in the same run, with no more
// connections open at once than the pool may have. Then times one phone's
// command on its own. Like the console, it lifts its descriptor limit to the
// hard one first; the simulated agent holds the other end of every
// connection in this process, so the pool gets half of what is free, and at
// most the share given (default 512): one agent thread answers every phone
// here, and more connections in flight than it answers within the 3 s connect
// countdown only time out and go round again.
// Usage: bench_commands [phones] [send delay ms] [queue limit] [rounds] [share]
#include "BenchFigures.h"
#include "SimulatorData.h"
#include "agent/PhoneAgentServer.h"
#include "agent/SimulatorAgentSetup.h"

#include "channels/SocketInitParam.h"
#include "phone_channels/ChannelBudget.h"
#include "phone_channels/CommandItem.h"
#include "phone_channels/CommandSending.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_model/UserManager.h"
#include "platform/DescriptorLimit.h"
#include "shell/ConsoleGlobals.h"
#include "util/Encryptor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {
const QByteArray kCommand("reboot\n");
const QByteArray kResultEnd("## RESULT END ##\n");
constexpr int kStatusReplySize = 20;

// One phone's exchange in the floor client.
struct FloorChannel
{
    int fd = -1;
    std::unique_ptr<CommandItem> ciphers; // only its two cipher streams are used
    QByteArray uuid;
    QByteArray head;
    QByteArray reply;
    int stage = 0; // 0 connecting, 1 status awaited, 2 reply awaited, 3 done
};

// Milliseconds until every phone's reply has arrived, -1 on failure; at most
// window connections are open at once.
double floorMsecs(const QList<QByteArray> &uuids, quint16 port, const QString &token, int window)
{
    const bool encipher = socketNeedEncryptor(HostCmdSocket);
    const int poller = ::epoll_create1(EPOLL_CLOEXEC);
    std::vector<FloorChannel> channels(size_t(uuids.size()));
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    QElapsedTimer clock;
    clock.start();
    size_t opened = 0;
    int open = 0;
    int failed = 0;
    auto openMore = [&] {
        for (; opened < channels.size() && open < window; ++opened) {
            FloorChannel &c = channels[opened];
            c.uuid = uuids.at(int(opened));
            c.ciphers = std::make_unique<CommandItem>();
            c.ciphers->accessToken = token;
            c.ciphers->createCiphers();
            c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (c.fd < 0) {
                ++failed;
                c.stage = 3;
                continue;
            }
            ::connect(c.fd, reinterpret_cast<sockaddr *>(&to), sizeof to);
            epoll_event event {};
            event.events = EPOLLOUT;
            event.data.u64 = opened;
            ::epoll_ctl(poller, EPOLL_CTL_ADD, c.fd, &event);
            ++open;
        }
    };
    auto end = [&](FloorChannel &c) {
        c.stage = 3;
        ::close(c.fd);
        c.fd = -1;
        c.ciphers.reset();
        --open;
    };
    openMore();
    int done = 0;
    std::vector<epoll_event> ready(256);
    char buffer[65536];
    while (done + failed < int(channels.size()) && clock.elapsed() < 60000) {
        openMore();
        const int n = ::epoll_wait(poller, ready.data(), int(ready.size()), 1000);
        for (int r = 0; r < n; ++r) {
            FloorChannel &c = channels[ready[r].data.u64];
            if (c.stage == 0) {
                SocketInitParam *param =
                    allocInitParam(QString::fromUtf8(c.uuid), HostCmdSocket, QVariant(QVariantList()));
                const QByteArray init = c.ciphers->encryptor->encrypt(param->bytes());
                freeInitParam(param);
                if (::send(c.fd, init.constData(), size_t(init.size()), MSG_NOSIGNAL) != init.size()) {
                    ++failed;
                    end(c);
                    continue;
                }
                epoll_event event {};
                event.events = EPOLLIN;
                event.data.u64 = ready[r].data.u64;
                ::epoll_ctl(poller, EPOLL_CTL_MOD, c.fd, &event);
                c.stage = 1;
                continue;
            }
            const ssize_t got = ::recv(c.fd, buffer, sizeof buffer, 0);
            if (got <= 0) {
                ++failed;
                end(c);
                continue;
            }
            QByteArray bytes(buffer, int(got));
            if (c.stage == 1) {
                c.head += bytes;
                if (c.head.size() < kStatusReplySize)
                    continue;
                c.ciphers->decryptor->decrypt(c.head.left(kStatusReplySize));
                bytes = c.head.mid(kStatusReplySize);
                const QByteArray payload = encipher ? c.ciphers->encryptor->encrypt(kCommand) : kCommand;
                ::send(c.fd, payload.constData(), size_t(payload.size()), MSG_NOSIGNAL);
                c.stage = 2;
            }
            if (!bytes.isEmpty())
                c.reply += encipher ? c.ciphers->decryptor->decrypt(bytes) : bytes;
            if (c.reply.contains(kResultEnd)) {
                ++done;
                end(c);
            }
        }
    }
    const double msecs = double(clock.nsecsElapsed()) / 1e6;
    for (FloorChannel &c : channels) {
        if (c.fd >= 0)
            ::close(c.fd);
    }
    ::close(poller);
    return failed == 0 && done == int(channels.size()) ? msecs : -1;
}

// Milliseconds until the pool has handed every reply back, -1 on failure.
double poolMsecs(const QList<QByteArray> &uuids, quint16 port)
{
    std::atomic<int> replies { 0 };
    std::atomic<int> failures { 0 };
    std::atomic<qint64> lastNsecs { 0 };
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    for (const QByteArray &uuid : uuids) {
        sendHostCommand(uuid.constData(), "127.0.0.1", port, "reboot", false, [&](QByteArray reply) {
            if (reply != "ok\n")
                ++failures;
            lastNsecs = clock.nsecsElapsed();
            if (++replies == uuids.size())
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    }
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    return replies == uuids.size() && failures == 0 ? double(lastNsecs) / 1e6 : -1;
}
} // namespace

int main(int argc, char *argv[])
{
    const qint64 limitBefore = DescriptorLimit::softLimit();
    DescriptorLimit::raiseToHard();
    QCoreApplication app(argc, argv);
    const int phones = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int sendDelay = argc > 2 ? atoi(argv[2]) : 150;
    const int queueLimit = argc > 3 ? std::max(1, atoi(argv[3])) : 64;
    const int rounds = argc > 4 ? std::max(1, atoi(argv[4])) : 5;
    const int share = argc > 5 ? std::max(16, atoi(argv[5])) : 512;

    SimulatorData data;
    data.generate(phones, 10);
    data.account().accesstoken = QStringLiteral("bench-access");
    PhoneAgentServer agent;
    const quint16 port = startSimulatorAgents(&agent, &data, 0);
    if (port == 0) {
        std::fprintf(stderr, "bench_commands: cannot listen\n");
        return 1;
    }
    ChannelBudget &budget = ChannelBudget::instance();
    budget.measure();
    budget.setCapacity(std::min(budget.capacity() / 2, share));
    const int window = budget.capacity() - budget.capacity() / 4; // the pool's connections at most
    UserManager::getInstance()->accesstoken = data.account().accesstoken;
    gSendThroughPools = true;
    SocketServiceManager::createPool(QStringLiteral("hostCommand"), sendDelay, queueLimit);

    QList<QByteArray> uuids;
    for (const SimulatorData::Group &group : data.groups()) {
        for (const QJsonObject &phone : group.phones)
            uuids << phone.value(QStringLiteral("guestuuid")).toString().toUtf8();
    }

    std::printf("phones %d, send delay %d ms, queue limit %d\n", int(uuids.size()), sendDelay, queueLimit);
    std::printf("descriptors: soft limit %lld at start, %lld now; the pool's share %d, the floor's window %d\n",
                limitBefore, DescriptorLimit::softLimit(), budget.capacity(), window);
    std::vector<double> floors, pooled;
    bool ok = true;
    for (int round = 0; round < rounds; ++round) {
        const double floor = floorMsecs(uuids, port, data.account().accesstoken, window);
        const double pool = poolMsecs(uuids, port);
        std::printf("round %d: floor %8.1f ms   pool %8.1f ms   ratio %5.2f\n", round + 1, floor, pool,
                    floor > 0 ? pool / floor : 0.0);
        ok = ok && floor > 0 && pool > 0;
        floors.push_back(floor);
        pooled.push_back(pool);
    }
    const double floor = BenchFigures::median(floors);
    const double pool = BenchFigures::median(pooled);
    std::printf("median: floor %.1f ms, pool %.1f ms, ratio %.2f; workers %d\n", floor, pool, pool / floor,
                int(SocketServiceManager::pool(QStringLiteral("hostCommand"))->workers().size()));
    // A large farm may take proportionally longer, never more: 1.5 s at 5,000 phones, 6 s at 20,000.
    const double target = uuids.size() <= 1000 ? 600 : 0.3 * uuids.size();
    std::printf("floor per phone %.3f ms (grows with the phones only if the agent side does not scale)\n",
                floor / uuids.size());
    if (sendDelay == 150 && queueLimit == 64) {
        std::printf("target (the pool's own settings) under %.0f ms: %s\n", target, pool > 0 && pool < target ? "met" : "missed");
        // Holding no more connections than the floor, the pool keeps them as busy.
        std::printf("target within 1.2 x the floor in the same window: %s\n",
                    pool > 0 && floor > 0 && pool <= 1.2 * floor ? "met" : "missed");
    }
    std::printf("pool: at most %d connections open at once, of a share of %d\n", budget.peakConnections(),
                budget.capacity());
    const double peak = BenchFigures::peakResidentMiB();
    std::printf("peak resident memory %.0f MiB; target under 400 MiB: %s\n", peak, peak < 400 ? "met" : "missed");
    if (sendDelay == 0)
        std::printf("target (send delay 0) under 2.5 x floor: %s\n", pool > 0 && pool < 2.5 * floor ? "met" : "missed");

    // One phone on its own, after the pool's pause has run out.
    std::vector<double> single;
    for (int i = 0; i < 5; ++i) {
        QThread::msleep(ulong(std::max(0, 50 + sendDelay)) + 50);
        const double msecs = poolMsecs({uuids.at(i % uuids.size())}, port);
        ok = ok && msecs > 0;
        single.push_back(msecs);
    }
    const double one = BenchFigures::median(single);
    std::printf("one phone: reply after %.2f ms (median of 5); target under 20 ms + send delay: %s\n", one,
                one < 20 + std::max(0, sendDelay) ? "met" : "missed");
    SocketServiceManager::stopPool(QStringLiteral("hostCommand"));
    return ok ? 0 : 1;
}
