/*
 * Draws one text with two labels of equal content, so that a text too wide for the strip can run
 * through it without a break. Each change of text or size goes through updateLayout, which either
 * centres the text or starts the timer that moves both labels left by one pixel every 30 ms.
 */
#include "preview/RevolvingLanternLabel.h"

#include "config/DevodGlobals.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QTimer>

RevolvingLanternLabel::RevolvingLanternLabel(QWidget *parent)
    : QWidget(parent)
    , m_first(new QLabel(this))
    , m_second(new QLabel(this))
    , m_timer(new QTimer(this))
{
    // The style sheet may give the strip a background of its own.
    setAttribute(Qt::WA_StyledBackground);
    m_first->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_second->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer->setInterval(30);
    connect(m_timer, &QTimer::timeout, this, &RevolvingLanternLabel::onAnimeTimeout);
    updateLayout();
}

bool RevolvingLanternLabel::setText(const QString &text)
{
    if (m_first->text() == text)
        return true;
    m_first->setText(text);
    m_second->setText(text);
    updateLayout();
    return false;
}

QString RevolvingLanternLabel::text() const
{
    return m_first->text();
}

void RevolvingLanternLabel::setLabelObjectName(const QString &name)
{
    m_first->setObjectName(name);
    m_second->setObjectName(name);
}

bool RevolvingLanternLabel::isScrolling() const
{
    return m_timer->isActive();
}

void RevolvingLanternLabel::updateLayout()
{
    m_timer->stop();
    // Polishing comes before measuring, since a style sheet may give the labels another font.
    // After setLabelObjectName, call updateLayout so that the new name counts too.
    QApplication::style()->unpolish(m_first);
    QApplication::style()->polish(m_first);
    QApplication::style()->unpolish(m_second);
    QApplication::style()->polish(m_second);

    const int W = width();
    const int H = height();
    const int textWidth = QFontMetrics(m_first->font()).boundingRect(m_first->text()).width();
    if (W < textWidth) {
        // The extra width is the gap between two rounds: a text of 200 pixels at scale 1 gives
        // labels 220 wide, the second starting at x = 220.
        const int runWidth = textWidth + int(20 * gScale);
        m_first->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_second->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_first->setGeometry(0, 0, runWidth, H);
        m_second->setGeometry(m_first->width(), 0, runWidth, H);
        m_timer->start();
    } else {
        m_first->setAlignment(Qt::AlignCenter);
        m_second->setAlignment(Qt::AlignCenter);
        m_first->setGeometry(0, 0, W, H);
        // Just outside the right edge, where the parent clips it.
        m_second->setGeometry(W, 0, W, H);
    }
}

void RevolvingLanternLabel::onAnimeTimeout()
{
    m_first->move(m_first->x() - 1, m_first->y());
    m_second->move(m_second->x() - 1, m_second->y());
    // After one full label width, 220 ticks in that example, the second label stands where the
    // first began. They change roles and the one that ran out queues up behind, so the jump is not
    // seen.
    if (m_second->x() == 0) {
        qSwap(m_first, m_second);
        m_second->move(m_first->width(), m_second->y());
    }
}

void RevolvingLanternLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateLayout();
}
