#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

#include <functional>

// A phone's ADB as a desktop adb sees it over the relay: the connect
// handshake without authentication and "shell:" streams whose output the
// simulated phone's shell gives. Other services are refused. No sockets here:
// feed takes the bytes that came in and gives back the bytes to send.
class SimulatedAdbDevice
{
public:
    using Shell = std::function<QByteArray(const QByteArray &command)>;

    static constexpr quint32 kConnect = 0x4e584e43; // "CNXN"
    static constexpr quint32 kOpen = 0x4e45504f;    // "OPEN"
    static constexpr quint32 kOkay = 0x59414b4f;    // "OKAY"
    static constexpr quint32 kClose = 0x45534c43;   // "CLSE"
    static constexpr quint32 kWrite = 0x45545257;   // "WRTE"
    static constexpr quint32 kVersion = 0x01000001;
    static constexpr quint32 kMaxPayload = 256 * 1024;
    static constexpr int kHeaderSize = 24;

    struct Message
    {
        quint32 command = 0;
        quint32 arg0 = 0;
        quint32 arg1 = 0;
        QByteArray data;
    };

    // banner: what the handshake tells about the device ("device::...").
    SimulatedAdbDevice(QByteArray banner, Shell shell);

    // True when bytes begin with a whole, well-formed connect message header.
    static bool isConnectMessage(const QByteArray &bytes);
    static QByteArray encode(const Message &message);
    // Takes the whole messages off the front of input; false with a message
    // left when none is complete yet.
    static bool decode(QByteArray &input, Message *message);

    // Consumes every whole message of input; returns the replies.
    QByteArray feed(QByteArray &input);

private:
    struct Stream
    {
        quint32 remote = 0;
        bool interactive = false;
        QList<QByteArray> pending; // output not yet sent
        bool waitingForOkay = false;
        QByteArray lineBuffer;
    };

    QByteArray handle(const Message &message);
    QByteArray open(quint32 remote, const QByteArray &service);
    // Sends the stream's next piece of output once the host has taken the last.
    QByteArray pump(quint32 local);
    void queueOutput(Stream &stream, const QByteArray &output);

    QByteArray m_banner;
    Shell m_shell;
    quint32 m_maxPayload = 4096;
    quint32 m_nextLocal = 1;
    QHash<quint32, Stream> m_streams;
};
