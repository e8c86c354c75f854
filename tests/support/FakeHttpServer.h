#pragma once

#include "FakeHttpReply.h"
#include "FakeHttpRequest.h"
#include "TestWaits.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// A web server on 127.0.0.1 at a free port, serving on threads of its own
// while it lives. Every request is recorded before it is answered; answers are
// scripted per path (the path without its query, any method):
//   1. the next queued reply of the path (queueReply), one request each;
//   2. else the path's handler or fixed reply (setHandler / setReply);
//   3. else the default reply (404 with an empty body unless set).
// Scripting and reading may happen at any time from the test's thread. At least 8
// connections are served at once, held-back answers included.
//
// Qt's network stack sends a request again (up to twice) when a connection is
// closed before any answer, so a dropped reply meant for every try belongs in
// setReply, not queueReply.
class FakeHttpServer
{
public:
    using Handler = std::function<FakeHttpReply(const FakeHttpRequest &request)>;

    FakeHttpServer();
    // Stops listening, lets stalled and delayed answers go (their connections
    // are closed unanswered) and waits for the server's threads.
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer &) = delete;
    FakeHttpServer &operator=(const FakeHttpServer &) = delete;

    bool isListening() const;
    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QUrl baseUrl() const;
    // baseUrl() with a path and an optional query: url("/api/login?x=1").
    QUrl url(const QString &pathAndQuery) const;

    void setReply(const QString &path, const FakeHttpReply &reply);
    void queueReply(const QString &path, const FakeHttpReply &reply);
    // Computes the answer from the request; runs on a server thread.
    void setHandler(const QString &path, Handler handler);
    void setDefaultReply(const FakeHttpReply &reply);
    void clearReplies();

    // Lets every stalled answer that is waiting now go out.
    void releaseStalled();

    QList<FakeHttpRequest> requests() const;
    QList<FakeHttpRequest> requests(const QString &path) const;
    int requestCount() const;
    int requestCount(const QString &path) const;
    // The most recent request (of the path, when given); empty when none.
    FakeHttpRequest lastRequest(const QString &path = QString()) const;
    void clearRequests();
    // Runs the caller's event loop until this many requests have been
    // recorded (on the path, when given) or the time is up.
    bool waitForRequests(int count, int timeoutMsecs = TestWaits::reply, const QString &path = QString()) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
