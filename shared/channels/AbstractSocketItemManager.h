#pragma once

#include "devod_global.h"

#include <QList>
#include <QMutex>
#include <QObject>

#include <atomic>

class AbstractSocketItem;
class AbstractSocketGroup;

// The process-wide choice of how channels receive, and the group threads of
// the shared way: mode 0 gives each channel its own loop on the global thread
// pool; any other mode puts it in a group thread of up to 64 channels.
class DEVOD_EXPORT AbstractSocketItemManager : public QObject
{
    Q_OBJECT
public:
    static AbstractSocketItemManager *get();
    static AbstractSocketItemManager *m_instance;

    // Affects only channels made afterwards.
    void init(int mode);
    int receiveMode() const { return m_receiveMode; }

    void addSocket(AbstractSocketItem *item);
    // Queues the channel's removal from the group that holds it.
    void removeSocket(AbstractSocketItem *item);
    AbstractSocketGroup *findGroup(AbstractSocketItem *item) const;
    QList<AbstractSocketGroup *> groups() const;

    // Takes a channel that is being destroyed out of its group at once and
    // waits for a pass that is running on it.
    void dropSocketNow(AbstractSocketItem *item);

private:
    AbstractSocketItemManager();

    mutable QMutex m_mutex;
    QList<AbstractSocketGroup *> m_groups;
    std::atomic<int> m_receiveMode { 0 };
};
