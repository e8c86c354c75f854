// What the kernel's /proc files say, as the process table (<pid>/status)
// reads them.
#include "FuzzSupport.h"

#include "platform/LinuxProcessTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    uint uid = 0;
    if (LinuxProcessTable::statusUid(bytes, &uid) && !bytes.contains("Uid:"))
        FuzzSupport::fail("a user read from a status without a Uid line");
    return 0;
}
