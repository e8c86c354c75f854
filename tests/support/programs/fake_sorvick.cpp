// Stands in for the camera monitor: appends its one argument (the command) as a
// line to $FAKE_SORVICK_LOG and prints $FAKE_SORVICK_REPLY, "SUCCESS" when unset.
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    const char *log = std::getenv("FAKE_SORVICK_LOG");
    if (log && argc > 1) {
        if (std::FILE *file = std::fopen(log, "a")) {
            std::fprintf(file, "%s\n", argv[1]);
            std::fclose(file);
        }
    }
    const char *reply = std::getenv("FAKE_SORVICK_REPLY");
    std::fputs(reply ? reply : "SUCCESS", stdout);
    return 0;
}
