#pragma once

#include "channels/RequestChannelService.h"
#include "channels/TransferStatus.h"

// Lists or deletes files on the phone's storage endpoint, one channel per
// request: the init packet carries the whole request, the agent answers with
// text and closes.
//
// The callback gets Done with the whole answer once the agent has closed, or
// Failed when the channel broke, closed before its status or went silent
// (both on the GUI thread), or when the path does not fit the init packet
// (service thread). A refused status and a failed connect report nothing.
class FileManagerService : public RequestChannelService
{
    Q_OBJECT
public:
    using AnswerCallback = std::function<void(TransferStatus status, const QByteArray &answer)>;

    static FileManagerService *getInstance();

    // Deletes the file at path (UTF-8). False, and nothing queued, when 999 wait.
    bool addTask(const char *path, int kind, AnswerCallback callback);
    // Lists the files of the kind: one "name###…###seconds" line each.
    bool addTask(int kind, AnswerCallback callback);

protected:
    FileManagerService();
    void run() override;
    void closeQueue() override { m_queue.close(); }

private:
    enum Operation { List = 0, Delete = 1 };
    struct Request
    {
        int operation = List;
        QByteArray path;
        int kind = 0;
        AnswerCallback callback;
    };

    bool runRequest(const Request &request);

    BoundedQueue<Request> m_queue;
};
