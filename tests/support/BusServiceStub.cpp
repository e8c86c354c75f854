/*
 * Gives each service name an endpoint object of its own, so that an incoming call tells which
 * service was meant. The endpoint hands the call to the stub's record(), which logs it and looks
 * up the answer, and the query methods read that log. No lock guards the log or the answers.
 */
#include "BusServiceStub.h"

#include "bus/MessageCenter.h"

BusServiceEndpoint::BusServiceEndpoint(BusServiceStub *stub, const QString &name)
    : QObject(stub)
    , m_stub(stub)
    , m_name(name)
{
}

QVariant BusServiceEndpoint::onInvoke(QVariant *payload)
{
    return m_stub->record(m_name, payload);
}

BusServiceStub::BusServiceStub(const QStringList &names, MessageCenter *bus)
    : m_bus(bus ? bus : MessageCenter::defaultCenter())
{
    for (const QString &name : names) {
        auto *endpoint = new BusServiceEndpoint(this, name);
        const QByteArray latin = name.toLatin1();
        // The method is passed as text, so it must match the name of the endpoint's Q_INVOKABLE
        // method exactly.
        m_bus->registerModuleServiceMessage(latin.constData(), "onInvoke", endpoint);
        m_names.append(latin);
    }
}

BusServiceStub::~BusServiceStub()
{
    if (!m_bus)
        return;
    // The endpoints are children of the stub and still alive here; ~QObject deletes them after
    // this body.
    for (const QByteArray &name : qAsConst(m_names))
        m_bus->unregisterModuleServiceMessage(name.constData());
}

QStringList BusServiceStub::calledNames() const
{
    QStringList names;
    for (const Call &call : m_calls)
        names.append(call.name);
    return names;
}

int BusServiceStub::count(const QString &name) const
{
    int n = 0;
    for (const Call &call : m_calls)
        n += call.name == name ? 1 : 0;
    return n;
}

QVariant BusServiceStub::lastPayload(const QString &name) const
{
    for (auto it = m_calls.crbegin(); it != m_calls.crend(); ++it) {
        if (it->name == name)
            return it->payload;
    }
    return QVariant();
}

QVariant BusServiceStub::record(const QString &name, const QVariant *payload)
{
    m_calls.append({name, payload ? *payload : QVariant()});
    return m_answers.value(name);
}
