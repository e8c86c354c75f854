#pragma once

#include "windowlink/WindowEntry.h"
#include "windowlink/ZadezElientThread.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class OptimizationManager;
class WindowExitWatch;
class UserLocalServer;
struct WindowFrameText;

// The console's link with its running phone windows: two user-only local
// servers, one reader thread per request connection, one owner thread per
// push connection, one watcher of the registered windows' processes, and the
// registry that ties a phone to its connections. Lives on the GUI thread; the
// pushes may be called from any thread.
//
// Any program of the user may connect, so nothing a peer does grows the
// console without bound: ids are checked, a connection registers at most
// MaxIdsPerConnection phones, an entry goes with its last connection, and
// what waits to be written to a peer is capped like what is read from it.
class ClientManager : public QObject
{
    Q_OBJECT
public:
    static ClientManager *getInstance();
    // Ends every window link and frees the manager (shut-down and tests).
    static void release();
    // The manager when one exists; never creates it.
    static ClientManager *getInstanceIfAny();

    // Starts both servers with the console's instance suffix; the first
    // console instance calls it once. False when either could not listen.
    bool startServers();
    bool startServers(const QString &suffix);
    // Closes both servers, which removes their sockets; links made stay.
    void stopServers();
    QString requestServerName() const { return m_requestServerName; }
    QString pushServerName() const { return m_pushServerName; }

    bool isClientConnected(const QString &uuid) const;
    // The window's answer to "getuuid" has been filed.
    bool hasPushChannel(const QString &uuid) const;
    void quitClient(const QString &uuid);
    void quitAllClients();
    QStringList runningUuids();

    // Requests of phone windows; each returns the reply payload.
    QByteArray handleGetInitParam(const QString &uuid, qint64 pid, class ZadezElientThread *reader);
    QByteArray handleHostCommand(const QString &uuid, const QString &action, const QString &flagText);
    QByteArray handleRenewalFeature(const QString &uuid, int feature);
    QByteArray handleUpdateScriptStatus(const QString &uuid);
    // Serves one request and returns everything written before the marker.
    QByteArray serveRequest(const QString &receiveData, class ZadezElientThread *reader);

    // Pushes (any thread, but pushFeatures, which reads the model's records:
    // GUI thread) and questions (block the caller: keep them off the GUI
    // thread).
    void pushFeatures();
    void pushUpdateShortcut();
    void pushBossKey(const QString &exceptUuid);
    void pushWebRtcUrl(const QString &uuid);
    void pushSaveWindowPos(const QString &uuid);
    void pushSyncUuids();
    int queryWindowHandle(const QString &uuid);
    void pushWindowGeometry(const QString &uuid, int width, int &height, int x, int y);
    // The arrangement's questions: false when the window gave no frame or did
    // not answer "1" (it has no window, is gone or silent).
    bool queryWindowFrame(const QString &uuid, WindowFrameText *frame);
    bool restoreWindow(const QString &uuid);
    bool placeWindow(const QString &uuid, int x, int y);

    // Lays the windows out on the monitors; created on first use.
    OptimizationManager *optimizationManager();

    // How long a quit gives a window process to end by itself (3000 ms).
    void setKillDelay(int msecs) { m_killDelayMs = msecs; }
    // How long a request connection may take to complete a request, from
    // its start or from the first byte of a request (30 s).
    void setFirstRequestTimeout(int msecs) { m_firstRequestTimeoutMs = msecs; }
    // How long a window's process is still watched once its last connection
    // ended (10 s): longer than the kill delay, so a quit window's end is seen.
    void setExitLinger(int msecs);
    // Registry entries, whatever their connections.
    int entryCount() const;
    // Window processes whose end is watched for.
    int watchedProcessCount() const;

    // Connections each server holds at once, a quarter of them for one
    // process (a window needs one on each server); more windows than this
    // are refused.
    static constexpr int MaxWindowConnections = 128;
    // Phones one request connection may register: a window registers its own
    // once (a switch renames it).
    static constexpr int MaxIdsPerConnection = 4;

signals:
    void phoneIsRunning(const QString &strUuid);
    void phoneRunFinished(const QString &strUuid);
    void sigActivateWindow();
    void sigOutmigtation(const QString &strUuid);
    void sigOutmigtationWithoutData(const QString &strUuid);
    // The console main window relays this as its own sigRefreshScriptStatus.
    void sigRefreshScriptStatus(const QString &strUuid);
    // The console refused a phone's window it cannot serve; text tells the
    // user why and what to do. A second start of a linked window is no news.
    void windowRefused(const QString &strUuid, const QString &text);

public slots:
    void onHandleResults(const QString &receiveData, class ZadezElientThread *reader);

private slots:
    void _newLocalConnection();
    void _newLocalConnection2();

private:
    ClientManager();
    ~ClientManager() override;

    void onReaderEnded(class ZadezElientThread *reader);
    void onPushEnded(class ZadezElientThread2 *holder);
    void onPushUuid(class ZadezElientThread2 *holder, const QString &uuid);
    // The process's end (or the end of its watch, ended false) under one of
    // its phones: only that process's entries go, and the phone is reported
    // finished only when no other window shows it.
    void onClientExited(qint64 pid, const QString &uuid, bool ended);
    // Lets the exit watch know when the process has no connection left.
    void connectionEnded(qint64 pid);
    void onKillRequested(qint64 pid);
    void onHostCommandDone(const QString &uuid, int waitState);

    // Calls send with the push thread of every entry that passes the filter,
    // under the registry lock.
    template <typename Filter, typename Send>
    void forEachPushTarget(Filter filter, Send send);
    // Any thread: the arrangement asks from its own.
    static bool knownPhone(const QString &uuid);
    // The window's answer to a question, from any thread; asked false when the
    // phone has no push channel to ask on.
    QByteArray askWindow(const QString &uuid, const QString &question, bool *asked = nullptr);

    QByteArray serveHost(const QStringList &tokens);
    QByteArray serveUploads(int code, const QStringList &tokens);
    QByteArray serveAdb(int code, const QStringList &tokens, bool &answered);
    QByteArray serveSyncDevices(const QString &uuid);
    QByteArray serveSwitchNext(const QStringList &tokens, class ZadezElientThread *reader);

    UserLocalServer *requestServer = nullptr;
    QString m_requestServerName;
    UserLocalServer *pushServer = nullptr;
    QString m_pushServerName;
    QList<WindowEntry *> windows;
    QMap<QString, bool> reopenRequests;
    mutable QMutex registryMutex;
    WindowExitWatch *m_exitWatch = nullptr;
    // The readers alive, with the phones each has registered.
    QHash<class ZadezElientThread *, int> m_readers;
    // The push holders alive.
    QSet<class ZadezElientThread2 *> m_holders;
    // Push threads a question is being asked on, and those of them that ended.
    QHash<class ZadezElientThread2 *, int> m_questionsInFlight;
    QSet<class ZadezElientThread2 *> m_endedPushThreads;
    // Work a request does once its reply is on its way.
    std::function<void()> m_afterReply;
    int m_killDelayMs = 3000;
    int m_firstRequestTimeoutMs = ZadezElientThread::DefaultFirstRequestTimeoutMs;
    OptimizationManager *m_optimizationManager = nullptr;
};
