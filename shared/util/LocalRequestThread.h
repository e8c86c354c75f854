#pragma once

#include "devod_global.h"
#include "util/CommandFields.h"

#include <QByteArray>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <functional>

// One connection to a local command server. The request is gathered on the
// thread that owns the socket: it is complete when the peer closes its end
// (its write side only, when it waits for a reply: see writeToPeer()),
// sends nothing more for a short while (longer for a request whose client
// ends it by closing: Limits::endsAtClose), or isComplete() says so. Only the
// gathered text is handed to the thread, which emits resultReady there so
// that slow handlers do not block the socket's thread. A request that grows
// too big or does not arrive in time is refused (refuse()).
class DEVOD_EXPORT LocalRequestThread : public QThread
{
    Q_OBJECT
public:
    struct Limits
    {
        int maxBytes = kMaxCommandRequestBytes;
        int timeoutMs = 10000;
        int quietMs = 50;
        // Requests, told by their first bytes, whose client ends them by
        // closing its end: a pause in the middle of one must not cut it, so
        // only closingQuietMs of quiet ends one (for a client that never
        // closes its end).
        std::function<bool(const QByteArray &)> endsAtClose;
        int closingQuietMs = 1000;
    };
    enum class Refusal { TooLarge, TooLate, Empty };

    LocalRequestThread(QLocalSocket *socket, QObject *parent = nullptr);
    LocalRequestThread(QLocalSocket *socket, QObject *parent, const Limits &limits);
    ~LocalRequestThread() override;

    QLocalSocket *socket() const { return m_socket; }
    // A peer that waits for a reply may end its request by closing its write
    // side, and the socket then closes itself: the connection's descriptor is
    // kept for the reply, until run() returns.
    bool canWriteToPeer() const { return m_peerFd >= 0; }
    // On this thread, from resultReady: writes the reply through the kept
    // descriptor (waiting at most timeoutMs for a slow reader) and lets the
    // connection go. False when the peer left or did not read in time.
    bool writeToPeer(const QByteArray &bytes, int timeoutMs);
    const Limits &limits() const { return m_limits; }

signals:
    void resultReady(const QString &recevieData, QLocalSocket *socket);
    // The request was refused; the socket is closed and deleted, and so is this.
    void abandoned();

protected:
    void run() override;
    // Whether the bytes gathered so far are a whole request; they are handed
    // on at once then. By default only the end of the peer or a pause ends one.
    virtual bool isComplete(const QByteArray &gathered) const;
    // On the socket's thread, before the connection is closed: a server that
    // answers refusals writes its answer here.
    virtual void refuse(Refusal why);

private slots:
    void onReadyRead();
    void onErrProcess(QLocalSocket::LocalSocketError socketError);
    void onPeerGone();
    void onQuiet();
    void onTimeout();

private:
    int quietFor() const;
    void dispatchOnce();
    void abandon(Refusal why);

    QLocalSocket *m_socket;
    Limits m_limits;
    QByteArray m_buffer;
    QTimer m_quiet;
    QTimer m_deadline;
    bool m_done = false;
    // The connection's descriptor, kept past the socket's own for the reply.
    int m_peerFd = -1;
};
