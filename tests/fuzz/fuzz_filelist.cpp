// The cloud file list a phone sends: name###size###seconds lines.
#include "FuzzSupport.h"

#include "phone_model/FileManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<CloudFileInfo> files = FileManager::parseFileList(FuzzSupport::bytes(data, size));
    for (const CloudFileInfo &file : files) {
        if (file.time.isValid() && file.time.date().year() > 9999)
            FuzzSupport::fail("a file time past year 9999");
    }
    return 0;
}
