#pragma once

#include "util/LocalRequestThread.h"

namespace sorvick {

// Reads one request from one connection to the camera monitor: gathered until
// it is a whole JSON document, the peer pauses or ends; a flood is answered
// as an invalid parameter.
class LocalClientThread : public LocalRequestThread
{
    Q_OBJECT
public:
    static constexpr int MaxRequestBytes = 64 * 1024;
    static constexpr int RequestTimeoutMs = 10000;
    // Whole requests are handed on at once; only what never parses waits this.
    static constexpr int QuietMs = 500;
    static constexpr int ReplyWriteMs = 500;

    LocalClientThread(QLocalSocket *socket, QObject *parent);

    // On the socket's thread: writes the reply and waits a moment for it to
    // leave. The bytes written, -1 on failure.
    qint64 writeReply(const QString &text);
    // The process that connected, as the system told at its connect; 0 when
    // it could not be told.
    qint64 peerPid() const { return m_peerPid; }

protected:
    bool isComplete(const QByteArray &gathered) const override;
    void refuse(Refusal why) override;

private:
    qint64 m_peerPid = 0;
};

} // namespace sorvick
