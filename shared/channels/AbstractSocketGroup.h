#pragma once

#include "devod_global.h"

#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

class AbstractSocketItem;

// A receive thread for up to 64 channels: waits until one of their sockets
// has data and runs a receive pass for each such channel. Used only by
// AbstractSocketItemManager.
class DEVOD_EXPORT AbstractSocketGroup : public QThread
{
    Q_OBJECT
public:
    explicit AbstractSocketGroup(QObject *parent = nullptr);

    bool add(AbstractSocketItem *item);
    bool remove(AbstractSocketItem *item);
    bool contains(AbstractSocketItem *item);
    void stop();

    int count();
    // Loop rounds so far; tells a test whether an idle group is asleep.
    quint64 rounds() const { return m_rounds; }

    // Removes the channel now, without waiting for the end of a round, and
    // waits for a pass that is running on it.
    void dropNow(AbstractSocketItem *item);

    static constexpr int Capacity = 64;

protected:
    void run() override;

private:
    void dropPending();

    QList<AbstractSocketItem *> m_channels;
    QList<AbstractSocketItem *> m_pending;
    std::atomic<bool> m_running { false };
    int m_capacity = Capacity;
    QMutex m_listMutex;
    QMutex m_removalMutex;
    QWaitCondition m_wake;
    std::atomic<quint64> m_rounds { 0 };
};
