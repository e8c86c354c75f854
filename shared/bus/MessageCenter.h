#pragma once

#include "devod_global.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

// The message bus of one process. Messages reach every subscriber in the order
// they registered; a service name has at most one server that answers with a
// QVariant. Delivery is a direct call on the poster's thread; the bus takes no
// lock, so it is used from one thread at a time.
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
    void retire(_MessageinvokeItem *item);

    QMap<QString, _MessageinvokeItem *> m_serviceMap;
    QMap<QString, QList<_MessageinvokeItem *>> m_messageMap;
    // Items unregistered while a post walks its list are freed when the
    // outermost post ends, so that the walk can still recognise them.
    int m_deliveryDepth = 0;
    QList<_MessageinvokeItem *> m_retired;
};
