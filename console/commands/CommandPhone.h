#pragma once

#include "phone_model/PackageInfo.h"

#include <QString>

// A phone as a command-line verb needs it, copied from the phone model on the
// model's thread, so that the verb and its reply callbacks never hold a
// record the model may drop.
struct CommandPhone
{
    QString uuid; // empty: the model holds no such phone
    QString nametag;
    QString ip;
    int port = 0;
    int status = 0;
    int feature = 0;
    int deviceType = -1;
    QString module;
    PackageInfo package;

    bool isFound() const { return !uuid.isEmpty(); }
    bool isAbnormal() const { return status != 0; }
    bool isExpired() const { return status == 3; }
};
