/*
 * Fills a DeviceListSnapshot from JSON text and writes snapshots out as plain text. read() walks
 * the groups: entries of group "-1" go to the storage list through readAddress(), those of other
 * groups to the phone list through readFields(). Groups and phones refer to each other by their
 * positions in the snapshot's lists, so the order of appending matters. The describe() functions
 * turn these records and positions into lines.
 */
#pragma once

// For console tests (they link the console core): header only. The device list
// read through Qt's JSON classes, as the console read it before it moved to a
// faster parser: the reference the faster road must agree with.

#include "phone_model/DeviceListSnapshot.h"
#include "phone_model/ServiceJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace QtDeviceListReader {

// For a storage phone this is all that is read; its other fields keep their initial values.
inline void readAddress(PhoneServerFields *phone, const QJsonObject &object)
{
    using namespace ServiceJson;
    phone->guestuuid = text(object, "guestuuid");
    phone->ip = text(object, "ip");
    phone->port = toInt(object, "port");
    // Up to three addresses, separated by semicolons; a missing one is replaced by the first.
    // "a;b" gives a, b, a. Splitting an empty text still yields one empty piece, so at(0) is
    // valid.
    const QStringList wan = text(object, "wan_ip").split(QLatin1Char(';'));
    phone->wan_ip[0] = wan.at(0);
    phone->wan_ip[1] = wan.size() > 1 ? wan.at(1) : wan.at(0);
    phone->wan_ip[2] = wan.size() > 2 ? wan.at(2) : wan.at(0);
    phone->wan_port = toInt(object, "wan_port");
}

inline void readFields(PhoneServerFields *phone, const QJsonObject &object)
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
    // Has to come after both times were read, since a positive value replaces them. With endtime
    // 100, destroy time 200 and auth_expire_time 150, both become 150; with 0 they stay 100 and
    // 200.
    const qint64 authExpire = toInt64(object, "auth_expire_time");
    if (authExpire > 0) {
        phone->endtime = authExpire;
        phone->guest_storage_destroy_time = authExpire;
    }
    // One number feeds two fields: 1 means asking, 2 means in assistance, and any other value
    // clears both.
    const int assistance = toInt(object, "assistance");
    phone->askAssistance = assistance == 1;
    phone->inAssistance = assistance == 2 ? 1 : 0;
    phone->noclick = toInt(object, "noclick") != 0;
}

inline bool read(const QString &listText, DeviceListSnapshot *list)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(listText.toUtf8(), &error);
    // On a parse error the list is left untouched.
    if (error.error != QJsonParseError::NoError)
        return false;
    list->text = listText;
    // Records are appended to what the list already holds; nothing is cleared here. Valid JSON
    // whose root is no array yields no records and still returns true.
    for (const QJsonValue &element : document.array()) {
        const QJsonObject groupObject = element.toObject();
        const QString groupid = ServiceJson::text(groupObject, "groupid");
        const QJsonArray entries = groupObject.value(QLatin1String("list")).toArray();
        // This group is not added to groups, so it takes up no group index.
        if (groupid == QLatin1String("-1")) {
            for (const QJsonValue &value : entries) {
                DeviceListSnapshot::Phone phone;
                readAddress(&phone.fields, value.toObject());
                list->storage.push_back(std::move(phone));
            }
            continue;
        }
        DeviceListSnapshot::Group group;
        group.groupid = groupid;
        group.groupname = ServiceJson::text(groupObject, "groupname");
        group.isdefault = ServiceJson::toInt(groupObject, "isdefault") == 1;
        // The position this group will have once it is pushed after the loop. It holds because
        // nothing else is pushed to groups in between.
        const int groupIndex = int(list->groups.size());
        for (const QJsonValue &value : entries) {
            DeviceListSnapshot::Phone phone;
            readFields(&phone.fields, value.toObject());
            phone.group = groupIndex;
            const int index = int(list->phones.size());
            // A phone listed in several groups gets a record in each, but first keeps the earliest
            // one: with the same guestuuid at indexes 0 and 3, it stays 0.
            if (!list->first.contains(phone.fields.guestuuid))
                list->first.insert(phone.fields.guestuuid, index);
            group.phones.append(index);
            list->phones.push_back(std::move(phone));
        }
        list->groups.push_back(std::move(group));
    }
    return true;
}

// A field that is not listed here cannot show up as a difference, so a field added to readFields()
// belongs here too.
inline QString describe(const PhoneServerFields &f)
{
    QStringList parts{f.guestuuid, f.ip, f.wan_ip[0], f.wan_ip[1], f.wan_ip[2], QString::number(f.port),
                      QString::number(f.wan_port), f.signal_ip, QString::number(f.signal_port), f.stun,
                      f.nametag, f.module, f.module_name, f.module_tag, QString::number(f.endtime),
                      QString::number(f.currenttime), QString::number(f.guest_storage_destroy_time),
                      QString::number(f.feature), QString::number(f.auth), QString::number(f.status),
                      QString::number(f.inAssistance), QString::number(f.askAssistance),
                      QString::number(f.noclick)};
    return parts.join(QLatin1Char('|'));
}

// Every record of a read list, one a line, to compare two reads.
inline QString describe(const DeviceListSnapshot &list)
{
    QStringList lines;
    // Phones appear as their indexes, so a changed order shows up as well as a changed record.
    for (const DeviceListSnapshot::Group &group : list.groups) {
        QStringList indexes;
        for (const int index : group.phones)
            indexes.append(QString::number(index));
        lines.append(QStringLiteral("group %1|%2|%3|%4")
                         .arg(group.groupid, group.groupname)
                         .arg(group.isdefault)
                         .arg(indexes.join(QLatin1Char(','))));
    }
    for (const DeviceListSnapshot::Phone &phone : list.phones)
        lines.append(QStringLiteral("phone %1 %2").arg(phone.group).arg(describe(phone.fields)));
    for (const DeviceListSnapshot::Phone &phone : list.storage)
        lines.append(QStringLiteral("storage %1").arg(describe(phone.fields)));
    QStringList firsts;
    for (auto it = list.first.cbegin(); it != list.first.cend(); ++it)
        firsts.append(QStringLiteral("%1=%2").arg(it.key()).arg(it.value()));
    // Sorted so that the line does not depend on the order in which the container is walked.
    firsts.sort();
    lines.append(QStringLiteral("first ") + firsts.join(QLatin1Char(',')));
    return lines.join(QLatin1Char('\n'));
}

} // namespace QtDeviceListReader
