/*
 * Decides which token opens which simulated phone. update() builds lookup tables from the
 * simulator's data and swaps them in together under the mutex, so a query sees one complete set.
 * The video check maps a digest back to its token and then applies the same rule as the channel
 * check.
 */
#include "ChannelAccess.h"

#include "SimulatorData.h"

#include "util/Md5.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>

void ChannelAccess::update(const SimulatorData &data)
{
    QSet<QString> storage;
    for (const SimulatorData::Group &group : data.groups()) {
        if (group.groupid != SimulatorData::kStorageGroupId)
            continue;
        for (const QJsonObject &phone : group.phones)
            storage.insert(phone.value(QLatin1String("guestuuid")).toString());
    }
    QHash<QByteArray, QSet<QString>> childPhones;
    for (const QJsonValue &value : data.account().children) {
        const QJsonObject child = value.toObject();
        const QByteArray token = child.value(QLatin1String("accesstoken")).toString().toUtf8();
        if (token.isEmpty())
            continue;
        // Insert replaces, so of two children with the same token the later one's phones count.
        childPhones.insert(token, storage + SimulatorData::lentUuids(child));
    }
    const QByteArray accountToken = data.account().accesstoken.toUtf8();
    QHash<QByteArray, QByteArray> tokenOfDigest;
    for (const QByteArray &token : childPhones.keys() + QList<QByteArray>{accountToken}) {
        if (!token.isEmpty())
            tokenOfDigest.insert(getMd5(QString::fromUtf8(token)).toLatin1(), token);
    }

    // The tables are built in locals first, so readers on the agents' threads wait only for three
    // assignments.
    QMutexLocker lock(&m_mutex);
    m_accountToken = accountToken;
    m_childPhones = std::move(childPhones);
    m_tokenOfDigest = std::move(tokenOfDigest);
}

QList<QByteArray> ChannelAccess::tokens() const
{
    QMutexLocker lock(&m_mutex);
    QList<QByteArray> tokens;
    if (!m_accountToken.isEmpty())
        tokens << m_accountToken;
    tokens << m_childPhones.keys();
    return tokens;
}

bool ChannelAccess::mayOpen(const QByteArray &token, const QString &uuid) const
{
    QMutexLocker lock(&m_mutex);
    return mayOpenLocked(token, uuid);
}

bool ChannelAccess::mayView(const QByteArray &digest, const QString &uuid) const
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_tokenOfDigest.constFind(digest.toLower());
    return found != m_tokenOfDigest.constEnd() && mayOpenLocked(*found, uuid);
}

bool ChannelAccess::mayOpenLocked(const QByteArray &token, const QString &uuid) const
{
    // Without this an account that has no token would match an empty one below and open every
    // phone.
    if (token.isEmpty())
        return false;
    if (token == m_accountToken)
        return true;
    // An unknown token yields an empty set, hence false.
    return m_childPhones.value(token).contains(uuid);
}
