/*
 * Runs a cpp-httplib server on a loopback port and answers requests from a script the test sets.
 * On a library thread, serve() records the request, picks a reply, holds it for its delay or
 * stall, then fills the response or shuts the connection. One mutex guards the recorded requests,
 * the script, the stop flag and the release counter; the condition variable wakes held replies
 * when the test releases them or the server is destroyed.
 */
#include "FakeHttpServer.h"

#include <QHash>
#include <QQueue>
#include <QTest>

#include <httplib.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

// The size is passed along, so zero bytes inside a body are kept.
QByteArray toBytes(const std::string &text)
{
    return QByteArray(text.data(), int(text.size()));
}

// Decodes "a=1&b=x+y%21" as a web server does.
QVariantMap decodeFormText(const QByteArray &text)
{
    QVariantMap values;
    for (QByteArray pair : text.split('&')) {
        if (pair.isEmpty())
            continue;
        // Pluses are replaced before the percent decoding so that an encoded one survives:
        // "a%2Bb+c" becomes "a+b c".
        pair.replace('+', ' ');
        const int eq = pair.indexOf('=');
        // Only the first '=' splits: "a=b=c" gives a the value "b=c", and a pair without '=' is a
        // name with an empty value.
        const QByteArray name = eq < 0 ? pair : pair.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        values.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return values;
}

int socketPort(const sockaddr_storage &address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    // Other socket families yield -1, which equals no bound server port.
    return -1;
}

// The library hands handlers no socket, so a dropped answer finds the
// server's end of the connection by its two ports and shuts it; a client
// port of -1 shuts every connection the server holds.
void shutdownServerSide(int serverPort, int clientPort)
{
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return;
    while (dirent *entry = readdir(dir)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", which are no numbers, and the descriptor of this directory listing
        // itself.
        if (end == entry->d_name || *end != '\0' || fd == dirfd(dir))
            continue;
        sockaddr_storage local{};
        sockaddr_storage peer{};
        socklen_t localSize = sizeof(local);
        socklen_t peerSize = sizeof(peer);
        // getpeername() fails on a listening socket, so the listener is passed over and only
        // connections are shut.
        if (getsockname(int(fd), reinterpret_cast<sockaddr *>(&local), &localSize) != 0
            || getpeername(int(fd), reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0)
            continue;
        // A client in this same process has the two ports the other way round, so its own socket
        // is left alone. The descriptor is shut but not closed, since it still belongs to the
        // library.
        if (socketPort(local) == serverPort && (clientPort < 0 || socketPort(peer) == clientPort))
            ::shutdown(int(fd), SHUT_RDWR);
    }
    closedir(dir);
}

} // namespace

struct FakeHttpServer::Private
{
    httplib::Server server;
    std::thread thread;
    // Set once the listening call has returned, also when it fails, so the destructor's waits on
    // it come to an end.
    std::atomic<bool> loopEnded{false};
    int port = -1;

    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    // A counter and not a flag: a stall compares it with the value read when its request was
    // recorded, so a release frees earlier requests and leaves later ones waiting.
    quint64 releaseGeneration = 0;
    QList<FakeHttpRequest> requests;
    QHash<QString, QQueue<FakeHttpReply>> queued;
    QHash<QString, Handler> handlers;
    FakeHttpReply defaultReply = FakeHttpReply::empty(404);

    // Also reads the release generation under the lock that makes the
    // request visible, so a release that follows waitForRequests() is never
    // missed by a stall that starts a moment later.
    FakeHttpRequest record(const httplib::Request &req, quint64 *generation);
    FakeHttpReply replyFor(const FakeHttpRequest &request);
    // False when the answer must not go out (the server is stopping).
    bool hold(const FakeHttpReply &reply, quint64 generation);
    void serve(const httplib::Request &req, httplib::Response &res);
};

FakeHttpRequest FakeHttpServer::Private::record(const httplib::Request &req, quint64 *generation)
{
    FakeHttpRequest request;
    request.method = toBytes(req.method);
    request.path = QString::fromStdString(req.path);
    const QByteArray target = toBytes(req.target);
    const int question = target.indexOf('?');
    if (question >= 0) {
        request.rawQuery = target.mid(question + 1);
        request.query = decodeFormText(request.rawQuery);
    }
    // A header that repeats keeps a single value, as insert() replaces the one before.
    for (const auto &header : req.headers)
        request.headers.insert(toBytes(header.first).toLower(), toBytes(header.second));
    request.body = toBytes(req.body);
    if (request.header("content-type").toLower().startsWith("application/x-www-form-urlencoded"))
        request.form = decodeFormText(request.body);
    for (const auto &part : req.files) {
        const QString name = QString::fromStdString(part.second.name);
        // A part without a file name counts as a text field.
        if (part.second.filename.empty()) {
            request.form.insert(name, QString::fromUtf8(toBytes(part.second.content)));
        } else {
            request.files.insert(name, QVariantMap{
                                           {"fileName", QString::fromStdString(part.second.filename)},
                                           {"contentType", QString::fromStdString(part.second.content_type)},
                                           {"content", toBytes(part.second.content)},
                                       });
        }
    }

    std::lock_guard<std::mutex> lock(mutex);
    requests.append(request);
    *generation = releaseGeneration;
    return request;
}

// Chooses by path without the query: first a queued reply, which is used up, then the path's
// handler, then the default reply.
FakeHttpReply FakeHttpServer::Private::replyFor(const FakeHttpRequest &request)
{
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto queue = queued.find(request.path);
        if (queue != queued.end() && !queue->isEmpty())
            return queue->dequeue();
        handler = handlers.value(request.path);
        if (!handler)
            return defaultReply;
    }
    // The lock is released by now, so a handler may call the server's own methods without
    // deadlocking on the mutex. Requests on different connections can run it at the same time.
    return handler(request);
}

bool FakeHttpServer::Private::hold(const FakeHttpReply &reply, quint64 generation)
{
    std::unique_lock<std::mutex> lock(mutex);
    // Only stopping cuts the delay short. A release during it still counts: recorded at generation
    // 0 and released to 1 meanwhile, a stalled reply goes out as soon as the delay is over.
    if (reply.delayMsecs() > 0)
        wake.wait_for(lock, std::chrono::milliseconds(reply.delayMsecs()), [this] { return stopping; });
    if (reply.kind() == FakeHttpReply::Stall) {
        wake.wait(lock, [&] { return stopping || releaseGeneration != generation; });
    }
    return !stopping;
}

void FakeHttpServer::Private::serve(const httplib::Request &req, httplib::Response &res)
{
    quint64 generation = 0;
    const FakeHttpReply reply = replyFor(record(req, &generation));
    // A dropped reply also sits out its delay before the connection is shut.
    if (!hold(reply, generation) || reply.kind() == FakeHttpReply::Drop) {
        // Returning alone would let the library send a response, so the connection is shut first.
        shutdownServerSide(port, req.remote_port);
        return;
    }
    res.status = reply.status();
    for (const auto &header : reply.headers())
        res.set_header(header.first.toStdString(), header.second.toStdString());
    // An empty body with a content type still goes through here, so that its header is sent.
    if (!reply.body().isEmpty() || !reply.contentType().isEmpty())
        res.set_content(reply.body().toStdString(), reply.contentType().toStdString());
}

FakeHttpServer::FakeHttpServer()
    : d(new Private)
{
    auto serve = [this](const httplib::Request &req, httplib::Response &res) { d->serve(req, res); };
    const std::string any = ".*";
    d->server.Get(any, serve).Post(any, serve).Put(any, serve).Patch(any, serve).Delete(any, serve).Options(any, serve);
    // One request per connection.
    d->server.set_keep_alive_max_count(1);
    // A client's bytes are an event like any other: Qt's network thread asks
    // the client's own thread for a request's body, which a busy machine can
    // hold up for seconds. The stop shuts the connections instead of waiting.
    const int deadlineSeconds = TestWaits::reply / 1000;
    d->server.set_keep_alive_timeout(deadlineSeconds);
    d->server.set_read_timeout(deadlineSeconds);
    d->server.set_write_timeout(deadlineSeconds);

    // Binding happens before the thread starts, so port() and url() are valid once the constructor
    // returns. If it fails, no thread is started and isListening() is false.
    d->port = d->server.bind_to_any_port("127.0.0.1");
    if (d->port <= 0)
        return;
    d->thread = std::thread([this] {
        // Answers written to connections the client already closed must fail
        // with an error, not end the test; the pool threads inherit this mask.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        d->server.listen_after_bind();
        d->loopEnded = true;
    });
}

FakeHttpServer::~FakeHttpServer()
{
    {
        // Set under the mutex, so a thread in hold() cannot check the flag, miss the notification
        // and then sleep on.
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopping = true;
    }
    d->wake.notify_all();
    if (d->thread.joinable()) {
        // stop() is lost when it comes before the server has started its loop.
        while (!d->server.is_running() && !d->loopEnded)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        d->server.stop();
        // The loop ends once every connection's thread has: a client that holds
        // one open (its body still to come from a thread now waiting here)
        // would keep it for the whole read deadline.
        while (!d->loopEnded) {
            // Repeated each round because a connection may still be accepted after the previous
            // one.
            shutdownServerSide(d->port, -1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        d->thread.join();
    }
}

bool FakeHttpServer::isListening() const
{
    return d->port > 0;
}

quint16 FakeHttpServer::port() const
{
    return d->port > 0 ? quint16(d->port) : 0;
}

QUrl FakeHttpServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

QUrl FakeHttpServer::url(const QString &pathAndQuery) const
{
    // Adds a missing leading slash: "a?b=1" becomes "/a?b=1" after the port.
    return QUrl(baseUrl().toString() + (pathAndQuery.startsWith('/') ? "" : "/") + pathAndQuery);
}

void FakeHttpServer::setReply(const QString &path, const FakeHttpReply &reply)
{
    // Takes the place of the path's earlier handler and serves any number of requests; queued
    // replies still go first.
    setHandler(path, [reply](const FakeHttpRequest &) { return reply; });
}

void FakeHttpServer::queueReply(const QString &path, const FakeHttpReply &reply)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Serves one request per entry, in the order queued; after that the path falls back to its
    // handler or the default.
    d->queued[path].enqueue(reply);
}

void FakeHttpServer::setHandler(const QString &path, Handler handler)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->handlers.insert(path, std::move(handler));
}

void FakeHttpServer::setDefaultReply(const FakeHttpReply &reply)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->defaultReply = reply;
}

void FakeHttpServer::clearReplies()
{
    // Recorded requests stay, and a reply already being held goes on, since serve() works on its
    // own copy.
    std::lock_guard<std::mutex> lock(d->mutex);
    d->queued.clear();
    d->handlers.clear();
    d->defaultReply = FakeHttpReply::empty(404);
}

void FakeHttpServer::releaseStalled()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // Frees stalls of requests recorded so far; a test should wait for the request before it
        // releases.
        ++d->releaseGeneration;
    }
    d->wake.notify_all();
}

QList<FakeHttpRequest> FakeHttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->requests;
}

QList<FakeHttpRequest> FakeHttpServer::requests(const QString &path) const
{
    QList<FakeHttpRequest> matching;
    // Filters a snapshot, as requests() takes the lock itself; code that already holds the mutex
    // must not call it.
    for (const FakeHttpRequest &request : requests()) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

int FakeHttpServer::requestCount() const
{
    return requests().size();
}

int FakeHttpServer::requestCount(const QString &path) const
{
    return requests(path).size();
}

FakeHttpRequest FakeHttpServer::lastRequest(const QString &path) const
{
    const QList<FakeHttpRequest> list = path.isEmpty() ? requests() : requests(path);
    // An empty path looks at all requests. With none recorded the result is a default request,
    // whose method is empty.
    return list.isEmpty() ? FakeHttpRequest() : list.last();
}

void FakeHttpServer::clearRequests()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // The counts restart from zero, which also applies to later calls of waitForRequests().
    d->requests.clear();
}

bool FakeHttpServer::waitForRequests(int count, int timeoutMsecs, const QString &path) const
{
    // qWaitFor() runs the caller's event loop between looks, so a client living in the same thread
    // can make progress. The count includes requests from before the call.
    return QTest::qWaitFor(
        [&] { return (path.isEmpty() ? requestCount() : requestCount(path)) >= count; }, timeoutMsecs);
}
