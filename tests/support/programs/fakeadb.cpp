// Stands in for adb in the ADB tests; started through a link named "adb" in
// the test's application folder. Appends its argument vector to adb.log in
// that folder (one line per run, arguments percent-encoded and separated by
// blanks) and, after the server option "-L SOCKET" where given, answers like
// adb would:
//   get-state     contents of adb-state-<port> or adb-state, else "device"
//   start-server  contents of adb-start-server, else "* daemon started successfully"
//   shell CMD     "shell <port>: CMD"; "sleep MS" waits first, "gate" waits
//                 (30 s at most) until a file named gate exists; "flood"
//                 prints 90000 bytes and then waits 20 s to be ended
//   connect HOST  contents of adb-connect-<port> or adb-connect, else
//                 "connected to HOST"; the exit code is the number in
//                 adb-connect-exit-<port> or adb-connect-exit, else 0
//   disconnect    waits (30 s at most) while a file named hold-disconnect
//                 exists
//   nodaemon server  serves the socket "-L localfilesystem:PATH" named (a
//                 quarter of an hour at most) until a client asks it to end
//   kill-server   asks the server at that socket to end, as adb does
// While a file named hang exists, every run hangs instead, as adb does when
// its server's start hangs: it starts a second process (adb's server, not yet
// gone its own way) that keeps its output, appends both process ids to
// hang-pids, and both wait (30 s at most) while the file exists.
// Each run also appends its $TMPDIR and $ANDROID_ADB_LOG_PATH, percent-encoded,
// as one line to adb.env.
// Plain C++ only, so that it starts quickly even when many run at once.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
std::string g_dir;

bool readFile(const std::string &name, std::string &content)
{
    std::ifstream in(g_dir + "/" + name, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    content = s.str();
    return true;
}

std::string fileOr(const std::string &name, const std::string &fallback)
{
    std::string content;
    return readFile(name, content) ? content : fallback;
}

void append(const std::string &name, const std::string &line)
{
    // One append per line keeps the lines of parallel runs whole.
    const int fd = ::open((g_dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
        const ssize_t written = ::write(fd, line.data(), line.size());
        (void)written;
        ::close(fd);
    }
}

bool exists(const std::string &name)
{
    std::string ignored;
    return readFile(name, ignored);
}

void say(const std::string &text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

std::string portOf(const std::string &endpoint)
{
    const auto colon = endpoint.rfind(':');
    return colon == std::string::npos ? std::string() : endpoint.substr(colon + 1);
}

std::string percentEncoded(const std::string &text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
// The path of "-L localfilesystem:PATH"; empty when the run named none.
std::string serverPath(const std::vector<std::string> &all)
{
    const std::string kind = "localfilesystem:";
    if (all.size() < 2 || all[0] != "-L" || all[1].rfind(kind, 0) != 0)
        return std::string();
    return all[1].substr(kind.size());
}

bool socketAddress(const std::string &path, sockaddr_un *address)
{
    if (path.empty() || path.size() >= sizeof(address->sun_path))
        return false;
    *address = sockaddr_un {};
    address->sun_family = AF_UNIX;
    path.copy(address->sun_path, path.size());
    return true;
}

// adb's server as its clients meet it: a request is four hex digits of
// length and the text; "host:kill" is answered "OKAY" and ends the server.
int serve(const std::string &path)
{
    sockaddr_un address {};
    if (!socketAddress(path, &address))
        return 1;
    ::unlink(path.c_str());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(listener, 16) != 0)
        return 1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(15);
    while (std::chrono::steady_clock::now() < end) {
        pollfd waiting { listener, POLLIN, 0 };
        if (::poll(&waiting, 1, 1000) <= 0)
            continue;
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        std::string request;
        char buffer[256];
        pollfd readable { client, POLLIN, 0 };
        while (request.size() < 13 && ::poll(&readable, 1, 1000) > 0) {
            const ssize_t got = ::read(client, buffer, sizeof buffer);
            if (got <= 0)
                break;
            request.append(buffer, size_t(got));
        }
        const bool kill = request == "0009host:kill";
        if (kill && ::write(client, "OKAY", 4) != 4) {
        }
        ::close(client);
        if (kill)
            return 0;
    }
    return 0;
}

int askToEnd(const std::string &path)
{
    sockaddr_un address {};
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || !socketAddress(path, &address)
        || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return 0;
    char reply[4];
    if (::write(fd, "0009host:kill", 13) == 13 && ::read(fd, reply, sizeof reply) < 0) {
    }
    ::close(fd);
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    const std::string self = argv[0];
    const auto slash = self.rfind('/');
    g_dir = slash == std::string::npos ? "." : self.substr(0, slash);
    const std::vector<std::string> all(argv + 1, argv + argc);

    std::string line;
    for (size_t i = 0; i < all.size(); ++i)
        line += (i ? " " : "") + percentEncoded(all[i]);
    line += '\n';
    append("adb.log", line);
    const char *temp = std::getenv("TMPDIR");
    const char *log = std::getenv("ANDROID_ADB_LOG_PATH");
    append("adb.env", percentEncoded(temp ? temp : "") + " " + percentEncoded(log ? log : "") + "\n");

    if (exists("hang")) {
        const pid_t server = ::fork();
        append("hang-pids", std::to_string(::getpid()) + "\n");
        for (int i = 0; i < 1500 && exists("hang"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return server == 0 ? 0 : 1;
    }

    const bool namesServer = all.size() >= 2 && all[0] == "-L";
    const std::vector<std::string> args(all.begin() + (namesServer ? 2 : 0), all.end());
    if (args.size() == 2 && args[0] == "nodaemon" && args[1] == "server")
        return serve(serverPath(all));
    if (args.size() == 1 && args[0] == "kill-server")
        return askToEnd(serverPath(all));
    if (args.size() == 3 && args[0] == "-s" && args[2] == "get-state") {
        say(fileOr("adb-state-" + portOf(args[1]), fileOr("adb-state", "device\n")));
        return 0;
    }
    if (args.size() == 2 && args[0] == "connect") {
        const std::string port = portOf(args[1]);
        say(fileOr("adb-connect-" + port, fileOr("adb-connect", "connected to " + args[1] + "\n")));
        return std::atoi(fileOr("adb-connect-exit-" + port, fileOr("adb-connect-exit", "0")).c_str());
    }
    if (args.size() == 1 && args[0] == "start-server") {
        say(fileOr("adb-start-server", "* daemon started successfully\n"));
        return 0;
    }
    if (args.size() == 4 && args[0] == "-s" && args[2] == "shell") {
        const std::string &command = args[3];
        if (command.rfind("sleep ", 0) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stol(command.substr(6))));
        for (int i = 0; command == "gate" && i < 1500; ++i) {
            std::string ignored;
            if (readFile("gate", ignored))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (command == "flood") {
            say(std::string(90000, 'x'));
            std::this_thread::sleep_for(std::chrono::seconds(20));
            return 0;
        }
        say("shell " + portOf(args[1]) + ": " + command);
        return 0;
    }
    for (int i = 0; args.size() == 2 && args[0] == "disconnect" && i < 1500; ++i) {
        std::string ignored;
        if (!readFile("hold-disconnect", ignored))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (args.size() == 2 && (args[0] == "connect" || args[0] == "disconnect")) {
        say(args[0] + "ed " + args[1] + "\n");
        return 0;
    }
    std::fputs("fake adb: unknown arguments\n", stderr);
    return 1;
}
