#pragma once

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class AdbItem;
class AdbThread;
class QDeadlineTimer;
class QTcpSocket;
class QThread;
class QThreadPool;

// Gives phones, on request, a TCP port on 127.0.0.1 whose connections from
// the user's own processes are relayed to the phone's ADB; another user's are
// closed unserved (their owner is asked off this thread, UserTcpServer).
// A phone's connections are served side by side, each over an ADB channel of
// its own: at most kMostServedPerPhone at once, the next kMostWaitingPerPhone
// waiting oldest first, any further one closed at once. Each must have its
// channel up within the start time-out from its accept, or it is closed; one
// that leaves while it waits is dropped and the next is served.
// Every slot runs on the manager's own relay
// thread; callers use the signals. The blocking ones (enable one, disable one,
// get the port) wait for the relay thread and must not be emitted on it.
class AdbManager : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kFirstPort = 50000;
    static constexpr quint16 kPortEnd = 65535;
    static constexpr int kMostServedPerPhone = 8;
    static constexpr int kMostWaitingPerPhone = 8;
    static constexpr int kStartTimeoutMsecs = 20000;
    // Refused connections reach the log as warnings: the first at once, the
    // rest of a burst counted, at most one line in this long.
    static constexpr int kRefusalLogWindowMsecs = 10000;

    // The console's one manager, made on first use (the shell makes it at
    // start-up, on the GUI thread).
    static AdbManager *getInstance();
    static AdbManager *getInstanceIfAny();

    // Tests make their own; the console's is made by getInstance.
    AdbManager();
    // Closes every port; the relay thread goes on, idle.
    ~AdbManager() override;

    // Closes every phone's port (logout). Any thread.
    void disableAllAdb();
    // The phones that have a port or are being given one. Any thread.
    QStringList adbUuids() const;

    QThread *relayThread() const { return m_thread; }
    // Runs on every new relay before it starts; tests shorten its waits.
    void setRelaySetup(std::function<void(AdbThread *)> setup);
    // Waits until every "adb disconnect" run so far has ended.
    bool waitForDisconnects(int msecs);
    // How long one "adb disconnect" may take before it is ended (10 s).
    void setDisconnectTimeout(int msecs) { m_disconnectTimeout = msecs; }
    // How long a connection may wait for its place and its phone channel
    // (kStartTimeoutMsecs); for connections accepted from now on.
    void setStartTimeout(int msecs) { m_startTimeout = msecs; }
    // Where phones' ports are looked for: from first up to end - 1
    // (kFirstPort, kPortEnd); tests narrow it.
    void setPortRange(quint16 first, quint16 end)
    {
        m_firstPort = first;
        m_portEnd = end;
    }
    // Tests: the refusal log's window (kRefusalLogWindowMsecs), for every
    // manager of the process; the log begins anew.
    static void setRefusalLogWindow(int msecs);
    // At the end: the "adb disconnect" runs not started yet never are. The
    // one running ends with the other adb runs (AdbRunnable::stopServer).
    void dropDisconnects();

signals:
    void sig_enableAdb(QStringList lstUuids);
    void sig_disableAdb(QStringList lstUuids);
    int sig_enableSingleAdb(QString strUuid);
    void sig_disableSingleAdb(QString strUuid);
    void sig_refreshAdbPort(QString strUuid);
    int sig_getAdbPort(QString strUuid);
    // On the thread that made the manager: the phone's port in decimal, or
    // empty when it has none.
    void sig_updatePort(QString strUuid, QString strPort);

public slots:
    void onEnableAdb(QStringList lstUuids);
    void onDisableAdb(QStringList lstUuids);
    int onEnableSingleAdb(QString strUuid);
    void onDisableSingleAdb(QString strUuid);
    void onRefreshAdbPort(QString strUuid);
    int onGetAdbPort(QString strUuid);
    void onNewConnection(AdbItem *item);

private:
    AdbItem *findOrCreate(const QString &uuid);
    // Listens on the lowest port from *first up to the range's end that binds and
    // moves *first past it; false when none did.
    bool listenOnFreePort(AdbItem *item, quint16 *first);
    void switchAdbOnInPhone(const QString &uuid);
    void disableOne(const QString &uuid);
    void disconnectLater(int port);
    void publishUuids();
    void announcePort(const QString &uuid, const QString &port);
    void removeConnection(AdbItem *item, QObject *connection);
    // Puts a new client of the user's in the item's waiting line; false when
    // the line is full.
    bool addWaiting(AdbItem *item, QTcpSocket *socket);
    // Serves waiting clients while the item has room, dropping the ones that
    // left or waited too long.
    void serveWaiting(AdbItem *item);
    void serve(AdbItem *item, QTcpSocket *socket, const QDeadlineTimer &startBy);

    QThread *m_thread = nullptr;
    // Stays on the thread that made the manager; sig_updatePort is emitted there.
    std::unique_ptr<QObject> m_home;
    std::unique_ptr<QThreadPool> m_disconnects;
    std::atomic<int> m_disconnectTimeout { 10000 };
    std::atomic<int> m_startTimeout { kStartTimeoutMsecs };
    std::atomic<quint16> m_firstPort { kFirstPort };
    std::atomic<quint16> m_portEnd { kPortEnd };
    // Relay thread only.
    QMap<QString, AdbItem *> items;
    std::function<void(AdbThread *)> m_relaySetup;

    // Guards what other threads read: the uuids and the relay setup.
    mutable QMutex m_sharedMutex;
    QStringList m_uuids;
};
