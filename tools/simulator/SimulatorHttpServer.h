#pragma once

#include <QString>

#include <memory>

class SimulatorRouter;

// Serves a router over HTTP/1.1 on 127.0.0.1 until stopped.
class SimulatorHttpServer
{
public:
    explicit SimulatorHttpServer(SimulatorRouter *router);
    ~SimulatorHttpServer();

    // Binds the port (0 picks a free one); returns the bound port, or -1.
    int bind(int port);
    // Serves on the calling thread until stop() is called from another.
    bool listen();
    void stop();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
