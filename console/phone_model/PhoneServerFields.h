#pragma once

#include <QString>

// What the service's device list says about one phone: the fields a refresh
// writes into the phone's record.
struct PhoneServerFields
{
    QString guestuuid;
    QString ip;
    QString wan_ip[3];
    int port = 0;
    int wan_port = 0;
    QString signal_ip;
    int signal_port = 0;
    QString stun;
    QString nametag;
    QString module;
    QString module_name;
    QString module_tag;
    qint64 endtime = 0;
    qint64 currenttime = 0;
    qint64 guest_storage_destroy_time = 0;
    int feature = 0;
    int auth = 0;
    int status = 0;
    int inAssistance = 0;
    bool askAssistance = false;
    bool noclick = false;
};
