// Makes a named shared memory segment and ends without letting go of it, as a
// killed program does: its files and System V objects stay behind.
//   ipcleftover <key>
#include "platform/PrivateSharedMemory.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    auto *memory = new PrivateSharedMemory(QString::fromLocal8Bit(argv[1]));
    if (!memory->create(4096))
        return 1;
    std::puts("made");
    std::fflush(stdout);
    std::_Exit(0);
}
