/*
 * Counts down on a timer and shows the rest on a button. Both start methods set the full count and
 * leave the rest to tick(), which also ends the run. The button is held by a QPointer and tested
 * before each use, so the count goes on if the button is destroyed.
 */
#include "login/SmsCountdown.h"

#include <QPushButton>
#include <QTimer>

SmsCountdown::SmsCountdown(QPushButton *button, QObject *parent)
    : QObject(parent)
    , m_button(button)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(1000);
    if (m_button)
        m_button->setText(tr("Btn_GetVerificationCode"));
    connect(m_timer, &QTimer::timeout, this, &SmsCountdown::tick);
}

QStringList SmsCountdown::buttonTexts()
{
    QStringList texts{tr("Btn_GetVerificationCode")};
    // tick() lowers the count before showing it, so the numbers run from 59 to 0 and 60 never
    // appears.
    for (int count = 0; count < kSeconds; ++count)
        texts << tr("Btn_ResendSmsAfter").arg(count);
    return texts;
}

void SmsCountdown::setInterval(int msecs)
{
    m_timer->setInterval(msecs);
}

int SmsCountdown::interval() const
{
    return m_timer->interval();
}

// A call during a run begins the wait again from the full count.
void SmsCountdown::start()
{
    if (m_button)
        m_button->setEnabled(false);
    m_count = kSeconds;
    m_timer->start();
}

void SmsCountdown::startWithFirstTick()
{
    if (m_button)
        m_button->setEnabled(false);
    m_count = kSeconds;
    tick();
    m_timer->start();
}

bool SmsCountdown::isRunning() const
{
    return m_timer->isActive();
}

void SmsCountdown::tick()
{
    // Tested before lowering, so 0 stays visible for one interval. At 1000 ms, start() shows 59
    // after 1 second, 0 after 60, and frees the button after 61; startWithFirstTick() is one
    // second ahead throughout.
    if (m_count < 1) {
        m_timer->stop();
        if (m_button) {
            m_button->setEnabled(true);
            m_button->setText(tr("Btn_GetVerificationCode"));
        }
        return;
    }
    --m_count;
    if (m_button)
        m_button->setText(tr("Btn_ResendSmsAfter").arg(m_count));
}
