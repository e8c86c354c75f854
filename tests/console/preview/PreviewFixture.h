/*
 * Builds a JSON config text, hands it to the one PhoneManager instance and returns the phones the
 * model then finds by uuid. Because that instance is shared by the whole process, phones stay in
 * it until clearPhones() runs, so a test pairs the two calls. The returned pointers are the
 * model's own objects and are not to be used after clearing.
 */
#pragma once

// What the preview tests share: a phone model of numbered phones "p1".."pN"
// in one group, and a way to drop it again.

#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace previewtest {

inline QString uuidOf(int n)
{
    return QStringLiteral("p%1").arg(n);
}

// Phones p1..pCount in group "1", in that order.
inline QList<ItemInfo *> loadPhones(int count)
{
    QJsonArray phones;
    for (int i = 1; i <= count; ++i) {
        phones.append(QJsonObject{{"guestuuid", uuidOf(i)},
                                  {"ip", "10.0.0.1"},
                                  {"port", "5000"},
                                  {"nametag", QStringLiteral("Phone %1").arg(i)},
                                  {"module_tag", "S9"},
                                  {"currenttime", "1700000000"},
                                  {"endtime", "1800000000"}});
    }
    const QJsonArray groups{QJsonObject{{"groupid", "1"}, {"groupname", "One"}, {"isdefault", "1"}, {"list", phones}}};
    PhoneManager *model = PhoneManager::getInstance();
    model->onReloadConfig(QString::fromUtf8(QJsonDocument(groups).toJson()), true);
    // Looked up by number, so index 0 is "p1" and index count - 1 is the last phone.
    QList<ItemInfo *> list;
    for (int i = 1; i <= count; ++i)
        list.append(model->findItem(uuidOf(i)));
    return list;
}

inline void clearPhones()
{
    // Deselecting comes first, because clear() takes away the groups this loop walks.
    for (GroupInfo *group : PhoneManager::getInstance()->groupList()) {
        for (ItemInfo *phone : group->phones)
            phone->setSelected(false, false);
    }
    PhoneManager::getInstance()->clear();
    // Deferred deletes normally wait for the event loop; sending them here, for all receivers,
    // finishes them before the next test loads phones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace previewtest
