#pragma once

#include "capture/CameraSource.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTimer>

// A synthetic camera: a landscape picture with the sky at the top, a red mark
// in the top-left corner of its middle square and a sun that crosses it, at
// about 30 pictures a second. The monitor publishes that square mirrored, as
// a mirror shows its user: the mark at its top right. The mark and the sun's
// way show how readers turn and mirror it.
class TestPatternSource : public CameraSource
{
    Q_OBJECT
public:
    static constexpr int Width = 1280;
    static constexpr int Height = 720;
    static constexpr int IntervalMs = 33;

    TestPatternSource();

    void start(QAbstractVideoSurface *surface) override;
    void stop() override;
    QCamera::State state() const override { return m_state; }

    // The picture at a time since the start.
    static QImage picture(qint64 elapsedMs);

private:
    void presentNext();
    void setState(QCamera::State state);

    QPointer<QAbstractVideoSurface> m_surface;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QCamera::State m_state = QCamera::UnloadedState;
};
