// What the kernel's /proc files say, as the port table (net/tcp, net/tcp6)
// and the process table (<pid>/status) read them.
#include "FuzzSupport.h"

#include "platform/LinuxProcessTable.h"
#include "platform/LinuxTcpPortTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const QVector<quint16> ports = LinuxTcpPortTable::parseTable(bytes);
    // The heading is no row: at most one port per line after it.
    if (ports.size() > bytes.count('\n') + 1)
        FuzzSupport::fail("more ports than rows");
    uint uid = 0;
    if (LinuxProcessTable::statusUid(bytes, &uid) && !bytes.contains("Uid:"))
        FuzzSupport::fail("a user read from a status without a Uid line");
    return 0;
}
