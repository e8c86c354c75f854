#include "phone_model/DeviceListSnapshot.h"

#include "phone_model/ItemInfo.h"
#include "phone_model/ServiceJson.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace {
void readAddress(PhoneServerFields *phone, const QJsonObject &object)
{
    using namespace ServiceJson;
    phone->guestuuid = text(object, "guestuuid");
    phone->ip = text(object, "ip");
    phone->port = toInt(object, "port");
    const QStringList wan = text(object, "wan_ip").split(QLatin1Char(';'));
    phone->wan_ip[0] = wan.at(0);
    phone->wan_ip[1] = wan.size() > 1 ? wan.at(1) : wan.at(0);
    phone->wan_ip[2] = wan.size() > 2 ? wan.at(2) : wan.at(0);
    phone->wan_port = toInt(object, "wan_port");
}

void readFields(PhoneServerFields *phone, const QJsonObject &object)
{
    using namespace ServiceJson;
    readAddress(phone, object);
    phone->signal_ip = text(object, "signal_ip");
    phone->signal_port = toInt(object, "signal_port");
    phone->stun = text(object, "stun");
    phone->nametag = text(object, "nametag");
    phone->module = text(object, "module");
    phone->module_name = text(object, "module_name");
    phone->module_tag = text(object, "module_tag");
    phone->endtime = toInt64(object, "endtime");
    phone->currenttime = toInt64(object, "currenttime");
    phone->guest_storage_destroy_time = toInt64(object, "guest_storage_destroy_time");
    phone->feature = toInt(object, "feature");
    phone->auth = toInt(object, "auth");
    phone->status = toInt(object, "status");
    const qint64 authExpire = toInt64(object, "auth_expire_time");
    if (authExpire > 0) {
        phone->endtime = authExpire;
        phone->guest_storage_destroy_time = authExpire;
    }
    const int assistance = toInt(object, "assistance");
    phone->askAssistance = assistance == 1;
    phone->inAssistance = assistance == 2 ? 1 : 0;
    phone->noclick = toInt(object, "noclick") != 0;
}
} // namespace

void DeviceListSnapshot::Phone::applyAddressTo(ItemInfo *phone) const
{
    phone->guestuuid = fields.guestuuid;
    phone->ip = fields.ip;
    phone->port = fields.port;
    for (int i = 0; i < 3; ++i)
        phone->wan_ip[i] = fields.wan_ip[i];
    phone->wan_port = fields.wan_port;
}

void DeviceListSnapshot::Phone::applyTo(ItemInfo *phone) const
{
    static_cast<PhoneServerFields &>(*phone) = fields;
    if (phone->currenttime == 0)
        phone->currenttime = QDateTime::currentMSecsSinceEpoch() / 1000;
    phone->runningScript.clear();
    phone->previewFailures = 0;
    phone->badgeNumber = -1;
}

bool DeviceListSnapshot::read(const QString &listText, const DeviceListSnapshot *previous)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(listText.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return false;
    text = listText;
    const QJsonArray elements = document.array();
    for (const QJsonValue &element : elements) {
        const QJsonObject groupObject = element.toObject();
        const QString groupid = ServiceJson::text(groupObject, "groupid");
        const QJsonArray list = groupObject.value(QLatin1String("list")).toArray();
        if (groupid == QLatin1String("-1")) {
            for (const QJsonValue &value : list) {
                Phone phone;
                readAddress(&phone.fields, value.toObject());
                storage.push_back(std::move(phone));
            }
            continue;
        }
        Group group;
        group.groupid = groupid;
        group.groupname = ServiceJson::text(groupObject, "groupname");
        group.isdefault = ServiceJson::toInt(groupObject, "isdefault") == 1;
        group.phones.reserve(list.size());
        const int groupIndex = int(groups.size());
        for (const QJsonValue &value : list) {
            Phone phone;
            phone.object = value.toObject();
            const QString uuid = ServiceJson::text(phone.object, "guestuuid");
            const int before = previous ? previous->first.value(uuid, -1) : -1;
            if (before >= 0 && previous->phones.at(size_t(before)).object == phone.object) {
                phone.fields = previous->phones.at(size_t(before)).fields;
            } else {
                readFields(&phone.fields, phone.object);
            }
            phone.group = groupIndex;
            const int index = int(phones.size());
            if (!first.contains(phone.fields.guestuuid))
                first.insert(phone.fields.guestuuid, index);
            group.phones.append(index);
            phones.push_back(std::move(phone));
        }
        groups.push_back(std::move(group));
    }
    return true;
}
