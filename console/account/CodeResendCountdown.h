#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QPushButton;

// The wait before a new SMS code may be asked for: after a code was sent the
// get-code button stays disabled for 60 ticks of its timer, shows the count
// from 59 down to 0, and is given back on the 61st tick. The count belongs to
// the dialog, not to one showing: it runs on while the dialog is hidden.
class CodeResendCountdown : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSeconds = 60;

    CodeResendCountdown(QPushButton *button, QObject *parent);

    // Its timeout drives the owner's tick slot; 1000 ms unless a test shortens it.
    QTimer *timer() { return &m_timer; }
    int remaining() const { return m_count; }

    // A code was sent: disables the button and starts the count. tickAtOnce
    // shows 59 straight away instead of after the first interval.
    void start(bool tickAtOnce);
    void tick();

private:
    QPointer<QPushButton> m_button;
    QTimer m_timer;
    int m_count = 0;
};
