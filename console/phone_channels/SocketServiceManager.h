#pragma once

#include "channels/SocketType.h"
#include "phone_channels/CommandItem.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class SocketService;

// A named pool of channel worker threads: hands each request to the first
// worker with room and starts a worker when none has.
class SocketServiceManager : public QObject
{
    Q_OBJECT
public:
    explicit SocketServiceManager(const QString &name);
    ~SocketServiceManager() override;

    // The console's six pools by name; null until made. A pool replaced or
    // stopped is freed once its last worker has ended.
    static SocketServiceManager *pool(const QString &name);
    static SocketServiceManager *createPool(const QString &name, int sendDelay, int queueLimit);
    static void stopPool(const QString &name);

    // Items the pool holds at most, over all its workers; one past it fails
    // at once with the failure text, so a flood is refused where it is seen.
    // Room for one command to every phone of the largest farms (20,000).
    static constexpr int kDefaultItemLimit = 32768;

    QString name() const { return m_name; }
    void setItemLimit(int count);
    void setSendDelay(int msecs);
    void setQueueLimit(int count);
    void stopServices();

    void addHostCmdItem(const QString &uuid, const QString &accesstoken, const QString &host, int port,
                        const QString &command, CommandItem::BytesCallback callback, int retry = 0);
    void addGuestCmdItem(const QString &uuid, const QString &accesstoken, const QString &host, int port,
                         const QString &command, CommandItem::BytesCallback callback, int retry = 0);
    void addDownloadItem(const QString &uuid, const QString &accesstoken, const QString &host, int port,
                         const QString &path, int kind, quint64 offset, CommandItem::VariantCallback callback,
                         int retry = 0);
    void addPreviewItem(const QString &uuid, const QString &accesstoken, const QString &host, int port, int width,
                        int height, const void *owner, CommandItem::VariantCallback callback, int retry = 0);
    void addSyncItem(const QString &uuid, const QString &accesstoken, const QString &host, int port,
                     CommandItem::BytesCallback callback, int retry = 0);

    void cancelItems(const QString &uuid, int socketType);
    void setPreviewPayload(const QString &uuid, int value);
    void replacePreviewCallback(const QString &uuid, CommandItem::VariantCallback callback);
    bool needNewPreview(const QString &uuid, int width, int height, const void *owner);
    bool hasNoSyncItem(const QString &uuid);
    QStringList syncUuids();
    // Queues the text, behind the microseconds since the item's first entry,
    // on every connected sync item of the phone (empty uuid: of every phone).
    void appendSyncCommand(const QString &uuid, const QByteArray &command);

    // The living workers, in the order they were made (for tests).
    QList<SocketService *> workers();
    // Tests shorten the connect tick of workers made from now on.
    void setCountdownInterval(int msecs) { m_countdownInterval = msecs; }

signals:
    void sig_connectFailed(QString strUuid, SocketType socketType);
    void sig_socketStatusChanged(QString strUuid, SocketType socketType, SOCKET_CONNECT_STATUS status);

protected slots:
    void sendCommandItem(CommandItem *item);

private:
    CommandItem *newItem(const QString &uuid, const QString &accesstoken, const QString &host, int port, int type,
                         int retry);
    void send(CommandItem *item);
    void failAtOnce(CommandItem *item);
    QList<SocketService *> threadsCopy();
    // Stops the workers; the pool goes once none is left (pools lock held).
    void retire();
    void releaseIfRetiredAndIdle();

    QList<SocketService *> m_threads;
    QMutex m_threadsLock;
    QString m_name;
    bool m_retired = false;
    int m_sendDelay = 0;
    int m_queueLimit = 64;
    int m_itemLimit = kDefaultItemLimit;
    int m_countdownInterval = 100;
};
