#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Where the synchroniser delivers the leader's records: the synchronisation
// channels to the follower phones. The channel service derives from this and
// is handed to SynchronizerManager::setFanOut at start-up; this base stands in
// until then and opens no channel. Records arrive through slotSyncCommand on
// the object's own thread, in the order the leader wrote them.
class SyncFanOut : public QObject
{
    Q_OBJECT
public:
    explicit SyncFanOut(QObject *parent = nullptr);

    // The stand-in, for as long as no channel service is installed.
    static SyncFanOut *standIn();

    // The phones that have a synchronisation channel.
    virtual QStringList syncUuidList() const;
    // Opens a channel to the follower unless one exists; true when requested.
    virtual bool addSyncDevice(const QString &uuid, const QString &accesstoken, const QString &ip, int port);
    virtual bool removeSyncDevice(const QString &uuid);
    virtual void removeAllSyncDevices();

public slots:
    // One record of the leader, for every follower.
    virtual void slotSyncCommand(const QString &strType, const QString &strCommand);

signals:
    void syncFailed(const QString &strUuid);
    void syncBroken(const QString &strUuid);
};
