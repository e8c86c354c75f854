#pragma once

// For console tests (they link the console core): header only, so the support
// library itself does not need the console.

#include "phone_model/PhoneManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPair>
#include <QString>
#include <QVector>

// Loads the phone list: one default group "One" whose phones (uuid, port)
// listen on 127.0.0.1.
inline void loadLocalPhones(const QVector<QPair<QString, quint16>> &phones)
{
    QJsonArray list;
    for (const auto &phone : phones) {
        list.append(QJsonObject { { "guestuuid", phone.first },
                                  { "ip", "127.0.0.1" },
                                  { "port", QString::number(phone.second) } });
    }
    const QJsonArray groups { QJsonObject {
        { "groupid", "1" }, { "groupname", "One" }, { "isdefault", "1" }, { "list", list } } };
    PhoneManager::getInstance()->onReloadConfig(QString::fromUtf8(QJsonDocument(groups).toJson()), true);
}
