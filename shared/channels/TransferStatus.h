#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// What a file, list or upload callback is told beside the bytes, so that a
// piece that happens to read "finish" or "query" is never taken for the end.
enum class TransferStatus {
    Piece, // one received piece of a download
    Done, // the agent ended the exchange; the bytes are its result (upload, file list)
    Refused, // the agent answered the init packet with -1 ("query"): ask again in the other mode
    Failed, // the channel broke, stayed silent too long, or the request could not be made
};

// Upload and download callbacks: the request's path, the status and the bytes.
using TransferCallback
    = std::function<void(const QString &path, TransferStatus status, const QByteArray &data)>;

// One upload or download as its service queues it.
struct TransferRequest
{
    QString path;
    int kind = 0;
    int mode = 0;
    TransferCallback callback;
};
