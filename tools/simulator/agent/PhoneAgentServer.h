#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <memory>

class AgentChannelReader;
class ChannelAccess;
class QTcpServer;
class QTcpSocket;

// One channel the simulated agent serves.
class AgentConnection
{
public:
    AgentConnection(QTcpSocket *socket, const QList<QByteArray> &passwords);
    ~AgentConnection();

    QString uuid() const { return m_uuid; }
    int kind() const;
    // The deciphered init packet.
    QByteArray initPacket() const;
    // Enciphered when the channel's kind enciphers everything.
    void send(const QByteArray &plain);
    void close();
    // Collected payload not yet used by the kind's handler.
    QByteArray &buffer() { return m_buffer; }
    // Called on the agent's thread when the channel is gone.
    void setOnGone(std::function<void()> onGone) { m_onGone = std::move(onGone); }

private:
    friend class PhoneAgentServer;
    QTcpSocket *m_socket;
    std::unique_ptr<AgentChannelReader> m_reader;
    QString m_uuid;
    QByteArray m_buffer;
    bool m_replied = false;
    std::function<void()> m_onGone;
};

// The agents of the simulated phones on one loopback listener: the phone is
// told by the id in the init packet (its first 8 bytes, as the packet carries
// it), the account's access token keys the ciphers. Runs on its own thread.
// Kinds without a handler get the status reply and are then left open.
class PhoneAgentServer
{
public:
    // Called once with an empty payload after the status reply, then with the
    // payload as it arrives (appended to the connection's buffer first).
    using KindHandler = std::function<void(AgentConnection &connection)>;

    PhoneAgentServer();
    ~PhoneAgentServer();
    PhoneAgentServer(const PhoneAgentServer &) = delete;
    PhoneAgentServer &operator=(const PhoneAgentServer &) = delete;

    void setPasswords(const QList<QByteArray> &passwords);
    // Takes the place of the passwords: its tokens key the channels, each
    // opening only the phones it may.
    void setAccess(std::shared_ptr<const ChannelAccess> access);
    void setPhones(const QStringList &uuids);
    void setKindHandler(int kind, KindHandler handler);
    // The status word a known phone's channel of that kind is answered with
    // (accepted when no rule is set); any other word closes the channel.
    using StatusRule = std::function<qint32(const AgentConnection &connection)>;
    void setStatusRule(int kind, StatusRule rule);
    // 0 picks a free port; returns the port, or 0 when it cannot listen.
    quint16 listen(quint16 port);
    quint16 port() const { return m_port; }
    int channelCount() const;
    // Writes pingAlarm (when not empty) on the phone's ping channels, then
    // closes every channel of the phone a moment later, so that the alarm is
    // read before the channels drop. Any thread; the channels that were open.
    int cutPhone(const QString &uuid, const QByteArray &pingAlarm);

private:
    void onAccept();
    void onReadable(AgentConnection *c);
    void installDefaultHandlers();
    void runInAgent(const std::function<void()> &work);

    QThread m_thread;
    QObject *m_context = nullptr;
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QList<QByteArray> m_passwords;
    std::shared_ptr<const ChannelAccess> m_access;
    QHash<QByteArray, QString> m_phones; // packet id -> uuid
    QHash<int, KindHandler> m_handlers;
    QHash<int, StatusRule> m_statusRules;
    int m_channels = 0;
    // On the agent's thread only.
    QSet<AgentConnection *> m_live;
};
