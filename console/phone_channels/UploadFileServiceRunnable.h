#pragma once

#include "phone_channels/BaseRunnable.h"
#include "phone_channels/UploadFileService.h"

#include <QByteArray>
#include <QList>

#include <memory>

class AbstractSocketItem;

// One upload: hashes the file, opens the upload channel, asks the agent where
// to start (resume mode 3, falling back once to a fresh upload), sends the
// file in 4 KiB blocks and reports through the callback.
class UploadFileServiceRunnable : public BaseRunnable
{
    Q_OBJECT
public:
    static constexpr int HashBlockSize = 262144;
    static constexpr int SendBlockSize = 4096;

    // params: access token, uuid, address, port, file path (UTF-8), mode, kind.
    UploadFileServiceRunnable(QList<QByteArray> params, UploadCallback callback, int connectSeconds);
    ~UploadFileServiceRunnable() override;

    void run() override;

    // Tests shorten the 100 ms between polls of the agent's answers.
    static void setPollInterval(int msecs);

    struct State;

private:
    AbstractSocketItem *openChannel(int mode, const QString &digest);
    void attach(AbstractSocketItem *item, bool fallback);
    void closeChannel(AbstractSocketItem *item);
    // True when the init reply came while the channel is open.
    bool waitForInit(AbstractSocketItem *item);
    void waitForEnd(int seconds);
    void exchange(AbstractSocketItem *item, int mode, const QString &digest);
    void sendFile(AbstractSocketItem *item, qint64 offset);

    QList<QByteArray> m_params;
    int m_connectSeconds;
    std::shared_ptr<State> m_state;
    QList<QMetaObject::Connection> m_channelHandlers;
};
