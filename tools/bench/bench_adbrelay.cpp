// Sends data (64 MiB by default) each way at once through a console ADB relay
// port to the simulated phone's ADB echo, and prints the rate beside raw
// loopback (an echo on a plain socket) and the single-core rate of the
// channel cipher measured in the same run. Usage: bench_adbrelay [MiB]
// With --serve SECONDS it only keeps a relay port to the simulated phone open
// that long, for a desktop adb to try (adb connect 127.0.0.1:<port>).
#include "BenchFigures.h"
#include "BenchRelayPhone.h"


#include <QCoreApplication>
#include <QTimer>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using BenchFigures::MiB;

namespace {
const char kPhone[] = "benchA001";
const char kToken[] = "bench-token";

int connectLoopback(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// A plain echo on a loopback socket: what the machine manages without a relay.
class RawEcho
{
public:
    RawEcho()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, 1);
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            char buffer[64 * 1024];
            for (;;) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                for (ssize_t sent = 0; sent < n;) {
                    const ssize_t w = ::send(fd, buffer + sent, size_t(n - sent), MSG_NOSIGNAL);
                    if (w <= 0)
                        break;
                    sent += w;
                }
            }
            ::close(fd);
        });
    }
    ~RawEcho()
    {
        m_thread.join();
        ::close(m_listener);
    }
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
};

// Writes total bytes of block, repeated, to an echo at port while reading the
// echo back; MB/s each way, or -1 when the bytes came back wrong or stalled.
double echoRate(quint16 port, qint64 total, const QByteArray &block)
{
    const int fd = connectLoopback(port);
    if (fd < 0)
        return -1;
    QElapsedTimer clock;
    clock.start();
    std::thread writer([fd, total, &block] {
        for (qint64 done = 0; done < total;) {
            const int offset = int(done % block.size());
            const qint64 size = std::min<qint64>(block.size() - offset, total - done);
            const ssize_t n = ::send(fd, block.constData() + offset, size_t(size), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            done += n;
        }
    });
    bool intact = true;
    qint64 got = 0;
    char buffer[64 * 1024];
    while (got < total) {
        pollfd p {fd, POLLIN, 0};
        if (::poll(&p, 1, 30000) <= 0)
            break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i)
            intact = intact && buffer[i] == block.at(int((got + i) % block.size()));
        got += n;
    }
    const qint64 elapsed = clock.nsecsElapsed();
    ::shutdown(fd, SHUT_RDWR);
    writer.join();
    ::close(fd);
    return intact && got == total ? BenchFigures::rate(total, elapsed) : -1;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool serve = argc > 2 && std::strcmp(argv[1], "--serve") == 0;
    const qint64 total = (argc > 1 && !serve ? std::max(1, std::atoi(argv[1])) : 64) * MiB;
    const QByteArray block = BenchFigures::pattern(int(MiB));

    BenchRelayPhone phone(kPhone, kToken);
    const int relayPort = phone.relayPort();
    if (relayPort == 0) {
        std::fprintf(stderr, "bench_adbrelay: no agent or no relay port\n");
        return 1;
    }

    if (serve) {
        std::printf("relay port %d to the simulated phone %s\n", relayPort, kPhone);
        std::fflush(stdout);
        QTimer::singleShot(std::atoi(argv[2]) * 1000, &app, &QCoreApplication::quit);
        app.exec();
        return 0;
    }

    double raw;
    {
        RawEcho echo;
        raw = echoRate(echo.port(), total, block);
    }
    const double relayed = echoRate(quint16(relayPort), total, block);
    const double cipher = BenchFigures::cipherRate(total, block);

    std::printf("%lld MiB each way at once, echoed\n", total / MiB);
    std::printf("%-40s %9.1f MB/s each way\n", "raw loopback", raw);
    std::printf("%-40s %9.1f MB/s each way  (%s)\n", "through the ADB relay", relayed,
                relayed < 0 ? "failed" : relayed >= 20 ? "target 20 met" : "below the target of 20");
    std::printf("%-40s %9.1f MB/s\n", "aes-128-cfb, one core", cipher);
    phone.closeRelay();
    return relayed < 0 ? 1 : 0;
}
