#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>

class SimulatorData;

// Who may open a simulated phone's channels and watch its video, as the
// service's agents allow it: the account's channel token opens every phone; a
// child account's own token opens the phones lent to it and the account's
// storage phones (group "-1"), which its windows use as the account's do.
// Taken from the data whenever it may have changed; read on the agents'
// threads.
class ChannelAccess
{
public:
    void update(const SimulatorData &data);

    // The tokens a channel's init packet may be keyed with.
    QList<QByteArray> tokens() const;
    bool mayOpen(const QByteArray &token, const QString &uuid) const;
    // The video logs in with the MD5 digest of the token (lowercase hex).
    bool mayView(const QByteArray &digest, const QString &uuid) const;

private:
    bool mayOpenLocked(const QByteArray &token, const QString &uuid) const;

    mutable QMutex m_mutex;
    QByteArray m_accountToken;
    QHash<QByteArray, QSet<QString>> m_childPhones;
    QHash<QByteArray, QByteArray> m_tokenOfDigest;
};
