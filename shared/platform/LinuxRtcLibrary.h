#pragma once

#include "platform/RtcLibrary.h"

#include <QLibrary>
#include <QMutex>
#include <QString>

#include <cstdint>

// The video library loaded by its file name on first use. When it cannot be
// loaded, or lacks a function, the calls do nothing and the window runs
// without video.
class DEVOD_EXPORT LinuxRtcLibrary : public RtcLibrary
{
public:
    explicit LinuxRtcLibrary(const QString &fileName);

    bool isLoaded();

    void init() override;
    void disableFilter() override;
    void loginCallback(PeerIdCallback onPeerId, FirstFrameCallback onFirstFrame) override;
    void login(const char *url, int reserved, const char *digest) override;
    void wnd(quintptr window) override;
    void render() override;
    void handle() override;
    void rotation(int degrees) override;
    void mute(bool muted) override;
    void uninit() override;

private:
    struct Functions
    {
        int (*init)() = nullptr;
        int (*disableFilter)() = nullptr;
        int (*loginCallback)(PeerIdCallback, FirstFrameCallback) = nullptr;
        int (*login)(const char *, int, const char *) = nullptr;
        int (*wnd)(uintptr_t) = nullptr;
        int (*render)() = nullptr;
        int (*handle)() = nullptr;
        int (*rotation)(int) = nullptr;
        int (*mute)(int) = nullptr;
        int (*uninit)() = nullptr;
    };
    const Functions &functions();

    QLibrary m_library;
    QMutex m_mutex;
    bool m_tried = false;
    Functions m_functions;
};
