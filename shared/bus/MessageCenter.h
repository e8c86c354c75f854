#pragma once

#include "devod_global.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>

// The message bus of one process. Messages reach every subscriber in the order
// they registered; a service name has at most one server that answers with a
// QVariant. Delivery is a direct call on the poster's thread.
//
// The tables are kept under a lock, so registering, unregistering, posting
// and invoking are sound from any thread at once; the lock is never held
// while a slot runs. A slot is called only on its receiver's own thread: a
// road whose subscribers are GUI objects is posted from the GUI thread (a
// worker hands the post over with onGuiThread), and a thread may use the bus
// for receivers of its own. The sanitizer build checks each delivery.
//
// A post delivers to the subscribers registered when it began, less those
// unregistered meanwhile: a subscriber may unregister itself or another one,
// or register a new one, from inside its slot.
class DEVOD_EXPORT MessageCenter : public QObject
{
    Q_OBJECT
public:
    struct _MessageinvokeItem
    {
        const QObject *receiver = nullptr;
        QString slotName;
    };

    explicit MessageCenter(QObject *parent = nullptr);
    ~MessageCenter() override;

    static MessageCenter *defaultCenter();
    static void release();

    int registerModuleMessage(const char *name, const char *slot, const QObject *receiver);
    int unregisterModuleMessage(const char *name, const QObject *receiver);
    int postModuleMessage(const char *name, const QVariant *payload);

    int registerModuleServiceMessage(const char *name, const char *slot, const QObject *receiver);
    int unregisterModuleServiceMessage(const char *name);
    QVariant InvokeModuleServiceByMessage(const char *name, const QVariant *payload);

    void resetModuleMessageMap();

    static void removeMessageQueueListType(QMap<QString, QList<_MessageinvokeItem *>> &map);
    static void removeMessageMapType(QMap<QString, _MessageinvokeItem *> &map);

    static MessageCenter *m_messageCenter;

private:
    void retireLocked(_MessageinvokeItem *item);
    void endDeliveryLocked();

    mutable QMutex m_mutex;
    QMap<QString, _MessageinvokeItem *> m_serviceMap;
    QMap<QString, QList<_MessageinvokeItem *>> m_messageMap;
    // Items unregistered while posts walk their lists are freed once no post
    // is under way on any thread, so that every walk can still recognise them.
    int m_deliveryDepth = 0;
    QList<_MessageinvokeItem *> m_retired;
};
