#pragma once

#include <QByteArray>
#include <QMutex>
#include <QQueue>
#include <QString>
#include <QThread>

class QLocalSocket;

// The reader of one phone window's request connection. The socket belongs to
// this thread: it reads, cuts the text into requests at the window's marker
// and hands them one at a time to the GUI thread (resultReady); the answer
// comes back through deliverReply and is written here, before the next
// request is handed over. Nothing waits across threads, so a quitting GUI
// thread can always stop a reader.
class ZadezElientThread : public QThread
{
    Q_OBJECT
public:
    // What all windows' connections may hold together, waiting for a marker or
    // for their turn; a connection whose bytes pass it is dropped.
    static constexpr qint64 MaxHeldBytesOfAllWindows = 16 * 1024 * 1024;
    // Replies written and not yet taken by the window; a window that lets
    // more than this pile up (it does not read) is dropped.
    static constexpr qint64 MaxQueuedReplyBytes = 1024 * 1024;
    // A connection that has not completed a request this long after it was
    // made, or a request this long after its first byte, is dropped.
    static constexpr int DefaultFirstRequestTimeoutMs = 30000;

    // Takes the accepted socket (living on the caller's thread); the caller
    // connects the signals, then starts the thread.
    ZadezElientThread(QLocalSocket *socket, QObject *parent);
    ~ZadezElientThread() override;

    // The process at the other end of the socket, from the kernel; 0 when
    // unknown. What a window claims is never used to pick a process.
    qint64 peerPid() const { return m_peerPid; }

    qint64 pid() const;
    void setPid(qint64 pid);

    // Any thread: writes the answer of the request last handed over, then
    // hands over the next one.
    void deliverReply(const QByteArray &reply);

    // Before start.
    void setFirstRequestTimeout(int msecs) { m_firstRequestTimeoutMs = msecs; }
    // Bytes held by every window's connection at this moment.
    static qint64 heldBytesOfAllWindows();

signals:
    // One complete request, without its marker. Exactly one deliverReply must
    // follow, or no further request of this window is served.
    void resultReady(const QString &recevieData, ZadezElientThread *reader);
    void sigQuitClient();
    // A quit of a window whose process id is known: the manager decides,
    // a little later, whether that process is to be ended.
    void killRequested(qint64 pid);

public slots:
    void quitClient();

protected:
    void run() override;

private:
    QLocalSocket *m_socket;
    qint64 m_peerPid = 0;
    mutable QMutex m_mutex;
    qint64 m_pid = 0;
    QObject *m_owner = nullptr; // lives on this thread while it runs
    bool m_quitting = false;
    int m_firstRequestTimeoutMs = DefaultFirstRequestTimeoutMs;
};
