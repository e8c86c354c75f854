/*
 * Fills one identity slot from the phone's JSON answer and records in m_state whether the slot was
 * there.
 */
#include "toolbar/ProfileRecord.h"

#include <QJsonObject>

void ProfileRecord::readFrom(const QJsonObject &answer)
{
    // Slot 3 reads "config_3". An absent key gives an undefined value, which fails the object test
    // just as null or a string does.
    const QJsonValue member = answer.value(QStringLiteral("config_%1").arg(m_slot));
    if (!member.isObject()) {
        m_state = Missing;
        return;
    }
    const QJsonObject identity = member.toObject();
    m_displayName = identity.value(QStringLiteral("display_name")).toString();
    m_imei = identity.value(QStringLiteral("imei")).toString();
    m_androidId = identity.value(QStringLiteral("android_id")).toString();
    m_state = Present;
}
