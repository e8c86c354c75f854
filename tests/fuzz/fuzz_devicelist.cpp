// The device list's reader beside the reference read through Qt's JSON
// classes: whatever it takes, Qt takes with the same records.
#include "FuzzSupport.h"
#include "QtDeviceListReader.h"

#include "phone_model/DeviceListSnapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    DeviceListSnapshot list;
    if (!list.read(text)) {
        if (!list.groups.empty() || !list.phones.empty() || !list.storage.empty() || !list.text.isNull())
            FuzzSupport::fail("a refused list left records behind");
        return 0;
    }
    DeviceListSnapshot reference;
    if (!QtDeviceListReader::read(text, &reference))
        FuzzSupport::fail("a list Qt refuses was taken");
    if (QtDeviceListReader::describe(list) != QtDeviceListReader::describe(reference))
        FuzzSupport::fail("records differ from Qt's");
    return 0;
}
