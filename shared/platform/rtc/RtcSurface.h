#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

// Paints the frames into the widget the window names, on the GUI thread: it
// takes that widget's paint events (so the widget's own painting never
// covers the picture). Lives on the GUI thread; any thread may post to it.
class RtcSurface : public QObject
{
public:
    // Hands out the newest frame waiting for the GUI thread, if any.
    using FrameSource = std::function<bool(QImage *frame)>;
    using RotationSource = std::function<int()>;

    RtcSurface(FrameSource frames, RotationSource rotation);

    // GUI thread. Null detaches.
    void setTarget(QWidget *target);
    bool hasTarget() const { return !m_target.isNull(); }
    // GUI thread.
    void takeFrame();
    void repaint();
    // Forgets the picture of an ended connection.
    void clear();

    // Any thread.
    void postTakeFrame();
    void postRepaint();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paint();

    const FrameSource m_frames;
    const RotationSource m_rotation;
    QPointer<QWidget> m_target;
    QImage m_frame;
    QImage m_turned;
    int m_turnedBy = -1;
};
