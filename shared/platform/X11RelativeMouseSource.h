#pragma once

#include "platform/RelativeMouseSource.h"

#include <QString>

// XInput2 raw motion selected on the root window of a display connection of
// its own, so it is event-driven and sees the mouse while another window has
// the focus. Without XInput2 it samples the pointer and takes differences,
// skipping the jumps our own warps make.
class DEVOD_EXPORT X11RelativeMouseSource : public RelativeMouseSource
{
public:
    enum class Mode { Auto, PointerDifferences };
    // An empty display name is $DISPLAY.
    explicit X11RelativeMouseSource(const QString &displayName = QString(), Mode mode = Mode::Auto);
    ~X11RelativeMouseSource() override;
    X11RelativeMouseSource(const X11RelativeMouseSource &) = delete;
    X11RelativeMouseSource &operator=(const X11RelativeMouseSource &) = delete;

    bool open() override;
    bool waitMove(int timeoutMs, RelativeMouseMove *move) override;
    void wake() override;

    // False when open() fell back to pointer differences.
    bool usesRawMotion() const { return m_xiOpcode >= 0; }

private:
    bool waitRaw(int timeoutMs, RelativeMouseMove *move);
    bool waitSampled(int timeoutMs, RelativeMouseMove *move);
    bool pointer(QPoint *at) const;
    enum class Wait { TimedOut, Readable, Woken };
    // Waits on the wake pipe, and on the display when asked.
    Wait waitReadable(int timeoutMs, bool watchDisplay);

    QString m_displayName;
    Mode m_mode;
    void *m_display = nullptr;
    int m_xiOpcode = -1;
    int m_wakePipe[2] = {-1, -1};
    QPoint m_lastSample;
    quint64 m_lastWarpCount = 0;
    bool m_haveSample = false;
};
