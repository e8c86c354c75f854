/*
 * Copies a phone's addresses into plain arrays indexed by carrier and reads them back with a range
 * check.
 */
#include "carrier/CarrierTarget.h"

#include "phone_model/ItemInfo.h"

CarrierTarget CarrierTarget::of(const ItemInfo &phone)
{
    CarrierTarget target;
    target.uuid = phone.guestuuid;
    target.hosts[0] = phone.ip;
    target.ports[0] = phone.port;
    for (int carrier = 1; carrier < 4; ++carrier) {
        // wan_ip starts at 0, so carrier 1 takes wan_ip[0] and carrier 3 takes wan_ip[2].
        target.hosts[carrier] = phone.wan_ip[carrier - 1];
        target.ports[carrier] = phone.wan_port;
    }
    return target;
}

QString CarrierTarget::host(int carrier) const
{
    return carrier >= 0 && carrier < 4 ? hosts[carrier] : QString();
}

int CarrierTarget::port(int carrier) const
{
    return carrier >= 0 && carrier < 4 ? ports[carrier] : 0;
}
