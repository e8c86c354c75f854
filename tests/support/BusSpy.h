#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

class BusSpy;
class MessageCenter;
class QThread;

// Subscribes to one name on behalf of a BusSpy.
class BusSpyEndpoint : public QObject
{
    Q_OBJECT
public:
    BusSpyEndpoint(BusSpy *spy, const QString &name);
    Q_INVOKABLE void onMessage(QVariant *payload);

private:
    BusSpy *m_spy;
    QString m_name;
};

// Subscribes to message names on a bus and records every post: the name, a
// copy of the payload (or that it was null) and the thread that posted.
// Unregisters when destroyed, unless the bus is gone by then.
class BusSpy : public QObject
{
    Q_OBJECT
public:
    struct Post
    {
        QString name;
        bool hasPayload = false;
        QVariant payload;
        QThread *thread = nullptr;
    };

    // Null bus: the process's default bus.
    explicit BusSpy(const QStringList &names, MessageCenter *bus = nullptr);
    ~BusSpy() override;

    QList<Post> posts() const;
    // The names in the order they were posted.
    QStringList postedNames() const;
    int count(const QString &name) const;
    // The payload of the latest post of the name; invalid when none or null.
    QVariant lastPayload(const QString &name) const;
    // Whether every post of the name recorded so far came from the thread.
    bool postedOnlyFrom(const QString &name, QThread *thread) const;
    void clear();

private:
    friend class BusSpyEndpoint;
    void record(const QString &name, const QVariant *payload);

    QPointer<MessageCenter> m_bus;
    QList<QPair<QByteArray, BusSpyEndpoint *>> m_endpoints;
    mutable QMutex m_mutex;
    QList<Post> m_posts;
};
