// hangup_client PATH REQUEST [UNTIL]: connects to the local socket at PATH,
// writes REQUEST ("{pid}" in it becomes this process's id), reads until UNTIL
// has come (or the server hangs up, or 10 s pass), hangs up and prints
// "hung up <what was read>", then lives on until its standard input closes:
// a local program that used a server once and stays.
#include "../UnixSocketFiles.h"

#include <chrono>
#include <cstdio>
#include <string>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: hangup_client PATH REQUEST [UNTIL]\n");
        return 2;
    }
    std::string request = argv[2];
    const std::string pid = std::to_string(::getpid());
    for (size_t at = request.find("{pid}"); at != std::string::npos; at = request.find("{pid}", at))
        request.replace(at, 5, pid);
    const std::string until = argc > 3 ? argv[3] : std::string();

    const int fd = connectUnixSocket(QFile::decodeName(argv[1]));
    if (fd < 0) {
        std::printf("no connection\n");
        return 1;
    }
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) {
        std::printf("not sent\n");
        return 1;
    }
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!until.empty() && answer.find(until) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        pollfd wanted {fd, POLLIN, 0};
        if (left <= 0 || ::poll(&wanted, 1, int(left)) <= 0)
            break;
        char chunk[4096];
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0)
            break;
        answer.append(chunk, size_t(got));
    }
    ::close(fd);
    std::printf("hung up %s\n", answer.c_str());
    std::fflush(stdout);
    char byte;
    while (::read(0, &byte, 1) > 0) {
    }
    return 0;
}
