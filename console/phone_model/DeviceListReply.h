#pragma once

#include "phone_model/DeviceListSnapshot.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The service's reply with the account's phones, read in one parse of its
// bytes: its code, the phone list and the module list. A large farm's reply
// is megabytes, so the phone list never goes through Qt's JSON classes.
class DeviceListReply
{
public:
    // Null when the body is no JSON document. A body the same as last's is not
    // parsed again: last itself comes back.
    static std::shared_ptr<const DeviceListReply> read(const QByteArray &body,
                                                       const std::shared_ptr<const DeviceListReply> &last = {});

    QByteArray body;
    // The body was a JSON object.
    bool isObject = false;
    // rc was a number without a fraction that fits an int.
    bool hasRc = false;
    int rc = 0;
    // data.guest_list was an array; else the list stays empty.
    bool hasList = false;
    DeviceListSnapshot list;
    // data.module_list as JSON text; null when it was no array.
    QString modules;
};
