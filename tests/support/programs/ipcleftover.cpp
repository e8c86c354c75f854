// Makes a named shared memory segment and ends without letting go of it, as a
// killed program does: its files and System V objects stay behind. Given a
// step of the making (SegmentRecord::MakingStep), it is killed right after
// that step instead; every step it reaches is printed first, as
// "<step> <id of the object made, or -1>".
//   ipcleftover <key> [step]
#include "platform/PrivateSharedMemory.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {
int killedAfter = 0;

void reportStep(SegmentRecord::MakingStep step, int id)
{
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%d %d\n", int(step), id);
    if (length > 0 && ::write(STDOUT_FILENO, line, size_t(length)) < 0)
        std::_Exit(3);
    if (int(step) == killedAfter)
        std::raise(SIGKILL);
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    if (argc > 2) {
        killedAfter = std::atoi(argv[2]);
        PrivateSharedMemory::setMakingStepHook(reportStep);
    }
    auto *memory = new PrivateSharedMemory(QString::fromLocal8Bit(argv[1]));
    if (!memory->create(4096))
        return 1;
    std::puts("made");
    std::fflush(stdout);
    std::_Exit(0);
}
