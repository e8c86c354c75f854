#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

class QPushButton;

// The refresh button's three-second countdown after a click: the button
// shows 3, 2, 1 and "refreshing" meanwhile, and a click while it counts is
// ignored.
class RefreshCountdown : public QObject
{
    Q_OBJECT
public:
    explicit RefreshCountdown(QPushButton *refreshButton);

    // False while a countdown runs; else the count starts at 3.
    bool begin();
    // Shows the count and counts down; the timer brings the next step.
    void step();
    int counter() const { return m_refreshCounter; }
    QTimer *timer() { return &m_refreshCountdownTimer; }

private:
    QPushButton *m_refreshButton;
    QTimer m_refreshCountdownTimer;
    int m_refreshCounter = -1;
    QStringList m_refreshFrames;
};
