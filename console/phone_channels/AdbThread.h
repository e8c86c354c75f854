#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <deque>

class AbstractSocketItem;

// Relays one local ADB connection to the phone's ADB channel: blocks handed
// to pushData go to the phone in order, what the phone sends comes back
// through sig_dataReceived. The thread keeps reconnecting until the channel
// is up and deletes itself once it has finished.
//
// The queue towards the phone never drops a block. pushData answers false
// once the queue is full: the caller stops reading its source until
// sig_readyForData, so a slow phone slows the local side down instead of
// losing part of the stream.
class AdbThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int kMaxQueuedBlocks = 999;

    explicit AdbThread(const QString &uuid, QObject *parent = nullptr);
    ~AdbThread() override;

    void startThread();
    // Queues a copy of data; false when the queue is now full.
    bool pushData(const QByteArray &data);
    // Ends the relay; blocks already queued still go out when the channel is
    // up.
    void stopThread();

    QString uuid() const { return m_uuid; }
    int queuedBlocks();

    // Tests shorten the waits; call before startThread.
    void setQueueLimit(int blocks) { m_queueLimit = blocks; }
    void setRetryInterval(int msecs) { m_retryMsecs = msecs; }
    void setInitPollInterval(int msecs) { m_initPollMsecs = msecs; }

signals:
    void sig_dataReceived(QByteArray arrayData);
    void sig_disconnectFromServer();
    // The queue had filled up and has been taken by the sender.
    void sig_readyForData();
    // The phone accepted the channel; what is queued goes out now.
    void sig_channelReady();

protected:
    void run() override;

private:
    // Opens the channel and waits for the phone's acceptance; null when the
    // attempt failed.
    AbstractSocketItem *openChannel(const QString &host, int port);
    void closeChannel(AbstractSocketItem *item);
    void relay(AbstractSocketItem *item);
    // Sleeps, woken early by stopThread.
    void pause(int msecs);

    QString m_accessToken;
    QString m_uuid;
    // Touched by run only: it is cleared before the thread finishes.
    AbstractSocketItem *m_item = nullptr;
    std::atomic<bool> m_running { true };
    QMutex m_mutex;
    QWaitCondition m_wake;
    std::deque<QByteArray> m_queue; // under m_mutex
    bool m_full = false; // under m_mutex: pushData has answered false
    std::atomic<bool> m_stop { false };

    int m_queueLimit = kMaxQueuedBlocks;
    int m_retryMsecs = 1000;
    int m_initPollMsecs = 100;
};
