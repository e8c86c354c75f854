/*
 * Logs library calls as words and plays the library's callbacks when a test asks. One mutex guards
 * the log, the window and the callback pointers. It is not recursive and record() takes it as
 * well, so methods that store something release it before they log.
 */
#include "FakeRtcLibrary.h"

#include <thread>

FakeRtcLibrary::FakeRtcLibrary()
{
    RtcLibrary::setInstance(this);
}

FakeRtcLibrary::~FakeRtcLibrary()
{
    RtcLibrary::setInstance(nullptr);
}

void FakeRtcLibrary::loginCallback(PeerIdCallback onPeerId, FirstFrameCallback onFirstFrame)
{
    {
        QMutexLocker lock(&m_mutex);
        m_onPeerId = onPeerId;
        m_onFirstFrame = onFirstFrame;
    }
    record(onPeerId || onFirstFrame ? QStringLiteral("callbacks") : QStringLiteral("callbacks:null"));
}

void FakeRtcLibrary::login(const char *url, int reserved, const char *digest)
{
    record(QStringLiteral("login:%1:%2:%3").arg(QString::fromLatin1(url)).arg(reserved).arg(QString::fromLatin1(digest)));
}

void FakeRtcLibrary::wnd(quintptr window)
{
    {
        QMutexLocker lock(&m_mutex);
        m_window = window;
    }
    record(QStringLiteral("wnd"));
}

QStringList FakeRtcLibrary::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

void FakeRtcLibrary::clearCalls()
{
    QMutexLocker lock(&m_mutex);
    m_calls.clear();
}

quintptr FakeRtcLibrary::lastWindow() const
{
    QMutexLocker lock(&m_mutex);
    return m_window;
}

bool FakeRtcLibrary::reportPeer(int peerId)
{
    PeerIdCallback callback;
    {
        QMutexLocker lock(&m_mutex);
        callback = m_onPeerId;
    }
    if (!callback)
        return false;
    // The callback runs on a thread of its own, and join() makes it finish before this returns.
    // The mutex is free by then, so the callback may use this object; a caller must not hold a
    // lock that the callback needs.
    std::thread([callback, peerId] { callback(peerId); }).join();
    return true;
}

bool FakeRtcLibrary::reportFirstFrame()
{
    FirstFrameCallback callback;
    {
        QMutexLocker lock(&m_mutex);
        callback = m_onFirstFrame;
    }
    if (!callback)
        return false;
    std::thread([callback] { callback(); }).join();
    return true;
}

void FakeRtcLibrary::record(const QString &call)
{
    QMutexLocker lock(&m_mutex);
    m_calls << call;
}
