// idle_clients PATH COUNT: opens up to COUNT connections to the local socket
// at PATH and says nothing on any (the server may close some at once: they
// count all the same), prints "opened <n>", then holds them until its
// standard input closes.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: idle_clients PATH COUNT\n");
        return 2;
    }
    const int count = std::atoi(argv[2]);
    // Room for every connection, whatever the session gave.
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < rlim_t(count) + 64) {
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? rlim_t(count) + 64 : std::min(limit.rlim_max, rlim_t(count) + 64);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, argv[1], sizeof(address.sun_path) - 1);
    std::vector<int> open;
    // A full backlog refuses at once instead of blocking: the client tries
    // again a little later, for a few seconds at most.
    int waits = 0;
    while (int(open.size()) < count && waits < 1000) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            break;
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0) {
            open.push_back(fd);
            continue;
        }
        const int error = errno;
        ::close(fd);
        if (error != EAGAIN)
            break;
        ++waits;
        ::usleep(5000);
    }
    std::printf("opened %zu\n", open.size());
    std::fflush(stdout);
    char byte;
    while (::read(0, &byte, 1) > 0) {
    }
    for (const int fd : open)
        ::close(fd);
    return 0;
}
