#pragma once

#include "channels/RequestChannelService.h"
#include "channels/TransferStatus.h"

// Fetches files from the phone, one download channel per file.
//
// The callback gets every received piece as Piece (on the thread that hands
// it on: the service thread for what came before the reading started, a
// receive thread after), then Done once the agent has closed (GUI thread).
// Refused when the agent answered -1 (service thread): nothing else follows.
// Failed when the channel broke, closed before its status or went silent
// (GUI thread), or when the path does not fit the init packet (service
// thread). A refused status and a failed connect report nothing.
class DownloadFileService : public RequestChannelService
{
    Q_OBJECT
public:
    static DownloadFileService *getInstance();

    // False, and nothing queued, when 999 downloads wait.
    bool addTask(const QString &path, int kind, TransferCallback callback, int mode);

protected:
    DownloadFileService();
    void run() override;
    void closeQueue() override { m_queue.close(); }

private:
    bool runRequest(const TransferRequest &request);

    BoundedQueue<TransferRequest> m_queue;
};
