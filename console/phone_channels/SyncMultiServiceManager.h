#pragma once

#include "channels/SocketType.h"
#include "phone_channels/CommandItem.h"
#include "phone_channels/SocketService.h"
#include "windowlink/SyncFanOut.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

class SocketServiceManager;

// The channel service of synchronised operation: turns each record of the
// leading window into what the follower phones receive. Input and clipboard
// entries go over the followers' sync channels in the "syncOp" pool, shell
// commands through the "guestCommand" and "hostCommand" pools. The followers
// are the pool's sync items; this object keeps no list of its own. Lives on
// the GUI thread, never freed.
class SyncMultiServiceManager : public SyncFanOut
{
    Q_OBJECT
public:
    static SyncMultiServiceManager *getInstance();

    QStringList syncUuidList() const override;
    // Queues a sync channel unless the phone has one; true either way.
    bool addSyncDevice(const QString &uuid, const QString &accesstoken, const QString &ip, int port) override;
    // The channel may linger in syncUuidList until its thread drops it.
    bool removeSyncDevice(const QString &uuid) override;
    void removeAllSyncDevices() override;

    // One entry per connected follower (empty uuid: every follower); a
    // follower whose channel is not connected misses it.
    void sendSyncData(const QString &uuid, const QByteArray &text);
    // A guest (CommandSocket) or host (HostCmdSocket) line on one follower or,
    // with an empty uuid, on every follower the phone model knows.
    void mirrorCommand(const QString &uuid, int socketType, const QString &command);
    // Ctrl+V on one follower, after its clipboard was set.
    void pasteOnFollower(const QString &uuid);

public slots:
    void slotSyncCommand(const QString &strType, const QString &strCommand) override;

signals:
    void socketStatusChanged(QString strUuid, SocketType socketType, SOCKET_CONNECT_STATUS status);

private:
    SyncMultiServiceManager();

    // The "syncOp" pool; null when not made. linkedSyncPool also links the
    // pool's signals to this object's (GUI thread only).
    static SocketServiceManager *syncPool();
    SocketServiceManager *linkedSyncPool();
    void sendFramed(const QByteArray &entry);
    void pasteClipboardSingle(const QString &command);

    QPointer<SocketServiceManager> m_linkedPool;
};
