/*
 * Collects the names of lent phones for a message. namesAmong looks each id up with findItem and
 * so belongs on the model's thread.
 */
#include "phone_model/LentPhones.h"

#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"

namespace LentPhones {

QString phoneName(const ItemInfo &phone)
{
    return phone.nametag.isEmpty() ? phone.guestuuid : phone.nametag;
}

QStringList namesAmong(const QStringList &uuids)
{
    QStringList names;
    QStringList seen;
    const PhoneManager *model = PhoneManager::getInstance();
    for (const QString &uuid : uuids) {
        if (seen.contains(uuid))
            continue;
        // Repeats are recognised by id, so two different phones that share a name are both listed.
        seen << uuid;
        const ItemInfo *phone = model->findItem(uuid);
        if (phone && phone->isLentToAccount())
            names << phoneName(*phone);
    }
    return names;
}

QString joined(const QStringList &names)
{
    return names.join(QStringLiteral(", "));
}

} // namespace LentPhones
