#pragma once

#include "channels/RequestChannelService.h"
#include "channels/TransferStatus.h"

// Copies local files to the phone's storage endpoint, one upload channel per
// file: announces name, size and digest, sends the file in 4096-byte pieces
// once the agent asks for it, and hands on the agent's result at its close.
//
// The callback gets Done with the result bytes (GUI thread), Refused when the
// agent answered -1 (service thread), Failed when the channel broke or went
// silent before the result (GUI thread) or when the file or its name cannot
// be sent (service thread). A refused status, an answer other than 0 and a
// failed connect report nothing.
class UploadFileService : public RequestChannelService
{
    Q_OBJECT
public:
    static UploadFileService *getInstance();

    // False, and nothing queued, when 999 uploads wait.
    bool addTask(const QString &path, int kind, TransferCallback callback, int mode);

protected:
    UploadFileService();
    void run() override;
    void closeQueue() override { m_queue.close(); }

private:
    bool runRequest(const TransferRequest &request);

    BoundedQueue<TransferRequest> m_queue;
};
