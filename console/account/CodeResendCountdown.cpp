/*
 * Counts down the resend wait on the get-code button. The timer is not connected to tick() here;
 * the owner's timeout slot has to call it, or the button stays disabled.
 */
#include "account/CodeResendCountdown.h"

#include <QPushButton>

CodeResendCountdown::CodeResendCountdown(QPushButton *button, QObject *parent)
    : QObject(parent)
    , m_button(button)
{
    m_timer.setInterval(1000);
    if (m_button)
        m_button->setText(tr("Btn_GetVerificationCode"));
}

// With tickAtOnce the button returns after 60 intervals, otherwise after 61, because the first
// tick is then one interval away.
void CodeResendCountdown::start(bool tickAtOnce)
{
    if (m_button)
        m_button->setEnabled(false);
    m_count = kSeconds;
    if (tickAtOnce)
        tick();
    m_timer.start();
}

void CodeResendCountdown::tick()
{
    if (m_count < 1) {
        m_timer.stop();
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
