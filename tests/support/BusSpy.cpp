/*
 * Gives each message name an endpoint object, which adds the name to what the bus delivers and
 * passes it to the spy's record(). Posts may arrive on other threads while the test reads, so
 * record(), clear() and the queries take the same mutex around the list.
 */
#include "BusSpy.h"

#include "bus/MessageCenter.h"

#include <QMutexLocker>
#include <QThread>

BusSpyEndpoint::BusSpyEndpoint(BusSpy *spy, const QString &name)
    : QObject(spy)
    , m_spy(spy)
    , m_name(name)
{
}

void BusSpyEndpoint::onMessage(QVariant *payload)
{
    m_spy->record(m_name, payload);
}

BusSpy::BusSpy(const QStringList &names, MessageCenter *bus)
    : m_bus(bus ? bus : MessageCenter::defaultCenter())
{
    for (const QString &name : names) {
        auto *endpoint = new BusSpyEndpoint(this, name);
        const QByteArray latin = name.toLatin1();
        m_bus->registerModuleMessage(latin.constData(), "onMessage", endpoint);
        m_endpoints.append({latin, endpoint});
    }
}

BusSpy::~BusSpy()
{
    if (!m_bus)
        return;
    // The endpoint is passed along with the name, so it must still exist; as a child of the spy it
    // is deleted after this body.
    for (const auto &entry : qAsConst(m_endpoints))
        m_bus->unregisterModuleMessage(entry.first.constData(), entry.second);
}

QList<BusSpy::Post> BusSpy::posts() const
{
    QMutexLocker lock(&m_mutex);
    // Returns a copy, which the caller can walk without the lock while new posts come in.
    return m_posts;
}

QStringList BusSpy::postedNames() const
{
    QMutexLocker lock(&m_mutex);
    QStringList names;
    for (const Post &post : m_posts)
        names.append(post.name);
    return names;
}

int BusSpy::count(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    int n = 0;
    for (const Post &post : m_posts)
        n += post.name == name ? 1 : 0;
    return n;
}

bool BusSpy::postedOnlyFrom(const QString &name, QThread *thread) const
{
    QMutexLocker lock(&m_mutex);
    for (const Post &post : m_posts) {
        if (post.name == name && post.thread != thread)
            return false;
    }
    // Also true when the name was never posted, so a test that needs a post must check count()
    // too.
    return true;
}

QVariant BusSpy::lastPayload(const QString &name) const
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_posts.crbegin(); it != m_posts.crend(); ++it) {
        if (it->name == name)
            return it->payload;
    }
    return QVariant();
}

void BusSpy::clear()
{
    QMutexLocker lock(&m_mutex);
    m_posts.clear();
}

void BusSpy::record(const QString &name, const QVariant *payload)
{
    QMutexLocker lock(&m_mutex);
    // Reads the thread that runs this call, so it has to stay in the direct path from onMessage().
    m_posts.append({name, payload != nullptr, payload ? *payload : QVariant(), QThread::currentThread()});
}
