#pragma once

#include "devod_global.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QQueue>
#include <QString>

#include <sys/types.h>

#include <atomic>
#include <memory>

class QLocalSocket;
class QSocketNotifier;
class QTimer;

// A local server only the same user can reach: its socket lives in a per-user
// runtime folder (0700) with user-only access, peers of another user are
// refused on accept, and a socket name that still answers is never taken over.
// Clients connect to socketPath(name).
//
// Any local program of the user may connect, so the server stays reachable
// whatever its peers do: it holds at most maxConnections() at once (one counts
// until its socket is deleted, wherever that lives), of them at most
// maxConnectionsPerProcess() of one process (SO_PEERCRED), and closes those beyond
// after the answer setRefusal() gave it; it closes a new one too while the process has fewer than
// kDescriptorHeadroom descriptors left, so that serving it can never be what
// exhausts them; a spare descriptor lets it refuse a peer even when none is
// left, and an accept error never ends the listening. A peer that hung up
// before saying anything takes no place.
class DEVOD_EXPORT UserLocalServer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultMaxConnections = 64;
    static constexpr int kDescriptorHeadroom = 48;

    explicit UserLocalServer(QObject *parent = nullptr);
    ~UserLocalServer() override;

    // False when the name is served by a live server, or when no safe runtime
    // folder exists; a leftover socket nobody answers on is replaced.
    bool listenForUser(const QString &name);
    // Stops listening and removes the socket file while it is still this one.
    void close();
    bool isListening() const { return m_listenFd >= 0; }
    QString fullServerName() const { return m_path; }
    QString errorString() const { return m_error; }

    void setMaxConnections(int count) { m_maxConnections = count; }
    int maxConnections() const { return m_maxConnections; }
    // What one process may hold at once; 0 (the default) leaves it to the
    // overall cap.
    void setMaxConnectionsPerProcess(int count) { m_maxPerProcess = count; }
    int maxConnectionsPerProcess() const { return m_maxPerProcess; }
    // At most count at once, of them a quarter for one process: one program
    // cannot keep every other out.
    void shareConnections(int count);
    // What a peer closed for lack of room is told first, so that it knows it
    // was not served; empty (the default) closes it without a word.
    void setRefusal(const QByteArray &answer) { m_refusal = answer; }
    // Accepted connections whose socket still exists.
    int connectionCount() const { return m_live->count.load(); }
    // Those of one process.
    int connectionCount(qint64 pid) const;

    bool hasPendingConnections() const { return !m_pending.isEmpty(); }
    // The next accepted connection, a child of the server; null when none waits.
    QLocalSocket *nextPendingConnection();
    // Waits up to msecs for a connection to accept; true when one waits.
    bool waitForNewConnection(int msecs);

    // <user's runtime folder>/<project> (UserRuntimeFolder); created 0700 when
    // missing. Empty when the folder is not a real folder owned by this user.
    static QString runtimeFolder();
    // <runtime folder>/<socketFileName(name)>: every program finds a server
    // there by its name, and the path always fits a socket address, since
    // the runtime folder is only taken while it leaves room for it.
    static QString socketPath(const QString &name);
    // The name itself, or, when it is longer than a socket name may be
    // (RuntimeFolderRule::kSocketNameRoom), its beginning and a digest of it.
    static QString socketFileName(const QString &name);
    // For tests of what may come between a socket's bind and its listen:
    // called with the path it is bound to, right after the bind. Null
    // ends it.
    static void setBoundHook(void (*hook)(const QString &path));

    // True when a connect to the socket at path is refused: nobody listens
    // on it, however its path is written. Asks without waiting; a server too
    // busy to take the connection now still counts as listening.
    static bool isDeadSocket(const QString &path);
    // True when a connect to the socket at path is taken: a server listens on
    // it (one too busy to take it now too). Asks without waiting and says
    // nothing on the connection.
    static bool isServed(const QString &path);
    // The process of this user's that listens on the socket at path, from
    // the kernel: 0 when nobody answers there now, -1 when a server lives
    // there that cannot be told (too busy to take a connection now, or
    // another user's). Asks without waiting.
    static qint64 listenerPid(const QString &path);

    // Hands one request to the server of that name and hangs up, as a second
    // start and the setup program do: false when nobody answered in time.
    static bool sendAndHangUp(const QString &name, const QByteArray &request, int connectMs, int writeMs);

    // True when the connected socket's peer runs as this process's user.
    static bool isSameUserPeer(qintptr socketDescriptor);
    // The process at the connected socket's other end, from the kernel; 0
    // when it cannot be told.
    static qint64 peerPid(qintptr socketDescriptor);

signals:
    void newConnection();

private:
    bool bindPath(int *error);
    void acceptPending();
    // The listening socket failed: it is made anew, now or a little later.
    void listenAgain();
    // Accepts one waiting peer on the spare's descriptor and closes it.
    bool refuseWithSpare();
    void pauseAccepting(int msecs);
    // Closes a connection there is no room for, after the refusal.
    void turnAway(int fd);
    // The listening socket, its file while it is this server's own, and the spare.
    void closeListening();

    QString m_name;
    QString m_path;
    QString m_error;
    int m_listenFd = -1;
    // The socket file this server made: only that one is ever removed.
    dev_t m_device = 0;
    ino_t m_inode = 0;
    int m_spareFd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_retry = nullptr;
    // Lets go of a connection when its socket goes, on whatever thread.
    struct LiveConnections
    {
        std::atomic<int> count{0};
        mutable QMutex mutex;
        QHash<qint64, int> perProcess;
    };

    int m_maxConnections = kDefaultMaxConnections;
    int m_maxPerProcess = 0;
    QByteArray m_refusal;
    std::shared_ptr<LiveConnections> m_live;
    QQueue<QLocalSocket *> m_pending;
};
