#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>

class QLocalSocket;

// The holder of one phone window's push connection. The socket belongs to
// this thread alone: pushes and questions from any thread are queued to it
// and written here in the order they were made. On start it asks the window
// for its phone ("getuuid") and reports the answer with uuidReceived; a
// window that gives none is dropped. The window speaks only to answer: an
// answer that comes after its question's time is passed over, what it sends
// unasked is read and thrown away, and a window that sends more than
// maxAnswerBytes in an answer or unasked between two questions is dropped, as
// is one that leaves more than maxQueuedBytes of pushes unread. An answer to
// "getuuid" that is no phone id registers nothing and ends the connection.
class ZadezElientThread2 : public QThread
{
    Q_OBJECT
public:
    static constexpr int questionTimeoutMs = 1000;
    static constexpr int uuidQuestions = 4;
    static constexpr int maxAnswerBytes = 64 * 1024;
    static constexpr qint64 maxQueuedBytes = 1024 * 1024;

    // Takes the accepted socket (living on the caller's thread); the caller
    // connects the signals, then starts the thread.
    ZadezElientThread2(QLocalSocket *socket, QObject *parent);
    ~ZadezElientThread2() override;

    // The process at the other end of the socket, from the kernel; 0 when unknown.
    qint64 peerPid() const { return m_peerPid; }
    // The phone the window named when asked "getuuid"; empty until then.
    QString uuid() const;

    // Any thread; dropped when the connection is gone or stopping.
    void sendCommand(const QString &command);
    // Any thread; waits for the window's answer (at most 1000 ms once the
    // question is sent). Empty when nothing came or the connection is gone.
    // The caller's thread is blocked meanwhile: keep it off the GUI thread.
    QByteArray sendRequest(const QString &command);

signals:
    // The window's answer to "getuuid"; empty when it gave none or no phone id.
    void uuidReceived(const QString &uuid);
    void sigQuitClient();

public slots:
    void quitClient();

protected:
    void run() override;

private:
    QLocalSocket *m_socket;
    const qint64 m_peerPid;
    mutable QMutex m_mutex;
    QString m_uuid;
    QObject *m_owner = nullptr; // lives on this thread while it runs
};
