/*
 * A timer drives tick, which takes a fixed step off the remaining time, rewrites the three labels
 * and ends the count. startCountDown only sets the time and starts the timer, so the labels keep
 * their old text until the first tick.
 */
#include "shop/CountDownWidget.h"

#include "util/DisplayScale.h"

#include <QHBoxLayout>
#include <QLabel>

CountDownWidget::CountDownWidget(int digitsOnly, QWidget *parent)
    : QFrame(parent)
{
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &CountDownWidget::tick);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(scaledPixels(6));
    auto *caption = new QLabel(tr("Lb_PayRemainingTime"), this);
    caption->setObjectName(QStringLiteral("payment_countdown_label"));
    if (digitsOnly) {
        // The hidden caption is in no layout; shown, it would lie over the digits.
        caption->hide();
        layout->addStretch();
    } else {
        layout->addWidget(caption);
    }
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            auto *colon = new QLabel(QStringLiteral(":"), this);
            colon->setObjectName(QStringLiteral("payment_countdown_label"));
            layout->addWidget(colon);
        }
        m_digits[i] = new QLabel(QStringLiteral("00"), this);
        m_digits[i]->setObjectName(QStringLiteral("payment_countdown_time_label"));
        m_digits[i]->setMinimumWidth(scaledPixels(28));
        m_digits[i]->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_digits[i]);
    }
    if (digitsOnly)
        layout->addStretch();
}

void CountDownWidget::startCountDown(qint64 ms)
{
    m_timer.stop();
    m_remaining = ms;
    m_timer.start();
}

void CountDownWidget::tick()
{
    m_remaining -= kTickMs;
    const qint64 shown = qMax<qint64>(m_remaining, 0);
    // For example, 61230 ms gives 1 minute, 1 second and 23 hundredths, shown as 01:01:23.
    const qint64 parts[] = {shown / 60000, (shown % 60000) / 1000, (shown % 60000 % 1000) / 10};
    for (int i = 0; i < 3; ++i)
        m_digits[i]->setText(QString::asprintf("%02d", int(parts[i])));
    // A start value of zero or less also ends here, on its first tick. The timer stops before the
    // signal, so a directly connected slot can start a new count.
    if (m_remaining <= 0) {
        m_timer.stop();
        emit sig_countDownFinished();
    }
}

QString CountDownWidget::shownText() const
{
    return m_digits[0]->text() + QLatin1Char(':') + m_digits[1]->text() + QLatin1Char(':') + m_digits[2]->text();
}
