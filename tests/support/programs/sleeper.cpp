// sleeper [MSECS [CODE]]: prints "ready", closes its output, then sleeps
// MSECS (until killed when absent or negative) and exits with CODE.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <unistd.h>

int main(int argc, char **argv)
{
    std::printf("ready\n");
    std::fflush(stdout);
    // A reader waiting for the end of the output can go on to wait for the exit.
    close(STDOUT_FILENO);
    close(STDERR_FILENO);
    const long msecs = argc > 1 ? std::atol(argv[1]) : -1;
    if (msecs < 0) {
        for (;;)
            pause();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(msecs));
    return argc > 2 ? std::atoi(argv[2]) : 0;
}
