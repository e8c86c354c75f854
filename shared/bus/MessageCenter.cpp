/*
 * Delivers named messages by calling slots by name through Qt's meta-object system. Ordinary
 * messages keep a list of subscribers per name, services a single item per name; m_mutex guards
 * both tables and is let go before a slot is called. Each post counts itself in m_deliveryDepth,
 * and while that is above zero removed subscriber items are parked in m_retired, so that a running
 * walk can still compare their pointers. The process's own bus is made on demand under a separate
 * mutex.
 */
#include "bus/MessageCenter.h"

#include "util/OwnerThread.h"

#include <QMetaObject>
#include <QMutexLocker>

#include <new>

MessageCenter *MessageCenter::m_messageCenter = nullptr;

namespace {
// Guards the making and the release of the process's bus.
QBasicMutex s_defaultCenterMutex;

// Null names, slots and receivers at registration are rejected the way Qt's
// own pointer check rejects them, before anything is stored.
void requireNonNull(const void *p)
{
    if (!p)
        throw std::bad_alloc();
}

// Unregistering and service calls do not reject a null name: it becomes a null string, which the
// maps treat as an empty name.
QString nameText(const char *name)
{
    return name ? QString::fromLatin1(name) : QString();
}

// A slot runs on the poster's thread: a receiver of another thread could be
// deleted there meanwhile, or be a widget.
void requireReceiverThread(const char *operation, const QString &name,
                           const MessageCenter::_MessageinvokeItem &item)
{
#ifdef DEVOD_THREAD_CHECKS
    if (OwnerThread::isOwnerThread(item.receiver))
        return;
    OwnerThread::reportFailure(QStringLiteral("MessageCenter::%1(\"%2\") to %3::%4")
                                   .arg(QLatin1String(operation), name,
                                        QLatin1String(item.receiver->metaObject()->className()),
                                        item.slotName));
#else
    Q_UNUSED(operation)
    Q_UNUSED(name)
    Q_UNUSED(item)
#endif
}

// Returns false when the receiver has no invokable method of that name taking a QVariant *. The
// payload loses its const because slots take a plain pointer, so a slot that writes through it
// changes the poster's value.
bool invoke(const MessageCenter::_MessageinvokeItem &item, const QVariant *payload, QVariant *answer)
{
    auto *receiver = const_cast<QObject *>(item.receiver);
    const QByteArray slot = item.slotName.toUtf8();
    auto *arg = const_cast<QVariant *>(payload);
    if (answer) {
        return QMetaObject::invokeMethod(receiver, slot.constData(), Qt::DirectConnection,
                                         Q_RETURN_ARG(QVariant, *answer), Q_ARG(QVariant *, arg));
    }
    return QMetaObject::invokeMethod(receiver, slot.constData(), Qt::DirectConnection,
                                     Q_ARG(QVariant *, arg));
}
} // namespace

MessageCenter::MessageCenter(QObject *parent)
    : QObject(parent)
{
}

MessageCenter::~MessageCenter()
{
    resetModuleMessageMap();
    qDeleteAll(m_retired);
}

// The caller holds m_mutex and has taken the item out of its list. Freeing it during a post could
// let a new registration reuse the address and pass that post's contains() check as if it were the
// old subscriber.
void MessageCenter::retireLocked(_MessageinvokeItem *item)
{
    if (m_deliveryDepth > 0)
        m_retired.append(item);
    else
        delete item;
}

void MessageCenter::endDeliveryLocked()
{
    // Posts nest and overlap: a slot that posts raises the depth from 1 to 2, its end brings it
    // back to 1 and frees nothing, and the outer end reaches 0 and frees the parked items.
    if (--m_deliveryDepth == 0) {
        qDeleteAll(m_retired);
        m_retired.clear();
    }
}

MessageCenter *MessageCenter::defaultCenter()
{
    QMutexLocker lock(&s_defaultCenterMutex);
    if (!m_messageCenter)
        m_messageCenter = new MessageCenter(nullptr);
    return m_messageCenter;
}

void MessageCenter::release()
{
    MessageCenter *bus;
    {
        // Only the pointer is detached under the lock; the destructor runs outside it. A later
        // defaultCenter() makes a new bus with no registrations.
        QMutexLocker lock(&s_defaultCenterMutex);
        bus = m_messageCenter;
        m_messageCenter = nullptr;
    }
    delete bus;
}

int MessageCenter::registerModuleMessage(const char *name, const char *slot, const QObject *receiver)
{
    requireNonNull(name);
    requireNonNull(slot);
    requireNonNull(receiver);
    auto *item = new _MessageinvokeItem { receiver, QString::fromUtf8(slot) };
    QMutexLocker lock(&m_mutex);
    // Duplicates are kept: a receiver registered twice under one name is called twice per post and
    // needs two unregister calls.
    m_messageMap[nameText(name)].append(item);
    return 0;
}

int MessageCenter::unregisterModuleMessage(const char *name, const QObject *receiver)
{
    const QString key = nameText(name);
    QMutexLocker lock(&m_mutex);
    auto it = m_messageMap.find(key);
    if (it == m_messageMap.end())
        return 0;
    QList<_MessageinvokeItem *> &items = it.value();
    // Takes out only the oldest entry of this receiver: from receivers 1, 2, 1, unregistering 1
    // leaves 2, 1. The emptied list of a name stays in the map.
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i)->receiver == receiver) {
            retireLocked(items.takeAt(i));
            break;
        }
    }
    return 0;
}

int MessageCenter::postModuleMessage(const char *name, const QVariant *payload)
{
    requireNonNull(name);
    const QString key = nameText(name);
    QMutexLocker lock(&m_mutex);
    const auto it = m_messageMap.constFind(key);
    // -1 means the name has no entry at all. Once its subscribers have all unregistered, the empty
    // list is still found and the post returns 0.
    if (it == m_messageMap.constEnd())
        return -1;
    // The walk goes over this copy, so slots may change the table, and a subscriber added by one
    // of them waits for the next post.
    const QList<_MessageinvokeItem *> items = it.value();
    ++m_deliveryDepth;
    for (_MessageinvokeItem *item : items) {
        // A subscriber unregistered meanwhile, by an earlier slot of this post
        // or on another thread, is skipped; its item lives until every post ends.
        if (!m_messageMap.value(key).contains(item))
            continue;
        const _MessageinvokeItem target = *item;
        // m_mutex is not recursive: a slot that registers, unregisters or posts would deadlock if
        // it were still held.
        lock.unlock();
        requireReceiverThread("postModuleMessage", key, target);
        invoke(target, payload, nullptr);
        lock.relock();
    }
    endDeliveryLocked();
    return 0;
}

int MessageCenter::registerModuleServiceMessage(const char *name, const char *slot, const QObject *receiver)
{
    requireNonNull(name);
    requireNonNull(slot);
    requireNonNull(receiver);
    const QString key = nameText(name);
    auto *item = new _MessageinvokeItem { receiver, QString::fromUtf8(slot) };
    QMutexLocker lock(&m_mutex);
    // The newest server replaces the old one. Its item can be freed at once, because a service
    // call works on its own copy; take() gives null for a new name, which delete accepts.
    delete m_serviceMap.take(key);
    m_serviceMap.insert(key, item);
    return 0;
}

int MessageCenter::unregisterModuleServiceMessage(const char *name)
{
    const QString key = nameText(name);
    QMutexLocker lock(&m_mutex);
    delete m_serviceMap.take(key);
    return 0;
}

QVariant MessageCenter::InvokeModuleServiceByMessage(const char *name, const QVariant *payload)
{
    const QString key = nameText(name);
    _MessageinvokeItem item;
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_serviceMap.constFind(key);
        if (it == m_serviceMap.constEnd())
            return QVariant();
        item = *it.value();
    }
    requireReceiverThread("InvokeModuleServiceByMessage", key, item);
    QVariant answer;
    // A failed call and a missing server both give an invalid QVariant, so the caller cannot tell
    // them apart.
    if (!invoke(item, payload, &answer))
        return QVariant();
    return answer;
}

void MessageCenter::resetModuleMessageMap()
{
    QMutexLocker lock(&m_mutex);
    // Running posts still look at these items, so they are parked and the map is emptied before
    // the helper below would free them.
    if (m_deliveryDepth > 0) {
        for (const QList<_MessageinvokeItem *> &items : qAsConst(m_messageMap))
            m_retired.append(items);
        m_messageMap.clear();
    }
    removeMessageQueueListType(m_messageMap);
    removeMessageMapType(m_serviceMap);
}

void MessageCenter::removeMessageQueueListType(QMap<QString, QList<_MessageinvokeItem *>> &map)
{
    for (auto it = map.begin(); it != map.end(); ++it)
        qDeleteAll(it.value());
    map.clear();
}

void MessageCenter::removeMessageMapType(QMap<QString, _MessageinvokeItem *> &map)
{
    qDeleteAll(map);
    map.clear();
}
