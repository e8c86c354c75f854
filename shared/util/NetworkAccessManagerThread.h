#pragma once

#include "devod_global.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QThread>
#include <QUrl>

#include <atomic>

class QNetworkReply;

// One HTTP GET or POST on a thread of its own, with a network access manager
// that lives only on that thread. requestFinished reaches the creator's thread
// while the worker still holds the reply: read it there at once and never keep
// the pointer. Every request has a time-out; when it runs out the request is
// aborted and requestFinished hands over the reply with
// QNetworkReply::OperationCanceledError.
//
// A self-deleting thread sends one request and deletes itself; otherwise it may
// be given a new request and started again after it has finished.
class DEVOD_EXPORT NetworkAccessManagerThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMsecs = 30000;

    NetworkAccessManagerThread(bool autoDelete, QObject *parent);
    NetworkAccessManagerThread(const QUrl &url, bool autoDelete, QObject *parent);
    NetworkAccessManagerThread(const QNetworkRequest &request, const QByteArray &data, bool autoDelete,
                               QObject *parent);
    // Ends a request still under way rather than leave a running thread behind.
    ~NetworkAccessManagerThread() override;

    void setGetParam(const QUrl &url);
    void setPostParam(const QNetworkRequest &request, const QByteArray &data);
    // Whole-request limit from sending to the last byte; 0 or less restores the default.
    void setTimeout(int msecs);
    int timeout() const;

signals:
    void requestFinished(QNetworkReply *reply);

protected:
    void run() override;

private:
    QUrl m_url;
    QNetworkRequest m_request;
    QByteArray m_postData;
    int m_method = -1;
    std::atomic<bool> m_running{true};
    bool m_autoDelete;
    std::atomic<int> m_timeoutMsecs{kDefaultTimeoutMsecs};
};
