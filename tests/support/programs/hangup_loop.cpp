// hangup_loop PATH: connects to the local socket at PATH and hangs up at once,
// without a byte, again and again, until its standard input closes (60 s at
// most); prints "looping" after the first connection. Each connection is
// made and closed before the next, as a script's loop would.
#include "../UnixSocketFiles.h"

#include <chrono>
#include <cstdio>

#include <poll.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: hangup_loop PATH\n");
        return 2;
    }
    const QString path = QFile::decodeName(argv[1]);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool told = false;
    for (long round = 0; std::chrono::steady_clock::now() < end; ++round) {
        const int fd = connectUnixSocket(path);
        if (fd >= 0)
            ::close(fd);
        if (fd >= 0 && !told) {
            std::printf("looping\n");
            std::fflush(stdout);
            told = true;
        }
        if (round % 64 == 0) {
            pollfd input { 0, POLLIN, 0 };
            char byte;
            if (::poll(&input, 1, 0) > 0 && ::read(0, &byte, 1) <= 0)
                return 0;
        }
    }
    return 0;
}
