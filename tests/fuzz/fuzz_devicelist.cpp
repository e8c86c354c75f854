// The device list's reader beside the reference read through Qt's JSON
// classes: whatever it takes, Qt takes with the same records. The same bytes
// as a whole service reply: its code and lists as Qt reads them.
#include "FuzzSupport.h"
#include "QtDeviceListReader.h"

#include "phone_model/DeviceListReply.h"
#include "phone_model/DeviceListSnapshot.h"
#include "web_api/WebApiReply.h"

namespace {
// Compares one way only: a body the reader refuses ends the check, even if Qt could parse it. For
// an accepted body, the code and both lists must agree with Qt's reading.
void checkReply(const QByteArray &body)
{
    const std::shared_ptr<const DeviceListReply> reply = DeviceListReply::read(body);
    if (!reply)
        return;
    const WebApiReply qt = WebApiReply::parse(body);
    // The code's value is compared only when Qt finds one; otherwise it is enough that both sides
    // report none.
    if (reply->isObject != qt.isObject() || reply->hasRc != qt.hasRc() || (qt.hasRc() && reply->rc != qt.rc()))
        FuzzSupport::fail("the reply's code differs from Qt's");
    const QJsonValue guests = qt.dataObject().value(QLatin1String("guest_list"));
    if (reply->hasList != guests.isArray())
        FuzzSupport::fail("the reply's list is found where Qt finds none, or the other way round");
    DeviceListSnapshot reference;
    // When guest_list is no array, toArray() gives an empty one, so the reference is read from an
    // empty list and the reply must then hold no records either.
    if (!QtDeviceListReader::read(QString::fromUtf8(QJsonDocument(guests.toArray()).toJson()), &reference)
        || QtDeviceListReader::describe(reply->list) != QtDeviceListReader::describe(reference))
        FuzzSupport::fail("the reply's records differ from Qt's");
    const QJsonValue modules = qt.dataObject().value(QLatin1String("module_list"));
    // The module text must be null exactly when Qt finds no array, so equal truth values here mean
    // a mismatch. Arrays are compared after parsing, which leaves spacing out of it.
    if (reply->modules.isNull() == modules.isArray()
        || (modules.isArray() && QJsonDocument::fromJson(reply->modules.toUtf8()).array() != modules.toArray()))
        FuzzSupport::fail("the reply's module list differs from Qt's");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    checkReply(bytes);
    const QString text = QString::fromUtf8(bytes);
    DeviceListSnapshot list;
    if (!list.read(text)) {
        // A refusal has to leave the snapshot as empty as a new one, its text null and not merely
        // empty.
        if (!list.groups.empty() || !list.phones.empty() || !list.storage.empty() || !list.text.isNull())
            FuzzSupport::fail("a refused list left records behind");
        return 0;
    }
    DeviceListSnapshot reference;
    if (!QtDeviceListReader::read(text, &reference))
        FuzzSupport::fail("a list Qt refuses was taken");
    // Both snapshots are turned into descriptions, so one comparison covers the records.
    if (QtDeviceListReader::describe(list) != QtDeviceListReader::describe(reference))
        FuzzSupport::fail("records differ from Qt's");
    return 0;
}
