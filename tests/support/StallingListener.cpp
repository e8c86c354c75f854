/*
 * Opens a loopback listener and fills its accept queue with one connection of its own, held until
 * destruction.
 */
#include "StallingListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

StallingListener::StallingListener()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), len) != 0 || ::listen(m_listener, 0) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &len) != 0)
        return;
    // The bind asked for port 0, so the system chose one and getsockname() wrote it into address,
    // which the filler then connects to. After a failure above, port() stays 0.
    m_port = ntohs(address.sin_port);
    // The one connection the queue holds; nobody accepts it.
    m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::connect(m_filler, reinterpret_cast<sockaddr *>(&address), len);
}

StallingListener::~StallingListener()
{
    if (m_filler >= 0)
        ::close(m_filler);
    if (m_listener >= 0)
        ::close(m_listener);
}
