#pragma once

#include <QJsonValue>
#include <QString>

// One identity slot of the phone: 0 the one in use, 1 to 20 earlier ones.
class ProfileRecord
{
public:
    enum State { NoAnswer = -1, Missing = 0, Present = 1 };

    explicit ProfileRecord(int slot)
        : m_slot(slot)
    {
    }

    // Takes the slot's member "config_<slot>" of the phone's answer: present,
    // its three values are copied (a value that is no text reads as empty);
    // missing, the values stay as they were.
    void readFrom(const QJsonObject &answer);

    QString m_androidId;
    QString m_displayName;
    QString m_imei;
    int m_slot;
    int m_state = NoAnswer;
};
