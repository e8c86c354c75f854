#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

class BusServiceStub;
class MessageCenter;

// Serves one service name on behalf of a BusServiceStub.
class BusServiceEndpoint : public QObject
{
    Q_OBJECT
public:
    BusServiceEndpoint(BusServiceStub *stub, const QString &name);
    Q_INVOKABLE QVariant onInvoke(QVariant *payload);

private:
    BusServiceStub *m_stub;
    QString m_name;
};

// Serves service names on a bus in place of their real servers: records every
// invocation (name and a copy of the payload, invalid for a null one) and
// answers what the test set for the name (an invalid value by default).
// Unregisters when destroyed, unless the bus is gone by then. GUI thread only.
class BusServiceStub : public QObject
{
    Q_OBJECT
public:
    struct Call
    {
        QString name;
        QVariant payload;
    };

    explicit BusServiceStub(const QStringList &names, MessageCenter *bus = nullptr);
    ~BusServiceStub() override;

    void setAnswer(const QString &name, const QVariant &answer) { m_answers.insert(name, answer); }
    QList<Call> calls() const { return m_calls; }
    QStringList calledNames() const;
    int count(const QString &name) const;
    QVariant lastPayload(const QString &name) const;
    void clear() { m_calls.clear(); }

private:
    friend class BusServiceEndpoint;
    QVariant record(const QString &name, const QVariant *payload);

    QPointer<MessageCenter> m_bus;
    QList<QByteArray> m_names;
    QMap<QString, QVariant> m_answers;
    QList<Call> m_calls;
};
