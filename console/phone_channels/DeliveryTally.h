#pragma once

#include <QByteArray>

// The answers to one command sent to many phones: how many phones took it
// and how many it never reached (a failure text of the senders instead of a
// reply). Lives on the thread the answers are handed to.
class DeliveryTally
{
public:
    explicit DeliveryTally(int phones);

    // One phone's answer; true when it was the last one the tally waited for.
    bool count(const QByteArray &reply);

    int phones() const { return m_phones; }
    int delivered() const { return m_delivered; }
    int failed() const { return m_failed; }
    bool complete() const { return m_delivered + m_failed >= m_phones; }

private:
    int m_phones = 0;
    int m_delivered = 0;
    int m_failed = 0;
};
