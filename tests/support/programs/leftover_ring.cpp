// Makes a microphone ring under the given project word and its own process
// id, prints the id and ends without letting the segment go, as a window that
// is killed does.
//   leftover_ring <project word>
#include "platform/PrivateSharedMemory.h"
#include "platform/rtc/MicrophoneRing.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    PrivateSharedMemory ring(MicrophoneRing::key(argv[1], QCoreApplication::applicationPid()));
    if (!ring.create(MicrophoneRing::kSegmentBytes))
        return 1;
    std::printf("%lld\n", QCoreApplication::applicationPid());
    std::fflush(stdout);
    std::_Exit(0);
}
