#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>

class AdbThread;
class QTcpSocket;

// One accepted local ADB connection and its relay thread: what the local
// client writes goes to the relay, what the phone sends is written back, and
// either side closing ends both. Reading pauses while the relay's queue is
// full, so the client is slowed down rather than part of its stream lost.
// Lives in the socket's thread; the relay's signals arrive there queued.
// A socket whose client has already gone ends the connection at once (after
// the constructor, through the event loop).
class AdbConnection : public QObject
{
    Q_OBJECT
public:
    // Takes the socket; starts the relay, which deletes itself once stopped.
    AdbConnection(QTcpSocket *socket, AdbThread *relay, QObject *parent = nullptr);
    // Ends both sides; bytes for the local client already received are still
    // written before its socket closes.
    ~AdbConnection() override;

    // Ends the connection when the phone has not accepted its channel
    // within msecs from now (0: no limit, the default).
    void setStartLimit(int msecs);

    QTcpSocket *socket() const { return m_socket; }
    AdbThread *relay() const { return m_relay; }
    bool isReadingPaused() const { return m_paused; }
    // It was ended by its start limit.
    bool missedItsStart() const { return m_missedStart; }

signals:
    // Either side has closed; emitted once.
    void closed();

private:
    void readLocal();
    void onLocalClosed();
    void onPhoneData(const QByteArray &data);
    void onReadyForData();
    void end(bool notify);

    QPointer<QTcpSocket> m_socket;
    QPointer<AdbThread> m_relay;
    bool m_paused = false;
    bool m_ended = false;
    bool m_started = false;
    bool m_missedStart = false;
    QTimer m_startLimit { this };
};
