#pragma once

#include "widgets/BossKeyProcessor.h"

#include <QPoint>
#include <QWidget>

#include <functional>

// The mouse position on the phone, in phone pixels, in a small translucent box
// at the top-left corner of the picture. A window of its own over the video
// that keeps no input: mouse and wheel events go on to the main window.
class PosWidget : public QWidget, public BossKeyProcessor
{
    Q_OBJECT
public:
    explicit PosWidget(QWidget *parent);
    ~PosWidget() override;

    // Repaints at once unless the key mapping has the mouse.
    void setPosition(const QPoint &position);
    QPoint position() const { return QPoint(m_x, m_y); }
    void updateSize();
    // True while the key-mapping overlay shows the blank cursor: the box then
    // has no height and draws nothing.
    void setMouseCapturedProbe(std::function<bool()> probe) { m_mouseCaptured = std::move(probe); }
    // The window that gets the box's input; the parent's window when none is set.
    void setInputTarget(QWidget *target) { m_target = target; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool mouseCaptured() const;
    QWidget *inputTarget() const;

    int m_x = 0;
    int m_y = 0;
    std::function<bool()> m_mouseCaptured;
    QWidget *m_target = nullptr;
};
