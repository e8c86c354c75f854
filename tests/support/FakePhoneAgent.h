#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <functional>
#include "TestWaits.h"
#include <memory>

class QTcpServer;
class QTcpSocket;

// The agent on a cloud phone, as the channels see it: listens on 127.0.0.1,
// deciphers and records each channel's init packet, answers with the status
// reply and then follows its script. It runs on its own thread, so a test may
// block in a channel call while the agent answers. Every call is thread-safe;
// a call that acts on a connection returns once the bytes have been written.
class FakePhoneAgent
{
public:
    struct Script
    {
        // Reply at once, or leave the reply to the test (replyStatus, sendRaw).
        enum Answer { Reply, Stall };
        enum Close { Stay, Polite, Abrupt };

        Answer answer = Reply;
        qint32 statusWord = 0;
        // Reply and payload go out in pieces of these sizes, 30 ms apart;
        // empty: one write.
        QList<int> replySplit;
        QByteArray payloadWithReply;
        // Sent in a write of its own after the reply.
        QByteArray streamAfterReply;
        // As a phone answers the command it was given: the stream after the
        // reply, and a close after it, wait for the first whole line (its
        // line feed) the channel sends.
        bool answerAfterLine = false;
        bool echo = false;
        Close closeAfterReply = Stay;
        // Upload mode: close politely once this many payload bytes arrived
        // (-1 never).
        qint64 closeAfterReceived = -1;
    };

    struct Session
    {
        QByteArray initPacket; // deciphered
        quint32 kind = 0xFFFFFFFF; // the kind word of the packet
        bool encryptAll = false;
        QByteArray received; // payload after the init packet, deciphered
        qint64 receivedAtNs = 0; // steady clock, when the latest payload was read
        qint64 readAtNs = 0; // steady clock, when the agent's thread woke to read it
        bool replied = false;
        bool ended = false; // the connection ended, from either side
        QString error;
    };

    explicit FakePhoneAgent(const QByteArray &password = "phone-token");
    ~FakePhoneAgent();
    FakePhoneAgent(const FakePhoneAgent &) = delete;
    FakePhoneAgent &operator=(const FakePhoneAgent &) = delete;

    quint16 port() const { return m_port; }
    QByteArray password() const { return m_password; }

    void setScript(const Script &script);

    int sessionCount() const;
    Session session(int index) const;
    bool waitForSessions(int count, int msecs = TestWaits::channelLinked) const;
    bool waitForInitPacket(int index, int msecs = TestWaits::channelLinked) const;
    bool waitForReceived(int index, int bytes, int msecs = TestWaits::reply) const;
    bool waitForEnded(int index, int msecs = TestWaits::reply) const;

    // The 20-byte reply for a session: 16-byte IV and the enciphered word.
    // Advances the session's send cipher, so send what it returns.
    QByteArray statusReply(int index, qint32 word);
    void replyStatus(int index, qint32 word);
    void sendRaw(int index, const QByteArray &bytes);
    // Enciphered when the session's kind enciphers all of its traffic.
    void sendPayload(int index, const QByteArray &plain);
    void closeSession(int index, bool abrupt);
    // A paused session leaves what arrives unread, so the sender's writes
    // back up; resuming reads everything that waited.
    void setReadingPaused(int index, bool paused);
    // Called on the agent's thread after each payload is recorded.
    void setOnReceived(std::function<void()> callback);

    // A loopback port on which nothing listens: connects are refused.
    static quint16 refusingPort();

private:
    struct Connection;
    void onAccept();
    void onReadable(Connection *c);
    void startReply(Connection *c);
    void writePieces(Connection *c, QByteArray bytes, QList<int> split);
    void afterReply(Connection *c);
    void answer(Connection *c);
    bool lineArrived(const Connection *c) const;
    void closeSessionNow(Connection *c, bool abrupt);
    QByteArray encipherPayload(Connection *c, const QByteArray &plain);
    void runInAgent(const std::function<void()> &work);
    Connection *connection(int index);
    bool waitFor(int msecs, const std::function<bool()> &done) const;

    QByteArray m_password;
    quint16 m_port = 0;
    QThread m_thread;
    QObject *m_context = nullptr;
    QTcpServer *m_server = nullptr;
    QList<Connection *> m_connections; // agent thread only

    mutable QMutex m_mutex;
    mutable QWaitCondition m_changed;
    Script m_script;
    QList<Session> m_sessions;
    std::function<void()> m_onReceived;
};
