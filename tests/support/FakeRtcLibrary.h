#pragma once

#include "platform/RtcLibrary.h"

#include <QMutex>
#include <QStringList>

// A video library that records its calls, one word each ("init",
// "disable_filter", "callbacks" or "callbacks:null", "login:<url>:<n>:<digest>",
// "wnd", "render", "handle", "rotation:<degrees>", "mute:<0|1>", "uninit"), and lets a test
// make the callbacks it was given. Installs itself for its lifetime.
class FakeRtcLibrary : public RtcLibrary
{
public:
    FakeRtcLibrary();
    ~FakeRtcLibrary() override;
    FakeRtcLibrary(const FakeRtcLibrary &) = delete;
    FakeRtcLibrary &operator=(const FakeRtcLibrary &) = delete;

    void init() override { record(QStringLiteral("init")); }
    void disableFilter() override { record(QStringLiteral("disable_filter")); }
    void loginCallback(PeerIdCallback onPeerId, FirstFrameCallback onFirstFrame) override;
    void login(const char *url, int reserved, const char *digest) override;
    void wnd(quintptr window) override;
    void render() override { record(QStringLiteral("render")); }
    void handle() override { record(QStringLiteral("handle")); }
    void rotation(int degrees) override { record(QStringLiteral("rotation:%1").arg(degrees)); }
    void mute(bool muted) override { record(QStringLiteral("mute:%1").arg(muted ? 1 : 0)); }
    void uninit() override { record(QStringLiteral("uninit")); }

    QStringList calls() const;
    void clearCalls();
    quintptr lastWindow() const;
    // Make the callbacks as the library's thread would; false when none is set.
    bool reportPeer(int peerId);
    bool reportFirstFrame();

private:
    void record(const QString &call);

    mutable QMutex m_mutex;
    QStringList m_calls;
    quintptr m_window = 0;
    PeerIdCallback m_onPeerId = nullptr;
    FirstFrameCallback m_onFirstFrame = nullptr;
};
