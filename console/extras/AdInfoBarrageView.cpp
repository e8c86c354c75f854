/*
 * Shows a one-line tip with a close button and scrolls it when it is too long for the bar.
 * placeText decides between the two layouts whenever the text or the bar's width changes, and
 * m_scrolls keeps that decision so that showing the bar can restart the timer that hiding stopped.
 * The timer moves the label inside m_view, which clips it clear of the close button.
 */
#include "extras/AdInfoBarrageView.h"

#include "config/DevodGlobals.h"
#include "widgets/RodeLabel.h"

#include <QPushButton>
#include <QResizeEvent>

AdInfoBarrageView::AdInfoBarrageView(QWidget *parent)
    : QFrame(parent)
{
    setFocusPolicy(Qt::NoFocus);
    m_view = new QWidget(this);
    m_label = new RodeLabel(m_view);
    m_label->setObjectName(QStringLiteral("adinfo_login_ad"));
    m_label->setCursor(Qt::PointingHandCursor);
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("adinfo_login_close"));
    m_closeButton->setFixedSize(int(18 * gScale), int(18 * gScale));

    m_moveTimer.setInterval(kMoveMsecs);
    connect(&m_moveTimer, &QTimer::timeout, this, &AdInfoBarrageView::onMoveTimeout);
    connect(m_closeButton, &QPushButton::clicked, this, &AdInfoBarrageView::sig_closeAd);
    connect(m_label, &RodeLabel::sigClick, this, [this] { emit sig_showLoginTip(tr("Lb_LoginTip")); });
}

void AdInfoBarrageView::setBarrageText(const QString &text)
{
    m_text = text;
    m_label->setText(text);
    placeText();
}

void AdInfoBarrageView::placeText()
{
    m_moveTimer.stop();
    m_scrolls = false;
    const int m = int(8 * gScale);
    const int barWidth = width();
    const int barHeight = height();
    const int closeWidth = m_closeButton->width();
    const int closeY = (barHeight - m_closeButton->height()) / 2;
    m_view->setFixedHeight(barHeight);
    m_label->setFixedHeight(barHeight);
    m_label->adjustSize();
    const int labelWidth = m_label->width();

    // With a margin of 8, a close button of 18 and a bar of 400, a label of up to 357 pixels is
    // centred: one of 300 gives the view x = 37 and the button x = 345, leaving 37 pixels on
    // either side.
    if (labelWidth + closeWidth < barWidth - 3 * m) {
        m_label->move(0, 0);
        m_view->setGeometry((barWidth - labelWidth - closeWidth - m) / 2, 0, labelWidth, barHeight);
        m_closeButton->move(m_view->geometry().right() + m + 1, closeY);
        return;
    }
    m_view->setGeometry(m, 0, barWidth - 3 * m - closeWidth, barHeight);
    m_closeButton->move(barWidth - closeWidth - m, closeY);
    // The text starts just outside the view's right edge, so it enters from there.
    m_offset = m_view->width();
    m_label->move(m_offset, 0);
    m_scrolls = true;
    if (!m_hovered)
        moveStep();
    // A hidden bar only remembers m_scrolls; showEvent starts the timer later.
    if (isVisible())
        m_moveTimer.start();
}

void AdInfoBarrageView::moveStep()
{
    --m_offset;
    // At minus its own width the label has just left on the left side; one pixel further it starts
    // again at the right edge.
    if (m_offset < -m_label->width())
        m_offset = m_view->width() - 1;
    m_label->move(m_offset, 0);
}

void AdInfoBarrageView::onMoveTimeout()
{
    // The timer keeps running under the mouse, so scrolling resumes from the same offset when the
    // mouse leaves.
    if (!m_hovered)
        moveStep();
}

void AdInfoBarrageView::enterEvent(QEvent *event)
{
    QFrame::enterEvent(event);
    m_hovered = true;
}

void AdInfoBarrageView::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    m_hovered = false;
}

void AdInfoBarrageView::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    m_view->setFixedHeight(height());
    m_label->setFixedHeight(height());
    // A tip given before the bar had its width (the login window not shown
    // yet) is placed again for the width it has now.
    if (!m_text.isEmpty() && event->size().width() != event->oldSize().width())
        placeText();
}

void AdInfoBarrageView::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (m_scrolls)
        m_moveTimer.start();
}

void AdInfoBarrageView::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    m_moveTimer.stop();
}
