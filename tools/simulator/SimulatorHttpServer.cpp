/*
 * Puts an httplib server in front of the router. One lambda serves GET and POST on all paths: it
 * copies the request into a SimulatorRequest, lets the router answer, and writes status, body and
 * content type back. Callers bind first, then listen, which blocks until another thread calls
 * stop.
 */
#include "SimulatorHttpServer.h"

#include "SimulatorRouter.h"

#include <httplib.h>

struct SimulatorHttpServer::Private
{
    SimulatorRouter *router = nullptr;
    httplib::Server server;
};

SimulatorHttpServer::SimulatorHttpServer(SimulatorRouter *router)
    : d(new Private)
{
    d->router = router;
    auto serve = [this](const httplib::Request &req, httplib::Response &res) {
        SimulatorRequest request;
        request.method = QByteArray::fromStdString(req.method);
        request.path = QString::fromStdString(req.path);
        // Parsed from the raw body because httplib keeps its params in a multimap, which loses the
        // order in which the fields came.
        request.form = SimulatorRouter::parseForm(QByteArray::fromStdString(req.body));
        for (const auto &param : req.params)
            request.query.append({QString::fromStdString(param.first), QString::fromStdString(param.second)});
        const SimulatorReply reply = d->router->handle(request);
        res.status = reply.status;
        res.set_content(reply.body.toStdString(), reply.contentType.toStdString());
    };
    d->server.Post(".*", serve);
    d->server.Get(".*", serve);
    d->server.set_read_timeout(10);
    d->server.set_write_timeout(10);
    // Idle kept-alive connections would hold a stop for their whole idle time.
    d->server.set_keep_alive_timeout(1);
}

SimulatorHttpServer::~SimulatorHttpServer() = default;

int SimulatorHttpServer::bind(int port)
{
    if (port == 0)
        return d->server.bind_to_any_port("127.0.0.1");
    // httplib reports only success here, so the requested port itself is returned.
    return d->server.bind_to_port("127.0.0.1", port) ? port : -1;
}

bool SimulatorHttpServer::listen()
{
    return d->server.listen_after_bind();
}

void SimulatorHttpServer::stop()
{
    d->server.stop();
}
