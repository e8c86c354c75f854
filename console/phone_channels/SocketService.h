#pragma once

#include "channels/SocketType.h"
#include "phone_channels/CommandItem.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QThread>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <functional>

// One worker thread of a channel pool: runs many requests at once, each on a
// non-blocking socket of its own, polled together. Connection events go out
// through the two signals, results through the items' callbacks, both on the
// worker thread.
class SocketService : public QThread
{
    Q_OBJECT
public:
    explicit SocketService(const QString &name, QObject *parent = nullptr);
    ~SocketService() override;

    bool hasRoom();
    // Items in any of the lists.
    int itemCount();
    void enqueue(CommandItem *item);
    void resendItem(CommandItem *item);
    void setItemStatus(CommandItem *item, int socketType, SOCKET_CONNECT_STATUS status);
    void deliverResult(CommandItem *item, const QByteArray &data);
    // The answer a caller gets for a command without a complete result.
    static const QByteArray &failureText();
    static bool hasCompleteResult(const CommandItem *item);
    static QByteArray resultBeforeEnd(const CommandItem *item);

    void setExtraDelay(int msecs) { m_extraDelay = msecs; }
    int extraDelay() const { return m_extraDelay; }
    void setQueueLimit(int count) { m_queueLimit = count; }
    int queueLimit() const { return m_queueLimit; }
    int maxActive() const { return m_maxActive; }
    bool isStopping() const { return !m_running; }
    // Ends the loop after the current cycle, waking a sleeping worker.
    void stop();
    void wake();
    // Tests shorten the 100 ms connect tick.
    void setCountdownInterval(int msecs);

    // For the pool's item operations: visits every item under listLock
    // (waiting, connect, connecting, connected in turn).
    void forEachItem(const std::function<void(CommandItem *)> &visit);
    QMutex *payloadLock() { return &m_payloadLock; }
    QMutex *listLock() { return &m_listLock; }
    // How many items wait and how many are past waiting (for tests).
    int waitingCount();
    int activeCount();

signals:
    void sig_connectFailed(QString strUuid, SocketType socketType);
    void sig_socketStatusChanged(QString strUuid, SocketType socketType, SOCKET_CONNECT_STATUS status);

protected slots:
    void onTimeoutCheckConnect();
    void onLogout(QVariant *data = nullptr);

protected:
    void run() override;

private:
    int totalLocked() const;
    void cycle();
    void dropCancelled();
    void connectStage();
    void failConnect(CommandItem *item);
    QList<CommandItem *> checkCountdowns(QVector<NonBlockingSocket::PollEntry> &set);
    void handleConnecting(CommandItem *item, short ev);
    void sendInit(CommandItem *item);
    void readStatusReply(CommandItem *item);
    void endConnecting(CommandItem *item, bool failure);
    QList<CommandItem *> connectedPollSet(QVector<NonBlockingSocket::PollEntry> &set);
    void handleConnected(CommandItem *item, short ev);
    bool hasSomethingToSend(CommandItem *item);
    void sendPayload(CommandItem *item);
    void sendSyncEntries(CommandItem *item);
    void readConnected(CommandItem *item);
    // Takes the item out of its list, closes its socket and deletes it.
    void finish(QList<CommandItem *> &list, CommandItem *item);
    // Closes the item's socket, if it has one, and gives its descriptor back.
    void closeSocket(CommandItem *item);
    void removeCountdown(const CommandItem *item);
    void setCountdown(const CommandItem *item, qint64 ticks);
    bool moveItem(QList<CommandItem *> &from, QList<CommandItem *> &to, CommandItem *item);

    QString m_name;
    std::atomic<bool> m_running { true };
    QList<CommandItem *> m_waitingList;
    QList<CommandItem *> m_connectList;
    QList<CommandItem *> m_connectingList;
    QList<CommandItem *> m_connectedList;
    mutable QMutex m_listLock;
    QTimer m_countdownTimer;
    QMap<qint64, qint64> m_countdowns;
    QMutex m_countdownLock;
    QMutex m_payloadLock;
    // Stands in for a wait condition: poll() waits on it and the sockets at once.
    NonBlockingSocket::Waker m_waker;
    std::atomic<int> m_countdownInterval { 100 };
    // When the next connect stage may start: the pool's pacing of new connections.
    QElapsedTimer m_clock;
    // The last connect stage stopped for want of descriptors.
    bool m_starved = false;
    qint64 m_connectAllowedAt = 0;
    int m_baseDelay = 50;
    std::atomic<int> m_extraDelay { 0 };
    int m_maxActive = -1;
    std::atomic<int> m_queueLimit { 64 };
    QByteArray m_receiveBuffer;
};
