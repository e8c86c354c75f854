/*
 * Spreads channels over group threads, trying the existing groups in order and starting another
 * when none takes the channel. A single mutex guards the list for the whole search, so two callers
 * cannot both start a group at once. Groups are appended and never taken off the list.
 */
#include "channels/AbstractSocketItemManager.h"

#include "channels/AbstractSocketGroup.h"
#include "channels/SocketType.h"

AbstractSocketItemManager *AbstractSocketItemManager::m_instance = nullptr;

AbstractSocketItemManager::AbstractSocketItemManager()
{
    // Registration by name lets queued signals carry a SocketType between threads.
    qRegisterMetaType<SocketType>("SocketType");
}

AbstractSocketItemManager *AbstractSocketItemManager::get()
{
    // Lives for the whole process: group threads and channels refer to it
    // until the end.
    static AbstractSocketItemManager *instance = m_instance = new AbstractSocketItemManager();
    return instance;
}

void AbstractSocketItemManager::init(int mode)
{
    m_receiveMode = mode;
}

void AbstractSocketItemManager::addSocket(AbstractSocketItem *item)
{
    QMutexLocker lock(&m_mutex);
    // Makes a repeated add harmless: without this search the loop below could put the channel into
    // a second group.
    for (AbstractSocketGroup *group : qAsConst(m_groups)) {
        if (group->contains(item))
            return;
    }
    for (AbstractSocketGroup *group : qAsConst(m_groups)) {
        if (group->add(item))
            return;
    }
    auto *group = new AbstractSocketGroup();
    group->start();
    group->add(item);
    m_groups.append(group);
}

void AbstractSocketItemManager::removeSocket(AbstractSocketItem *item)
{
    QMutexLocker lock(&m_mutex);
    for (AbstractSocketGroup *group : qAsConst(m_groups)) {
        if (group->remove(item))
            return;
    }
}

AbstractSocketGroup *AbstractSocketItemManager::findGroup(AbstractSocketItem *item) const
{
    QMutexLocker lock(&m_mutex);
    for (AbstractSocketGroup *group : m_groups) {
        if (group->contains(item))
            return group;
    }
    return nullptr;
}

QList<AbstractSocketGroup *> AbstractSocketItemManager::groups() const
{
    QMutexLocker lock(&m_mutex);
    return m_groups;
}

void AbstractSocketItemManager::dropSocketNow(AbstractSocketItem *item)
{
    // Works on a copy of the list, so m_mutex is free while dropNow waits for a running pass.
    const QList<AbstractSocketGroup *> all = groups();
    for (AbstractSocketGroup *group : all)
        group->dropNow(item);
}
