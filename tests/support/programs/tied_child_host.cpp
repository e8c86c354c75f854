// tied_child_host PROGRAM: starts PROGRAM as a child that ends with this
// process (ProcessLauncher's endsWithThisProcess), from a thread that ends
// right after; prints "child <pid>" once that thread has ended, then runs
// until it is killed.
#include "platform/ChildProcess.h"
#include "platform/ProcessLauncher.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <thread>

#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    std::unique_ptr<ChildProcess> child;
    std::thread([&child, argv] {
        ProcessLauncher::Options options;
        options.captureOutput = false;
        options.endsWithThisProcess = true;
        child = ProcessLauncher::instance().start({ QString::fromLocal8Bit(argv[1]) }, options);
    }).join();
    if (!child)
        return 1;
    std::printf("child %lld\n", static_cast<long long>(child->processId()));
    std::fflush(stdout);
    for (;;)
        ::pause();
}
