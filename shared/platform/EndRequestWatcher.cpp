/*
 * Turns SIGTERM into a Qt signal: the handler writes a byte to a pipe, and a socket notifier on
 * the other end emits requested from the event loop, where ordinary code may run.
 */
#include "platform/EndRequestWatcher.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {
// Written by the signal handler: only async-signal-safe calls touch it.
int endPipe[2] = {-1, -1};
std::atomic<bool> watching{false};
struct sigaction previousAction;

void onTerminate(int)
{
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request.
    [[maybe_unused]] const ssize_t written = ::write(endPipe[1], &byte, 1);
    errno = saved;
}
} // namespace

EndRequestWatcher::EndRequestWatcher(QObject *parent)
    : QObject(parent)
{
    // A second watcher stays without a notifier, so isWatching() is false and its destructor
    // leaves the shared pipe and handler alone.
    if (watching.exchange(true))
        return;
    if (::pipe2(endPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        watching = false;
        return;
    }
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &previousAction);
    m_notifier = new QSocketNotifier(endPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndRequestWatcher::readSignal);
}

EndRequestWatcher::~EndRequestWatcher()
{
    if (!m_notifier)
        return;
    ::sigaction(SIGTERM, &previousAction, nullptr);
    // The previous action is back by now, so no new signal starts a write to the pipe about to
    // close.
    delete m_notifier;
    ::close(endPipe[0]);
    ::close(endPipe[1]);
    endPipe[0] = endPipe[1] = -1;
    watching = false;
}

bool EndRequestWatcher::isWatching() const
{
    return m_notifier != nullptr;
}

void EndRequestWatcher::readSignal()
{
    char bytes[16];
    // Emptying the non-blocking pipe keeps the notifier from firing again; requests that piled up
    // give one signal.
    while (::read(endPipe[0], bytes, sizeof bytes) > 0) {
    }
    emit requested();
}
