/*
 * Provides the measuring tools of the benchmarks: clocks, percentiles, peak memory, an artificial
 * CPU load, and baselines for a loopback round trip and for plain encryption. CpuLoad keeps its
 * threads spinning from construction to destruction, so it has to stay in scope for as long as the
 * load is wanted. takeLoadOption() supplies a worker count from the command line, and printLoad()
 * reports such a count beside the system's own load average.
 */
#include "BenchFigures.h"

#include "channels/ChannelProtocol.h"
#include "util/Encryptor.h"

#include <QElapsedTimer>

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <sys/resource.h>

namespace BenchFigures {

CpuLoad::CpuLoad(int workers)
{
    for (int i = 0; i < workers; ++i) {
        m_workers.emplace_back([this, i] {
            quint64 x = quint64(i) + 1;
            while (!m_stop.load(std::memory_order_relaxed)) {
                // The stop flag is read once per 4096 steps, so the time goes into arithmetic and
                // not into the atomic.
                for (int k = 0; k < 4096; ++k)
                    x = x * 6364136223846793005ull + 1442695040888963407ull;
            }
            // Adding the result to a shared atomic gives the loop a visible effect, so the
            // compiler cannot drop the work.
            static std::atomic<quint64> sink{0};
            sink += x;
        });
    }
}

CpuLoad::~CpuLoad()
{
    // Has to come before the joins, as the workers end only when they see it.
    m_stop = true;
    for (std::thread &worker : m_workers)
        worker.join();
}

// Takes the option and its value out of argv, so a later parser does not meet them: "prog --load 4
// x" returns 4 and leaves "prog x" with argc 2. A "--load" without a value stays in place and
// gives 0, as do negative or non-numeric values.
int takeLoadOption(int *argc, char **argv)
{
    for (int i = 1; i + 1 < *argc; ++i) {
        if (std::strcmp(argv[i], "--load") != 0)
            continue;
        const int workers = std::max(0, std::atoi(argv[i + 1]));
        // Runs up to and including the old argv[argc], so the null pointer that ends the list
        // moves along too.
        for (int j = i; j + 2 <= *argc; ++j)
            argv[j] = argv[j + 2];
        *argc -= 2;
        return workers;
    }
    return 0;
}

void printLoad(int workers)
{
    QFile file(QStringLiteral("/proc/loadavg"));
    // Printed as -1 when the file cannot be opened.
    double average = -1;
    if (file.open(QIODevice::ReadOnly))
        average = file.readAll().split(' ').value(0).toDouble();
    std::printf("load: %d busy workers, 1-minute average %.1f, %u cores\n", workers, average,
                std::thread::hardware_concurrency());
}

// The starting point of this clock is arbitrary, so only the difference between two calls means
// anything.
qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double peakResidentMiB()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}


// Picks the nearest sample and does not interpolate; p runs from 0 to 1. With ten values and p =
// 0.9 the index is 0.9 * 9 + 0.5 = 8.6, cut to 8, the ninth smallest. The vector is a copy because
// sorting reorders it.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

// For an even count this is the upper of the two middle values: with four, 0.5 * 3 + 0.5 gives
// index 2.
double median(const std::vector<double> &values)
{
    return percentile(values, 0.5);
}

std::vector<double> loopbackRoundTrips(int count)
{
    std::vector<double> micros;
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in address is still 0, so bind() picks a free one and getsockname() writes it back
    // for connect() below. On failure the caller gets an empty list.
    if (server < 0 || ::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(server, 1) != 0 || ::getsockname(server, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        if (server >= 0)
            ::close(server);
        return micros;
    }
    std::thread echo([server] {
        const int peer = ::accept(server, nullptr, nullptr);
        char buffer[64];
        ssize_t got;
        while (peer >= 0 && (got = ::recv(peer, buffer, sizeof buffer, 0)) > 0)
            ::send(peer, buffer, size_t(got), 0);
        if (peer >= 0)
            ::close(peer);
    });
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    // Without TCP_NODELAY the kernel may hold small writes back, and the delay would be measured
    // as round-trip time.
    const int one = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        const char line[] = "KBDPR:30:1\n";
        char back[sizeof line];
        for (int i = 0; i < count; ++i) {
            QElapsedTimer clock;
            clock.start();
            ::send(client, line, sizeof line - 1, 0);
            size_t have = 0;
            // TCP may deliver the eleven echoed bytes in several pieces, so the clock is read only
            // after the last one.
            while (have < sizeof line - 1) {
                const ssize_t got = ::recv(client, back + have, sizeof line - 1 - have, 0);
                if (got <= 0)
                    break;
                have += size_t(got);
            }
            micros.push_back(double(clock.nsecsElapsed()) / 1000.0);
        }
    }
    ::close(client);
    // The client is closed first: that makes recv() in the echo thread return 0 and lets the
    // thread finish.
    echo.join();
    ::close(server);
    return micros;
}

// In MiB per second: 2 MiB in 500000000 ns gives 4. A time of zero or less gives 0 and avoids the
// division.
double rate(qint64 bytes, qint64 nsecs)
{
    return nsecs > 0 ? double(bytes) / double(MiB) / (double(nsecs) / 1e9) : 0;
}

QByteArray pattern(int size)
{
    QByteArray block(size, Qt::Uninitialized);
    // A fixed start value makes the block the same on each run. It must not be 0, as shifts and
    // XOR would then yield only zeros.
    quint32 x = 2463534242u;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        block[i] = char(x);
    }
    return block;
}

// Encrypts whole blocks until total is reached, so a total of 10 with blocks of 4 takes three
// rounds. The rate counts the bytes that come out, and block must not be empty or the loop would
// not advance.
double cipherRate(qint64 total, const QByteArray &block)
{
    Encryptor cipher(ChannelProtocol::CipherMethod, "bench-token");
    QElapsedTimer clock;
    clock.start();
    qint64 sink = 0;
    for (qint64 done = 0; done < total; done += block.size())
        sink += cipher.encrypt(block).size();
    return rate(sink, clock.nsecsElapsed());
}

} // namespace BenchFigures
