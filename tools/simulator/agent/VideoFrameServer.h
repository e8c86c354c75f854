#pragma once

#include "PhoneScreenRenderer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

class ChannelAccess;
class QTcpServer;
class QTcpSocket;
class QTimer;

// The simulated phones' video: a loopback server that the video library logs
// in to ("tcp://127.0.0.1:<port>/<phone id>") and that streams each phone's
// screen as JPEG frames a few times a second. The phone is told by the first 8
// characters of its id, as the phone window and the agents know it. The
// desktop microphone arrives on the same connection, and the level of what
// it carries shows on the phone's screen (that the PC has no microphone when
// an open one hears nothing); the phone's own sound goes back on it. Runs on
// its own thread.
class VideoFrameServer
{
public:
    // The screen of a phone at this moment; called on the server's thread.
    using ScreenSource = std::function<PhoneScreenState(const QString &uuid)>;

    struct FrameRecord
    {
        int number = 0; // 0: none sent yet
        PhoneScreenState state;
        QByteArray jpeg;
    };

    VideoFrameServer();
    ~VideoFrameServer();
    VideoFrameServer(const VideoFrameServer &) = delete;
    VideoFrameServer &operator=(const VideoFrameServer &) = delete;

    // Before listen. Phone id -> the name its screen shows.
    void setPhones(const QHash<QString, QString> &names);
    // Tokens whose digest logs in; none set lets any digest in.
    void setTokens(const QList<QString> &tokens);
    // Takes the place of the tokens: each digest watches only the phones its
    // token may open.
    void setAccess(std::shared_ptr<const ChannelAccess> access);
    void setScreenSource(ScreenSource source);
    void setFrameInterval(int ms);
    void setHelloTimeout(int ms);
    // How long an open microphone hears nothing before the phone says the PC
    // has none.
    void setNoMicrophoneAfter(int ms);
    // 0 picks a free port; returns the port, or 0 when it cannot listen.
    quint16 listen(quint16 port);
    quint16 port() const { return m_port; }

    // Any thread.
    int streamCount() const;
    FrameRecord lastFrame(const QString &uuid) const;
    // Microphone sound received for the phone, in bytes.
    qint64 soundReceived(const QString &uuid) const;
    // Plays 16-bit stereo PCM at 44100 Hz on the phone: sent to every viewer
    // of the phone.
    void sendSound(const QString &uuid, const QByteArray &pcm);
    // sendSound for those that may outlive the server: does nothing once it is gone.
    using SoundSender = std::function<void(const QString &uuid, const QByteArray &pcm)>;
    SoundSender soundSender() const;

private:
    struct Viewer
    {
        QTcpSocket *socket = nullptr;
        QByteArray buffer;
        QString uuid; // empty until logged in
    };

    void onAccept();
    void onReadable(Viewer *viewer);
    void onPackets(Viewer *viewer);
    void drop(Viewer *viewer);
    void sendFrames();
    void runInServer(const std::function<void()> &work);

    struct SoundRoute
    {
        QMutex mutex;
        VideoFrameServer *server = nullptr;
    };
    const std::shared_ptr<SoundRoute> m_soundRoute = std::make_shared<SoundRoute>();

    QThread m_thread;
    QObject *m_context = nullptr;
    QTcpServer *m_server = nullptr;
    QTimer *m_frameTimer = nullptr;
    quint16 m_port = 0;
    int m_frameIntervalMs = 250;
    int m_helloTimeoutMs = 5000;
    int m_noMicrophoneMs = 2000;
    int m_nextPeerId = 1;
    QList<Viewer *> m_viewers; // server thread only

    mutable QMutex m_mutex;
    QHash<QString, QString> m_names;
    QHash<QString, QString> m_ids; // first 8 characters -> phone id
    QSet<QByteArray> m_digests;
    std::shared_ptr<const ChannelAccess> m_access;
    ScreenSource m_source;
    QHash<QString, FrameRecord> m_lastFrames;
    int m_streams = 0;

    struct Hearing
    {
        qint64 bytes = 0;
        double level = 0.0;
        QElapsedTimer since; // the last sound
        // Since the phone's microphone is open with a window connected;
        // invalid while it is not.
        QElapsedTimer listening;
    };
    QHash<QString, Hearing> m_hearing;
};
