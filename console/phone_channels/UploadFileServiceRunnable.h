#pragma once

#include "phone_channels/BaseRunnable.h"
#include "phone_channels/UploadExchange.h"
#include "phone_channels/UploadFileService.h"

#include <QByteArray>
#include <QList>

// One upload on pool 3: the shared exchange, cancelled through the service's
// list of paths, its end waits counted by the runnable's own time-out.
class UploadFileServiceRunnable : public BaseRunnable
{
    Q_OBJECT
public:
    static constexpr int HashBlockSize = UploadExchange::HashBlockSize;
    static constexpr int SendBlockSize = UploadExchange::SendBlockSize;

    // params: access token, uuid, address, port, file path (UTF-8), mode, kind.
    UploadFileServiceRunnable(QList<QByteArray> params, UploadCallback callback, int connectSeconds);
    ~UploadFileServiceRunnable() override;

    void run() override;

    // Tests shorten the 100 ms between polls of the agent's answers.
    static void setPollInterval(int msecs) { UploadExchange::setPollInterval(msecs); }

private:
    UploadExchange m_exchange;
};
