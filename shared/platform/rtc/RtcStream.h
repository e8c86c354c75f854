#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

// Where a login points: a frame server, the generated pattern, or nothing.
struct RtcTarget
{
    enum Kind { Invalid, Tcp, Pattern, NoPeer };
    Kind kind = Invalid;
    QString host;
    quint16 port = 0;
    QByteArray phoneId;

    static RtcTarget fromUrl(const QByteArray &url);
};

// The library's own thread for one login: connects (again after a lost or
// unanswered connection), reports the peer and decodes frames; while
// connected it sends this process's microphone ring to the phone and plays
// the phone's sound. Every wait is bounded and looks at
// the stop flag often, so that stopping takes a fraction of a second.
class RtcStream : public QThread
{
public:
    using PeerSink = std::function<void(int peerId)>;
    using FrameSink = std::function<void(const QImage &frame)>;
    using MuteSource = std::function<bool()>;

    RtcStream(const RtcTarget &target, const QByteArray &digest, bool filterPeers, PeerSink onPeer,
              FrameSink onFrame, MuteSource muted);
    ~RtcStream() override;

    void stop() { m_stop = true; }

protected:
    void run() override;

private:
    // How one connection ended: a peer that answered with a no is not asked
    // again; a connection that failed or broke is made anew.
    enum class Ending { Stopped, Refused, Retry };

    void runPattern();
    Ending runTcp();
    // Sleeps up to ms; false once stopped.
    bool pause(int ms) const;

    const RtcTarget m_target;
    const QByteArray m_digest;
    const bool m_filterPeers;
    const PeerSink m_onPeer;
    const FrameSink m_onFrame;
    const MuteSource m_muted;
    std::atomic<bool> m_stop{false};
};
