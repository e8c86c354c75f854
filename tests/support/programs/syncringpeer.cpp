// Attaches to an input-sync ring from a second process, prints its header and,
// when given a text, writes it into the ring.
//   syncringpeer <leader id> [text]
// Prints: "running=<0|1> leader=<hex of 8 bytes> offset=<write offset>"
#include "channels/SharedCyclicInputSyncBuffer.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    SharedCyclicInputSyncBuffer ring;
    if (!ring.open(QString::fromLocal8Bit(argv[1])))
        return 1;
    std::printf("running=%d leader=%s offset=%u\n", ring.isRunning() ? 1 : 0,
                ring.leaderId().toHex().constData(), ring.writeOffset());
    if (argc > 2) {
        const QByteArray text(argv[2]);
        if (ring.write(text) != text.size())
            return 1;
    }
    std::fflush(stdout);
    return 0;
}
