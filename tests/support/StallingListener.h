#pragma once

#include <QtGlobal>

// A loopback port whose connects never complete: it listens with a full
// accept queue, so the system drops further connection requests and the
// connecting side waits until its own time-out.
class StallingListener
{
public:
    StallingListener();
    ~StallingListener();
    StallingListener(const StallingListener &) = delete;
    StallingListener &operator=(const StallingListener &) = delete;

    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    int m_filler = -1;
    quint16 m_port = 0;
};
