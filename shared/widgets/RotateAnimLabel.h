/*
 * Declares a label that owns a picture, a timer and an angle, and draws the picture itself.
 */
#pragma once

#include "devod_global.h"

#include <QLabel>
#include <QPixmap>

// A busy picture that turns about its own centre, 30 degrees a tick.
class DEVOD_EXPORT RotateAnimLabel : public QLabel
{
    Q_OBJECT
public:
    RotateAnimLabel(QString path, QWidget *parent = nullptr);
    RotateAnimLabel(QPixmap pixmap, QWidget *parent = nullptr);

    // The interval between ticks in milliseconds: at 100, a full turn of 12 ticks takes about 1.2
    // seconds.
    void startAnimation(int ms);
    void stopAnimation();

    bool isAnimating() const { return m_timerId != 0; }
    qreal angle() const { return m_angle; }

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // 0 means that no timer is running.
    int m_timerId = 0;
    QPixmap m_pixmap;
    // Degrees, not wrapped at 360: 13 ticks give 390.
    qreal m_angle = 0;
    int m_step = 30;
};
