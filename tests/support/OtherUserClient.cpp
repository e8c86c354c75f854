#include "OtherUserClient.h"

#include <QElapsedTimer>
#include <QTest>

#include <cerrno>

#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
enum OtherUserClientExit {
    kOtherUserExitClosed = 0,
    kOtherUserExitStillOpen = 1,
    kOtherUserExitNoConnection = 2,
    kOtherUserExitNoUser = 3
};

[[noreturn]] void runOtherUserClient(quint16 port, const QByteArray &request, int readMsecs, int output)
{
    const uid_t user = OtherUserClient::kUser;
    if (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0
        || ::setresuid(user, user, user) != 0)
        ::_exit(kOtherUserExitNoUser);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0)
        ::_exit(kOtherUserExitNoConnection);
    timeval limit {};
    limit.tv_sec = readMsecs / 1000;
    limit.tv_usec = (readMsecs % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    if (!request.isEmpty() && ::write(fd, request.constData(), size_t(request.size())) < 0)
        ::_exit(kOtherUserExitClosed);
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got > 0) {
            if (::write(output, buffer, size_t(got)) != got)
                ::_exit(kOtherUserExitNoConnection);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        ::_exit(got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? kOtherUserExitStillOpen
                                                                     : kOtherUserExitClosed);
    }
}
} // namespace

OtherUserClient::~OtherUserClient()
{
    if (m_child > 0) {
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
    }
    if (m_output >= 0)
        ::close(m_output);
}

bool OtherUserClient::canRun()
{
    return ::geteuid() == 0;
}

bool OtherUserClient::start(quint16 port, const QByteArray &request, int readMsecs)
{
    int pipeFds[2];
    if (m_child > 0 || ::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0)
        runOtherUserClient(port, request, readMsecs, pipeFds[1]);
    ::close(pipeFds[1]);
    if (child < 0) {
        ::close(pipeFds[0]);
        return false;
    }
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    m_child = child;
    m_output = pipeFds[0];
    return true;
}

OtherUserClient::Outcome OtherUserClient::waitForEnd(int msecs)
{
    if (m_child <= 0)
        return Outcome::NotEnded;
    auto drain = [this] {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(m_output, buffer, sizeof(buffer))) > 0)
            m_received.append(buffer, int(got));
    };
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(m_child, &status, WNOHANG)) == 0 && clock.elapsed() < msecs) {
        drain();
        QTest::qWait(10);
    }
    if (done == 0) {
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
    }
    m_child = -1;
    drain();
    if (done == 0 || !WIFEXITED(status))
        return Outcome::NotEnded;
    switch (WEXITSTATUS(status)) {
    case kOtherUserExitClosed:
        return Outcome::Closed;
    case kOtherUserExitStillOpen:
        return Outcome::StillOpen;
    case kOtherUserExitNoUser:
        return Outcome::NoOtherUser;
    default:
        return Outcome::NoConnection;
    }
}
