#pragma once

#include <QString>

class ItemInfo;

// What a speed test needs of a phone, copied on the GUI thread so that the
// test's thread never touches the phone record: carrier 0 is the phone's ip and
// port, carriers 1 to 3 its three wan addresses with the wan port.
struct CarrierTarget
{
    QString uuid;
    QString hosts[4];
    int ports[4] = {0, 0, 0, 0};

    static CarrierTarget of(const ItemInfo &phone);
    QString host(int carrier) const;
    int port(int carrier) const;
};
