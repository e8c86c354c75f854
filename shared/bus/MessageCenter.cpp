#include "bus/MessageCenter.h"

#include <QMetaObject>

#include <new>

MessageCenter *MessageCenter::m_messageCenter = nullptr;

namespace {
// Null names, slots and receivers at registration are rejected the way Qt's
// own pointer check rejects them, before anything is stored.
void requireNonNull(const void *p)
{
    if (!p)
        throw std::bad_alloc();
}

QString nameText(const char *name)
{
    return name ? QString::fromLatin1(name) : QString();
}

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

void MessageCenter::retire(_MessageinvokeItem *item)
{
    if (m_deliveryDepth > 0)
        m_retired.append(item);
    else
        delete item;
}

MessageCenter *MessageCenter::defaultCenter()
{
    if (!m_messageCenter)
        m_messageCenter = new MessageCenter(nullptr);
    return m_messageCenter;
}

void MessageCenter::release()
{
    delete m_messageCenter;
    m_messageCenter = nullptr;
}

int MessageCenter::registerModuleMessage(const char *name, const char *slot, const QObject *receiver)
{
    requireNonNull(name);
    requireNonNull(slot);
    requireNonNull(receiver);
    m_messageMap[nameText(name)].append(new _MessageinvokeItem{receiver, QString::fromUtf8(slot)});
    return 0;
}

int MessageCenter::unregisterModuleMessage(const char *name, const QObject *receiver)
{
    auto it = m_messageMap.find(nameText(name));
    if (it == m_messageMap.end())
        return 0;
    QList<_MessageinvokeItem *> &items = it.value();
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i)->receiver == receiver) {
            retire(items.takeAt(i));
            break;
        }
    }
    return 0;
}

int MessageCenter::postModuleMessage(const char *name, const QVariant *payload)
{
    requireNonNull(name);
    const QString key = nameText(name);
    const auto it = m_messageMap.constFind(key);
    if (it == m_messageMap.constEnd())
        return -1;
    const QList<_MessageinvokeItem *> items = it.value();
    ++m_deliveryDepth;
    for (_MessageinvokeItem *item : items) {
        // A subscriber unregistered by an earlier slot of this post may be gone.
        if (!m_messageMap.value(key).contains(item))
            continue;
        const _MessageinvokeItem target = *item;
        invoke(target, payload, nullptr);
    }
    if (--m_deliveryDepth == 0) {
        qDeleteAll(m_retired);
        m_retired.clear();
    }
    return 0;
}

int MessageCenter::registerModuleServiceMessage(const char *name, const char *slot, const QObject *receiver)
{
    requireNonNull(name);
    requireNonNull(slot);
    requireNonNull(receiver);
    const QString key = nameText(name);
    delete m_serviceMap.take(key);
    m_serviceMap.insert(key, new _MessageinvokeItem{receiver, QString::fromUtf8(slot)});
    return 0;
}

int MessageCenter::unregisterModuleServiceMessage(const char *name)
{
    delete m_serviceMap.take(nameText(name));
    return 0;
}

QVariant MessageCenter::InvokeModuleServiceByMessage(const char *name, const QVariant *payload)
{
    const auto it = m_serviceMap.constFind(nameText(name));
    if (it == m_serviceMap.constEnd())
        return QVariant();
    const _MessageinvokeItem item = *it.value();
    QVariant answer;
    if (!invoke(item, payload, &answer))
        return QVariant();
    return answer;
}

void MessageCenter::resetModuleMessageMap()
{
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
