// Calls exitApp with the code given as its argument. Anything it prints shows
// that an exit handler or a destructor ran, which exitApp must not allow.
#include "util/SharedHelpers.h"

#include <cstdio>
#include <cstdlib>

namespace {
struct Noisy
{
    ~Noisy() { std::fputs("destructor ran\n", stdout); std::fflush(stdout); }
} noisy;

void handler()
{
    std::fputs("exit handler ran\n", stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    std::atexit(handler);
    exitApp(argc > 1 ? static_cast<unsigned int>(std::strtoul(argv[1], nullptr, 10)) : 0u);
}
