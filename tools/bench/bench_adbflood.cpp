// The user's own adb exchanges through a console ADB relay port, without and
// with another user's flood beside them: the other user (a real one, as root
// makes it: tests/support OtherUserFlood) holds many idle loopback
// connections of its own, which grow the kernel's TCP table, and knocks on
// the relay port over and over. Each figure is printed beside the floor
// measured in the same run without the flood, with the table's size; then
// the first exchange right after the flood ends, and a block after it.
//
// Two exchanges, as adb makes them with the simulated phone's ADB:
//   fresh connection: connect, CNXN handshake, "shell:getprop ro.serialno",
//     its answer, close (the relay accepts, asks the owner, opens a channel);
//   open transport: the same shell command on a connection that stays open
//     (the relay's thread only carries bytes).
// And the user's connects alone, many in a row: how long connect() takes (a
// SYN that found the listen queue full is sent again after a second) and
// how long until the relay serves the connection (accepted, its owner
// asked, its relay made), as p50, p99 and p99.9; and the free-port step,
// the enable of a new phone, beside the TCP tables' size.
//
// Usage: bench_adbflood [idle connections (9000)] [knocks a second, 0 = as
//        fast as they are turned away (30)] [fresh exchanges (40)]
//        [open-transport exchanges (400)] [knocks under way at once (1)]
//        [the user's connects (1000)]; 0 exchanges of a kind: none of it
// Root only for the flood; without it only the floor is printed.
#include "agent/SimulatedAdbDevice.h"

#include "BenchFigures.h"
#include "BenchRelayPhone.h"
#include "LiveProcesses.h"
#include "LoopbackConnect.h"
#include "OtherUserClient.h"

#include "adb/AdbManager.h"
#include "platform/LoopbackPeerOwner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
using Message = SimulatedAdbDevice::Message;

const char kPhone[] = "benchF001";
const char kToken[] = "bench-token";
constexpr int kStepMsecs = 10000;

int connectLoopback(quint16 port)
{
    const int fd = connectOnLoopback(port);
    if (fd >= 0) {
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return fd;
}

// adb's side of one connection to the relay, blocking with deadlines.
class AdbHost
{
public:
    explicit AdbHost(quint16 port)
        : m_fd(connectLoopback(port))
    {
    }
    ~AdbHost()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    AdbHost(const AdbHost &) = delete;
    AdbHost &operator=(const AdbHost &) = delete;

    bool isOpen() const { return m_fd >= 0; }

    bool send(const Message &message)
    {
        const QByteArray bytes = SimulatedAdbDevice::encode(message);
        for (int sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += int(n);
        }
        return true;
    }

    bool receive(Message *message)
    {
        QElapsedTimer clock;
        clock.start();
        while (!SimulatedAdbDevice::decode(m_input, message)) {
            const qint64 left = kStepMsecs - clock.elapsed();
            pollfd readable { m_fd, POLLIN, 0 };
            if (left <= 0 || ::poll(&readable, 1, int(left)) <= 0)
                return false;
            char buffer[16 * 1024];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            m_input.append(buffer, int(n));
        }
        return true;
    }

    bool handshake()
    {
        Message reply;
        return send({ SimulatedAdbDevice::kConnect, SimulatedAdbDevice::kVersion, SimulatedAdbDevice::kMaxPayload,
                      "host::features=shell_v2,cmd" })
            && receive(&reply) && reply.command == SimulatedAdbDevice::kConnect;
    }

    // "shell:getprop ro.serialno" on a new stream: its output, or empty.
    QByteArray getSerial()
    {
        const quint32 local = ++m_nextLocal;
        if (!send({ SimulatedAdbDevice::kOpen, local, 0, QByteArray("shell:getprop ro.serialno", 26) }))
            return QByteArray();
        QByteArray output;
        quint32 remote = 0;
        for (;;) {
            Message message;
            if (!receive(&message) || message.arg1 != local)
                return QByteArray();
            if (message.command == SimulatedAdbDevice::kOkay) {
                remote = message.arg0;
            } else if (message.command == SimulatedAdbDevice::kWrite) {
                output += message.data;
                if (!send({ SimulatedAdbDevice::kOkay, local, message.arg0, QByteArray() }))
                    return QByteArray();
            } else if (message.command == SimulatedAdbDevice::kClose) {
                send({ SimulatedAdbDevice::kClose, local, remote, QByteArray() });
                return output.trimmed();
            } else {
                return QByteArray();
            }
        }
    }

private:
    int m_fd = -1;
    quint32 m_nextLocal = 0;
    QByteArray m_input;
};

// One exchange on a fresh connection, in ms; -1 when it failed.
double freshExchange(quint16 port)
{
    QElapsedTimer clock;
    clock.start();
    AdbHost host(port);
    if (!host.isOpen() || !host.handshake() || host.getSerial() != kPhone)
        return -1;
    return clock.nsecsElapsed() / 1e6;
}

struct Block
{
    std::vector<double> fresh; // ms
    std::vector<double> transport; // ms
    std::vector<double> connect; // ms until connect() returned
    std::vector<double> served; // ms until the relay served it
    std::vector<double> portStep; // ms for a new phone's port
    int failures = 0;
    double relayCpu = 0; // share of one core
    double processCpu = 0;
    double seconds = 0;
};

// Relays the manager has made so far: one per connection it served.
std::atomic<int> g_relaysMade { 0 };

// The user's connects, one after the other, each closed once served.
void measureConnects(quint16 port, int count, Block *block)
{
    for (int i = 0; i < count; ++i) {
        const int before = g_relaysMade;
        QElapsedTimer clock;
        clock.start();
        const int fd = connectLoopback(port);
        const double connected = clock.nsecsElapsed() / 1e6;
        while (fd >= 0 && g_relaysMade == before && clock.elapsed() < kStepMsecs)
            QThread::usleep(20);
        const double served = clock.nsecsElapsed() / 1e6;
        if (fd < 0 || g_relaysMade == before) {
            ++block->failures;
        } else {
            block->connect.push_back(connected);
            block->served.push_back(served);
        }
        if (fd >= 0)
            ::close(fd);
    }
}

// A new phone's port, found and opened on the relay's thread (and closed
// again), in ms as that thread spends them.
void measurePortSteps(AdbManager *relay, int count, Block *block)
{
    for (int i = 0; i < count; ++i) {
        const QString uuid = QStringLiteral("benchPort%1").arg(i);
        double ms = 0;
        int port = 0;
        QMetaObject::invokeMethod(
            relay,
            [relay, uuid, &ms, &port] {
                QElapsedTimer clock;
                clock.start();
                port = relay->onEnableSingleAdb(uuid);
                ms = clock.nsecsElapsed() / 1e6;
                relay->onDisableSingleAdb(uuid);
            },
            Qt::BlockingQueuedConnection);
        if (port > 0)
            block->portStep.push_back(ms);
        else
            ++block->failures;
    }
}

qint64 threadCpuNs(long tid)
{
    // utime is the 12th field after the command's name, stime the 13th.
    const QList<QByteArray> fields = procStatFields(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (fields.size() < 13)
        return 0;
    const qint64 ticks = fields.at(11).toLongLong() + fields.at(12).toLongLong();
    return ticks * (1000000000 / ::sysconf(_SC_CLK_TCK));
}

qint64 processCpuNs()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000000
        + (qint64(usage.ru_utime.tv_usec) + usage.ru_stime.tv_usec) * 1000;
}

// Fresh exchanges and open-transport ones in turns, so both see the same
// moments of the machine.
Block measure(quint16 port, int freshCount, int transportCount, long relayTid)
{
    Block block;
    const qint64 relayStart = threadCpuNs(relayTid);
    const qint64 processStart = processCpuNs();
    QElapsedTimer wall;
    wall.start();
    std::unique_ptr<AdbHost> kept;
    if (transportCount > 0) {
        kept = std::make_unique<AdbHost>(port);
        if (!kept->isOpen() || !kept->handshake()) {
            block.failures = freshCount + transportCount;
            return block;
        }
    }
    const int perFresh = std::max(1, transportCount / std::max(1, freshCount));
    int transportDone = 0;
    for (int i = 0; i < freshCount || transportDone < transportCount; ++i) {
        if (i < freshCount) {
            const double ms = freshExchange(port);
            if (ms < 0)
                ++block.failures;
            else
                block.fresh.push_back(ms);
        }
        for (int j = 0; j < perFresh && transportDone < transportCount; ++j, ++transportDone) {
            QElapsedTimer clock;
            clock.start();
            if (kept->getSerial() != kPhone)
                ++block.failures;
            else
                block.transport.push_back(clock.nsecsElapsed() / 1e6);
        }
    }
    const double seconds = wall.nsecsElapsed() / 1e9;
    block.seconds = seconds;
    block.relayCpu = (threadCpuNs(relayTid) - relayStart) / 1e9 / seconds;
    block.processCpu = (processCpuNs() - processStart) / 1e9 / seconds;
    return block;
}

// Rows of the kernel's TCP tables (IPv4 and IPv6), and how long reading them
// whole took: what the former owner lookup read for every connection.
struct Table
{
    qint64 rows = 0;
    double readMs = 0;
};

Table tcpTable()
{
    Table table;
    QElapsedTimer clock;
    clock.start();
    for (const char *path : { "/proc/net/tcp", "/proc/net/tcp6" }) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            continue;
        QByteArray piece(1 << 20, Qt::Uninitialized);
        for (;;) {
            const qint64 got = file.read(piece.data(), piece.size());
            if (got <= 0)
                break;
            table.rows += piece.left(int(got)).count('\n');
        }
        --table.rows; // the heading
    }
    table.readMs = clock.nsecsElapsed() / 1e6;
    return table;
}

// The owner lookup of one connection of ours, median µs over 200.
double lookupMicros()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size);
    const int client = connectLoopback(ntohs(address.sin_port));
    const int served = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    std::vector<double> samples;
    for (int i = 0; i < 200 && served >= 0; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (LoopbackPeerOwner::peerOwner(served) != qint64(::geteuid()))
            return -1;
        samples.push_back(clock.nsecsElapsed() / 1e3);
    }
    ::close(served);
    ::close(client);
    ::close(listener);
    return BenchFigures::median(samples);
}

void printFigures(const char *name, const std::vector<double> &values, const std::vector<double> &floor)
{
    if (values.empty() && floor.empty())
        return;
    const double p50 = BenchFigures::median(values);
    const double p90 = BenchFigures::percentile(values, 0.9);
    const double floor50 = BenchFigures::median(floor);
    const double floor90 = BenchFigures::percentile(floor, 0.9);
    std::printf("  %-18s median %8.3f ms (%.2f x floor %.3f), p90 %8.3f ms (%.2f x floor %.3f), n=%zu\n", name, p50,
                floor50 > 0 ? p50 / floor50 : 0, floor50, p90, floor90 > 0 ? p90 / floor90 : 0, floor90, values.size());
}

// p50, p99 and p99.9 beside the floor's, and how many took a second or more.
void printTail(const char *name, const std::vector<double> &values, const std::vector<double> &floor)
{
    if (values.empty())
        return;
    auto ratio = [](double value, double base) { return base > 0 ? value / base : 0; };
    const double p50 = BenchFigures::median(values);
    const double p99 = BenchFigures::percentile(values, 0.99);
    const double p999 = BenchFigures::percentile(values, 0.999);
    const double floor50 = BenchFigures::median(floor);
    const double floor99 = BenchFigures::percentile(floor, 0.99);
    const double floor999 = BenchFigures::percentile(floor, 0.999);
    long retried = 0;
    for (double value : values)
        retried += value >= 900 ? 1 : 0;
    std::printf("  %-18s p50 %8.3f ms (%.2f x %.3f), p99 %8.3f ms (%.2f x %.3f), p99.9 %8.3f ms (%.2f x %.3f), "
                "max %.3f ms, %ld of %zu over 900 ms\n",
                name, p50, ratio(p50, floor50), floor50, p99, ratio(p99, floor99), floor99, p999,
                ratio(p999, floor999), floor999, BenchFigures::percentile(values, 1.0), retried, values.size());
}

void printBlock(const char *title, const Block &block, const Block &floor, const Table &table)
{
    std::printf("%s: %lld rows in the TCP tables; %d failed; relay thread %.1f %% of a core, process %.1f %% (%.1f s)\n",
                title, table.rows, block.failures, block.relayCpu * 100, block.processCpu * 100, block.seconds);
    printFigures("fresh connection", block.fresh, floor.fresh);
    printFigures("open transport", block.transport, floor.transport);
    printTail("connect()", block.connect, floor.connect);
    printTail("connect to served", block.served, floor.served);
    if (!block.portStep.empty())
        printFigures("new phone's port", block.portStep, floor.portStep);
}

bool withinTwice(const Block &block, const Block &floor)
{
    return block.failures == 0 && block.fresh.size() == floor.fresh.size()
        && block.transport.size() == floor.transport.size()
        && BenchFigures::median(block.fresh) <= 2 * BenchFigures::median(floor.fresh)
        && BenchFigures::median(block.transport) <= 2 * BenchFigures::median(floor.transport);
}

// A tail of the user's connects: p99 and p99.9 within 2 x the floor's.
bool tailWithinTwice(const std::vector<double> &values, const std::vector<double> &floor)
{
    return !values.empty() && values.size() == floor.size()
        && BenchFigures::percentile(values, 0.99) <= 2 * BenchFigures::percentile(floor, 0.99)
        && BenchFigures::percentile(values, 0.999) <= 2 * BenchFigures::percentile(floor, 0.999);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int idle = argc > 1 ? std::max(0, std::atoi(argv[1])) : 9000;
    const int perSecond = argc > 2 ? std::max(0, std::atoi(argv[2])) : 30;
    const int freshCount = argc > 3 ? std::max(0, std::atoi(argv[3])) : 40;
    const int transportCount = argc > 4 ? std::max(0, std::atoi(argv[4])) : 400;
    const int inFlight = argc > 5 ? std::max(1, std::atoi(argv[5])) : 1;
    const int connectCount = argc > 6 ? std::max(0, std::atoi(argv[6])) : 1000;
    constexpr int kPortSteps = 20;

    BenchRelayPhone phone(kPhone, kToken);
    AdbManager *relay = phone.relay();
    const int relayPort = phone.relayPort();
    if (relayPort == 0) {
        std::fprintf(stderr, "bench_adbflood: no agent or no relay port\n");
        return 1;
    }
    const quint16 port = quint16(relayPort);
    relay->setRelaySetup([](AdbThread *) { ++g_relaysMade; });
    long relayTid = 0;
    QMetaObject::invokeMethod(
        relay, [] { return long(::syscall(SYS_gettid)); }, Qt::BlockingQueuedConnection, &relayTid);

    BenchFigures::printLoad(0);
    std::printf("adb exchanges through relay port %u: %d on fresh connections, %d on an open transport per block; "
                "%d connects alone; %d new phones' ports\n",
                unsigned(port), freshCount, transportCount, connectCount, kPortSteps);
    // Warm: the first channels and lookups pay for their first use.
    for (int i = 0; i < 3; ++i)
        freshExchange(port);

    const Table quietTable = tcpTable();
    const double quietLookup = lookupMicros();
    Block floor = measure(port, freshCount, transportCount, relayTid);
    measureConnects(port, connectCount, &floor);
    measurePortSteps(relay, kPortSteps, &floor);
    printBlock("floor, no flood", floor, floor, quietTable);
    std::printf("  owner lookup of one connection %.1f us; reading the whole tables (the former lookup) %.2f ms\n",
                quietLookup, quietTable.readMs);

    if (!OtherUserClient::canRun()) {
        std::printf("not root: there is no other user to flood with; the flood is skipped\n");
        return floor.failures == 0 ? 0 : 1;
    }
    OtherUserFlood flood;
    QElapsedTimer setup;
    setup.start();
    // It stops by itself after 10 minutes at most.
    if (!flood.start(port, "host:version", idle, perSecond, 600, inFlight) || !flood.waitUntilFlooding(300000)) {
        std::fprintf(stderr, "bench_adbflood: the other user's flood did not start\n");
        return 1;
    }
    std::printf("another user (uid %u) holds %d idle loopback connections (made in %.1f s) and knocks %s, "
                "%d under way at once\n",
                unsigned(OtherUserClient::kUser), idle, setup.nsecsElapsed() / 1e9,
                perSecond > 0 ? qPrintable(QStringLiteral("%1 times a second").arg(perSecond))
                              : "as fast as it is turned away",
                inFlight);
    const Table floodTable = tcpTable();
    const double floodLookup = lookupMicros();
    QElapsedTimer floodClock;
    floodClock.start();
    Block flooded = measure(port, freshCount, transportCount, relayTid);
    measureConnects(port, connectCount, &flooded);
    measurePortSteps(relay, kPortSteps, &flooded);
    const double floodSeconds = floodClock.nsecsElapsed() / 1e9;
    const Table afterTable = tcpTable();
    printBlock("under the flood", flooded, floor, afterTable);
    std::printf("  owner lookup of one connection %.1f us (%.2f x); reading the whole tables %.2f ms (%lld rows)\n",
                floodLookup, quietLookup > 0 ? floodLookup / quietLookup : 0, floodTable.readMs, floodTable.rows);

    OtherUserFlood::Figures figures;
    const bool stopped = flood.stop(60000, &figures);
    // Served again at once.
    const double firstAfter = freshExchange(port);
    std::printf("the flood: %lld knocks (%.0f a second), %lld closed unserved, %lld bytes received, %lld failed "
                "connects%s\n",
                figures.connects, floodSeconds > 0 ? figures.connects / floodSeconds : 0, figures.closedUnserved,
                figures.bytesReceived, figures.failures, stopped ? "" : " (its figures were lost)");
    if (floor.fresh.empty())
        std::printf("first exchange right after the flood ended: %.3f ms\n", firstAfter);
    else
        std::printf("first exchange right after the flood ended: %.3f ms (floor median %.3f ms)\n", firstAfter,
                    BenchFigures::median(floor.fresh));
    Block after = measure(port, freshCount, transportCount, relayTid);
    measureConnects(port, connectCount, &after);
    printBlock("after the flood", after, floor, tcpTable());

    const bool met = withinTwice(flooded, floor);
    const bool connectMet = tailWithinTwice(flooded.connect, floor.connect);
    const bool servedMet = tailWithinTwice(flooded.served, floor.served);
    const bool nothingThrough = stopped && figures.bytesReceived == 0 && figures.closedUnserved == figures.connects;
    std::printf("target: under the flood within 2 x the floor (medians): %s; the user's connect() p99 and p99.9 "
                "within 2 x the floor: %s (until served: %s); the other user got no byte: %s; served after the "
                "flood: %s\n",
                met ? "met" : "missed", connectMet ? "met" : "missed", servedMet ? "met" : "missed",
                nothingThrough ? "yes" : "NO", firstAfter >= 0 ? "yes" : "NO");
    phone.closeRelay();
    return nothingThrough && firstAfter >= 0 && after.failures == 0 ? 0 : 1;
}
