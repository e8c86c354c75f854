// A web API reply and, from it, the device list merged into the phone model:
// the same list twice keeps the model as it was after the first.
#include "FuzzSupport.h"

#include "phone_model/PhoneManager.h"
#include "web_api/WebApiReply.h"

#include <QJsonArray>
#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::ensureApplication();
    const QByteArray body = FuzzSupport::bytes(data, size);
    const WebApiReply reply = WebApiReply::parse(body);
    if (reply.isSuccess() && (!reply.isObject() || reply.rc() != 0))
        FuzzSupport::fail("a success without an object and rc 0");

    // The device list comes as the reply's data; a bare array is fed too.
    PhoneManager *model = PhoneManager::getInstance();
    const QString list = reply.data().isArray()
        ? QString::fromUtf8(QJsonDocument(reply.data().toArray()).toJson(QJsonDocument::Compact))
        : QString::fromUtf8(body);
    model->onReloadConfig(list, true);
    const QString first = model->onGetDeviceInfos();
    const int count = model->phoneCount();
    model->onReloadConfig(list, false);
    if (model->onGetDeviceInfos() != first || model->phoneCount() != count)
        FuzzSupport::fail("merging the same list again changed the model");
    model->clear();
    return 0;
}
