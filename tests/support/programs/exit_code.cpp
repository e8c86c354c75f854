// exit_code CODE [OUT [ERR]]: writes OUT to standard output and ERR to
// standard error (\n and \0 understood), then exits with CODE.
#include <cstdio>
#include <cstdlib>
#include <string>

static std::string unescape(const char *text)
{
    std::string bytes;
    for (const char *p = text; *p; ++p) {
        if (p[0] == '\\' && p[1] == 'n') {
            bytes += '\n';
            ++p;
        } else if (p[0] == '\\' && p[1] == '0') {
            bytes += '\0';
            ++p;
        } else {
            bytes += *p;
        }
    }
    return bytes;
}

int main(int argc, char **argv)
{
    if (argc > 2) {
        const std::string out = unescape(argv[2]);
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
    }
    if (argc > 3) {
        const std::string err = unescape(argv[3]);
        std::fwrite(err.data(), 1, err.size(), stderr);
        std::fflush(stderr);
    }
    return argc > 1 ? std::atoi(argv[1]) : 0;
}
