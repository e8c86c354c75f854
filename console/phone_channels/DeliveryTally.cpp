/*
 * Sorts replies into delivered and failed; once complete, as it is from the start for zero phones,
 * it ignores further ones.
 */
#include "phone_channels/DeliveryTally.h"

#include "phone_channels/CommandSending.h"

DeliveryTally::DeliveryTally(int phones)
    : m_phones(phones)
{
}

bool DeliveryTally::count(const QByteArray &reply)
{
    if (complete())
        return false;
    if (isDeliveryFailure(reply))
        ++m_failed;
    else
        ++m_delivered;
    return complete();
}
