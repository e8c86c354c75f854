#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QPushButton;
class QTimer;

// The wait before another SMS code may be asked for, shown on the get-code
// button: start() disables the button at once, each tick lowers the count and
// shows it, and the tick after 0 enables the button with its normal text.
// The count belongs to its owner, not to one showing: it runs on while a
// dialog is hidden.
class SmsCountdown : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSeconds = 60;

    SmsCountdown(QPushButton *button, QObject *parent);

    // Every text the button shows, the widest count among them, so that a
    // page can make the button wide enough for each.
    static QStringList buttonTexts();

    // The tick interval; 1000 ms unless a test shortens it.
    void setInterval(int msecs);
    int interval() const;
    void start();
    // As start(), but shows the first lowered count straight away instead of
    // after the first interval.
    void startWithFirstTick();
    bool isRunning() const;
    int remaining() const { return m_count; }

public slots:
    void tick();

private:
    QPointer<QPushButton> m_button;
    QTimer *m_timer;
    int m_count = 0;
};
